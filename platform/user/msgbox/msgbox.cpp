// MessageBox through the bound presenter: the console by default, a script
// in tests, the real dialog once a window program binds it.
#include <cstdio>
#include <mutex>

#include "platform/display.h"
#include "platform/msgbox.h"

namespace {

// Passes each MessageBox call to a replaceable presenter and returns the button id it answers. The
// mutex guards only the shared pointer to the current presenter, not the showing of a box.
std::mutex presenterMutex;

// Callers hold presenterMutex while they use the returned reference.
std::shared_ptr<platform::MessageBoxPresenter>& Presenter() {
  static std::shared_ptr<platform::MessageBoxPresenter> presenter =
      std::make_shared<platform::ConsoleMessageBoxPresenter>();
  return presenter;
}

}  // namespace

namespace platform {

// The order matters: MessageBoxDefaultAnswer counts the default button along this list.
std::vector<int> MessageBoxButtons(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
    default:
      return {IDOK};
  }
}

int MessageBoxDefaultAnswer(UINT type) {
  const auto buttons = MessageBoxButtons(type);
  // MB_DEFBUTTON2 is 0x100, so it gives index 1, which is IDNO in a Yes/No box. An index past the
  // last button falls back to the first.
  const size_t index = (type & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

std::string MessageBoxShownCaption(LPCSTR caption) { return caption ? caption : "Error"; }

std::shared_ptr<MessageBoxPresenter> SetMessageBoxPresenter(std::shared_ptr<MessageBoxPresenter> presenter) {
  std::lock_guard lock(presenterMutex);
  if (!presenter) presenter = std::make_shared<ConsoleMessageBoxPresenter>();
  // The swap leaves the former presenter in the parameter, so the caller gets it back and can
  // restore it later.
  std::swap(Presenter(), presenter);
  return presenter;
}

int ConsoleMessageBoxPresenter::Present(const MessageBoxCall& call) {
  const std::string caption = call.caption.empty() ? std::string() : call.caption + ": ";
  std::fprintf(stderr, "%s%s\n", caption.c_str(), call.text.c_str());
  std::fflush(stderr);
  return MessageBoxDefaultAnswer(call.type);
}

int ScriptedMessageBoxPresenter::Present(const MessageBoxCall& call) {
  calls_.push_back(call);
  if (onPresent) onPresent(call);
  // Once the scripted answers run out, the default button answers.
  if (answers_.empty()) return MessageBoxDefaultAnswer(call.type);
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

}  // namespace platform

int WINAPI MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  std::shared_ptr<platform::MessageBoxPresenter> presenter;
  {
    std::lock_guard lock(presenterMutex);
    // The copy keeps the presenter alive if it is replaced meanwhile. Presenting outside the lock
    // lets a box open another box without deadlock.
    presenter = Presenter();
  }
  platform::MessageBoxCall call{owner, text ? text : "", caption ? caption : "", type};
  return presenter->Present(call);
}

void WINAPI MessageBeep(UINT) { platform::Bell(); }
