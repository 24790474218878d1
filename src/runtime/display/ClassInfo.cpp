#include "runtime/display/ClassInfo.h"
#include "runtime/display/Object.h"

namespace rt {

std::string describeValueKind(const PropertyValue& v) {
  switch (v.index()) {
    case 0: return "a boolean";
    case 1: return "a number";
    default: return "a text";
  }
}

ClassInfo::ClassInfo(std::string qualifiedName, const ClassInfo* base, Factory factory, bool isInterface)
    : qualifiedName_(std::move(qualifiedName)), base_(base), factory_(std::move(factory)), isInterface_(isInterface) {
  auto sep = qualifiedName_.rfind("::");
  if (sep == std::string::npos) {
    name_ = qualifiedName_;
  } else {
    package_ = qualifiedName_.substr(0, sep);
    name_ = qualifiedName_.substr(sep + 2);
  }
}

bool ClassInfo::isSubclassOf(const ClassInfo& other) const {
  for (const ClassInfo* c = this; c; c = c->base_) {
    if (c == &other) return true;
    for (const ClassInfo* i : c->interfaces_)
      if (i->isSubclassOf(other)) return true;
  }
  return false;
}

std::shared_ptr<Object> ClassInfo::create() const { return factory_ ? factory_() : nullptr; }

const PropertyDef* ClassInfo::findProperty(const std::string& name) const {
  for (const ClassInfo* c = this; c; c = c->base_) {
    auto it = c->properties_.find(name);
    if (it != c->properties_.end()) return &it->second;
  }
  return nullptr;
}

std::vector<const PropertyDef*> ClassInfo::allProperties() const {
  std::vector<const PropertyDef*> out;
  for (const ClassInfo* c = this; c; c = c->base_)
    for (auto& [n, p] : c->properties_) out.push_back(&p);
  return out;
}

ClassRegistry& ClassRegistry::instance() {
  static ClassRegistry registry;
  return registry;
}

void ClassRegistry::add(const ClassInfo& info) { byName_[info.qualifiedName()] = &info; }

const ClassInfo* ClassRegistry::find(const std::string& qualifiedName) const {
  auto it = byName_.find(qualifiedName);
  return it == byName_.end() ? nullptr : it->second;
}

std::shared_ptr<Object> ClassRegistry::create(const std::string& qualifiedName) const {
  const ClassInfo* c = find(qualifiedName);
  return c ? c->create() : nullptr;
}

std::vector<const ClassInfo*> ClassRegistry::findByBareName(const std::string& name) const {
  std::vector<const ClassInfo*> out;
  for (auto& [q, c] : byName_)
    if (c->name() == name) out.push_back(c);
  return out;
}

namespace detail {
const ClassInfo& defineInterface(const char* qualifiedName) {
  auto* info = new ClassInfo(qualifiedName, nullptr, nullptr, true);
  ClassRegistry::instance().add(*info);
  return *info;
}
}  // namespace detail

}  // namespace rt
