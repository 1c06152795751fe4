#include "frontend/Settings.h"

#include <string>

#include "core/Contract.h"
#include "core/EventManager.h"
#include "core/StoredFloat.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/input/Device.h"
#include "platform/store/Store.h"

namespace {

/// Puts the stored `key` on `slider`: a value of another type or not finite shows `fallback`, one
/// out of range shows the slider's nearest end. Nothing is written back until the player moves it.
void Show(eng::Slider* slider, const eng::Store& store, eng::StoredKey<float> key, float fallback,
          std::string_view owner) {
  ENG_CHECK(slider, "settings", owner, "Settings has no slider for \"" + std::string(key.name) + "\"");
  slider->SetValueWithoutNotify(StoredFloat(store, key).value_or(fallback));
}

}  // namespace

void Settings::Fields(eng::FieldVisitor& v) {
  v(*this, accelerationSpeedSliderField, volumeSliderField, changeAccelerationSpeedOp, changeVolumeOp, changeLangOp,
    toSocialOp);
}

void Settings::Start() {
  Show(_accelerationSpeedSlider.Get(), *services().store, keys::AccelerationSpeed, defaultAccelerationSpeed,
       gameObject()->name);
  Show(_volumeSlider.Get(), *services().store, keys::Volume, defaultVolume, gameObject()->name);
}

void Settings::ChangeAccelerationSpeed() {
  if (eng::Slider* slider = _accelerationSpeedSlider.Get())
    services().store->Set(keys::AccelerationSpeed, slider->value());
}

void Settings::ChangeVolume() {
  eng::Slider* slider = _volumeSlider.Get();
  ENG_CHECK(slider, "settings", gameObject()->name, "Settings has no _volumeSlider");
  services().store->Set(keys::Volume, slider->value());
  EventManager::Of(*this).SendChangeVolume();
}

void Settings::ChangeLang(int id) {
  services().store->Set(keys::LangId, id);
  EventManager::Of(*this).SendChangeLanguage(id);
}

void Settings::ToSocial(std::string url) { eng::Application::OpenURL(services(), url); }
