/*
 * Starts a program in a forked child with two pipes in place of its stdin and stdout, and keeps
 * the parent's ends for line() and closeInput(). The destructor kills and reaps a child nobody has
 * waited for, then closes the pipe ends.
 */
#include "tests/support/other_process.h"

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace support {

OtherProcess::OtherProcess(std::vector<std::string> program, bool asNobody) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0)
        return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::close(in[1]);
        ::close(out[0]);
        constexpr gid_t nobody = 65534;
        // The group goes first: once the user has changed, the process may no longer change its
        // group.
        if (asNobody && (::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            ::_exit(126);
        // execvp() wants a list ended by a null pointer; the pointers refer into `program`, which
        // outlives the call.
        std::vector<char*> argv;
        for (std::string& a : program)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    toChild_ = in[1];
    fromChild_ = ::fdopen(out[0], "r");
}

OtherProcess::~OtherProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        wait();
    }
    if (fromChild_)
        std::fclose(fromChild_);
    if (toChild_ >= 0)
        ::close(toChild_);
}

std::string OtherProcess::line() {
    // A line of more than 511 characters comes back in pieces over several calls. A blank line
    // gives the same empty string as the end of the output.
    char buf[512] = {};
    if (!fromChild_ || !std::fgets(buf, sizeof buf, fromChild_))
        return {};
    std::string s(buf);
    while (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

void OtherProcess::closeInput() {
    ::close(toChild_);
    toChild_ = -1;
}

void OtherProcess::kill() {
    ::kill(pid_, SIGKILL);
}

int OtherProcess::wait() {
    int status = 0;
    if (pid_ > 0)
        ::waitpid(pid_, &status, 0);
    // Forgetting the pid makes a second wait() return 0 at once and keeps the destructor from
    // signalling a process already reaped.
    pid_ = -1;
    return status;
}

bool canUnshare() {
    static const bool can = std::system("unshare -rm true >/dev/null 2>&1") == 0;
    return can;
}

} // namespace support
