/*
 * Writes movies whose description is spread over several JSON files and checks how the loader
 * joins them. The successful case follows nested includes down to built display objects. The
 * others check that a fault is reported with the file and line where it stands, mostly through a
 * table of faults run by one parameterized test. Line numbers in the expected messages depend on
 * the line breaks inside the JSON texts, so reformatting a text means changing its expectation.
 */
#include <gtest/gtest.h>
#include <fstream>
#include "MovieTestSupport.h"

namespace fs = std::filesystem;

namespace {

using movietest::hasMessage;
using movietest::TempMovie;

// Makes the parent folders first, since an output stream does not create them. The stream is a
// temporary that closes at the end of its statement, so the text is in the file before a load
// follows.
void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// The main file includes a screen, which includes a part of its own; symbols refer to each
// other across files in any order.
TEST(MovieInclude, SymbolsOfIncludedFilesJoinTheLibrary) {
  TempMovie m(R"({
  "document": "Root",
  "include": ["screens/title.json"],
  "symbols": {
    "Root": { "type": "clip", "layers": [ { "place": { "symbol": "Title", "name": "title" } } ] } }
})");
  // The nested include is written from the movie folder, not from the folder of the file that
  // names it: "screens/parts/box.json" is found directly under m.dir().
  write(m.dir() / "screens/title.json", R"({
  "include": ["screens/parts/box.json"],
  "symbols": {
    "Title": { "type": "clip", "class": "tests.movie::Screen",
               "layers": [ { "place": { "symbol": "Box", "name": "box" } } ] } }
})");
  write(m.dir() / "screens/parts/box.json",
        R"({ "symbols": { "Box": { "type": "shape", "art": "art/pieces.svg#box" } } })");
  auto load = m.load();
  ASSERT_TRUE(load.ok()) << load.errorText();
  // The names come out sorted, whatever file they came from and whatever order the files were
  // included in.
  EXPECT_EQ(load.movie->symbolNames(), (std::vector<std::string>{"Box", "Root", "Title"}));
  EXPECT_EQ(load.movie->symbol("Title")->where, "screens/title.json:4");
  auto root = load.movie->instantiateRoot();
  auto* title = dynamic_cast<movietest::Screen*>(root->getChildByName("title"));
  ASSERT_TRUE(title);
  // The Box comes from a third file, yet it is already a child when the Screen constructor runs.
  EXPECT_EQ(title->childrenAtConstruction, (std::vector<std::string>{"box"}));
}

// Faults inside an included file name that file and line; the main file's come first.
TEST(MovieInclude, ErrorsNameTheIncludedFileAndLine) {
  TempMovie m(R"({
  "document": "Root",
  "include": ["a.json"],
  "symbols": {
    "Root": { "type": "clip", "layers": [ { "place": { "symbol": "Nope" } } ] } }
})");
  write(m.dir() / "a.json", R"({
  "symbols": {
    "A": { "type": "clip", "layers": [ { "place": { "symbol": "Gone" } } ] },
    "B": { "type": "shape", "art": "art/pieces.svg#nothere" } }
})");
  auto load = m.load();
  ASSERT_FALSE(load.ok());
  // One load collects the faults of both files instead of stopping at the first, and the order of
  // the list is part of what is checked.
  ASSERT_EQ(load.errors.size(), 3u) << load.errorText();
  EXPECT_EQ(load.errors[0], "movie.json:5: unknown symbol \"Nope\"");
  EXPECT_EQ(load.errors[1], "a.json:3: unknown symbol \"Gone\"");
  // rfind with position 0 can match at the start alone, which makes it a test for a prefix.
  EXPECT_EQ(load.errors[2].rfind("a.json:4: ", 0), 0u) << load.errors[2];
  EXPECT_NE(load.errors[2].find("no element with id 'nothere'"), std::string::npos) << load.errors[2];
}

// One row of the fault table: what the main file includes, the files to write beside it, and where
// and how the loader must complain.
struct IncludeFault {
  const char* name;
  const char* include;  // the main file's "include" value
  std::vector<std::pair<const char*, const char*>> files;
  const char* prefix;  // "file:line: " of the message
  const char* part;
};

class MovieIncludeFaults : public ::testing::TestWithParam<IncludeFault> {};

TEST_P(MovieIncludeFaults, AreReportedWhereTheyAre) {
  const IncludeFault& f = GetParam();
  TempMovie m(std::string("{\n  \"document\": \"Root\",\n  \"include\": ") + f.include +
              ",\n  \"symbols\": { \"Root\": { \"type\": \"clip\" } }\n}");
  for (auto& [file, text] : f.files) write(m.dir() / file, text);
  auto load = m.load();
  ASSERT_FALSE(load.ok()) << f.name;
  EXPECT_TRUE(hasMessage(load.errors, f.prefix, f.part)) << f.name << ":\n" << load.errorText();
}

// Written on a single line, so the duplicate symbol case can expect its first definition at
// a.json:1.
const char* kOne = R"({ "symbols": { "One": { "type": "clip" } } })";

INSTANTIATE_TEST_SUITE_P(
    Loader, MovieIncludeFaults,
    ::testing::Values(
        IncludeFault{
            "missing file", R"(["gone.json"])", {}, "movie.json:3: ", "cannot include \"gone.json\": no such file"},
        IncludeFault{"not a list", R"("a.json")", {}, "movie.json:3: ", "\"include\" must be a list"},
        IncludeFault{"not a text", R"([7])", {}, "movie.json:3: ", "an included file must be named by a text"},
        IncludeFault{"outside the folder", R"(["../x.json"])", {}, "movie.json:3: ", "would leave the movie folder"},
        IncludeFault{"itself",
                     R"(["movie.json"])",
                     {},
                     "movie.json:3: ",
                     "including \"movie.json\" makes a cycle (movie.json > movie.json)"},
        IncludeFault{"a cycle",
                     R"(["a.json"])",
                     {{"a.json", "{\n \"include\": [\"b.json\"] }"}, {"b.json", "{\n\n \"include\": [\"a.json\"] }"}},
                     "b.json:3: ",
                     "including \"a.json\" makes a cycle (a.json > b.json > a.json)"},
        IncludeFault{
            "twice", R"(["a.json", "a.json"])", {{"a.json", kOne}}, "movie.json:3: ", "\"a.json\" is already included"},
        IncludeFault{"a symbol in two files",
                     R"(["a.json", "b.json"])",
                     {{"a.json", kOne}, {"b.json", "{\n \"symbols\": {\n \"One\": { \"type\": \"clip\" } } }"}},
                     "b.json:3: ",
                     "symbol \"One\" is defined twice: first at a.json:1"},
        IncludeFault{"the stage in an included file",
                     R"(["a.json"])",
                     {{"a.json", "{\n \"stage\": { \"width\": 5 } }"}},
                     "a.json:2: ",
                     "unknown key \"stage\" in an included description"},
        IncludeFault{"bad JSON", R"(["a.json"])", {{"a.json", "{\n \"symbols\": { ,\n}"}}, "a.json:2: ", "bad JSON"}),
    [](const ::testing::TestParamInfo<IncludeFault>& i) {
      // GoogleTest accepts letters, digits and underscores in a parameter name, so "not a list"
      // becomes "not_a_list". Names must stay distinct after this change. The cast matters because
      // isalnum is undefined for negative char values.
      std::string n;
      for (const char* c = i.param.name; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return n;
    });

TEST(MovieInclude, TheDescriptionFilesShareOneSizeBudget) {
  TempMovie m(R"({ "document": "Root", "include": ["a.json"], "symbols": { "Root": { "type": "clip" } } })");
  // The main text has 88 bytes and this one 257: each is below the limit of 300, but their sum of
  // 345 is not.
  write(m.dir() / "a.json",
        std::string(R"({ "symbols": { "Long": { "type": "text", "text": ")") + std::string(200, 'x') + "\" } } }");
  rt::MovieLimits limits;
  limits.maxFileBytes = 300;  // each file alone would fit
  auto load = m.load(limits);
  ASSERT_FALSE(load.ok());
  // The prefix has no line number, as the fault concerns the included file as a whole.
  EXPECT_TRUE(hasMessage(load.errors, "a.json: ", "together may have 300 bytes")) << load.errorText();
}

}  // namespace
