#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "game_engine/entity/Entity.h"
#include "runtime/display/MouseEvent.h"
#include "runtime/display/Tween.h"
#include "units/steps/actions_brain/ActionBlock.h"

namespace game_engine::progress_bar {
class ProgressBar;
}
namespace units::steps::execution_stack {
class ExecutionStack;
}
namespace units::steps::step_settings {
class StepMouse;
}

namespace units::steps::action_types {

using ClipPtr = std::shared_ptr<rt::MovieClip>;
using ClipList = std::vector<ClipPtr>;

/// The base of the action behaviours: one object per action block and step. It collects the
/// block's clips, applies the visibility flags right after the hook of the same moment, wires the
/// tool button, tells the cursor, the action manager and the brain what happens, and plays the
/// done sound and animation. A behaviour fills in the hooks and calls endType() once.
///
/// Order over a step: initAtNewStep (atStepInit, start flag), execStack, initType when the group
/// starts (started action, cursor hidden, click function, preActionButton, onActionInit, pre
/// flag, invisible-mode button), then endType (onActionFinished, action manager, postActionButton,
/// click functions emptied, post flag, finish counter).
class ActionType : public game_engine::entity::Entity {
  RT_CLASS(ActionType, game_engine::entity::Entity)

  ActionType();
  ~ActionType() override;

  void initAtNewStep(std::shared_ptr<actions_brain::ActionBlock> block);
  void setExecStack(std::shared_ptr<execution_stack::ExecutionStack> stack) { _execStack = std::move(stack); }
  void initType(std::shared_ptr<actions_brain::ActionBlock> block, std::shared_ptr<int> finishCounter,
                std::shared_ptr<step_settings::StepMouse> cursor);
  void decideNextVisibility();
  void decideStartVisibility();
  /// The block's progress bar, or none; and its clip.
  game_engine::progress_bar::ProgressBar* progressBar() const;
  rt::MovieClip* progressBarMc() const;

  /// Frame ticks added to the animation's countdown before the action finishes.
  void setFinishDelay(double ticks) {
    _finishDelay = ticks;
    _finishDelaySet = true;
  }
  /// The key under which the execution stack files this action.
  const std::string& actionKey() const { return _key; }
  /// True once endType has run.
  bool finished() const { return _finished; }
  const std::shared_ptr<actions_brain::ActionBlock>& block() const { return _block; }

  /// Stops every listener, countdown and delayed call of this action (the unit left the stage
  /// or the step is over).
  virtual void shutdown();

 protected:
  virtual void atStepInit(game_engine::buttons::MovieButton* button, rt::MovieClip* pre, rt::MovieClip* post,
                          rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints,
                          const ClipList& props);
  virtual void preActionButton(rt::MovieClip* pre, rt::MovieClip* post, game_engine::buttons::MovieButton* button);
  virtual void onActionInit(rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints,
                            const ClipList& props, const std::optional<std::string>& soundName);
  virtual void onButtonClick(rt::MouseEvent& event);
  virtual void onActionFinished(rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints,
                                const ClipList& props);
  virtual void postActionButton(rt::MovieClip* post, game_engine::buttons::MovieButton* button);

  void endType();
  void playSound(const std::string& soundName);
  /// Plays the block's sound, when it has one, for a stroke that does some work (a brush move
  /// with the button held, a sweep that reaches circles). Like playSound it starts nothing while
  /// the sound plays or its delayed start waits, so a long stroke gives one sound after another
  /// instead of a pile of them.
  void playStrokeSound();
  bool hasBlockSound() const { return _soundName.has_value(); }
  void playActionDoneSound();
  void playActionDoneAnimation(rt::MovieClip* over = nullptr);
  void addLockListener(rt::EventDispatcher* dispatcher, const std::string& type, const rt::Listener& listener,
                       bool useCapture = false, int priority = 0, bool weakReference = false);
  void removeLockListener(rt::EventDispatcher* dispatcher, const std::string& type, const rt::Listener& listener,
                          bool useCapture = false);
  void lockOtherActions();
  void unlockAllActions();
  void hideHints();
  void showHints();
  void hideZones();
  void callActionManager();
  void handleMouse(int eventCode, bool doNothing = true, bool hide = false);

  // --- shared pieces of the behaviours -------------------------------------------------------
  /// Arms the block's tool button: the wrapper's dispatcher is installed again, the button takes
  /// mouse input with the hand pointer, "pre" shows and plays, "post" hides at frame 1.
  void armToolButton(rt::MovieClip* pre, rt::MovieClip* post);
  /// Prepares an action whose progress is measured (colouring, circles): the clip waits hidden on
  /// frame 1 with its companions, zones, hints and bar, and a value bar fills up to 0.9.
  void hideMeasuredAction(rt::MovieClip* pre, rt::MovieClip* post, rt::MovieClip* clip);
  /// Takes the tool button's mouse input and hides "pre".
  void disarmToolButton();
  /// Shows "post" and plays it from frame 1.
  static void showPost(rt::MovieClip* post);
  /// Starts counting frame ticks from the next tick on: `onDone` runs on the tick at which the
  /// count of ticks exceeds `ticks` (strictly, or reaches it with `inclusive`).
  void startCountdown(double ticks, bool inclusive);
  /// Called by the countdown when it runs out: endType, then all locks on again.
  virtual void countdownDone();

  rt::MovieClip* actionClip() const { return _actionClip.get(); }
  const ClipList& zoneClips() const { return _zones; }
  const ClipList& hintClips() const { return _hints; }
  const std::shared_ptr<step_settings::StepMouse>& cursor() const { return _cursor; }
  step_objects::ButtonS* toolButton() const { return _block ? _block->button.get() : nullptr; }
  const std::string& nameId() const;

  double _finishDelay = 0;
  bool _finishDelaySet = false;
  /// Set by the behaviours that lock the other actions while they play: their countdown
  /// switches every lock listener back on when it runs out.
  bool _unlockAtEnd = false;
  /// Frames left in the animation's countdown.
  double _countdown = 0;

 private:
  void onCountTick(rt::Event&);
  void stopCountdown();

  std::shared_ptr<actions_brain::ActionBlock> _block;
  ClipPtr _actionClip;
  ClipList _zones, _hints, _props;
  std::optional<std::string> _soundName;
  std::shared_ptr<step_settings::StepMouse> _cursor;
  std::shared_ptr<int> _finishCounter;
  std::shared_ptr<execution_stack::ExecutionStack> _execStack;
  std::string _key;
  bool _finished = false;
  bool _counting = false;
  bool _inclusive = false;
  uint64_t _countStartTick = 0;
  std::vector<rt::TweenHandle> _delayed;
  /// The delayed start of the block's sound that is still waiting, if any.
  rt::TweenHandle _soundWait;
  std::vector<std::pair<std::weak_ptr<rt::MovieClip>, int>> _doneAnimScripts;
};

}  // namespace units::steps::action_types
