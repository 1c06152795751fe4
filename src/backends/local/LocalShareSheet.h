#pragma once
/// The share sheet of a desktop: a share puts its text and link on the clipboard, writes them as
/// "shared text.txt" beside the shared picture, and shows a short notice with the picture's path
/// over everything (drawn by the engine, gone after a few seconds or at a press). No app can be
/// named as a target here: none is installed, so a share aimed at one only says so in the log.
///
///   LocalShareSheet sheet({.texts = [] { return std::string("Saved:"); }});
///   services.shareSheet = &sheet;
///   engine.AddSystem(sheet.MakeNotice());
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/ShareSheet.h"

namespace eng {

struct LocalShareOptions {
  /// How long the notice stays, in unscaled seconds.
  double noticeSeconds = 4.0;
  /// Put the text and link on the system's clipboard (off in tests).
  bool clipboard = true;
  /// The notice's words before the path, asked at each share (empty: "Shared:").
  std::function<std::string()> texts;
  std::string card;  // sprite behind the notice (empty: a plain `paper`)
  Color ink{0, 0, 0, 1};
  Color paper{1, 1, 1, 1};
};

class LocalShareSheet final : public ShareSheet {
 public:
  explicit LocalShareSheet(LocalShareOptions options = {});
  ~LocalShareSheet() override;
  LocalShareSheet(const LocalShareSheet&) = delete;
  LocalShareSheet& operator=(const LocalShareSheet&) = delete;

  void Share(const SharePayload& payload) override;
  bool IsAppInstalled(std::string_view packageId) const override;

  /// The notice: counts its time and draws it. Add it to the engine; the sheet must outlive it.
  std::unique_ptr<EngineSystem> MakeNotice();
  void Advance(double seconds);

  /// What the notice says now (empty when none is shown).
  std::string notice() const;
  /// The shares handed over so far.
  const std::vector<SharePayload>& shares() const;
  const LocalShareOptions& options() const;

  struct Core;

 private:
  std::shared_ptr<Core> _core;
};

}  // namespace eng
