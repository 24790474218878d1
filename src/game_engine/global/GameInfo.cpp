/*
 * Holds the class definition of a record of plain fields.
 */
#include "game_engine/global/GameInfo.h"

RT_DEFINE_CLASS(game_engine::global::GameInfo, "game_engine.global::GameInfo")
