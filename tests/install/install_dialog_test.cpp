// The installation dialog: pages on the timer, Play refused once before
// the last page, the languages with their alerts, and the pages as
// NextInfoPage cuts them from the text.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "install_fixture.h"
#include "install_ids.h"

namespace morvelo::test {
namespace {

using InstallDialog = InstallTest;

// Sets the shared infoText and infoPosition itself, so the cases need no window. The text must fit
// infoText, because lstrcpy does not check the length. Asking for more pages than the text holds
// shows the wrap: "a`b`" asked for four gives "a", "b", "" and then "a" again.
std::vector<std::string> Pages(const std::string& text, int count, std::vector<bool>* ends = nullptr) {
  lstrcpy(infoText, text.c_str());
  infoPosition = 0;
  std::vector<std::string> pages;
  for (int i = 0; i < count; ++i) {
    // Cleared before every call, so a TRUE afterwards can only come from the call that follows.
    readToEnd = FALSE;
    NextInfoPage();
    pages.push_back(infoPage);
    if (ends) ends->push_back(readToEnd);
  }
  return pages;
}

TEST(InfoPages, CutAtBackticksWithLineBreaksAndBlanks) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> pages;
    std::vector<bool> ends;
  };
  // In the first case the carriage return and the line feed each become a blank, hence the two
  // blanks in "one  two", while the bar becomes a line feed. With no backtick in the text the
  // single page repeats and ends the text each time.
  const std::vector<Case> cases = {
      {"one page without backticks", "one\r\ntwo|three", {"one  two\nthree", "one  two\nthree"}, {true, true}},
      {"pages, a line feed after a backtick skipped", "first`\nsecond`third", {"first", "second", "third", "first"},
       {false, false, true, false}},
      {"a backtick at the end gives an empty page", "a`b`", {"a", "b", "", "a"}, {false, false, true, false}},
      {"codes pass through", "\\Bbold\\b `\\c4red", {"\\Bbold\\b ", "\\c4red"}, {false, true}},
      {"empty text", "", {"", ""}, {true, true}},
  };
  for (const Case& c : cases) {
    std::vector<bool> ends;
    EXPECT_EQ(Pages(c.text, static_cast<int>(c.pages.size()), &ends), c.pages) << c.name;
    EXPECT_EQ(ends, c.ends) << c.name;
  }
}

// The text falls back in two steps: first the English file, then a message placed in infoText that
// names the file asked for. No box appears even when both files are gone.
TEST_F(InstallDialog, LoadsTheEnglishTextWhenTheAskedOneIsMissingThenExplains) {
  LoadInfoText("INSTITAL.TXT");
  EXPECT_EQ(std::string(infoText).substr(0, 8), "#\\c9\\BBe");
  EXPECT_EQ(pageTicks, 1000);
  std::filesystem::remove(Disk("INSTITAL.TXT"));
  LoadInfoText("INSTITAL.TXT");
  EXPECT_EQ(std::string(infoText).substr(0, 8), "#\\c9\\BWe");
  std::filesystem::remove(Disk("INSTENGL.TXT"));
  LoadInfoText("INSTITAL.TXT");
  EXPECT_STREQ(infoText, "Can't read infofile for installation:INSTITAL.TXT");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(InstallDialog, LongTextIsReportedAndCutAtTheBuffer) {
  std::vector<uint8_t> big(9000, 'x');
  // The byte at index 8190 is the last one that may survive: 8191 characters and the closing null
  // fill 8192 bytes. The different letter shows that the cut falls exactly there.
  big[8190] = 'y';
  WriteFileBytes(Disk("INSTDEUT.TXT"), big);
  LoadInfoText("INSTDEUT.TXT");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Position error in _llseek!");
  EXPECT_EQ(Boxes()[0].caption, "System Error");
  EXPECT_EQ(std::strlen(infoText), 8191u);
  EXPECT_EQ(infoText[8190], 'y');
}

// Holds an open, modeless dialog. The English text is loaded before the dialog is created, and the
// run until idle leaves it painted but still on its greeting, before the first page.
class InstallDialogWindow : public InstallTest {
 protected:
  void SetUp() override {
    InstallTest::SetUp();
    LoadInfoText("INSTENGL.TXT");
    dialog = CreateDialog(TestInstance(), "INSTALL", setupWindow, INSTALLDLGPROC);
    ASSERT_NE(dialog, 0);
    ShowWindow(dialog, SW_SHOW);
    RunUntilIdle();
  }
  // Lets time pass after the click so that the dialog handles it and any box is answered before
  // the test looks.
  void Press(int id) {
    ClickOn(GetDlgItem(dialog, id), 4, 4);
    RunFor(200);
  }
  // Returns the text as set, codes included; anything beyond 1099 characters would be cut.
  std::string View() {
    char text[1100];
    GetDlgItemText(dialog, IDC_INFO_VIEW, text, sizeof text);
    return text;
  }
  HWND dialog = 0;
};

TEST_F(InstallDialogWindow, ShowsPagesEverySevenSeconds) {
  EXPECT_EQ(View(), "Ciao!|\\BVediamo\\b \\c5se \\c4va...|\\UE' questo\\u?");
  RunFor(150);
  const std::string first = View();
  EXPECT_EQ(first.substr(0, 6), "\\c9\\BW") << "the first page, without its #";
  RunFor(7000);
  // At about 7150 ms after the greeting the first page still stands; by 7350 ms it must have
  // changed.
  EXPECT_EQ(View(), first);
  RunFor(200);
  EXPECT_NE(View(), first);
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ENGLISH), 1u);
  char folder[300];
  GetDlgItemText(dialog, IDC_DESTINATION, folder, sizeof folder);
  EXPECT_STREQ(folder, "C:\\MORVELO");
}

// The refusal happens once only: the second Play goes through although the pages are still unread,
// so the box count stays at one.
TEST_F(InstallDialogWindow, PlayIsRefusedOnceThenInstalls) {
  Press(IDOK);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "You didn't read text until the end!\nPlease read the entire information.");
  EXPECT_FALSE(installConfirmed);
  // Typed after the refusal, so finding it in destinationFolder shows that the field is read when
  // Play is accepted.
  SetDlgItemText(dialog, IDC_DESTINATION, "D:\\SOUNDS");
  Press(IDOK);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(installConfirmed);
  EXPECT_STREQ(destinationFolder, "D:\\SOUNDS");
}

TEST_F(InstallDialogWindow, PlayGoesOnAtOnceAfterTheLastPage) {
  // 35800 ms in all: 7100 for each page leaves a little slack over the seven seconds.
  RunFor(5 * 7100 + 300);  // the English text has five pages
  EXPECT_TRUE(readToEnd);
  Press(IDOK);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(installConfirmed);
}

TEST_F(InstallDialogWindow, StopLeavesWithoutInstalling) {
  // The fixture starts with FALSE, so it is set to TRUE here to make sure that Stop itself clears
  // it.
  installConfirmed = TRUE;
  Press(IDCANCEL);
  EXPECT_FALSE(installConfirmed);
}

TEST_F(InstallDialogWindow, ItalianoAndDeutschAlertShowTheirTextAndKeepEnglish) {
  struct Case {
    int button;
    const char* alert;
    const char* pageStart;
  };
  const Case cases[] = {
      {IDC_ITALIANO,
       "Versione Italiano non ancora disponibile!\nRivolgersi al produttore.\nLeggere l'istruzoni seguenti.",
       "\\c9\\BBenvenuti"},
      {IDC_DEUTSCH,
       "Die deutsche Version ist leider noch nicht verfuegbar.\n Wenden Sie sich bitte an ihren Haendler.\nLesen Sie "
       "den folgenden Text...",
       "\\c9\\BWillkommen"},
  };
  for (const Case& c : cases) {
    // Each pass counts only its own alert.
    boxes->Clear();
    Press(c.button);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, c.alert);
    EXPECT_EQ(Boxes()[0].caption, "Alert");
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ENGLISH), 1u);
    EXPECT_EQ(IsDlgButtonChecked(dialog, c.button), 0u);
    // A find result of 0 means the view begins with this text, which is the page without its
    // leading #.
    EXPECT_EQ(View().find(c.pageStart), 0u) << View();
  }
}

}  // namespace
}  // namespace morvelo::test
