#pragma once
// The program from its entry to its end.

namespace shell {

// One copy per desktop; otherwise runs Main and ends with its exit code (0). Of the command line
// only the program's name is used.
int runProgram(int argc, char** argv);

// From now on SIGTERM (the session ends, the system shuts down) ends the program as File > Exit
// does, without asking anything. Needs the application object.
void endOnTermination();

} // namespace shell
