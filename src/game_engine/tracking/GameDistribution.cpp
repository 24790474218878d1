/*
 * Copies the game id out of a globally published record on request, and guards the document class
 * pointer with its life token.
 */
#include "game_engine/tracking/GameDistribution.h"
#include "game_engine/global/GameDistributionInfo.h"
#include "game_engine/global/Globals.h"
#include "runtime/display/DisplayObject.h"

namespace game_engine::tracking {

GameDistribution::GameDistribution(rt::DisplayObject* documentClass)
    : _doc(documentClass), _docLife(documentClass ? documentClass->lifeToken() : std::weak_ptr<const void>()) {}

// A record published after this call is not seen until initialize() runs again. Without a record
// the service still counts as initialized.
void GameDistribution::initialize() {
  auto info = global::Globals::getObjectAs<global::GameDistributionInfo>(global::GameDistributionInfo::TAG);
  _gameId = info ? info->gid() : "";
  _initialized = true;
}

rt::DisplayObject* GameDistribution::documentClass() const { return _docLife.expired() ? nullptr : _doc; }

}  // namespace game_engine::tracking

RT_DEFINE_CLASS(game_engine::tracking::GameDistribution, "game_engine.tracking::GameDistribution")
