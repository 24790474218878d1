/*
 * Finds naming faults in a movie's step units from the symbol definitions alone, so nothing has to
 * play. StepCheck::check picks the clip symbols bound to a step unit class; for each, checkUnit
 * gathers the tool buttons, walks the body frame by frame and hands a frame's clips to
 * StepRules::checkFrame. Sound names are looked up here, because those rules get names but not the
 * movie. Faults are appended to one list of text lines, and a fault in one unit does not end the
 * walk over the others. The check registers itself with ContentChecks during static
 * initialisation.
 */
#include "units/steps/step_utils/StepCheck.h"
#include <algorithm>
#include "game_engine/buttons/MovieButton.h"
#include "runtime/movie/Movie.h"
#include "units/ContentChecks.h"
#include "units/steps/NameConvention.h"
#include "units/steps/StepUnit.h"
#include "units/steps/step_objects/ButtonS.h"
#include "units/steps/step_utils/StepRules.h"

namespace units::steps::step_utils {

namespace {

using NC = NameConvention;

bool isClip(const rt::Movie& movie, const std::string& symbol) {
  const rt::MovieSymbol* s = movie.symbol(symbol);
  return s && s->kind == rt::SymbolKind::Clip;
}

/// The spans on a frame, in child order (their depth).
std::vector<const rt::TimelineSpan*> onFrame(const rt::ClipDefinition& def, int frame) {
  // Frames count from 1 and both ends of a span are included. The pointers lead into def.spans, so
  // the definition must outlive the result. The stable sort keeps spans of equal depth in their
  // listed order.
  std::vector<const rt::TimelineSpan*> out;
  for (const auto& s : def.spans)
    if (s.firstFrame <= frame && frame <= s.lastFrame) out.push_back(&s);
  std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->depth < b->depth; });
  return out;
}

// Looks only at frame 1 and takes the clip of lowest depth whose name contains the tag, at any
// position but in exact case.
const rt::TimelineSpan* firstClipContaining(const rt::Movie& movie, const rt::ClipDefinition& def,
                                            const std::string& tag) {
  for (auto* s : onFrame(def, 1))
    if (isClip(movie, s->symbol) && s->name.find(tag) != std::string::npos) return s;
  return nullptr;
}

// True only when the lowest child on the clip's first frame is a plain shape; an unknown symbol or
// an empty first frame gives false.
bool firstChildIsShape(const rt::Movie& movie, const std::string& symbol) {
  auto def = movie.clipDefinition(symbol);
  if (!def) return false;
  auto spans = onFrame(*def, 1);
  if (spans.empty()) return false;
  const rt::MovieSymbol* s = movie.symbol(spans.front()->symbol);
  return s && s->kind == rt::SymbolKind::Shape;
}

std::string at(const std::string& where) { return where.empty() ? std::string("movie.json") : where; }

void checkUnit(const rt::Movie& movie, const rt::MovieSymbol& unit, std::vector<std::string>& out) {
  const std::string who = "step unit \"" + unit.name + "\"";
  const rt::TimelineSpan* bodySpan = firstClipContaining(movie, *unit.clip, NC::BODY_TAG);
  auto body = bodySpan ? movie.clipDefinition(bodySpan->symbol) : nullptr;
  if (!body) {
    out.push_back(at(unit.where) + ": " + who + " has no child clip whose name holds \"" + NC::BODY_TAG + "\"");
    return;
  }
  // Without a button group the list stays empty, and StepRules then finds no button for any tool
  // action of the unit.
  std::vector<std::string> buttons;
  if (const rt::TimelineSpan* g = firstClipContaining(movie, *unit.clip, NC::BUTTON_GROUP_TAG)) {
    if (auto group = movie.clipDefinition(g->symbol)) {
      for (auto* s : onFrame(*group, 1)) {
        const rt::MovieSymbol* sym = movie.symbol(s->symbol);
        if (sym && sym->cls && sym->cls->isSubclassOf(game_engine::buttons::MovieButton::staticClass()) &&
            step_objects::ButtonS::validButton(s->name))
          buttons.push_back(s->name);
      }
    }
  }
  for (int f = 1; f <= body->totalFrames; ++f) {
    std::vector<StepRules::FrameClip> clips;
    std::vector<const rt::TimelineSpan*> spans;
    for (auto* s : onFrame(*body, f)) {
      if (!isClip(movie, s->symbol)) continue;
      clips.push_back({s->name, firstChildIsShape(movie, s->symbol)});
      spans.push_back(s);
    }
    auto report = [&](const std::string& where, const std::string& clip, const std::string& problem) {
      out.push_back(where + ": " + who + ", body \"" + bodySpan->symbol + "\" frame " + std::to_string(f) + ", \"" +
                    clip + "\": " + problem);
    };
    for (const auto& fault : StepRules::checkFrame(clips, buttons, true)) {
      std::string where = at(bodySpan->where);
      // A fault carries only the clip's name, so its place comes from the first span of that name;
      // with two clips of one name, that is the lower one.
      for (auto* s : spans)
        if (s->name == fault.clip) {
          where = at(s->where);
          break;
        }
      // The reasons are worded to follow the clip's name ("that holds ...").
      report(where, fault.clip, fault.reason.rfind("that ", 0) == 0 ? fault.reason.substr(5) : fault.reason);
    }
    // A sound clip that names a sound the movie lacks would play nothing, and say nothing;
    // a drawer's frames are nested steps with sound clips of their own.
    auto checkSounds = [&](const std::vector<const rt::TimelineSpan*>& frameSpans, const std::string& in) {
      for (auto* s : frameSpans) {
        auto parts = NC::split(s->name);
        // The size test comes first because parts[1] exists only from two components on.
        if (parts.size() < 2 || parts[0] != NC::SOUND_ACTION_TAG || !movie.soundFile(parts[1]).empty()) continue;
        report(at(s->where), in + s->name, "names the sound \"" + parts[1] + "\", which the movie does not have");
      }
    };
    checkSounds(spans, "");
    for (auto* s : spans) {
      auto drawer = NC::findActionKey(NC::split(s->name)) == std::optional<std::string>("drawer")
                        ? movie.clipDefinition(s->symbol)
                        : nullptr;
      if (!drawer) continue;
      for (int g = 1; g <= drawer->totalFrames; ++g) {
        std::vector<const rt::TimelineSpan*> nested;
        for (auto* n : onFrame(*drawer, g))
          if (isClip(movie, n->symbol)) nested.push_back(n);
        // report puts quotes around the clip text, so this prefix closes the first pair and opens
        // another: sound clip S on frame 2 of drawer D reads "D" frame 2, "S".
        checkSounds(nested, s->name + "\" frame " + std::to_string(g) + ", \"");
      }
    }
  }
}

}  // namespace

std::vector<std::string> StepCheck::check(const rt::Movie& movie) {
  std::vector<std::string> out;
  for (const auto& name : movie.symbolNames()) {
    const rt::MovieSymbol* s = movie.symbol(name);
    // checkUnit dereferences the unit's clip, so a symbol without a definition has to be dropped
    // here.
    if (!s || s->kind != rt::SymbolKind::Clip || !s->clip || !s->cls) continue;
    if (!s->cls->isSubclassOf(StepUnit::staticClass())) continue;
    checkUnit(movie, *s, out);
  }
  return out;
}

namespace {
// The initialiser does the registration; nothing reads the flag itself, hence maybe_unused.
[[maybe_unused]] const bool registered = ContentChecks::add("steps", &StepCheck::check);
}

}  // namespace units::steps::step_utils
