// The group commands as freedesktop menu entries: a group is a folder of
// desktop entries under applications/, a .directory file and a merged
// .menu file that makes it a submenu; an item is one desktop entry that
// starts the program through the layer, opens a help file in the help
// viewer, or hands any other file to the host's viewer (xdg-open).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "platform/dde.h"
#include "platform/kernel.h"

namespace fs = std::filesystem;

namespace platform::dde {
namespace {

// Program Manager's own limits on what it would store.
constexpr size_t kMaxGroupName = 255;
// Counted in bytes of the field as received, before the conversion to UTF-8 can lengthen it.
constexpr size_t kMaxField = 255;

// The folders given to SetMenuFolders; an empty member means that the default applies.
MenuFolders& Override() {
  static MenuFolders folders;
  return folders;
}

std::string HomeFolder(const char* variable, const char* fallback) {
  // Only an absolute path is accepted from the variable; a relative one is ignored in favour of
  // the folder under HOME.
  if (const char* value = std::getenv(variable); value && *value == '/') return value;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/" + fallback;
}

MenuFolders Folders() {
  // Worked out afresh on each call, and each of the two folders can be overridden without the
  // other.
  MenuFolders folders = DefaultMenuFolders();
  if (!Override().data.empty()) folders.data = Override().data;
  if (!Override().config.empty()) folders.config = Override().config;
  return folders;
}

// "La Morvelo" -> "morvelo-la-morvelo": the prefix keeps our files apart
// from everything else in the user's menu folders.
std::string Slug(std::string_view name) {
  std::string slug;
  for (unsigned char c : name) {
    // The limit of 0x80 keeps accented letters out whatever the locale says, so the slug is plain
    // ASCII.
    if (std::isalnum(c) && c < 0x80) {
      slug += static_cast<char>(std::tolower(c));
    } else if (!slug.empty() && slug.back() != '-') {
      // A run of other characters becomes one dash, and none is put at the start: "Jeu & Co."
      // passes through "jeu-co-" and ends as "jeu-co".
      slug += '-';
    }
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  // A name without a single ASCII letter or digit still needs a file name.
  return slug.empty() ? "item" : slug;
}

struct GroupPaths {
  fs::path entries;    // applications/morvelo-NAME/
  fs::path directory;  // desktop-directories/morvelo-NAME.directory
  fs::path menu;       // menus/applications-merged/morvelo-NAME.menu
  std::string id;      // morvelo-NAME
};

// Only computes the paths and touches no file. Creating, listing and deleting all come through
// here, so they agree on where a group lives.
GroupPaths PathsOf(std::string_view group) {
  const MenuFolders folders = Folders();
  GroupPaths paths;
  paths.id = "morvelo-" + Slug(group);
  paths.entries = fs::path(folders.data) / "applications" / paths.id;
  paths.directory = fs::path(folders.data) / "desktop-directories" / (paths.id + ".directory");
  paths.menu = fs::path(folders.config) / "menus" / "applications-merged" / (paths.id + ".menu");
  return paths;
}

// A temporary beside the file, flushed, renamed over it.
bool WriteFileSafely(const fs::path& path, const std::string& text, std::string* error) {
  std::error_code ec;
  // The error is not looked at here: if the folder is missing, creating the temporary fails and
  // reports it.
  fs::create_directories(path.parent_path(), ec);
  // The temporary must be in the target's own folder, because rename works only within one file
  // system. There it replaces the old file in one step, so a reader sees either the old or the new
  // text.
  std::string temporary = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot write in " + path.parent_path().string();
    return false;
  }
  ::fchmod(fd, 0644);
  size_t done = 0;
  // A write may take only part of the text, so the loop goes on from where the last one ended. An
  // error leaves done short, which fails the check below.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // Flushed before the rename, so that the final name is not given to data that has yet to reach
  // the disk.
  const bool ok = done == text.size() && ::fsync(fd) == 0;
  // The close comes first in the condition so that it happens on every path; the rename is tried
  // only if all before it succeeded.
  if (::close(fd) != 0 || !ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

std::string XmlText(std::string_view text) {
  std::string out;
  // DesktopString supplies the UTF-8 and the escapes, then the XML characters are replaced. Quotes
  // can stay, as the result is used as element text and not in an attribute.
  for (char c : DesktopString(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// A field of exactly the limit passes. Line breaks and tabs count as control characters and are
// refused.
bool CheckField(const std::string& field, size_t limit, const char* what, std::string* error) {
  for (unsigned char c : field) {
    if (c < 0x20 || c == 0x7F) {
      *error = std::string("a control character in the ") + what;
      return false;
    }
  }
  if (field.size() > limit) {
    *error = std::string("the ") + what + " is too long";
    return false;
  }
  return true;
}

bool CreateGroup(const std::string& name, std::string* group, std::string* error) {
  if (name.empty()) {
    *error = "a group needs a name";
    return false;
  }
  if (!CheckField(name, kMaxGroupName, "group name", error)) return false;
  const GroupPaths paths = PathsOf(name);
  std::error_code ec;
  fs::create_directories(paths.entries, ec);
  const std::string directory = "[Desktop Entry]\nType=Directory\nName=" + DesktopString(name) + "\nIcon=folder\n";
  // The submenu collects its items by category, not by folder: it includes each entry with the
  // category X- plus the group's id, which AddItem writes.
  const std::string menu =
      "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
      "<Menu>\n"
      "  <Name>Applications</Name>\n"
      "  <Menu>\n"
      "    <Name>" + XmlText(name) + "</Name>\n"
      "    <Directory>" + paths.id + ".directory</Directory>\n"
      "    <Include>\n"
      "      <Category>X-" + paths.id + "</Category>\n"
      "    </Include>\n"
      "  </Menu>\n"
      "</Menu>\n";
  // The .directory file goes first because the .menu file refers to it. The current group changes
  // only after both are written, so a failure leaves the conversation's group as it was.
  if (!WriteFileSafely(paths.directory, directory, error) || !WriteFileSafely(paths.menu, menu, error)) return false;
  *group = name;
  return true;
}

bool DeleteGroup(const std::string& name, std::string* group, std::string* error) {
  // The files on disk decide whether the group exists, so one made in an earlier run can be
  // deleted too.
  const std::vector<std::string> files = GroupFiles(name);
  if (files.empty()) {
    *error = "no group " + name;
    return false;
  }
  std::error_code ec;
  for (const std::string& file : files) fs::remove(file, ec);
  fs::remove(PathsOf(name).entries, ec);  // only when empty: nothing of the user's goes
  // If the deleted group was the current one, AddItem is refused until another CreateGroup.
  if (*group == name) group->clear();
  return true;
}

std::string Extension(const std::string& path) {
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of("/\\");
  // A dot before the last separator belongs to a folder name: "C:\A.B\README" has no extension,
  // while "C:\A.B\setup.exe" gives "EXE".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

// The help viewer beside the help file, else in the Windows directory.
std::optional<std::string> HelpViewer(const std::string& dosHelpFile) {
  // Expects a DOS path with backslashes; without one the viewer is looked up by its bare name.
  const auto slash = dosHelpFile.find_last_of('\\');
  char windows[MAX_PATH];
  GetWindowsDirectory(windows, sizeof windows);
  const std::string candidates[] = {
      slash == std::string::npos ? std::string("WINHELP.EXE") : dosHelpFile.substr(0, slash) + "\\WINHELP.EXE",
      std::string(windows) + "\\WINHELP.EXE"};
  for (const std::string& candidate : candidates) {
    auto host = ResolvePath(candidate.c_str());
    // The file must exist and be executable for this user, otherwise the next candidate is tried.
    if (host && ::access(host->c_str(), X_OK) == 0) return host;
  }
  return std::nullopt;
}

// The first argument is the file, the second an optional title. Further arguments are checked by
// CheckField but not used.
bool AddItem(const GroupCommand& command, const std::string& group, std::string* error) {
  if (group.empty()) {
    *error = "AddItem without a group";
    return false;
  }
  if (command.args.empty() || command.args[0].empty()) {
    *error = "AddItem without a command line";
    return false;
  }
  for (const std::string& field : command.args)
    if (!CheckField(field, kMaxField, "item", error)) return false;
  const std::string& commandLine = command.args[0];
  // The whole field is taken as one path; it is not split into a program and its parameters.
  const std::string dosPath = FullDosPath(commandLine.c_str());
  const auto host = ResolvePath(dosPath.c_str());
  // The file must exist now, so no menu entry is made for a missing program.
  if (!host || !fs::is_regular_file(*host)) {
    *error = "no file " + commandLine;
    return false;
  }
  std::string title = command.args.size() > 1 ? command.args[1] : std::string();
  // Without a title the file's name serves, less its extension: PLAYER.EXE gives "PLAYER".
  if (title.empty()) title = fs::path(*host).stem().string();

  // The installed programs find the layer's drives through its root.
  const std::vector<std::string> withRoot = {"env", "MORVELO_ROOT=" + RootFolder()};
  // Programs and the help viewer are started through env, which sets the root for them; the last
  // branch below replaces this start.
  std::vector<std::string> argv = withRoot;
  std::string icon;
  std::string folder;
  const std::string kind = Extension(*host);
  if (kind == "EXE") {
    argv.push_back(*host);
    folder = fs::path(*host).parent_path().string();
    icon = "audio-x-generic";
  } else if (kind == "HLP") {
    const auto viewer = HelpViewer(dosPath);
    if (!viewer) {
      *error = "no help viewer for " + commandLine;
      return false;
    }
    argv.push_back(*viewer);
    // The viewer gets the help file as its argument, in host form like the other paths on the
    // line.
    argv.push_back(*host);
    folder = fs::path(*host).parent_path().string();
    icon = "help-browser";
  } else {
    // Runs on the host, so it needs no root, and the folder stays empty, which leaves out the Path
    // line.
    argv = {"xdg-open", *host};
    icon = "text-x-generic";
  }

  const GroupPaths paths = PathsOf(group);
  std::string entry = "[Desktop Entry]\nType=Application\nName=" + DesktopString(title) + "\nExec=" +
                      DesktopExec(argv) + "\n";
  if (!folder.empty()) entry += "Path=" + DesktopString(folder) + "\n";
  // This category must match the one in the .menu file from CreateGroup, or the entry would not
  // show in the group's submenu.
  entry += "Icon=" + icon + "\nTerminal=false\nCategories=X-" + paths.id + ";\n";
  // The file is named after the title, so adding an item with the same title again replaces the
  // earlier entry.
  return WriteFileSafely(paths.entries / (Slug(title) + ".desktop"), entry, error);
}

bool SameCommand(const std::string& a, const char* b) {
  if (a.size() != std::char_traits<char>::length(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

MenuFolders DefaultMenuFolders() {
  return MenuFolders{HomeFolder("XDG_DATA_HOME", ".local/share"), HomeFolder("XDG_CONFIG_HOME", ".config")};
}

// Replaces both overrides at once; an empty member brings back the default for that folder.
void SetMenuFolders(const MenuFolders& folders) { Override() = folders; }

// Lists only files that exist: the desktop entries in sorted order, then the .directory and the
// .menu file. An unknown group gives an empty list, which DeleteGroup takes as no such group.
std::vector<std::string> GroupFiles(std::string_view group) {
  const GroupPaths paths = PathsOf(group);
  std::vector<std::string> files;
  std::error_code ec;
  // The error code form does not throw: a missing folder sets ec and the loop is skipped.
  for (auto it = fs::directory_iterator(paths.entries, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (it->path().extension() == ".desktop") files.push_back(it->path().string());
  }
  // The directory iterator promises no order, so sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : {paths.directory, paths.menu})
    if (fs::exists(file, ec)) files.push_back(file.string());
  return files;
}

// The group is the conversation's current one, kept by the caller between commands: CreateGroup
// sets it, DeleteGroup may clear it and AddItem reads it. It must not be null, while error may be.
bool ExecuteGroupCommand(const GroupCommand& command, std::string* group, std::string* error) {
  std::string scratch;
  // From here on the helpers can write to error without checking it.
  if (!error) error = &scratch;
  if (SameCommand(command.name, "CreateGroup")) {
    if (command.args.empty()) {
      *error = "CreateGroup without a name";
      return false;
    }
    return CreateGroup(command.args[0], group, error);
  }
  if (SameCommand(command.name, "DeleteGroup")) {
    if (command.args.size() != 1) {
      *error = "DeleteGroup takes a name";
      return false;
    }
    return DeleteGroup(command.args[0], group, error);
  }
  if (SameCommand(command.name, "AddItem")) return AddItem(command, *group, error);
  *error = "unknown command " + command.name;
  return false;
}

}  // namespace platform::dde
