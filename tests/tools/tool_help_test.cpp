// Every build tool and sample program, asked for --help or -h, prints its
// usage on standard output and ends with 0, opening no window and writing
// no file named after the word.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "morvelo/test_support.h"

namespace {

std::vector<std::string> Programs() {
  std::vector<std::string> programs;
  std::stringstream list(MORVELO_TOOLS);
  for (std::string path; std::getline(list, path, ':');)
    if (!path.empty()) programs.push_back(path);
  return programs;
}

class ToolHelpTest : public morvelo::test::TempRoot {};

TEST_F(ToolHelpTest, UsageOnStandardOutput) {
  const auto programs = Programs();
  ASSERT_FALSE(programs.empty());
  for (const std::string& program : programs)
    for (const char* word : {"--help", "-h"}) {
      const std::string name = std::filesystem::path(program).filename().string();
      // Run in the test's folder, with no display to open.
      const std::string command = "cd '" + dir.string() + "' && env -u DISPLAY MORVELO_ROOT='" + dir.string() +
                                  "' '" + program + "' " + word + " 2>&1";
      FILE* pipe = popen(command.c_str(), "r");
      ASSERT_NE(pipe, nullptr);
      std::string out;
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
      const int status = pclose(pipe);
      EXPECT_EQ(status, 0) << name << " " << word << "\n" << out;
      EXPECT_EQ(out.rfind("usage: " + name, 0), 0u) << name << " " << word << "\n" << out;
      EXPECT_FALSE(std::filesystem::exists(dir / word)) << name << " took " << word << " as a file name";
    }
}

}  // namespace
