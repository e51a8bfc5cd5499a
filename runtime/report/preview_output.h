#pragma once
// Preview mode's output device: page images drawn on threads of their own.
#include "runtime/report/report_impl.h"

#include <QThreadPool>

namespace rt::detail {

// Draws preview page images on threads of their own, each with fonts of its own (a font is not
// to be used by two threads at once), and remembers the first that could not be written.
class ImageWriter {
public:
    ImageWriter(std::vector<ReportFonts::Face> fonts, QSizeF paper, int dpi)
        : fonts_(std::move(fonts)), paper_(paper), dpi_(dpi) {
        pool_.setMaxThreadCount(2);
    }
    ~ImageWriter() { pool_.waitForDone(); }

    void write(Page page, QString path) {
        backlog_.enter();
        pool_.start([this, page = std::move(page), path = std::move(path)] {
            if (!writePageImage(page, fontsOfThisThread(), paper_, dpi_, path)) {
                const std::lock_guard lock(mutex_);
                if (failed_.isEmpty())
                    failed_ = path;
            }
            backlog_.leave();
        });
    }
    // Waits for every image; the path of one that could not be written, or empty.
    QString finish() {
        pool_.waitForDone();
        const std::lock_guard lock(mutex_);
        return failed_;
    }

private:
    const ReportFonts& fontsOfThisThread() const { return threadFonts(fonts_); }

    const std::vector<ReportFonts::Face> fonts_;
    const QSizeF paper_;
    const int dpi_;
    Backlog backlog_{PagesWaiting};
    QThreadPool pool_;
    std::mutex mutex_;
    QString failed_;
};

} // namespace rt::detail
