#pragma once
#include <optional>
#include <string>
#include <vector>

namespace rt {
class DisplayObject;
}

namespace units::dressup {

/// Numbers read out of clip names ("item_5_1_2", "ftem_17_1").
class MyUtil {
 public:
  static constexpr const char* SEP = "_";
  static constexpr const char* RANGE_SEP = "..";

  /// The name split at the separator, each piece read as a decimal number cut to an integer
  /// (a piece that is not a number counts as 0), zeros left out: "item_5_1_2" gives [5, 1, 2].
  static std::vector<int> getIDArray(const rt::DisplayObject& clip, const std::string& separator = SEP);
  static std::vector<int> getIDArray(const std::string& name, const std::string& separator = SEP);
  /// The raw piece of the name at that index, none when the name has fewer pieces.
  static std::optional<std::string> getID(const rt::DisplayObject& clip, unsigned index = 1,
                                          const std::string& separator = SEP);
  static std::optional<std::string> getID(const std::string& name, unsigned index = 1,
                                          const std::string& separator = SEP);
  /// The integers from the number before ".." to the number after it, both included: "1..6"
  /// gives 1 to 6, "10..16" gives 10 to 16. Empty when the text is not of that form or the
  /// end is below the start.
  static std::vector<int> generateRange(const std::string& text);
  /// A piece read as a decimal number and cut to an integer; 0 when it is not a number.
  static int pieceToInt(const std::string& piece);
  /// The name split at every separator.
  static std::vector<std::string> split(const std::string& name, const std::string& separator = SEP);
};

}  // namespace units::dressup
