#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "game_engine/entity/Entity.h"
#include "units/steps/actions_brain/ActionBlock.h"

namespace units::steps::action_types {
class ActionType;
}
namespace units::steps::execution_stack {
class ExecutionStack;
}
namespace units::steps::step_settings {
class StepMouse;
}

namespace units::steps::actions_brain {

/// Runs one step: joins every action with what names it into a block, groups the blocks by
/// order number, prepares an action-type object per block, and starts the groups one after the
/// other. A group ends on the brain's first frame tick at which all of its blocks have finished
/// (never inside a call); then the next flags count down and the next group starts.
class ActionBrain : public game_engine::entity::Entity {
  RT_CLASS(ActionBrain, game_engine::entity::Entity)

  using Group = std::vector<std::shared_ptr<ActionBlock>>;

  ActionBrain();
  ~ActionBrain() override;

  /// Starts a step. Every action must have a behaviour class (the step unit checks the frame
  /// before).
  void initBrain(const step_objects::ActionList& actions, const step_objects::HintList& hints,
                 const step_objects::ZoneList& zones, const step_objects::PropsList& props,
                 const std::vector<std::shared_ptr<step_objects::ButtonS>>& buttons,
                 const step_objects::SoundList& sounds, const step_objects::ProgressBarList& progressBars,
                 std::shared_ptr<step_settings::StepMouse> cursor);
  bool brainFinished() const { return _brainFinished; }

  /// Stops every action of the step and forgets them (the unit left the stage).
  void shutdown();

  const std::vector<Group>& groups() const { return _groups; }
  size_t currentGroup() const { return _current; }
  /// The action-type objects of the step, by the action clip's full name.
  const std::map<std::string, std::shared_ptr<action_types::ActionType>>& actionTypes() const { return _types; }
  const std::shared_ptr<execution_stack::ExecutionStack>& execStack() const { return _stack; }

 private:
  void insertBlock(std::shared_ptr<ActionBlock> block);
  void startGroup();
  void onTick(rt::Event&);
  void nextFlagCountdown();
  void trace() const;

  std::shared_ptr<step_settings::StepMouse> _cursor;
  std::vector<Group> _groups;
  size_t _current = 0;
  size_t _blockCount = 0;
  bool _brainFinished = false;
  bool _checking = false;
  uint64_t _groupStartTick = 0;
  std::vector<std::shared_ptr<ActionBlock>> _nextFlags;
  std::shared_ptr<execution_stack::ExecutionStack> _stack;
  std::shared_ptr<int> _finishCounter;
  std::map<std::string, std::shared_ptr<action_types::ActionType>> _types;
};

}  // namespace units::steps::actions_brain
