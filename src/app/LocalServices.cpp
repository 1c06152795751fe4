#include "app/LocalServices.h"

#include "core/Contract.h"
#include "frontend/CVSParser.h"
#include "platform/Engine.h"

bool LocalServices::Open(const std::string& dataDir, const std::string& ads) {
  eng::LocalAdOptions options;
  options.fill = ads == "nofill" ? eng::AdFill::NoFill : ads == "slow" ? eng::AdFill::Slow : eng::AdFill::Fill;
  options.look.card = "Ui/AdCard";
  options.look.closeButton = "Ui/ButtonRound";
  options.look.closeIcon = "Ui/IconClose";
  // The card speaks the player's language, as chosen when it comes up.
  options.look.texts = [this] {
    const int language = _store.GetInt(keys::LangId);
    eng::AdCardTexts texts;
    texts.title = CVSParser::GetTextFromId("ID_AD_TITLE", language);
    texts.countdown = CVSParser::GetTextFromId("ID_AD_COUNTDOWN", language);
    return texts;
  };
  _ads = std::make_unique<eng::LocalAdvertising>(std::move(options));
  return _store.Open(dataDir);
}

eng::Services LocalServices::table() {
  eng::Services services;
  services.UseStore(_store);
  services.urlOpener = &_opener;
  services.advertising = _ads.get();
  return services;
}

void LocalServices::InstallSystems(eng::Engine& engine) {
  if (_ads) engine.AddSystem(_ads->MakeCard());
}
