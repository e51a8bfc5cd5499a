#include "data/access/open.h"

#include "data/access/messages.h"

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

} // namespace

rt::Task<void> OpenDataFile(File file) {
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
