/*
 * Finds and swaps the children of one entity, which it holds by reference and which must therefore
 * outlive it. Lookups read the entity's live child list on each call and keep no cache. The
 * replace methods find a placeholder first and then hand it to replaceChild, which does the checks
 * and the swap. Bad arguments to the swap and index methods are raised through GameError.
 */
#include "game_engine/entity/Container.h"
#include "game_engine/entity/Entity.h"
#include "game_engine/error/ErrorMessage.h"
#include "game_engine/error/GameError.h"

namespace game_engine::entity {

using util::Util;

Container::Container(Entity& served) : _served(served) {}
Container::~Container() = default;

std::string Container::joinParts(const std::vector<std::string>& parts) {
  std::string s;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) s += NAME_SEP;
    s += parts[i];
  }
  return s;
}

// Empty parts are kept: "a__b" gives "a", "" and "b", and an empty name gives one empty part. The
// step past a separator is one character, so NAME_SEP must stay one character long.
std::vector<std::string> Container::getNameParts(const rt::DisplayObject& clip) {
  std::vector<std::string> parts;
  const std::string& n = clip.name();
  size_t start = 0;
  while (true) {
    size_t sep = n.find(NAME_SEP, start);
    if (sep == std::string::npos) {
      parts.push_back(n.substr(start));
      return parts;
    }
    parts.push_back(n.substr(start, sep - start));
    start = sep + 1;
  }
}

rt::MovieClip* Container::getChildByType(const rt::ClassInfo& type) const {
  // Refusing other classes first means that whatever matches below is a clip, so the cast holds.
  if (!Util::isClipClass(type)) return nullptr;
  for (auto& c : _served.children())
    if (c->isInstanceOf(type)) return dynamic_cast<rt::MovieClip*>(c.get());
  return nullptr;
}

// The pointers returned do not own the children, so they must not be used after a child has been
// destroyed.
std::vector<rt::DisplayObject*> Container::getChildrenByType(const rt::ClassInfo& type) const {
  std::vector<rt::DisplayObject*> out;
  for (auto& c : _served.children())
    if (c->isInstanceOf(type)) out.push_back(c.get());
  return out;
}

unsigned Container::getNumChildrenType(const rt::ClassInfo& type) const {
  unsigned n = 0;
  for (auto& c : _served.children())
    if (c->isInstanceOf(type)) ++n;
  return n;
}

namespace {
// A match ends the descent on its branch, so a matching clip nested inside another match is not
// reported. A plain clip that is neither a match nor an entity also hides whatever lies beneath
// it.
void collectByType(const Entity& e, const rt::ClassInfo& type, std::vector<rt::MovieClip*>& out) {
  for (auto& c : e.children()) {
    auto* clip = dynamic_cast<rt::MovieClip*>(c.get());
    if (!clip) continue;
    if (clip->isInstanceOf(type))
      out.push_back(clip);
    else if (auto* child = dynamic_cast<Entity*>(clip))
      collectByType(*child, type, out);
  }
}
}  // namespace

std::vector<rt::MovieClip*> Container::getChildrenByTypeRecursively(const rt::ClassInfo& type) const {
  std::vector<rt::MovieClip*> out;
  if (Util::isClipClass(type)) collectByType(_served, type, out);
  return out;
}

// The two modes match differently. By substring, "star" also finds "big_star_2", an empty name
// finds every child clip, and si is ignored.
std::vector<rt::MovieClip*> Container::getChildrenByName(const std::string& name, bool consec, unsigned si) const {
  std::vector<rt::MovieClip*> out;
  if (!consec) {
    for (auto& c : _served.children())
      if (auto* clip = dynamic_cast<rt::MovieClip*>(c.get()))
        if (clip->name().find(name) != std::string::npos) out.push_back(clip);
    return out;
  }
  // Stops at the first gap: with star_1, star_2 and star_4 present, a search for "star" from 1
  // returns two clips.
  for (unsigned i = si;; ++i) {
    auto* clip = dynamic_cast<rt::MovieClip*>(childNamed(constructName(name, i)));
    if (!clip) return out;
    out.push_back(clip);
  }
}

std::vector<rt::MovieClip*> Container::getChildrenByNameAndType(const std::string& name,
                                                                const rt::ClassInfo& type) const {
  std::vector<rt::MovieClip*> out;
  // Uses the substring mode, unlike hasChildNameType, which needs the exact name.
  for (rt::MovieClip* clip : getChildrenByName(name))
    if (clip->isInstanceOf(type)) out.push_back(clip);
  return out;
}

bool Container::hasChildNameType(const std::string& name, const rt::ClassInfo& type) const {
  rt::DisplayObject* c = childNamed(name);
  return c && c->isInstanceOf(type);
}

rt::DisplayObject* Container::childNamed(const std::string& name) const { return _served.getChildByName(name); }

void Container::replaceChild(rt::DisplayObject* stageElement, const std::shared_ptr<rt::DisplayObject>& memoryElement) {
  // Both arguments are checked before anything is changed, so a fault leaves the child list as it
  // was. The lines below use memoryElement unguarded and rely on throwError not returning.
  int index = _served.getChildIndex(stageElement);
  if (index < 0 || !memoryElement)
    error::GameError::throwError(error::ErrorMethodIncompatibleParameters(this, "replaceChild"));
  // Replacing a child with itself leaves everything untouched, including its toCreate flag.
  if (memoryElement.get() == stageElement) return;
  memoryElement->setX(stageElement->x());
  memoryElement->setY(stageElement->y());
  memoryElement->setScaleX(stageElement->scaleX());
  memoryElement->setScaleY(stageElement->scaleY());
  auto keep = _served.removeChildAt(index);
  // Cleared before the insertion, so that the flag is already false when the element joins the
  // child list.
  if (auto* e = dynamic_cast<Entity*>(memoryElement.get())) e->toCreate(false);
  // Reusing the index keeps the drawing order: replacing B in A, B, C with M gives A, M, C.
  _served.addChildAt(memoryElement, index);
}

bool Container::replaceChildByType(const rt::ClassInfo& type, const std::shared_ptr<rt::DisplayObject>& element) {
  // The child is looked up before the element is checked, so a null element faults only when a
  // child of the type exists; otherwise the result is just false.
  rt::MovieClip* c = getChildByType(type);
  if (!c) return false;
  replaceChild(c, element);
  return true;
}

bool Container::replaceChildByName(const std::string& name, const std::shared_ptr<rt::DisplayObject>& element) {
  rt::DisplayObject* c = childNamed(name);
  if (!c) return false;
  replaceChild(c, element);
  return true;
}

int Container::getMaxIndex(const std::vector<rt::DisplayObject*>& clips) const {
  if (clips.empty()) error::GameError::throwError(error::ErrorMethodIncompatibleParameters(this, "getMaxIndex"));
  // Starting from 0, the lowest possible index, cannot hide a result: clips at 1 and 3 give 3.
  int best = 0;
  for (rt::DisplayObject* c : clips) {
    int i = _served.getChildIndex(c);
    if (i < 0) error::GameError::throwError(error::ErrorMethodIncompatibleParameters(this, "getMaxIndex"));
    best = std::max(best, i);
  }
  return best;
}

int Container::getMinIndex(const std::vector<rt::DisplayObject*>& clips) const {
  if (clips.empty()) error::GameError::throwError(error::ErrorMethodIncompatibleParameters(this, "getMinIndex"));
  // Starts from the highest possible index and works down: with five children it begins at 4, and
  // clips at 3 and 1 give 1.
  int best = _served.numChildren() - 1;
  for (rt::DisplayObject* c : clips) {
    int i = _served.getChildIndex(c);
    if (i < 0) error::GameError::throwError(error::ErrorMethodIncompatibleParameters(this, "getMinIndex"));
    best = std::min(best, i);
  }
  return best;
}

}  // namespace game_engine::entity

RT_DEFINE_CLASS(game_engine::entity::Container, "game_engine.entity::Container")
