// brindle-stress: stations at work on one catalogue folder at once, some of them killed at random
// moments, and the folder checked afterwards.
//
//   brindle-stress [--processes N] [--operations N] [--kills N] [--seed S] FOLDER
//
// FOLDER must not exist yet. With --server ADDRESS the folder names that server in its BRD.SRV,
// so the stations work on the server's (empty) database instead of files, and with
// --restart-server COMMAND the parent runs COMMAND once, half way through the kills. Each of N
// processes (default 8) is a station doing N operations (default 1000) at random: new items
// numbered as the equipment form numbers them (some cancelled at once), guarded changes of its
// items (some to another category), renames of a category and a make that cascade to the items,
// deletions of its items, spare categories and vendors (the vendors numbered as the vendor form
// numbers them), and restricted deletions of shared and spare parents. The parent kills a running
// station at a random moment N times (default 4) and starts it again, to go on after the
// interrupted operation. Afterwards the folder is read as a station of its own and checked: every
// file passes SQLite's integrity check, no record or vendor number is there twice, every item's
// category, make and vendor is on file, every committed change of every journal is there and
// nothing undone is. Prints the counts; the exit status is 0 when every check holds, 1 when one
// does not, 2 for bad arguments.
//
//   brindle-stress --worker I --first A --last B --seed S FOLDER   (one station; internal)
#include "core/postgres/postgres_driver.h"
#include "tools/stress/stress.h"

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::string_view Usage =
    "usage: brindle-stress [--processes N] [--operations N] [--kills N] [--seed S]\n"
    "                      [--server ADDRESS [--restart-server COMMAND]] FOLDER\n";

std::optional<long> number(std::string_view text) {
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

struct Arguments {
    std::map<std::string, long> options{{"--processes", 8}, {"--operations", 1000}, {"--kills", 4},
                                        {"--seed", 1},      {"--worker", -1},       {"--first", 0},
                                        {"--last", 0}};
    std::string folder;
    std::string server;  // --server ADDRESS: the catalogue on a server, named by the folder
    std::string restart; // --restart-server COMMAND: run once, half way through the kills
};

std::optional<Arguments> parse(int argc, char** argv) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--server" || arg == "--restart-server") && i + 1 < argc) {
            (arg == "--server" ? a.server : a.restart) = argv[++i];
        } else if (a.options.contains(arg) && i + 1 < argc) {
            const auto value = number(argv[++i]);
            if (!value)
                return std::nullopt;
            a.options[arg] = *value;
        } else if (a.folder.empty() && !arg.starts_with("--")) {
            a.folder = arg;
        } else {
            return std::nullopt;
        }
    }
    if (a.folder.empty() || a.options["--processes"] < 1 ||
        a.options["--processes"] > stress::Stations)
        return std::nullopt;
    return a;
}

pid_t start(const char* self, int station, int first, int last, long seed) {
    const std::string args[] = {
        "--worker", std::to_string(station), "--first", std::to_string(first),
        "--last",   std::to_string(last),    "--seed",  std::to_string(seed),
        "."};
    std::vector<char*> argv{const_cast<char*>(self)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execv(self, argv.data());
        ::_exit(127);
    }
    return pid;
}

int parentRun(const char* self, Arguments& a) {
    const int processes = int(a.options["--processes"]);
    const int operations = int(a.options["--operations"]);
    int kills = int(a.options["--kills"]);
    const int halfOfKills = kills / 2;
    bool restarted = a.restart.empty();
    const long seed = a.options["--seed"];
    if (!stress::writeCatalogue(processes))
        return 1;
    const auto began = std::chrono::steady_clock::now();
    std::map<pid_t, int> running; // pid -> station
    for (int s = 0; s < processes; ++s)
        running[start(self, s, 0, operations, seed)] = s;
    std::mt19937 random{std::uint32_t(seed)};
    int killed = 0, failed = 0, stoppedByRestart = 0;
    std::set<int> startedAfterRestart;
    // A station that stopped because the server was away (its files could not be opened, or an
    // operation lost its connection, and said so) goes on as one that was killed does, once; the
    // checks at the end tell whether anything was lost.
    const auto ended = [&](int station, int status) {
        const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!ok && !a.restart.empty() && restarted && !startedAfterRestart.contains(station)) {
            startedAfterRestart.insert(station);
            ++stoppedByRestart;
            const int next = stress::nextOperation(station);
            if (next < operations)
                running[start(self, station, next, operations, seed)] = station;
            return;
        }
        failed += !ok;
    };
    while (!running.empty()) {
        // A random moment, then a random station killed and started again after its operation.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 300));
        if (!restarted && killed >= halfOfKills) {
            // The server goes away under the stations at work and comes back.
            restarted = true;
            if (std::system(a.restart.c_str()) != 0)
                std::cerr << "brindle-stress: the server restart failed\n";
            else
                std::cout << "server restarted\n";
        }
        if (kills > 0) {
            auto victim = running.begin();
            std::advance(victim, std::ptrdiff_t(random() % running.size()));
            const auto [pid, station] = *victim;
            ::kill(pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
            running.erase(victim);
            if (WIFSIGNALED(status)) {
                ++killed;
                --kills;
                const int next = stress::nextOperation(station);
                if (next < operations)
                    running[start(self, station, next, operations, seed)] = station;
            } else {
                ended(station, status);
            }
        }
        for (auto it = running.begin(); it != running.end();) {
            int status = 0;
            if (::waitpid(it->first, &status, WNOHANG) == it->first) {
                const int station = it->second;
                it = running.erase(it);
                ended(station, status);
            } else {
                ++it;
            }
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    stress::Counts counts = stress::check(processes);
    std::cout << processes << " stations x " << operations << " operations in " << seconds << " s, "
              << killed << " killed and started again\n";
    if (stoppedByRestart)
        std::cout << "  stations stopped by the server restart and started again: "
                  << stoppedByRestart << "\n";
    for (const auto& [what, n] : counts.outcomes)
        std::cout << "  " << what << ": " << n << "\n";
    std::cout << "  operations interrupted by a kill: " << counts.interrupted << "\n"
              << "  blank reservations left by killed stations: " << counts.reservationsLeft << "\n"
              << "  lock waits run out: " << counts.lockWaitsRunOut << "\n"
              << "afterwards: " << counts.items << " items, " << counts.categories
              << " categories, " << counts.makes << " makes, " << counts.vendors << " vendors\n";
    if (failed)
        counts.faults.insert(counts.faults.begin(), std::to_string(failed) + " stations failed");
    for (const std::string& fault : counts.faults)
        std::cout << "FAULT: " << fault << "\n";
    std::cout << (counts.faults.empty() ? "every check holds\n" : "checks failed\n");
    return counts.faults.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    auto arguments = parse(argc, argv);
    if (!arguments) {
        std::cerr << Usage;
        return 2;
    }
    Arguments& a = *arguments;
    if (a.options["--worker"] >= 0) {
        if (::chdir(a.folder.c_str()) != 0)
            return 2;
        return stress::runWorker(int(a.options["--worker"]), int(a.options["--first"]),
                                 int(a.options["--last"]), std::uint64_t(a.options["--seed"]));
    }
    std::error_code error;
    if (std::filesystem::exists(a.folder) ||
        !std::filesystem::create_directories(a.folder, error)) {
        std::cerr << "brindle-stress: " << a.folder << " must be a new folder\n";
        return 2;
    }
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    if (!a.server.empty()) // every station of the folder then works on the server
        std::ofstream(std::filesystem::path(a.folder) / rec::kServerFileName) << a.server << "\n";
    std::filesystem::current_path(a.folder);
    return parentRun(self.c_str(), a);
}
