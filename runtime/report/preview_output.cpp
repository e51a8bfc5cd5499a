/*
 * Turns finished pages into numbered PNG files and queues their paths, drawing either at once or
 * through a background writer made for the first page that needs it.
 */
#include "runtime/report/preview_output.h"

namespace rt {

bool Report::Impl::writeImage(const Page& finished) {
    if (!ensureFolder())
        return false;
    const QString path = folder->filePath(
        QStringLiteral("page%1.png").arg(finished.number, 5, 10, QLatin1Char('0')));
    if (inBackground) {
        if (!images)
            images = std::make_unique<ImageWriter>(fonts.faces(), paperSize, previewDpi);
        images->write(finished, path);
    } else if (!writePageImage(finished, fonts, paperSize, previewDpi, path)) {
        return fail("The page image " + path.toStdString() + " could not be written");
    }
    // In background mode the path is queued before its image is sure to exist; finishImages()
    // waits for the drawing and reports a failure.
    queue->push_back(path.toStdString());
    return true;
}

bool Report::Impl::finishImages() {
    if (!images)
        return true;
    const QString failed = images->finish();
    images.reset();
    return failed.isEmpty() ||
           fail("The page image " + failed.toStdString() + " could not be written");
}

} // namespace rt
