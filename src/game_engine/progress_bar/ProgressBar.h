#pragma once
#include <functional>
#include <memory>
#include "game_engine/entity/Entity.h"
#include "runtime/geom/Point.h"

namespace game_engine::progress_bar {

/// A bar that shows progress in steps by the position of a mask over its fill. The clip holds
/// either a mask object "n_mask" or a clip "fill", for which the bar makes a mask itself.
///
/// Construction runs initProgressBar (getMask, initMask, record initial_pos) once, in the
/// constructor of the most derived class, so overrides take part: every subclass constructor
/// takes the exact class being made (default: its own staticClass()) and passes it on; the
/// class whose staticClass() it is runs initProgressBar.
class ProgressBar : public entity::Entity {
  RT_CLASS(ProgressBar, entity::Entity)

  /// The name of a mask child given by the art.
  static constexpr const char* MASK_NAME = "n_mask";
  /// The name of the fill child that gets a mask made by the bar.
  static constexpr const char* BG_NAME = "fill";

  explicit ProgressBar(const rt::ClassInfo& exactClass = staticClass());
  ~ProgressBar() override;

  /// One step forward (none at the end); true when the count equals steps(). done() runs when
  /// this step reached the end.
  bool move();
  /// One step back (none at 0); true when the count is 0.
  bool moveBack();
  /// Steps of a full bar.
  unsigned steps() const { return _steps; }
  /// Sets the steps of a full bar and empties it (count 0, mask at initial_pos).
  void setSteps(unsigned n);
  /// Steps done, 0..steps().
  unsigned count() const { return _count; }
  /// Called each time a step forward reaches steps().
  void setDoneFunc(std::function<void()> f) { done_func = std::move(f); }

  /// The mask whose position shows the progress.
  std::shared_ptr<rt::DisplayObject> p_mask;
  /// The mask's position at count 0.
  rt::Point initial_pos;

 protected:
  /// When `exactClass` is `own`, runs initProgressBar (see the class comment).
  void initIfMostDerived(const rt::ClassInfo& exactClass, const rt::ClassInfo& own);
  /// getMask, initMask, then records the mask's position as initial_pos.
  virtual void initProgressBar();
  /// Takes "n_mask" as the mask, or makes one for the clip "fill" (guarded lookup).
  virtual void getMask();
  /// Puts the mask in its count-0 position (empty here).
  virtual void initMask() {}
  /// Shows the given count (empty here).
  virtual void step(unsigned count) { (void)count; }
  /// Called from create (empty here).
  virtual void init() {}
  /// Calls done_func when set.
  void done();
  void create() override;

  std::function<void()> done_func;
  unsigned _steps = 0;
  unsigned _count = 0;
};

/// A progress bar whose mask slides to the right: none of the fill shows at count 0, all of it
/// at count = steps.
class HorizontalProgressBar : public ProgressBar {
  RT_CLASS(HorizontalProgressBar, ProgressBar)

  explicit HorizontalProgressBar(const rt::ClassInfo& exactClass = staticClass());
  ~HorizontalProgressBar() override;

 protected:
  /// Moves the mask left by its own width.
  void initMask() override;
  /// Mask x = initial_pos.x + count x mask width / steps.
  void step(unsigned count) override;
};

}  // namespace game_engine::progress_bar
