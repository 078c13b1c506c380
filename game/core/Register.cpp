/*
 * Ties component classes to the name strings under which the engine's component factory finds
 * them, one registration for each class.
 */
#include "core/Register.h"

#include "core/BoostAnimation.h"
#include "core/GameScenes.h"
#include "core/InputHandler.h"
#include "core/ItemChanger.h"
#include "core/LevelManager.h"
#include "core/OrientationGameCameraHandle.h"
#include "core/RestartLevel.h"
#include "core/TutorialManager.h"
#include "gumdrop/engine/Template.h"

namespace gumdrop::core {

void RegisterCoreTypes() {
  // The string is independent of the C++ class name: renaming a class leaves the registered name
  // as it was until the string changes too.
  engine::ComponentFactory::Register<LevelManager>("LevelManager");
  engine::ComponentFactory::Register<InputHandler>("InputHandler");
  engine::ComponentFactory::Register<BoostAnimation>("BoostAnimation");
  engine::ComponentFactory::Register<ItemChanger>("ItemChanger");
  engine::ComponentFactory::Register<OrientationGameCameraHandle>("OrientationGameCameraHandle");
  engine::ComponentFactory::Register<RestartLevel>("RestartLevel");
  engine::ComponentFactory::Register<TutorialManager>("TutorialManager");
  engine::ComponentFactory::Register<StartScreen>("StartScreen");
}

}  // namespace gumdrop::core
