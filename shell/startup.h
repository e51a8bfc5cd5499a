#pragma once
// The program from its entry to its end.

namespace shell {

// One copy per desktop; otherwise runs Main and ends with its exit code (0). Of the command line
// only the program's name is used.
int runProgram(int argc, char** argv);

} // namespace shell
