/*
 * Turns script text into a list of checked commands, then plays them against the runtime in step
 * with its ticks. The constructor stops at the first line that validate() refuses; run() relies on
 * that check when it indexes arguments and converts integers without testing them again.
 * beforeTick() keeps calling run() until a command asks for a tick, and the progress of that
 * command lives in _phase and _waitLeft, which are reset before the next one. Objects named by a
 * path are looked up while the command runs, through place() or ObjectPath, so a script may name
 * things that do not exist yet when it is parsed.
 */
#include "platform/automation/ScriptRunner.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include "platform/files/AtomicFile.h"
#include "runtime/display/MouseEvent.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Stage.h"

namespace platform {

namespace {

std::vector<std::string> split(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// The limit of nine characters keeps std::stoi from overflowing: 999999999 still fits a 32-bit
// int. A lone "-" and a leading "+" are refused, and out is left untouched on failure.
bool toInt(const std::string& s, int& out) {
  if (s.empty() || s.size() > 9) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  out = std::stoi(s);
  return true;
}

// std::stod stops quietly at the first character it cannot use, so the count of used characters is
// compared with the length: "12px" uses 2 of 4 and is refused. Text without a number, or a number
// out of range, makes it throw, which also ends as false.
bool toDouble(const std::string& s, double& out) {
  try {
    size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

// Walks the tree depth first. Bounds are taken relative to the stage at each depth, so nested
// objects can be compared directly. The frame keys appear just for movie clips, and "children"
// just for containers, as an empty array when there are none.
nlohmann::json treeOf(rt::DisplayObject& o, rt::Stage& stage) {
  nlohmann::json j;
  j["name"] = o.name();
  j["class"] = o.qualifiedClassName();
  j["visible"] = o.visible();
  j["alpha"] = o.alpha();
  if (auto* mc = dynamic_cast<rt::MovieClip*>(&o)) {
    j["frame"] = mc->currentFrame();
    j["frames"] = mc->totalFrames();
  }
  auto b = o.getBounds(&stage);
  j["bounds"] = {b.x, b.y, b.width, b.height};
  if (auto* c = dynamic_cast<rt::DisplayObjectContainer*>(&o)) {
    nlohmann::json kids = nlohmann::json::array();
    for (auto& ch : c->children()) kids.push_back(treeOf(*ch, stage));
    j["children"] = std::move(kids);
  }
  return j;
}

}  // namespace

ScriptRunner::ScriptRunner(rt::Runtime& runtime, const std::string& text, std::string name, ShotFn shot)
    : _runtime(runtime), _name(std::move(name)), _shot(std::move(shot)) {
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines are counted too, so the number in a message is the line's number in
    // the script.
    ++n;
    auto hash = line.find('#');
    // '#' starts a comment only at the start of a word, so PATH#n stays intact.
    while (hash != std::string::npos && hash > 0 && !std::isspace(static_cast<unsigned char>(line[hash - 1])))
      hash = line.find('#', hash + 1);
    // With "click a#2 # go" the first '#' follows a letter and is skipped, the second follows a
    // space, and the body becomes "click a#2 ".
    std::string body = hash == std::string::npos ? line : line.substr(0, hash);
    auto words = split(body);
    if (words.empty()) continue;
    Command c;
    c.line = n;
    // The search cannot come back empty, because words holds at least one word by now. The loop
    // after it trims the end, including the '\r' that getline leaves on a CRLF line.
    c.text = body.substr(body.find_first_not_of(" \t"));
    while (!c.text.empty() && std::isspace(static_cast<unsigned char>(c.text.back()))) c.text.pop_back();
    c.verb = words[0];
    c.args.assign(words.begin() + 1, words.end());
    std::string why;
    // One bad line drops the commands gathered so far, so no part of a malformed script is played.
    // With an empty list finished() is true, which is why parseError() has to be looked at first.
    if (!validate(c, &why)) {
      _parseError = _name + ":" + std::to_string(n) + ": " + c.text + ": " + why;
      _commands.clear();
      return;
    }
    _commands.push_back(std::move(c));
  }
}

// Settles what run() takes for granted: the verb is known, the argument count fits and the
// integers convert. Paths are checked for syntax alone; whether an object matches is found out
// when the command runs. Each refusal leaves its reason in why.
bool ScriptRunner::validate(const Command& c, std::string* why) const {
  auto count = [&](size_t lo, size_t hi) {
    if (c.args.size() < lo || c.args.size() > hi) {
      *why = "wrong number of arguments";
      return false;
    }
    return true;
  };
  auto path = [&](const std::string& p) {
    std::string e;
    ObjectPath::parse(p, &e);
    if (!e.empty()) *why = e;
    return e.empty();
  };
  // A point: X,Y, a PATH (the centre of its bounds) or PATH@FX,FY (a spot inside its bounds).
  auto point = [&](const std::string& p) {
    std::string base;
    if (anchorOf(p, &base, nullptr)) return path(base);
    // A comma is enough here. The two numbers are read by place(), so "3,x" gets through parsing
    // and fails when its command runs.
    if (p.find(',') != std::string::npos) return true;
    return path(p);
  };
  int i = 0;
  double d = 0;
  const std::string& v = c.verb;
  // The comma expression sets the reason and yields false in one go; a wrong count has already set
  // its own. Negative counts must be kept out because run() reads a negative _waitLeft as "not
  // loaded yet" and would reload it on each tick without end.
  if (v == "wait")
    return count(1, 1) && (toInt(c.args[0], i) && i >= 0 ? true : (*why = "expects a tick count", false));
  if (v == "move")
    return count(2, 2) && (toDouble(c.args[0], d) && toDouble(c.args[1], d) ? true : (*why = "expects X Y", false));
  if (v == "down" || v == "up") return count(0, 0);
  if (v == "key") return count(1, 1) && (c.args[0] == "menu" ? true : (*why = "unknown key (known: menu)", false));
  if (v == "click") return count(1, 1) && point(c.args[0]);
  if (v == "drag") {
    if (!(c.args.size() == 3 || c.args.size() == 5) || c.args[1] != "to") {
      *why = "expects: drag FROM to TO [in N]";
      return false;
    }
    // N must be at least 1: with 0, run() would go from the press straight to the release and
    // never move to TO.
    if (c.args.size() == 5 && (c.args[3] != "in" || !toInt(c.args[4], i) || i < 1)) {
      *why = "expects: in N with N at least 1";
      return false;
    }
    // Words 0 and 2 are the points; word 1 is the "to" checked above.
    for (int k : {0, 2})
      if (!point(c.args[k])) return false;
    return true;
  }
  if (v == "stroke") {
    size_t n = c.args.size();
    // The ending is recognised by the word before the last, then left out of the point count: "0,0
    // 9,9 in 5" has four words and two points.
    if (n >= 2 && c.args[n - 2] == "in") {
      if (!toInt(c.args[n - 1], i) || i < 1) {
        *why = "expects: in N with N at least 1";
        return false;
      }
      n -= 2;
    }
    if (n < 2) {
      *why = "expects: stroke POINT POINT [POINT ...] [in N]";
      return false;
    }
    for (size_t k = 0; k < n; ++k)
      if (!point(c.args[k])) return false;
    return true;
  }
  if (v == "scribble") {
    size_t n = c.args.size();
    // Taking "hold" off first leaves two valid lengths: 1 for PATH and 3 for PATH in N.
    if (n >= 1 && c.args[n - 1] == "hold") --n;
    if (n == 3 && (c.args[1] != "in" || !toInt(c.args[2], i) || i < 1)) {
      *why = "expects: in N with N at least 1";
      return false;
    }
    if (n != 1 && n != 3) {
      *why = "expects: scribble PATH [in N] [hold]";
      return false;
    }
    return path(c.args[0]);
  }
  if (v == "until") {
    // The size is neither 1 nor 3 at this point, so count(1, 1) is sure to fail; it is called for
    // its message.
    if (!(c.args.size() == 1 || c.args.size() == 3)) return count(1, 1);
    if (c.args.size() == 3 && (c.args[1] != "max" || !toInt(c.args[2], i) || i < 0)) {
      *why = "expects: until PATH|idle [max N]";
      return false;
    }
    return c.args[0] == IDLE || path(c.args[0]);
  }
  if (v == "shot" || v == "tree" || v == "windowshot") return count(1, 1);
  if (v == "expect") {
    // Too few words leave why empty, so count() supplies the message; a bad path has already put
    // its own there.
    if (c.args.size() < 2 || !path(c.args[0])) return why->empty() ? count(2, 3) : false;
    const std::string& what = c.args[1];
    if ((what == "visible" || what == "hidden") && c.args.size() == 2) return true;
    if ((what == "frame" || what == "count") && c.args.size() == 3 && toInt(c.args[2], i)) return true;
    *why = "expects: expect PATH visible|hidden|frame N|count N";
    return false;
  }
  *why = "unknown command";
  return false;
}

// Returns true on purpose: to beforeTick() that means the command is over, and the loop then stops
// because _failed is set. Returning false would ask for another tick instead.
bool ScriptRunner::fail(const Command& c, const std::string& why) {
  _failed = true;
  _failure = _name + ":" + std::to_string(c.line) + ": " + c.text + ": " + why;
  return true;
}

bool ScriptRunner::anchorOf(const std::string& arg, std::string* base, rt::Point* fraction) {
  auto at = arg.rfind('@');
  if (at == std::string::npos || at == 0 || arg[at - 1] == '/') return false;
  auto rest = arg.substr(at + 1);
  auto comma = rest.find(',');
  double fx = 0, fy = 0;
  if (comma == std::string::npos || !toDouble(rest.substr(0, comma), fx) || !toDouble(rest.substr(comma + 1), fy))
    return false;
  *base = arg.substr(0, at);
  if (fraction) *fraction = rt::Point{fx, fy};
  return true;
}

double ScriptRunner::scribbleRowPixels() {
  rt::Point size = _contentSize ? _contentSize() : rt::Point{};
  // Written as a negated comparison so that a NaN height also takes the fallback.
  if (!(size.y > 0)) return SCRIBBLE_DEVICE_ROW;
  // Scales the content spacing to the device: 600 content pixels shown on a 768-pixel stage give
  // 18.75 * 768 / 600 = 24.
  return SCRIBBLE_ROW * _runtime.stage().stageHeight() / size.y;
}

int ScriptRunner::scribbleRows(double deviceHeight, double rowPixels) {
  if (!(rowPixels > 0)) rowPixels = SCRIBBLE_DEVICE_ROW;
  // Rounded to a millionth first: the same height at another scale must give the same count,
  // not one more from a last-digit difference.
  double rows = std::round(deviceHeight / rowPixels * 1e6) / 1e6;
  // Rounding up keeps the rows no further apart than asked: 250 pixels at 24 give 10.42, hence 11
  // rows. The minimum of 2 makes even a tiny object get a real zigzag.
  return std::max(2, static_cast<int>(std::ceil(rows)));
}

// Looks the object up at the moment of the call and considers visible ones alone. The result is a
// fixed stage position; it does not follow an object that moves later.
std::optional<rt::Point> ScriptRunner::place(const std::string& arg, std::string* why) {
  std::string base;
  rt::Point fraction;
  // Has to come before the X,Y form, since an anchor contains a comma as well.
  if (anchorOf(arg, &base, &fraction)) {
    auto p = ObjectPath::parse(base, why);
    rt::DisplayObject* o = p.select(_runtime.stage(), true);
    if (!o) {
      *why = "no visible object matches " + base;
      return std::nullopt;
    }
    auto b = o->getBounds(&_runtime.stage());
    // Bounds at 100,50 sized 200 by 80 with the fractions 0.5,0.25 give the point 200,70.
    return rt::Point{b.x + b.width * fraction.x, b.y + b.height * fraction.y};
  }
  auto comma = arg.find(',');
  if (comma != std::string::npos) {
    double x = 0, y = 0;
    if (toDouble(arg.substr(0, comma), x) && toDouble(arg.substr(comma + 1), y)) return rt::Point{x, y};
    *why = "\"" + arg + "\" is not X,Y";
    return std::nullopt;
  }
  auto p = ObjectPath::parse(arg, why);
  rt::DisplayObject* o = p.select(_runtime.stage(), true);
  if (!o) {
    *why = "no visible object matches " + arg;
    return std::nullopt;
  }
  return o->getBounds(&_runtime.stage()).center();
}

// Commands that need no tick run back to back, so "move", "down" and the start of a "wait" can
// share one call. The position advances just when run() reports the command over; otherwise the
// same command is entered again on the next tick.
bool ScriptRunner::beforeTick() {
  while (!_failed && _pc < _commands.size()) {
    Command& c = _commands[_pc];
    if (!run(c)) return true;  // waits for the tick
    ++_pc;
    _phase = 0;
    // Must go back to -1: a finished wait leaves 0 here, and the next wait would take that as its
    // own count and end at once.
    _waitLeft = -1;
  }
  return false;
}

// Returns true when the command is over, whether done or failed, and false to be called again on
// the next tick. A command spread over ticks finds its place through _phase, which is 0 on its
// first call.
bool ScriptRunner::run(Command& c) {
  const std::string& v = c.verb;
  auto& stage = _runtime.stage();
  if (v == "wait") {
    // "wait 2" loads 2 and gives up two ticks; the third call sees 0, and the commands after it
    // run in that same call. "wait 0" takes no tick.
    if (_waitLeft < 0) _waitLeft = std::stoi(c.args[0]);
    if (_waitLeft == 0) return true;
    --_waitLeft;
    return false;
  }
  if (v == "move") {
    _runtime.pointerMove(std::stod(c.args[0]), std::stod(c.args[1]));
    return true;
  }
  if (v == "down") {
    _runtime.pointerDown();
    return true;
  }
  if (v == "up") {
    _runtime.pointerUp();
    return true;
  }
  if (v == "key") {
    _runtime.keyDown(rt::Keyboard::MENU);
    return true;
  }
  if (v == "click") {
    // Move, press and release fall on three successive ticks, so the game gets a tick to react to
    // each. The spot is looked up once, before the move.
    if (_phase == 0) {
      std::string why;
      auto p = place(c.args[0], &why);
      if (!p) return fail(c, why);
      _runtime.pointerMove(p->x, p->y);
      _phase = 1;
      return false;
    }
    if (_phase == 1) {
      _runtime.pointerDown();
      _phase = 2;
      return false;
    }
    _runtime.pointerUp();
    return true;
  }
  if (v == "drag") {
    // Both ends are placed before the press, so a missing TO fails the command with the button
    // untouched, and anything the press sets moving does not shift the target.
    if (_phase == 0) {
      std::string why;
      auto a = place(c.args[0], &why);
      if (!a) return fail(c, why);
      auto b = place(c.args[2], &why);
      if (!b) return fail(c, why);
      _from = *a;
      _to = *b;
      _moveTicks = c.args.size() == 5 ? std::stoi(c.args[4]) : 10;
      _runtime.pointerMove(_from.x, _from.y);
      _runtime.pointerDown();
      _phase = 1;
      return false;
    }
    // Phases 1 to _moveTicks each move one step: with 10, phase 3 is at 0.3 of the way and phase
    // 10 reaches TO. The release waits for the tick after that.
    if (_phase <= _moveTicks) {
      double k = static_cast<double>(_phase) / _moveTicks;
      _runtime.pointerMove(_from.x + (_to.x - _from.x) * k, _from.y + (_to.y - _from.y) * k);
      ++_phase;
      return false;
    }
    _runtime.pointerUp();
    return true;
  }
  // This branch just builds the points and presses. From phase 1 on, a scribble is played by the
  // stroke branch below, so _points, _moveTicks and _hold must all be set here.
  if (v == "scribble" && _phase == 0) {
    // A zigzag over the object's bounds, rows SCRIBBLE_ROW content pixels apart, in N ticks: the
    // same rows over the art whatever the device size.
    std::string why;
    // Staying 2% inside each edge keeps the pointer within the object's bounds.
    auto a = place(c.args[0] + "@0.02,0.02", &why);
    if (!a) return fail(c, why);
    auto b = place(c.args[0] + "@0.98,0.98", &why);
    if (!b) return fail(c, why);
    int rows = scribbleRows(std::abs(b->y - a->y), scribbleRowPixels());
    _points.clear();
    for (int r = 0; r <= rows; ++r) {
      double y = a->y + (b->y - a->y) * r / rows;
      // Alternating the direction starts each pass on the side where the last one ended, so the
      // two are joined by a short vertical step.
      bool rightward = r % 2 == 0;
      _points.push_back({rightward ? a->x : b->x, y});
      _points.push_back({rightward ? b->x : a->x, y});
    }
    size_t n = c.args.size();
    _hold = n >= 1 && c.args[n - 1] == "hold";
    int ticks = (n >= 3 && c.args[1] == "in") ? std::stoi(c.args[2]) : 60;
    // Shares the ticks among the segments, rounding down: 10 rows give 22 points and 21 segments,
    // and 60 / 21 is 2 ticks each, 42 in all. With more segments than ticks, each still gets one.
    _moveTicks = std::max(1, ticks / static_cast<int>(_points.size() - 1));
    _runtime.pointerMove(_points[0].x, _points[0].y);
    _runtime.pointerDown();
    _phase = 1;
    return false;
  }
  if (v == "stroke" || v == "scribble") {
    if (_phase == 0) {
      // An earlier "scribble ... hold" may have left this set, and the stroke would then end
      // without a release.
      _hold = false;
      size_t n = c.args.size();
      _moveTicks = 10;
      if (n >= 2 && c.args[n - 2] == "in") {
        _moveTicks = std::stoi(c.args[n - 1]);
        n -= 2;
      }
      _points.clear();
      // All points are placed before the press, so a path without a match fails while the button
      // is still up.
      for (size_t k = 0; k < n; ++k) {
        std::string why;
        auto p = place(c.args[k], &why);
        if (!p) return fail(c, why);
        _points.push_back(*p);
      }
      _runtime.pointerMove(_points[0].x, _points[0].y);
      _runtime.pointerDown();
      _phase = 1;
      return false;
    }
    // One pointer movement per tick, N of them along each segment.
    int total = static_cast<int>(_points.size() - 1) * _moveTicks;
    if (_phase <= total) {
      // Phases count from 1. With 10 ticks a segment, phase 10 is the end of segment 0 and phase
      // 11 is a tenth into segment 1. Without the -1, the last phase would read past the end of
      // _points.
      size_t seg = static_cast<size_t>((_phase - 1) / _moveTicks);
      double k = static_cast<double>(_phase - static_cast<int>(seg) * _moveTicks) / _moveTicks;
      const rt::Point& a = _points[seg];
      const rt::Point& b = _points[seg + 1];
      _runtime.pointerMove(a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k);
      ++_phase;
      return false;
    }
    // After a hold the button stays down until a later command releases it.
    if (!_hold) _runtime.pointerUp();
    return true;
  }
  if (v == "until") {
    // The condition is tested before the count, so "max 3" looks on four successive calls and "max
    // 0" looks once.
    if (_waitLeft < 0) _waitLeft = c.args.size() == 3 ? std::stoi(c.args[2]) : 600;
    if (c.args[0] == IDLE) {
      if (_runtime.idle()) return true;
      if (_waitLeft == 0) return fail(c, "still busy (a screen change has not ended) in time");
      --_waitLeft;
      return false;
    }
    std::string why;
    auto p = ObjectPath::parse(c.args[0], &why);
    if (p.select(stage, true)) return true;
    if (_waitLeft == 0) return fail(c, "no visible object matched in time");
    --_waitLeft;
    return false;
  }
  if (v == "shot") {
    std::string why;
    if (!_shot) return fail(c, "screenshots are not available here");
    if (!_shot(c.args[0], &why)) return fail(c, why);
    return true;
  }
  if (v == "windowshot") {
    std::string why;
    // An empty reason stands for the absent callback, but also covers a callback that failed
    // without giving one.
    if (!_windowShot || !_windowShot(c.args[0], &why)) return fail(c, why.empty() ? "there is no window" : why);
    return true;
  }
  if (v == "tree") {
    std::string json = treeJson(stage);
    if (_treeWriter) {
      std::string why;
      if (!_treeWriter(c.args[0], json, &why)) return fail(c, why);
      return true;
    }
    WriteResult r = AtomicFile::writeReplacing(
        c.args[0], std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(json.data()), json.size()));
    if (!r) return fail(c, r.reason);
    return true;
  }
  if (v == "expect") {
    std::string why;
    auto p = ObjectPath::parse(c.args[0], &why);
    const std::string& what = c.args[1];
    // Handled before the lookup of a single object, because "count 0" has to succeed when nothing
    // matches. Hidden objects are counted too.
    if (what == "count") {
      int want = std::stoi(c.args[2]);
      int got = static_cast<int>(p.matches(stage, false).size());
      if (got != want) return fail(c, "found " + std::to_string(got) + " matches");
      return true;
    }
    rt::DisplayObject* o = p.select(stage, false);
    if (what == "hidden") {
      // Requires that no match is visible, so it also passes when nothing matches at all.
      auto all = p.matches(stage, true);
      if (!all.empty()) return fail(c, "a matching object is visible");
      return true;
    }
    if (!o) return fail(c, "no object matches");
    if (what == "visible") {
      if (!p.select(stage, true)) return fail(c, "the object or one of its ancestors is hidden");
      return true;
    }
    // Just "frame" is left at this point, as validate() lets no other word through.
    auto* mc = dynamic_cast<rt::MovieClip*>(o);
    if (!mc) return fail(c, "the object is not a clip");
    if (mc->currentFrame() != std::stoi(c.args[2]))
      return fail(c, "it is on frame " + std::to_string(mc->currentFrame()));
    return true;
  }
  // validate() refuses unknown verbs, so this is reached when a verb is added there without a
  // branch here.
  return fail(c, "unknown command");
}

const char* ScriptRunner::usageLine() {
  return "script commands: wait N | move X Y | down | up | key menu | click PATH | drag FROM to TO [in N] | stroke "
         "POINT POINT ... [in N] | "
         "scribble PATH [in N] [hold] | "
         "until PATH|idle [max N] | shot FILE | windowshot FILE | tree FILE | expect PATH visible|hidden|frame N|count "
         "N";
}

std::string ScriptRunner::treeJson(rt::Stage& stage) { return treeOf(stage, stage).dump(1) + "\n"; }

}  // namespace platform
