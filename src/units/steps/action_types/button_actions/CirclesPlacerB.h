#pragma once
#include <map>
#include <memory>
#include <vector>
#include "units/steps/action_types/ActionType.h"

namespace units::steps::action_types::button_actions {

/// "circleP": pick the tool, then sweep the pointer with the button held over the circles that
/// the circle set-up scattered; those near the pointer pop up. Done after the finish delay once
/// more than nine tenths are reached. The circles clip is shown where the action clip stands.
/// A block sound plays for a sweep move that reaches circles, one at a time.
class CirclesPlacerB : public ActionType {
  RT_CLASS(CirclesPlacerB, ActionType)
  CirclesPlacerB();
  ~CirclesPlacerB() override;

  void finishDelay(double seconds) { _finishDelay = seconds; }
  void add(bool value) { _add = value; }
  /// Half-width of the square around the pointer that reaches circles.
  double thickness = 50;

  int totalNrOfBubbles() const { return _totalNrOfBubbles; }
  int completion() const { return _completion; }
  bool actionDone() const { return _actionDone; }
  bool armed() const { return _armed; }
  void shutdown() override;

 protected:
  void atStepInit(game_engine::buttons::MovieButton* button, rt::MovieClip* pre, rt::MovieClip* post,
                  rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints,
                  const ClipList& props) override;
  void preActionButton(rt::MovieClip* pre, rt::MovieClip* post, game_engine::buttons::MovieButton* button) override;
  void onActionInit(rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints, const ClipList& props,
                    const std::optional<std::string>& soundName) override;
  void onButtonClick(rt::MouseEvent& event) override;
  void onActionFinished(rt::MovieClip* actionClip, const ClipList& zones, const ClipList& hints,
                        const ClipList& props) override;
  void postActionButton(rt::MovieClip* post, game_engine::buttons::MovieButton* button) override;

  bool _add = true;

 private:
  static constexpr double CELL = 64;
  void arm();
  void onWaitTick(rt::Event&);
  void onDown(rt::Event&);
  void onUp(rt::Event&);
  void onSweep(rt::Event&);
  void reach(const std::shared_ptr<rt::DisplayObject>& circle);
  void endAction();
  void stopInput();

  double _finishDelay = 1;
  /// The circles not reached yet, on a grid of cells by position (kept by clip, so two
  /// circles at one place are both there).
  std::map<std::pair<int, int>, std::vector<std::shared_ptr<rt::DisplayObject>>> _bubbles;
  int _totalNrOfBubbles = 0;
  int _completion = 0;
  bool _actionDone = false;
  bool _armed = false;
  bool _clicked = false;
  bool _sweeping = false;
  std::shared_ptr<rt::MovieClip> _action;
  rt::EventDispatcher* _eventDispatcher = nullptr;
  std::vector<rt::TweenHandle> _calls;
  std::vector<std::pair<std::weak_ptr<rt::DisplayObject>, std::pair<double, double>>> _popping;
};

/// "circleR": sweeps the circles away again; done once fewer than a tenth are left.
class CirclesRemoverB : public CirclesPlacerB {
  RT_CLASS(CirclesRemoverB, CirclesPlacerB)
  CirclesRemoverB();
};

}  // namespace units::steps::action_types::button_actions
