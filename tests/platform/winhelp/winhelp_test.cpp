/*
 * Tests the help compiler and the viewer window that shows its files. A source text is parsed into
 * topics, compiled to bytes and read back, and malformed sources must fail with a message that
 * says where. The viewer tests then write compiled bytes into the test's temporary folder, open
 * them through WinHelp and drive the window with scripted mouse and keyboard input. That input
 * only takes effect once the message loop runs, so RunUntilIdle stands between an action and the
 * check of its result.
 */
#include <fstream>
#include <sstream>
#include <string>


#include "morvelo/gui_harness.h"
#include "platform/user_controls.h"
#include "platform/winhelp.h"

namespace {

using platform::help::ParseHelpSource;

// The two topics link to each other, so the viewer test can follow a link from either one. The
// first covers a comment, a paragraph broken over two lines and a list item.
constexpr const char* kSource =
    "# a comment\n"
    "@topic Contents\n"
    "@title All about it\n"
    "First line\n"
    "continues here.\n"
    "\n"
    "* an item with a [[Second]] link\n"
    "\n"
    "@topic Second\n"
    "@title The second topic\n"
    "Back to [[Contents]].\n";

TEST(HelpSource, ParsesTopicsParagraphsItemsAndCompilesRoundTrip) {
  std::string error;
  auto file = ParseHelpSource(kSource, &error);
  ASSERT_TRUE(file) << error;
  ASSERT_EQ(file->topics.size(), 2u);
  EXPECT_EQ(file->topics[0].title, "All about it");
  // Adjacent source lines join with one blank and an empty line ends the paragraph. The item keeps
  // its "* " and the link its brackets, because the viewer interprets both later.
  EXPECT_EQ(file->topics[0].paragraphs,
            (std::vector<std::string>{"First line continues here.", "* an item with a [[Second]] link"}));
  // The topic was declared as "Second"; finding it by "second" shows that lookup ignores case.
  ASSERT_NE(file->Find("second"), nullptr);
  EXPECT_EQ(file->Find("second")->title, "The second topic");

  auto back = platform::help::ReadHelpFile(platform::help::CompileHelpFile(*file));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->topics.size(), 2u);
  EXPECT_EQ(back->topics[1].paragraphs, file->topics[1].paragraphs);
  EXPECT_FALSE(platform::help::ReadHelpFile("MVHELP01\x05"));  // cut short
  EXPECT_FALSE(platform::help::ReadHelpFile("not a help file"));
}

// Covers errors found while reading a line and errors found only when the whole source is known. A
// link may point forward to a later topic, as in kSource, so an unknown target is reported by the
// topic's name and not by a line number.
TEST(HelpSource, ErrorsNameTheLine) {
  struct Case {
    const char* source;
    const char* error;
  } cases[] = {
      {"text first\n@topic A\n", "line 1: text before the first @topic"},
      {"@topic A\n@topic a\n", "line 2: topic \"a\" is defined twice"},
      {"@topic A\nsee [[B]]\n", "topic A links to unknown topic \"B\""},
      {"@topic A\n@colour red\n", "line 2: unknown directive @colour red"},
      {"# nothing\n", "no topics"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseHelpSource(c.source, &error)) << c.source;
    // Searches for the expected words within the message, so the parser may add more around them.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(HelpSource, TheProgramsHelpHasTheTopicsItIsOpenedAt) {
  std::ifstream in(MORVELO_HELP_SOURCE);
  std::stringstream text;
  // A source file that cannot be opened leaves the text empty, and the test then fails at the
  // parse or at the first keyword.
  text << in.rdbuf();
  std::string error;
  auto file = ParseHelpSource(text.str(), &error);
  ASSERT_TRUE(file) << error;
  for (const char* keyword : {"Contents", "Time-Expansion", "Filter", "CD-Dump", "Introduction"}) {
    ASSERT_NE(file->Find(keyword), nullptr) << keyword;
    // Three paragraphs at least, so a topic that has a heading but next to no text does not pass.
    EXPECT_GE(file->Find(keyword)->paragraphs.size(), 3u) << keyword;
  }
}

class HelpViewer : public morvelo::test::GuiTest {
 protected:
  // The base SetUp has to come first, since it creates the folder that Path points into. The
  // output stream is a temporary: it is destroyed at the end of its statement, which flushes and
  // closes the file before a test opens it.
  void SetUp() override {
    GuiTest::SetUp();
    auto file = ParseHelpSource(kSource, nullptr);
    std::ofstream(Path("TEST.HLP"), std::ios::binary) << platform::help::CompileHelpFile(*file);
  }
  void TearDown() override {
    // Closes the viewer while the window manager still holds its state; the base TearDown resets
    // that.
    WinHelp(0, nullptr, HELP_QUIT, 0);
    GuiTest::TearDown();
  }
};

TEST_F(HelpViewer, OpensAtTheKeywordAndFollowsLinksAndBack) {
  // With HELP_KEY the last argument carries the address of the keyword string as an integer.
  ASSERT_TRUE(WinHelp(0, Path("TEST.HLP").c_str(), HELP_KEY, reinterpret_cast<uintptr_t>("Second")));
  RunUntilIdle();
  HWND viewer = platform::help::ViewerWindow();
  ASSERT_NE(viewer, 0);
  EXPECT_EQ(platform::help::ViewerTopic(), "Second");
  char caption[80];
  GetWindowText(viewer, caption, sizeof caption);
  EXPECT_STREQ(caption, "Help - The second topic");

  // The link is the only green text: click on it.
  POINT link{-1, -1};
  RECT client;
  GetClientRect(viewer, &client);
  // Scans row by row and stops at the first match, because both loops also test link.x. It starts
  // at row 30, below the strip where the click at (100, 10) further down goes back.
  for (int y = 30; y < 120 && link.x < 0; ++y)
    for (int x = 0; x < client.right && link.x < 0; ++x)
      if (ClientPixel(viewer, x, y) == RGB(0, 128, 0)) link = {x, y};
  ASSERT_GE(link.x, 0) << Snapshot("help-viewer.png");
  const POINT at = OnScreen(viewer, link.x, link.y);
  Click(at.x, at.y);
  RunUntilIdle();
  EXPECT_EQ(platform::help::ViewerTopic(), "Contents");

  // This point lies in the strip above the text; clicking it returns to the topic shown before the
  // link was followed.
  const POINT back = OnScreen(viewer, 100, 10);
  Click(back.x, back.y);
  RunUntilIdle();
  EXPECT_EQ(platform::help::ViewerTopic(), "Second");
}

TEST_F(HelpViewer, AMissingFileIsReportedAndAnUnknownKeywordShowsTheContents) {
  // The failure shows in three ways: a false result, one message box caught by the scripted
  // presenter, and no viewer window left open.
  EXPECT_FALSE(WinHelp(0, "NOSUCH.HLP", HELP_KEY, reinterpret_cast<uintptr_t>("Contents")));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Cannot find the help file NOSUCH.HLP.");
  EXPECT_EQ(platform::help::ViewerWindow(), 0);

  ASSERT_TRUE(WinHelp(0, Path("TEST.HLP").c_str(), HELP_KEY, reinterpret_cast<uintptr_t>("Nowhere")));
  EXPECT_EQ(platform::help::ViewerTopic(), "Contents");
}

// A topic longer than the window: a scroll bar along the right edge, and
// the wheel, the bar's arrow and the keys move the text.
TEST_F(HelpViewer, LongTopicsScrollByTheBarTheWheelAndTheKeys) {
  std::string source = "@topic Long\n@title A long topic\n";
  // The empty line after each sentence keeps the sixty paragraphs apart; without it they would
  // join into one.
  for (int i = 0; i < 60; ++i) source += "Paragraph " + std::to_string(i) + " of the long topic.\n\n";
  std::ofstream(Path("LONG.HLP"), std::ios::binary) << platform::help::CompileHelpFile(*ParseHelpSource(source, nullptr));
  ASSERT_TRUE(WinHelp(0, Path("LONG.HLP").c_str(), HELP_KEY, reinterpret_cast<uintptr_t>("Long")));
  RunUntilIdle();
  const HWND viewer = platform::help::ViewerWindow();
  HWND bar = 0;
  // The bar is a child window of the viewer, so it is found by walking the children and comparing
  // class names.
  for (HWND c = GetWindow(viewer, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[16];
    GetClassName(c, cls, sizeof cls);
    if (std::string(cls) == "scrollbar") bar = c;
  }
  ASSERT_NE(bar, 0);
  RECT client, barRect;
  GetClientRect(viewer, &client);
  GetWindowRect(bar, &barRect);
  // The right and bottom of a rectangle lie one past its last pixel, in client and window
  // rectangles alike, so the converted corner must equal the bar's edges exactly.
  const POINT corner = OnScreen(viewer, client.right, client.bottom);
  EXPECT_EQ(barRect.right, corner.x);
  EXPECT_EQ(barRect.bottom, corner.y);
  EXPECT_TRUE(IsWindowVisible(bar));
  int low = 0, high = 0;
  GetScrollRange(bar, SB_CTL, &low, &high);
  // Sixty lines of 20 pixels take 1200; even with a whole 480-pixel screen of them visible, 720
  // would remain to scroll.
  EXPECT_GT(high, 500) << "sixty paragraphs do not fit";
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);

  // The first paragraph's line, to see the text move.
  auto firstInk = [&] {
    // Looks for pure black from row 40 down, in the left 200 columns only, which keeps the strip
    // at the top and the bar at the right out of the search. The result is a client row, or -1
    // when no black is found.
    for (int y = 40; y < client.bottom; ++y)
      for (int x = 0; x < 200; ++x)
        if (ClientPixel(viewer, x, y) == RGB(0, 0, 0)) return y;
    return -1;
  };
  const int inkAtTop = firstInk();
  const POINT middle = OnScreen(viewer, client.right / 2, client.bottom / 2);
  Display().MoveTo(middle.x, middle.y).Wheel(-120);
  RunUntilIdle();
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 60) << "three lines of 20 pixels a notch";
  EXPECT_NE(firstInk(), inkAtTop);
  // Two notches in one event: 2 x 60 on top of 60 gives 180. Negative wheel values move down the
  // text.
  Display().Wheel(-240);
  RunUntilIdle();
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 180);
  // Over the bar itself the wheel still scrolls the text.
  Display().MoveTo(barRect.left + 2, (barRect.top + barRect.bottom) / 2).Wheel(120);
  RunUntilIdle();
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 120);
  // The bar's down arrow: one line.
  Click(barRect.left + 2, barRect.bottom - 3);
  RunUntilIdle();
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 140);
  // Forty notches up ask for 2400 pixels when only 140 are left, so the position has to stop at
  // the top. End and Home must then land exactly on the two ends of the range.
  Display().Wheel(120 * 40);
  Key(VK_END);
  RunUntilIdle();
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), high);
  Key(VK_HOME);
  RunUntilIdle();
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
  EXPECT_EQ(firstInk(), inkAtTop);
}

}  // namespace
