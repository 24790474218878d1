#include "runtime/render/ObjectRecord.h"
#include "runtime/display/DisplayObject.h"

namespace rt {

namespace {

bool sameOwner(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

ObjectRecord& ObjectRecords::at(const DisplayObject& o, bool& stale) {
  auto [it, inserted] = _records.try_emplace(&o);
  ObjectRecord& r = it->second;
  stale = false;
  if (inserted)
    r.life = o.lifeToken();
  else if (!sameOwner(r.life, o.lifeToken()))
    stale = true;  // another object now lives at this address
  return r;
}

void ObjectRecords::renew(ObjectRecord& r, const DisplayObject& o) {
  uint64_t visit = r.visitFrame;  // it may sit in the visited lists; its slots are empty now
  r = ObjectRecord{};
  r.visitFrame = visit;
  r.life = o.lifeToken();
}

}  // namespace rt
