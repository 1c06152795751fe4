#include "frontend/OpenManu.h"

#include "core/Contract.h"
#include "platform/core/Log.h"

void OpenManu::Fields(eng::FieldVisitor& v) { v(*this, playerJumpingField, buttonsField, menuOpenOp); }

void OpenManu::OnEnable() {
  // Assigning drops an earlier subscription: enabled again, an opener still hears each event once.
  _onOpen = EventManager::Of(*this).OnOpenMenu.Subscribe<&OpenManu::Open>(this);
  _onClose = EventManager::Of(*this).OnCloseMenu.Subscribe<&OpenManu::Close>(this);
}

void OpenManu::OnDestroy() {
  _onOpen.Reset();
  _onClose.Reset();
}

eng::Button* OpenManu::CloseButtonOf(eng::GameObject& menu) const {
  eng::Transform* child = menu.transform()->Find(objects::CloseButton);
  return child ? child->gameObject()->GetComponent<eng::Button>() : nullptr;
}

void OpenManu::MenuOpen(eng::GameObject* menu) {
  if (_isOpen) return;  // a panel is open already, whichever opener opened it
  // Checked before anything is raised: an opening that shows nothing would lock every opener.
  ENG_CHECK(_menu || menu, "menu", gameObject()->name, "no panel to open");
  EventManager::Of(*this).SendOpenMenu();
  if (!_menu) {
    eng::GameObject* copy = scene()->Instantiate(*menu);
    if (eng::GameObject* canvas = scene()->Find(objects::Canvas)) copy->transform()->SetParent(canvas->transform(), false);
    _menu = copy;
    _menuAnimator = copy->GetComponent<eng::Animator>();
  }
  if (eng::Animator* a = _playerJumping.Get()) a->Play(anims::HidePlayer);
  if (eng::Animator* a = _buttons.Get()) a->Play(anims::HideButtons);
  if (eng::Animator* a = _menuAnimator.Get()) a->Play(anims::ShowMenu);
  eng::Button* close = CloseButtonOf(*_menu);
  ENG_CHECK(close, "menu", _menu->name, "the panel has no \"CloseButton\" with a button");
  close->onClick.AddListener(this, [this, close] { MenuClose(close); });
  _isOpen = true;
  _shown = true;
}

void OpenManu::MenuClose(eng::Button* btn) {
  // Only the listeners code added: those of the panel's own scene data stay.
  if (btn) btn->onClick.RemoveAllListeners();
  if (eng::Animator* a = _playerJumping.Get()) a->Play(anims::ShowPlayer);
  if (eng::Animator* a = _buttons.Get()) a->Play(anims::ShowButtons);
  if (eng::Animator* a = _menuAnimator.Get()) a->Play(anims::HideMenu);
  _isOpen = false;
  _shown = false;
  EventManager::Of(*this).SendCloseMenu();
}
