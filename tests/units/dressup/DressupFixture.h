#pragma once
// Bodies, panels and units of the dress-up tests, made from an in-code symbol library on the
// stand-in navigator of the screen tests.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include "game_engine/body/Body.h"
#include "game_engine/items/Item.h"
#include "game_engine/units/ScreenFixture.h"
#include "runtime/display/TestLibrary.h"
#include "units/dressup/CharItem.h"
#include "units/dressup/DressupController.h"

namespace dressup_test {

using game_engine::items::Item;
using rt::test::TestLibrary;
using units::dressup::CharItem;
using units::dressup::DressupController;

/// "item_<id>_1_1" for each id.
inline std::vector<std::string> oneElementItems(const std::vector<int>& ids) {
  std::vector<std::string> out;
  for (int id : ids) out.push_back("item_" + std::to_string(id) + "_1_1");
  return out;
}

inline std::vector<int> range(int from, int to) {
  std::vector<int> out;
  for (int i = from; i <= to; ++i) out.push_back(i);
  return out;
}

class DressupTest : public screens_test::ScreenTest {
 protected:
  DressupTest() {
    lib.square("sq10", 10);
    auto element = lib.clip("element", 1, "game_engine.items::Item");
    TestLibrary::place(*element, "sq10", "art", 1, 1);
    auto mbutton = lib.clip("mbutton", 3, "game_engine.buttons::MovieButton");
    TestLibrary::place(*mbutton, "square", "art", 1, 3);
  }

  /// A body symbol whose children are Item elements with these names, in this child order.
  void bodySymbol(const std::string& symbol, const std::vector<std::string>& names,
                  const std::string& cls = "game_engine.body::Body") {
    auto b = lib.clip(symbol, 1, cls);
    for (const auto& n : names) TestLibrary::place(*b, "element", n, 1, 1);
  }
  /// A body made by code from such a symbol, on the navigator, created.
  std::shared_ptr<game_engine::body::Body> body(const std::string& symbol) {
    auto b = lib.make<game_engine::body::Body>(symbol);
    nav->addChild(b);
    tick();
    return b;
  }

  static std::vector<std::string> visibleItems(const game_engine::body::Body& b) {
    std::vector<std::string> out;
    for (const auto& c : b.children())
      if (c->visible() && c->name().rfind("item", 0) == 0) out.push_back(c->name());
    return out;
  }
  /// The positions (from 1) of the controller's items that show something.
  static std::vector<int> shownPositions(const DressupController& c) {
    std::vector<int> out;
    for (size_t i = 0; i < c.items().size(); ++i)
      if (c.items()[i]->itemVisibility()) out.push_back(static_cast<int>(i) + 1);
    return out;
  }
};

}  // namespace dressup_test
