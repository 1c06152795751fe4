#pragma once
/// On a menu button that opens a panel: the player figure and the button group animate away, the
/// panel animates in, and the panel's own close button reverses it. Only one panel is open at a
/// time, across every opener of the scene: they keep each other informed through the open-menu and
/// close-menu events. Each opener makes its panel once, on first use, and shows the same copy again
/// at every later opening.
#include "core/EventManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/render/Button.h"

class OpenManu final : public eng::Behaviour {
  ENG_COMPONENT(OpenManu)
 public:
  /// The menu button's action: opens the panel copied from the template `menu` (ignored once this
  /// opener has its panel). Does nothing while any panel is open.
  void MenuOpen(eng::GameObject* menu);
  static constexpr eng::Operation<&OpenManu::MenuOpen> menuOpenOp{"MenuOpen"};
  /// Called by the click listener MenuOpen adds to the panel's close button `btn`.
  void MenuClose(eng::Button* btn);

  void Fields(eng::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDestroy() override;

  /// Some panel (this opener's or another's) is open.
  bool isOpen() const { return _isOpen; }
  /// The panel this opener made (null before its first opening).
  eng::GameObject* menu() const { return _menu.Get(); }
  /// This opener's own panel is the one shown now.
  bool showsItsPanel() const { return _shown; }

 private:
  /// Handlers of the open-menu and close-menu events.
  void Open() { _isOpen = true; }
  void Close() { _isOpen = false; }
  /// The button of the panel's child "CloseButton".
  eng::Button* CloseButtonOf(eng::GameObject& menu) const;

  eng::Ref<eng::Animator> _playerJumping;
  eng::Ref<eng::Animator> _buttons;
  eng::Ref<eng::Animator> _menuAnimator;
  eng::Ref<eng::GameObject> _menu;
  bool _isOpen = false;
  bool _shown = false;
  ScopedConnection _onOpen;
  ScopedConnection _onClose;

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field playerJumpingField{"_playerJumping", &OpenManu::_playerJumping};
  static constexpr eng::Field buttonsField{"_buttons", &OpenManu::_buttons};
};
