#pragma once
// The parts of brindle-stress: the catalogue it starts from, one station's random operations with
// their journal, and the check of the folder afterwards against every journal.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace stress {

// What a station owns and alone changes: its items (model "W<i>-<op>"), one category and one make
// it renames ("C<i> r<op>", "M<i> r<op>"), and its spare categories ("S<i>-<op>"). Shared:
// categories "Shared 1".."Shared 4", makes "Maker 1".."Maker 3", vendors 1 to 6, and the initial
// items that keep every shared parent in use.
std::string ownCategory(int station, int op);
std::string ownMake(int station, int op);
std::string ownModel(int station, int op);
std::string spareCategory(int station, int op);
inline constexpr int Stations = 32; // the most a run may have

// Writes the starting catalogue into the current folder; false with the reason on stderr.
bool writeCatalogue(int stations);

// One station's operations, from operation `first` to `last`, journalled in "stress.<i>.log"
// (appended, each line written before the next step: "B <op> <kind> <args>" before an operation,
// "R <op> <number>" once a new record is reserved, "E <op> <outcome>" after it ended).
int runWorker(int station, int first, int last, std::uint64_t seed);
// The operation after the last one the station's journal has begun.
int nextOperation(int station);
// The journal's file name.
std::string journalName(int station);

// What a refusal says when its lock wait ran out.
inline constexpr const char* LockedText = "database is locked";

struct Counts {
    std::map<std::string, int> outcomes; // "insert ok", "rename refused", ...
    int interrupted = 0;                 // begun, never ended: the station was killed
    int reservationsLeft = 0;            // blank reserved items a killed station left
    int lockWaitsRunOut = 0;             // operations refused because another station held a file
    int items = 0, categories = 0, makes = 0, vendors = 0;
    std::vector<std::string> faults;
};
// Reads the folder as a station of its own (recovering what killed stations left), checks every
// file with SQLite's integrity check and the records against the journals.
Counts check(int stations);

} // namespace stress
