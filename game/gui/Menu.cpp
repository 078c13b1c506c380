/*
 * Takes one window through shown, opened and closed, and hands each step to MenuLayer, which
 * applies the game's rules. Show starts the opening clip, whose end message sets `opened`; button
 * messages are offered to Shops first and then to the window's own handlers.
 */
#include "gui/Menu.h"
#include "gui/Shops.h"

#include "gui/MenuLayer.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/SceneObject.h"

namespace gumdrop::gui {

const std::string& Menu::menuName() const {
  return gameObject()->name;
}

void Menu::Show(const std::string& asMode) {
  mode = asMode;
  opened = false;
  gameObject()->SetActive(true);
  // MenuLayer fills the window's texts before the clip starts. Without a clip the end message is
  // delivered by hand, so the menu still gets its OnOpened step.
  MenuLayer::OnShown(*this);
  if (!StartOpeningClip()) OnMessage("OnOpenAnimationFinished", {});
}

bool Menu::StartOpeningClip() {
  auto* anim = gameObject()->GetComponent<engine::Animator>();
  if (!anim || !anim->enabled() || !anim->runtimeAnimatorController() ||
      anim->StateLength("Open") < 0)
    return false;
  anim->speed = 1;  // a banner held at its waiting point the last time moves again
  anim->Play("Open", 0);
  return true;
}

void Menu::Close() {
  // A menu already hidden stops here, so OnClosed, which can load a scene or give up an offer, is
  // not repeated.
  if (!gameObject()->activeSelf()) return;
  opened = false;
  gameObject()->SetActive(false);
  MenuLayer::OnClosed(*this);
}

void Menu::PressPlay() {
  MenuLayer::OnPlayPressed(*this);
}

void Menu::PressClose() {
  Close();
}

bool Menu::OnMessage(std::string_view method, const std::string& arg) {
  if (Shops::OnMessage(*this, method, arg)) return true;
  if (method == "OnOpenAnimationFinished") {
    // A repeated end event, or one that arrives after the menu was hidden, is consumed without a
    // second OnOpened.
    if (opened || !gameObject()->activeInHierarchy()) return true;
    opened = true;
    MenuLayer::OnOpened(*this);
    return true;
  }
  if (method == "OnBannerWaiting") {
    MenuLayer::OnBannerWaiting(*this);
    return true;
  }
  if (method == "OnPlayPressed") {
    PressPlay();
    return true;
  }
  if (method == "OnQuitPressed") {
    MenuLayer::OnQuitPressed(*this);
    return true;
  }
  if (method == "OnClosePressed") {
    PressClose();
    return true;
  }
  return false;
}

}  // namespace gumdrop::gui
