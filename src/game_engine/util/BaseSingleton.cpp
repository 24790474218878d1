/*
 * Registers the class by name; its working code is inline.
 */
#include "game_engine/util/BaseSingleton.h"

RT_DEFINE_CLASS(game_engine::util::BaseSingleton, "game_engine.util::BaseSingleton")
