#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include "game_engine/global/GameInfo.h"
#include "game_engine/global/PlatformInfo.h"

namespace game_engine::global {

/// A value of the registry: none, a boolean, a number, a text or an object.
using GlobalValue = std::variant<std::monostate, bool, double, std::string, std::shared_ptr<rt::Object>>;

/// The game-wide registry of named values, with reserved and locked names. Names in use:
/// "PLATFORM_INFO" (locked by info::PlatformInfoUI), "GAME_INFO" (nobody writes it here),
/// "gd_info" (locked by info::GameDistributionUI), "hidden_array", "count_for_level".
///
/// A name is free when nothing is stored under it or the stored value is none; a stored
/// false or 0 keeps it taken. Storing none with overwrite frees a name.
class Globals {
 public:
  /// Reserved: only a GameInfo may be stored under it.
  static constexpr const char* GAME_INFO = "GAME_INFO";
  /// Reserved: only a PlatformInfo may be stored under it.
  static constexpr const char* PLATFORM_INFO = "PLATFORM_INFO";

  /// The registry itself.
  static std::map<std::string, GlobalValue>& list();

  /// Stores `element` under `name` when the name is not locked, overwrite is set or the name
  /// is free, and a reserved name gets its record class. With `lock`, a stored name is locked
  /// for the rest of the run. True when it stored; a refusal changes nothing and says nothing.
  static bool addObject(GlobalValue element, const std::string& name, bool overwrite = false, bool lock = false);
  /// What is stored under the name (none when nothing is).
  static GlobalValue getObject(const std::string& name);
  /// The object stored under the name as T; null when none is or it is not a T.
  template <class T>
  static std::shared_ptr<T> getObjectAs(const std::string& name) {
    auto v = getObject(name);
    auto* o = std::get_if<std::shared_ptr<rt::Object>>(&v);
    return o ? std::dynamic_pointer_cast<T>(*o) : nullptr;
  }
  /// The record under GAME_INFO, or null.
  static std::shared_ptr<GameInfo> getInfo() { return getObjectAs<GameInfo>(GAME_INFO); }
  /// The record under PLATFORM_INFO, or null.
  static std::shared_ptr<PlatformInfo> getPlatform() { return getObjectAs<PlatformInfo>(PLATFORM_INFO); }
  /// True when the name is free (see the class comment).
  static bool isFree(const std::string& name);
  /// True when the name is locked.
  static bool isLocked(const std::string& name);
  /// Forgets every value and lock: a new run in the same process, such as a test.
  static void reset();

 private:
  static std::set<std::string>& locked();
};

}  // namespace game_engine::global
