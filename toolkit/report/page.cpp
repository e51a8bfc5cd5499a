/*
 * Turns a page's items into painter calls and avoids shaping the same text again. Item coordinates
 * are thousandths of an inch, so drawing multiplies them by dpi / 1000. On the printer and PDF
 * path, ShapesAhead lays texts out on one thread and leaves plain glyph data under a mutex;
 * TextShapes, on the drawing thread, takes that data or lays the text out itself when none is
 * waiting, then keeps the runs for later pages. The screen path uses neither and draws with fonts
 * scaled to the zoom.
 */
#include "toolkit/report/page.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <cmath>
#include <optional>
#include <vector>

namespace rt {
namespace {

// Lines and box outlines are a hundredth of an inch wide.
constexpr double kRuleWidth = 10;

} // namespace

const QPaintDevice& ReportFonts::measuringDevice() {
    // QImage holds its density in whole dots per metre: 1000 / 0.0254 is 39370.08, kept as 39370,
    // which still rounds to 1000 dots per inch.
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
    // Measured on that device, a 72-point font has an em of 1000 units. The push may move the
    // entries, so references from font() and metrics() must not be held across add().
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
    // Only one line is created below, so wrapping is off: text that wrapped would lose everything
    // after its first line.
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    QList<QGlyphRun> runs;
    if (!line.isValid())
        return runs;
    // With an ascent of 30, a glyph the layout placed at y = 30 moves to y = 0.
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
    // The device is made on the first call and kept, so the dpi of later calls has no effect: one
    // object serves one resolution.
    if (!device_) {
        device_ = std::make_unique<QImage>(1, 1, QImage::Format_Mono);
        const int dotsPerMeter = qRound(dpi / 0.0254);
        device_->setDotsPerMeterX(dotsPerMeter);
        device_->setDotsPerMeterY(dotsPerMeter);
    }
    const auto count = std::size_t(fonts.count());
    // Fonts may have been added since the last page. Only ready_ is resized under the lock,
    // because take() reads it from the drawing thread; seen_ and primaryFamily_ are touched by
    // shape() alone.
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
        // Recorded before the outcome is known, so a text rejected below is not laid out again for
        // each page that repeats it.
        seen_[item.font].insert(item.text);
        const QList<QGlyphRun> runs = layOut(fonts.font(item.font), item.text, device_.get());
        // Glyph indexes mean something only in the font they came from, and TextShapes rebuilds a
        // run with the font's primary face. Text mixing in a fallback font gives several runs;
        // text wholly in a fallback gives one run of another family. Both are left for the drawing
        // thread to lay out.
        if (runs.size() != 1 || runs.front().rawFont().familyName() != primaryFamily_[item.font])
            continue; // empty, or not all in its own font
        ShapedText shaped{runs.front().glyphIndexes(), runs.front().positions()};
        const std::lock_guard lock(mutex_);
        if (ready_[item.font].size() >= kMaxTexts)
            ready_[item.font].clear(); // left by texts the drawing chain keeps itself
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
    // Each shape is handed out once. The text stays in seen_, so it is not shaped ahead again
    // until that set is cleared; the taker has to keep the result.
    std::optional<ShapedText> shaped(std::move(*it));
    ready_[std::size_t(font)].erase(it);
    return shaped;
}

// The reference points into the cache, so use it before the next call, which may clear or rehash
// the font's texts. The device is not part of the key.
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
        // Built once per font from this thread's own QFont, because ShapedText carries glyphs and
        // positions but no font.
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

namespace {

// Draws the items whose lines of text reach into `visible` (in the painter's units, none: all),
// with coordinates times `k` and each text in fontOf(index).
template <typename FontOf>
void drawItems(QPainter& painter, const Page& page, const ReportFonts& fonts, double k,
               TextShapes* shapes, const QRectF& visible, FontOf fontOf) {
    painter.save();
    painter.setPen(QPen(Qt::black, kRuleWidth * k));
    painter.setBrush(Qt::NoBrush);
    const bool all = visible.isNull();
    int current = -1;
    for (const PageItem& item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::Text: {
            // Only texts are culled, and not by their left side, since their width is unknown
            // here. With k = 0.1, a baseline at 2000 and a descent of 40 end at 204, so a visible
            // top of 210 skips the text.
            if (!all) {
                const QFontMetricsF& m = fonts.metrics(item.font);
                if ((item.y + m.descent()) * k < visible.top() ||
                    (item.y - m.ascent()) * k > visible.bottom() || item.x * k > visible.right())
                    break; // outside what shows
            }
            if (item.font != current) {
                current = item.font;
                painter.setFont(fontOf(current));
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
        }
        case PageItem::Kind::Line:
            painter.drawLine(QPointF(item.x * k, item.y * k),
                             QPointF((item.x + item.w) * k, (item.y + item.h) * k));
            break;
        case PageItem::Kind::Box:
            painter.drawRect(QRectF(item.x * k, item.y * k, item.w * k, item.h * k));
            break;
        // The picture is stretched to the item's rectangle; bytes that do not decode draw nothing.
        case PageItem::Kind::Image:
            // Decoded where it is drawn: a page keeps only the file's bytes.
            if (QImage image; image.loadFromData(item.image))
                painter.drawImage(QRectF(item.x * k, item.y * k, item.w * k, item.h * k), image);
            break;
        }
    }
    painter.restore();
}

} // namespace

// At 600 dpi the factor is 0.6, so an item at x = 1000 lands on dot 600. Fonts are passed
// unscaled, so the device must size points at this same dpi.
void drawPage(QPainter& painter, const Page& page, const ReportFonts& fonts, double dpi,
              TextShapes* shapes) {
    drawItems(painter, page, fonts, dpi / 1000, shapes, QRectF(),
              [&](int font) -> const QFont& { return fonts.font(font); });
}

void drawPageScaled(QPainter& painter, const Page& page, const ReportFonts& fonts, double dpi,
                    const QRectF& visible) {
    // A font's points become pixels at the device's own dots per inch; the page's are `dpi`.
    const double scale = dpi / painter.device()->logicalDpiY();
    // Sized up front and never grown, so the references the lambda returns stay valid while the
    // page is drawn.
    std::vector<std::optional<QFont>> scaled(std::size_t(fonts.count()));
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    drawItems(painter, page, fonts, dpi / 1000, nullptr, visible, [&](int font) -> const QFont& {
        std::optional<QFont>& f = scaled[std::size_t(font)];
        if (!f) {
            f = fonts.font(font);
            // At 192 units per inch on a 96 dpi device the scale is 2, so a 10-point font is drawn
            // at 20.
            f->setPointSizeF(f->pointSizeF() * scale);
            // Unhinted, texts are as wide at every size as the layout measured them.
            f->setHintingPreference(QFont::PreferNoHinting);
        }
        return *f;
    });
    painter.restore();
}

} // namespace rt
