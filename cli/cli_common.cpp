#include "cli_common.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace cli {

std::optional<Arguments> ParseArguments(const char* command, int argc, char** argv,
                                        const std::vector<std::string>& valued) {
  Arguments args;
  bool onlyPositionals = false;
  for (int i = 0; i < argc; ++i) {
    std::string word = argv[i];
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
    if (word == "-q" || word == "--quiet") {
      args.quiet = true;
      continue;
    }
    std::string value;
    bool hasValue = false;
    if (const auto equals = word.find('='); equals != std::string::npos && word.rfind("--", 0) == 0) {
      value = word.substr(equals + 1);
      word.resize(equals);
      hasValue = true;
    }
    bool known = false;
    for (const auto& name : valued) known = known || name == word;
    if (!known) {
      UsageError(command, "unknown option " + word);
      return std::nullopt;
    }
    if (!hasValue) {
      if (i + 1 >= argc) {
        UsageError(command, word + " needs a value");
        return std::nullopt;
      }
      value = argv[++i];
    }
    args.options.emplace_back(word, value);
  }
  return args;
}

std::optional<std::string> Option(const Arguments& args, const std::string& name) {
  std::optional<std::string> found;
  for (const auto& [key, value] : args.options)
    if (key == name) found = value;
  return found;
}

std::optional<long> ParseNumber(const std::string& text, long low, long high) {
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < low || value > high) return std::nullopt;
  return value;
}

int UsageError(const char* command, const std::string& message) {
  std::fprintf(stderr, "morvelo-cli %s: %s\nTry 'morvelo-cli %s --help'.\n", command, message.c_str(), command);
  return kExitUsage;
}

void PrintError(const std::string& message) { std::fprintf(stderr, "morvelo-cli: %s\n", message.c_str()); }

std::string HostPath(const std::string& path) {
  std::error_code error;
  auto absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

}  // namespace cli
