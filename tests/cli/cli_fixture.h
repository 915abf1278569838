// Runs morvelo-cli as a user does, and builds the small sound files the
// command-line tests feed it.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "morvelo/test_support.h"
#include "trakdisc/riffhead.h"

// Spawns the command-line program with its standard streams on files and gathers what it left
// there. Start gives the child its arguments, this process's environment and two capture files;
// Finish waits, then reads them back. Run does both in one go, and a test calls the halves itself
// when it must act while the child runs. The capture files have fixed names, so one child is
// finished before the next is started. The free functions build PCM WAVE bytes in memory and copy
// headers back out.
extern char** environ;

namespace clitest {

namespace fs = std::filesystem;
using morvelo::test::ReadFileBytes;
using morvelo::test::WriteFileBytes;

struct Result {
  int status = -1;
  std::string out, err;
};

inline std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CliTest : public morvelo::test::TempRoot {
 protected:
  // Standard input comes from `input` (a file), else /dev/null.
  pid_t Start(const std::vector<std::string>& args, const std::string& input = "/dev/null") {
    std::vector<std::string> words{MORVELO_CLI};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so that vector is complete before this loop and
    // outlives the spawn.
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, Path("stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, Path("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, MORVELO_CLI, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }
  Result Finish(pid_t pid) {
    Result r;
    int status = 0;
    waitpid(pid, &status, 0);
    // Follows the shells: a child ended by SIGTERM (15) gives 143, the same number as one that
    // exits with 143.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = ReadText(Path("stdout.txt"));
    r.err = ReadText(Path("stderr.txt"));
    return r;
  }
  Result Run(const std::vector<std::string>& args, const std::string& input = "/dev/null") {
    return Finish(Start(args, input));
  }
};

inline std::vector<uint8_t> Wave(const std::vector<uint8_t>& data, INT16 channels, LONG rate, INT16 bits) {
  RiffWaveHeader header;
  // The length passed is the whole file's: 22050 data bytes give 22094.
  INITRIFFHEAD(&header, static_cast<LONG>(44 + data.size()), channels, rate, bits);
  std::vector<uint8_t> bytes(44 + data.size());
  std::memcpy(bytes.data(), &header, 44);
  std::copy(data.begin(), data.end(), bytes.begin() + 44);
  return bytes;
}

// 8-bit mono samples of two partials.
inline std::vector<uint8_t> Tune(size_t count, double level = 90) {
  std::vector<uint8_t> s(count);
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / 22050;
    // The weights add up to 1, so at level 90 the samples stay between 38 and 218 and nothing
    // wraps in the byte.
    s[i] = static_cast<uint8_t>(128 + std::lround(level * (0.7 * std::sin(2 * M_PI * 330 * t) +
                                                           0.3 * std::sin(2 * M_PI * 495 * t))));
  }
  return s;
}

inline RiffWaveHeader HeaderOf(const std::vector<uint8_t>& file) {
  RiffWaveHeader h{};
  // A file shorter than a header leaves all fields zero instead of being read past its end.
  if (file.size() >= 44) std::memcpy(&h, file.data(), 44);
  return h;
}

}  // namespace clitest
