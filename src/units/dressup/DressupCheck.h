#pragma once
#include <string>
#include <vector>

namespace rt {
class Movie;
}

namespace units::dressup {

/// Finds the dress-up naming faults of a movie without running it. For every clip symbol
/// bound to a dress-up unit class it reads the unit's tables from the class and compares them
/// with the body placed as "char" (its item clips on frame 1) and with the panel "item_btns"
/// (its item buttons on every frame):
/// - a table position beyond the body's items;
/// - an item of the body in no category and no default (no button can choose it);
/// - a button whose position has no item, or whose item is in no category;
/// - an item whose elements of one type do not run 1, 2, ... without a gap (an element of a
///   two-element item is missing), or an element name without its three numbers;
/// - doors of fewer than 8 frames on the dress-up screen (the panel would never change).
/// Each message is one line, "file:line: what is wrong", with the place of the placement
/// concerned.
class DressupCheck {
 public:
  static std::vector<std::string> check(const rt::Movie& movie);
};

}  // namespace units::dressup
