#pragma once
#include <functional>
#include <vector>
#include "game_engine/items/ItemFunctionality.h"
#include "runtime/display/Event.h"
#include "runtime/display/MouseEvent.h"
#include "runtime/display/Tween.h"
#include "runtime/geom/Point.h"

namespace rt {
class Stage;
}

namespace game_engine::items {

/// Dragging with the pointer: a press starts the drag (frame DRAG_FRAME), a release anywhere
/// on the stage ends it, and the item then moves back to where the drag began (unless the
/// reposition test, installed by a drop, says it stays).
///
/// The stage-wide release subscription lives while the functionality is active and the item
/// is on the stage; leaving the stage ends a running drag.
class IFDrag : public ItemFunctionality {
  RT_CLASS(IFDrag, ItemFunctionality)

  static constexpr const char* TYPE = "drag";
  static constexpr int DRAG_FRAME = 2;                  ///< the item's frame while dragged
  static constexpr int STATIC_FRAME = 1;                ///< the item's frame at rest
  static constexpr double ITEM_DIST_PER_SECOND = 1200;  ///< speed of the move back, pixels per second

  using StartCallback = ItemCallback<>;
  using StopCallback = ItemCallback<bool>;

  explicit IFDrag(bool reposition = true);
  ~IFDrag() override;

  /// Move back after a release (also decides the edge flag together with reposition_on_edge).
  bool reposition = true;
  /// End the drag as soon as the pointer leaves the stage.
  bool reposition_on_edge = false;
  /// The reposition test: true means move back; none means always move back.
  std::function<bool()> cb_to_reposition;
  /// Child index the item takes in its parent while dragged (negative: none). Clamped to the
  /// parent's children.
  int drag_index = -1;
  /// Called with the item when a drag starts.
  std::vector<StartCallback> cb_start_drag;
  /// Called with the item and the edge flag when a drag ends.
  std::vector<StopCallback> cb_stop_drag;

  void activate() override;
  void deActivate() override;
  void itemLeft() override;

  /// Takes out every callback `owner` put in, and its reposition test when `ownsReposition`.
  void removeCallbacksOf(const void* owner, bool ownsReposition);

  bool dragging() const { return _dragging; }
  bool movingBack() const { return _movingBack; }
  bool leftStage() const { return _leftStage; }
  rt::Point startPosition() const { return _startPos; }

 private:
  void onPress(rt::MouseEvent& e);
  void onTick(rt::Event& e);
  void onRelease(rt::MouseEvent& e);
  void endDrag();
  void moveBack();
  void restoreIndex();
  bool pointerOutside() const;
  void subscribeStage();
  void unsubscribeStage();

  bool _dragging = false;
  bool _leftStage = false;
  bool _movingBack = false;
  int _indexBefore = -1;
  rt::Point _exitPoint;
  rt::Point _startPos;
  rt::Stage* _stageSubscribed = nullptr;
  rt::TweenHandle _tween;
};

}  // namespace game_engine::items
