#pragma once
// One laid-out page: what is drawn where, in thousandths of an inch from the paper's top left
// corner. A page is drawn on any device (a printer, a PDF file, the preview's screen) and kept
// packed (report_pages.h), so finished pages wait on disk rather than in memory.
#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRawFont>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>

class QPaintDevice;
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QPainter;
class QPaintDevice;

namespace rt {

// The fonts of one report. A font is measured once on a device of 1000 dots per inch, so its
// metrics are in thousandths of an inch.
class ReportFonts {
public:
    // The index of the font, added when new.
    int add(const QString& family, int points, bool bold);
    const QFont& font(int index) const { return fonts_[std::size_t(index)].font; }
    const QFontMetricsF& metrics(int index) const { return fonts_[std::size_t(index)].metrics; }
    int count() const { return int(fonts_.size()); }
    // What each font was made from, in index order: adding them in this order to another
    // ReportFonts gives the same indexes (a chain of its own needs fonts of its own).
    struct Face {
        QString family;
        int points;
        bool bold;
        friend bool operator==(const Face&, const Face&) = default;
    };
    std::vector<Face> faces() const;
    // The device of 1000 dots per inch that lays out text in thousandths of an inch.
    static const QPaintDevice& measuringDevice();

private:
    struct Entry {
        QString family;
        int points;
        bool bold;
        QFont font;
        QFontMetricsF metrics;
    };
    std::vector<Entry> fonts_;
};

struct PageItem {
    enum class Kind : std::uint8_t { Text, Line, Box, Image };
    Kind kind = Kind::Text;
    std::uint8_t font = 0; // text: index into the report's fonts
    // Text: the start of its baseline. Line: from (x, y) to (x + w, y + h). Box and image: their
    // rectangle.
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    QString text;
    QByteArray image; // an image's file bytes
};

struct Page {
    int number = 0;
    std::vector<PageItem> items;
};

// A text's glyphs in one font as plain data, its baseline at the origin: shaped on one chain,
// drawn on another with that chain's own copy of the font (a font is not shared by chains).
struct ShapedText {
    QList<quint32> glyphs;
    QList<QPointF> positions;
};

// Texts shaped ahead on a chain of their own, for a drawing chain to take: shaping costs a
// printer's or a PDF file's drawing about as much as the drawing itself.
class ShapesAhead {
public:
    // Shapes, on the calling chain, the page's texts not shaped before, for a device of `dpi`
    // dots per inch. A text its font alone cannot show is left to the drawing chain.
    void shape(const Page& page, const ReportFonts& fonts, int dpi);
    // The shapes of a text, taken out; nullopt when it was not shaped ahead.
    std::optional<ShapedText> take(int font, const QString& text);

private:
    // Per font, shaped or waiting; then that start again. Most of a long report's texts come
    // once (models, serial numbers): 50,000 of them held 30 MB of glyphs while 1,000,000 items
    // printed, while the texts that do come again (captions, categories, dates) are re-shaped
    // in no time after a start again.
    static constexpr int kMaxTexts = 4096;
    std::unique_ptr<QImage> device_; // the shaping chain's: a device of the drawing's dpi
    std::vector<QString> primaryFamily_;
    std::vector<QSet<QString>> seen_; // the shaping chain's
    std::mutex mutex_;
    std::vector<QHash<QString, ShapedText>> ready_;
};

// Texts shaped once for one painter's device and kept by font and text: a report prints its
// captions, categories, makes, vendors and dates again on every page. With `ahead`, texts shaped
// there are taken from it.
class TextShapes {
public:
    explicit TextShapes(ShapesAhead* ahead = nullptr) : ahead_(ahead) {}
    // The glyph runs of `text` in font `font` of `fonts`, its baseline at the origin.
    const QList<QGlyphRun>& shape(const ReportFonts& fonts, int font, const QString& text,
                                  QPaintDevice* device);

private:
    static constexpr int kMaxTexts = 4096; // per font; then the font's start again (see above)
    ShapesAhead* ahead_;
    std::vector<QRawFont> raw_; // each font as the device draws it
    std::vector<QHash<QString, QList<QGlyphRun>>> byFont_;
};

// Draws the page with the painter's device at `dpi` dots per inch, its origin at the paper's
// corner; with `shapes`, the texts come from it (for one device only).
void drawPage(QPainter& painter, const Page& page, const ReportFonts& fonts, double dpi,
              TextShapes* shapes = nullptr);

// Draws the page on a screen (or any device whose fonts are sized for its logical dots per inch)
// at `dpi` of the painter's units per inch, the zoom: the fonts are scaled to it, so that the
// painter's device draws them at its own pixel ratio, sharp at any zoom. Only the texts that
// reach into `visible` are drawn (in the painter's units; null: all).
void drawPageScaled(QPainter& painter, const Page& page, const ReportFonts& fonts, double dpi,
                    const QRectF& visible = QRectF());

} // namespace rt
