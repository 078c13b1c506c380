// The explosion a booster places on the field ("Boosts/area_explosion" for the area booster,
// "Boosts/simple_explosion" for the bomb). Its animation shows the blast and, when it ends,
// sends "OnFinished" with the booster's name: the bomb destroys the touched square's item, the
// area booster the items of the 3 x 3 around it; then the field settles and the explosion goes.
#pragma once

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Object.h"
#include "level/Vocabulary.h"

namespace gumdrop::blocks {
class Square;
}

namespace gumdrop::core {

class BoostAnimation : public engine::Component {
  GUMDROP_COMPONENT(BoostAnimation)
 public:
  engine::Ref<blocks::Square> square;  // the square touched
  bool finished = false;

  void OnFinished(level::BoostType boostType);
  /// The blast's sparks (and, for the area booster, its shock ring) at the explosion.
  void ShowEffect();

  bool OnMessage(std::string_view method, const std::string& arg) override;
};

}  // namespace gumdrop::core
