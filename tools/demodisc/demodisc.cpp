// Writes the demo disc: a BIN/CUE image of three short audio tracks that
// sound like music and unlike each other (a plucked melody, slow chords
// over a bass line, a bright arpeggio with drums), so the CD features can
// be tried on a machine without a drive. Deterministic: the same bytes on
// every build.
//
//   morvelo-demodisc FOLDER [--name NAME] [--seconds S1,S2,...]
//
// --seconds sets the number and lengths of the tracks (the benchmark makes
// one long track this way).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>
#include "../tool_help.h"

namespace {

constexpr int kRate = 44100;
// One CD frame is 1/75 second: 44100 / 75 = 588 left/right pairs, or 2352 bytes at 4 bytes a pair.
constexpr int kPairsPerFrame = 588;
constexpr double kTwoPi = 2 * std::numbers::pi;

// A small fixed generator, so the image does not depend on the library's.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed) {}
  double Next() {
    // The state wraps modulo 2^32. Its upper 24 bits divided by 2^23 give 0 up to just under 2, so
    // the result lies from -1 up to just under 1.
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
  }

 private:
  uint32_t state_;
};

struct Stereo {
  std::vector<float> left, right;
  explicit Stereo(size_t pairs) : left(pairs, 0.f), right(pairs, 0.f) {}
  // Samples past the end are dropped, which lets the instruments ring on without checking the
  // track's length. A pan of 0 is left, 1 is right, and 0.5 gives each side half the value.
  void Add(size_t at, double value, double pan) {
    if (at >= left.size()) return;
    left[at] += static_cast<float>(value * (1.0 - pan));
    right[at] += static_cast<float>(value * pan);
  }
};

// Twelve semitones double the frequency: note 69 is 440 Hz, note 57 is 220 Hz.
double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Karplus-Strong string: a burst of noise through a damped delay line.
void Pluck(Stereo& out, size_t start, double frequency, double seconds, double level, double pan, Noise& noise) {
  // The line's length sets the pitch: 440 Hz gives 44100 / 440 = 100 whole samples. At least two
  // are needed, so that a sample's neighbour is not the sample itself.
  const size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / frequency));
  std::vector<double> line(period);
  for (double& v : line) v = noise.Next();
  const size_t length = static_cast<size_t>(seconds * kRate);
  for (size_t i = 0; i < length; ++i) {
    const size_t at = i % period;
    const double v = line[at];
    // Averaging neighbours wears the high partials away first, and 0.996 makes the whole string
    // fade. The last sample's neighbour is line[0], already renewed in this pass.
    line[at] = 0.996 * 0.5 * (v + line[(at + 1) % period]);
    out.Add(start + i, level * v, pan);
  }
}

void Tone(Stereo& out, size_t start, double frequency, double seconds, double level, double pan, double attack,
          double release, int harmonics) {
  const size_t length = static_cast<size_t>(seconds * kRate);
  for (size_t i = 0; i < length; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The smallest of the three wins: a rise over the attack, a level part at 1, a fall over the
    // last release seconds. In a note shorter than attack plus release the two slopes meet below
    // 1.
    const double envelope = std::min({1.0, t / attack, (seconds - t) / release});
    double v = 0;
    for (int h = 1; h <= harmonics; ++h) v += std::sin(kTwoPi * frequency * h * t) / h;
    out.Add(start + i, level * envelope * v, pan);
  }
}

void Drum(Stereo& out, size_t start, double seconds, double pitch, double level, double pan, Noise& noise) {
  const size_t length = static_cast<size_t>(seconds * kRate);
  for (size_t i = 0; i < length; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The phase is quadratic in t, so the pitch slides evenly from its full value at the start to
    // zero at the end of the drum.
    const double body = std::sin(kTwoPi * pitch * t * (1.0 - 0.5 * t / seconds));
    out.Add(start + i, level * std::exp(-t * 18.0) * (0.7 * body + 0.3 * noise.Next()), pan);
  }
}

size_t At(double seconds) { return static_cast<size_t>(seconds * kRate); }

// Track 1: a plucked pentatonic melody at 100 beats a minute.
void Melody(Stereo& out, double seconds) {
  Noise noise(11);
  const int scale[] = {62, 64, 66, 69, 71, 74, 76, 78};
  const double beat = 60.0 / 100.0;
  int step = 3;
  // Steps are half a beat, 0.3 s. No note starts in the last second, and a track of one second or
  // less stays silent.
  for (double t = 0; t < seconds - 1.0; t += beat / 2) {
    // The noise moves the step by -2 to 2 places, and the clamp keeps it inside the eight notes of
    // the scale.
    step = std::clamp(step + static_cast<int>(std::lround(noise.Next() * 2.0)), 0, 7);
    Pluck(out, At(t), Midi(scale[step]), 1.2, 0.35, 0.35 + 0.3 * (step / 7.0), noise);
    if (std::fmod(t, beat * 4) < 1e-6) Pluck(out, At(t), Midi(scale[0] - 12), 2.0, 0.3, 0.5, noise);
  }
}

// Track 2: slow chords over a walking bass.
void Chords(Stereo& out, double seconds) {
  const int chords[][3] = {{57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {52, 55, 59}};
  const double bar = 2.4;
  int index = 0;
  for (double t = 0; t < seconds - 0.5; t += bar, ++index) {
    const auto& chord = chords[index % 4];
    // Each chord runs 0.3 s into the next bar so that its release overlaps the next attack; the
    // last one is cut at the track's end.
    const double length = std::min(bar + 0.3, seconds - t);
    for (int n = 0; n < 3; ++n) Tone(out, At(t), Midi(chord[n]), length, 0.09, 0.2 + 0.3 * n, 0.4, 0.5, 3);
    // Four bass notes a bar, two octaves below the chord: its first, second and third note, then
    // the first again.
    for (int b = 0; b < 4 && t + b * bar / 4 < seconds - 0.3; ++b)
      Tone(out, At(t + b * bar / 4), Midi(chord[b % 3] - 24), bar / 4, 0.25, 0.5, 0.01, 0.1, 2);
  }
}

// Track 3: a bright arpeggio with a kick and a snare.
void Arpeggio(Stereo& out, double seconds) {
  Noise noise(29);
  const int notes[] = {69, 73, 76, 81, 76, 73};
  // A quarter of a beat at 128 beats a minute, about 0.117 s.
  const double sixteenth = 60.0 / 128.0 / 4;
  int i = 0;
  for (double t = 0; t < seconds - 0.3; t += sixteenth, ++i) {
    // After 32 steps the figure moves up five semitones, and after 32 more it moves back.
    const int transpose = (i / 32) % 2 ? 5 : 0;
    Tone(out, At(t), Midi(notes[i % 6] + transpose), sixteenth * 0.9, 0.12, i % 2 ? 0.7 : 0.3, 0.003, 0.03, 5);
    if (i % 8 == 0) Drum(out, At(t), 0.3, 60.0, 0.6, 0.5, noise);
    if (i % 8 == 4) Drum(out, At(t), 0.2, 190.0, 0.35, 0.55, noise);
  }
}

std::vector<uint8_t> Render(int track, double seconds) {
  // The length is rounded up to whole CD frames, since the cue sheet can place a track on a frame
  // only: 9.01 s is 675.75 frames and becomes 676.
  const size_t frames = static_cast<size_t>(std::ceil(seconds * 75));
  Stereo out(frames * kPairsPerFrame);
  switch (track % 3) {
    case 0:
      Melody(out, seconds);
      break;
    case 1:
      Chords(out, seconds);
      break;
    default:
      Arpeggio(out, seconds);
      break;
  }
  // The tiny starting peak keeps a silent track from dividing by zero. The loudest sample of
  // either side is then scaled to 26000, inside the 16-bit range, with the balance between the
  // sides kept.
  float peak = 1e-9f;
  for (size_t i = 0; i < out.left.size(); ++i) peak = std::max({peak, std::fabs(out.left[i]), std::fabs(out.right[i])});
  const double scale = 26000.0 / peak;
  std::vector<uint8_t> bytes(out.left.size() * 4);
  for (size_t i = 0; i < out.left.size(); ++i) {
    const auto l = static_cast<uint16_t>(static_cast<int16_t>(std::lround(out.left[i] * scale)));
    const auto r = static_cast<uint16_t>(static_cast<int16_t>(std::lround(out.right[i] * scale)));
    // Each pair is laid out by hand as left then right, low byte first, so the image is the same
    // whatever the machine's byte order.
    const uint8_t pair[4] = {static_cast<uint8_t>(l), static_cast<uint8_t>(l >> 8), static_cast<uint8_t>(r),
                             static_cast<uint8_t>(r >> 8)};
    std::memcpy(&bytes[i * 4], pair, 4);
  }
  return bytes;
}

std::string Msf(size_t frames) {
  char text[32];
  // Minutes hold 60 * 75 = 4500 frames: 900 frames give 00:12:00.
  std::snprintf(text, sizeof text, "%02zu:%02zu:%02zu", frames / 4500, frames / 75 % 60, frames % 75);
  return text;
}

bool ParseSeconds(const char* text, std::vector<double>& seconds) {
  seconds.clear();
  for (const char* p = text; *p;) {
    char* end = nullptr;
    const double value = std::strtod(p, &end);
    // Refuses text that is no number, lengths of zero or less, and more than 74 minutes for one
    // track.
    if (end == p || value <= 0 || value > 74 * 60) return false;
    seconds.push_back(value);
    // Steps over one comma. Text other than a comma after the number is refused by the next line,
    // so "12x" fails.
    p = *end == ',' ? end + 1 : end;
    if (*end && *end != ',') return false;
  }
  // The track number has two digits in the sheet, hence at most 99 tracks.
  return !seconds.empty() && seconds.size() <= 99;
}

}  // namespace

constexpr char kUsage[] =
    "usage: morvelo-demodisc FOLDER [--name NAME] [--seconds S1,S2,...]\n"
    "\n"
    "Writes the demo disc, a BIN/CUE image of audio tracks of the given\n"
    "lengths (default 12,9,15 seconds), as FOLDER/NAME.BIN and NAME.CUE.\n";

int main(int argc, char** argv) {
  if (morvelo_tools::AnswerHelp(argc, argv, kUsage)) return 0;
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::string name = "DEMODISC";
  std::vector<double> seconds = {12.0, 9.0, 15.0};
  for (int i = 2; i + 1 < argc; i += 2) {
    // ParseSeconds fills the list inside the condition, so its branch has nothing left to do; a
    // list it refuses falls through to the error.
    if (std::strcmp(argv[i], "--name") == 0) {
      name = argv[i + 1];
    } else if (std::strcmp(argv[i], "--seconds") == 0 && ParseSeconds(argv[i + 1], seconds)) {
    } else {
      std::fprintf(stderr, "morvelo-demodisc: cannot read %s %s\n", argv[i], argv[i + 1]);
      return 2;
    }
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::filesystem::path bin = folder / (name + ".BIN");
  const std::filesystem::path cue = folder / (name + ".CUE");
  std::FILE* data = std::fopen(bin.c_str(), "wb");
  if (!data) {
    std::fprintf(stderr, "morvelo-demodisc: cannot create %s\n", bin.c_str());
    return 1;
  }
  // The sheet names the BIN without its folder, so the two files can be moved together.
  std::string sheet = "FILE \"" + bin.filename().string() + "\" BINARY\r\n";
  size_t frames = 0;
  bool ok = true;
  for (size_t t = 0; t < seconds.size(); ++t) {
    char number[24];
    std::snprintf(number, sizeof number, "%02zu", t + 1);
    // The index is taken before this track's frames are added. With the default lengths the tracks
    // start at 00:00:00, 00:12:00 and 00:21:00.
    sheet += std::string("  TRACK ") + number + " AUDIO\r\n    INDEX 01 " + Msf(frames) + "\r\n";
    const auto audio = Render(static_cast<int>(t), seconds[t]);
    ok = ok && std::fwrite(audio.data(), 1, audio.size(), data) == audio.size();
    frames += audio.size() / (kPairsPerFrame * 4);
  }
  // The close stands before the && so that it runs even after a failed write, and its own failure
  // counts too.
  ok = std::fclose(data) == 0 && ok;
  std::FILE* text = std::fopen(cue.c_str(), "wb");
  ok = ok && text && std::fwrite(sheet.data(), 1, sheet.size(), text) == sheet.size();
  if (text) ok = std::fclose(text) == 0 && ok;
  if (!ok) {
    std::fprintf(stderr, "morvelo-demodisc: cannot write %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
