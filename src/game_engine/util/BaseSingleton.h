#pragma once
#include <memory>
#include "runtime/display/Object.h"

namespace game_engine::util {

/// Base of singleton classes: a class-wide construction lock, set at the start, and the one
/// place where singletons are made and renewed.
///
/// A singleton's accessor clears the lock, makes its one instance and sets the lock again;
/// instanceOf does exactly that on first use:
///
///     class Settings : public util::BaseSingleton {
///       friend class util::BaseSingleton;  // its constructor may stay private
///      public:
///       static Settings& singleton() { return instanceOf<Settings>(); }
///       static void reset() { renew<Settings>(); }
///     };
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

  /// The one instance of T, made on first use with the lock open.
  template <class T>
  static T& instanceOf() {
    auto& one = slot<T>();
    if (!one) one = make<T>();
    return *one;
  }
  /// Replaces the instance of T by a fresh one (a new run; tests). References to the old one
  /// must not be kept across this.
  template <class T>
  static void renew() {
    slot<T>() = make<T>();
  }
  /// Drops the instance of T; the next instanceOf makes a new one.
  template <class T>
  static void forget() {
    slot<T>().reset();
  }
  /// The instance of T, or null when none has been made.
  template <class T>
  static T* existing() {
    return slot<T>().get();
  }

 private:
  template <class T>
  static std::shared_ptr<T>& slot() {
    static std::shared_ptr<T> one;
    return one;
  }
  template <class T>
  static std::shared_ptr<T> make() {
    struct Open {  // locked again even when the constructor throws
      Open() { unLock(); }
      ~Open() { lock(); }
    } open;
    return std::shared_ptr<T>(new T());  // not make_shared: singleton constructors are private
  }

  static inline bool _locked = true;
};

}  // namespace game_engine::util
