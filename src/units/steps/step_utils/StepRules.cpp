/*
 * Judges the instance names on one body frame from plain strings and flags, without touching a
 * clip. checkFrame first sorts the clips into zones, ignored or tagged helpers, and actions, then
 * tests each action against its type, the tool buttons and the zones. The sorting must be finished
 * before the tests begin, since an action may stand before its zone. misspeltTag serves the
 * messages by comparing a name's first component with the known tags. Action classes are looked up
 * in ClassRegistry, so the result also depends on which of them are registered by then.
 */
#include "units/steps/step_utils/StepRules.h"
#include <algorithm>
#include <cctype>
#include <map>
#include "runtime/display/ClassInfo.h"
#include "units/steps/NameConvention.h"

namespace units::steps::step_utils {

using NC = NameConvention;

namespace {

bool withinOneEdit(const std::string& a, const std::string& b) {
  if (a == b) return false;
  size_t n = a.size(), m = b.size();
  if (n == m) {
    std::vector<size_t> diff;
    for (size_t i = 0; i < n; ++i)
      if (a[i] != b[i]) diff.push_back(i);
    if (diff.size() == 1) return true;
    // Two differences count as one edit only when neighbours are swapped: "znoe" and "zone" differ
    // at 1 and 2 with the letters crossed.
    return diff.size() == 2 && diff[1] == diff[0] + 1 && a[diff[0]] == b[diff[1]] && a[diff[1]] == b[diff[0]];
  }
  if (n + 1 != m && m + 1 != n) return false;
  const std::string& s = n < m ? a : b;
  const std::string& l = n < m ? b : a;
  size_t i = 0;
  while (i < s.size() && s[i] == l[i]) ++i;
  // Skips the extra letter of the longer string and compares the tails: "hnt" and "hint" part at
  // 1, and "nt" equals "nt". When s is a prefix of l, both tails are empty and match.
  return s.compare(i, std::string::npos, l, i + 1, std::string::npos) == 0;
}

std::string lower(std::string s) {
  // tolower is undefined for negative values other than EOF, so the char is made unsigned first.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool isZoneKey(const std::string& key) {
  return key == "animZoneB" || key == "animZone" || key == "lineAnimB" || key == "lineAnim";
}

bool isLineKey(const std::string& key) { return key == "lineAnimB" || key == "lineAnim"; }

}  // namespace

std::string StepRules::misspeltTag(const std::string& first) {
  for (const char* tag : {NC::ZONE_TAG, NC::HINT_TAG, NC::SOUND_ACTION_TAG, NC::PROGRESS_BAR_TAG, NC::PROP_TAG}) {
    std::string t = tag;
    if (first == t) return "";
    // Names that differ only in case need the first test, since withinOneEdit rejects equal
    // strings. The first tag in the list that fits is returned.
    if (lower(first) == lower(t) || withinOneEdit(lower(first), lower(t))) return t;
  }
  return "";
}

std::vector<StepRules::Fault> StepRules::checkFrame(const std::vector<FrameClip>& clips,
                                                    const std::vector<std::string>& buttons, bool lookalikes) {
  struct ZoneView {
    std::vector<std::string> parts;
    std::string name;
    bool shape;
  };
  std::vector<ZoneView> zones;
  std::vector<const FrameClip*> actions;
  for (const auto& c : clips) {
    auto parts = NC::split(c.name);
    const std::string& first = parts[0];
    if (NC::isEditorName(first) || first == NC::IGNORE_TAG) continue;
    if (first == NC::ZONE_TAG) {
      zones.push_back({parts, c.name, c.firstChildIsShape});
      continue;
    }
    if (first == NC::HINT_TAG || first == NC::PROGRESS_BAR_TAG || first == NC::PROP_TAG ||
        first == NC::SOUND_ACTION_TAG)
      continue;
    actions.push_back(&c);
  }
  std::vector<std::vector<std::string>> buttonParts;
  for (const auto& b : buttons) buttonParts.push_back(NC::split(b));

  std::vector<Fault> faults;
  std::map<std::string, int> seen;
  for (const FrameClip* a : actions) {
    auto parts = NC::split(a->name);
    const std::string& id = parts[0];
    std::string tag = misspeltTag(id);
    auto key = NC::findActionKey(parts);
    // Only the second occurrence adds the fault, so three clips of one name still give one.
    if (++seen[a->name] == 2) faults.push_back({a->name, "that shares its full name with another action clip"});
    if (!key) {
      std::string r = "that holds no action-type key";
      if (!tag.empty()) r += " (\"" + id + "\" looks like a misspelt \"" + tag + "\")";
      faults.push_back({a->name, r});
      continue;
    }
    if (lookalikes && !tag.empty())
      faults.push_back({a->name, "that is read as an action but looks like a misspelt \"" + tag + "\""});
    // at() throws for an unknown key, so findActionKey must return only keys of this table.
    const auto& entry = NC::ACTION_TYPES().at(*key);
    if (!rt::ClassRegistry::instance().find(entry.className)) {
      faults.push_back({a->name, "that names the action type \"" + *key + "\", which this program does not have"});
      continue;
    }
    if (entry.kind == NC::Kind::Button) {
      bool listed = std::any_of(buttonParts.begin(), buttonParts.end(), [&](const std::vector<std::string>& p) {
        // The search starts after the button name's first component and needs a whole component
        // equal to the id, not just a part of one.
        return std::find(p.begin() + 1, p.end(), id) != p.end();
      });
      if (!listed) faults.push_back({a->name, "that waits for a tool button but no tool button lists \"" + id + "\""});
    }
    if (isZoneKey(*key)) {
      // The first matching zone in clip order decides; a later one with a plain shape does not
      // make up for a first one without.
      const ZoneView* found = nullptr;
      for (const auto& z : zones) {
        bool match = std::any_of(z.parts.begin() + 1, z.parts.end(),
                                 [&](const std::string& p) { return p == id || p == NC::ZONE_FOR_ALL_TAG; });
        if (match) {
          found = &z;
          break;
        }
      }
      if (!found)
        faults.push_back({a->name, "that needs a zone but no zone lists \"" + id + "\""});
      else if (isLineKey(*key) && !found->shape)
        faults.push_back({a->name, "that needs a plain shape as the first child of its zone \"" + found->name + "\""});
    }
  }
  return faults;
}

}  // namespace units::steps::step_utils
