#pragma once
// What a PDF really holds, read back with poppler: its pages' sizes, words and their boxes, in
// points from the page's top left corner, and the fonts it uses.
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace support {

// Thousandths of an inch in points.
inline double points(int thousandths) {
    return thousandths * 72.0 / 1000.0;
}

struct PdfWord {
    QString text;
    QRectF box;
};

// A page as a reader sees it: lines from the top, each line's words from the left.
struct PdfPage {
    QSizeF size; // points
    std::vector<std::vector<PdfWord>> lines;

    // The boxes around the words of `phrase` wherever they stand one after another on a line,
    // from the top; the first of them, nullopt when there is none.
    std::vector<QRectF> all(const QString& phrase) const;
    std::optional<QRectF> find(const QString& phrase) const;
    // Every line's words joined by blanks, the lines joined by new lines.
    QString text() const;
    // The line whose top is within 1.5 points of `top`; empty when there is none.
    QString lineAt(double top) const;
};

struct PdfDocument {
    bool loaded = false;
    std::vector<PdfPage> pages;
    QStringList fonts; // the names of the fonts it uses
    QString title;
};

PdfDocument readPdf(const QString& path);

// Page `page` (from 0) of the PDF drawn at `dpi` dots per inch; null when it cannot be read.
QImage renderPdfPage(const QString& path, int page, double dpi);

} // namespace support
