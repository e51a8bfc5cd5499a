/*
 * Places a page's text, lines and boxes in thousandths of an inch and scales them to a device's
 * dots only when they are drawn. Fonts are measured at that same scale, so widths taken during
 * layout are in the units of the item coordinates. One drawing routine serves whichever painter it
 * is given, and the image writer here runs it over a grayscale bitmap saved as PNG. A page can
 * also go through a data stream and come back, the reader taking the fields in the writer's order.
 */
#include "runtime/report/page.h"

#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <cmath>
#include <png.h>

namespace rt {
namespace {

// Lines and box outlines are a hundredth of an inch wide.
constexpr double kRuleWidth = 10;

} // namespace

// At 1000 dots per inch (1000 / 0.0254 rounds to 39370 dots per meter) one dot is a thousandth of
// an inch, so font metrics come out in page units without conversion.
const QPaintDevice& ReportFonts::measuringDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMeter = qRound(1000 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

// The returned index is what a text item carries as its font; asking again for the same family,
// size and weight gives the same index.
int ReportFonts::add(const QString& family, int points, bool bold) {
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i].family == family && fonts_[i].points == points && fonts_[i].bold == bold)
            return int(i);
    QFont font(family);
    font.setPointSize(points);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    fonts_.push_back({family, points, bold, font, QFontMetricsF(font, &measuringDevice())});
    return int(fonts_.size() - 1);
}

std::vector<ReportFonts::Spec> ReportFonts::specs() const {
    std::vector<Spec> all;
    for (const Entry& e : fonts_)
        all.push_back({e.family, e.points, e.bold});
    return all;
}

void drawPage(QPainter& painter, const Page& page, const ReportFonts& fonts, double dpi) {
    // Dots per page unit: at 300 dpi k is 0.3, so an item at x 1000, one inch in, lands on dot
    // 300.
    const double k = dpi / 1000;
    painter.save();
    painter.setPen(QPen(Qt::black, kRuleWidth * k));
    painter.setBrush(Qt::NoBrush);
    // No font has index -1, so the first text item sets its own; after that the font is changed
    // only when the index differs.
    int current = -1;
    for (const PageItem& item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::Text:
            if (item.font != current) {
                current = item.font;
                painter.setFont(fonts.font(current));
            }
            // The point is the left end of the text's baseline, not its top corner.
            painter.drawText(QPointF(item.x * k, item.y * k), item.text);
            break;
        case PageItem::Kind::Line:
            // For a line, w and h are the offsets from its start to its end.
            painter.drawLine(QPointF(item.x * k, item.y * k),
                             QPointF((item.x + item.w) * k, (item.y + item.h) * k));
            break;
        case PageItem::Kind::Box:
            painter.drawRect(QRectF(item.x * k, item.y * k, item.w * k, item.h * k));
            break;
        }
    }
    painter.restore();
}

bool writePageImage(const Page& page, const ReportFonts& fonts, QSizeF paper, int dpi,
                    const QString& path) {
    const double k = dpi / 1000.0;
    QImage image(int(std::lround(paper.width() * k)), int(std::lround(paper.height() * k)),
                 QImage::Format_Grayscale8);
    // Fonts are sized in points, so the image must carry the resolution for text to match the
    // scaled coordinates.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read below.
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        drawPage(painter, page, fonts, dpi);
    }
    // libpng's fast mode (no row filters, light deflate) writes a page in a third of the time
    // QImage::save takes, in files a little larger.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width());
    png.height = png_uint_32(image.height());
    png.format = PNG_FORMAT_GRAY;
    png.flags = PNG_IMAGE_FLAG_FAST;
    const bool written = png_image_write_to_file(&png, QFile::encodeName(path).constData(), 0,
                                                 image.constBits(), image.bytesPerLine(), nullptr);
    png_image_free(&png);
    return written;
}

void writePage(QDataStream& out, const Page& page) {
    out << qint32(page.number) << quint32(page.items.size());
    for (const PageItem& item : page.items)
        out << quint8(item.kind) << quint8(item.font) << qint32(item.x) << qint32(item.y)
            << qint32(item.w) << qint32(item.h) << item.text;
}

bool readPage(QDataStream& in, Page& page) {
    qint32 number = 0;
    quint32 count = 0;
    in >> number >> count;
    if (in.status() != QDataStream::Ok)
        return false;
    page.number = number;
    page.items.clear();
    // A stream that breaks off ends the loop whatever the count said; the page then holds a
    // partial item and must not be used.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        quint8 kind = 0, font = 0;
        PageItem item;
        in >> kind >> font >> item.x >> item.y >> item.w >> item.h >> item.text;
        item.kind = PageItem::Kind(kind);
        item.font = font;
        page.items.push_back(std::move(item));
    }
    return in.status() == QDataStream::Ok;
}

} // namespace rt
