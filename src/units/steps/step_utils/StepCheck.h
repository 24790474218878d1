#pragma once
#include <string>
#include <vector>

namespace rt {
class Movie;
}

namespace units::steps::step_utils {

/// Finds the naming faults of every step unit of a movie without running it: for each clip
/// symbol bound to a step unit class, the body placed on its first frame (the first child clip
/// whose name holds "body") and, frame by frame, the clips of the body against the tool buttons
/// of its "buttonGroup" (StepRules, misspelt tags included). A step unit without a body is a
/// fault too. Each line is "file:line: step unit "SYMBOL", body "BODY" frame N, "INSTANCE":
/// what is wrong", at the placement concerned.
class StepCheck {
 public:
  static std::vector<std::string> check(const rt::Movie& movie);
};

}  // namespace units::steps::step_utils
