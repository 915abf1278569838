// Writes the demo sound shipped with the build: a short phrase of plucked,
// organ-like notes over a soft bass, 8-bit mono 22050 Hz, the same bytes on
// every run. With --seconds S the phrase goes on as a generated melody
// (deterministic) until S seconds, for benchmarks that need a long input.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "../tool_help.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

struct Note {
  int key;       // semitones from A4 (440 Hz)
  double beats;  // at 132 beats a minute
};

// The phrase: a rising figure, a turn and a resolution in A minor.
const Note kPhrase[] = {
    {0, 0.5},  {3, 0.5},  {7, 0.5},  {12, 1.0}, {10, 0.5}, {7, 0.5},  {8, 1.0},  {7, 0.5},
    {5, 0.5},  {3, 0.5},  {2, 0.5},  {3, 1.0},  {-2, 0.5}, {0, 0.5},  {-5, 0.5}, {0, 2.0},
};

constexpr double kBeatSeconds = 60.0 / 132.0;

double Frequency(int key) { return 440.0 * std::pow(2.0, key / 12.0); }

// One note with four partials; higher partials fade faster, as on a
// plucked string.
void AddNote(std::vector<double>& mix, double start, double seconds, int key, double level) {
  const double f = Frequency(key);
  const size_t first = static_cast<size_t>(start * kRate);
  const size_t count = static_cast<size_t>((seconds + 0.08) * kRate);
  for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double attack = std::min(1.0, t / 0.008);
    const double release = t > seconds ? std::max(0.0, 1.0 - (t - seconds) / 0.08) : 1.0;
    double v = 0;
    for (int h = 1; h <= 4; ++h) v += std::sin(2 * kPi * f * h * t) * std::exp(-t * (1.5 + 1.8 * h)) / h;
    mix[first + i] += level * attack * release * v;
  }
}

// Park-Miller: the same melody on every machine, whatever its library.
struct Random {
  uint32_t state;
  int Next(int n) {
    state = static_cast<uint32_t>((uint64_t{state} * 48271u) % 2147483647u);
    return static_cast<int>(state % static_cast<uint32_t>(n));
  }
};

std::vector<Note> Melody(double seconds) {
  std::vector<Note> notes(std::begin(kPhrase), std::end(kPhrase));
  static const int kScale[] = {-12, -9, -7, -5, -4, -2, 0, 3, 5, 7, 8, 10, 12, 15};
  Random random{20250101u};
  int degree = 6;
  double length = 0;
  for (const Note& n : notes) length += n.beats * kBeatSeconds;
  while (length < seconds) {
    degree = std::clamp(degree + random.Next(5) - 2, 0, 13);
    const double beats = random.Next(4) == 0 ? 1.0 : 0.5;
    notes.push_back({kScale[degree], beats});
    length += beats * kBeatSeconds;
  }
  return notes;
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

constexpr char kUsage[] =
    "usage: morvelo-demosound OUT.WAV [--seconds S]\n"
    "\n"
    "Writes the demo sound, a short melody (or S seconds of it) as an 8-bit\n"
    "mono 22050 Hz WAVE file.\n";

int main(int argc, char** argv) {
  if (morvelo_tools::AnswerHelp(argc, argv, kUsage)) return 0;
  std::string path;
  double seconds = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
      seconds = std::atof(argv[++i]);
    else
      path = argv[i];
  }
  if (path.empty() || seconds < 0 || seconds > 4 * 3600) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  const std::vector<Note> notes = Melody(seconds);
  double length = 0;
  for (const Note& n : notes) length += n.beats * kBeatSeconds;
  std::vector<double> mix(static_cast<size_t>((length + 0.3) * kRate), 0.0);
  double at = 0;
  for (size_t i = 0; i < notes.size(); ++i) {
    AddNote(mix, at, notes[i].beats * kBeatSeconds * 0.92, notes[i].key, 0.55);
    // The bass: the root an octave and a half down on every second beat.
    if (std::fmod(at / kBeatSeconds + 1e-9, 2.0) < 0.5) AddNote(mix, at, 2 * kBeatSeconds, (notes[i].key % 12) - 24, 0.3);
    at += notes[i].beats * kBeatSeconds;
  }

  std::vector<uint8_t> file(44);
  std::memcpy(file.data(), "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0", 24);
  Put32(file, 24, kRate);
  Put32(file, 28, kRate);
  file[32] = 1;
  file[34] = 8;
  std::memcpy(file.data() + 36, "data", 4);
  for (double v : mix) file.push_back(static_cast<uint8_t>(std::clamp(128L + std::lround(v * 95.0), 0L, 255L)));
  Put32(file, 4, static_cast<uint32_t>(file.size() - 8));
  Put32(file, 40, static_cast<uint32_t>(file.size() - 44));

  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "demosound: can't write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
