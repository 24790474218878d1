#pragma once
#include "runtime/display/Object.h"

namespace game_engine::util {

/// Base of singleton classes: a class-wide construction lock, set at the start.
///
/// A singleton's accessor clears the lock, makes its one instance and sets the lock again:
///
///     static Settings& instance() {
///       static std::shared_ptr<Settings> one = [] { unLock(); auto s = std::make_shared<Settings>(); lock(); return s;
///       }(); return *one;
///     }
///
/// A constructor may consult isLocked() and raise error::ErrorSingleton for direct construction.
class BaseSingleton : public rt::Object {
  RT_CLASS(BaseSingleton, rt::Object)

 protected:
  /// Sets the construction lock.
  static void lock() { _locked = true; }
  /// Clears the construction lock.
  static void unLock() { _locked = false; }
  /// True while the lock is set.
  static bool isLocked() { return _locked; }

 private:
  static inline bool _locked = true;
};

}  // namespace game_engine::util
