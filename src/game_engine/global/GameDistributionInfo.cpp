/*
 * Holds the class definition of the write-once game id record.
 */
#include "game_engine/global/GameDistributionInfo.h"

RT_DEFINE_CLASS(game_engine::global::GameDistributionInfo, "game_engine.global::GameDistributionInfo")
