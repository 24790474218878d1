#pragma once
#include <string>
#include <vector>
#include "runtime/display/ClassInfo.h"

namespace rt {

/// The content contract, written from the class registry so that it cannot drift from the code:
/// for every clip class that content can bind (outside the runtime's own packages), its base,
/// the children it looks for and what happens without them, and its instance properties with
/// their kinds and meanings. Classes state their part with ClassBuilder's `requiresChild`,
/// `requiresChildOfClass`, `mayHaveChild`, `describe` and `note` (see docs/content-contract.md).
class ContentContract {
 public:
  /// The contract of the registered classes as Markdown.
  static std::string markdown(const ClassRegistry& registry = ClassRegistry::instance());
  /// Statements that do not fit the code: a description of a property that no class in the
  /// chain has. `zenthra --contract` fails when there are any.
  static std::vector<std::string> problems(const ClassRegistry& registry = ClassRegistry::instance());
};

}  // namespace rt
