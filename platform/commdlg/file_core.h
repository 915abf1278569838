// The part of the file dialogs that the real dialog and a script share:
// what an answer decides (take the file, go to a folder or pattern, or
// refuse with a message), and the real dialog as a presenter.
#pragma once

#include <memory>
#include <string>

#include "file_names.h"
#include "platform/commdlg.h"

namespace platform::commdlg {

struct Decision {
  enum class Kind { Take, Stay, Refuse, Ask } kind = Kind::Stay;
  Interpretation what;
  // Refuse and Ask: the message box's text and type (Ask: MB_YESNO, and
  // Yes takes the file).
  std::string message;
  UINT boxType = 0;
  // Stay: where the dialog goes on and what its name field shows.
  std::string folder;
  std::string name;
};

Decision Decide(const FileDialogRequest& request, const FileDialogAnswer& answer);
// The first pattern of the request's current file type ("*.*" without one).
std::string CurrentPattern(const FileDialogRequest& request);

std::shared_ptr<FileDialogPresenter> MakeDialogPresenter();

}  // namespace platform::commdlg
