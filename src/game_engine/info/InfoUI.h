#pragma once
#include <memory>
#include <string>
#include "game_engine/entity/Entity.h"
#include "game_engine/global/Globals.h"

namespace game_engine::info {

/// Base of the info carriers: small clips placed on the document class's first frame whose
/// instance properties become a record in global::Globals. The carrier publishes in create()
/// (through init()) and takes itself out of its parent in siblingsCreated(); since children get
/// the tick before their parent, the record is there for the parent's childrenCreated().
class InfoUI : public entity::Entity {
  RT_CLASS(InfoUI, entity::Entity)

 protected:
  /// Called from create(); publishes the carrier's record. Empty here.
  virtual void init() {}
  /// Publishes the element under the name, without overwrite and locked, so the first
  /// publisher of a name wins and the name then stays; the result is ignored.
  void loadInfo(global::GlobalValue element, const std::string& name);

  void create() override { init(); }
  void siblingsCreated() override { remove(); }
};

}  // namespace game_engine::info
