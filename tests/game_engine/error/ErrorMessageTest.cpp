/*
 * Tests the text of the error messages, first as whole lines and then by the parts they are put
 * together from. A line names the error's type and code, then the object at fault and what was
 * expected of it. Flags given to the constructors choose whether an object is described by its
 * name or its class, and whether the current frame is added. No error is thrown here: the messages
 * are only built and compared.
 */
#include <gtest/gtest.h>
#include "game_engine/error/ErrorMessage.h"
#include "game_engine/support/EngineTestSupport.h"

namespace {

namespace err = game_engine::error;

/// A screen-like clip with a qualified name of its own.
class Panel : public rt::MovieClip {
  RT_CLASS(Panel, rt::MovieClip)
};

/// An engine object that is not a display object.
class Helper : public rt::Object {
  RT_CLASS(Helper, rt::Object)
};

// Supplies one object for each way of being described: a clip with a name and a frame, a display
// object without frames, and an object that is not on the display list at all.
class ErrorMessages : public enginetest::EngineTest {
 protected:
  ErrorMessages() {
    lib.clip("Panel", 3, "tests.errors::Panel");
    panel = lib.make<Panel>("Panel");
    panel->setName("bar");
    // Moves off the first frame, so that "on frame 2" in a message proves the frame was read from
    // the clip.
    panel->gotoAndStop(2);
  }
  std::shared_ptr<Panel> panel;
  std::shared_ptr<rt::Sprite> sprite = std::make_shared<rt::Sprite>();
  Helper helper;
};

TEST_F(ErrorMessages, EveryErrorClassComposesItsLine) {
  sprite->setName("spr");
  const auto& clipClass = rt::MovieClip::staticClass();
  struct Case {
    std::unique_ptr<err::ErrorMessage> error;
    std::string text;
  };
  std::vector<Case> cases;
  // Moves each error into the table. An initialiser list would have to copy its elements, which a
  // unique_ptr does not allow.
  auto add = [&](std::unique_ptr<err::ErrorMessage> e, std::string t) {
    cases.push_back({std::move(e), std::move(t)});
  };
  add(std::make_unique<err::ErrorNoChildNamed>(panel.get(), "char"),
      ">>> Error [Type: Design] [Code: 100] Object of type \"tests.errors::Panel\" expects a child named \"char\".");
  // An empty name leaves out the whole " named ..." part, instead of printing a pair of empty
  // quotes.
  add(std::make_unique<err::ErrorNoChildNamed>(panel.get(), ""),
      ">>> Error [Type: Design] [Code: 100] Object of type \"tests.errors::Panel\" expects a child.");
  // The first flag asks for the parent by name and the second for its frame. With false and true
  // the parent is described by class and the frame comes last.
  add(std::make_unique<err::ErrorNoChildType>(panel.get(), Panel::staticClass(), false, true),
      ">>> Error [Type: Design] [Code: 101] Object of type \"tests.errors::Panel\" expects a child with type "
      "\"tests.errors::Panel\" on frame 2.");
  add(std::make_unique<err::ErrorNoChildType>(sprite.get(), clipClass, false, true),  // not a clip: no frame
      ">>> Error [Type: Design] [Code: 101] Object of type \"runtime.display::Sprite\" expects a child with type "
      "\"runtime.display::MovieClip\".");
  // The same parent as two cases above, but with the frame flag off: the sentence then ends after
  // the type.
  add(std::make_unique<err::ErrorNoChildType>(panel.get(), clipClass, false, false),
      ">>> Error [Type: Design] [Code: 101] Object of type \"tests.errors::Panel\" expects a child with type "
      "\"runtime.display::MovieClip\".");
  // The flag is on, so the parent appears as "bar", the name given in the fixture, and not by its
  // class.
  add(std::make_unique<err::ErrorNoChildNamedType>(panel.get(), "fill", clipClass, true),
      ">>> Error [Type: Design] [Code: 102] Object named \"bar\" expects a child named \"fill\" and with type "
      "\"runtime.display::MovieClip\".");
  add(std::make_unique<err::ErrorNoChildNamed>(&helper, "x", true),  // not a display object: by class
      ">>> Error [Type: Design] [Code: 100] Object of type \"tests.errors::Helper\" expects a child named \"x\".");
  // Both flags are on, but a sprite has no frames, so only the name has an effect.
  add(std::make_unique<err::ErrorNoChildNamedType>(sprite.get(), "x", clipClass, true, true),
      ">>> Error [Type: Design] [Code: 102] Object named \"spr\" expects a child named \"x\" and with type "
      "\"runtime.display::MovieClip\".");
  // From here on the codes 1 to 4 are of type Internal, for faults in how a class is written or
  // used, while 100 and above are of type Design.
  add(std::make_unique<err::ErrorAbstractClass>(&helper),
      ">>> Error [Type: Internal] [Code: 1] Class \"tests.errors::Helper\" is abstract and thus cannot be directly "
      "instantiated.");
  add(std::make_unique<err::ErrorSingleton>(&helper),
      ">>> Error [Type: Internal] [Code: 2] Class \"tests.errors::Helper\" implements singleton and thus cannot be "
      "directly instantiated.");
  add(std::make_unique<err::ErrorMethodIncompatibleParameters>(&helper, "getMaxIndex"),
      ">>> Error [Type: Internal] [Code: 3] Class \"tests.errors::Helper\" has a method named \"getMaxIndex\" that "
      "received incompatible parameters.");
  add(std::make_unique<err::ErrorTransmittedInvalidParameter>(panel.get(), "select"),
      ">>> Error [Type: Internal] [Code: 4] Object of type \"tests.errors::Panel\" transmitted a parameter named "
      "\"select\" that has an invalid value.");
  add(std::make_unique<err::ErrorInvalidComponentParameter>(panel.get(), "delay"),
      ">>> Error [Type: Design] [Code: 103] Object of type \"tests.errors::Panel\" has a component parameter named "
      "\"delay\" that has an invalid value.");
  // Same sentence as the component parameter error, except that the object is called a "Unit" and
  // the code is 104 instead of 103.
  add(std::make_unique<err::ErrorUnitInvalidParameter>(panel.get(), "next_frame"),
      ">>> Error [Type: Design] [Code: 104] Unit of type \"tests.errors::Panel\" has a component parameter named "
      "\"next_frame\" that has an invalid value.");
  for (auto& c : cases) EXPECT_EQ(c.error->msg(), c.text);
}

// The error for name and type derives from the one for the name alone, so it passes as both. It
// must still carry its own code and class name, not those it would inherit.
TEST_F(ErrorMessages, ErrorsKnowTheirClassAndCode) {
  err::ErrorNoChildNamedType e(panel.get(), "fill", rt::MovieClip::staticClass());
  EXPECT_EQ(e.qualifiedClassName(), "game_engine.error::ErrorNoChildNamedType");
  EXPECT_TRUE(e.is<err::ErrorNoChildNamed>());
  EXPECT_EQ(e.code, err::ErrorMessage::CODE_NO_CHILD_NAMED_TYPE);
  EXPECT_EQ(e.type, err::ErrorMessage::TYPE_DESIGN);
}

TEST(ErrorParts, PropertiesJoinNameOrContainedTextWithTheClass) {
  const auto& cls = rt::MovieClip::staticClass();
  struct Case {
    // The name and the contained text are alternatives. If both are given the contained text is
    // dropped, while the class, if there is one, is added after either.
    std::string name, contained;
    const rt::ClassInfo* type;
    std::string text;
  };
  std::vector<Case> cases = {
      {"n", "", nullptr, " named \"n\""},
      {"", "zone", nullptr, " containing string \"zone\" in its name"},
      {"n", "zone", nullptr, " named \"n\""},  // the name wins
      {"", "zone", &cls, " containing string \"zone\" in its name and with type \"runtime.display::MovieClip\""},
      {"", "", &cls, " with type \"runtime.display::MovieClip\""},
      {"", "", nullptr, ""},
  };
  // The constructor takes the class second and the contained text last, unlike the order of the
  // table. Each result begins with a space, so that parts can be joined without a separator, and
  // with nothing given the part is an empty string.
  for (auto& c : cases) EXPECT_EQ(err::ErrorPartProperties(c.name, c.type, c.contained).msg(), c.text);
  EXPECT_EQ(err::ErrorPartAction("expects", "a child").msg(), " expects a child");
  EXPECT_EQ(err::ErrorPartAction("is abstract").msg(), " is abstract");
  // This part is passed through as given, so the caller supplies the leading space, whereas the
  // action part adds its own.
  EXPECT_EQ(err::ErrorPartAdditional(" and more").msg(), " and more");
  EXPECT_EQ(err::ErrorPart::formatName("x"), "\"x\"");
}

}  // namespace

// These names are what the expected messages above quote, so changing one means changing the texts
// too.
RT_DEFINE_CLASS(Panel, "tests.errors::Panel")
RT_DEFINE_CLASS(Helper, "tests.errors::Helper")
