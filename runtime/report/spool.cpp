// The spool: finished pages waiting on disk for the device, in the run's temporary folder.
#include "runtime/report/printer_output.h"

#include <QDir>
#include <unistd.h>

namespace rt {

// Makes the folder on first use and keeps it for later calls; after a failure the pointer is
// cleared, so the next call tries again.
bool Report::Impl::ensureFolder() {
    if (folder)
        return true;
    // The process's id in the name: a start after a kill knows whose folder is left.
    folder = std::make_unique<QTemporaryDir>(
        QDir::tempPath() + QStringLiteral("/brindle-report-%1-XXXXXX").arg(::getpid()));
    if (folder->isValid())
        return true;
    folder.reset();
    return fail("No folder for the report's pages could be made in " +
                QDir::tempPath().toStdString());
}

// The first page opens the file and ties the stream to it; later pages are appended. The page is
// counted only once the stream has taken it, since sendSpool() reads back exactly that many.
bool Report::Impl::spoolPage(const Page& finished) {
    if (!spoolFile) {
        if (!ensureFolder())
            return false;
        spoolFile = std::make_unique<QFile>(folder->filePath(QStringLiteral("pages.spool")));
        if (!spoolFile->open(QIODevice::WriteOnly)) {
            spoolFile.reset();
            return fail("The report's pages could not be kept in " + folder->path().toStdString());
        }
        spool.setDevice(spoolFile.get());
    }
    writePage(spool, finished);
    if (spool.status() != QDataStream::Ok)
        return fail("The report's pages could not be kept in " + folder->path().toStdString());
    ++spooled;
    return true;
}

bool Report::Impl::sendSpool() {
    if (spooled == 0)
        return true;
    // The stream lets go of the file first, then closing flushes what is still buffered, so that
    // reading starts from a complete file.
    spool.setDevice(nullptr);
    spoolFile->close();
    if (!spoolFile->open(QIODevice::ReadOnly))
        return fail("The report's pages could not be read back from " +
                    spoolFile->fileName().toStdString());
    QDataStream in(spoolFile.get());
    Page waiting;
    bool ok = true;
    // Pages go out in the order they were spooled, and the first failed read or send ends the
    // loop.
    for (int i = 0; i < spooled && ok; ++i)
        ok = readPage(in, waiting) ? sendPage(waiting)
                                   : fail("The report's pages could not be read back from " +
                                          spoolFile->fileName().toStdString());
    // Done after a failure too: with no file and a zero count, the next spooled page starts a new
    // file.
    spoolFile->remove();
    spoolFile.reset();
    spooled = 0;
    return ok;
}

} // namespace rt
