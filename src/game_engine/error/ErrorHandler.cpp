/*
 * Looks up children that must exist and checks for abstract classes. A failed check builds the
 * matching error and hands it to GameError::throwError, which ends the program, so these lookups
 * never return null.
 */
#include "game_engine/error/ErrorHandler.h"
#include "game_engine/error/ErrorMessage.h"
#include "game_engine/error/GameError.h"
#include "runtime/display/DisplayObjectContainer.h"

namespace game_engine::error {

rt::DisplayObject* ErrorHandler::getChildByName(const rt::DisplayObjectContainer* parent, const std::string& name,
                                                const rt::ClassInfo* type, bool parentName, bool onFrame) {
  rt::DisplayObject* child = parent ? parent->getChildByName(name) : nullptr;
  // A null parent also ends up here and is reported with code 100, its class shown as "null".
  if (!child) GameError::throwError(ErrorNoChildNamed(parent, name, parentName, onFrame));
  if (type && !child->isInstanceOf(*type))
    GameError::throwError(ErrorNoChildNamedType(parent, name, *type, parentName, onFrame));
  return child;
}

rt::DisplayObject* ErrorHandler::getChildByType(const rt::DisplayObjectContainer* parent, const rt::ClassInfo& type,
                                                bool parentName, bool onFrame) {
  if (parent)
    for (auto& c : parent->children())
      if (c->isInstanceOf(type)) return c.get();
  // No return follows because throwError is [[noreturn]].
  GameError::throwError(ErrorNoChildType(parent, type, parentName, onFrame));
}

void ErrorHandler::checkAbstract(const rt::Object* obj, const rt::ClassInfo& cls) {
  if (obj) checkAbstract(obj, obj->classInfo(), cls);
}

void ErrorHandler::checkAbstract(const rt::Object* obj, const rt::ClassInfo& exactClass, const rt::ClassInfo& cls) {
  // Classes are compared by address, so only the very same ClassInfo object counts as a match.
  if (&exactClass == &cls) GameError::throwError(ErrorAbstractClass(obj, &cls));
}

}  // namespace game_engine::error
