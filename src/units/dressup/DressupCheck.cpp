/*
 * Compares the names placed in a movie's dress-up screens with the tables of their unit classes.
 * check() picks the clip symbols bound to a dress-up class, and checkUnit() creates one object of
 * that class to read its tables. It groups the body's item clips by item number and sorts the
 * groups, which gives each item its position. The tables and the panel's buttons are then tested
 * against those positions, and every fault is added as a line to one shared list.
 */
#include "units/dressup/DressupCheck.h"
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include "game_engine/buttons/BaseButton.h"
#include "game_engine/items/Item.h"
#include "runtime/movie/Movie.h"
#include "units/ContentChecks.h"
#include "units/dressup/ButtonsController_2.h"
#include "units/dressup/DressupController.h"
#include "units/dressup/DressupUnit.h"
#include "units/dressup/MyUtil.h"

namespace units::dressup {

namespace {

// One placed item clip with the numbers from its name; the span points into the clip definition
// and is valid only as long as that is.
struct Element {
  const rt::TimelineSpan* span;
  std::vector<int> ids;
};

bool isOfClass(const rt::Movie& movie, const std::string& symbol, const rt::ClassInfo& cls) {
  const rt::MovieSymbol* s = movie.symbol(symbol);
  return s && s->kind == rt::SymbolKind::Clip && s->cls && s->cls->isSubclassOf(cls);
}

// A first frame of 1 or less means the child is present from the start; of several with the same
// name, the first in the list is taken.
const rt::TimelineSpan* childNamed(const rt::ClipDefinition& def, const std::string& name) {
  for (const auto& s : def.spans)
    if (s.name == name && s.firstFrame <= 1) return &s;
  return nullptr;
}

std::string at(const rt::TimelineSpan& span) { return span.where.empty() ? std::string("movie.json") : span.where; }

void checkUnit(const rt::Movie& movie, const rt::MovieSymbol& unitSymbol, std::vector<std::string>& out) {
  // The tables come from virtual methods, so an object of the class is needed to read them.
  auto object = rt::createObject(unitSymbol.cls->qualifiedName());
  auto unit = std::dynamic_pointer_cast<DressupUnit>(object);
  if (!unit || !unitSymbol.clip) return;
  const std::string where = "dress-up screen \"" + unitSymbol.name + "\": ";
  const rt::TimelineSpan* bodySpan = childNamed(*unitSymbol.clip, DressupUnit::CHARACTER_TAG);
  auto bodyDef = bodySpan ? movie.clipDefinition(bodySpan->symbol) : nullptr;
  if (!bodyDef) {
    out.push_back(unitSymbol.where + ": " + where + "no body clip \"" + DressupUnit::CHARACTER_TAG + "\" on frame 1");
    return;
  }
  // The items as discovery sees them: Item clips named "item..." on the body's first frame.
  std::vector<std::pair<int, std::vector<Element>>> groups;
  for (const auto& s : bodyDef->spans) {
    if (s.firstFrame > 1 || s.name.rfind(DressupController::ITEM_PREFIX, 0) != 0) continue;
    if (!isOfClass(movie, s.symbol, game_engine::items::Item::staticClass())) continue;
    auto ids = MyUtil::getIDArray(s.name);
    // Clips without any number share group 0; they still take part in the grouping and are
    // reported below for their missing numbers.
    int iid = ids.empty() ? 0 : ids[0];
    // The groups stay in order of first appearance, which the stable sort below keeps for equal
    // numbers.
    auto g = std::find_if(groups.begin(), groups.end(), [iid](const auto& p) { return p.first == iid; });
    if (g == groups.end()) {
      groups.push_back({iid, {}});
      g = groups.end() - 1;
    }
    g->second.push_back({&s, ids});
  }
  auto sortId = [](const std::pair<int, std::vector<Element>>& g) {
    auto piece = MyUtil::getID(g.second.front().span->name, 1);
    return piece ? MyUtil::pieceToInt(*piece) : 0;
  };
  // A position is a place in this sorted list, not the number in the name: items 2, 5 and 9 take
  // positions 1, 2 and 3, so a table that means item 5 must say 2.
  std::stable_sort(groups.begin(), groups.end(), [&](const auto& a, const auto& b) { return sortId(a) < sortId(b); });
  const int count = static_cast<int>(groups.size());

  for (const auto& [iid, elements] : groups) {
    std::map<int, std::set<int>> byType;
    for (const auto& e : elements) {
      if (e.ids.size() < 3) {
        out.push_back(at(*e.span) + ": " + where + "item clip \"" + e.span->name +
                      "\" needs three numbers: item, type and element (\"item_5_1_1\")");
        continue;
      }
      // The set holds the element ids in ascending order without duplicates, which the search for
      // gaps below depends on.
      byType[e.ids[1]].insert(e.ids[2]);
    }
    for (const auto& [type, ids] : byType) {
      // For ids 1 and 4, the 1 moves expected to 2; the 4 then reports elements 2 and 3 as missing
      // and moves expected to 5.
      int expected = 1;
      for (int id : ids) {
        for (; expected < id; ++expected)
          out.push_back(at(*elements.front().span) + ": " + where + "item " + std::to_string(iid) + " of type " +
                        std::to_string(type) + " has element " + std::to_string(id) + " but no element " +
                        std::to_string(expected) + " (\"item_" + std::to_string(iid) + "_" + std::to_string(type) +
                        "_" + std::to_string(expected) + "\")");
        expected = id + 1;
      }
    }
  }

  // Indexed by position, hence the extra slot for the unused 0. A value of 0 means no category,
  // and a position in several lists keeps the last one.
  std::vector<int> categoryOf(static_cast<size_t>(count) + 1, 0);
  int k = 0;
  for (const auto& list : unit->categoryTable()) {
    ++k;
    for (int p : list) {
      if (p < 1 || p > count) {
        out.push_back(unitSymbol.where + ": " + where + "category " + std::to_string(k) + " names position " +
                      std::to_string(p) + ", but the body has " + std::to_string(count) + " items");
        // The skip keeps the write below inside the vector, whose last index is count.
        continue;
      }
      categoryOf[static_cast<size_t>(p)] = k;
    }
  }
  std::set<int> defaults;
  for (const auto& t : unit->defaultTable()) {
    if (t.empty()) continue;
    if (t[0] < 1 || t[0] > count)
      out.push_back(unitSymbol.where + ": " + where + "default position " + std::to_string(t[0]) +
                    " is beyond the body's " + std::to_string(count) + " items");
    // A position out of range may go in too, since the loop below asks only about 1 to count.
    defaults.insert(t[0]);
  }
  for (int p = 1; p <= count; ++p)
    if (categoryOf[static_cast<size_t>(p)] == 0 && !defaults.count(p)) {
      // A group is created just before its first element is added, so front() is valid; the - 1
      // turns a position into an index.
      const auto& e = groups[static_cast<size_t>(p) - 1].second.front();
      out.push_back(at(*e.span) + ": " + where + "item clip \"" + e.span->name + "\" (position " + std::to_string(p) +
                    ") belongs to no category and is no default");
    }

  const rt::TimelineSpan* panelSpan = childNamed(*unitSymbol.clip, DressupUnit::ITEM_HOLDER_TAG);
  auto panelDef = panelSpan ? movie.clipDefinition(panelSpan->symbol) : nullptr;
  if (!panelDef) {
    out.push_back(unitSymbol.where + ": " + where + "no button panel \"" + DressupUnit::ITEM_HOLDER_TAG +
                  "\" on frame 1");
  } else {
    const std::string tag = unit->itemTag();
    // Spans of all frames are read here, unlike the body's, because choosing a category moves the
    // panel to other frames.
    for (const auto& s : panelDef->spans) {
      // The tag may stand anywhere in a button's name, whereas the body's items must begin with
      // their prefix.
      if (s.name.find(tag) == std::string::npos) continue;
      if (!isOfClass(movie, s.symbol, game_engine::buttons::BaseButton::staticClass()) &&
          !isOfClass(movie, s.symbol, game_engine::items::Item::staticClass()))
        continue;
      auto ids = MyUtil::getIDArray(s.name);
      // A button without a number gets position 0 and is reported as having no item. The range
      // test comes first, so that categoryOf is read only with a valid index.
      int p = ids.empty() ? 0 : ids[0];
      if (p < 1 || p > count)
        out.push_back(at(s) + ": " + where + "button \"" + s.name + "\" names position " + std::to_string(p) +
                      ", but the body has " + std::to_string(count) + " items");
      else if (categoryOf[static_cast<size_t>(p)] == 0)
        out.push_back(at(s) + ": " + where + "button \"" + s.name + "\" chooses position " + std::to_string(p) +
                      ", which belongs to no category");
    }
  }

  // The item tag tells which kind of screen this is: only the one with "ftem" buttons changes its
  // panel behind doors.
  if (unit->itemTag() == ButtonsController_2::ITEM_TAG) {
    if (const rt::TimelineSpan* doors = childNamed(*unitSymbol.clip, ButtonsController_2::DOORS_NAME)) {
      auto def = movie.clipDefinition(doors->symbol);
      if (def && def->totalFrames < ButtonsController_2::DOORS_CHANGE_FRAME)
        out.push_back(at(*doors) + ": " + where + "the doors have " + std::to_string(def->totalFrames) +
                      " frames; the panel changes on their frame " +
                      std::to_string(ButtonsController_2::DOORS_CHANGE_FRAME));
    }
  }
}

}  // namespace

std::vector<std::string> DressupCheck::check(const rt::Movie& movie) {
  std::vector<std::string> out;
  for (const auto& name : movie.symbolNames()) {
    const rt::MovieSymbol* s = movie.symbol(name);
    // checkUnit() has to create an object of the class, so classes that cannot be created are left
    // out.
    if (!s || s->kind != rt::SymbolKind::Clip || !s->cls || !s->cls->canCreate()) continue;
    if (!s->cls->isSubclassOf(DressupUnit::staticClass())) continue;
    checkUnit(movie, *s, out);
  }
  return out;
}

namespace {
// Run by `zenthra --check` beside the other content checks.
[[maybe_unused]] const bool registered = units::ContentChecks::add("dressup", &DressupCheck::check);
}  // namespace

}  // namespace units::dressup
