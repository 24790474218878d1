/*
 * Tests faults that end the program. Each faulty step runs in a child process through EXPECT_EXIT,
 * which checks the exit code and everything written to standard error. The faults are reached in
 * three ways: by throwing an error directly, by instantiating an abstract class, and through
 * guarded lookups that find no suitable child. Next to them, tests in the same process show that
 * proper subclasses and successful lookups pass.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "game_engine/error/ErrorHandler.h"
#include "game_engine/error/ErrorMessage.h"
#include "game_engine/error/GameError.h"
#include "game_engine/support/EngineTestSupport.h"
#include "game_engine/util/Util.h"

namespace {

namespace err = game_engine::error;
using testing::ExitedWithCode;
using testing::StrEq;

/// The two lines a fault writes, as standard error shows them.
std::string faultOutput(const std::string& line) { return line + "\nForced program termination.\n"; }

/// A clip class of its own for the messages.
class Holder : public rt::MovieClip {
  RT_CLASS(Holder, rt::MovieClip)
};

/// An abstract class in the engine's manner: it takes the exact class from its subclasses.
class AbstractTool : public rt::Object {
  RT_CLASS(AbstractTool, rt::Object)
  AbstractTool() : AbstractTool(staticClass()) {}

 protected:
  // The exact class comes in as an argument because, while a base constructor runs, virtual calls
  // on the object do not yet reach the subclass. Equal classes mean AbstractTool itself is being
  // made, which is a fault.
  explicit AbstractTool(const rt::ClassInfo& exact) { err::ErrorHandler::checkAbstract(this, exact, staticClass()); }
};

// Its constructor passes its own class up, since staticClass here means Brush, so the check in the
// base sees two different classes and lets it through.
class Brush : public AbstractTool {
  RT_CLASS(Brush, AbstractTool)
  Brush() : AbstractTool(staticClass()) {}
};

class GameErrorDeathTest : public enginetest::EngineTest {
 protected:
  GameErrorDeathTest() {
    lib.clip("Holder", 2, "tests.faults::Holder");
    holder = lib.make<Holder>("Holder");
    holder->setName("holder");
    // Two plain sprites in a known order: a is at index 0 and b at index 1. Neither is a MovieClip
    // or a Holder, which the failing lookups depend on.
    for (const char* n : {"a", "b"}) {
      auto s = std::make_shared<rt::Sprite>();
      s->setName(n);
      holder->addChild(s);
    }
    holder->gotoAndStop(2);
  }
  std::shared_ptr<Holder> holder;
};

TEST_F(GameErrorDeathTest, ThrowErrorWritesTwoLinesWaitsAndExitsWithFailure) {
  // The trace sink is cleared inside the block, so only the child process is changed and the test
  // process keeps its own. StrEq compares the whole output, so an extra line would fail the test
  // too.
  EXPECT_EXIT(
      {
        rt::setTraceSink({});
        err::GameError::throwError(err::ErrorUnitInvalidParameter(holder.get(), "next_frame"));
      },
      ExitedWithCode(1),
      StrEq(faultOutput(">>> Error [Type: Design] [Code: 104] Unit of type \"tests.faults::Holder\" has a component "
                        "parameter named \"next_frame\" that has an invalid value.")));
}

TEST_F(GameErrorDeathTest, ABareErrorMessageIsAnAbstractClassFault) {
  const std::string out = faultOutput(
      ">>> Error [Type: Internal] [Code: 1] Class \"game_engine.error::ErrorMessage\" is abstract and thus cannot be "
      "directly instantiated.");
  EXPECT_EXIT(
      {
        rt::setTraceSink({});
        err::ErrorMessage bare;
      },
      ExitedWithCode(1), StrEq(out));
  // Making the object from its class name must end in the same fault as the direct construction
  // above, hence the shared expected text.
  EXPECT_EXIT(
      {
        rt::setTraceSink({});
        game_engine::util::Util::creatObjectByClassName("game_engine.error::ErrorMessage");
      },
      ExitedWithCode(1), StrEq(out));
}

TEST_F(GameErrorDeathTest, CheckAbstractPassesSubclassesOnly) {
  Brush brush;  // a subclass passes
  // The form without an exact class can be used here because the object is fully constructed and
  // can tell its own class.
  err::ErrorHandler::checkAbstract(&brush, AbstractTool::staticClass());
  EXPECT_EQ(brush.qualifiedClassName(), "tests.faults::Brush");
  EXPECT_EXIT(
      {
        rt::setTraceSink({});
        AbstractTool tool;
      },
      ExitedWithCode(1),
      StrEq(faultOutput(">>> Error [Type: Internal] [Code: 1] Class \"tests.faults::AbstractTool\" is abstract and "
                        "thus cannot be directly instantiated.")));
}

using GuardedLookups = GameErrorDeathTest;

// The suite is an alias of the fixture, so these lookups get the same holder under a suite name of
// their own. None of them ends the process.
TEST_F(GuardedLookups, ReturnTheRightChild) {
  EXPECT_EQ(err::ErrorHandler::getChildByName(holder.get(), "b"), holder->getChildByName("b"));
  EXPECT_EQ(err::ErrorHandler::getChildByName<rt::Sprite>(holder.get(), "a"), holder->getChildByName("a"));
  EXPECT_EQ(err::ErrorHandler::getChildByType<rt::Sprite>(holder.get()), holder->getChildAt(0));  // lowest index
}

// A missing child gives code 100 even if a class was asked for; code 102 needs a child that has
// the name but not the class. Looking by class alone gives 101. The holder is itself a Holder, but
// only its children count.
TEST_F(GameErrorDeathTest, GuardedLookupsReportWhatIsMissing) {
  struct Case {
    const char* what;
    std::function<void()> lookup;
    std::string line;
  };
  const auto& clip = rt::MovieClip::staticClass();
  std::vector<Case> cases = {
      {"missing with a class given: 100, the class not named",
       [&] { err::ErrorHandler::getChildByName(holder.get(), "fill", &clip); },
       ">>> Error [Type: Design] [Code: 100] Object of type \"tests.faults::Holder\" expects a child named \"fill\"."},
      {"present but of the wrong class: 102, parent by name",
       [&] { err::ErrorHandler::getChildByName(holder.get(), "a", &clip, true); },
       ">>> Error [Type: Design] [Code: 102] Object named \"holder\" expects a child named \"a\" and with type "
       "\"runtime.display::MovieClip\"."},
      {"no child of the class: 101 with the frame",
       [&] { err::ErrorHandler::getChildByType<Holder>(holder.get(), false, true); },
       ">>> Error [Type: Design] [Code: 101] Object of type \"tests.faults::Holder\" expects a child with type "
       "\"tests.faults::Holder\" on frame 2."},
  };
  // The lookups capture the fixture and the class by reference, which holds because they run
  // inside this loop, while both still exist.
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          rt::setTraceSink({});
          c.lookup();
        },
        ExitedWithCode(1), StrEq(faultOutput(c.line)));
  }
}

}  // namespace

// The fixture's clip refers to the first of these names, and the expected messages quote the first
// two, so they have to change together.
RT_DEFINE_CLASS(Holder, "tests.faults::Holder")
RT_DEFINE_CLASS(AbstractTool, "tests.faults::AbstractTool")
RT_DEFINE_CLASS(Brush, "tests.faults::Brush")
