/*
 * Passes the class named by a factory to the root constructor through a thread-local slot, so an
 * object knows its exact class before derived constructors run.
 */
#include "runtime/display/Object.h"

namespace rt {

namespace {
thread_local const ClassInfo* g_madeAs = nullptr;
}

namespace detail {
MadeAs::MadeAs(const ClassInfo& cls) : _previous(g_madeAs) { g_madeAs = &cls; }
MadeAs::~MadeAs() { g_madeAs = _previous; }
// Emptying the slot keeps objects made inside the new object's constructors from taking its class.
const ClassInfo* MadeAs::take() {
  const ClassInfo* c = g_madeAs;
  g_madeAs = nullptr;
  return c;
}
}  // namespace detail

Object::Object() : _life(std::make_shared<char>(0)), _madeAs(detail::MadeAs::take()) {}
Object::~Object() = default;

const ClassInfo& Object::staticClass() {
  static const ClassInfo& info = detail::defineClass<Object, void>("Object", nullptr);
  return info;
}
namespace {
[[maybe_unused]] const ClassInfo& objectRegistered = Object::staticClass();
}

std::shared_ptr<Object> createObject(const std::string& qualifiedName) {
  return ClassRegistry::instance().create(qualifiedName);
}

}  // namespace rt
