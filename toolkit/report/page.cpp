#include "toolkit/report/page.h"

#include <QDataStream>
#include <QFile>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <cmath>
#include <cstdio>
#include <png.h>
#include <vector>
#include <zlib.h>

namespace rt {
namespace {

// Lines and box outlines are a hundredth of an inch wide.
constexpr double kRuleWidth = 10;

// libpng reports failures by longjmp: nothing here needs destroying.
bool writeGreyRows(png_structp png, png_infop info, FILE* file, const QImage& image,
                   png_byte* packed) {
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_init_io(png, file);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_strategy(png, Z_RLE);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 4,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    const auto dotsPerMeter = png_uint_32(image.dotsPerMeterX());
    png_set_pHYs(png, info, dotsPerMeter, dotsPerMeter, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    const int pairs = image.width() / 2;
    for (int row = 0; row < image.height(); ++row) {
        const uchar* grey = image.constScanLine(row);
        for (int i = 0; i < pairs; ++i)
            packed[i] = png_byte((grey[2 * i] & 0xF0) | (grey[2 * i + 1] >> 4));
        if (image.width() % 2)
            packed[pairs] = png_byte(grey[image.width() - 1] & 0xF0);
        png_write_row(png, packed);
    }
    png_write_end(png, nullptr);
    return true;
}

// A page is mostly white runs: in 16 shades of grey (enough for smoothed text), without row
// filters and with zlib's run-length strategy it is written in a fraction of the time libpng's
// fast mode takes, in smaller files.
bool writeGreyPng(const QImage& image, const QString& path) {
    std::vector<png_byte> packed(std::size_t(image.width() + 1) / 2); // a row, two dots a byte
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool written = png && info && writeGreyRows(png, info, file, image, packed.data());
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return std::fclose(file) == 0 && written;
}

} // namespace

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

std::vector<ReportFonts::Face> ReportFonts::faces() const {
    std::vector<Face> all;
    for (const Entry& e : fonts_)
        all.push_back({e.family, e.points, e.bold});
    return all;
}

namespace {

// The glyph runs of `text` laid out on one line for `device`, moved so that the baseline is at the
// origin (a layout puts the line's top there; drawText, the baseline).
QList<QGlyphRun> layOut(const QFont& font, const QString& text, QPaintDevice* device) {
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    QList<QGlyphRun> runs;
    if (!line.isValid())
        return runs;
    const QPointF baseline(0, -line.ascent());
    for (QGlyphRun run : layout.glyphRuns()) {
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions)
            p += baseline;
        run.setPositions(positions);
        runs.push_back(run);
    }
    return runs;
}

} // namespace

void ShapesAhead::shape(const Page& page, const ReportFonts& fonts, int dpi) {
    if (!device_) {
        device_ = std::make_unique<QImage>(1, 1, QImage::Format_Mono);
        const int dotsPerMeter = qRound(dpi / 0.0254);
        device_->setDotsPerMeterX(dotsPerMeter);
        device_->setDotsPerMeterY(dotsPerMeter);
    }
    const auto count = std::size_t(fonts.count());
    if (seen_.size() < count) {
        seen_.resize(count);
        primaryFamily_.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            primaryFamily_[i] =
                QRawFont::fromFont(QFont(fonts.font(int(i)), device_.get())).familyName();
        const std::lock_guard lock(mutex_);
        ready_.resize(count);
    }
    for (const PageItem& item : page.items) {
        if (item.kind != PageItem::Kind::Text || item.font >= count ||
            seen_[item.font].contains(item.text))
            continue;
        if (seen_[item.font].size() >= kMaxTexts)
            seen_[item.font].clear(); // a long report's texts that came once: memory stays flat
        seen_[item.font].insert(item.text);
        const QList<QGlyphRun> runs = layOut(fonts.font(item.font), item.text, device_.get());
        if (runs.size() != 1 || runs.front().rawFont().familyName() != primaryFamily_[item.font])
            continue; // empty, or not all in its own font
        ShapedText shaped{runs.front().glyphIndexes(), runs.front().positions()};
        const std::lock_guard lock(mutex_);
        if (ready_[item.font].size() >= kMaxTexts)
            ready_[item.font].clear(); // left by texts the drawing thread keeps itself
        ready_[item.font].insert(item.text, std::move(shaped));
    }
}

std::optional<ShapedText> ShapesAhead::take(int font, const QString& text) {
    const std::lock_guard lock(mutex_);
    if (std::size_t(font) >= ready_.size())
        return std::nullopt;
    const auto it = ready_[std::size_t(font)].find(text);
    if (it == ready_[std::size_t(font)].end())
        return std::nullopt;
    std::optional<ShapedText> shaped(std::move(*it));
    ready_[std::size_t(font)].erase(it);
    return shaped;
}

const QList<QGlyphRun>& TextShapes::shape(const ReportFonts& fonts, int font, const QString& text,
                                          QPaintDevice* device) {
    const auto index = std::size_t(font);
    if (byFont_.size() <= index) {
        byFont_.resize(index + 1);
        raw_.resize(index + 1);
    }
    QHash<QString, QList<QGlyphRun>>& texts = byFont_[index];
    if (const auto it = texts.constFind(text); it != texts.constEnd())
        return *it;
    if (texts.size() >= kMaxTexts)
        texts.clear();
    QList<QGlyphRun> runs;
    if (const auto ahead = ahead_ ? ahead_->take(font, text) : std::nullopt) {
        if (!raw_[index].isValid())
            raw_[index] = QRawFont::fromFont(QFont(fonts.font(font), device));
        QGlyphRun run;
        run.setRawFont(raw_[index]);
        run.setGlyphIndexes(ahead->glyphs);
        run.setPositions(ahead->positions);
        runs.push_back(run);
    } else {
        runs = layOut(fonts.font(font), text, device);
    }
    return *texts.insert(text, std::move(runs));
}

void drawPage(QPainter& painter, const Page& page, const ReportFonts& fonts, double dpi,
              TextShapes* shapes) {
    const double k = dpi / 1000;
    painter.save();
    painter.setPen(QPen(Qt::black, kRuleWidth * k));
    painter.setBrush(Qt::NoBrush);
    int current = -1;
    for (const PageItem& item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::Text:
            if (item.font != current) {
                current = item.font;
                painter.setFont(fonts.font(current));
            }
            if (shapes) {
                const QPointF at(item.x * k, item.y * k);
                for (const QGlyphRun& run :
                     shapes->shape(fonts, item.font, item.text, painter.device()))
                    painter.drawGlyphRun(at, run);
            } else {
                painter.drawText(QPointF(item.x * k, item.y * k), item.text);
            }
            break;
        case PageItem::Kind::Line:
            painter.drawLine(QPointF(item.x * k, item.y * k),
                             QPointF((item.x + item.w) * k, (item.y + item.h) * k));
            break;
        case PageItem::Kind::Box:
            painter.drawRect(QRectF(item.x * k, item.y * k, item.w * k, item.h * k));
            break;
        case PageItem::Kind::Image:
            // Decoded where it is drawn: a page keeps only the file's bytes.
            if (QImage image; image.loadFromData(item.image))
                painter.drawImage(QRectF(item.x * k, item.y * k, item.w * k, item.h * k), image);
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
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        drawPage(painter, page, fonts, dpi);
    }
    return writeGreyPng(image, path);
}

void writePage(QDataStream& out, const Page& page) {
    out << qint32(page.number) << quint32(page.items.size());
    for (const PageItem& item : page.items)
        out << quint8(item.kind) << quint8(item.font) << qint32(item.x) << qint32(item.y)
            << qint32(item.w) << qint32(item.h) << item.text << item.image;
}

bool readPage(QDataStream& in, Page& page) {
    qint32 number = 0;
    quint32 count = 0;
    in >> number >> count;
    if (in.status() != QDataStream::Ok)
        return false;
    page.number = number;
    page.items.clear();
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        quint8 kind = 0, font = 0;
        PageItem item;
        in >> kind >> font >> item.x >> item.y >> item.w >> item.h >> item.text >> item.image;
        item.kind = PageItem::Kind(kind);
        item.font = font;
        page.items.push_back(std::move(item));
    }
    return in.status() == QDataStream::Ok;
}

} // namespace rt
