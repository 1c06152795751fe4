#pragma once
/// The builders of the game's scenes.
#include <span>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "platform/anim/Animator.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/render/Button.h"
#include "platform/render/Image.h"
#include "platform/render/Layout.h"
#include "platform/render/Text.h"

namespace content {

using eng::GameObject;

void BuildPlayground(eng::Scene& scene);

/// One world of the chain: what sets it apart from the others. Its pictures are found by its
/// scene name ("{scene}Backgrounds/Background1".."5", "Photos/{scene}"); the rest is here.
struct WorldTheme {
  std::string_view scene;  // "TutorialWorld", "World1" ... "World8"
  std::string_view nameId;  // text id of its name: shown on a portal that leads here, once completed
  std::string_view next;   // where this world's portal leads
  eng::Color sky;          // behind the pictures (shows while they cross-fade)
  eng::Color accent;       // the world's own colour: the portal's label, the best-score line
  eng::Color outline;      // the edge of the labels over the pictures
  // How hard the climb is: the generator's spacing of monsters and pick-ups (platforms apart).
  int enemySpawnRate;
  int jetSpawnRate;
  int jetMiniSpawnRate;
  int jumpBootsSpawnRate;
  bool tutorial = false;  // a fall starts it again; it carries the hints
};
/// Every world, in the order of the chain: the tutorial, then "World1" to "World8".
std::span<const WorldTheme> Worlds();
/// The world of that scene name, or null.
const WorldTheme* FindWorld(std::string_view scene);
/// A world scene: the climb, dressed as `theme` says.
void BuildWorld(eng::Scene& scene, const WorldTheme& theme);
/// A world scene built after the row of its own name ("World1" when it has none).
void BuildWorld(eng::Scene& scene);
/// World1's climb, ended by a death after a few seconds of play: the end-of-run panel to look at.
void BuildEndOfRunPreview(eng::Scene& scene);
/// The interlude after a completed world: its photo, and on to the next world.
void BuildPhotoWorld(eng::Scene& scene);

/// A screen-filling picture behind the world (a canvas drawn before the sprites): returns the
/// "Background" object, whose child "FirstImage" shows `sprite`.
GameObject* BuildBackdrop(eng::Scene& scene, std::string_view sprite);
/// One more screen-filling picture under `background` (empty `sprite`: none yet).
eng::Image* AddBackdropImage(eng::Scene& scene, GameObject* background, const char* name, std::string_view sprite);
/// The scene's interface canvas, named "Canvas", drawn over the world.
GameObject* BuildCanvas(eng::Scene& scene);

/// The main menu: the figure bouncing on its platforms, the logo, the play button and the buttons
/// that open the menu's panels.
void BuildMainMenu(eng::Scene& scene);

/// The end-of-run presentation of a world (EndOfRun.cpp): the death shown on real time, the panel
/// sliding in, the new-best ribbon and its sparks.
void BuildDeathShow(eng::Scene& scene, GameObject* panel, eng::Anchored* card, eng::Image* shade, GameObject* camera,
                    GameObject* player);

/// A sparkle from the character on every pick-up and a pop of the score label when points land.
void AddRunFeedback(eng::Scene& scene, GameObject* player, eng::Text* scoreLabel);

// ---- Interface pieces shared by the scenes' panels ---------------------------------------------

/// Marks every image under `root` to be rasterised ahead while hidden (Image::prepareWhileHidden):
/// for a panel that opens in the middle of a run.
void PrepareWhileHidden(GameObject* root);

/// A label of `size` pixels under `parent` that lets presses through.
eng::Text* Label(eng::Scene& scene, GameObject* parent, const char* name, eng::Vector2 size, int fontSize,
                 eng::TextAnchor align);
/// A centred label showing the text id `key` in the current language.
eng::Text* LocalizedLabel(eng::Scene& scene, GameObject* parent, const char* name, const char* key, eng::Vector2 size,
                          int fontSize);
/// A picture of `size` pixels under `parent` that lets presses through.
eng::Image* Picture(eng::Scene& scene, GameObject* parent, const char* name, std::string_view sprite, eng::Vector2 size);
/// A round button: the face `face` (one of Ui/ButtonRound*) `diameter` pixels wide with `icon` on it.
eng::Button* RoundButton(eng::Scene& scene, GameObject* parent, const char* name, std::string_view face,
                         std::string_view icon, float diameter);

/// The largest size up to `fontSize` at which each of `keys` fits `width` on one line in every
/// language (the table of `s`'s engine): labels that belong together keep one size, and switching
/// never overflows a box.
int FitEveryLanguage(eng::Scene& s, std::initializer_list<std::string_view> keys, int fontSize, float width);

/// How dark the shade over the screen is under an open panel.
inline constexpr float kPanelShadeOpacity = 0.55f;
/// The states of a panel whose parts "Shade", "Slide" and "CloseButton" are its direct children:
/// "ShowMenu" fades the shade in and brings the slide (and the close button, whose resting height
/// is `closeButtonY`) up from below the screen; "HideMenu" takes them down and switches them off,
/// so nothing of a hidden panel catches a press.
std::shared_ptr<eng::AnimatorController> RisingPanelAnimations(float closeButtonY);

}  // namespace content
