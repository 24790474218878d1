/*
 * Copies the configured game id into the record made at construction, then publishes that record.
 */
#include "game_engine/info/GameDistributionUI.h"

namespace game_engine::info {

GameDistributionUI::GameDistributionUI() : _record(std::make_shared<global::GameDistributionInfo>()) {}

void GameDistributionUI::init() {
  // Without a configured id the record is still offered to the registry, with hasGid() false.
  if (gid) _record->setGid(*gid);
  loadInfo(_record, global::GameDistributionInfo::TAG);
}

}  // namespace game_engine::info

RT_DEFINE_CLASS(game_engine::info::GameDistributionUI, "game_engine.info::GameDistributionUI", {
  b.setting<std::string>("gid", [](game_engine::info::GameDistributionUI& c, const std::string& v) { c.gid = v; });
  b.describe("gid", "the distributor's game id; none unless content sets one");
})
