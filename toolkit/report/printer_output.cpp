#include "toolkit/report/printer_output.h"

#include <QPainter>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace rt {
namespace detail {

// A new empty file beside `path` for the PDF while it is written, ".<name>.<pid>-<n>.part", made
// exclusively (a name already there is passed over) with the modes any new file gets; empty when
// none can be made. Only a whole file is renamed to the name the user gave. Parts that killed
// runs left in the folder go first.
std::string makePartFile(const std::string& path) {
    const std::filesystem::path target(path);
    removeAbandonedPartFiles(target.parent_path());
    const std::string stem =
        "." + target.filename().string() + "." + std::to_string(::getpid()) + "-";
    for (int n = 0; n < 100; ++n) {
        const std::filesystem::path part =
            target.parent_path() / (stem + std::to_string(n) + ".part");
        const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return part.string();
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

} // namespace detail

bool Report::Impl::openDevice() {
    const bool toPdf = currentDestination() == ReportDestination::PdfFile;
    if (toPdf && pdfFile.empty())
        return fail("No PDF file was named for the report's pages");
    fixPaper();
    const QString printerName = toPdf ? QString() : currentSetup().printerName;
    if (toPdf) {
        partFile = makePartFile(pdfFile);
        if (partFile.empty())
            return fail("The PDF file " + pdfFile +
                        " could not be written: " + std::strerror(errno));
    }
    auto make = [=, this] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (toPdf) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(QString::fromStdString(partFile));
        } else {
            printer->setPrinterName(printerName.isEmpty() ? QPrinterInfo::defaultPrinterName()
                                                          : printerName);
            printer->setCopyCount(copies);
        }
        printer->setFullPage(true);
        printer->setPageSize(pageSize);
        printer->setPageOrientation(orientation);
        printer->setDocName(QString::fromStdString(title.empty() ? name : title));
        printer->setCreator(QStringLiteral("Brindle"));
        return printer;
    };
    auto sender = std::make_unique<PageSender>(fonts.faces());
    std::string failure;
    const std::optional<QString> opened = sender->open(make, failure);
    if (!opened) {
        if (toPdf) {
            dropPartFile();
            return fail("The PDF file " + pdfFile + " could not be written");
        }
        return fail(failure);
    }
    sentTo = toPdf ? pdfFile : opened->toStdString();
    device = std::move(sender);
    return sendSpool();
}

bool Report::Impl::sendPage(Page finished) {
    if (!sendOnly.isEmpty() && !sendOnly.contains(finished.number))
        return true; // not among the pages the print dialog asked for
    device->send(std::move(finished));
    const std::string failure = device->failure();
    return failure.empty() || fail("The printer " + sentTo + " " + failure);
}

// The pages kept while there was no device (or for the preview), in their order; they are then
// let go.
bool Report::Impl::sendSpool() {
    if (!pages)
        return true;
    bool ok = true;
    for (int n = 1; n <= pages->count() && ok; ++n) {
        std::optional<Page> waiting = pages->page(n);
        ok = waiting ? sendPage(std::move(*waiting)) : fail(pages->error());
    }
    pages.reset();
    return ok;
}

bool Report::Impl::endDevice() {
    const bool ended = device->end(sent);
    device.reset();
    if (!ended) {
        dropPartFile();
        return fail("The pages could not be sent to " + sentTo);
    }
    if (partFile.empty())
        return true;
    // The whole file takes the user's name in one step (a file of that name is replaced).
    std::error_code why;
    std::filesystem::rename(partFile, pdfFile, why);
    if (why) {
        dropPartFile();
        return fail("The PDF file " + pdfFile + " could not be written: " + why.message());
    }
    partFile.clear();
    return true;
}

void Report::Impl::dropPartFile() {
    if (partFile.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove(partFile, ignored);
    partFile.clear();
}

} // namespace rt
