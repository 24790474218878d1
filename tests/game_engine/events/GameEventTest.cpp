/*
 * Tests the game events and the parameter records they carry. The constants and default types are
 * compared with their literal texts, because those texts are what listeners and handlers are
 * matched by. The other tests check that a cloned event shares its record and keeps its flags, and
 * that a record can be made from its class name.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "game_engine/events/GameEvent.h"
#include "game_engine/events/GameEventParameter.h"

namespace {

namespace ev = game_engine::events;

// The texts cannot be derived from the constants' names: UNIT_DONE reads "EVENT_GAME_UNIT_DONE"
// and UNIT_SELECT reads "UNIT_SELECTED". Each is therefore written out here, and renaming a
// constant must not alter its text.
TEST(GameEvent, TypesAndParameterTypesAreTheProtocolsTexts) {
  const std::vector<std::pair<std::string, std::string>> texts = {
      {ev::GameEvent::UNIT_DONE, "EVENT_GAME_UNIT_DONE"},
      {ev::GameEvent::UNIT_REPLAY, "UNIT_REPLAY"},
      {ev::GameEvent::UNIT_SELECT, "UNIT_SELECTED"},
      {ev::GameEvent::UNIT_MEMORY, "UNIT_MEMORY"},
      {ev::GameEvent::UNIT_OUTPUT, "UNIT_OUTPUT"},
      {ev::GameEvent::UNIT_ERROR, "UNIT_ERROR"},
      {ev::GameEvent::GAME_FRAME_ERROR, "GAME_FRAME_ERROR"},
      {ev::GameEvent::TRANSITION, "TRANSITION"},
      // A record made without a type carries its class's first type.
      {ev::GameEventUnitDoneParameter().type, "TYPE_NEXT"},
      {ev::GameEventUnitReplayParameter().type, "TYPE_REPLAY"},
      {ev::GameEventUnitSelectParameter().type, "TYPE_QUERY"},
      {ev::GameEventUnitMemoryParameter().type, "TYPE_QUERY"},
      {ev::GameEventUnitOutputParameter().type, "TYPE_SAVE"},
      {ev::GameEventUnitErrorParameter().type, "TYPE_NEXT_FRAME"},
      {ev::GameEventGameFrameErrorParamater().type, "TYPE_SELECT"},
      {ev::GameEventTransitionParameter().type, "TYPE_DONE"},
      {ev::GameEventUnitDoneParameter::TYPE_CREDITS, "TYPE_CREDITS"},
      {ev::GameEventUnitDoneParameter::TYPE_BACK, "TYPE_BACK"},
      {ev::GameEventUnitSelectParameter::TYPE_ANSWER, "TYPE_ANSWER"},
      {ev::GameEventUnitSelectParameter::TYPE_SELECTED, "TYPE_SELECTED"},
      {ev::GameEventUnitOutputParameter::TYPE_PRINT, "TYPE_PRINT"},
  };
  for (const auto& [actual, expected] : texts) EXPECT_EQ(actual, expected);
}

TEST(GameEvent, ACopyKeepsTypeRecordAndFlags) {
  auto p = std::make_shared<ev::GameEventUnitDoneParameter>(ev::GameEventUnitDoneParameter::TYPE_BACK);
  // A value set by hand, so that a copy carrying a newly made record would be noticed.
  p->count = 3;
  for (bool bubbles : {false, true}) {
    for (bool cancelable : {false, true}) {
      // The loops cover all four combinations of the two flags, so a clone that swapped them or
      // fell back to false would fail in at least one.
      ev::GameEvent e(ev::GameEvent::UNIT_DONE, p, bubbles, cancelable);
      auto copy = std::dynamic_pointer_cast<ev::GameEvent>(e.clone());
      ASSERT_TRUE(copy);
      EXPECT_EQ(copy->type(), "EVENT_GAME_UNIT_DONE");
      EXPECT_EQ(copy->params, p);  // the same record
      EXPECT_EQ(copy->bubbles(), bubbles);
      EXPECT_EQ(copy->cancelable(), cancelable);
      EXPECT_EQ(copy->paramType(), "TYPE_BACK");
      EXPECT_EQ(copy->paramsAs<ev::GameEventUnitDoneParameter>()->count, 3u);
      // Asking for a record of another class gives null, so a handler can test the result instead
      // of checking the type first.
      EXPECT_EQ(copy->paramsAs<ev::GameEventUnitMemoryParameter>(), nullptr);
    }
  }
  ev::GameEvent bare(ev::GameEvent::TRANSITION);
  EXPECT_FALSE(bare.bubbles());
  EXPECT_FALSE(bare.cancelable());
  // Without a record the parameter type is an empty text, so it can be read with no check for
  // null.
  EXPECT_EQ(bare.paramType(), "");
}

TEST(GameEvent, RecordsKnowTheirQualifiedClasses) {
  EXPECT_EQ(ev::GameEvent::staticClass().qualifiedName(), "game_engine.events::GameEvent");
  // The class is found by this text, so the spelling has to match the registered name letter for
  // letter.
  auto p = rt::createObject("game_engine.events::GameEventGameFrameErrorParamater");
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->is<ev::GameEventParameter>());
  EXPECT_TRUE(p->is<ev::EventParam>());
}

}  // namespace
