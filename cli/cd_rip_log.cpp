/*
 * Builds the text a copy leaves behind: a heading of settings taken from a RipLog, a block for
 * each track, and a closing line of totals. RipLogText appends everything to one string and adds
 * up the totals in the same loop that prints the tracks. It only returns the text and writes no
 * file.
 */
#include "cd_rip_log.h"

#include <cstdio>
#include <ctime>

namespace cli {

namespace {

// The buffer holds 255 characters and snprintf cuts what goes beyond, so file names, sources and
// failure reasons are joined with + in the callers instead of passing through here.
std::string Format(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// m:ss.ff of a count of sectors.
std::string Length(long sectors) {
  using platform::mscdex::kFramesPerMinute, platform::mscdex::kFramesPerSecond;
  // Division and remainder run from left to right. At 75 frames a second, 10000 sectors give 10000
  // / 4500 = 2, 133 % 60 = 13 and 10000 % 75 = 25, so "2:13.25".
  return Format("%ld:%02ld.%02ld", sectors / kFramesPerMinute, sectors / kFramesPerSecond % 60,
                sectors % kFramesPerSecond);
}

// Failed leaves the switch for the last return, as it alone carries a reason. Without a default
// label, compilers can warn when a new Result has no case.
std::string ResultText(const RippedTrack& t) {
  switch (t.result) {
    case RippedTrack::Result::CopiesMatch:
      return "copies match";
    case RippedTrack::Result::CopiesDiffer:
      return "copies differ";
    case RippedTrack::Result::NotVerified:
      return "not verified";
    case RippedTrack::Result::Stopped:
      return "stopped";
    case RippedTrack::Result::Failed:
      break;
  }
  return "failed: " + t.failure;
}

}  // namespace

std::string RipLogText(const RipLog& log) {
  std::string text = "Morvelo CD copy log\n\n";
  const std::time_t now = std::time(nullptr);
  char date[64];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S UTC", std::gmtime(&now));
  text += Format("Date:                   %s\n", date);
  text += "Source:                 " + log.source + "\n";
  text += Format("Drive:                  %c:\n", log.driveLetter);
  text += Format("Read offset correction: %+ld samples\n", log.offset);
  text += "Output format:          " + log.format + "\n";
  text += std::string("Copy mode:              ") + (log.verify ? "test and copy" : "copy") + "\n";
  text += Format("Frames per read:        %d\n", log.framesPerRead);

  int differ = 0, failed = 0, errors = 0;
  for (const RippedTrack& t : log.tracks) {
    text += t.track ? Format("\nTrack %2d\n", t.track) : Format("\nSectors %ld to %ld\n", t.start, t.end);
    text += "  File:            " + t.file + "\n";
    // The end is exclusive here: start 0 and end 300 print "0 to 299 (300 sectors, 0:04.00)".
    text += Format("  Sectors:         %ld to %ld (%ld sectors, %s)\n", t.start, t.end - 1, t.end - t.start,
                   Length(t.end - t.start).c_str());
    text += Format("  Read errors:     %d (retries %d, ignored %d, blocks read again to line up %d)\n",
                   t.tally.readErrors, t.tally.retries, t.tally.ignored, t.tally.realignments);
    if (t.verified) text += Format("  Test CRC:        %08X\n", t.testCrc);
    text += Format("  Copy CRC:        %08X\n", t.copyCrc);
    if (t.checksums) text += Format("  AccurateRip:     v1 %08X  v2 %08X\n", t.v1, t.v2);
    text += std::string("  Verified:        ") + (t.verified ? "yes" : "no") + "\n";
    text += "  Result:          " + ResultText(t) + "\n";
    differ += t.result == RippedTrack::Result::CopiesDiffer;
    // Stopped and Failed count as not finished, since Written() accepts the other three results.
    failed += !t.Written();
    errors += t.tally.readErrors;
  }
  text += Format("\n%zu copied, %d with copies that differ, %d not finished; %d read error%s\n", log.tracks.size(),
                 differ, failed, errors, errors == 1 ? "" : "s");
  return text;
}

}  // namespace cli
