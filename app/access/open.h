#pragma once
// Opening data files: the one way a data file is opened, and the use counts around it.
#include "core/dictionary/dictionary.h"
#include "toolkit/procedures/task.h"

#include <cstdint>
#include <vector>

namespace data {

// Opens the file (read/write, shared with other stations), creating it silently when it is
// missing and offering to rebuild a damaged key file. Returns only when the file is open; every
// failure it cannot mend ends the application after its message.
// Damage that a read meets after the open (InvalidFile, InvalidKeyFile) reaches the user in the
// same way, on a chain of its own, once while it is being reported: ReportDamage.
rt::Task<void> OpenDataFile(File file);

// A read that the storage did not answer (a server away) is told in the same way, once while it
// is being told: "File Read Error" naming the server, after which the user goes on. A message
// that quotes such a failure itself tells it instead (ServerAwayTold).
void ServerAwayTold();

// Damage found in an open file put to the user as at the open: an invalid file ends the
// application after its message; an invalid key file is offered for rebuilding (No ends it).
rt::Task<void> ReportDamage(File file, rec::Error error);

// A procedure whose operation failed on damage (a guarded write's re-read, a report's run) puts
// it to the user here, before and instead of a message of its own: true when it was damage, and
// the application goes on only after a rebuilt key.
rt::Task<bool> ReportDamageMet();
// How often reads have met damage since the start: a run that compares it before and after knows
// whether what it read is whole, even when the damage was put to the user on another chain.
std::uint64_t DamageMetSoFar();

// The use-count rule for one file: open it when no procedure holds it, then count one more user;
// release counts one less and closes the file when nobody holds it any more.
rt::Task<void> acquireFile(File file);
void releaseFile(File file);

// The files one procedure holds, opened at its start and released by its exit step in the order
// they were opened. Releasing twice releases once, and a procedure left through its return point
// releases on destruction. procedure::Procedure holds its files with one of these.
class HeldFiles {
public:
    HeldFiles() = default;
    HeldFiles(const HeldFiles&) = delete;
    HeldFiles& operator=(const HeldFiles&) = delete;
    ~HeldFiles() { release(); }

    rt::Task<void> open(std::vector<File> files);
    void release();
    const std::vector<File>& files() const { return held_; }

private:
    std::vector<File> held_;
};

} // namespace data
