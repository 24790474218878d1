#pragma once
#include <memory>
#include <string>
#include <vector>
#include "game_engine/util/Util.h"
#include "runtime/display/Object.h"

namespace rt {
class DisplayObject;
class MovieClip;
}  // namespace rt

namespace game_engine::entity {

class Entity;

/// The child lookup of an entity (the served entity): by class, by name (a substring test),
/// by constructed names, and the replacement of children.
///
/// "Of type" is the runtime's instance test (subclasses count). A clip class is rt::MovieClip
/// or a class derived from it; interfaces and other classes are not.
class Container : public rt::Object {
  RT_CLASS(Container, rt::Object)

  /// The separator of name parts in the names the engine builds or splits.
  static constexpr const char* NAME_SEP = "_";

  explicit Container(Entity& served);
  ~Container() override;

  /// The served entity.
  Entity& served() const { return _served; }

  /// Each part as text (Util::toText), joined with "_"; no parts give "".
  template <class... Parts>
  static std::string constructName(const Parts&... parts) {
    return joinParts({util::Util::toText(parts)...});
  }
  /// The texts joined with "_".
  static std::string joinParts(const std::vector<std::string>& parts);
  /// The object's name split at every "_".
  static std::vector<std::string> getNameParts(const rt::DisplayObject& clip);

  /// The direct child with the lowest index that is of `type`; null when there is none or when
  /// `type` is not a clip class.
  rt::MovieClip* getChildByType(const rt::ClassInfo& type) const;
  template <class T>
  T* getChildByType() const {
    return dynamic_cast<T*>(getChildByType(T::staticClass()));
  }
  /// All direct children of `type`, in child order.
  std::vector<rt::DisplayObject*> getChildrenByType(const rt::ClassInfo& type) const;
  /// The number of direct children of `type`.
  unsigned getNumChildrenType(const rt::ClassInfo& type) const;
  /// Depth first, in child order: a child clip of `type` is collected (and not searched);
  /// a child entity not of `type` is searched in turn; other children are skipped. Empty when
  /// `type` is not a clip class.
  std::vector<rt::MovieClip*> getChildrenByTypeRecursively(const rt::ClassInfo& type) const;
  /// consec false: the direct child clips whose name contains `name`, in child order.
  /// consec true: the children named name_si, _name(si+1), ... up to the first that is missing
  /// or not a clip.
  std::vector<rt::MovieClip*> getChildrenByName(const std::string& name, bool consec = false, unsigned si = 1) const;
  /// The direct child clips whose name contains `name` and that are of `type`, in child order.
  std::vector<rt::MovieClip*> getChildrenByNameAndType(const std::string& name, const rt::ClassInfo& type) const;
  /// True when the child named `name` (exactly) exists and is of `type`.
  bool hasChildNameType(const std::string& name, const rt::ClassInfo& type) const;
  /// The child named constructName(parts...), of any kind, or null.
  template <class... Parts>
  rt::DisplayObject* grab(const Parts&... parts) const {
    return childNamed(constructName(parts...));
  }

  /// Puts `memoryElement` in the place of `stageElement`, a direct child of the served entity:
  /// copies x, y, scaleX and scaleY (not the rotation), removes the stage element, sets
  /// toCreate = false on the memory element (when it is an entity) and inserts it at the stage
  /// element's index. A stage element that is not a direct child is a fault (code 3).
  void replaceChild(rt::DisplayObject* stageElement, const std::shared_ptr<rt::DisplayObject>& memoryElement);
  /// replaceChild on getChildByType(type); false, and nothing changed, when there is none.
  bool replaceChildByType(const rt::ClassInfo& type, const std::shared_ptr<rt::DisplayObject>& element);
  /// replaceChild on the child named `name` (of any kind); false when there is none.
  bool replaceChildByName(const std::string& name, const std::shared_ptr<rt::DisplayObject>& element);
  /// The highest child index among the clips (from 0). An empty list, or a clip that is not a
  /// direct child of the served entity, is a fault (code 3).
  int getMaxIndex(const std::vector<rt::DisplayObject*>& clips) const;
  /// The lowest child index among the clips (from numChildren - 1); faults as getMaxIndex.
  int getMinIndex(const std::vector<rt::DisplayObject*>& clips) const;

 private:
  rt::DisplayObject* childNamed(const std::string& name) const;
  Entity& _served;
};

}  // namespace game_engine::entity
