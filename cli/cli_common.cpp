/*
 * Carries a command from its raw arguments to its exit status. ParseArguments sorts the words and
 * sets the verbosity that PrintNote and PrintDetail obey, so it has to run before them.
 * AnswerHelpOrVersion and TakeOptions return a status when the command should end and nullopt when
 * it should go on. InputFile and OutputFile put a temporary file in place of '-' and remove it in
 * their destructors, so Deliver must be called while the OutputFile still lives. MakeTemporary
 * also notes each path in a shared table, from which RemoveTemporariesAtOnce can clear up without
 * the objects.
 */
#include "cli_common.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace cli {

namespace {

int verbosity = 1;  // 0 with -q, 2 with -v

// The temporaries alive, as plain characters a signal handler may read.
// A command has at most an input copy, a converted copy and an output.
constexpr int kMostTemporaries = 4;
// A slot is free while its first character is zero, as all are at the start. With the closing
// zero, a slot takes a path of up to 4095 characters.
char temporaries[kMostTemporaries][4096];

bool Contains(const std::vector<std::string>& names, const std::string& word) {
  for (const auto& name : names)
    if (name == word) return true;
  return false;
}

// Copies everything from one descriptor to another; false with errno set.
bool CopyAll(int from, int to) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got == 0) return true;
    if (got < 0) {
      // A signal cut the call short before any data moved, so it is simply made again.
      if (errno == EINTR) continue;
      return false;
    }
    // write may take less than it was offered, as pipes often do. If 65536 bytes were read and
    // 4096 went out, the next round starts at 4096 with 61440 left.
    for (ssize_t at = 0; at < got;) {
      const ssize_t put = ::write(to, buffer.data() + at, static_cast<size_t>(got - at));
      if (put < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      at += put;
    }
  }
}

}  // namespace

const char kCommonOptionsHelp[] =
    "  -q, --quiet       no progress bar, no informational messages\n"
    "  -v, --verbose     say what is done, step by step\n"
    "      --version     show the version\n"
    "  -h, --help        show this help\n";

std::optional<Arguments> ParseArguments(const char* command, int argc, char** argv,
                                        const std::vector<std::string>& valued, const std::vector<std::string>& flags) {
  Arguments args;
  bool onlyPositionals = false;
  for (int i = 0; i < argc; ++i) {
    std::string word = argv[i];
    // The length test lets an empty word and a lone "-" through as positionals. After "--" even
    // words with a leading dash land here.
    if (onlyPositionals || word.size() < 2 || word[0] != '-') {
      args.positionals.push_back(word);
      continue;
    }
    if (word == "--") {
      onlyPositionals = true;
      continue;
    }
    if (word == "-h" || word == "--help") {
      args.help = true;
      continue;
    }
    if (word == "--version") {
      args.version = true;
      continue;
    }
    if (word == "-q" || word == "--quiet") {
      // Each of -q and -v clears the other, so the last one given wins.
      args.quiet = true;
      args.verbose = false;
      continue;
    }
    if (word == "-v" || word == "--verbose") {
      args.verbose = true;
      args.quiet = false;
      continue;
    }
    // Compared before any '=' is split off, so a flag written with a value, "--flag=1", does not
    // match and ends as an unknown option.
    if (Contains(flags, word)) {
      args.flags.push_back(word);
      continue;
    }
    std::string value;
    bool hasValue = false;
    // Only the first '=' splits: "--source=a=b" gives the value "a=b". "--source=" counts as
    // having an empty value and does not take the next word.
    if (const auto equals = word.find('='); equals != std::string::npos && word.rfind("--", 0) == 0) {
      value = word.substr(equals + 1);
      word.resize(equals);
      hasValue = true;
    }
    if (!Contains(valued, word)) {
      UsageError(command, "unknown option " + word);
      return std::nullopt;
    }
    if (!hasValue) {
      if (i + 1 >= argc) {
        UsageError(command, word + " needs a value");
        return std::nullopt;
      }
      // The next word is taken whatever it looks like, so a negative number such as -6 can be a
      // value.
      value = argv[++i];
    }
    args.options.emplace_back(word, value);
  }
  // Set only when parsing succeeds; after a usage error the earlier level stays.
  verbosity = args.quiet ? 0 : args.verbose ? 2 : 1;
  return args;
}

std::optional<std::string> Option(const Arguments& args, const std::string& name) {
  std::optional<std::string> found;
  for (const auto& [key, value] : args.options)
    if (key == name) found = value;
  return found;
}

bool Flag(const Arguments& args, const std::string& name) { return Contains(args.flags, name); }

void PrintVersion() { std::printf("morvelo-cli %s\n", MORVELO_VERSION); }

std::optional<int> AnswerHelpOrVersion(const Arguments& args, const char* help) {
  if (args.help) {
    // The common options close the command's own list (or make one), each
    // unless the command lists it already.
    std::string text = help;
    std::string common;
    std::istringstream lines(kCommonOptionsHelp);
    for (std::string line; std::getline(lines, line);) {
      // Cuts the option names out of a help line, from the first dash to the next double space: "
      // -q, --quiet       no progress bar" gives "-q, --quiet". The command's text is searched for
      // exactly that spelling.
      const std::string option = line.substr(line.find('-'), line.find("  ", line.find('-')) - line.find('-'));
      if (text.find(option) == std::string::npos) common += line + "\n";
    }
    const auto options = text.find("Options:\n");
    if (options == std::string::npos) {
      text += "\nOptions:\n" + common;
    } else {
      // The list ends at the first blank line after its heading. Inserting at end + 1, between the
      // two newlines, puts the common options right below the last entry and keeps the blank line
      // after them.
      const auto end = text.find("\n\n", options);
      text.insert(end == std::string::npos ? text.size() : end + 1, common);
    }
    std::fputs(text.c_str(), stdout);
    if (text.find("Exit status") == std::string::npos)
      std::fputs("\nExit status: 0 success, 1 failure, 2 bad usage, 130 stopped by Ctrl-C.\n", stdout);
    return kExitSuccess;
  }
  if (args.version) {
    PrintVersion();
    return kExitSuccess;
  }
  return std::nullopt;
}

std::optional<long> ParseNumber(const std::string& text, long low, long high) {
  // strtol would stop at the closing zero of an empty text and return 0, which would pass for a
  // number.
  if (text.empty()) return std::nullopt;
  // strtol sets errno on overflow but does not clear it on success, so an old value would refuse a
  // good number. The check of *end refuses trailing characters, as in "12k".
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < low || value > high) return std::nullopt;
  return value;
}

std::vector<std::string> OptionNames(const std::vector<OptionRule>& rules, std::vector<std::string> more) {
  for (const OptionRule& rule : rules) more.push_back(rule.name);
  return more;
}

std::optional<int> TakeOptions(const char* command, const Arguments& args, const std::vector<OptionRule>& rules) {
  // Goes by the order of the rules, not of the command line. Values taken before a refused one
  // stay in the command's settings.
  for (const OptionRule& rule : rules)
    if (auto value = Option(args, rule.name); value && !rule.take(*value)) return UsageError(command, rule.refusal);
  return std::nullopt;
}

int UsageError(const char* command, const std::string& message) {
  std::fprintf(stderr, "morvelo-cli %s: %s\nTry 'morvelo-cli %s --help'.\n", command, message.c_str(), command);
  return kExitUsage;
}

void PrintError(const std::string& message) { std::fprintf(stderr, "morvelo-cli: %s\n", message.c_str()); }

void PrintNote(const std::string& message) {
  if (verbosity >= 1) PrintError(message);
}

void PrintDetail(const std::string& message) {
  if (verbosity >= 2) PrintError(message);
}

std::string HostPath(const std::string& path) {
  // Resolved against the current folder and tidied as text only, without following links: in
  // /home/u, "../a.wav" becomes "/home/a.wav". If the current folder can't be found, the path
  // comes back as given.
  std::error_code error;
  auto absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

std::string MakeTemporary(const char* suffix) {
  const char* folder = std::getenv("TMPDIR");
  std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/morvelo-cli-XXXXXX" + suffix;
  // mkstemps replaces the six X's in place, so pattern holds the real path afterwards. It needs
  // the suffix length, 3 for ".in", to find them.
  const int fd = ::mkstemps(pattern.data(), static_cast<int>(std::strlen(suffix)));
  if (fd < 0) {
    PrintError("can't create a temporary file in " + pattern.substr(0, pattern.rfind('/')) + ": " +
               std::strerror(errno));
    return {};
  }
  ::close(fd);
  // A path that finds no free slot, or is too long for one, is still returned, but then only
  // RemoveTemporary deletes it.
  for (auto& slot : temporaries)
    if (!slot[0] && pattern.size() < sizeof slot) {
      std::memcpy(slot, pattern.c_str(), pattern.size() + 1);
      break;
    }
  return pattern;
}

void RemoveTemporary(const std::string& path) {
  if (path.empty()) return;
  ::unlink(path.c_str());
  // The slot is freed after the unlink, so a signal arriving between the two still finds the path;
  // a second unlink merely fails.
  for (auto& slot : temporaries)
    if (path == slot) slot[0] = '\0';
}

// Uses nothing but the fixed array and unlink, which POSIX allows in a signal handler; strings or
// allocation here could deadlock.
void RemoveTemporariesAtOnce() {
  for (auto& slot : temporaries)
    if (slot[0]) ::unlink(slot);
}

InputFile::~InputFile() {
  if (temporary_) RemoveTemporary(path_);
}

int InputFile::Open(const std::string& argument) {
  if (argument != "-") {
    path_ = HostPath(argument);
    name_ = argument;
    return kExitSuccess;
  }
  name_ = "standard input";
  path_ = MakeTemporary(".in");
  if (path_.empty()) return kExitFailure;
  // From here on the destructor removes the file, also when the copying below fails.
  temporary_ = true;
  const int fd = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  const bool copied = fd >= 0 && CopyAll(STDIN_FILENO, fd);
  // Kept before close, which may overwrite errno.
  const int reason = errno;
  // close can report a write that failed late, so its error counts too, but only when the copy
  // itself went well; otherwise the earlier reason is the one printed.
  if (fd >= 0 && ::close(fd) != 0 && copied) {
    PrintError("can't buffer standard input in " + path_ + ": " + std::strerror(errno));
    return kExitFailure;
  }
  if (!copied) {
    PrintError("can't read standard input: " + std::string(std::strerror(reason)));
    return kExitFailure;
  }
  return kExitSuccess;
}

OutputFile::~OutputFile() {
  if (temporary_) RemoveTemporary(path_);
}

int OutputFile::Open(const std::string& argument) {
  if (argument != "-") {
    path_ = HostPath(argument);
    name_ = argument;
    // The engines' own messages do not say why a file cannot be written.
    const std::string folder = std::filesystem::path(path_).parent_path().string();
    // Stays 0 if the path is no directory and its folder can be written and searched. A missing
    // folder makes access fail with ENOENT, which becomes the message.
    int reason = 0;
    if (std::error_code error; std::filesystem::is_directory(path_, error))
      reason = EISDIR;
    else if (::access(folder.c_str(), W_OK | X_OK) != 0)
      reason = errno;
    if (reason == 0) return kExitSuccess;
    PrintError("can't open " + name_ + " for writing: " + std::strerror(reason));
    return kExitFailure;
  }
  name_ = "standard output";
  path_ = MakeTemporary(".wav");
  if (path_.empty()) return kExitFailure;
  temporary_ = true;
  return kExitSuccess;
}

int OutputFile::Deliver() {
  // A host path was written in place, so there is nothing to copy.
  if (!temporary_) return kExitSuccess;
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  const bool copied = fd >= 0 && CopyAll(fd, STDOUT_FILENO);
  const int reason = errno;
  if (fd >= 0) ::close(fd);
  if (!copied) {
    PrintError("can't write standard output: " + std::string(std::strerror(reason)));
    return kExitFailure;
  }
  return kExitSuccess;
}

std::string WrittenSoFar(const OutputFile& out) {
  unsigned char header[44] = {};
  FILE* file = std::fopen(out.Path().c_str(), "rb");
  const bool read = file && std::fread(header, 1, sizeof header, file) == sizeof header;
  if (file) std::fclose(file);
  // Puts the bytes together lowest first, whatever the host's own order: 22 56 00 00 in hex is
  // 0x5622, or 22050.
  auto le32 = [&](size_t at) {
    return static_cast<unsigned long>(header[at]) | static_cast<unsigned long>(header[at + 1]) << 8 |
           static_cast<unsigned long>(header[at + 2]) << 16 | static_cast<unsigned long>(header[at + 3]) << 24;
  };
  if (!read) return out.Name() + " holds no sound";
  const unsigned long data = le32(40), perSecond = le32(28);
  char text[96];
  std::snprintf(text, sizeof text, " holds %.3f s of sound (%lu bytes of data)",
                perSecond ? static_cast<double>(data) / static_cast<double>(perSecond) : 0.0, data);
  return out.Name() + text;
}

int StatusAfterRun(bool succeeded) {
  // Asked first, so an interrupted run reports the signal even if the engine says it succeeded.
  if (Interrupted()) return InterruptedStatus();
  return succeeded ? kExitSuccess : kExitFailure;
}

}  // namespace cli
