/*
 * Keeps a process-wide map of named values beside a separate set of locked names, and lets
 * addObject() decide whether a write goes through. Reading an unknown name gives an empty value
 * and adds no entry.
 */
#include "game_engine/global/Globals.h"

namespace game_engine::global {

std::map<std::string, GlobalValue>& Globals::list() {
  static std::map<std::string, GlobalValue> l;
  return l;
}

std::set<std::string>& Globals::locked() {
  static std::set<std::string> s;
  return s;
}

namespace {
template <class T>
bool holds(const GlobalValue& v) {
  auto* o = std::get_if<std::shared_ptr<rt::Object>>(&v);
  return o && *o && (*o)->is<T>();
}
}  // namespace

bool Globals::isFree(const std::string& name) {
  auto it = list().find(name);
  if (it == list().end()) return true;
  if (std::holds_alternative<std::monostate>(it->second)) return true;
  auto* o = std::get_if<std::shared_ptr<rt::Object>>(&it->second);
  // A null object pointer counts as none too, although the variant then holds its pointer
  // alternative.
  return o && !*o;
}

bool Globals::isLocked(const std::string& name) { return locked().count(name) > 0; }

bool Globals::addObject(GlobalValue element, const std::string& name, bool overwrite, bool lock) {
  // Tested first, so that overwrite cannot get past a lock.
  if (isLocked(name)) return false;
  if (!overwrite && !isFree(name)) return false;
  // holds() fails for none and for a null pointer, so a reserved name cannot be freed by storing
  // none over it.
  if (name == GAME_INFO && !holds<GameInfo>(element)) return false;
  if (name == PLATFORM_INFO && !holds<PlatformInfo>(element)) return false;
  list()[name] = std::move(element);
  if (lock) locked().insert(name);
  return true;
}

GlobalValue Globals::getObject(const std::string& name) {
  auto it = list().find(name);
  return it == list().end() ? GlobalValue{} : it->second;
}

void Globals::reset() {
  list().clear();
  locked().clear();
}

}  // namespace game_engine::global
