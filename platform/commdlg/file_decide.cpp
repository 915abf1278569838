// What pressing OK with a given name field does, for the real dialog and
// for a script alike: a file is taken (after the checks its flags ask
// for), a folder or a pattern changes what the dialog shows, and a name no
// file can have is refused with a message.
#include "file_core.h"
#include "platform/kernel.h"
#include "platform/msgbox.h"

namespace platform::commdlg {
namespace {

bool Exists(const std::string& path) {
  struct _stat st {};
  return _stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string CurrentPattern(const FileDialogRequest& request) {
  const int i = request.filterIndex - 1;
  if (i >= 0 && i < static_cast<int>(request.filters.size())) {
    const auto patterns = Patterns(request.filters[static_cast<size_t>(i)].second);
    if (!patterns.empty()) return patterns.front();
  }
  return "*.*";
}

Decision Decide(const FileDialogRequest& request, const FileDialogAnswer& answer) {
  Decision d;
  const std::string folder = answer.folder.empty() ? request.folder : answer.folder;
  d.folder = folder;
  d.name = answer.typed;
  d.what = Interpret(answer.typed, folder, request.defaultExtension);
  switch (d.what.kind) {
    case Typed::Empty: return d;
    case Typed::Folder:
      d.folder = d.what.path;
      d.name = HasWildcards(request.name) ? request.name : CurrentPattern(request);
      return d;
    case Typed::Pattern:
      d.folder = d.what.folder;
      d.name = d.what.pattern;
      return d;
    case Typed::Invalid:
      d.kind = Decision::Kind::Refuse;
      d.message = answer.typed + "\nThis is not a valid file name.\nCheck the name and try again.";
      d.boxType = MB_OK | MB_ICONEXCLAMATION;
      return d;
    case Typed::File: break;
  }
  const std::string& path = d.what.path;
  if ((request.flags & OFN_PATHMUSTEXIST) && !Exists(d.what.folder)) {
    d.kind = Decision::Kind::Refuse;
    d.message = path + "\nThe folder does not exist.\nCheck the path and try again.";
    d.boxType = MB_OK | MB_ICONEXCLAMATION;
    return d;
  }
  if (!request.save && (request.flags & OFN_FILEMUSTEXIST) && !Exists(path)) {
    d.kind = Decision::Kind::Refuse;
    d.message = path + "\nThe file does not exist.\nCheck the name and try again.";
    d.boxType = MB_OK | MB_ICONEXCLAMATION;
    return d;
  }
  if (request.save && (request.flags & OFN_OVERWRITEPROMPT) && Exists(path)) {
    d.kind = Decision::Kind::Ask;
    d.message = path + " exists already.\nDo you want to replace it?";
    d.boxType = MB_YESNO | MB_ICONEXCLAMATION;
    return d;
  }
  d.kind = Decision::Kind::Take;
  return d;
}

}  // namespace platform::commdlg
