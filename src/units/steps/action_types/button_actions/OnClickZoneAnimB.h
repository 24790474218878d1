/*
 * Declares four tool-button actions that plug into ActionType by overriding its protected hooks,
 * so callers drive them through the base class. The hooks cover set-up, arming the tool, the tool
 * click and the finish; a variant that needs a second click adds one private handler, which
 * onButtonClick attaches. None of the classes declares data of its own: clips, delay and lock
 * setting come from the base. They are siblings, not a hierarchy, so a change to one doesn't carry
 * over to the others.
 */
#pragma once
#include "units/steps/action_types/ActionType.h"

namespace units::steps::action_types::button_actions {

/// Pick the tool, then click any zone: the action clip shows and plays ("animZoneB"). While it
/// plays the other actions' lock listeners are off. Finishes on countdown tick T + 1 + delay.
class OnClickZoneAnimB : public ActionType {
  RT_CLASS(OnClickZoneAnimB, ActionType)
  OnClickZoneAnimB();
  ~OnClickZoneAnimB() override;

 protected:
  void atStepInit(game_engine::buttons::MovieButton* button, rt::MovieClip* pre, rt::MovieClip* post,
                  rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints,
                  const ClipList& props) override;
  void preActionButton(rt::MovieClip* pre, rt::MovieClip* post, game_engine::buttons::MovieButton* button) override;
  // Leaves the clip hidden on frame 1. The soundName argument is ignored here and in the other
  // three classes.
  void onActionInit(rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints, const ClipList& props,
                    const std::optional<std::string>& soundName) override;
  // Runs when the tool is picked; it opens the zones for clicking and does not start the
  // animation.
  void onButtonClick(rt::MouseEvent& event) override;
  void onActionFinished(rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints,
                        const ClipList& props) override;
  void postActionButton(rt::MovieClip* post, game_engine::buttons::MovieButton* button) override;

 private:
  // Attached to all zones by onButtonClick and detached from all of them on the first click, so it
  // runs once per tool pick.
  void onZoneClick(rt::MouseEvent& event);
};

/// Pick the tool, then click the action clip itself: it plays ("clickAnimB").
class OnClickAnimB : public ActionType {
  RT_CLASS(OnClickAnimB, ActionType)
  OnClickAnimB();
  ~OnClickAnimB() override;

 protected:
  void atStepInit(game_engine::buttons::MovieButton* button, rt::MovieClip* pre, rt::MovieClip* post,
                  rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints,
                  const ClipList& props) override;
  void preActionButton(rt::MovieClip* pre, rt::MovieClip* post, game_engine::buttons::MovieButton* button) override;
  // Makes the clip visible, unlike the zone variant, because the clip is the target of the second
  // click.
  void onActionInit(rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints, const ClipList& props,
                    const std::optional<std::string>& soundName) override;
  void onButtonClick(rt::MouseEvent& event) override;
  void onActionFinished(rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints,
                        const ClipList& props) override;
  void postActionButton(rt::MovieClip* post, game_engine::buttons::MovieButton* button) override;

 private:
  // Attached to the action clip only after the tool is picked, so a click on the visible clip
  // before that doesn't start it. It detaches itself first, then locks the other actions and
  // plays.
  void onClipClick(rt::MouseEvent& event);
};

/// Pick the tool: the action clip shows and plays ("animB"). Locks nothing.
class AnimB : public ActionType {
  RT_CLASS(AnimB, ActionType)
  AnimB();
  ~AnimB() override;

 protected:
  void atStepInit(game_engine::buttons::MovieButton* button, rt::MovieClip* pre, rt::MovieClip* post,
                  rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints,
                  const ClipList& props) override;
  void preActionButton(rt::MovieClip* pre, rt::MovieClip* post, game_engine::buttons::MovieButton* button) override;
  void onActionInit(rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints, const ClipList& props,
                    const std::optional<std::string>& soundName) override;
  // Starts playback directly, which is why this class has no click handler of its own.
  void onButtonClick(rt::MouseEvent& event) override;
  void onActionFinished(rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints,
                        const ClipList& props) override;
  void postActionButton(rt::MovieClip* post, game_engine::buttons::MovieButton* button) override;
};

/// Pick the tool, then click the action clip: it hides and the action finishes in the click
/// ("clickNextB"). Nothing plays.
class OnClickNextB : public ActionType {
  RT_CLASS(OnClickNextB, ActionType)
  OnClickNextB();
  ~OnClickNextB() override;

 protected:
  void atStepInit(game_engine::buttons::MovieButton* button, rt::MovieClip* pre, rt::MovieClip* post,
                  rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints,
                  const ClipList& props) override;
  void preActionButton(rt::MovieClip* pre, rt::MovieClip* post, game_engine::buttons::MovieButton* button) override;
  // Shows the clip without setting its frame; atStepInit has already stopped it on frame 1.
  void onActionInit(rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints, const ClipList& props,
                    const std::optional<std::string>& soundName) override;
  void onButtonClick(rt::MouseEvent& event) override;
  // Plays the done sound and animation only. It leaves the mouse state alone, unlike the same hook
  // in the three playing variants.
  void onActionFinished(rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints,
                        const ClipList& props) override;
  void postActionButton(rt::MovieClip* post, game_engine::buttons::MovieButton* button) override;

 private:
  // Hides the clip and calls endType itself. The finish therefore doesn't depend on a countdown,
  // and adding one here would end the action a second time.
  void onClipClick(rt::MouseEvent& event);
};

}  // namespace units::steps::action_types::button_actions
