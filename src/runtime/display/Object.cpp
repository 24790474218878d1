#include "runtime/display/Object.h"

namespace rt {

Object::Object() : _life(std::make_shared<char>(0)) {}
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
