#pragma once
#include <functional>
#include <string>
#include <vector>

namespace rt {
class Movie;
}

namespace units {

/// Static checks of a loaded movie's content, run by `zenthra --check` without playing it.
/// Each system registers one checker from a static initialiser:
///
///     const bool registered = units::ContentChecks::add("steps", &StepCheck::check);
///
/// A checker gives one line per fault, "file:line: what is wrong", naming the symbol, the frame
/// and the instance concerned.
class ContentChecks {
 public:
  using Checker = std::function<std::vector<std::string>(const rt::Movie&)>;

  /// Adds a named checker (a second one of the same name replaces it); returns true.
  static bool add(const std::string& name, Checker checker);
  /// Every checker's lines, checkers in name order.
  static std::vector<std::string> runAll(const rt::Movie& movie);
  /// The names of the registered checkers, sorted.
  static std::vector<std::string> names();
};

}  // namespace units
