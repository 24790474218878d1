/*
 * Holds the class definition of the parameter record base, whose members are inline in the header.
 */
#include "game_engine/events/EventParam.h"

RT_DEFINE_CLASS(game_engine::events::EventParam, "game_engine.events::EventParam")
