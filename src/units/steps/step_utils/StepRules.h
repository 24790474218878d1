#pragma once
#include <string>
#include <vector>

namespace units::steps::step_utils {

/// The naming rules of one body frame, shared by the running step unit (which stops on the first
/// fault) and the static content check (which lists them all).
class StepRules {
 public:
  /// A clip of a body frame as the rules see it.
  struct FrameClip {
    std::string name;
    /// For zones: whether the clip's first child is a plain shape (line actions need one).
    bool firstChildIsShape = false;
  };
  /// One naming fault: the clip's instance name and what is wrong, worded to follow
  /// "... has a child named "clip" on frame N " (it starts with "that").
  struct Fault {
    std::string clip;
    std::string reason;
  };

  /// The faults of a frame: actions without an action-type key or whose key's class is not
  /// built in, tool actions no tool button lists, two action clips of one full name, zone and
  /// line actions without a zone, line actions whose zone does not start with a plain shape.
  /// With `lookalikes`, also names read as actions whose first component looks like a misspelt
  /// tag ("zome", "hnt").
  static std::vector<Fault> checkFrame(const std::vector<FrameClip>& clips, const std::vector<std::string>& buttons,
                                       bool lookalikes);
  /// The tag that `first` looks like a misspelling of (one letter wrong, missing, extra or two
  /// letters swapped, or the same letters in other case); empty when none.
  static std::string misspeltTag(const std::string& first);
};

}  // namespace units::steps::step_utils
