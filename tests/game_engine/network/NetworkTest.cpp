/*
 * Checks the portal addresses built from a zone and a location, their opening through the link
 * service, and the events by which a display object asks its surroundings for their zone. A query
 * bubbles from a child up to a ZonedEntity, which answers through the callback carried in the
 * event's parameters.
 */
#include <gtest/gtest.h>
#include "game_engine/entity/ZonedEntity.h"
#include "game_engine/events/ChildEvent.h"
#include "game_engine/network/Network.h"
#include "game_engine/support/EngineTestSupport.h"
#include "platform/Services.h"
#include "platform/links/LinkOpener.h"

using game_engine::entity::ZonedEntity;
using game_engine::events::ChildEvent;
using game_engine::events::ChildEventParam;
using game_engine::network::Network;

namespace {

const std::string BASE = Network::BASE_ADDRESS;

TEST(Network, PortalAddressesOfZonesAndLocations) {
  struct Case {
    // A part that is not set is left out of the query together with its name; with neither set
    // there is not even a question mark.
    std::optional<std::string> zone, location;
    std::string query;
  } cases[] = {
      {"titlescreen", std::nullopt, "?zone=titlescreen"},
      {"preloader-acc", std::nullopt, "?zone=preloader-acc"},
      {"level_select", "box 2/top", "?zone=level_select&location=box%202%2Ftop"},
      {std::nullopt, "x", "?location=x"},
      {std::nullopt, std::nullopt, ""},
      {"a&b=c?\xc3\xa9", std::nullopt, "?zone=a%26b%3Dc%3F%C3%A9"},
  };
  // Reserved characters are escaped byte by byte: "box 2/top" becomes box%202%2Ftop, and a letter
  // of two UTF-8 bytes becomes two escapes, %C3%A9.
  for (const auto& c : cases) EXPECT_EQ(Network::portalAddress(c.zone, c.location), BASE + c.query);
}

TEST(Network, OpensThroughTheLinkServiceOrSaysWhyNot) {
  platform::RecordingLinkOpener links;
  // The services are shared by the whole program, and the opener set below is a local, so the old
  // pointer must be put back before the test ends.
  auto saved = platform::services().links;
  platform::services().links = &links;
  enginetest::TraceCapture trace;
  Network::singleton().outgoing("endScreen", "share");
  Network::singleton().gotoURL("https://studio.example/about");
  Network::singleton().gotoURL("javascript:alert(1)");  // refused by the opener
  EXPECT_EQ(links.opened(),
            (std::vector<std::string>{BASE + "?zone=endScreen&location=share", "https://studio.example/about"}));
  // With no link service nothing can be opened, and the address is traced instead.
  platform::services().links = nullptr;
  // Counted here because the calls above may have traced lines too.
  size_t before = trace.lines.size();
  Network::singleton().outgoing("titlescreen");
  ASSERT_EQ(trace.lines.size(), before + 1);
  EXPECT_NE(trace.lines.back().find("zone=titlescreen"), std::string::npos);
  platform::services().links = saved;
}

class ZoneTest : public enginetest::EngineTest {};

TEST_F(ZoneTest, ZonedEntityAnswersQueriesOnAndOffTheStage) {
  auto screen = std::make_shared<ZonedEntity>();
  screen->game_zone = "haircial";
  auto child = std::make_shared<rt::MovieClip>();
  screen->addChild(child);
  std::vector<std::optional<std::string>> answers;
  // Sends one query from the child. The screen's reply arrives while the event is dispatched, so
  // answers can be read right after the call.
  auto ask = [&] {
    auto q = std::make_shared<ChildEventParam>(ChildEventParam::TYPE_QUERY);
    q->call_back = [&](const ChildEventParam& a) {
      EXPECT_EQ(a.type, ChildEventParam::TYPE_ANSWER);
      answers.push_back(a.zone);
    };
    ChildEvent e(ChildEvent::CHILD, q);
    child->dispatchEvent(e);
  };
  // The answer must not depend on the stage, so the screen has to be listening from its
  // construction on.
  ask();  // never on the stage
  stage().addChild(screen);
  ticks(1);
  stage().removeChild(screen.get());
  ticks(1);
  ask();  // after leaving the stage
  screen->game_zone.reset();
  // A screen without a zone still replies, with an unset value, which is why three answers are
  // expected and not two.
  ask();
  EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{"haircial", "haircial", std::nullopt}));

  // Answers are not queries: they get no answer.
  auto answer = std::make_shared<ChildEventParam>(ChildEventParam::TYPE_ANSWER);
  int called = 0;
  answer->call_back = [&](const ChildEventParam&) { ++called; };
  ChildEvent e(ChildEvent::CHILD, answer);
  child->dispatchEvent(e);
  // Replying to an answer could start an endless exchange, so its callback must stay untouched.
  EXPECT_EQ(called, 0);
}

TEST(ChildEventTest, CopyKeepsTypeParametersAndFlags) {
  auto p = std::make_shared<ChildEventParam>();
  EXPECT_EQ(p->type, ChildEventParam::TYPE_QUERY);
  ChildEvent bubbling(ChildEvent::CHILD, p);
  EXPECT_TRUE(bubbling.bubbles());
  EXPECT_FALSE(bubbling.cancelable());
  // Made without bubbling, so a copy that fell back to the bubbling default would be noticed.
  ChildEvent flat("EVENT_CHILD", p, false);
  for (const ChildEvent* e : {&bubbling, &flat}) {
    auto copy = std::dynamic_pointer_cast<ChildEvent>(e->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->type(), "EVENT_CHILD");
    // The copy shares the same parameter object, so a callback set there is reached through either
    // event.
    EXPECT_EQ(copy->params, p);
    EXPECT_EQ(copy->bubbles(), e->bubbles());
    EXPECT_FALSE(copy->cancelable());
  }
}

}  // namespace
