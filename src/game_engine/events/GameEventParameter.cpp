/*
 * Defines the runtime classes of the parameter records: the common base and the record for each
 * kind of game event. The records are plain data with inline constructors, so no logic lives here.
 * The include supplies the complete type of the clip that the output record points to, which the
 * header only forward-declares.
 */
#include "game_engine/events/GameEventParameter.h"
#include "runtime/display/DisplayObject.h"

using namespace game_engine::events;

RT_DEFINE_CLASS(GameEventParameter, "game_engine.events::GameEventParameter")
RT_DEFINE_CLASS(GameEventUnitDoneParameter, "game_engine.events::GameEventUnitDoneParameter")
RT_DEFINE_CLASS(GameEventUnitReplayParameter, "game_engine.events::GameEventUnitReplayParameter")
RT_DEFINE_CLASS(GameEventUnitSelectParameter, "game_engine.events::GameEventUnitSelectParameter")
RT_DEFINE_CLASS(GameEventUnitMemoryParameter, "game_engine.events::GameEventUnitMemoryParameter")
RT_DEFINE_CLASS(GameEventUnitOutputParameter, "game_engine.events::GameEventUnitOutputParameter")
RT_DEFINE_CLASS(GameEventUnitErrorParameter, "game_engine.events::GameEventUnitErrorParameter")
RT_DEFINE_CLASS(GameEventGameFrameErrorParamater, "game_engine.events::GameEventGameFrameErrorParamater")
RT_DEFINE_CLASS(GameEventTransitionParameter, "game_engine.events::GameEventTransitionParameter")
