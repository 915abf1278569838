/*
 * Opens a sound file through libsndfile, describes its format in the service's terms and hands out
 * its samples as interleaved floats. Open does all the checking and is the one way to get an
 * object, so the other methods can count on a valid handle with at least one channel and a
 * positive rate. The format is worked out once, at construction. Reading runs forward through the
 * handle, and because Read returns 0 both at the end and on failure, ReadError has to be asked
 * afterwards to tell them apart.
 */
#include "sound_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform::acm {

namespace {

struct Name {
  int code;
  const char* text;
};

constexpr Name kContainers[] = {
    {SF_FORMAT_WAV, "WAVE"},   {SF_FORMAT_WAVEX, "WAVE"}, {SF_FORMAT_RF64, "RF64"}, {SF_FORMAT_W64, "Wave64"},
    {SF_FORMAT_AIFF, "AIFF"},  {SF_FORMAT_AU, "AU"},      {SF_FORMAT_CAF, "CAF"},   {SF_FORMAT_FLAC, "FLAC"},
    {SF_FORMAT_OGG, "Ogg"},    {SF_FORMAT_MPEG, "MP3"},   {SF_FORMAT_RAW, "raw"},   {SF_FORMAT_VOC, "VOC"},
    {SF_FORMAT_IRCAM, "IRCAM"}, {SF_FORMAT_NIST, "NIST"}, {SF_FORMAT_PAF, "PAF"},   {SF_FORMAT_SVX, "8SVX"},
};

struct Encoding {
  int code;
  const char* text;
  int bits;
};

// Bits is the size of one stored sample, and 0 where the encoding has no fixed size per sample.
constexpr Encoding kEncodings[] = {
    {SF_FORMAT_PCM_S8, "PCM", 8},       {SF_FORMAT_PCM_U8, "PCM", 8},
    {SF_FORMAT_PCM_16, "PCM", 16},      {SF_FORMAT_PCM_24, "PCM", 24},
    {SF_FORMAT_PCM_32, "PCM", 32},      {SF_FORMAT_FLOAT, "float", 32},
    {SF_FORMAT_DOUBLE, "float", 64},    {SF_FORMAT_ULAW, "u-law", 8},
    {SF_FORMAT_ALAW, "A-law", 8},       {SF_FORMAT_IMA_ADPCM, "IMA ADPCM", 4},
    {SF_FORMAT_MS_ADPCM, "MS ADPCM", 4}, {SF_FORMAT_GSM610, "GSM 6.10", 0},
    {SF_FORMAT_VORBIS, "Vorbis", 0},    {SF_FORMAT_OPUS, "Opus", 0},
    {SF_FORMAT_MPEG_LAYER_I, "MPEG layer I", 0}, {SF_FORMAT_MPEG_LAYER_II, "MPEG layer II", 0},
    {SF_FORMAT_MPEG_LAYER_III, "MPEG layer III", 0},
};

bool IntegerPcm(int subtype) {
  return subtype == SF_FORMAT_PCM_S8 || subtype == SF_FORMAT_PCM_U8 || subtype == SF_FORMAT_PCM_16 ||
         subtype == SF_FORMAT_PCM_24 || subtype == SF_FORMAT_PCM_32;
}

// The format word packs container and encoding together, so each is masked out and looked up
// alone. WAV with PCM_16 gives "WAVE", "PCM", 16 bits and pcmWave true; WAVEX with the same
// encoding differs only in pcmWave being false. Codes absent from the tables keep the general
// words "sound" and "encoded".
SoundFileFormat Describe(const SF_INFO& info) {
  SoundFileFormat format;
  const int major = info.format & SF_FORMAT_TYPEMASK;
  const int subtype = info.format & SF_FORMAT_SUBMASK;
  format.container = "sound";
  for (const Name& name : kContainers)
    if (name.code == major) format.container = name.text;
  format.encoding = "encoded";
  for (const Encoding& encoding : kEncodings)
    if (encoding.code == subtype) {
      format.encoding = encoding.text;
      format.bits = encoding.bits;
    }
  // The extensible header is WAVE too, but not one the programs' reader takes.
  format.pcmWave = major == SF_FORMAT_WAV && IntegerPcm(subtype);
  format.channels = info.channels;
  format.rate = info.samplerate;
  // The library's count is signed; anything not positive becomes 0 rather than wrapping to a huge
  // unsigned number.
  format.frames = info.frames > 0 ? static_cast<uint64_t>(info.frames) : 0;
  return format;
}

}  // namespace

std::unique_ptr<SoundSource> SoundSource::Open(const std::string& path, std::string& error) {
  // Opened here rather than by the library, so that the system's reason
  // ("No such file or directory", "Is a directory") reaches the user.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "can't open " + path + " for reading: " + std::strerror(errno);
    return nullptr;
  }
  struct stat status {};
  // Opening a directory read-only succeeds, so this check is what catches it.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    const bool folder = S_ISDIR(status.st_mode);
    ::close(fd);
    error = "can't read " + path + ": " + (folder ? "it is a directory" : "it is not a regular file");
    return nullptr;
  }
  if (status.st_size == 0) {
    ::close(fd);
    error = "can't read " + path + ": the file is empty";
    return nullptr;
  }
  SF_INFO info{};
  // SF_TRUE gives the descriptor to the library, so the sf_close in the destructor closes it too.
  SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
  if (!file) {
    error = "can't read " + path + ": not a sound file this system reads (" + sf_strerror(nullptr) + ")";
    // No handle exists after a failed open, so the null argument asks for the library's general
    // last error.
    return nullptr;
  }
  if (info.channels < 1 || info.samplerate < 1) {
    sf_close(file);
    error = "can't read " + path + ": it declares no channels or no sample rate";
    return nullptr;
  }
  return std::unique_ptr<SoundSource>(new SoundSource(file, info));
}

SoundSource::SoundSource(SNDFILE* file, const SF_INFO& info) : file_(file), info_(info), format_(Describe(info)) {}

SoundSource::~SoundSource() { sf_close(file_); }

// Judges by the encoding, not by the bits field: u-law and A-law are also listed with 8 bits but
// expand to a wider range, so they don't count here.
bool SoundSource::EightBit() const {
  const int subtype = info_.format & SF_FORMAT_SUBMASK;
  return subtype == SF_FORMAT_PCM_U8 || subtype == SF_FORMAT_PCM_S8;
}

// Counts are in frames, so samples must have room for frames times the channel count. CodecConvert
// takes a result shorter than it asked for as the end of the sound.
long SoundSource::Read(float* samples, long frames) {
  const sf_count_t got = sf_readf_float(file_, samples, frames);
  return got > 0 ? static_cast<long>(got) : 0;
}

std::string SoundSource::ReadError() const {
  return sf_error(file_) == SF_ERR_NO_ERROR ? std::string() : std::string(sf_strerror(file_));
}

}  // namespace platform::acm
