#pragma once
#include <memory>
#include <string>
#include "runtime/display/Object.h"

namespace rt {
class DisplayObject;
}

namespace game_engine::tracking {

/// The distribution service, made with the document class and started with initialize(). A
/// minimal layer with no network behind it: it reads the distribution record published under
/// "gd_info" and records that it started.
class GameDistribution : public rt::Object {
  RT_CLASS(GameDistribution, rt::Object)

  explicit GameDistribution(rt::DisplayObject* documentClass);

  /// Starts the service: reads the game id of the "gd_info" record (empty when none is published).
  void initialize();
  /// True once initialize() has run.
  bool initialized() const { return _initialized; }
  /// The game id read at initialize().
  const std::string& gameId() const { return _gameId; }
  /// The document class it serves (null once it has gone).
  rt::DisplayObject* documentClass() const;

 private:
  rt::DisplayObject* _doc;
  std::weak_ptr<const void> _docLife;
  bool _initialized = false;
  std::string _gameId;
};

}  // namespace game_engine::tracking
