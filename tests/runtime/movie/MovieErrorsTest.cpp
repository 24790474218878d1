/*
 * Feeds broken movie descriptions to the loader and checks that it refuses them with messages
 * giving the place and the problem. A table of small movies drives one parameterized test that
 * compares the complete error list; separate tests cover missing files, links out of the movie
 * folder, clips that contain themselves, size limits, and cut or altered copies of a good movie.
 * Tests usually write a temporary folder with TempMovie, call load() and look for a line prefix
 * and a piece of the message. Moving a line break in a movie text changes the expected line
 * numbers.
 */
#include <gtest/gtest.h>
#include <fstream>
#include <regex>
#include "MovieTestSupport.h"
#include "runtime/graphics/BitmapData.h"
#include "runtime/movie/JsonDocument.h"

namespace fs = std::filesystem;

namespace {

using movietest::hasMessage;
using movietest::TempMovie;

// One message the loader has to give. The part is only a piece of the wording, so the rest of a
// message can change without touching the table; for a damaged asset it may be as little as the
// file's path.
struct Expect {
  int line;
  const char* part;
};

// One row of the table. The name also becomes the end of the test's name with punctuation and
// spaces replaced, so two rows must differ in more than that: "bad JSON" and "bad-JSON" would both
// turn into bad_JSON.
struct BrokenMovie {
  const char* name;
  const char* text;  // movie.json; its first line is line 1
  // This has to be the complete list, because the test compares the number of messages as well. A
  // line with several problems takes one entry for each.
  std::vector<Expect> errors;
};

// Each movie is broken in one or more ways; every problem must be reported, with its line.
const BrokenMovie kBroken[] = {
    {"bad JSON",
     R"({
  "document": "Root",
  "symbols": { "Root": { "type": "clip" },, }
})",
     {{3, "bad JSON: syntax error"}}},

    {"empty file", "", {{1, "bad JSON"}}},

    {"not an object", "[1, 2]", {{1, "the movie description must be an object, got a list"}}},

    {"newer format",
     R"({
  "version": 2, "document": "Root",
  "symbols": { "Root": { "type": "clip" } }
})",
     {{2, "format version 2 is newer than this program reads (1)"}}},

    {"unknown symbol",
     R"({
  "document": "Root",
  "symbols": { "Root": { "type": "clip", "layers": [
    { "place": { "symbol": "Nope" } } ] } }
})",
     {{4, "unknown symbol \"Nope\""}}},

    {"classes",
     R"({
  "document": "Root",
  "symbols": {
    "A": { "type": "clip", "class": "game.units::Screen" },
    "B": { "type": "clip", "class": "runtime.display::Sprite" },
    "C": { "type": "clip", "class": "tests.movie::AbstractScreen" },
    "D": { "type": "clip", "class": 5 },
    "Root": { "type": "clip", "layers": [ { "place": [ { "symbol": "A" }, { "symbol": "B" } ] } ] } }
})",
     {{4, "unknown class \"game.units::Screen\" (did you mean \"tests.movie::Screen\"?)"},
      {5, "class \"runtime.display::Sprite\" is not a clip"},
      {6, "class \"tests.movie::AbstractScreen\" cannot be made from content"},
      {7, "\"class\" must be a qualified class name"}}},

    {"instance properties",
     R"({
  "document": "Root",
  "symbols": {
    "S": { "type": "clip", "class": "tests.movie::Screen" },
    "Root": { "type": "clip", "layers": [ { "place": { "symbol": "S", "properties": {
      "next_fram": 4,
      "through_LS": 1,
      "next_frame": -2,
      "transition_no": 1.5,
      "title": 3,
      "speed": "fast",
      "offset": [1] } } } ] },
    "Root2": { "type": "clip", "layers": [ { "place": { "symbol": "S", "properties": { "offset": 3e9 } } } ] } }
})",
     {{6, "class tests.movie::Screen (symbol \"S\") has no instance property \"next_fram\""},
      {7, "instance property \"through_LS\" of tests.movie::Screen expects a boolean, got a number"},
      {8, "\"next_frame\" of tests.movie::Screen expects an unsigned whole number, got -2"},
      {9, "\"transition_no\" of tests.movie::Screen expects a whole number, got 1.5"},
      {10, "\"title\" of tests.movie::Screen expects a text, got a number"},
      {11, "\"speed\" of tests.movie::Screen expects a number, got a text"},
      {12, "instance property \"offset\" must be a boolean, a number or a text, got a list"},
      {13, "\"offset\" of tests.movie::Screen expects a whole number, got 3e+09 (outside -2147483648..2147483647)"}}},

    {"frame actions",
     R"({
  "document": "Root",
  "symbols": { "Root": { "type": "clip", "frames": 5, "labels": { "a": 2 }, "actions": {
    "1": ["stopp"],
    "2": [["gotoAndPlay"]],
    "3": [["gotoAndPlay", "b"]],
    "4": [["gotoAndStop", 9]],
    "5": [["play", 1], 42],
    "6": ["stop"] } } }
})",
     {{4, "unknown frame action \"stopp\""},
      {5, "frame action \"gotoAndPlay\" takes 1 argument, got 0"},
      {6, "argument 1 names no frame label: \"b\""},
      {7, "argument 1 is 9, not a frame of 1..5"},
      {8, "frame action \"play\" takes 0 arguments, got 1"},
      {8, "a frame action must be a verb"},
      {9, "\"6\" is not a frame of 1..5"}}},

    {"tweens",
     R"({
  "document": "Root",
  "symbols": { "B": { "type": "shape", "art": "art/pieces.svg#box" },
    "Root": { "type": "clip", "layers": [ { "keyframes": [
      { "frame": 1, "place": { "symbol": "B", "name": "a" }, "tween": "linear" },
      { "frame": 3, "place": { "symbol": "B", "name": "b" }, "tween": 5 },
      { "frame": 2 } ] },
      { "keyframes": [ { "frame": 1, "place": { "symbol": "B" }, "tween": "quadOutt" },
                       { "frame": 2, "place": { "symbol": "B" }, "tween": "linear" } ] } ] } }
})",
     {{5, "the tween has nothing to move"},
      {6, "\"tween\" must be an ease name"},
      {7, "keyframes must be in increasing frame order: 2 after 3"},
      {8, "unknown ease \"quadOutt\""},
      {9, "a tween needs a later keyframe in the same layer"}}},

    {"assets",
     R"({
  "document": "Root",
  "symbols": {
    "A": { "type": "shape", "art": "art/missing.svg" },
    "B": { "type": "shape", "art": "art/pieces.svg#nope" },
    "C": { "type": "shape", "art": "art/notsvg.svg" },
    "D": { "type": "image", "file": "img/fake.png" },
    "E": { "type": "sound", "file": "snd/fake.wav" },
    "F": { "type": "sound", "file": "snd/beep.mp3" },
    "G": { "type": "image", "file": "img/none.png" },
    "H": { "type": "shape", "art": "art/pieces.svg#" },
    "Root": { "type": "clip" } }
})",
     {{4, "\"art/missing.svg\": missing asset file"},
      {5, "art/pieces.svg: no element with id 'nope'"},
      {6, "art/notsvg.svg"},
      {7, "img/fake.png"},
      {8, "\"snd/fake.wav\": not a WAV file"},
      {9, "a sound must be a WAV (.wav) or OGG (.ogg) file"},
      {10, "\"img/none.png\": missing asset file"},
      {11, "an empty element id after '#'"}}},

    {"paths out of the folder",
     R"({
  "document": "Root",
  "symbols": {
    "A": { "type": "shape", "art": "/etc/passwd" },
    "B": { "type": "shape", "art": "../outside.svg#x" },
    "C": { "type": "image", "file": "img/../../x.png" },
    "D": { "type": "sound", "file": "C:\\sounds\\x.wav" },
    "Root": { "type": "clip" } }
})",
     {{4, "absolute paths are not allowed"},
      {5, "\"..\" would leave the movie folder"},
      {6, "\"..\" would leave the movie folder"},
      {7, "use '/' between folder names"}}},

    {"keys and values",
     R"({
  "document": "Root",
  "stage": { "width": 0, "height": 600.5, "frameRate": 30, "colour": "#fff" },
  "symbols": { "B": { "type": "shape", "art": "art/pieces.svg#box" },
    "Root": { "type": "clip", "layers": [ { "place": [
      { "symbol": "B", "rotaton": 5 },
      { "symbol": "B", "alpha": 2, "blend": "multiply", "visible": "yes" },
      { "symbol": "B", "tint": { "color": "red" }, "filters": [ { "type": "shadow" } ] },
      { "symbol": "B", "matrix": [1, 0, 0, 1], "x": 3 },
      { "symbol": "B", "scale": 2, "scaleX": 1, "cacheAsBitmap": 1 } ] } ] } }
})",
     {{3, "\"width\" is 0, outside 1..16384"},
      {3, "\"height\" must be a whole number, got 600.5"},
      {3, "unknown key \"colour\" in \"stage\" (did you mean \"color\"?)"},
      {6, "unknown key \"rotaton\" in a placement (did you mean \"rotation\"?)"},
      {7, "\"alpha\" is 2, outside 0..1"},
      {7, "unknown blend mode \"multiply\""},
      {7, "\"visible\" must be true or false, got a text"},
      {8, "\"color\" must be a colour such as \"#ff8800\", got \"red\""},
      {8, "a filter needs a \"type\": \"blur\" or \"glow\", got \"shadow\""},
      {9, "\"x\" cannot be given with \"matrix\""},
      {10, "use either \"scale\" or \"scaleX\" and \"scaleY\""},
      {10, "\"cacheAsBitmap\" must be true or false"}}},

    {"symbols and the document",
     R"({
  "document": "Snd",
  "symbols": {
    "Snd": { "type": "sound", "file": "snd/beep.wav" },
    "Other": { "type": "sound", "file": "snd/beep.wav", "class": "Snd" },
    "X": { "type": "movie" },
    "Y": [],
    "Root": { "type": "clip", "frames": 200000 },
    "Z": { "type": "clip", "layers": [ { "place": { "symbol": "Snd" } } ] } }
})",
     {{2, "the document symbol \"Snd\" is a sound, not a clip"},
      {4, "the sound class \"Snd\" is already used by symbol \"Other\""},
      {6, "unknown type \"movie\""},
      {7, "symbol \"Y\" must be an object, got a list"},
      {8, "\"frames\" is 200000, outside 1..100000"},
      {9, "\"Snd\" is a sound; sounds are played by class, not placed"}}},

    {"required and repeated keys",
     R"({
  "symbols": {
    "B": { "type": "shape" },
    "B": { "type": "shape", "art": "art/pieces.svg" },
    "T": { "type": "text", "wrap": true, "align": "middle" },
    "C": { "type": "clip", "layers": [ { "place": { "name": "x" } } ] } }
})",
     {{1, "the movie description needs \"document\""},
      {4, "the key \"B\" appears twice in one object"},
      {5, "symbol \"T\" needs \"text\""},
      {5, "\"wrap\" needs a \"width\" to wrap at"},
      {5, "\"align\" must be \"left\", \"center\" or \"right\", got \"middle\""},
      {6, "a placement needs \"symbol\""}}},

    {"masks and continuing objects",
     R"({
  "document": "Root",
  "symbols": { "B": { "type": "shape", "art": "art/pieces.svg#box" },
    "S": { "type": "clip", "class": "tests.movie::Screen" },
    "Root": { "type": "clip", "layers": [
      { "place": { "symbol": "B", "name": "m", "mask": "nowhere" } },
      { "keyframes": [
        { "frame": 1, "place": { "symbol": "S", "name": "s", "properties": { "next_frame": 1 } } },
        { "frame": 2, "place": { "symbol": "S", "name": "s", "properties": { "next_frame": 2 }, "mask": "m" } },
        { "frame": 30, "place": { "symbol": "B", "name": "me", "mask": "me" } } ] } ] } }
})",
     {{6, "the mask \"nowhere\" of \"m\" is not placed on frame 1 of \"Root\""},
      {9, "instance properties are set once, on the first keyframe of an object"},
      {9, "the mask of \"s\" is set on its first keyframe (frame 1)"},
      {10, "an object cannot mask itself"}}},

    {"no errors that follow from others",
     R"({
  "symbols": { "B": { "type": "shape", "art": "art/pieces.svg#box" },
    "Root": { "type": "clip", "layers": [
      { "keyframes": [ { "frame": 1, "place": { "symbol": "B", "name": "b" }, "tween": "linear" },
                       { "frame": 5, "place": { "symbol": "Bx", "name": "b" } } ] },
      { "place": [ { "symbol": "B", "name": "m", "matrix": [1] }, { "symbol": "B", "mask": "m" } ] } ] } }
})",
     {{1, "the movie description needs \"document\""},
      {5, "unknown symbol \"Bx\""},
      {6, "\"matrix\" must be [a, b, c, d, tx, ty]"}}},

    {"clip sections",
     R"({
  "document": "Root",
  "symbols": {
    "Root": { "type": "clip", "frames": 3, "origin": "center", "labels": { "x": 4, "": 1 },
      "actions": { "1": "stop" },
      "layers": [ { "keyframes": [ { "frame": 9 } ], "place": [] }, 5,
                  { "keyframes": [ { "frame": 4 } ] } ] } }
})",
     {{4, "\"origin\" moves the clip's \"art\""},
      {4, "label \"x\": 4 is not a frame of 1..3"},
      {4, "a frame label must not be empty"},
      {5, "the actions of frame 1 must be a list"},
      {6, "a layer has either \"place\""},
      {6, "a layer must be an object, got a number"},
      {7, "keyframe at frame 4 is past the clip's last frame (3)"}}},
};

// Takes its rows from kBroken through the instantiation below, so a new row becomes a test of its
// own without more code.
class BrokenMovies : public ::testing::TestWithParam<BrokenMovie> {};

TEST_P(BrokenMovies, EveryProblemIsReportedWithItsLine) {
  const BrokenMovie& c = GetParam();
  TempMovie m(c.text);
  rt::MovieLoad load = m.load();
  EXPECT_FALSE(load.ok());
  // A failed load hands out no movie at all, not one with the faulty parts left out.
  EXPECT_EQ(load.movie, nullptr);
  for (const Expect& e : c.errors)
    EXPECT_TRUE(hasMessage(load.errors, "movie.json:" + std::to_string(e.line) + ": ", e.part))
        << "missing: movie.json:" << e.line << ": ..." << e.part << "\ngot:\n"
        << load.errorText();
  // Nothing else than what the case lists, every message has the file:line form, in line order,
  // and names files relative to the movie folder.
  EXPECT_EQ(load.errors.size(), c.errors.size()) << load.errorText();
  // regex_match has to cover the whole message, and the dot does not match a line break, so a
  // message that runs over two lines fails as well.
  const std::regex form(R"(movie\.json:[0-9]+: .+)");
  int previous = 0;
  for (auto& e : load.errors) {
    EXPECT_TRUE(std::regex_match(e, form)) << e;
    EXPECT_EQ(e.find(m.dir().string()), std::string::npos) << e;
    // The prefix "movie.json:" has 11 characters, so the rest starts with the line number, and
    // stoi stops at the colon after it: "movie.json:12: text" gives 12.
    int line = std::stoi(e.substr(11));
    EXPECT_GE(line, previous) << e;
    previous = line;
  }
}

INSTANTIATE_TEST_SUITE_P(Loader, BrokenMovies, ::testing::ValuesIn(kBroken), [](const auto& p) {
  std::string n = p.param.name;
  // GoogleTest accepts only letters, digits and underscores in these names, so "not an object"
  // becomes not_an_object. The cast is needed because isalnum is undefined for negative char
  // values.
  for (auto& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

TEST(MovieErrors, FoldersAndDescriptionsThatAreNotThere) {
  auto none = rt::Movie::load("/nonexistent/movie");
  ASSERT_FALSE(none.ok());
  // The whole list is compared: a missing folder gives this one message, without a line number,
  // and no second one about the description that is missing with it.
  EXPECT_EQ(none.errors, std::vector<std::string>{"/nonexistent/movie: no such movie folder"});

  TempMovie empty("{}");
  // TempMovie has just written a description, so it is deleted again to get a folder that exists
  // but has no movie.json.
  fs::remove(empty.dir() / "movie.json");
  auto missing = empty.load();
  ASSERT_EQ(missing.errors.size(), 1u);
  EXPECT_NE(missing.errors[0].find("\"movie.json\": missing asset file"), std::string::npos) << missing.errors[0];
}

// Neither path has ".." or a leading slash, so checks on the text alone would accept both. One
// link is the file itself, the other is a folder on the way to the file; the loader has to follow
// both to see where they end.
TEST(MovieErrors, LinksThatLeadOutOfTheFolderAreRefused) {
  // The folder the links point to is declared first, so it is destroyed last, after the folders
  // that link into it.
  TempMovie outside("{}", false);
  // The target is a proper SVG, which leaves the link as the reason to refuse it. The temporary
  // stream closes at the end of the statement, so the file is complete before the load.
  std::ofstream(outside.dir() / "secret.svg")
      << "<svg xmlns='http://www.w3.org/2000/svg'><rect width='1' height='1'/></svg>";
  TempMovie m(R"({
  "document": "Root",
  "symbols": {
    "A": { "type": "shape", "art": "art/link.svg" },
    "B": { "type": "shape", "art": "shared/secret.svg" },
    "Root": { "type": "clip" } }
})");
  fs::create_symlink(outside.dir() / "secret.svg", m.dir() / "art" / "link.svg");
  fs::create_symlink(outside.dir(), m.dir() / "shared");
  auto load = m.load();
  EXPECT_TRUE(
      hasMessage(load.errors, "movie.json:4: ", "\"art/link.svg\": leads out of the movie folder through a link"))
      << load.errorText();
  EXPECT_TRUE(hasMessage(load.errors, "movie.json:5: ", "leads out of the movie folder")) << load.errorText();

  // The description itself may not be a link out either.
  TempMovie linked("{}");
  fs::remove(linked.dir() / "movie.json");
  // This description names an existing clip as its document, so the failure below has to come from
  // the link and not from the content.
  std::ofstream(outside.dir() / "movie.json") << R"({"document": "R", "symbols": {"R": {"type": "clip"}}})";
  fs::create_symlink(outside.dir() / "movie.json", linked.dir() / "movie.json");
  auto l = linked.load();
  ASSERT_FALSE(l.ok());
  EXPECT_NE(l.errors.at(0).find("leads out of the movie folder"), std::string::npos) << l.errorText();
}

TEST(MovieErrors, ClipsThatContainThemselvesOnAnyFrame) {
  TempMovie m(R"({
  "document": "Root",
  "symbols": {
    "Self": { "type": "clip", "layers": [ { "place": { "symbol": "Self" } } ] },
    "A": { "type": "clip", "layers": [ { "place": { "symbol": "B" } } ] },
    "B": { "type": "clip", "layers": [ { "place": { "symbol": "C" } } ] },
    "C": { "type": "clip", "layers": [ { "place": { "symbol": "A" } } ] },
    "Later": { "type": "clip", "layers": [ { "keyframes": [ { "frame": 2, "place": { "symbol": "Later" } } ] } ] },
    "Root": { "type": "clip", "layers": [ { "place": [ { "symbol": "A" }, { "symbol": "Later" } ] } ] } }
})");
  auto load = m.load();
  ASSERT_FALSE(load.ok());
  EXPECT_TRUE(
      hasMessage(load.errors, "movie.json:4: ", "clip \"Self\" contains itself on its first frame (Self > Self)"))
      << load.errorText();
  EXPECT_TRUE(
      hasMessage(load.errors, "movie.json:7: ", "clip \"A\" contains itself on its first frame (A > B > C > A)"))
      << load.errorText();
  // On a later frame each copy makes another when it gets there: one level deeper each time.
  EXPECT_TRUE(hasMessage(load.errors,
                         "movie.json:8: ", "clip \"Later\" contains itself (Later > Later, on frame 2 of \"Later\")"))
      << load.errorText();
  // Three loops give three messages. B and C lie on A's loop and do not report it again, and Root
  // gets no error for placing clips that are faulty themselves.
  EXPECT_EQ(load.errors.size(), 3u) << load.errorText();
}

// The smallest movies that hung the program or slowed it to a crawl, through a go-to or
// playback to a frame that places the clip itself, directly or through another clip.
TEST(MovieErrors, SelfContainmentReachedByAGoToOrByPlayingIsRefused) {
  // The line is counted in the assembled movie, not within the symbols text, which is only the
  // middle part of it.
  struct Case {
    const char* name;
    const char* symbols;
    int line;
    const char* part;
  };
  const Case cases[] = {
      {"go-to in the first frame's action",
       R"("A": { "type": "clip", "frames": 2, "actions": { "1": [["gotoAndStop", 2]] },
        "layers": [ { "keyframes": [ { "frame": 2, "place": { "symbol": "A" } } ] } ] })",
       5, "clip \"A\" contains itself (A > A, on frame 2 of \"A\")"},
      {"stopped on frame 2",
       R"("A": { "type": "clip", "actions": { "2": ["stop"] },
        "layers": [ { "keyframes": [ { "frame": 2, "place": { "symbol": "A" } } ] } ] })",
       5, "clip \"A\" contains itself (A > A, on frame 2 of \"A\")"},
      {"through another clip's later frame",
       R"("A": { "type": "clip", "layers": [ { "place": { "symbol": "B" } } ] },
    "B": { "type": "clip", "layers": [ { "keyframes": [ { "frame": 3, "place": { "symbol": "A" } } ] } ] })",
       5, "clip \"A\" contains itself (A > B > A, on frame 3 of \"B\")"},
  };
  for (const Case& c : cases) {
    TempMovie m(std::string(R"({
  "document": "Root",
  "symbols": {
    )") + c.symbols +
                R"(,
    "Root": { "type": "clip", "layers": [ { "place": { "symbol": "A" } } ] } }
})");
    auto load = m.load();
    ASSERT_FALSE(load.ok()) << c.name;
    EXPECT_TRUE(hasMessage(load.errors, "movie.json:" + std::to_string(c.line) + ": ", c.part))
        << c.name << ": " << load.errorText();
    // Root places A too but is not part of the loop, so one message is expected and no other that
    // follows from it.
    EXPECT_EQ(load.errors.size(), 1u) << c.name << ": " << load.errorText();
  }
}

// One movie that loads under the default limits is loaded again under tighter ones, so each
// refusal comes from a limit and not from the content. The first round tightens several limits
// together; the later ones reset to the defaults and tighten one.
TEST(MovieErrors, SizesAreBounded) {
  // A chain of clips four deep, each with three children of the next.
  const char* text = R"({
  "document": "A",
  "symbols": {
    "B0": { "type": "shape", "art": "art/pieces.svg#box" },
    "A": { "type": "clip", "layers": [ { "place": [ { "symbol": "B" }, { "symbol": "B" }, { "symbol": "B" } ] } ] },
    "B": { "type": "clip", "layers": [ { "place": [ { "symbol": "C" }, { "symbol": "C" }, { "symbol": "C" } ] } ] },
    "C": { "type": "clip", "layers": [ { "place": [ { "symbol": "B0" }, { "symbol": "B0" }, { "symbol": "B0" } ] } ] },
    "Long": { "type": "clip", "layers": [ { "keyframes": [
      { "frame": 1, "place": { "symbol": "B0" }, "tween": true }, { "frame": 50, "place": { "symbol": "B0", "x": 9 } } ] } ] } }
})";
  TempMovie m(text);
  // The starting point for the rest: without this check, an error in the movie text itself could
  // be taken for the work of a limit.
  ASSERT_TRUE(m.load().ok()) << m.load().errorText();

  rt::MovieLimits tight;
  tight.maxInstances = 30;  // A makes 1 + 3 * (1 + 3 * (1 + 3)) = 40 objects
  tight.maxNesting = 2;     // A > B > C is three clips deep
  tight.maxFrameEntries = 20;
  tight.maxFrames = 40;
  auto load = m.load(tight);
  ASSERT_FALSE(load.ok());
  // Only A is over these two limits. B makes 1 + 3 * (1 + 3) = 13 objects and is two clips deep,
  // which both allow, so the messages carry A's line and not B's.
  EXPECT_TRUE(hasMessage(load.errors, "movie.json:5: ", "clip \"A\" makes more than 30 objects on its first frame"))
      << load.errorText();
  EXPECT_TRUE(hasMessage(load.errors, "movie.json:5: ", "clip \"A\" nests clips 3 deep on its first frame (at most 2)"))
      << load.errorText();
  EXPECT_TRUE(hasMessage(load.errors, "movie.json:9: ", "\"frame\" is 50, outside 1..40")) << load.errorText();

  tight = {};
  tight.maxFrameEntries = 20;
  auto motion = m.load(tight);
  EXPECT_TRUE(hasMessage(motion.errors, "movie.json:9: ", "the movie needs more than 20 per-frame entries"))
      << motion.errorText();

  tight = {};
  tight.maxSymbols = 3;
  EXPECT_TRUE(hasMessage(m.load(tight).errors, "movie.json:3: ", "more than 3 symbols"));

  tight = {};
  tight.maxFileBytes = 100;
  auto big = m.load(tight);
  // The size of the file is refused as a whole, so this message stands alone, with none about the
  // contents.
  ASSERT_EQ(big.errors.size(), 1u);
  EXPECT_NE(big.errors[0].find("larger than 100 bytes"), std::string::npos) << big.errorText();
}

TEST(MovieErrors, HugeImagesAndLongActionListsAreRefused) {
  TempMovie m(R"({
  "document": "Root",
  "symbols": {
    "Big": { "type": "image", "file": "img/big.png" },
    "Root": { "type": "clip", "frames": 90000, "actions": { "90000": ["stop"] } } }
})");
  // A PNG header that declares 100000 x 100000 pixels, with no pixels after it.
  const unsigned char header[] = {0x89, 'P', 'N', 'G',  '\r', '\n', 0x1A, '\n', 0,    0, 0, 13, 'I', 'H', 'D',
                                  'R',  0,   1,   0x86, 0xA0, 0,    1,    0x86, 0xA0, 8, 6, 0,  0,   0};
  // Binary mode matters because the header holds line break bytes, which a text stream may
  // translate on some platforms. With no pixels in the file, the refusal has to rest on the
  // declared size; at 4 bytes a pixel the image would take 40 GB.
  std::ofstream(m.dir() / "img" / "big.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(header), sizeof header);
  rt::MovieLimits limits;
  // 90000 frames are within the 100000 a clip may have, so it is this limit that refuses Root. Its
  // single action, on the last frame, is enough to need more than 50000 entries.
  limits.maxFrameEntries = 50000;
  auto load = m.load(limits);
  EXPECT_TRUE(hasMessage(load.errors,
                         "movie.json:4: ", "\"img/big.png\": 100000 x 100000 pixels is more than an image may have"))
      << load.errorText();
  EXPECT_TRUE(hasMessage(load.errors, "movie.json:5: ", "the movie needs more than 50000 per-frame entries"))
      << load.errorText();
  EXPECT_EQ(load.errors.size(), 2u) << load.errorText();
}

// 150 image symbols of one large PNG once took 150 decoded copies; a file is decoded once, and
// the decoded pixels of distinct files are bounded together.
TEST(MovieErrors, ImagesOfOneFileAreDecodedOnceAndTheirTotalIsBounded) {
  std::string symbols;
  for (int i = 0; i < 150; ++i)
    symbols += "\"P" + std::to_string(i) + "\": { \"type\": \"image\", \"file\": \"img/a.png\" },\n";
  TempMovie m("{\n\"document\": \"Root\",\n\"symbols\": {\n" + symbols +
              "\"Z\": { \"type\": \"image\", \"file\": \"img/b.png\" },\n\"Root\": { \"type\": \"clip\" } }\n}");
  // The images are saved after TempMovie has made its folder and before the first load. Their
  // colours differ, so the two files differ in content as well as in name.
  rt::BitmapData(64, 64, true, 0xFF112233).savePng((m.dir() / "img" / "a.png").string());
  rt::BitmapData(64, 64, true, 0xFF445566).savePng((m.dir() / "img" / "b.png").string());
  auto load = m.load();
  ASSERT_TRUE(load.ok()) << load.errorText();
  auto shared = load.movie->symbol("P0")->bitmap;
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->getPixel32(5, 5), 0xFF112233u);
  // Compares the pointers and not the pixels: equal pixels would also be found in 150 separate
  // copies, which is what this has to rule out.
  for (int i = 1; i < 150; ++i) EXPECT_EQ(load.movie->symbol("P" + std::to_string(i))->bitmap, shared) << i;
  EXPECT_NE(load.movie->symbol("Z")->bitmap, shared);

  rt::MovieLimits limits;
  limits.maxImageBytes = 64 * 64 * 4 + 100;  // room for one of the two files, however often it is used
  auto tight = m.load(limits);
  ASSERT_FALSE(tight.ok());
  ASSERT_EQ(tight.errors.size(), 1u) << tight.errorText();
  EXPECT_TRUE(hasMessage(tight.errors, "movie.json:154: ",
                         "\"img/b.png\": decoding its 64 x 64 pixels would take the movie's images past"))
      << tight.errorText();
}

TEST(MovieErrors, ManyErrorsAreCountedBeyondTheOnesKept) {
  std::string text =
      "{\n\"document\": \"Root\",\n\"symbols\": {\n\"Root\": {\"type\": \"clip\", \"layers\": [{\"place\": [\n";
  for (int i = 0; i < 50; ++i)
    text += std::string(i ? "," : "") + "{\"symbol\": \"Missing" + std::to_string(i) + "\"}\n";
  text += "]}]}}}\n";
  TempMovie m(text);
  rt::MovieLimits limits;
  limits.maxErrors = 10;
  auto load = m.load(limits);
  // Ten messages are kept and one is added that counts the rest: 50 - 10 = 40. That last one
  // stands for no single place, so it has no line number.
  ASSERT_EQ(load.errors.size(), 11u);
  EXPECT_EQ(load.errors.front(), "movie.json:5: unknown symbol \"Missing0\"");
  EXPECT_EQ(load.errors.back(), "movie.json: 40 more errors not shown");
}

TEST(MovieErrors, EveryTruncationOfAGoodMovieFailsCleanly) {
  std::ifstream in(movietest::moviesData() / "small" / "movie.json");
  std::string full((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // If the file could not be read, full would be empty and the loop below would pass without a
  // single load; this check prevents that.
  ASSERT_GT(full.size(), 100u);
  TempMovie m("");
  // Every cut drops at least three characters, so it never removes just a final line break, which
  // would leave a good movie. Steps of 13 bytes limit the number of loads and still cut at many
  // kinds of places, inside keys, numbers and strings.
  for (size_t n = 0; n + 2 < full.size(); n += 13) {
    // The same folder is used for every cut; trunc replaces the previous text, and the stream is
    // closed before load() reads the file.
    std::ofstream(m.dir() / "movie.json", std::ios::trunc) << full.substr(0, n);
    auto load = m.load();
    ASSERT_FALSE(load.ok()) << n;
    ASSERT_FALSE(load.errors.empty());
    // rfind with position 0 can match only at the start, so this tests for a prefix without
    // searching the whole message.
    EXPECT_EQ(load.errors[0].rfind("movie.json:", 0), 0u) << load.errors[0];
  }
}

}  // namespace

namespace {

// Appends the JSON pointer of v and then those of everything inside it, parents before children.
// Called with at "/m" and the value {"a": [7]}, it adds "/m", "/m/a" and "/m/a/0".
// JsonDocument::child does the joining, so a key with '/' or '~' in it is escaped and still leads
// to the right value.
void collectPointers(const nlohmann::json& v, const std::string& at, std::vector<std::string>& out) {
  out.push_back(at);
  if (v.is_object())
    for (auto& [k, child] : v.items()) collectPointers(child, rt::JsonDocument::child(at, k), out);
  else if (v.is_array())
    for (size_t i = 0; i < v.size(); ++i) collectPointers(v[i], rt::JsonDocument::child(at, i), out);
}

// Every value of a good movie replaced by values of other kinds: loading never crashes, and
// either fails with proper messages or gives a movie whose document can be made.
TEST(MovieErrors, ValuesOfTheWrongKindAnywhereFailCleanly) {
  std::ifstream in(movietest::moviesData() / "small" / "movie.json");
  // The two flags make the parser throw on bad JSON and skip comments. An unreadable movie thus
  // fails the test here instead of giving an empty list of pointers.
  nlohmann::json good = nlohmann::json::parse(in, nullptr, true, true);
  std::vector<std::string> pointers;
  collectPointers(good, "", pointers);
  const nlohmann::json substitutes[] = {nullptr, nlohmann::json::array(), nlohmann::json::object(), "x", -1e300, true,
                                        0};
  TempMovie m("");
  const std::regex form(R"(movie\.json:[0-9]+: .+)");
  size_t failed = 0, n = 0;
  for (const std::string& p : pointers) {
    // Each value gets one substitute, and the seven are used in turn: the tenth pointer has n = 9
    // and gets index 9 % 7 = 2, the empty object. This keeps the number of loads equal to the
    // number of values, not seven times as many.
    const nlohmann::json& sub = substitutes[n++ % std::size(substitutes)];
    // Each round starts from a fresh copy, so only one value differs from the good movie and a
    // failure can be traced to the pointer p.
    nlohmann::json bad = good;
    bad[nlohmann::json::json_pointer(p)] = sub;
    std::ofstream(m.dir() / "movie.json", std::ios::trunc) << bad.dump(1);
    rt::MovieLoad load = m.load();
    // A substitute can happen to suit its place, such as a text where a text belongs, so a
    // successful load is no failure here.
    if (load.ok()) {
      EXPECT_TRUE(load.movie->instantiateRoot()) << p;
      continue;
    }
    ++failed;
    for (auto& e : load.errors) EXPECT_TRUE(std::regex_match(e, form)) << p << " -> " << e;
  }
  // The loop alone would also pass for a loader that accepts everything, so more than half of the
  // altered movies have to be refused.
  EXPECT_GT(failed, pointers.size() / 2);
}

}  // namespace
