#pragma once
// Another station in a process of its own: a test's helper program, or any program, with its
// stdin and stdout on pipes. It works in the folder it is started in.
//   support::OtherProcess other({HELPER, "hold"});
//   EXPECT_EQ(other.line(), "ready");
#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

namespace support {

// The program and its arguments; `asNobody` runs it as the user nobody (when this process may
// change its user).
class OtherProcess {
public:
    explicit OtherProcess(std::vector<std::string> program, bool asNobody = false);
    ~OtherProcess();
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    std::string line(); // the next line of its output, empty at its end
    void closeInput();
    void kill();
    int wait(); // its wait status

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    FILE* fromChild_ = nullptr;
};

// Whether this process can run a program in a mount namespace of its own (unshare -rm).
bool canUnshare();

} // namespace support
