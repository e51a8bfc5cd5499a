/*
 * Keeps finished pages as compact bytes and gives back any one of them by its place. append()
 * packs a page into a block in memory; when the block holds PagesPerBlock pages, flush()
 * compresses it onto the end of a file in a temporary folder. page() goes the other way, from the
 * index entry to a block in memory, in the cache or in the file, and then through unpack(), which
 * must match pack() field for field. Reading is const, yet it changes the cache, the file position
 * and the error text.
 */
#include "toolkit/report/report_pages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

namespace rt {
namespace {

// Seven bits go in each byte, lowest first, and the high bit says that more follow: 300 becomes AC
// 02.
void putNumber(QByteArray& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.append(char((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.append(char(value));
}

// The sign moves to the lowest bit: -3 becomes 5 and 3 becomes 6, one byte each.
void putSigned(QByteArray& out, std::int32_t value) {
    // Zig-zag: small negative numbers stay short.
    putNumber(out, (std::uint32_t(value) << 1) ^ std::uint32_t(value >> 31));
}

// Reads what put*() wrote; false past the end of `in` or on a number too long.
struct Reader {
    const QByteArray& in;
    qsizetype at;
    bool number(std::uint64_t& value) {
        value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= in.size())
                return false;
            const auto byte = std::uint8_t(in[at++]);
            value |= std::uint64_t(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return true;
        }
        return false;
    }
    bool signedNumber(std::int32_t& value) {
        std::uint64_t raw = 0;
        if (!number(raw) || raw > 0xFFFFFFFFu)
            return false;
        const auto u = std::uint32_t(raw);
        value = std::int32_t((u >> 1) ^ (0u - (u & 1)));
        return true;
    }
};

void pack(QByteArray& out, const Page& page) {
    putSigned(out, page.number);
    putNumber(out, page.items.size());
    for (const PageItem& item : page.items) {
        out.append(char(item.kind));
        out.append(char(item.font));
        putSigned(out, item.x);
        putSigned(out, item.y);
        putSigned(out, item.w);
        putSigned(out, item.h);
        const QByteArray text = item.text.toUtf8();
        // The length counts UTF-8 bytes, not characters, because unpack() steps over the text by
        // it.
        putNumber(out, std::uint64_t(text.size()));
        out.append(text);
        if (item.kind == PageItem::Kind::Image) {
            putNumber(out, std::uint64_t(item.image.size()));
            out.append(item.image);
        }
    }
}

bool unpack(const QByteArray& in, qsizetype at, Page& page) {
    Reader r{in, at};
    std::uint64_t count = 0;
    // An item takes more than one byte, so a count above the buffer's size means damage; it is
    // refused before reserve() could ask for that much memory.
    if (!r.signedNumber(page.number) || !r.number(count) || count > std::uint64_t(in.size()))
        return false;
    page.items.clear();
    page.items.reserve(std::size_t(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        if (r.at + 2 > in.size())
            return false;
        PageItem item;
        const auto kind = std::uint8_t(in[r.at++]);
        // Image is the highest kind accepted, so a kind added after it needs this bound moved or
        // its pages will not unpack.
        if (kind > std::uint8_t(PageItem::Kind::Image))
            return false;
        item.kind = PageItem::Kind(kind);
        item.font = std::uint8_t(in[r.at++]);
        std::uint64_t length = 0;
        if (!r.signedNumber(item.x) || !r.signedNumber(item.y) || !r.signedNumber(item.w) ||
            !r.signedNumber(item.h) || !r.number(length) ||
            length > std::uint64_t(in.size() - r.at))
            return false;
        item.text = QString::fromUtf8(in.constData() + r.at, qsizetype(length));
        r.at += qsizetype(length);
        if (item.kind == PageItem::Kind::Image) {
            if (!r.number(length) || length > std::uint64_t(in.size() - r.at))
                return false;
            item.image = QByteArray(in.constData() + r.at, qsizetype(length));
            r.at += qsizetype(length);
        }
        page.items.push_back(std::move(item));
    }
    return true;
}

} // namespace

ReportPages::ReportPages(std::vector<ReportFonts::Face> fonts, QSizeF paper)
    : faces_(std::move(fonts)), paper_(paper) {
    for (const ReportFonts::Face& f : faces_)
        fonts_.add(f.family, f.points, f.bold);
}

ReportPages::~ReportPages() = default;

bool ReportPages::fail(std::string text) const {
    error_ = std::move(text);
    return false;
}

QString ReportPages::path() const {
    return file_ ? file_->fileName() : QString();
}

bool ReportPages::append(const Page& page) {
    if (index_.size() >= 0xFFFFFFFFu)
        return fail("The report has more pages than can be kept");
    // The entry is taken before pack(), while the size of filling_ is still the page's offset. The
    // block number is the one this block gets when flushed: with two blocks written, it is 2.
    index_.push_back({std::uint32_t(blocks_.size()), std::uint32_t(filling_.size())});
    pack(filling_, page);
    if (++inFilling_ < PagesPerBlock)
        return true;
    if (flush())
        return true;
    // The page is not counted, though its bytes stay in filling_. inFilling_ is not reset either,
    // so the next append() tries the flush again.
    index_.pop_back();
    return false;
}

// The block being filled goes to the file, compressed: pages of one report repeat their
// captions, categories and makes, so a block of them packs small.
bool ReportPages::flush() {
    // Nothing is made on disk until the first block is full, so a shorter report needs no folder.
    if (!file_) {
        // The process's id in the name: a start after a kill knows whose folder is left.
        folder_ = std::make_unique<QTemporaryDir>(
            QDir::tempPath() + QStringLiteral("/brindle-report-%1-XXXXXX").arg(::getpid()));
        if (!folder_->isValid()) {
            folder_.reset();
            return fail("No folder for the report's pages could be made in " +
                        QDir::tempPath().toStdString());
        }
        file_ = std::make_unique<QFile>(folder_->filePath(QStringLiteral("pages")));
        if (!file_->open(QIODevice::ReadWrite)) {
            file_.reset();
            return fail("The report's pages could not be kept in " + folder_->path().toStdString());
        }
    }
    const QByteArray packed = qCompress(filling_, 6);
    // Flushed at once: what a block holds is on disk, not in the file's buffer.
    if (!file_->seek(qint64(written_)) || file_->write(packed) != packed.size() || !file_->flush())
        return fail("The report's pages could not be kept in " + file_->fileName().toStdString());
    // Recorded just after the whole write succeeded: a failed one leaves written_ alone, and the
    // next try seeks back and writes over it.
    blocks_.push_back({written_, std::uint32_t(packed.size())});
    written_ += std::uint64_t(packed.size());
    filling_.clear();
    inFilling_ = 0;
    return true;
}

// The bytes behind the pointer change with the next append() or the read of another block, so a
// caller unpacks them at once.
const QByteArray* ReportPages::packedBlock(std::uint32_t block) const {
    if (block == blocks_.size())
        return &filling_;
    if (cachedBlock_ == block)
        return &cached_;
    // The mark is cleared first because cached_ is about to be overwritten, and a failure must not
    // leave it claiming the old block.
    cachedBlock_.reset();
    const Block& b = blocks_[block];
    QByteArray packed;
    if (file_->seek(qint64(b.at)))
        packed = file_->read(b.size);
    if (packed.size() != qsizetype(b.size)) {
        fail("The report's pages could not be read back from " + file_->fileName().toStdString());
        return nullptr;
    }
    cached_ = qUncompress(packed);
    if (cached_.isEmpty()) {
        fail("The report's pages in " + file_->fileName().toStdString() + " are damaged");
        return nullptr;
    }
    cachedBlock_ = block;
    return &cached_;
}

// Pages are found by their place in append order, from 1, not by Page::number.
std::optional<Page> ReportPages::page(int n) const {
    if (n < 1 || n > count()) {
        fail("The report has no page " + std::to_string(n));
        return std::nullopt;
    }
    const Where& where = index_[std::size_t(n - 1)];
    const QByteArray* block = packedBlock(where.block);
    if (!block)
        return std::nullopt;
    Page page;
    if (!unpack(*block, where.offset, page)) {
        fail("The report's pages in " + file_->fileName().toStdString() + " are damaged");
        return std::nullopt;
    }
    return page;
}

} // namespace rt
