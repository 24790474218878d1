/*
 * Registers a few small classes under qualified names and checks what the class tables say about
 * them. RT_CLASS inside a class and RT_DEFINE_CLASS at file scope belong together: the second
 * gives the name, the interfaces and the properties that lookups later find. From there the tests
 * make objects by name, ask for bases and interfaces, and write properties through their
 * definitions, which may refuse a value.
 */
#include <gtest/gtest.h>
#include "runtime/display/MovieClip.h"
#include "runtime/display/Runtime.h"

namespace demo {

// Not an rt::Object; is<ISpinner>() finds it on a Gadget, whose definition lists it with
// implements.
class ISpinner {
  RT_INTERFACE(ISpinner)
  virtual ~ISpinner() = default;
};

// Its fields have different types so that each kind of property check gets used. A field can be
// reached by name only because the definition below lists it.
class Gadget : public rt::MovieClip, public ISpinner {
  RT_CLASS(Gadget, rt::MovieClip)
  unsigned next_frame = 0;
  bool through_LS = false;
  std::string label;
  double delay = 1.5;
  short small = 0;
};

// Has no default constructor, so it can be registered but not made by name.
class Abstractish : public rt::Object {
  RT_CLASS(Abstractish, rt::Object)
  explicit Abstractish(int) {}
};

/// Records the class name that its constructor sees.
class Recorder : public rt::Object {
  RT_CLASS(Recorder, rt::Object)
  Recorder() : seen(qualifiedClassName()) {}
  // The name as it was during construction; qualifiedClassName() may answer differently later.
  std::string seen;
};

// The Recorder base is built first, so seen is already set when inner is made.
class Special : public Recorder {
  RT_CLASS(Special, Recorder)
  Special() : inner(std::static_pointer_cast<Recorder>(rt::createObject("demo.parts::Recorder"))) {}
  std::shared_ptr<Recorder> inner;  ///< made while Special is being made
};

}  // namespace demo

RT_DEFINE_CLASS(demo::Recorder, "demo.parts::Recorder")
RT_DEFINE_CLASS(demo::Special, "demo.parts::Special")
RT_DEFINE_INTERFACE(demo::ISpinner, "demo.parts::ISpinner")
RT_DEFINE_CLASS(demo::Gadget, "demo.parts::Gadget", b.implements<demo::ISpinner>();
                b.property("next_frame", &demo::Gadget::next_frame);
                b.property("through_LS", &demo::Gadget::through_LS); b.property("label", &demo::Gadget::label);
                b.property("delay", &demo::Gadget::delay); b.property("small", &demo::Gadget::small);)
RT_DEFINE_CLASS(demo::Abstractish, "Abstractish")

namespace {

TEST(Reflection, ABaseConstructorNamesTheExactClassOfAnObjectMadeByItsFactory) {
  auto made = std::static_pointer_cast<demo::Special>(rt::createObject("demo.parts::Special"));
  ASSERT_NE(made, nullptr);
  // While Recorder's constructor runs, C++ does not yet treat the object as a Special, so this
  // name has to come from the factory.
  EXPECT_EQ(made->seen, "demo.parts::Special");
  // Classes are compared by address: there is one info object for each.
  EXPECT_EQ(&made->exactClass(), &demo::Special::staticClass());
  // An object made inside that constructor names its own class, not the outer one.
  ASSERT_NE(made->inner, nullptr);
  EXPECT_EQ(made->inner->seen, "demo.parts::Recorder");
  // Made directly, a base constructor still sees its own class; the object is exact afterwards.
  auto direct = std::make_shared<demo::Special>();
  EXPECT_EQ(direct->seen, "demo.parts::Recorder");
  EXPECT_EQ(direct->qualifiedClassName(), "demo.parts::Special");
  EXPECT_EQ(direct->inner->seen, "demo.parts::Recorder");
}

TEST(Reflection, NamesBasesAndInstanceTests) {
  rt::Runtime runtime;
  auto g = std::make_shared<demo::Gadget>();
  EXPECT_EQ(g->qualifiedClassName(), "demo.parts::Gadget");
  EXPECT_EQ(g->classInfo().name(), "Gadget");
  EXPECT_EQ(g->classInfo().packageName(), "demo.parts");
  EXPECT_EQ(demo::Abstractish::staticClass().packageName(), "");
  EXPECT_TRUE(g->is<rt::MovieClip>());
  EXPECT_TRUE(g->is<rt::Sprite>());
  EXPECT_TRUE(g->is<demo::ISpinner>());
  EXPECT_TRUE(g->is<rt::Object>());
  EXPECT_FALSE(g->is<rt::Stage>());
  auto plain = std::make_shared<rt::MovieClip>();
  EXPECT_FALSE(plain->is<demo::Gadget>());
  EXPECT_FALSE(plain->is<demo::ISpinner>());
}

TEST(Reflection, MakingObjectsByName) {
  rt::Runtime runtime;
  auto o = rt::createObject("demo.parts::Gadget");
  ASSERT_TRUE(o);
  EXPECT_EQ(&o->classInfo(), &demo::Gadget::staticClass());
  EXPECT_EQ(rt::createObject("demo.parts::Nope"), nullptr);
  EXPECT_EQ(rt::createObject("Gadget"), nullptr);       // the bare name is not the qualified name
  EXPECT_EQ(rt::createObject("Abstractish"), nullptr);  // needs constructor arguments
  // Null from createObject does not mean an unknown class: this one is in the registry.
  EXPECT_NE(rt::ClassRegistry::instance().find("Abstractish"), nullptr);
}

TEST(Reflection, InstancePropertiesCheckTheirTypes) {
  rt::Runtime runtime;
  demo::Gadget g;
  auto& info = g.classInfo();
  struct Case {
    const char* name;
    rt::PropertyValue value;
    bool ok;
  };
  // Numbers are passed as doubles even for unsigned and short. Refused are a negative or
  // fractional value for unsigned, one beyond the range (1e12, or 70000 for a short, which ends at
  // 32767), and another type, such as "4" for a number or 1.0 for a bool.
  const Case cases[] = {
      {"next_frame", 4.0, true},
      {"next_frame", -1.0, false},
      {"next_frame", 2.5, false},
      {"next_frame", 1e12, false},
      {"small", 70000.0, false},
      {"small", -5.0, true},
      {"next_frame", std::string("4"), false},
      {"through_LS", true, true},
      {"through_LS", 1.0, false},
      {"label", std::string("x"), true},
      {"delay", 2.0, true},
      {"alpha", 0.5, true},
      {"mouseChildren", false, true},
      {"mouseEnabled", false, true},
      {"buttonMode", true, true},
  };
  for (auto& c : cases) {
    const rt::PropertyDef* p = info.findProperty(c.name);
    ASSERT_NE(p, nullptr) << c.name;
    // set() returns a value only when it refuses, so an empty result means the write was accepted.
    EXPECT_EQ(!p->set(g, c.value).has_value(), c.ok) << c.name;
  }
  // Still the 4 from the first case: the refused writes after it left the field alone.
  EXPECT_EQ(g.next_frame, 4u);
  EXPECT_TRUE(g.through_LS);
  EXPECT_DOUBLE_EQ(g.alpha(), 0.5);  // inherited from the display object's table
  EXPECT_FALSE(g.mouseChildren());   // content can make decorations transparent to the pointer
  EXPECT_FALSE(g.mouseEnabled());
  EXPECT_TRUE(g.buttonMode());
  EXPECT_EQ(info.findProperty("no_such"), nullptr);
}

}  // namespace
