/*
 * Checks which addresses may be opened as links, how refusals are reported and how an accepted
 * address reaches the desktop's helper program. LinkOpener::refusal gives an empty string for an
 * acceptable address and the reason otherwise. RecordingLinkOpener only notes what it was asked to
 * open, while XdgLinkOpener starts xdg-open from a given folder, where the tests put a stand-alone
 * script or nothing at all.
 */
#include "platform/links/LinkOpener.h"
#include "support/TestFolder.h"
#include "platform/log/DebugLog.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace platform;
using testsupport::TestFolder;

TEST(LinkOpener, AcceptsHttpAndHttpsInAnyCase) {
  const char* accepted[] = {
      "http://example.com",
      "https://example.com/games/zenthra?from=end#top",
      "HTTPS://Example.COM/",
      "HtTp://a",
      "http://user@host.example:8080/path",
      "http://[::1]:8000/",
      "https://example.com/search?q=%20a+b&x=$(y);'z'",
  };
  // The scheme is matched without regard to case, and shell characters such as $, ; and quotes in
  // the query are no reason to refuse.
  for (const char* url : accepted) EXPECT_EQ(LinkOpener::refusal(url), "") << url;
}

TEST(LinkOpener, RefusesOtherSchemesAndOddInput) {
  struct Case {
    std::string url;
    std::string why;
  };
  const Case cases[] = {
      {"", "empty"},
      {"ftp://example.com/file", "only http and https"},
      {"file:///etc/passwd", "only http and https"},
      {"javascript:alert(1)", "only http and https"},
      {"mailto:someone@example.com", "only http and https"},
      {"httpx://example.com", "only http and https"},
      {"example.com", "no scheme"},
      {"://example.com", "no scheme"},
      {"1http://example.com", "no valid scheme"},
      {"-http://example.com", "no valid scheme"},
      {"http:/example.com", "no '//'"},
      {"http:example.com", "no '//'"},
      {"http://", "no host"},
      {"http:///path", "no host"},
      {"http://user@/path", "no host"},
      {"http://:80/", "no host"},
      {"http://[::1/", "broken host"},
      {" http://example.com", "space"},
      {"http://exa mple.com", "space"},
      {"http://example.com/\n--help", "control character"},
      {std::string("http://example.com/\0x", 21), "control character"},
      {"http://example.com/\x7f", "control character"},
      {"http://example.com/" + std::string(9000, 'a'), "longer than"},
  };
  for (const auto& c : cases) {
    // Cut to 40 characters so the address of over 9000 does not flood a failure message.
    SCOPED_TRACE(c.url.substr(0, 40));
    std::string why = LinkOpener::refusal(c.url);
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

TEST(RecordingLinkOpener, RecordsWhatWasOpenedAndReportsRefusals) {
  RecordingLinkOpener opener;
  ScopedLogCapture log;
  EXPECT_TRUE(opener.open("https://example.com/privacy"));
  EXPECT_FALSE(opener.open("file:///etc/passwd"));
  EXPECT_FALSE(opener.open("http://bad\x01host"));
  EXPECT_TRUE(opener.open("HTTP://example.com/more"));
  // Refused addresses are not recorded, and accepted ones keep their spelling, capitals included.
  EXPECT_EQ(opener.opened(), (std::vector<std::string>{"https://example.com/privacy", "HTTP://example.com/more"}));
  EXPECT_TRUE(log.contains("link refused 'file:///etc/passwd': only http and https"));
  // The control character appears as '?' in the log.
  EXPECT_TRUE(log.contains("link refused 'http://bad?host'"));
}

TEST(XdgLinkOpener, PassesTheAddressAsOneArgumentWithoutAShell) {
  TestFolder dir;
  auto out = dir / "args.txt";
  auto done = dir / "done";
  // The script writes the number of its arguments and then each one on its own line. It creates
  // the done file afterwards, so once that exists args.txt is complete.
  dir.script("bin/xdg-open", "printf '%s\\n' \"$#\" \"$@\" > '" + out.string() + "'\n: > '" + done.string() + "'\n");
  XdgLinkOpener opener((dir / "bin").string());
  // A shell would split this text at ; & and | and run the touch command inside it. Passed
  // directly, it arrives as one argument, unchanged.
  const std::string tricky = "https://example.com/?q=$(touch${IFS}pwned);a'b\"c`d`&e=|f";
  ASSERT_TRUE(opener.open(tricky));
  // The helper runs detached; wait for it to finish its two lines.
  for (int i = 0; i < 1000 && !std::filesystem::exists(done); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The loop gives up after 1000 waits of 10 ms, about ten seconds.
  ASSERT_TRUE(std::filesystem::exists(done));
  EXPECT_EQ(TestFolder::read(out), "1\n" + tricky + "\n");
  // A touch would create its file in the working directory, so both that and the test folder are
  // checked.
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(XdgLinkOpener, MissingHelperIsReported) {
  TestFolder dir;
  std::filesystem::create_directories(dir / "empty");
  // The opener searches the folder it is given, so an xdg-open installed on the system does not
  // affect this test.
  XdgLinkOpener opener((dir / "empty").string());
  ScopedLogCapture log;
  EXPECT_FALSE(opener.open("https://example.com"));
  EXPECT_TRUE(log.contains("link not opened 'https://example.com': xdg-open was not found"));
  // A bad scheme is logged as a refusal, even though the helper is missing as well.
  EXPECT_FALSE(opener.open("gopher://example.com"));
  EXPECT_TRUE(log.contains("link refused"));
}
