// Setting up the scene2d module.
#pragma once

namespace gumdrop::engine {

class World;

/// Makes the module's components known to the template factory under their class names:
/// BoxCollider2D, CircleCollider2D, Camera, Canvas, CanvasGroup, UIElement, Button,
/// SpriteRenderer, TextLabel. Safe to call more than once.
void RegisterScene2DComponents();

/// Creates the module's services (Screen, Input, EventSystem, Physics2D) in `w` up front. They
/// are otherwise made on first use; making them at start-up keeps that first use out of another
/// service's frame stage.
void InstallScene2DServices(World& w);

}  // namespace gumdrop::engine
