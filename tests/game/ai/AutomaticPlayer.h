// Turns the automatic player (the debug switch `AI`) on for one test and off again after it.
#pragma once

#include "ai/AI.h"
#include "system/DebugSettings.h"

namespace gumdrop::ai {

class AutomaticPlayer {
 public:
  explicit AutomaticPlayer(AI* ai)
      : settings_(const_cast<system::DebugSettings*>(ai->_debugSettings.get())) {
    settings_->AI = true;
  }
  ~AutomaticPlayer() { settings_->AI = false; }
  AutomaticPlayer(const AutomaticPlayer&) = delete;
  AutomaticPlayer& operator=(const AutomaticPlayer&) = delete;

 private:
  system::DebugSettings* settings_;
};

}  // namespace gumdrop::ai
