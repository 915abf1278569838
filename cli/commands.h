// The commands of morvelo-cli. Each gets the words after its name and
// returns the exit status.
#pragma once

namespace cli {

int RunStretch(int argc, char** argv);
int RunFilter(int argc, char** argv);
int RunOptimize(int argc, char** argv);
int RunInfo(int argc, char** argv);
int RunConvert(int argc, char** argv);

}  // namespace cli
