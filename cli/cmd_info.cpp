// morvelo-cli info: what the program's reader says of each file (format,
// length, duration, or why it refuses it), and for sound files it refuses
// what the conversion service reads in them. --json prints one object per
// file on a line of its own, for scripts.
#include <cstdio>
#include <string>

#include "cli_common.h"
#include "commands.h"
#include "platform/acm.h"
#include "engine_input.h"

namespace cli {

namespace {

// Tries each file first with the program's own reader and, when that refuses, with the conversion
// service. Examine does the reading and reduces the outcome to a Facts record; PrintText and
// PrintJson work from that record alone, so neither needs the file or the loaded wave. Examine
// also fills the shared CurrentWave and releases it again before it returns, which leaves it free
// for the next file. RunInfo carries on after a file that can't be read and reports the failure in
// the exit status at the end.
constexpr char kInfoHelp[] =
    "Usage: morvelo-cli info [--json] FILE...\n"
    "\n"
    "Shows the format, the length and the duration of each FILE as the\n"
    "program reads it, or why the program would refuse it. For a sound file\n"
    "that is not a PCM WAVE file (FLAC, Ogg, MP3, float WAVE...) it shows\n"
    "what the sound-file library reads; the engine commands convert those.\n"
    "\n"
    "Options:\n"
    "  --json            one JSON object per file, one per line\n";

std::string Json(const std::string& text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Six significant digits, without trailing zeros: 2.0 gives 2 and 1234.5678 gives 1234.57. Large
// values switch to exponent form, which JSON also accepts.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// One file ends in one of three states: read is set, converted is set, or error is not empty. The
// container and encoding defaults describe the first state, where Examine leaves them alone; the
// service's answer overwrites them in the second. The refusal is kept in the second state too,
// because both printers show it there.
struct Facts {
  std::string name;
  bool read = false;            // by the program's reader
  bool converted = false;       // the service reads it (when the reader does not)
  std::string container = "WAVE", encoding = "PCM";
  unsigned bits = 0, channels = 0, align = 0;
  unsigned long rate = 0, perSecond = 0, bytes = 0;
  unsigned long long frames = 0;
  bool playable = false;
  std::string refusal;  // the reader's, when it refuses
  std::string error;    // when nothing reads it
};

Facts Examine(const std::string& argument) {
  Facts facts;
  facts.name = argument;
  InputFile in;
  if (in.Open(argument) != kExitSuccess) {
    facts.error = "can't read standard input";
    return facts;
  }
  facts.name = in.Name();
  facts.read = ReadWave(in.Path(), CurrentWave, facts.refusal);
  if (facts.read) {
    // The format is reached through CurrentWave, so everything needed is copied into facts before
    // ReleaseWave below.
    const PCMWAVEFORMAT& format = *CurrentWave.format;
    facts.bits = format.wBitsPerSample;
    facts.channels = format.wf.nChannels;
    facts.rate = format.wf.nSamplesPerSec;
    facts.perSecond = format.wf.nAvgBytesPerSec;
    facts.bytes = CurrentWave.sampleLength;
    facts.align = format.wf.nBlockAlign;
    // A header may give a block alignment of 0, hence the test before dividing. Bytes after the
    // last whole frame don't count: 10 bytes at alignment 4 are 2 frames.
    facts.frames = facts.align ? facts.bytes / facts.align : 0;
    facts.playable = !FormatNotPlayable;
    ReleaseWave(&CurrentWave);
    return facts;
  }
  std::string reason;
  // A plain PCM WAVE file the reader refuses stays refused: the engine
  // commands refuse it too.
  if (const auto format = platform::acm::QuerySoundFile(in.Path(), &reason); format && !format->pcmWave) {
    facts.converted = true;
    facts.container = format->container;
    facts.encoding = format->encoding;
    facts.bits = static_cast<unsigned>(format->bits);
    facts.channels = static_cast<unsigned>(format->channels);
    facts.rate = static_cast<unsigned long>(format->rate);
    facts.frames = format->frames;
    return facts;
  }
  // The service's reason names the system's cause (a missing file, a
  // folder); the reader's is the program's word for anything else.
  const bool systemCause = reason.rfind("can't open ", 0) == 0 || reason.find("directory") != std::string::npos;
  facts.error = systemCause ? reason : "can't read " + in.Path() + ": " + facts.refusal;
  if (in.Path() != facts.name)
    for (size_t at = facts.error.find(in.Path()); at != std::string::npos; at = facts.error.find(in.Path()))
      facts.error.replace(at, in.Path().size(), facts.name);
  return facts;
}

// For a file the reader took, the time comes from the header's bytes per second, not from its
// sample rate: 44100 bytes at 22050 per second are 2 s. For a converted one it is frames over
// rate. A divisor of 0 gives -1, which both printers test for as unknown.
double Duration(const Facts& f) {
  if (f.read) return f.perSecond ? static_cast<double>(f.bytes) / static_cast<double>(f.perSecond) : -1;
  return f.rate ? static_cast<double>(f.frames) / static_cast<double>(f.rate) : -1;
}

void PrintText(const Facts& f) {
  std::printf("%s\n", f.name.c_str());
  const char* plural = f.channels == 1 ? "" : "s";
  // WAVE is left unsaid and so is PCM inside another container: WAVE with PCM prints PCM, FLAC
  // with PCM prints FLAC, and only a container with some other encoding prints both words.
  std::string encoding = f.container == "WAVE" ? f.encoding : f.encoding == "PCM" ? f.container : f.container + " " + f.encoding;
  if (f.bits)
    std::printf("  format:    %s, %u bits, %u channel%s, %lu Hz\n", encoding.c_str(), f.bits, f.channels, plural, f.rate);
  else
    std::printf("  format:    %s, %u channel%s, %lu Hz\n", encoding.c_str(), f.channels, plural, f.rate);
  if (f.read) {
    std::printf("  length:    %lu bytes", f.bytes);
    if (f.align > 0) std::printf(" (%lu sample frames)", f.bytes / f.align);
    std::printf("\n");
  } else {
    std::printf("  length:    %llu sample frames\n", f.frames);
  }
  if (const double seconds = Duration(f); seconds >= 0)
    std::printf("  duration:  %.3f s\n", seconds);
  else
    std::printf("  duration:  unknown (the format gives 0 bytes per second)\n");
  if (f.read && !f.playable) std::printf("  playback:  the wave output device can't play this format\n");
  if (f.converted)
    std::printf("  program:   not read as it is (%s); the engine commands convert it\n", f.refusal.c_str());
}

void PrintJson(const Facts& f) {
  std::string line = "{\"file\":" + Json(f.name);
  // An unreadable file gets a short object without the format keys, so a script should look at
  // readable before it asks for anything else.
  if (!f.error.empty()) {
    std::printf("%s,\"readable\":false,\"error\":%s}\n", line.c_str(), Json(f.error).c_str());
    return;
  }
  line += ",\"readable\":true,\"program_reads\":" + std::string(f.read ? "true" : "false");
  line += ",\"container\":" + Json(f.container) + ",\"encoding\":" + Json(f.encoding);
  line += ",\"bits\":" + std::to_string(f.bits) + ",\"channels\":" + std::to_string(f.channels);
  line += ",\"rate\":" + std::to_string(f.rate) + ",\"frames\":" + std::to_string(f.read && f.align ? f.bytes / f.align : f.frames);
  if (f.read) line += ",\"bytes\":" + std::to_string(f.bytes) + ",\"playable\":" + (f.playable ? "true" : "false");
  const double seconds = Duration(f);
  // An unknown duration is written as null rather than as the -1 that Duration uses internally.
  line += ",\"seconds\":" + (seconds >= 0 ? Number(seconds) : std::string("null"));
  if (f.converted) line += ",\"refusal\":" + Json(f.refusal);
  std::printf("%s}\n", line.c_str());
}

}  // namespace

int RunInfo(int argc, char** argv) {
  const auto args = ParseArguments("info", argc, argv, {}, {"--json"});
  if (!args) return kExitUsage;
  if (auto answered = AnswerHelpOrVersion(*args, kInfoHelp)) return *answered;
  if (args->positionals.empty()) return UsageError("info", "needs at least one FILE");
  const bool json = Flag(*args, "--json");
  int status = kExitSuccess;
  for (const std::string& argument : args->positionals) {
    const Facts facts = Examine(argument);
    if (!facts.error.empty()) {
      PrintError(facts.error);
      status = kExitFailure;
      // The text form has nothing more to say after the error line. With --json the file still
      // gets its object, so standard output keeps one line per argument.
      if (!json) continue;
    }
    json ? PrintJson(facts) : PrintText(facts);
    // Flushing after each file keeps the results in step with the errors, which go to standard
    // error, when both end up in the same place.
    std::fflush(stdout);
  }
  return status;
}

}  // namespace cli
