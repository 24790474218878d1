/*
 * Three action types built on the same three ActionType hooks, differing in what sets the action
 * clip going: a press on the clip itself, a click on a zone, or the start of the group. The two
 * that wait for the mouse each have a private handler for it; the third needs none. ActionBrain
 * creates one such object per block, prepares it when the step begins and calls its initType when
 * the block's group starts.
 */
#pragma once
#include "units/steps/action_types/ActionType.h"

namespace units::steps::action_types::no_button_actions {

/// A press on the action clip plays it ("anim"). Visibility is left as placed.
class OnClickAnim : public ActionType {
  RT_CLASS(OnClickAnim, ActionType)
  OnClickAnim();
  ~OnClickAnim() override;

 protected:
  void atStepInit(game_engine::buttons::MovieButton* button, rt::MovieClip* pre, rt::MovieClip* post,
                  rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints,
                  const ClipList& props) override;
  // soundName is optional, so a block that no sound names can be told apart from one that has a
  // sound.
  void onActionInit(rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints, const ClipList& props,
                    const std::optional<std::string>& soundName) override;
  void onActionFinished(rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints,
                        const ClipList& props) override;

 private:
  void onPress(rt::MouseEvent& event);
};

/// A click on any zone plays the action clip ("animZone"); finishes on countdown tick T.
class OnClickZoneAnim : public ActionType {
  RT_CLASS(OnClickZoneAnim, ActionType)
  OnClickZoneAnim();
  ~OnClickZoneAnim() override;

 protected:
  void atStepInit(game_engine::buttons::MovieButton* button, rt::MovieClip* pre, rt::MovieClip* post,
                  rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints,
                  const ClipList& props) override;
  void onActionInit(rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints, const ClipList& props,
                    const std::optional<std::string>& soundName) override;
  void onActionFinished(rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints,
                        const ClipList& props) override;

 private:
  // One handler serves the whole zone list, so a block with three zones still has a single place
  // where its clicks arrive.
  void onZoneClick(rt::MouseEvent& event);
};

/// Plays by itself when its group starts ("animNext"), with the block's sound after its delay.
class OnNextAnim : public ActionType {
  // With no input to wait for, a group made up only of such actions starts without the user doing
  // anything.
  RT_CLASS(OnNextAnim, ActionType)
  OnNextAnim();
  ~OnNextAnim() override;

 protected:
  void atStepInit(game_engine::buttons::MovieButton* button, rt::MovieClip* pre, rt::MovieClip* post,
                  rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints,
                  const ClipList& props) override;
  void onActionInit(rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints, const ClipList& props,
                    const std::optional<std::string>& soundName) override;
  void onActionFinished(rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints,
                        const ClipList& props) override;
};

}  // namespace units::steps::action_types::no_button_actions
