#pragma once
// The program from its entry to its end.

namespace shell {

class SingleInstance;

// One copy per desktop; otherwise runs Main on the catalogue chosen and ends with its exit code
// (0). The command line: [FOLDER], --help, --version; anything else ends it with 2.
int runProgram(int argc, char** argv);

// From now on SIGTERM (the session ends, the system shuts down) ends the program as File > Exit
// does, without asking anything. Needs the application object.
void endOnTermination();

// The running copy answers later starts: it comes to the front, and offers the catalogue folder
// one of them named.
void answerLaterStarts(SingleInstance& instance);

} // namespace shell
