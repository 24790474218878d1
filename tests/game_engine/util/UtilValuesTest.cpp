/*
 * Checks the helpers of Util that work on values: angles, numbers, random draws, easing, time,
 * text, collections and class lookups. Several tests run tables of inputs and expected results,
 * chosen at the points where a rule changes. The random test sets a seed shared through the
 * platform services and must clear it when done. The class test creates objects from names, so it
 * depends on Tool and Brush being registered at the end.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include "game_engine/support/EngineTestSupport.h"
#include "game_engine/util/Util.h"
#include "platform/Services.h"

namespace {

using game_engine::util::Util;

TEST(UtilAngles, ReduceFindAndIncrement) {
  for (auto [in, out] : std::vector<std::pair<double, double>>{{-90, 270}, {720, 0}, {725, 5}, {359.5, 359.5}}) {
    auto clip = std::make_shared<rt::MovieClip>();
    // Rotation is brought into 0 up to but not including 360 by whole turns: -90 becomes 270 and
    // 725 becomes 5, while fractions are kept.
    Util::setRot(clip.get(), in);
    EXPECT_DOUBLE_EQ(clip->rotation(), out) << in;
  }
  struct Case {
    double angle, target, result;
  };
  // The target is shifted by whole turns until it is nearest to the angle. From 350, the target 10
  // becomes 370, which is 20 away instead of 340. At exactly half a turn, the target 180 is left
  // alone.
  for (auto c : std::vector<Case>{{350, 10, 370}, {-30, 350, -10}, {0, 180, 180}, {10, 10, 10}, {720, 5, 725}})
    EXPECT_DOUBLE_EQ(Util::findBetterAngleTarget(c.angle, c.target), c.result) << c.angle << " " << c.target;
  EXPECT_DOUBLE_EQ(Util::incrementAngleToTarget(350, 10, 5), 355);
  EXPECT_DOUBLE_EQ(Util::incrementAngleToTarget(10, 350, 5), 5);     // the short way, downwards
  // The remaining way is 20, less than the step of 50, so it lands on 370 and isn't wrapped back
  // to 10.
  EXPECT_DOUBLE_EQ(Util::incrementAngleToTarget(350, 10, 50), 370);  // never past the target
  EXPECT_DOUBLE_EQ(Util::incrementAngleToTarget(40, 40, 5), 40);
}

TEST(UtilNumbers, SignClampRangeAndRandom) {
  EXPECT_EQ(Util::sign(3.5), 1);
  EXPECT_EQ(Util::sign(-0.1), -1);
  EXPECT_EQ(Util::sign(0), 0);
  // NaN is neither above nor below zero, so it gets no sign.
  EXPECT_EQ(Util::sign(std::nan("")), 0);
  EXPECT_EQ(Util::clamp(5, 0, 3), 3);
  EXPECT_EQ(Util::clamp(-1, 0, 3), 0);
  EXPECT_EQ(Util::clamp(2, 0, 3), 2);
  EXPECT_TRUE(Util::getRangeInt(3, 1).empty());
  // Both ends belong to the range; a start above the end gives an empty list.
  EXPECT_EQ(Util::getRangeInt(2, 4), (std::vector<int>{2, 3, 4}));
  // The upper bound is excluded, the lower one is not.
  for (int i = 0; i < 200; ++i) {
    double r = Util::randomRange(-2, 5);
    EXPECT_GE(r, -2);
    EXPECT_LT(r, 5);
  }
  EXPECT_DOUBLE_EQ(Util::getDistance({1, 1}, {4, 5}), 5);
  std::array<double, 2> xy{1, 0};
  Util::rotateXY(xy, std::numbers::pi / 2);
  EXPECT_NEAR(xy[0], 0, 1e-12);
  EXPECT_NEAR(xy[1], 1, 1e-12);
}

TEST(UtilRandom, ARunWithASeedRepeatsItsNumbers) {
  auto& seed = platform::services().randomSeed;
  // Mixes both kinds of draw, so the repeat check covers seeds and ranged numbers alike.
  auto draw = [] {
    std::vector<double> out;
    for (int i = 0; i < 4; ++i) out.push_back(Util::randomSeed());
    out.push_back(Util::randomRange(0, 1));
    return out;
  };
  seed = 7;
  auto first = draw();
  seed = 8;
  auto other = draw();
  seed = 7;
  EXPECT_EQ(draw(), first);  // the same seed starts the same sequence again
  EXPECT_NE(other, first);
  EXPECT_NE(first[0], first[1]);  // each source gets a seed of its own
  // The seed is shared by the whole process; left set, it would fix the numbers of later tests.
  seed.reset();
}

TEST(UtilEasing, EveryCurveStartsAtBAndEndsAtBPlusC) {
  using Ease = double (*)(double, double, double, double);
  for (Ease f : {&Util::linearEase, &Util::sinEaseIn, &Util::sinEaseOut, &Util::sinEaseInOut}) {
    // The arguments are elapsed time, start value, change and duration, so the curve runs from 10
    // at time 0 to 10 + 30 = 40 at time 2.
    EXPECT_NEAR(f(0, 10, 30, 2), 10, 1e-12);
    EXPECT_NEAR(f(2, 10, 30, 2), 40, 1e-12);
  }
  EXPECT_NEAR(Util::linearEase(0.5, 10, 30, 2), 17.5, 1e-12);
  // Halfway through, this curve has covered about 0.29 of the change, the next one 0.71 and the
  // last exactly half.
  EXPECT_NEAR(Util::sinEaseIn(1, 0, 1, 2), 1 - std::cos(std::numbers::pi / 4), 1e-12);  // slow start
  EXPECT_NEAR(Util::sinEaseOut(1, 0, 1, 2), std::sin(std::numbers::pi / 4), 1e-12);     // fast start
  EXPECT_NEAR(Util::sinEaseInOut(1, 0, 1, 2), 0.5, 1e-12);
}

// The last pair of digits counts sixtieths of a second, rounded down: 75500 ms is 1 minute, 15
// seconds and 30 sixtieths, and 999 ms gives 59. The first format leaves out the minutes, the
// second the sixtieths.
TEST(UtilTime, ThreeFormatsOfMilliseconds) {
  struct Case {
    double ms;
    const char *s1, *s2, *s3;
  };
  for (auto c : std::vector<Case>{{75500, "15:30", "01:15", "01:15:30"},
                                  {0, "00:00", "00:00", "00:00:00"},
                                  {6000000, "00:00", "00:00", "00:00:00"},  // minutes wrap at 100
                                  {5999999, "59:59", "99:59", "99:59:59"}}) {
    EXPECT_EQ(Util::timeToString(c.ms), c.s1) << c.ms;
    EXPECT_EQ(Util::timeToString2(c.ms), c.s2) << c.ms;
    EXPECT_EQ(Util::timeToString3(c.ms), c.s3) << c.ms;
  }
  EXPECT_EQ(Util::stripSpaces(" a b\tc\n d "), "abcd");
}

TEST(UtilText, ValuesAsText) {
  EXPECT_EQ(Util::toText(3.0), "3");
  EXPECT_EQ(Util::toText(-0.0), "0");
  EXPECT_EQ(Util::toText(1.5), "1.5");
  EXPECT_EQ(Util::toText(std::nan("")), "NaN");
  EXPECT_EQ(Util::toText(-INFINITY), "-Infinity");
  EXPECT_EQ(Util::toText(false), "false");
  EXPECT_EQ(Util::toText(42u), "42");
  auto clip = std::make_shared<rt::MovieClip>();
  EXPECT_EQ(Util::toText(clip), "[object MovieClip]");
  // The cast picks the overload for objects; a bare nullptr has no object type.
  EXPECT_EQ(Util::toText(static_cast<const rt::Object*>(nullptr)), "null");
}

TEST(UtilCollections, CompareSortsInPlaceAndTheSmallHelpers) {
  std::vector<int> a{3, 1, 2}, b{1, 2, 3}, c{1, 2};
  // Order doesn't matter, because the arrays are sorted before they are compared. The caller's own
  // array stays sorted afterwards, so pass a copy where its order counts.
  EXPECT_TRUE(Util::compareArrays(a, b));
  EXPECT_EQ(a, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(Util::compareArrays(a, c));
  std::vector<int> d{1, 2, 4};
  EXPECT_FALSE(Util::compareArrays(b, d));

  std::map<std::string, int> target{{"x", 1}, {"y", 2}}, source{{"y", 5}, {"z", 6}};
  EXPECT_FALSE(Util::dictionaryIsEmpty(target));
  // On a shared key the source wins, so y changes from 2 to 5.
  Util::mergeObjects(target, source);
  EXPECT_EQ(target, (std::map<std::string, int>{{"x", 1}, {"y", 5}, {"z", 6}}));
  EXPECT_TRUE(Util::dictionaryIsEmpty(std::map<int, int>{}));

  // A null pointer is accepted by both helpers, and the last element of a null or empty array is
  // an empty optional.
  std::vector<int>* none = nullptr;
  Util::clearArray(none);
  EXPECT_FALSE(Util::lastElemArray(none).has_value());
  EXPECT_EQ(Util::lastElemArray(&d), 4);
  Util::clearArray(&d);
  EXPECT_TRUE(d.empty());
  EXPECT_FALSE(Util::lastElemArray(&d).has_value());
}

class Tool : public rt::MovieClip {
  RT_CLASS(Tool, rt::MovieClip)
};
// Two levels below MovieClip, so the lookups must follow the chain of base classes further than
// one step.
class Brush : public Tool {
  RT_CLASS(Brush, Tool)
};

TEST(UtilClasses, RegistryLookupsAndTypeDispatch) {
  rt::Runtime runtime;
  auto made = Util::creatObjectByClassName("tests.util::Brush");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(&Util::getClass(*made), &Brush::staticClass());
  EXPECT_EQ(Util::creatObjectByClassName("tests.util::Nothing"), nullptr);
  EXPECT_EQ(Util::creatObjectByClassName(""), nullptr);
  // Despite its name, this makes a new object of the same class.
  auto again = Util::sameInstance(*made);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, made);
  EXPECT_EQ(&again->classInfo(), &Brush::staticClass());

  EXPECT_TRUE(Util::testClassExtendsClass(Brush::staticClass(), Tool::staticClass()));
  EXPECT_TRUE(Util::testClassExtendsClass(Brush::staticClass(), rt::MovieClip::staticClass()));
  EXPECT_TRUE(Util::testClassExtendsClass(Tool::staticClass(), Tool::staticClass()));
  EXPECT_FALSE(Util::testClassExtendsClass(Tool::staticClass(), Brush::staticClass()));
  EXPECT_TRUE(Util::testClassExtendsClass(rt::Sprite::staticClass(), rt::Object::staticClass()));

  std::vector<const rt::ClassInfo*> classes{&rt::Sprite::staticClass(), &Tool::staticClass()};
  auto sprite = std::make_shared<rt::Sprite>();
  // A Brush is both a Sprite and a Tool, so the order of the list decides: put the most specific
  // class first to have it chosen.
  EXPECT_EQ(Util::checkType(made.get(), classes), 0);  // the first class that fits
  EXPECT_EQ(Util::checkType(sprite.get(), {&Tool::staticClass()}), -1);

  std::vector<std::string> calls;
  std::vector<Util::ObjectFunc> funcs{[&](rt::Object& o) { calls.push_back("tool " + o.classInfo().name()); }};
  auto tool = std::make_shared<Tool>();
  std::vector<std::vector<std::shared_ptr<rt::Object>>> nested{{tool, sprite}, {made}};
  // The functions pair with the classes by index, and nested lists are walked in order. The plain
  // sprite fits no class and is passed over, while the Brush is handled as a Tool.
  Util::applyFunc(nested, {&Tool::staticClass()}, funcs);
  Util::applyFunc(sprite.get(), {&rt::Sprite::staticClass()}, {});  // no function at that index: nothing
  EXPECT_EQ(calls, (std::vector<std::string>{"tool Tool", "tool Brush"}));
}

}  // namespace

RT_DEFINE_CLASS(Tool, "tests.util::Tool")
RT_DEFINE_CLASS(Brush, "tests.util::Brush")
