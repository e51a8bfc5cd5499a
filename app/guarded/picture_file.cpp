/*
 * Turns the bytes of a chosen file into a Picture: its name, caption, kind, a small JPEG thumbnail
 * and the original bytes unaltered. A PDF is recognised first and gets a drawn page as its
 * thumbnail; other content must be an image that Qt can decode, and is shrunk to fit. On refusal
 * the result is empty and the reason is in `why`, which success leaves untouched.
 */
#include "app/guarded/picture_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>

namespace data {
namespace {

// Thumbnails are kept at this size at most, enough for a strip on a screen of twice the pixels.
const QSize ThumbnailSize(240, 180);

// JPEG: a strip decodes it in a fraction of a PNG's time, straight to the size it shows.
std::string thumbnailBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    // JPEG has no alpha channel, so the image goes to an opaque format first.
    image.convertToFormat(QImage::Format_RGB32).save(&out, "JPEG", 85);
    return bytes.toStdString();
}

// A document's thumbnail: a page with its kind and name.
QImage documentThumbnail(const QString& name) {
    // Three quarters of the height as width gives an upright page of 135 by 180, within the
    // thumbnail limit.
    QImage page(ThumbnailSize.height() * 3 / 4, ThumbnailSize.height(), QImage::Format_ARGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 90), 3));
    painter.drawRect(page.rect().adjusted(1, 1, -2, -2));
    QFont font = painter.font();
    font.setPixelSize(40);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(180, 30, 30));
    painter.drawText(page.rect().adjusted(0, 20, 0, -70), Qt::AlignCenter, QStringLiteral("PDF"));
    font.setPixelSize(15);
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(page.rect().adjusted(8, 100, -8, -8), Qt::AlignHCenter | Qt::TextWrapAnywhere,
                     name);
    return page;
}

} // namespace

std::optional<Picture> pictureFromBytes(const std::string& name, std::string bytes,
                                        std::string& why, const std::string& typedAs) {
    const QString file = QString::fromStdString(name);
    // A view of `bytes` without a copy: `bytes` may be moved into the picture only after the last
    // read through `held` or the buffer set from it.
    const QByteArray held = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    Picture picture;
    picture.name = QFileInfo(file).fileName().toStdString();
    // Only the last suffix is dropped: "pump.front.jpg" gives "pump.front".
    picture.caption = QFileInfo(file).completeBaseName().toStdString();
    if (held.startsWith("%PDF-")) {
        picture.kind = "application/pdf";
        picture.thumbnail = thumbnailBytes(documentThumbnail(QFileInfo(file).fileName()));
        picture.original = std::move(bytes);
        return picture;
    }
    // `typedAs`, when given, stands in for the name in finding the type and in the messages; the
    // picture's name and caption still come from `name`.
    const QString kind = QMimeDatabase()
                             .mimeTypeForFileNameAndData(
                                 typedAs.empty() ? file : QString::fromStdString(typedAs), held)
                             .name();
    QBuffer buffer;
    buffer.setData(held);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const std::string named =
        "The file " + QFileInfo(typedAs.empty() ? file : QString::fromStdString(typedAs))
                          .fileName()
                          .toStdString();
    if (!kind.startsWith(QLatin1String("image/")) || !reader.canRead()) {
        why = named + " is neither a picture this program can read (JPEG, PNG, HEIC) nor a PDF "
                      "document.";
        return std::nullopt;
    }
    // A large JPEG decodes straight to the small size.
    const QSize full = reader.size();
    // The size is the stored one, before the rotation that auto-transform applies. An unknown size
    // skips this step, and the picture is decoded in full.
    if (full.isValid() &&
        (full.width() > ThumbnailSize.width() || full.height() > ThumbnailSize.height()))
        reader.setScaledSize(full.scaled(ThumbnailSize, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) {
        why =
            named + " could not be read as a picture: " + reader.errorString().toStdString() + ".";
        return std::nullopt;
    }
    // Still needed after the scaled read: a 4000 by 3000 photo decoded at 240 by 180 and then
    // turned upright is 180 by 240, which becomes 135 by 180 here.
    if (image.width() > ThumbnailSize.width() || image.height() > ThumbnailSize.height())
        image = image.scaled(ThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture.kind = kind.toStdString();
    picture.thumbnail = thumbnailBytes(image);
    picture.original = std::move(bytes);
    return picture;
}

} // namespace data
