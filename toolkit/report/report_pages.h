#pragma once
// The finished pages of a report run as their layout (what is drawn where), not as images: the
// preview draws the page it shows from them at any zoom and pixel ratio, and print mode's pages
// wait in them until the printer or the PDF file takes them.
//
// Pages are packed a block at a time and compressed into one file of a temporary folder of their
// own ("brindle-report-<pid>-..."): a page of text costs a few hundred bytes there, so a report
// of a hundred thousand pages stays small on disk and in memory. The block being filled stays in
// memory, so a page can be read back as soon as it is appended.
#include "toolkit/report/page.h"

#include <QSizeF>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QFile;
class QTemporaryDir;

namespace rt {

class ReportPages {
public:
    // `paper` in thousandths of an inch; the fonts are the report's, in their index order.
    ReportPages(std::vector<ReportFonts::Face> fonts, QSizeF paper);
    ~ReportPages(); // the file and its folder go
    ReportPages(const ReportPages&) = delete;
    ReportPages& operator=(const ReportPages&) = delete;

    // Appends the next page; false (with error() saying why) when it cannot be kept.
    bool append(const Page& page);
    // No page follows: the run has laid out its last page.
    void finish() { finished_ = true; }
    bool finished() const { return finished_; }

    int count() const { return int(index_.size()); }
    // Page n, from 1; nullopt when it cannot be read back (error() says why).
    std::optional<Page> page(int n) const;

    const ReportFonts& fonts() const { return fonts_; }
    const std::vector<ReportFonts::Face>& faces() const { return faces_; }
    QSizeF paper() const { return paper_; }
    // The file the pages are kept in; empty while none was needed.
    QString path() const;
    std::uint64_t bytesOnDisk() const { return written_; }
    const std::string& error() const { return error_; }

    // Pages a block holds before it is compressed and written: fewer blocks pack smaller (each
    // begins without the texts before it), and one is unpacked to read a page.
    static constexpr int PagesPerBlock = 128;

private:
    struct Where {
        std::uint32_t block;  // into blocks_; the block in memory is blocks_.size()
        std::uint32_t offset; // within the block's packed bytes
    };
    struct Block {
        std::uint64_t at; // in the file
        std::uint32_t size;
    };
    bool flush();
    bool fail(std::string text) const;
    const QByteArray* packedBlock(std::uint32_t block) const;

    std::vector<ReportFonts::Face> faces_;
    ReportFonts fonts_;
    QSizeF paper_;
    bool finished_ = false;
    std::vector<Where> index_;
    std::vector<Block> blocks_;
    QByteArray filling_; // the block being filled, packed
    int inFilling_ = 0;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<QFile> file_;
    std::uint64_t written_ = 0;
    // The last block read back, unpacked: pages are mostly read in their order.
    mutable std::optional<std::uint32_t> cachedBlock_;
    mutable QByteArray cached_;
    mutable std::string error_;
};

} // namespace rt
