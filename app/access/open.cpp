#include "app/access/open.h"

#include "app/access/messages.h"
#include "toolkit/procedures/event.h"
#include "toolkit/procedures/scheduler.h"

#include <QCoreApplication>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace data {
namespace {

using rec::ErrorKind;
using enum StandardMessage;

bool isOpenNow() {
    const ErrorKind kind = lastError().kind;
    return kind == ErrorKind::None || kind == ErrorKind::AlreadyOpen;
}

// A missing file: create it and open the new file. Every failure here ends the application.
rt::Task<void> createAndOpen(File file, std::string name) {
    if (!file.create()) {
        co_await ShowStandardMessage(FileCreationErrorCreating, name);
        co_return;
    }
    if (!file.open())
        co_await ShowStandardMessage(FileCreationErrorOpening, name);
}

// Damage met per file, or a server that did not answer its read: a read met it and nobody has put
// it to the user yet (Pending), or its message is up (Reporting). The reads that follow meet it
// again, and one message is enough.
enum class Met { None, Pending, Reporting };
struct Damage {
    Met state = Met::None;
    rec::Error error;
    rt::ChainId reader = 0; // the chain whose read met it
};
std::array<Damage, FileCount>& damageMet() {
    static std::array<Damage, FileCount> files{};
    return files;
}
Damage& damageOf(File file) {
    return damageMet()[static_cast<std::size_t>(file.id())];
}

// Puts the file's damage to the user; the state is back to None however that ends.
rt::Task<void> reportMet(File file) {
    struct Done {
        File file;
        ~Done() { damageOf(file).state = Met::None; }
    } done{file};
    Damage& damage = damageOf(file);
    damage.state = Met::Reporting;
    const rec::Error error = damage.error;
    const rt::ChainId reader = damage.reader;
    co_await ReportDamage(file, error);
    // The server answers again: the window that could not read reads again, as on coming back
    // to it.
    if (error.unreachable && reader != 0)
        rt::postToChain(reader, {rt::EventKind::GainFocus, 0, 0});
}

// The read that met the damage may be deep inside a step that cannot wait for an answer (a
// page fill, a timer tick of a report), so the message comes on a chain of its own, unless the
// procedure that read takes it first (ReportDamageMet).
std::uint64_t& damageCount() {
    static std::uint64_t count = 0;
    return count;
}

void reportLater(File file, const rec::Error& error) {
    ++damageCount();
    Damage& damage = damageOf(file);
    if (damage.state != Met::None)
        return;
    damage = {Met::Pending, error, rt::currentChain()};
    if (!QCoreApplication::instance())
        return; // no event loop (a tool driving routines to their end): the caller takes it
    rt::startChain([file]() -> rt::Task<> {
        if (damageOf(file).state == Met::Pending)
            co_await reportMet(file);
    });
}

void watchReads() {
    static const bool watching = [] {
        setDamageHandler(reportLater);
        return true;
    }();
    (void)watching;
}

} // namespace

void ServerAwayTold() {
    for (Damage& damage : damageMet())
        if (damage.state == Met::Pending && damage.error.unreachable)
            damage.state = Met::None;
}

rt::Task<void> ReportDamage(File file, rec::Error error) {
    const std::string name(file.diskName());
    if (error.unreachable) {
        co_await ShowStandardMessage(FileReadError, error, name);
        co_return;
    }
    if (error.kind == ErrorKind::InvalidFile) {
        co_await ShowStandardMessage(InvalidFile, error, name);
        co_return;
    }
    // Answering No ends the application inside the message.
    co_await ShowStandardMessage(InvalidKey, error, name);
    if (!file.rebuildKeys())
        co_await ShowStandardMessage(
            lastError().kind == ErrorKind::InvalidFile ? InvalidFile : KeyRebuildError, name);
}

std::uint64_t DamageMetSoFar() {
    return damageCount();
}

rt::Task<bool> ReportDamageMet() {
    for (File file : AllFiles)
        if (damageOf(file).state == Met::Pending) {
            co_await reportMet(file);
            co_return true;
        }
    co_return false;
}

rt::Task<void> OpenDataFile(File file) {
    watchReads();
    const std::string name(file.diskName());
    file.open();
    switch (lastError().kind) {
    case ErrorKind::None:
    case ErrorKind::AlreadyOpen:
        co_return;
    case ErrorKind::NotFound:
        co_await createAndOpen(file, name);
        co_return;
    case ErrorKind::InvalidFile:
        co_await ShowStandardMessage(InvalidFile, name);
        co_return;
    case ErrorKind::InvalidKeyFile:
        // Answering No ends the application inside the message.
        co_await ShowStandardMessage(InvalidKey, name);
        if (!file.rebuildKeys()) {
            // The rebuild left the file as it was. A table that cannot be read back is an invalid
            // file; any other reason (a unique key's duplicate value, a lock) is the rebuild's.
            co_await ShowStandardMessage(
                lastError().kind == ErrorKind::InvalidFile ? InvalidFile : KeyRebuildError, name);
            co_return;
        }
        file.open();
        break;
    default:
        break;
    }
    if (isOpenNow())
        co_return;
    // A failure of another file than this one (the folder's station file) names that file.
    const std::string failed = lastError().fileName;
    co_await ShowStandardMessage(FileAccessError, failed.empty() ? name : failed);
    rt::halt("Disk Error");
}

rt::Task<void> acquireFile(File file) {
    if (file.useCount() == 0)
        co_await OpenDataFile(file);
    ++file.useCount();
}

void releaseFile(File file) {
    int& count = file.useCount();
    if (count <= 0)
        return; // nothing held: a release without its open must not drive the count negative
    if (--count == 0)
        file.close();
}

rt::Task<void> HeldFiles::open(std::vector<File> files) {
    for (File file : files) {
        co_await acquireFile(file);
        held_.push_back(file);
    }
}

void HeldFiles::release() {
    for (File file : held_)
        releaseFile(file);
    held_.clear();
}

} // namespace data
