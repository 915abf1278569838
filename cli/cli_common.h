// Shared pieces of the command-line tool: exit codes, argument parsing,
// host paths and the terminal progress binding.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cli {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Parsed arguments of one command: positionals in order, options by name
// ("--ratio 200" and "--ratio=200" alike), and the flags seen.
struct Arguments {
  std::vector<std::string> positionals;
  std::vector<std::pair<std::string, std::string>> options;
  bool help = false;
  bool quiet = false;
};

// Splits argv (after the command word). `valued` lists the options that
// take a value. On a parse error prints it and returns nullopt.
std::optional<Arguments> ParseArguments(const char* command, int argc, char** argv,
                                        const std::vector<std::string>& valued);

// The value of an option, if given (the last one wins).
std::optional<std::string> Option(const Arguments& args, const std::string& name);

// A whole decimal number within [low, high], else nullopt.
std::optional<long> ParseNumber(const std::string& text, long low, long high);

// Prints "morvelo-cli <command>: <message>" and a hint to --help; returns kExitUsage.
int UsageError(const char* command, const std::string& message);
// Prints "morvelo-cli: <message>".
void PrintError(const std::string& message);

// An absolute host path, so the layer never reads it as a DOS path.
std::string HostPath(const std::string& path);

// Binds the terminal progress bar (none with quiet or when standard error
// is not a terminal) and the Ctrl-C handler that asks the running
// operation to stop.
void BindProgress(bool quiet);
// True once Ctrl-C was pressed.
bool Interrupted();

}  // namespace cli
