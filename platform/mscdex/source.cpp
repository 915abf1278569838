// Which disc the stand-in reads: the settings' choice, or by default the
// real drive libcdio finds, else the demo disc beside the program.
#include <unistd.h>

#include <charconv>
#include <filesystem>

#include "driver_state.h"
#include "platform/kernel.h"
#include "platform/platform_ini.h"

namespace fs = std::filesystem;

namespace platform::mscdex {
namespace {

// Empty parts are kept: "a;" gives "a" and "", and an empty text gives one empty part, so the
// result is never empty. The parts are views into `text` and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t from = 0;
  while (from <= text.size()) {
    const size_t at = text.find(separator, from);
    parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) break;
    from = at + 1;
  }
  return parts;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// from_chars takes neither leading blanks nor a plus sign and stops at the first odd character, so
// the end is compared as well: " 12 " passes, "12x" fails. `out` may have changed even when the
// result is false.
template <typename Number>
bool ParseNumber(std::string_view text, Number& out) {
  text = Trim(text);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Reads sector[:times] items: "100:2,250" gives sector 100 with times 2, then sector 250 with the
// default times. Blank items are skipped. On failure the items already read stay in `out`.
bool ParseErrors(std::string_view text, std::vector<ReadErrorAt>& out) {
  for (std::string_view item : Split(text, ',')) {
    if (Trim(item).empty()) continue;
    ReadErrorAt error{};
    const size_t colon = item.find(':');
    if (!ParseNumber(item.substr(0, colon), error.sector)) return false;
    if (colon != std::string_view::npos && (!ParseNumber(item.substr(colon + 1), error.times) || error.times < 0))
      return false;
    out.push_back(error);
  }
  return true;
}

// Failures on the way are dropped, since each one only leads to the next choice: drive, demo disc,
// then no disc. `description` is set on every path.
std::unique_ptr<DriveBackend> OpenAutomatic(std::string& description) {
  std::string ignored;
  if (auto drive = FindRealDrive()) {
    if (auto backend = OpenLibcdio(*drive, ignored)) {
      description = backend->Describe();
      return backend;
    }
  }
  const std::string demo = DemoDiscPath();
  if (auto backend = OpenLibcdio(demo, ignored)) {
    description = "demo disc " + demo;
    return backend;
  }
  description = "no drive and no demo disc";
  return OpenNone();
}

}  // namespace

// Understands "auto" or blank, "none", "simulated" with options, and otherwise takes the text as a
// path. "simulated;image=a.cue;jitter=2" gives a simulated source with path a.cue and jitterPairs
// 2. Paths are not opened here, so a bad one shows only in SetSource.
std::optional<Source> ParseSource(std::string_view text, std::string& error) {
  text = Trim(text);
  Source source;
  if (text.empty() || text == "auto") return source;
  if (text == "none") {
    source.kind = SourceKind::None;
    return source;
  }
  // The semicolon is part of the test, so a file called simulated.cue still counts as a path.
  if (text != "simulated" && !text.starts_with("simulated;")) {
    source.kind = SourceKind::Drive;
    source.path = std::string(text);
    return source;
  }
  source.kind = SourceKind::Simulated;
  const auto parts = Split(text, ';');
  // Part 0 is the word "simulated" itself.
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string_view part = Trim(parts[i]);
    const size_t equals = part.find('=');
    const std::string_view key = Trim(part.substr(0, equals));
    const std::string_view value = equals == std::string_view::npos ? std::string_view() : Trim(part.substr(equals + 1));
    bool ok = true;
    if (key == "image") {
      source.path = std::string(value);
      ok = !value.empty();
    } else if (key == "jitter") {
      ok = ParseNumber(value, source.faults.jitterPairs) && source.faults.jitterPairs >= 0;
    } else if (key == "seed") {
      ok = ParseNumber(value, source.faults.seed);
    } else if (key == "errors") {
      ok = ParseErrors(value, source.faults.readErrors);
    } else if (key == "notready") {
      source.faults.notReady = true;
    } else if (key == "change") {
      ok = ParseNumber(value, source.faults.changeAfterRequests) && source.faults.changeAfterRequests >= 0;
    } else if (!key.empty()) {
      // Unknown keys are refused, so a misspelt option is reported; an empty part, as after a
      // trailing semicolon, is passed over.
      ok = false;
    }
    if (!ok) {
      error = "cannot read \"" + std::string(part) + "\" in the CD source \"" + std::string(text) + "\"";
      return std::nullopt;
    }
  }
  return source;
}

// Opens the new backend first and swaps it in at the end. A failed open still replaces the old
// disc, with an empty drive whose description holds the error; the same error is returned, and an
// empty string means success.
std::string SetSource(const Source& source) {
  std::string error;
  std::string description;
  std::unique_ptr<DriveBackend> backend;
  switch (source.kind) {
    case SourceKind::Automatic:
      backend = OpenAutomatic(description);
      break;
    case SourceKind::None:
      backend = OpenNone();
      description = "no disc";
      break;
    case SourceKind::Drive:
      backend = OpenLibcdio(source.path, error);
      if (backend) description = backend->Describe();
      break;
    case SourceKind::Simulated: {
      std::unique_ptr<DriveBackend> disc =
          source.path.empty() ? OpenAutomatic(description) : OpenLibcdio(source.path, error);
      if (disc) {
        backend = OpenSimulated(std::move(disc), source.faults);
        // Asked again after wrapping, so the text comes from the simulated backend and not from
        // the disc inside it.
        description = backend->Describe();
      }
      break;
    }
  }
  if (!backend) {
    backend = OpenNone();
    description = "no disc (" + error + ")";
  }
  ReplaceBackend(State(), std::move(backend), description);
  return error;
}

// Configures the drive if nothing has yet. That path locks the same mutex again on this thread,
// which works only because it is recursive.
std::string SourceDescription() {
  DriverState& state = State();
  std::lock_guard lock(state.mutex);
  EnsureConfigured(state);
  return state.description;
}

std::string DemoDiscPath() { return (fs::path(platform::ProgramDataFolder()) / "DEMODISC.CUE").string(); }

std::string UsePlatformSettings() {
  const CdromSettings& settings = CurrentPlatformSettings().cdrom;
  {
    DriverState& state = State();
    std::lock_guard lock(state.mutex);
    // Stored as an offset from A, so 'D' gives 3. A letter outside A to Z leaves the present one
    // in place.
    if (!state.letterSet && settings.letter >= 'A' && settings.letter <= 'Z') state.letter = settings.letter - 'A';
  }
  std::string error;
  auto source = ParseSource(settings.source, error);
  if (!source) {
    // Unreadable settings leave an empty drive, not the automatic choice, and the description says
    // why.
    ReplaceBackend(State(), OpenNone(), "no disc (PLATFORM.INI: " + error + ")");
    return "PLATFORM.INI: " + error;
  }
  // Image paths in the settings are relative to the root folder.
  if (!source->path.empty() && fs::path(source->path).is_relative())
    source->path = (fs::path(RootFolder()) / source->path).string();
  return SetSource(*source);
}

void EnsureConfigured(DriverState& state) {
  if (state.configured) return;
  // Marked first: the settings' source is set through the same lock.
  state.configured = true;
  // Gives the state a backend to hold while the settings are read and the real one is opened.
  state.backend = OpenNone();
  UsePlatformSettings();
}

// Also marks the state configured, so a source set before the first request is not replaced by the
// settings later.
void ReplaceBackend(DriverState& state, std::unique_ptr<DriveBackend> backend, std::string description) {
  std::shared_ptr<AudioOutput> output;
  {
    std::lock_guard lock(state.mutex);
    // The old backend is stopped while it still exists; the move below destroys it.
    if (state.drivePlays && state.backend) state.backend->Stop();
    state.drivePlays = false;
    state.head.Reset();
    state.backend = std::move(backend);
    state.description = std::move(description);
    state.configured = true;
    // The copy keeps the output alive for the Stop below, which runs after this block gives up its
    // hold on the mutex that an audio thread may need to read frames.
    output = state.output;
  }
  if (output) output->Stop();
}

}  // namespace platform::mscdex
