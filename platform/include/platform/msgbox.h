// MessageBox and its presenters. The programs call MessageBox; which
// presenter shows the box is the layer's business: the console (command-line
// use), a test script, or the real dialog once the window layer binds it.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/windef.h"

#pragma GCC visibility push(default)

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_DEFMASK = 0x0F00;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_NOFOCUS = 0x8000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

int WINAPI MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
void WINAPI MessageBeep(UINT type);

namespace platform {

// One box as the program asked for it.
struct MessageBoxCall {
  HWND owner;
  std::string text;
  std::string caption;  // as given; empty for a null caption
  UINT type;
};

// The buttons of a box type in order, and the default one (MB_DEFBUTTONn).
std::vector<int> MessageBoxButtons(UINT type);
int MessageBoxDefaultAnswer(UINT type);
// "Error" for a null caption, as the original shows it.
std::string MessageBoxShownCaption(LPCSTR caption);

class MessageBoxPresenter {
 public:
  virtual ~MessageBoxPresenter() = default;
  virtual int Present(const MessageBoxCall& call) = 0;
};

// Binds a presenter; returns the previous one. With none bound, boxes go to
// the console presenter.
std::shared_ptr<MessageBoxPresenter> SetMessageBoxPresenter(std::shared_ptr<MessageBoxPresenter> presenter);

// Prints caption and text to standard error and answers the default button.
class ConsoleMessageBoxPresenter : public MessageBoxPresenter {
 public:
  int Present(const MessageBoxCall& call) override;
};

// Records every box and answers from a queue the test fills; with the
// queue empty it answers the box's default button.
class ScriptedMessageBoxPresenter : public MessageBoxPresenter {
 public:
  int Present(const MessageBoxCall& call) override;
  void QueueAnswer(int answer) { answers_.push_back(answer); }
  const std::vector<MessageBoxCall>& Calls() const { return calls_; }
  void Clear() {
    calls_.clear();
    answers_.clear();
  }
  // Called for each box before it is answered (a test may act "while the
  // box is up").
  std::function<void(const MessageBoxCall&)> onPresent;

 private:
  std::vector<MessageBoxCall> calls_;
  std::deque<int> answers_;
};

}  // namespace platform

#pragma GCC visibility pop
