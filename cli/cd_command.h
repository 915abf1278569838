// The cd command of morvelo-cli: argc and argv are the words after "cd".
// Returns the exit status (0 success, 1 failure, 2 bad usage).
#pragma once

int RunCdCommand(int argc, char** argv);
