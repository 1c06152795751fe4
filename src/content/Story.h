#pragma once
/// The story and the tutorial as scene content: radio message panels (the first-start message, the
/// closing message, the tutorial's hints), the first-start radio, and the tutorial world's hints
/// with the markers that call them up. The scene builders add them with one call each.
#include <span>
#include <string_view>

#include "platform/core/Scene.h"

namespace content {

using eng::GameObject;

/// How a radio message looks and behaves.
struct RadioStyle {
  std::string_view prefs;    // stored as 1 when the message closes (empty: nothing stored)
  bool tutorial = false;     // shown paused, takes taps at once, sets the game going on closing
  std::string_view picture;  // a picture over the card (a tutorial hint's lesson); empty: none
};

/// A radio message template named `name`, one page per text id of `pages`: a shade over the
/// screen that takes the taps, and the radio's card with the pages and the tap hint.
GameObject* RadioTemplate(eng::Scene& scene, const char* name, std::span<const char* const> pages,
                          const RadioStyle& style);

/// The text ids of the first-start message, the closing message and the history pages, in order.
std::span<const char* const> StartRadioPages();
std::span<const char* const> EndRadioPages();
std::span<const char* const> HistoryPages();
/// The text id of a history page whose world is not completed yet.
inline constexpr const char* kHistoryLocked = "ID_HISTORY_LOCKED";

/// The first-start message: shown in this scene at every start until it has been closed once.
void AddStartRadio(eng::Scene& scene);
/// The closing message of the journey (the photo world shows it once every world is done).
GameObject* ClosingRadioTemplate(eng::Scene& scene);

/// The tutorial world's lessons (tilt, a bounce, shooting, a pick-up, a portal, in that order):
/// the hints under `canvas`, the markers up the climb that call up hints 2 to 5, and the marker
/// sensor on `player`.
void AddTutorial(eng::Scene& scene, GameObject* canvas, GameObject* player);
/// The heights of the tutorial's markers: passing the n-th one brings hint n + 1.
std::span<const float> TutorialMarkerHeights();

}  // namespace content
