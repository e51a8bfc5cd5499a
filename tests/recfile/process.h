#pragma once
// Another process for the tests: the helper program (helper.cpp) or any program.
#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

namespace rec::testing {

// A process with its stdin and stdout on pipes: the helper program with a command, or any
// program. `asNobody` runs it as the user nobody (when this process may change its user).
class Helper {
public:
    explicit Helper(const std::string& command, std::vector<std::string> arguments = {});
    Helper(std::vector<std::string> program, bool asNobody);
    ~Helper();
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    std::string line(); // the next line of its output, empty at its end
    void closeInput();
    void kill();
    int wait();                // its wait status
    static std::string path(); // the helper program

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    FILE* fromChild_ = nullptr;
};

// Whether this process can run a program in a mount namespace of its own (unshare -rm).
bool canUnshare();

} // namespace rec::testing
