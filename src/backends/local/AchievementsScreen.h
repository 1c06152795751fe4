#pragma once
/// The achievements screen the game services draw over everything: a card over a shade with the
/// title, one line per achievement (at most kShownLines) and a close button; any press closes it.
/// A line too long for the card is drawn smaller rather than past its edge.
///
/// The service gives the look and the callbacks: what the lines are, whether the screen is up,
/// closing it, and its time (the screen counts the frames' unscaled time for it).
///
///   return std::make_unique<AchievementsScreen>(look, AchievementsScreen::Source{...});
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Overlay.h"

namespace eng {

class GameObject;
class Scene;
class Text;

/// The words on the achievements screen, in the player's language.
struct GameServiceTexts {
  std::string title = "Achievements";
  std::string empty = "Nothing reported yet";
  /// The line shown for a reported achievement id (empty: the id itself).
  std::function<std::string(const std::string& id)> name;
};

/// Sprite resources (empty: plain colours) and words of the achievements screen.
struct AchievementsLook {
  std::string card, closeButton, closeIcon, tick;
  Color ink{0, 0, 0, 1};
  Color shade{0.1f, 0.1f, 0.1f, 1};
  Color paper{1, 1, 1, 1};  // the card and the close button's icon
  Color tickTint{1, 1, 1, 1};
  /// Asked each time the lines are filled; empty: GameServiceTexts{}.
  std::function<GameServiceTexts()> texts;
};

class AchievementsScreen final : public EngineSystem, public Overlay {
 public:
  static constexpr size_t kShownLines = 12;

  struct Source {
    /// The lines to list, in the words given (none: the "empty" line).
    std::function<std::vector<std::string>(const GameServiceTexts& texts)> lines;
    std::function<bool()> shown;
    std::function<void()> close;
    /// Counts the frame's time for the service (may be empty).
    std::function<void(double seconds)> advance;
    /// Changes when the lines change while the screen is up (empty: filled once per opening).
    std::function<int()> version;
    /// Called when the screen goes (may be empty).
    std::function<void()> gone;
  };

  AchievementsScreen(AchievementsLook look, Source source);
  ~AchievementsScreen() override;

  void BeginFrame() override;
  bool shown() const override;
  void DrawOverlay(DrawContext& ctx) override;
  void OverlayPointerDown(Vector2) override;
  void OverlayPointerUp(Vector2) override;

  /// The line labels, in order (built at the first draw; for tests).
  std::vector<Text*> lineTexts() const;

 private:
  void Build();
  void Fill();

  AchievementsLook _look;
  Source _source;
  std::unique_ptr<Scene> _scene;
  GameObject* _root = nullptr;
  Text* _title = nullptr;
  struct Row {
    GameObject* row;
    Text* line;
    GameObject* tick;
  };
  std::vector<Row> _rows;
  bool _filled = false;
  int _version = 0;
  bool _pressed = false;
};

}  // namespace eng
