/*
 * Connects the 2D scene module to the engine in two steps. One function registers component types
 * under the names they are created by, and the other asks a World for the services that screen,
 * input, interface events and physics code rely on.
 */
#include "gumdrop/engine/Scene2DComponents.h"

#include "gumdrop/engine/BoxCollider2D.h"
#include "gumdrop/engine/Button.h"
#include "gumdrop/engine/Camera.h"
#include "gumdrop/engine/Canvas.h"
#include "gumdrop/engine/CanvasGroup.h"
#include "gumdrop/engine/CircleCollider2D.h"
#include "gumdrop/engine/EventSystem.h"
#include "gumdrop/engine/Input.h"
#include "gumdrop/engine/Physics2D.h"
#include "gumdrop/engine/Screen.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/UIElement.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::engine {

void RegisterScene2DComponents() {
  ComponentFactory::Register<BoxCollider2D>("BoxCollider2D");
  ComponentFactory::Register<CircleCollider2D>("CircleCollider2D");
  ComponentFactory::Register<Camera>("Camera");
  ComponentFactory::Register<Canvas>("Canvas");
  ComponentFactory::Register<CanvasGroup>("CanvasGroup");
  ComponentFactory::Register<UIElement>("UIElement");
  ComponentFactory::Register<Button>("Button");
  ComponentFactory::Register<SpriteRenderer>("SpriteRenderer");
  ComponentFactory::Register<TextLabel>("TextLabel");
}

// Code that looks a service up with FindService, such as UI::IsPointerOverUI, gets null when the
// World lacks it and falls back to a default answer.
void InstallScene2DServices(World& w) {
  w.Service<Screen>();
  w.Service<Input>();
  w.Service<EventSystem>();
  w.Service<Physics2D>();
}

}  // namespace gumdrop::engine
