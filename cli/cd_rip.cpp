// "morvelo-cli cd rip": a dejittered digital copy into a WAVE file through
// the CD library's extraction, as the CD copy dialog makes it, cut to
// exactly the sectors asked for, with the checksums rippers print, an
// optional second read to compare with, and a log.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "cd_checksums.h"
#include "cd_copy.h"
#include "cd_rip_log.h"
#include "platform/mscdex.h"
#include "platform/replace_file.h"
#include "trakdisc/extract.h"
#include "trakdisc/riffhead.h"
#include "trakdisc/trakdisc.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

constexpr char kUsage[] =
    "Usage: morvelo-cli cd rip OUT.wav (--track N | --start SECTOR --end SECTOR) [options]\n"
    "       morvelo-cli cd rip --all OUTDIR [options]\n"
    "\n"
    "Copy audio from the CD digitally into a WAVE file. Reads overlap and are\n"
    "lined up against each other, so a drive that starts its reads a little\n"
    "early or late still gives a gap-free copy. A copy of 16-bit 44100 Hz\n"
    "stereo audio prints each track's CRC32 and AccurateRip checksums. A copy\n"
    "that failed, was aborted or whose two reads differ (--verify) exits 1;\n"
    "a stopped or aborted copy leaves the audio read so far.\n"
    "\n"
    "Options:\n"
    "  --source DEVICE|IMAGE   the drive or disc image (.cue, .toc, .nrg) to read;\n"
    "                          default: the [cdrom] source of PLATFORM.INI, which is\n"
    "                          the drive if there is one, else the demo disc\n"
    "  --track N               copy track N\n"
    "  --start S --end E       copy sectors S up to E (HSG sector numbers; E is not copied)\n"
    "  --all OUTDIR            copy every audio track to OUTDIR/NN.wav\n"
    "  --verify                read everything twice and compare the CRCs (test and copy)\n"
    "  --read-offset SAMPLES   the drive's read offset correction, in samples; what it\n"
    "                          moves before the disc's start or past its end is silence\n"
    "  --log FILE              write a rip log: source, offset, ranges, CRCs, read errors\n"
    "  --bits 8|16             sample width (default 16)\n"
    "  --rate 11025|22050|44100  sample rate (default 44100)\n"
    "  --channels mono|phase|left|right|stereo   (default stereo)\n"
    "  --simulate-jitter PAIRS read through a simulated drive whose reads start up to\n"
    "                          PAIRS sample pairs early or late\n"
    "  --seed N                seed of the simulated drive (default 1)\n"
    "  --read-errors S,...     sectors the simulated drive cannot read (S:K: fails K times)\n"
    "  --frames-per-read N     frames per read block, 2 to 25 (default 25)\n"
    "  --on-error abort|ignore what to do when a read still fails after 3 retries\n"
    "                          (default abort)\n";

// A second of sample pairs either way.
constexpr long kLongestOffset = kPairsPerSector * 75;
// The sectors --start and --end may name: from the start of the two-second
// pregap to 99 minutes of 4500 sectors (75 a second), the longest a disc
// can address.
constexpr long kFirstSector = -150;
constexpr long kLastSector = 99 * 4500;

struct ChannelName {
  const char* name;
  INT16 mode;
  const char* said;
};
constexpr ChannelName kChannels[] = {
    {"mono", Mono, "mono"},   {"phase", MonoPhase, "mono phase"}, {"left", Left, "left"},
    {"right", Right, "right"}, {"stereo", Stereo, "stereo"},
};

struct DiscTable {
  TrackEntry table[101] = {};
  DiscInfo info{};
  WORD letter = 0;
  LONG Start(int track) const { return REDBOOK2SECTOR(table[track].start); }
  LONG LeadOut() const { return REDBOOK2SECTOR(table[info.lastTrack + 1].start); }
  bool Audio(int track) const { return !(table[track].control & 0x40); }
};

bool ReadTable(DiscTable& disc) {
  WORD count = 0;
  GETCDDRVLETTER(&count, &disc.letter);
  if (!GETCDHEAD(disc.table, &disc.info)) {
    PrintError("cannot read the disc's track table");
    return false;
  }
  return true;
}

// One copy to make: a track, or sectors that may be one.
struct Job {
  int track = 0;
  LONG start = 0, end = 0;
  std::string out;
  bool firstTrack = false, lastTrack = false;
};

// With --verify the range is read twice: the test read's CRC, then the
// copy that is written.
RippedTrack Rip(const Job& job, CopyRequest request, bool verify, bool checksums, CdPromptPresenter& prompts) {
  RippedTrack result;
  result.track = job.track;
  result.start = job.start;
  result.end = job.end;
  result.file = job.out;
  result.checksums = checksums && job.track != 0;
  request.start = job.start;
  request.end = job.end;
  request.beside = job.out;
  const uint64_t pairs = static_cast<uint64_t>(job.end - job.start) * kPairsPerSector;
  prompts.TakeTally();
  auto add = [&](const CdPromptPresenter::Tally& t) {
    result.tally.readErrors += t.readErrors;
    result.tally.retries += t.retries;
    result.tally.ignored += t.ignored;
    result.tally.realignments += t.realignments;
  };
  using Result = RippedTrack::Result;
  auto failed = [&](const std::string& error) {
    result.result = Result::Failed;
    result.failure = error.empty() ? "the copy failed" : error;
    PrintError(result.failure);
    return result;
  };

  if (verify) {
    CopyChecksums test(pairs, job.firstTrack, job.lastTrack);
    const CopyOutcome outcome = CopyPass(request, prompts, [&](std::span<const uint8_t> bytes) {
      test.Add(bytes);
      return true;
    });
    add(prompts.TakeTally());
    if (outcome.end == CopyOutcome::Failed) return failed(outcome.error);
    if (outcome.end == CopyOutcome::Stopped) {
      result.result = Result::Stopped;
      PrintError(std::string(Interrupted() ? "stopped" : "aborted") + " in the test read; " + job.out + " was not written");
      return result;
    }
    result.testCrc = test.Crc32();
  }

  platform::FileReplacement file(job.out);
  auto fileError = [&](const char* verb) {
    return std::string("can't ") + verb + " " + job.out + ": " + std::strerror(file.Error() ? file.Error() : EIO);
  };
  CopyChecksums copy(pairs, job.firstTrack, job.lastTrack);
  uint64_t bytes = 0;
  const char placeholder[sizeof(RiffWaveHeader)] = {};
  if (!file.IsOpen() || !file.Write(placeholder)) return failed(fileError("create"));
  const CopyOutcome outcome = CopyPass(
      request, prompts,
      [&](std::span<const uint8_t> piece) {
        copy.Add(piece);
        bytes += piece.size();
        return true;
      },
      &file);
  add(prompts.TakeTally());
  if (outcome.end == CopyOutcome::Failed) return failed(outcome.error.empty() ? fileError("write") : outcome.error);
  RiffWaveHeader header;
  INITRIFFHEAD(&header, static_cast<LONG>(bytes + sizeof header), request.channelMode == Stereo ? 2 : 1,
               static_cast<LONG>(request.rate), request.bits);
  const bool headed = ::pwrite(file.Descriptor(), &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
  if (!headed) file.MarkFailed();
  if (!file.Commit()) return failed(fileError("write"));
  result.copyCrc = copy.Crc32();
  result.v1 = copy.AccurateRipV1();
  result.v2 = copy.AccurateRipV2();
  result.verified = verify && outcome.end == CopyOutcome::Complete;
  if (outcome.end == CopyOutcome::Stopped) result.result = Result::Stopped;
  else if (!verify) result.result = Result::NotVerified;
  else result.result = result.testCrc == result.copyCrc ? Result::CopiesMatch : Result::CopiesDiffer;

  const int bytesPerSecond = static_cast<int>(request.rate) * (request.bits / 8) * (request.channelMode == Stereo ? 2 : 1);
  char length[32];
  std::snprintf(length, sizeof length, "%.2f s", static_cast<double>(bytes) / bytesPerSecond);
  if (outcome.end == CopyOutcome::Stopped)
    PrintError(std::string(Interrupted() ? "stopped" : "aborted") + "; " + job.out + " holds the " + length +
               " read so far");
  else
    PrintNote(job.out + ": " + length + ", " + std::to_string(bytes) + " bytes of audio");
  if (result.tally.ignored > 0)
    PrintError("warning: " + std::to_string(result.tally.ignored) +
               " failed read(s) or alignment(s) were ignored; the copy may hold wrong audio there");
  if (result.result == Result::CopiesDiffer) {
    char crcs[48];
    std::snprintf(crcs, sizeof crcs, " (test CRC %08X, copy CRC %08X)", result.testCrc, result.copyCrc);
    PrintError(job.out + ": copies differ" + crcs);
  }
  return result;
}

void PrintChecksums(const RippedTrack& t) {
  if (t.track && t.checksums)
    std::printf("Track %d  CRC32 %08X  AccurateRip v1 %08X  v2 %08X\n", t.track, t.copyCrc, t.v1, t.v2);
  else if (!t.track)
    std::printf("Sectors %ld-%ld  CRC32 %08X\n", t.start, t.end - 1, t.copyCrc);
  else
    std::printf("Track %d  CRC32 %08X\n", t.track, t.copyCrc);
  std::fflush(stdout);
}

}  // namespace

int RunCdRip(int argc, char** argv) {
  // A file size limit makes the write fail, so the old file is kept,
  // rather than ending the program with the temporaries left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> valued = kCdSourceOptions;
  valued.insert(valued.end(), {"--track", "--start", "--end", "--bits", "--rate", "--channels", "--frames-per-read",
                               "--on-error", "--read-offset", "--log", "--all"});
  const auto args = ParseArguments("cd rip", argc, argv, valued, {"--verify"});
  if (!args) return kExitUsage;
  if (auto answered = AnswerHelpOrVersion(*args, kUsage)) return *answered;
  const bool verify = Flag(*args, "--verify");
  const auto all = Option(*args, "--all");
  if (all ? !args->positionals.empty() : args->positionals.size() != 1)
    return UsageError("cd rip", all ? "--all takes no output file: the tracks go into OUTDIR" : "give one output file");

  CopyRequest request;
  const char* channelsSaid = "stereo";
  if (auto bits = Option(*args, "--bits")) {
    const auto value = ParseNumber(*bits, 8, 16);
    if (!value || (*value != 8 && *value != 16)) return UsageError("cd rip", "--bits is 8 or 16");
    request.bits = static_cast<INT16>(*value);
  }
  if (auto rate = Option(*args, "--rate")) {
    const auto value = ParseNumber(*rate, 11025, 44100);
    if (!value || (*value != 11025 && *value != 22050 && *value != 44100))
      return UsageError("cd rip", "--rate is 11025, 22050 or 44100");
    request.rate = static_cast<DWORD>(*value);
  }
  if (auto channels = Option(*args, "--channels")) {
    bool known = false;
    for (const ChannelName& c : kChannels)
      if (*channels == c.name) {
        request.channelMode = c.mode;
        channelsSaid = c.said;
        known = true;
      }
    if (!known) return UsageError("cd rip", "--channels is mono, phase, left, right or stereo");
  }
  if (auto offset = Option(*args, "--read-offset")) {
    const auto value = ParseNumber(*offset, -kLongestOffset, kLongestOffset);
    if (!value) return UsageError("cd rip", "--read-offset is a number of samples, at most a second either way");
    request.offset = *value;
  }
  int onError = IDABORT;
  if (auto choice = Option(*args, "--on-error")) {
    if (*choice == "ignore") onError = IDIGNORE;
    else if (*choice != "abort") return UsageError("cd rip", "--on-error is abort or ignore");
  }
  if (auto frames = Option(*args, "--frames-per-read")) {
    const auto value = ParseNumber(*frames, 2, 25);
    if (!value) return UsageError("cd rip", "--frames-per-read is 2 to 25");
    trakdisc::SetFramesPerRead(static_cast<WORD>(*value));
  }
  const auto track = Option(*args, "--track");
  const auto start = Option(*args, "--start");
  const auto end = Option(*args, "--end");
  if (all ? (track || start || end) : (track ? (start || end) : !(start && end)))
    return UsageError("cd rip", all ? "--all copies every track: no --track, --start or --end with it"
                                    : "give either --track N or both --start and --end");
  std::optional<long> trackNumber, startSector, endSector;
  if (track && !(trackNumber = ParseNumber(*track, 1, 99))) return UsageError("cd rip", "--track is 1 to 99");
  if (start && !(startSector = ParseNumber(*start, kFirstSector, kLastSector)))
    return UsageError("cd rip", "--start is a sector number");
  if (end && !(endSector = ParseNumber(*end, kFirstSector, kLastSector)))
    return UsageError("cd rip", "--end is a sector number");
  if (startSector && *endSector <= *startSector) return UsageError("cd rip", "--end must be past --start");
  const auto logPath = Option(*args, "--log");

  if (!SelectCdSource("cd rip", *args)) return kExitFailure;
  auto prompts = std::make_shared<CdPromptPresenter>(onError);
  BindCdPrompts(prompts, args->quiet);
  DiscTable disc;
  if (!ReadTable(disc)) return kExitFailure;
  request.leadOut = disc.LeadOut();
  int firstAudio = 0, lastAudio = 0;
  for (int t = disc.info.firstTrack; t <= disc.info.lastTrack; ++t)
    if (disc.Audio(t)) {
      if (!firstAudio) firstAudio = t;
      lastAudio = t;
    }
  auto trackJob = [&](int t, std::string out) {
    return Job{t, disc.Start(t), disc.Start(t + 1), std::move(out), t == firstAudio, t == lastAudio};
  };

  std::vector<Job> jobs;
  if (all) {
    const std::string folder = HostPath(*all);
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder)) {
      PrintError("can't make the folder " + folder + (error ? ": " + error.message() : ""));
      return kExitFailure;
    }
    for (int t = disc.info.firstTrack; t <= disc.info.lastTrack; ++t) {
      char name[16];
      std::snprintf(name, sizeof name, "%02d.wav", t);
      if (disc.Audio(t)) jobs.push_back(trackJob(t, (fs::path(folder) / name).string()));
    }
    if (jobs.empty()) {
      PrintError("the disc holds no audio track");
      return kExitFailure;
    }
  } else if (trackNumber) {
    if (*trackNumber < disc.info.firstTrack || *trackNumber > disc.info.lastTrack) {
      PrintError("the disc has tracks " + std::to_string(disc.info.firstTrack) + " to " +
                 std::to_string(disc.info.lastTrack) + ", not " + std::to_string(*trackNumber));
      return kExitFailure;
    }
    jobs.push_back(trackJob(static_cast<int>(*trackNumber), HostPath(args->positionals.front())));
  } else {
    Job job{0, static_cast<LONG>(*startSector), static_cast<LONG>(*endSector), HostPath(args->positionals.front())};
    // A range that is a whole track is that track, checksums and all.
    for (int t = disc.info.firstTrack; t <= disc.info.lastTrack; ++t)
      if (job.start == disc.Start(t) && job.end == disc.Start(t + 1)) job = trackJob(t, job.out);
    jobs.push_back(job);
  }

  RipLog log;
  log.source = platform::mscdex::SourceDescription();
  log.driveLetter = static_cast<char>('A' + disc.letter);
  log.offset = request.offset;
  log.format = std::to_string(request.bits) + "-bit " + std::to_string(request.rate) + " Hz " + channelsSaid;
  log.verify = verify;
  log.framesPerRead = trakdisc::FramesPerRead();
  const bool checksums = request.bits == 16 && request.rate == 44100 && request.channelMode == Stereo;

  int status = kExitSuccess;
  for (const Job& job : jobs) {
    RippedTrack result = Rip(job, request, verify, checksums, *prompts);
    if (result.Written()) PrintChecksums(result);
    if (result.result != RippedTrack::Result::CopiesMatch && result.result != RippedTrack::Result::NotVerified)
      status = kExitFailure;
    log.tracks.push_back(std::move(result));
    if (prompts->Aborted() || Interrupted() || log.tracks.back().result == RippedTrack::Result::Failed) break;
  }
  if (logPath) {
    const std::string text = RipLogText(log);
    if (!platform::ReplaceFileContents(HostPath(*logPath), text)) {
      PrintError("can't write the log " + HostPath(*logPath) + ": " + std::strerror(errno));
      status = kExitFailure;
    }
  }
  if (Interrupted()) return kExitInterrupted;
  return status;
}

}  // namespace cli
