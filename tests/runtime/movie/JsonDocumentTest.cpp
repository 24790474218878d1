#include <gtest/gtest.h>
#include <algorithm>
#include "runtime/movie/JsonDocument.h"

namespace {

using rt::JsonDocument;

TEST(JsonDocument, RemembersTheLineOfKeysObjectsAndArrayElements) {
  const char* text =
      "// a comment line\n"         // 1
      "{\n"                         // 2
      "  /* a block\n"              // 3
      "     comment */ \"a\": 5\n"  // 4  a number read with a look-ahead at the newline
      ",\n"                         // 5
      "  \"list\": [\n"             // 6
      "    {\"x\": 1},\n"           // 7
      "    [2\n"                    // 8
      "     ,3],\n"                 // 9
      "    \"s\"\n"                 // 10
      "  ],\n"                      // 11
      "  \"o/k~\":\n"               // 12
      "  {\n"                       // 13
      "    \"deep\": true }\n"      // 14
      "}\n";
  auto doc = JsonDocument::parse(text);
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.root()["a"], 5);
  EXPECT_EQ(doc.lineOf(""), 2);
  EXPECT_EQ(doc.lineOf("/a"), 4);
  EXPECT_EQ(doc.lineOf("/list"), 6);
  EXPECT_EQ(doc.lineOf("/list/0"), 7);
  EXPECT_EQ(doc.lineOf("/list/0/x"), 7);
  EXPECT_EQ(doc.lineOf("/list/1"), 8);
  EXPECT_EQ(doc.lineOf("/list/1/0"), 8);  // a number read with a look-ahead at the newline
  EXPECT_EQ(doc.lineOf("/list/1/1"), 9);
  EXPECT_EQ(doc.lineOf("/list/2"), 10);
  EXPECT_EQ(doc.lineOf(JsonDocument::child("", "o/k~")), 12);  // a member keeps its key's line
  EXPECT_EQ(doc.lineOf("/o~1k~0/deep"), 14);
  EXPECT_EQ(doc.lineOf("/o~1k~0/missing/more"), 12);  // the nearest known ancestor
  EXPECT_TRUE(doc.duplicateKeys().empty());
}

TEST(JsonDocument, ReportsTheLineOfASyntaxError) {
  auto doc = JsonDocument::parse("{\n  \"a\": 1,\n  \"b\" 2\n}\n");
  EXPECT_FALSE(doc.ok());
  EXPECT_EQ(doc.errorLine(), 3);
  EXPECT_NE(doc.error().find("syntax error"), std::string::npos) << doc.error();
  EXPECT_EQ(doc.error().find("json.exception"), std::string::npos) << doc.error();
  EXPECT_TRUE(doc.root().is_null());
}

TEST(JsonDocument, EdgeCasesOfBrokenText) {
  struct Case {
    const char* text;
    int line;
  };
  const Case cases[] = {
      {"", 1},
      {"{\n\"a\": [1, 2\n", 2},       // ends inside an array: the last line read
      {"{\n \"a\": 1e999\n}", 2},     // not a finite number
      {"{\n \"a\": \"\xff\"\n}", 2},  // not UTF-8
      {"{\n \"a\": 1 /* open comment\n}", 3},
      {"{} {}", 1},  // trailing content
  };
  for (const Case& c : cases) {
    auto doc = JsonDocument::parse(c.text);
    EXPECT_FALSE(doc.ok()) << c.text;
    EXPECT_EQ(doc.errorLine(), c.line) << c.text << " -> " << doc.error();
  }
}

// The parser quotes what it read last; the message must stay valid UTF-8 for the log.
TEST(JsonDocument, InvalidBytesInTheMessageAreShownEscaped) {
  struct Case {
    std::string text;
    const char* shown;
  };
  const Case cases[] = {
      {"{\"a\": \xff}", "'\"a\": \\xff'"},
      {"{\"a\": \xc3\xa9}", "'\"a\": \\xc3'"},   // the parser stops inside a character
      {"[\"\xed\xa0\x80\"]", "'\"\\xed\\xa0'"},  // a surrogate, in a string
      {"[\"\xe0\x80\x80\"]", "'\"\\xe0\\x80'"},  // an overlong form
  };
  for (const Case& c : cases) {
    rt::JsonDocument doc = rt::JsonDocument::parse(c.text);
    ASSERT_FALSE(doc.ok());
    EXPECT_NE(doc.error().find(c.shown), std::string::npos) << doc.error();
    for (char ch : doc.error()) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << doc.error();
    EXPECT_LT(std::count_if(doc.error().begin(), doc.error().end(), [](char ch) { return ch & 0x80; }), 1)
        << doc.error();
  }
  // Valid UTF-8 that the parser quotes stays as it is.
  rt::JsonDocument accented = rt::JsonDocument::parse("[\"é\x01\"]");
  ASSERT_FALSE(accented.ok());
  EXPECT_NE(accented.error().find("é"), std::string::npos) << accented.error();
}

TEST(JsonDocument, RefusesDeepNestingAndNotesDuplicateKeys) {
  std::string deep(100, '[');
  auto doc = JsonDocument::parse(deep + std::string(100, ']'), 64);
  EXPECT_FALSE(doc.ok());
  EXPECT_NE(doc.error().find("deeper than 64"), std::string::npos);
  EXPECT_TRUE(JsonDocument::parse(std::string(64, '[') + std::string(64, ']'), 64).ok());

  auto dup = JsonDocument::parse("{\n\"a\": 1,\n\"a\": 2\n}");
  ASSERT_TRUE(dup.ok());
  ASSERT_EQ(dup.duplicateKeys().size(), 1u);
  EXPECT_EQ(dup.duplicateKeys()[0].first, 3);
  EXPECT_EQ(dup.duplicateKeys()[0].second, "/a");
  EXPECT_EQ(dup.root()["a"], 2);
}

}  // namespace
