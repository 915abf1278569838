/*
 * Decides which disc the CD library will read, from the command's options or else the platform's
 * settings. SelectCdSource parses the chosen source, rewrites it as a simulated one if a
 * simulation option was given, and installs it last, so a refused value never reaches SetSource.
 */
#include <filesystem>

#include "cd_common.h"
#include "platform/mscdex.h"

namespace cli {

const std::vector<std::string> kCdSourceOptions = {"--source", "--simulate-jitter", "--seed", "--read-errors"};

namespace {

// Paths become absolute host paths; the text forms stay as they are.
std::string SourceText(const std::string& text) {
  // These forms are keywords and not files; made absolute, "auto" would turn into a path such as
  // "/home/auto".
  if (text == "none" || text == "auto" || text == "simulated" || text.rfind("simulated;", 0) == 0) return text;
  return HostPath(text);
}

}  // namespace

bool SelectCdSource(const char* command, const Arguments& args) {
  namespace mscdex = platform::mscdex;
  std::string error;
  const bool simulate = Option(args, "--simulate-jitter") || Option(args, "--seed") || Option(args, "--read-errors");
  if (!Option(args, "--source") && !simulate) {
    // As the programs do: the [cdrom] source of the layer's settings.
    error = mscdex::UsePlatformSettings();
    if (!error.empty()) PrintError(error);
    return error.empty();
  }
  // Reached without --source when only simulation options were given, hence the "auto" default.
  auto source = mscdex::ParseSource(SourceText(Option(args, "--source").value_or("auto")), error);
  if (!source) {
    UsageError(command, error);
    return false;
  }
  const auto jitter = Option(args, "--simulate-jitter");
  const auto seed = Option(args, "--seed");
  const auto errors = Option(args, "--read-errors");
  if (simulate) {
    if (source->kind == mscdex::SourceKind::None) {
      UsageError(command, "a simulated drive needs a disc to read");
      return false;
    }
    // The simulated source is put together as text and parsed again, so ParseSource also judges
    // the option values. Jitter 8 and seed 3 without an image give "simulated;jitter=8;seed=3".
    std::string text = "simulated";
    if (source->kind == mscdex::SourceKind::Drive) text += ";image=" + source->path;
    if (jitter) text += ";jitter=" + *jitter;
    if (seed) text += ";seed=" + *seed;
    if (errors) text += ";errors=" + *errors;
    const auto simulated = mscdex::ParseSource(text, error);
    if (!simulated) {
      UsageError(command, error);
      return false;
    }
    source = simulated;
  }
  error = mscdex::SetSource(*source);
  if (!error.empty()) {
    PrintError(error);
    return false;
  }
  return true;
}

}  // namespace cli
