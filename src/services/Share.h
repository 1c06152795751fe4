#pragma once
/// The share button: the latest score of the current world with a picture of the screen. A press
/// composes the text from the stored last score, waits until the frame is drawn, writes that frame
/// as "shared img.png" in the cache folder (replacing the one before) and hands picture, subject,
/// text and the store link to the share sheet; when the messaging app is installed, a second share
/// sends it the picture alone. A picture that cannot be written is logged, and nothing is shared.
/// The picture is the screen at its full pixel size.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"

class Share final : public eng::Behaviour {
  ENG_COMPONENT(Share)
 public:
  static constexpr const char* kSubject = "This is my score";
  static constexpr const char* kFileName = "shared img.png";
  static constexpr const char* kMessagingApp = "com.whatsapp";
  /// The game's page in the store: the build's ORVANTA_STORE_HOST and ORVANTA_PACKAGE_ID.
  static std::string StoreLink();

  void Start() override;
  void ShareResult();
  eng::Routine TakeScreenshotAndShare();
  static constexpr eng::Operation<&Share::ShareResult> shareResultOp{"ShareResult"};
  void Fields(eng::FieldVisitor& v) override { v(*this, lastWorldPlayedField, shareResultOp); }

  const std::string& shareText() const { return _shareText; }
  /// The world whose last score a press shares: the current scene, or the world played last.
  std::string ScoreScene() const;

 private:
  std::string _shareText;
  /// Outside the worlds (the menu), the score of the world played last; the button does not show
  /// until a world has been played.
  bool _lastWorldPlayed = false;

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field lastWorldPlayedField{"_lastWorldPlayed", &Share::_lastWorldPlayed};
};
