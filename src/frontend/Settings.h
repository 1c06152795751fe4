#pragma once
/// The settings panel: the tilt-sensitivity and volume sliders, the language buttons and the link
/// buttons call its operations. Every change is stored at once; there is no apply step.
#include <string>

#include "frontend/SoundManager.h"
#include "platform/core/Behaviour.h"
#include "platform/render/Slider.h"

class Settings final : public eng::Behaviour {
  ENG_COMPONENT(Settings)
 public:
  /// What the sliders show while nothing is stored.
  static constexpr float defaultAccelerationSpeed = 0.25f;
  static constexpr float defaultVolume = SoundManager::defaultVolume;

  void Fields(eng::FieldVisitor& v) override;
  /// Shows the stored tilt sensitivity and volume (held to each slider's range).
  void Start() override;

  /// Stores the tilt slider's value; the player takes it when its next run starts.
  void ChangeAccelerationSpeed();
  /// Stores the volume slider's value and announces it.
  void ChangeVolume();
  /// Stores the language column `id` and announces it, so every label relabels at once.
  void ChangeLang(int id);
  /// Opens `url` in the browser (http and https only).
  void ToSocial(std::string url);

  static constexpr eng::Operation<&Settings::ChangeAccelerationSpeed> changeAccelerationSpeedOp{"ChangeAccelerationSpeed"};
  static constexpr eng::Operation<&Settings::ChangeVolume> changeVolumeOp{"ChangeVolume"};
  static constexpr eng::Operation<&Settings::ChangeLang> changeLangOp{"ChangeLang"};
  static constexpr eng::Operation<&Settings::ToSocial> toSocialOp{"ToSocial"};

 private:
  eng::Ref<eng::Slider> _accelerationSpeedSlider;
  eng::Ref<eng::Slider> _volumeSlider;

 public:
  static constexpr eng::Field accelerationSpeedSliderField{"_accelerationSpeedSlider", &Settings::_accelerationSpeedSlider};
  static constexpr eng::Field volumeSliderField{"_volumeSlider", &Settings::_volumeSlider};
};
