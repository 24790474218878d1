#pragma once
#include <memory>
#include <vector>
#include "units/steps/action_types/ActionType.h"
#include "units/steps/step_objects/StepFrame.h"

namespace units::steps::actions_brain {
class ActionBrain;
}

namespace units::steps::action_types::special_actions {

/// "drawer": runs nested steps inside one action, one per frame of its action clip, each with
/// a brain of its own over the unit's cursor and button group. Needs no tool button.
class Drawer : public ActionType {
  RT_CLASS(Drawer, ActionType)
  Drawer();
  ~Drawer() override;

  /// Before each nested step, with the number of the one just done (0 before the first).
  virtual void onDrawerStepDone(int drawer_step);
  virtual void onDrawerFinished();

  int drawerStepNr() const { return _drawerStepNr; }
  const std::shared_ptr<actions_brain::ActionBrain>& brain() const { return _brain; }
  void shutdown() override;

 protected:
  void atStepInit(game_engine::buttons::MovieButton* button, rt::MovieClip* pre, rt::MovieClip* post,
                  rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints,
                  const ClipList& props) override;
  void onActionInit(rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints, const ClipList& props,
                    const std::optional<std::string>& soundName) override;

 private:
  void nextStep();
  void setUpStep();
  void onBrainTick(rt::Event&);

  std::shared_ptr<rt::MovieClip> _body, _buttonGroup, _drawerBody;
  std::shared_ptr<step_settings::StepMouse> _mouse;
  std::shared_ptr<actions_brain::ActionBrain> _brain;
  int _drawerStepNr = 0;
  bool _watching = false;
  bool _finishedDrawer = false;
  step_objects::StepFrame _step;
  game_engine::buttons::MovieButton* _mainButton = nullptr;
};

}  // namespace units::steps::action_types::special_actions
