#pragma once
#include <memory>
#include <optional>
#include <vector>
#include "units/steps/action_types/ActionType.h"

namespace funcs::drawing {
class ColoringCount;
}

namespace units::steps::action_types::button_actions {

/// What the colouring types share: pick the tool, then paint over the action clip; the share
/// measured on pointer moves over the clip (at most once a tick) ends the action after the
/// finish delay once it passes the threshold (above 0.9 revealing, below 0.1 removing). The
/// done animation plays at the threshold and again at the end. A block sound plays while the
/// brush moves over the clip with the button held, from the tool pick to the end, one at a time.
class ColoringActionB : public ActionType {
  RT_CLASS(ColoringActionB, ActionType)
  ~ColoringActionB() override;

  /// Seconds from the threshold to the end.
  void finishDelay(double seconds) { _finishSeconds = seconds; }
  double lastShare() const { return _completionCount; }
  bool actionDone() const { return _actionDone; }
  funcs::drawing::ColoringCount* counter() const { return _coloringCount.get(); }

  void shutdown() override;

 protected:
  ColoringActionB(double finishSeconds, bool removing, bool barWhilePressed);

  /// The drawing object is made (after the counter) and started.
  virtual void startDrawing() = 0;
  virtual void stopDrawing() = 0;
  /// The area of the action clip changed since the last count (none: anything).
  virtual std::optional<rt::Rectangle> dirtyArea() = 0;
  /// Called once the action is over: the drawing lets its brush and spare pixels go.
  virtual void releaseDrawing() {}
  /// False while the drawing entity waits for its set-up (its mask is not on yet, so the clip
  /// would count as done).
  virtual bool drawingReady() const { return true; }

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

  std::shared_ptr<rt::MovieClip> actionShared() const;
  /// Set by "colorErase": the tick listener goes at the threshold as well.
  bool _dropTickAtThreshold = false;

 private:
  void onCheck(rt::Event&);
  void onStroke(rt::Event&);
  void onTick(rt::Event&);
  void onDown(rt::Event&);
  void onUp(rt::Event&);
  void finish();
  void stopListening();

  double _finishSeconds;
  bool _removing;
  bool _barWhilePressed;
  bool _newFrame = true;
  bool _mouseDown = false;
  bool _actionDone = false;
  double _completionCount = 0;
  std::shared_ptr<funcs::drawing::ColoringCount> _coloringCount;
  rt::EventDispatcher* _stage = nullptr;
  std::vector<rt::TweenHandle> _ends;
};

/// "colorBasic": the action clip is a PatternDrawing; strokes reveal its pattern through a mask
/// blurred 8 x 8.
class ColoringBasicB : public ColoringActionB {
  RT_CLASS(ColoringBasicB, ColoringActionB)
  ColoringBasicB();

 protected:
  void startDrawing() override;
  void stopDrawing() override;
  std::optional<rt::Rectangle> dirtyArea() override;
  void releaseDrawing() override;
  bool drawingReady() const override;
};

/// "colorErase": the action clip is a PatternErasing; strokes remove its pattern.
class ColoringEraseB : public ColoringActionB {
  RT_CLASS(ColoringEraseB, ColoringActionB)
  ColoringEraseB();

 protected:
  void startDrawing() override;
  void stopDrawing() override;
  std::optional<rt::Rectangle> dirtyArea() override;
  void releaseDrawing() override;
  bool drawingReady() const override;
};

}  // namespace units::steps::action_types::button_actions
