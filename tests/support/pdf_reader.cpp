/*
 * Turns poppler's flat list of words into lines a test can search. readPdf() loads the document
 * and passes the words of a page through linesOf(), which groups them by height and orders them
 * from the left. The searches in PdfPage rely on that order: all() tries a phrase at each word of
 * a line through matchAt(), and find() takes its first result. renderPdfPage() loads the file
 * afresh and draws a page instead.
 */
#include "tests/support/pdf_reader.h"

#include <algorithm>
#include <cmath>
#include <poppler/qt6/poppler-qt6.h>

namespace support {
namespace {

// Words whose tops are this close stand on one line.
constexpr double LineTolerance = 1.5;

// The box of the words of `phrase` standing in a row from word `at`; nullopt when they do not.
std::optional<QRectF> matchAt(const std::vector<PdfWord>& words, std::size_t at,
                              const QStringList& parts) {
    // An empty phrase matches nowhere, and a phrase longer than the rest of the line is turned
    // down before the loop could read past its end.
    if (parts.isEmpty() || at + std::size_t(parts.size()) > words.size())
        return std::nullopt;
    QRectF box;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const PdfWord& w = words[at + std::size_t(i)];
        // Whole words are compared exactly, so "Total" does not match "Total:" or "total".
        if (w.text != parts[i])
            return std::nullopt;
        box = i == 0 ? w.box : box.united(w.box);
    }
    return box;
}

QString joined(const std::vector<PdfWord>& line) {
    QStringList parts;
    for (const PdfWord& w : line)
        parts << w.text;
    return parts.join(QLatin1Char(' '));
}

std::vector<std::vector<PdfWord>> linesOf(std::vector<PdfWord> words) {
    std::sort(words.begin(), words.end(),
              [](const PdfWord& a, const PdfWord& b) { return a.box.top() < b.box.top(); });
    std::vector<std::vector<PdfWord>> lines;
    for (PdfWord& w : words) {
        // Measured from the line's first word, its topmost, not from the word before, so a
        // slanting row cannot grow without end. Tops of 100, 101 and 102 give one line with 100
        // and 101, and a new one for 102, which is 2 points below the first.
        if (lines.empty() || w.box.top() - lines.back().front().box.top() > LineTolerance)
            lines.emplace_back();
        lines.back().push_back(std::move(w));
    }
    // Sorting by the left edge has to wait until the lines are complete, as the grouping needs the
    // words in order of their tops.
    for (auto& line : lines)
        std::sort(line.begin(), line.end(),
                  [](const PdfWord& a, const PdfWord& b) { return a.box.left() < b.box.left(); });
    return lines;
}

} // namespace

std::vector<QRectF> PdfPage::all(const QString& phrase) const {
    // Split at blanks with empty parts dropped, so extra blanks in the phrase make no difference.
    // A phrase broken over two lines is not found.
    const QStringList parts = phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::vector<QRectF> found;
    for (const auto& line : lines)
        for (std::size_t at = 0; at < line.size(); ++at)
            if (auto box = matchAt(line, at, parts))
                found.push_back(*box);
    return found;
}

std::optional<QRectF> PdfPage::find(const QString& phrase) const {
    const auto found = all(phrase);
    return found.empty() ? std::nullopt : std::optional<QRectF>(found.front());
}

QString PdfPage::text() const {
    QStringList all;
    for (const auto& line : lines)
        all << joined(line);
    return all.join(QLatin1Char('\n'));
}

QString PdfPage::lineAt(double top) const {
    // After the sort from the left, the front word is the leftmost, and its top stands for the
    // line.
    for (const auto& line : lines)
        if (std::abs(line.front().box.top() - top) <= LineTolerance)
            return joined(line);
    return {};
}

PdfDocument readPdf(const QString& path) {
    PdfDocument out;
    const auto doc = Poppler::Document::load(path);
    // A missing, unreadable or password-locked file gives a document with `loaded` false and no
    // pages.
    if (!doc || doc->isLocked())
        return out;
    out.loaded = true;
    for (int i = 0; i < doc->numPages(); ++i) {
        const auto page = doc->page(i);
        std::vector<PdfWord> words;
        for (const auto& box : page->textList())
            words.push_back({box->text(), box->boundingBox()});
        out.pages.push_back({page->pageSizeF(), linesOf(std::move(words))});
    }
    out.title = doc->info(QStringLiteral("Title"));
    for (const Poppler::FontInfo& font : doc->fonts())
        out.fonts << font.name();
    return out;
}

QImage renderPdfPage(const QString& path, int page, double dpi) {
    const auto doc = Poppler::Document::load(path);
    if (!doc || doc->isLocked() || page < 0 || page >= doc->numPages())
        return {};
    return doc->page(page)->renderToImage(dpi, dpi);
}

} // namespace support
