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
constexpr long kLongestOffset = kPairsPerSector * platform::mscdex::kFramesPerSecond;
// The sectors --start and --end may name: from the start of the two-second
// pregap to 99 minutes, the longest a disc can address.
constexpr long kFirstSector = -platform::mscdex::kPregapFrames;
// At 75 frames a second this is 99 * 60 * 75 = 445500. It limits what the option may say, whatever
// the length of the disc.
constexpr long kLastSector = 99 * platform::mscdex::kFramesPerMinute;

struct ChannelName {
  const char* name;
  INT16 mode;
  const char* said;
};
constexpr ChannelName kChannels[] = {
    {"mono", Mono, "mono"},   {"phase", MonoPhase, "mono phase"}, {"left", Left, "left"},
    {"right", Right, "right"}, {"stereo", Stereo, "stereo"},
};

// One copy to make: a track, or sectors that may be one.
struct Job {
  // 0 stands for a range that is not a whole track. Such a job gets no AccurateRip checksums, and
  // both edge flags stay false.
  int track = 0;
  // HSG sectors, with end not copied: 0 to 150 is 150 sectors, or two seconds.
  LONG start = 0, end = 0;
  std::string out;
  bool firstTrack = false, lastTrack = false;
};

struct DiscTable {
  // Indexed by track number, with the lead-out in the slot after the last track. Track 99 puts it
  // at index 100, hence 101 entries.
  TrackEntry table[101] = {};
  DiscInfo info{};
  WORD letter = 0;
  // 0 means that no audio track was found, which cannot be mistaken for a track because they count
  // from 1.
  int firstAudio = 0, lastAudio = 0;
  LONG Start(int track) const { return REDBOOK2SECTOR(table[track].start); }
  LONG LeadOut() const { return REDBOOK2SECTOR(table[info.lastTrack + 1].start); }
  bool Audio(int track) const { return !(table[track].control & platform::mscdex::request::kDataTrack); }
  // AccurateRip leaves out the edges of the disc's first and last audio
  // tracks.
  Job TrackJob(int t, std::string out) const {
    // A track ends where the next slot starts. For the last track that slot is the lead-out, so it
    // needs no case of its own.
    return Job{t, Start(t), Start(t + 1), std::move(out), t == firstAudio, t == lastAudio};
  }
};

bool ReadTable(DiscTable& disc) {
  WORD count = 0;
  GETCDDRVLETTER(&count, &disc.letter);
  if (!GETCDHEAD(disc.table, &disc.info)) {
    PrintError("cannot read the disc's track table");
    return false;
  }
  for (int t = disc.info.firstTrack; t <= disc.info.lastTrack; ++t)
    if (disc.Audio(t)) {
      // Set once, at the first audio track, while lastAudio moves on with each one. If track 1 is
      // data and 2 to 9 are audio, they end as 2 and 9, and TrackJob marks those as the edges.
      if (!disc.firstAudio) disc.firstAudio = t;
      disc.lastAudio = t;
    }
  return true;
}

// What the command line asks of cd rip.
struct RipOptions {
  // Filled in three steps: format and offset from the command line, leadOut from the disc's table
  // in RunCdRip, and start, end and beside by Rip in its own copy for each job.
  CopyRequest request;
  const char* channelsSaid = "stereo";
  int onError = IDABORT;
  // Left empty without the option, in which case the library's current block size is not touched.
  std::optional<WORD> framesPerRead;
  bool verify = false;
  std::optional<std::string> all, logPath;
  std::optional<long> track, startSector, endSector;
};

// The options of the copy's format and reading, in the order their
// refusals are told.
std::vector<OptionRule> ReadingRules(RipOptions& o) {
  // The rules keep references into `o` and write their values there as they accept them, so `o`
  // must stay where it is for as long as the rules are used.
  auto channels = [&o](const std::string& text) {
    for (const ChannelName& c : kChannels)
      if (text == c.name) {
        o.request.channelMode = c.mode;
        o.channelsSaid = c.said;
        return true;
      }
    return false;
  };
  auto onError = [&o](const std::string& text) {
    // "abort" needs no assignment, as onError starts out as IDABORT. The value becomes the
    // presenter's fallback for a prompt that comes after three retries in a row.
    if (text == "ignore") o.onError = IDIGNORE;
    return text == "ignore" || text == "abort";
  };
  auto frames = [&o](const std::string& text) {
    WORD value = 0;
    if (!NumberInto(value, 2, 25)(text)) return false;
    o.framesPerRead = value;
    return true;
  };
  return {
      {"--bits", NumberInto(o.request.bits, 8, 16, {8, 16}), "--bits is 8 or 16"},
      {"--rate", NumberInto(o.request.rate, 11025, 44100, {11025, 22050, 44100}), "--rate is 11025, 22050 or 44100"},
      {"--channels", channels, "--channels is mono, phase, left, right or stereo"},
      {"--read-offset", NumberInto(o.request.offset, -kLongestOffset, kLongestOffset),
       "--read-offset is a number of samples, at most a second either way"},
      {"--on-error", onError, "--on-error is abort or ignore"},
      {"--frames-per-read", frames, "--frames-per-read is 2 to 25"},
  };
}

// The options of what to copy, read once it is clear which were given.
std::vector<OptionRule> RangeRules(RipOptions& o) {
  auto into = [](std::optional<long>& target, long low, long high) {
    // The parsed number is stored and tested in one step. Text that is refused leaves the target
    // empty, so a value held after the rules have run is one that passed its limits.
    return [&target, low, high](const std::string& text) { return (target = ParseNumber(text, low, high)).has_value(); };
  };
  return {
      {"--track", into(o.track, 1, 99), "--track is 1 to 99"},
      {"--start", into(o.startSector, kFirstSector, kLastSector), "--start is a sector number"},
      {"--end", into(o.endSector, kFirstSector, kLastSector), "--end is a sector number"},
  };
}

// Reads the command line into `o`; the exit status when it is refused or
// answered (--help, --version).
std::optional<int> ReadOptions(int argc, char** argv, RipOptions& o, std::optional<Arguments>& args) {
  // Both lists are built before the words are parsed, because their names tell the parser which
  // options take a value. --log and --all have no rule and are added by name; their text is taken
  // as it stands.
  const auto reading = ReadingRules(o);
  const auto range = RangeRules(o);
  std::vector<std::string> valued = OptionNames(reading, kCdSourceOptions);
  valued = OptionNames(range, std::move(valued));
  valued.insert(valued.end(), {"--log", "--all"});
  args = ParseArguments("cd rip", argc, argv, valued, {"--verify"});
  if (!args) return kExitUsage;
  if (auto answered = AnswerHelpOrVersion(*args, kUsage)) return *answered;
  o.verify = Flag(*args, "--verify");
  o.all = Option(*args, "--all");
  o.logPath = Option(*args, "--log");
  // With --all the tracks name their own files, so a positional is refused; otherwise exactly one
  // is required. PlanJobs relies on this when it takes the front positional.
  if (o.all ? !args->positionals.empty() : args->positionals.size() != 1)
    return UsageError("cd rip", o.all ? "--all takes no output file: the tracks go into OUTDIR" : "give one output file");
  if (auto refused = TakeOptions("cd rip", *args, reading)) return refused;
  const bool track = Option(*args, "--track").has_value();
  const bool start = Option(*args, "--start").has_value();
  const bool end = Option(*args, "--end").has_value();
  // Only the presence of the options counts here, before their values are read, so a wrong
  // combination is told ahead of a bad number. Without --all, --track must stand alone, and
  // without --track both --start and --end are needed: "--start 0" by itself is refused.
  if (o.all ? (track || start || end) : (track ? (start || end) : !(start && end)))
    return UsageError("cd rip", o.all ? "--all copies every track: no --track, --start or --end with it"
                                      : "give either --track N or both --start and --end");
  if (auto refused = TakeOptions("cd rip", *args, range)) return refused;
  // Reading endSector is valid here because the check above lets no start through without an end.
  // Equal values are refused as well, so a range holds at least one sector.
  if (o.startSector && *o.endSector <= *o.startSector) return UsageError("cd rip", "--end must be past --start");
  return std::nullopt;
}

// The copies to make: every audio track into OUTDIR, one track, or a range
// of sectors (a range that is a whole track is that track, checksums and
// all). Empty after the reason was printed.
std::vector<Job> PlanJobs(const RipOptions& o, const Arguments& args, const DiscTable& disc) {
  const auto& info = disc.info;
  std::vector<Job> jobs;
  if (o.all) {
    const std::string folder = HostPath(*o.all);
    std::error_code error;
    // The error code alone does not decide: what matters is whether a folder is there afterwards,
    // and a folder that already existed is accepted. The code only adds the system's reason to the
    // message.
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder)) {
      PrintError("can't make the folder " + folder + (error ? ": " + error.message() : ""));
      return {};
    }
    for (int t = info.firstTrack; t <= info.lastTrack; ++t) {
      char name[16];
      // Two digits keep the files in track order when sorted by name: track 3 becomes 03.wav. Data
      // tracks are passed over without renumbering, so the name still gives the disc's track
      // number.
      std::snprintf(name, sizeof name, "%02d.wav", t);
      if (disc.Audio(t)) jobs.push_back(disc.TrackJob(t, (fs::path(folder) / name).string()));
    }
    if (jobs.empty()) PrintError("the disc holds no audio track");
  } else if (o.track) {
    // The option's own limits are 1 to 99 whatever the disc, so the number is checked again here
    // before it is used to index the table.
    if (*o.track < info.firstTrack || *o.track > info.lastTrack) {
      PrintError("the disc has tracks " + std::to_string(info.firstTrack) + " to " + std::to_string(info.lastTrack) +
                 ", not " + std::to_string(*o.track));
      return {};
    }
    jobs.push_back(disc.TrackJob(static_cast<int>(*o.track), HostPath(args.positionals.front())));
  } else {
    // The job starts as track 0 with no edge flags. Both ends have to match a track's exactly for
    // it to become that track; a range one sector shorter stays a plain range and gets only a
    // CRC32.
    Job job{0, static_cast<LONG>(*o.startSector), static_cast<LONG>(*o.endSector), HostPath(args.positionals.front())};
    for (int t = info.firstTrack; t <= info.lastTrack; ++t)
      if (job.start == disc.Start(t) && job.end == disc.Start(t + 1)) job = disc.TrackJob(t, job.out);
    jobs.push_back(job);
  }
  return jobs;
}

RipLog StartLog(const RipOptions& o, const DiscTable& disc) {
  RipLog log;
  log.source = platform::mscdex::SourceDescription();
  // The letter is counted from 0 for A, so 3 is logged as D.
  log.driveLetter = static_cast<char>('A' + disc.letter);
  log.offset = o.request.offset;
  log.format = std::to_string(o.request.bits) + "-bit " + std::to_string(o.request.rate) + " Hz " + o.channelsSaid;
  log.verify = o.verify;
  // Read back from the library, not from the options, so the log has a value when
  // --frames-per-read was not given. RunCdRip therefore sets the option before it starts the log.
  log.framesPerRead = trakdisc::FramesPerRead();
  return log;
}

void AddTally(CdPromptPresenter::Tally& sum, const CdPromptPresenter::Tally& t) {
  sum.readErrors += t.readErrors;
  sum.retries += t.retries;
  sum.ignored += t.ignored;
  sum.realignments += t.realignments;
}

// The test read of --verify: its CRC alone. False when it did not run to
// the end, with `result` saying how.
bool TestRead(const Job& job, const CopyRequest& request, uint64_t pairs, CdPromptPresenter& prompts,
              RippedTrack& result) {
  // Given the same length and edge flags as the copy that follows, so that the two CRCs are taken
  // in the same way.
  CopyChecksums test(pairs, job.firstTrack, job.lastTrack);
  // No output is passed, so the bytes only reach the checksum and the user's file is not opened.
  const CopyOutcome outcome = CopyPass(request, prompts, [&](std::span<const uint8_t> bytes) {
    test.Add(bytes);
    return true;
  });
  // Taken before the outcome is looked at, so that a failed or stopped read still has its errors
  // in the log. Taking the tally also clears it, and the second read then adds its own counts.
  AddTally(result.tally, prompts.TakeTally());
  if (outcome.end == CopyOutcome::Failed) {
    result.result = RippedTrack::Result::Failed;
    result.failure = outcome.error.empty() ? "the copy failed" : outcome.error;
    PrintError(result.failure);
    return false;
  }
  if (outcome.end == CopyOutcome::Stopped) {
    result.result = RippedTrack::Result::Stopped;
    PrintError(std::string(Interrupted() ? "stopped" : "aborted") + " in the test read; " + job.out + " was not written");
    return false;
  }
  // Set only after a read that ran to its end; a CRC over part of the range would have nothing to
  // be compared with.
  result.testCrc = test.Crc32();
  return true;
}

// What a finished copy tells the user: its length, ignored failures, and
// copies that differ.
void ReportCopy(const Job& job, const CopyRequest& request, bool stopped, uint64_t bytes, const RippedTrack& result) {
  // Every channel mode but Stereo yields one channel. 16-bit stereo at 44100 Hz gives 44100 * 2 *
  // 2 = 176400 bytes a second, so 1764000 bytes are shown as 10.00 s.
  const int bytesPerSecond = static_cast<int>(request.rate) * (request.bits / 8) * (request.channelMode == Stereo ? 2 : 1);
  char length[32];
  std::snprintf(length, sizeof length, "%.2f s", static_cast<double>(bytes) / bytesPerSecond);
  if (stopped)
    PrintError(std::string(Interrupted() ? "stopped" : "aborted") + "; " + job.out + " holds the " + length +
               " read so far");
  else
    PrintNote(job.out + ": " + length + ", " + std::to_string(bytes) + " bytes of audio");
  // With --verify this count covers both reads, so the warning may come from a prompt in the test
  // read.
  if (result.tally.ignored > 0)
    PrintError("warning: " + std::to_string(result.tally.ignored) +
               " failed read(s) or alignment(s) were ignored; the copy may hold wrong audio there");
  if (result.result == RippedTrack::Result::CopiesDiffer) {
    char crcs[48];
    std::snprintf(crcs, sizeof crcs, " (test CRC %08X, copy CRC %08X)", result.testCrc, result.copyCrc);
    PrintError(job.out + ": copies differ" + crcs);
  }
}

// With --verify the range is read twice: the test read's CRC, then the
// copy that is written.
RippedTrack Rip(const Job& job, CopyRequest request, bool verify, bool checksums, CdPromptPresenter& prompts) {
  RippedTrack result;
  result.track = job.track;
  result.start = job.start;
  result.end = job.end;
  result.file = job.out;
  // AccurateRip sums describe whole tracks in the CD's own format, so a range that is no track has
  // none even when the format fits.
  result.checksums = checksums && job.track != 0;
  request.start = job.start;
  request.end = job.end;
  request.beside = job.out;
  // The full length of the range, fixed before anything is read: 10 sectors are 5880 pairs. A copy
  // that is stopped early delivers fewer to the checksums.
  const uint64_t pairs = static_cast<uint64_t>(job.end - job.start) * kPairsPerSector;
  // Throws away counts left from before this job, which would otherwise be added to its result.
  prompts.TakeTally();
  using Result = RippedTrack::Result;
  auto failed = [&](const std::string& error) {
    result.result = Result::Failed;
    result.failure = error.empty() ? "the copy failed" : error;
    PrintError(result.failure);
    return result;
  };
  // Comes before the output is opened, so a test read that fails or is stopped leaves an existing
  // file alone.
  if (verify && !TestRead(job, request, pairs, prompts, result)) return result;

  platform::FileReplacement file(job.out);
  auto fileError = [&](const char* verb) {
    return std::string("can't ") + verb + " " + job.out + ": " + std::strerror(file.Error() ? file.Error() : EIO);
  };
  CopyChecksums copy(pairs, job.firstTrack, job.lastTrack);
  uint64_t bytes = 0;
  // Room for the header, whose sizes are not known until the copy ends. It has to be written
  // before CopyPass, which puts the audio behind it.
  const char placeholder[sizeof(RiffWaveHeader)] = {};
  if (!file.IsOpen() || !file.Write(placeholder)) return failed(fileError("create"));
  // The byte count is kept in the sink because it sees the data whether it is written piece by
  // piece or the library's copy is adopted whole. It covers audio alone, without the header.
  const CopyOutcome outcome = CopyPass(
      request, prompts,
      [&](std::span<const uint8_t> piece) {
        copy.Add(piece);
        bytes += piece.size();
        return true;
      },
      &file);
  AddTally(result.tally, prompts.TakeTally());
  // The sink above never refuses a piece, so a failed write to the output comes back with an empty
  // error and the reason is fetched from the file. Returning here skips Commit.
  if (outcome.end == CopyOutcome::Failed) return failed(outcome.error.empty() ? fileError("write") : outcome.error);
  RiffWaveHeader header;
  INITRIFFHEAD(&header, static_cast<LONG>(bytes + sizeof header), request.channelMode == Stereo ? 2 : 1,
               static_cast<LONG>(request.rate), request.bits);
  // Written at position 0 over the placeholder, or over the library's own header if its copy was
  // adopted. This must follow CopyPass, which may change the output's contents, and precede
  // Commit. A stopped copy passes here too, so its header gives the length that was really read.
  const bool headed = ::pwrite(file.Descriptor(), &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
  if (!headed) file.MarkFailed();
  if (!file.Commit()) return failed(fileError("write"));
  result.copyCrc = copy.Crc32();
  result.v1 = copy.AccurateRipV1();
  result.v2 = copy.AccurateRipV2();
  result.verified = verify && outcome.end == CopyOutcome::Complete;
  // Stopped is tested first, because a partial copy's CRC would differ from a full test read's and
  // be reported as a mismatch.
  if (outcome.end == CopyOutcome::Stopped) result.result = Result::Stopped;
  else if (!verify) result.result = Result::NotVerified;
  else result.result = result.testCrc == result.copyCrc ? Result::CopiesMatch : Result::CopiesDiffer;
  ReportCopy(job, request, outcome.end == CopyOutcome::Stopped, bytes, result);
  return result;
}

void PrintChecksums(const RippedTrack& t) {
  // Three forms: a track with AccurateRip sums, a plain range, and a track in another format with
  // its CRC alone. A range shows its last copied sector, so 0 to 150 prints as 0-149.
  if (t.track && t.checksums)
    std::printf("Track %d  CRC32 %08X  AccurateRip v1 %08X  v2 %08X\n", t.track, t.copyCrc, t.v1, t.v2);
  else if (!t.track)
    std::printf("Sectors %ld-%ld  CRC32 %08X\n", t.start, t.end - 1, t.copyCrc);
  else
    std::printf("Track %d  CRC32 %08X\n", t.track, t.copyCrc);
  // Shows each line when its track is done, even when output goes to a pipe and would be held in
  // the buffer.
  std::fflush(stdout);
}

// Copies the jobs in turn until one fails or the user stops; each result
// goes into the log.
int RunJobs(const std::vector<Job>& jobs, const RipOptions& o, CdPromptPresenter& prompts, RipLog& log) {
  const CopyRequest& request = o.request;
  // The checksums are taken over the converted bytes, so they are comparable with other rippers'
  // only when the output is the disc's own format.
  const bool checksums = request.bits == 16 && request.rate == 44100 && request.channelMode == Stereo;
  int status = kExitSuccess;
  for (const Job& job : jobs) {
    RippedTrack result = Rip(job, request, o.verify, checksums, prompts);
    if (result.Written()) PrintChecksums(result);
    // Copies that differ make the exit status a failure but do not end the loop: with --all the
    // remaining tracks are still read.
    if (result.result != RippedTrack::Result::CopiesMatch && result.result != RippedTrack::Result::NotVerified)
      status = kExitFailure;
    log.tracks.push_back(std::move(result));
    // The result was moved into the log above, so it is read from there. The presenter's aborted
    // flag is never cleared, which makes one Abort end the whole run and not just its track.
    if (prompts.Aborted() || Interrupted() || log.tracks.back().result == RippedTrack::Result::Failed) break;
  }
  return status;
}

}  // namespace

int RunCdRip(int argc, char** argv) {
  // A file size limit makes the write fail, so the old file is kept,
  // rather than ending the program with the temporaries left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  RipOptions options;
  std::optional<Arguments> args;
  if (auto answered = ReadOptions(argc, argv, options, args)) return *answered;
  if (options.framesPerRead) trakdisc::SetFramesPerRead(*options.framesPerRead);

  // The source has to be chosen before ReadTable asks the driver for the track table, and the
  // prompts are bound before any audio is read.
  if (!SelectCdSource("cd rip", *args)) return kExitFailure;
  auto prompts = std::make_shared<CdPromptPresenter>(options.onError);
  BindCdPrompts(prompts, args->quiet);
  DiscTable disc;
  if (!ReadTable(disc)) return kExitFailure;
  // CopyPass needs the lead-out to tell samples on the disc from those a read offset moves past
  // its end, which it fills with silence.
  options.request.leadOut = disc.LeadOut();
  const std::vector<Job> jobs = PlanJobs(options, *args, disc);
  if (jobs.empty()) return kExitFailure;

  RipLog log = StartLog(options, disc);
  int status = RunJobs(jobs, options, *prompts, log);
  // Written after a failed or stopped run as well, with the jobs done so far, including the one
  // that ended it. A log that cannot be written turns a good copy's status into failure.
  if (options.logPath) {
    const std::string text = RipLogText(log);
    if (!platform::ReplaceFileContents(HostPath(*options.logPath), text)) {
      PrintError("can't write the log " + HostPath(*options.logPath) + ": " + std::strerror(errno));
      status = kExitFailure;
    }
  }
  // Tested last so that an interruption decides the exit status over any failure noted before, and
  // only after the log is out.
  if (Interrupted()) return kExitInterrupted;
  return status;
}

}  // namespace cli
