/*
 * Tests a tree of values addressed by paths of mixed-type keys. The key tests settle when two keys
 * count as equal and what a key yields once its object has died. The tree tests build on that:
 * they store leaves under paths, turn a leaf into a subtree, remove branches and walk what
 * remains. Each test makes its own tree, so none relies on another having run.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include "game_engine/entity/DictionaryTree.h"

namespace {

using game_engine::entity::DictionaryTree;
using game_engine::entity::DictKey;
using game_engine::entity::DictValue;
using Path = DictionaryTree::Path;

class Thing : public rt::Object {
 public:
  void on(rt::Event&) {}
};

TEST(DictKey, ValuesCompareByValueObjectsAndFunctionsByIdentity) {
  Thing a, b;
  // Held in a variable so the table can compare two copies of one function; a second call of fn,
  // even with the same empty body, gives an unequal key.
  auto f = rt::Listener::fn([](rt::Event&) {});
  struct Case {
    DictKey x, y;
    bool equal;
    const char* what;
  };
  std::vector<Case> cases = {
      {"zone", std::string("zone"), true, "texts by value"},
      {3, 3.0, true, "numbers by value"},
      {0.0, -0.0, true, "zero has one key"},
      {std::nan(""), std::nan("1"), true, "NaN has one key"},
      {true, true, true, "booleans by value"},
      {true, 1, false, "a boolean is not a number"},
      {1, "1", false, "a number is not a text"},
      {&a, &a, true, "the same object"},
      {&a, &b, false, "two objects of one class"},
      {rt::Listener(&a, &Thing::on), rt::Listener(&a, &Thing::on), true, "the same method of the same object"},
      {rt::Listener(&a, &Thing::on), rt::Listener(&b, &Thing::on), false, "the same method of another object"},
      {f, f, true, "copies of one function"},
      {f, rt::Listener::fn([](rt::Event&) {}), false, "two functions"},
      {nullptr, static_cast<const rt::Object*>(nullptr), true, "null"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(c.x == c.y, c.equal) << c.what;
    // Equal keys must hash alike, or a hashed lookup with 3.0 would miss an entry stored under 3.
    // Unequal keys may still collide, so their hashes are not compared.
    if (c.equal) {
      EXPECT_EQ(c.x.hash(), c.y.hash()) << c.what;
    }
  }
}

TEST(DictKey, AnObjectKeyOutlivesItsObjectWithoutResurrectingIt) {
  auto t = std::make_unique<Thing>();
  DictKey k(t.get());
  EXPECT_EQ(k.object<Thing>(), t.get());
  // The unique_ptr is the sole owner, so this destroys the object while the key lives on; the key
  // must answer null from here, not a dangling pointer.
  t.reset();
  EXPECT_EQ(k.object<Thing>(), nullptr);
  auto other = std::make_unique<Thing>();
  EXPECT_FALSE(k == DictKey(other.get()));  // even if the address is reused
}

TEST(DictionaryTree, StoreRetrieveAndReplaceALeafByATree) {
  DictionaryTree t;
  t.store({"a", 1}, DictValue("leaf"));
  ASSERT_NE(t.retrieveValue({"a", 1}), nullptr);
  EXPECT_EQ(t.retrieveValue({"a", 1})->text(), "leaf");
  EXPECT_NE(t.retrieveTree({"a"}), nullptr);
  EXPECT_EQ(t.retrieve({"a", 2}), nullptr);
  EXPECT_EQ(t.retrieve({"a", 1, "deeper"}), nullptr);  // a leaf has nothing below it
  t.store({"a", 1, "deeper"}, DictValue(7));           // the leaf becomes a tree
  EXPECT_EQ(t.retrieveValue({"a", 1, "deeper"})->number(), 7);
  EXPECT_EQ(t.retrieveValue({"a", 1}), nullptr);
  t.store({}, DictValue(1));  // an empty path stores nothing
  // Both earlier stores went below the one top-level key "a", so a count of 1 shows that the empty
  // path added no entry.
  EXPECT_EQ(t.storage.size(), 1u);
}

TEST(DictionaryTree, RemovePrunesTreesThatBecameEmpty) {
  DictionaryTree t;
  t.store({"d", "ping", "l1", false}, DictValue(1));
  t.store({"d", "ping", "l2", false}, DictValue(1));
  t.store({"d", "pong", "l1", true}, DictValue(1));
  t.remove({"d", "ping", "l1", false});
  EXPECT_NE(t.retrieveTree({"d", "ping"}), nullptr);  // still holds l2
  t.remove({"d", "ping", "l2", false});
  EXPECT_EQ(t.retrieve({"d", "ping"}), nullptr);  // emptied, so deleted from its parent
  EXPECT_NE(t.retrieve({"d", "pong"}), nullptr);
  t.remove({"d", "nothing", "x"});  // absent: no change
  EXPECT_FALSE(t.isEmpty());
  t.remove({"d"});  // a whole subtree
  EXPECT_TRUE(t.isEmpty());
}

TEST(DictionaryTree, ForEachGivesFreshPathsAndFilterHidesLeaves) {
  class OnlyNumbers : public DictionaryTree {
   public:
    bool filter(const DictValue& v) const override { return v.isNumber(); }
  };
  OnlyNumbers t;
  t.store({"x", "y"}, DictValue(1));
  t.store({"x", "z"}, DictValue("hidden"));
  t.store({"w"}, DictValue(2));
  std::vector<Path> paths;
  t.forEach([&](const Path& p, const DictValue&) { paths.push_back(p); });
  // The test does not rely on the order of the walk. Sorting by length is enough, because the two
  // expected paths have lengths 1 and 2.
  std::sort(paths.begin(), paths.end(), [](const Path& a, const Path& b) { return a.size() < b.size(); });
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0], (Path{"w"}));
  EXPECT_EQ(paths[1], (Path{"x", "y"}));
  auto values = t.values();
  ASSERT_EQ(values.size(), 2u);
  // Adding the two values avoids assuming which comes first: 1 + 2 = 3.
  double sum = values[0].number() + values[1].number();
  EXPECT_EQ(sum, 3);
  t.flush();
  EXPECT_TRUE(t.isEmpty());
  EXPECT_TRUE(t.values().empty());
}

}  // namespace
