#pragma once
#include "runtime/display/Event.h"
#include "runtime/display/MovieClip.h"

namespace fclass {

/// A circle area drawn into a treatment: a plain shape (where the circles may go) and a circle
/// model clip. As soon as it is on the stage it hands itself to the running step unit's circle
/// set-up, so that the circle actions ("circleP", "circleR") of its frame and of later frames
/// find their circles. Placed before the body reads its frame, it is ready when the actions'
/// group starts; it is set up once, however often it is moved.
///
/// Its instance name should carry the ignore tag ("i_bubbles"), or the step reads it as an action.
class CircleArea : public rt::MovieClip {
  RT_CLASS(CircleArea, rt::MovieClip)

  CircleArea();
  ~CircleArea() override;

  /// The smallest and the largest circle size in pixels (whole numbers; 1 or more).
  double radius_min = 24;
  double radius_max = 40;
  /// Packs the circles closer above 1 and spreads them below 1.
  double density = 1.3;

  /// True once the area has been handed to the circle set-up.
  bool setUp() const { return _setUp; }

 private:
  void onAdded(rt::Event&);
  bool _setUp = false;
};

}  // namespace fclass
