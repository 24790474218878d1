#pragma once
#include <cstdint>
#include "game_engine/items/ItemFunctionality.h"
#include "runtime/display/MouseEvent.h"

namespace rt {
class DisplayObject;
}

namespace game_engine::items {

/// Glowing under the pointer (or all the time, when permanent): one outer glow on the item's
/// child "n_glow" when it has one, else on the item.
class IFGlow : public ItemFunctionality {
  RT_CLASS(IFGlow, ItemFunctionality)

  static constexpr const char* TYPE = "glow";
  static constexpr const char* GLOW_CHILD_NAME = "n_glow";
  static constexpr double GLOW_STRENGTH = 2;
  static constexpr int GLOW_QUALITY = 1;

  explicit IFGlow(uint32_t color = 0xFFFFFF, double blur = 10, double alpha = 1);
  ~IFGlow() override;

  uint32_t color;
  double blur;
  double alpha;

  bool permanent() const { return _permanent; }
  /// Sets the flag, then reload().
  void setPermanent(bool value);

  void activate() override;
  void deActivate() override;

  /// The clip that glows (null before binding).
  rt::DisplayObject* glowClip() const;
  /// Puts the glow on / takes every filter off the glowing clip.
  void applyGlow();
  void removeGlow();

 private:
  void onOver(rt::MouseEvent& e);
  void onOut(rt::MouseEvent& e);
  bool _permanent = false;
};

}  // namespace game_engine::items
