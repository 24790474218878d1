/*
 * Holds the class definition of the write-once platform record.
 */
#include "game_engine/global/PlatformInfo.h"

RT_DEFINE_CLASS(game_engine::global::PlatformInfo, "game_engine.global::PlatformInfo")
