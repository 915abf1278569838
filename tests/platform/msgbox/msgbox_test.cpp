/*
 * Checks which button answers a message box when nobody presses one, that scripted boxes are
 * recorded and take queued answers before that default, and that the console prints a box and
 * returns the default.
 */
#include "morvelo/test_support.h"
#include "platform/msgbox.h"

namespace {

// The default bit counts along the buttons the type has: with MB_YESNO the second is IDNO.
TEST(MessageBoxButtons, DefaultAnswerFollowsTheDefaultButtonBit) {
  struct Case {
    UINT type;
    int expected;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
      {MB_RETRYCANCEL | MB_DEFBUTTON3, IDRETRY},  // no third button: the first
  };
  for (const auto& c : cases) EXPECT_EQ(platform::MessageBoxDefaultAnswer(c.type), c.expected) << c.type;
}

class ScriptedBoxes : public morvelo::test::TempRoot {};

TEST_F(ScriptedBoxes, RecordsEveryBoxAndAnswersFromTheQueue) {
  boxes->QueueAnswer(IDRETRY);
  EXPECT_EQ(MessageBox(7, "Read error", "CD", MB_ABORTRETRYIGNORE | MB_ICONHAND), IDRETRY);
  EXPECT_EQ(MessageBox(0, "Optimize?", nullptr, MB_YESNO | MB_DEFBUTTON2), IDNO);  // queue empty: default
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].owner, 7);
  EXPECT_EQ(Boxes()[0].text, "Read error");
  EXPECT_EQ(Boxes()[0].caption, "CD");
  EXPECT_EQ(Boxes()[0].type, MB_ABORTRETRYIGNORE | MB_ICONHAND);
  // The record keeps a null caption as empty text; the replacement "Error" applies only to the
  // caption shown.
  EXPECT_EQ(Boxes()[1].caption, "");
  EXPECT_EQ(platform::MessageBoxShownCaption(nullptr), "Error");
}

TEST(ConsoleBoxes, PrintCaptionAndTextAndAnswerTheDefault) {
  platform::ConsoleMessageBoxPresenter console;
  testing::internal::CaptureStderr();
  const int answer = console.Present({0, "File not found", "File Error", MB_OKCANCEL | MB_DEFBUTTON2});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "File Error: File not found\n");
  EXPECT_EQ(answer, IDCANCEL);
}

}  // namespace
