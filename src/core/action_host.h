#pragma once

namespace potrina {

// Where an action is told to begin and end: what it changes between the two is one step to take back.
class ActionHost {
 public:
  virtual ~ActionHost() = default;
  virtual void ActionStarts() = 0;
  virtual void ActionEnds() = 0;
};

}  // namespace potrina
