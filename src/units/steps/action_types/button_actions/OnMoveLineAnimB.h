#pragma once
#include <memory>
#include "runtime/geom/Point.h"
#include "runtime/geom/Rectangle.h"
#include "units/steps/action_types/ActionType.h"

namespace funcs::drawing {
class DrawingFuncitonality;
}

namespace units::steps::action_types::button_actions {

/// Pick the tool, then draw from the top of the zone down to its bottom without leaving its
/// width: the action clip plays ("lineAnimB"). A white line traces the stroke on the first hint
/// and is wiped whenever the stroke goes wrong; it stays once the stroke is complete, and the
/// drawer stops then.
class OnMoveLineAnimB : public ActionType {
  RT_CLASS(OnMoveLineAnimB, ActionType)
  OnMoveLineAnimB();
  ~OnMoveLineAnimB() override;

  /// Tolerance for start, end and bulge, in the main zone's units.
  void setError(double value) { _error = value; }
  void setCompletionHint(bool value) { _completionHint = value; }
  void setCompletionThikness(double value) { _completionThikness = value; }
  void setCompletionColor(uint32_t value) { _completionColor = value; }

  bool pressed() const { return _pressed; }
  bool started() const { return _started; }
  const std::shared_ptr<funcs::drawing::DrawingFuncitonality>& lineDrawer() const { return _drawer; }

  void shutdown() override;

 protected:
  /// False for the no-button variant.
  explicit OnMoveLineAnimB(bool withButton);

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

  /// Hints shown, rectangle and drawer made, stage listeners on.
  void setUpStroke();

 private:
  void onPress(rt::MouseEvent&);
  void onRelease(rt::MouseEvent&);
  void onMove(rt::MouseEvent&);
  void strokeComplete();
  void resetLine();
  bool betweenSides(rt::Point p) const;

  bool _withButton;
  double _error = 50;
  bool _completionHint = true;
  double _completionThikness = 10;
  uint32_t _completionColor = 0xFFFFFF;
  bool _pressed = false;
  bool _started = false;
  bool _listening = false;
  ClipPtr _mainZone;
  rt::Rectangle _rect;
  rt::Point _topMiddle, _bottomMiddle, _topLeft, _topRight, _bottomLeft, _bottomRight;
  rt::EventDispatcher* _stage = nullptr;
  std::shared_ptr<funcs::drawing::DrawingFuncitonality> _drawer;
};

}  // namespace units::steps::action_types::button_actions
