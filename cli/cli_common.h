// Shared pieces of the command-line tool: exit codes, argument parsing,
// messages, host paths, '-' for standard input and output, and the
// terminal progress binding.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cli {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// Ctrl-C, as shells report it; InterruptedStatus() tells SIGTERM's (143) too.
constexpr int kExitInterrupted = 130;

// Parsed arguments of one command: positionals in order, options by name
// ("--ratio 200" and "--ratio=200" alike), and the flags seen.
struct Arguments {
  std::vector<std::string> positionals;
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<std::string> flags;
  bool help = false;
  bool version = false;
  bool quiet = false;
  bool verbose = false;
};

// Splits argv (after the command word). `valued` lists the options that
// take a value, `flags` those that stand alone. A lone '-' is a
// positional (standard input or output). On a parse error prints it and
// returns nullopt.
std::optional<Arguments> ParseArguments(const char* command, int argc, char** argv,
                                        const std::vector<std::string>& valued,
                                        const std::vector<std::string>& flags = {});

// The value of an option, if given (the last one wins).
std::optional<std::string> Option(const Arguments& args, const std::string& name);
bool Flag(const Arguments& args, const std::string& name);

// With --help prints `help` and the options every command takes; with
// --version the version. Returns the exit status then, else nullopt.
std::optional<int> AnswerHelpOrVersion(const Arguments& args, const char* help);
// The options every command takes, as its help lists them.
extern const char kCommonOptionsHelp[];
void PrintVersion();

// A whole decimal number within [low, high], else nullopt.
std::optional<long> ParseNumber(const std::string& text, long low, long high);

// ---- Option tables: each option of a command with how its value is taken
// and what a refused value says, read in the table's order.

// Takes an option's value into the command's settings; false refuses it.
using OptionTaker = std::function<bool(const std::string& value)>;

struct OptionRule {
  std::string name;     // "--bits"
  OptionTaker take;
  std::string refusal;  // the usage error for a value it refuses
};

// The names of `rules` after `more`, for ParseArguments' valued options.
std::vector<std::string> OptionNames(const std::vector<OptionRule>& rules, std::vector<std::string> more = {});

// Takes each option of `rules` that was given, in the table's order. The
// first refused value prints its usage error and gives kExitUsage; nullopt
// when every value was taken.
std::optional<int> TakeOptions(const char* command, const Arguments& args, const std::vector<OptionRule>& rules);

// A whole number within [low, high], and one of `only` when that is not
// empty, into `target`.
template <typename T>
OptionTaker NumberInto(T& target, long low, long high, std::vector<long> only = {}) {
  return [&target, low, high, only = std::move(only)](const std::string& text) {
    const auto value = ParseNumber(text, low, high);
    if (!value || (!only.empty() && std::find(only.begin(), only.end(), *value) == only.end())) return false;
    target = static_cast<T>(*value);
    return true;
  };
}

// Prints "morvelo-cli <command>: <message>" and a hint to --help; returns kExitUsage.
int UsageError(const char* command, const std::string& message);
// Prints "morvelo-cli: <message>".
void PrintError(const std::string& message);
// Prints "morvelo-cli: <message>" unless -q was given.
void PrintNote(const std::string& message);
// Prints "morvelo-cli: <message>" only with -v.
void PrintDetail(const std::string& message);

// An absolute host path, so the layer never reads it as a DOS path.
std::string HostPath(const std::string& path);

// A file the command reads: a host path, or standard input ('-') copied
// to a temporary file first, since the readers seek.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  // kExitSuccess, or the status after the reason was printed.
  int Open(const std::string& argument);
  const std::string& Path() const { return path_; }
  // As messages name it: the argument, or "standard input".
  const std::string& Name() const { return name_; }
  bool FromStandardInput() const { return temporary_; }

 private:
  std::string path_, name_;
  bool temporary_ = false;
};

// A file the command writes: a host path, or standard output ('-'),
// written to a temporary file and copied out once complete.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  int Open(const std::string& argument);
  const std::string& Path() const { return path_; }
  const std::string& Name() const { return name_; }
  bool ToStandardOutput() const { return temporary_; }
  // Copies the temporary to standard output; kExitSuccess or kExitFailure.
  int Deliver();

 private:
  std::string path_, name_;
  bool temporary_ = false;
};

// What an engine left in OUT after an early stop, for its message: "OUT
// holds 12.500 s of sound (275625 bytes of data)".
std::string WrittenSoFar(const OutputFile& out);

// A private temporary file's host path (created empty), removed by
// RemoveTemporary; empty with the reason printed on failure.
std::string MakeTemporary(const char* suffix);
void RemoveTemporary(const std::string& path);
// Removes every temporary not yet removed; safe in a signal handler, for
// the second Ctrl-C that ends the program at once.
void RemoveTemporariesAtOnce();

// Binds the terminal progress bar (none with -q or when standard error is
// not a terminal) and the Ctrl-C handler that asks the running operation
// to stop; the first form also the presenter of the engines' boxes.
void BindProgress(const Arguments& args);
void BindProgress(bool quiet);
// Whether an engine showed a box of this caption ("User-break") since
// BindProgress(args).
bool BoxWasShown(const std::string& caption);
// True once Ctrl-C was pressed (or SIGTERM came); the exit status that
// reports it, 128 and the signal's number.
int InterruptedStatus();
// "stopped by Ctrl-C" or "stopped by SIGTERM", for the message.
std::string StoppedBy();
// True once Ctrl-C was pressed.
bool Interrupted();
// The status of an engine run that ended: InterruptedStatus() after Ctrl-C.
int StatusAfterRun(bool succeeded);

}  // namespace cli
