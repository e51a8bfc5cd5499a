/*
 * Writes the catalogue's files into one tar archive and restores such an archive into a new or
 * empty folder. The archive holds a manifest entry, one entry for each file and two closing zero
 * blocks; the manifest gives each file's size and CRC-32 in entry order. A backup grows under a
 * ".part" name, gets its manifest last and only then takes its final name. A restore reads
 * strictly forward: it checks the manifest before creating anything, each header before its bytes
 * and each CRC-32 after them, and removes what it wrote when a check fails.
 */
#include "app/exchange/backup.h"

#include "app/access/messages.h"
#include "app/exchange/exchange.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace exchange {
namespace {

namespace fs = std::filesystem;
// Tar counts in blocks of this size: a header fills one, and an entry's bytes are padded to a
// whole number of them.
constexpr std::size_t Block = 512;

// A ustar header for a plain file.
std::array<char, Block> tarHeader(const std::string& name, std::uint64_t size, std::time_t when) {
    std::array<char, Block> h{};
    // At most 99 of the field's 100 bytes are copied, so the zeroed array keeps a terminating zero
    // after the name.
    std::memcpy(h.data(), name.data(), std::min<std::size_t>(name.size(), 99));
    std::snprintf(h.data() + 100, 8, "%07o", 0644);
    std::snprintf(h.data() + 108, 8, "%07o", 0);
    std::snprintf(h.data() + 116, 8, "%07o", 0);
    // Numbers are octal text: a size of 1000 becomes 00000001750, eleven digits and a terminating
    // zero.
    std::snprintf(h.data() + 124, 12, "%011llo", static_cast<unsigned long long>(size));
    std::snprintf(h.data() + 136, 12, "%011llo", static_cast<unsigned long long>(when));
    h[156] = '0';
    std::memcpy(h.data() + 257, "ustar", 6);
    std::memcpy(h.data() + 263, "00", 2);
    // The checksum counts its own eight bytes as blanks, so they are set before the sum, and every
    // other field must be filled by now.
    std::memset(h.data() + 148, ' ', 8);
    unsigned sum = 0;
    for (char c : h)
        sum += static_cast<unsigned char>(c);
    std::snprintf(h.data() + 148, 8, "%06o", sum);
    return h;
}

// The bytes that complete the last block: 1000 leaves 488 in it and needs 24. For 1024 the inner
// difference is 512, which the outer remainder turns into 0.
std::size_t padding(std::uint64_t size) {
    return static_cast<std::size_t>((Block - size % Block) % Block);
}

std::string hex(std::uint32_t crc) {
    char out[16];
    std::snprintf(out, sizeof out, "%08x", crc);
    return out;
}

// Continues from `crc`, so that extract can sum a file buffer by buffer; 0 starts a new sum.
std::uint32_t crcOf(const unsigned char* bytes, std::size_t size, std::uint32_t crc = 0) {
    // zlib takes at most a uInt at a time.
    for (std::size_t at = 0; at < size;) {
        const std::size_t n = std::min<std::size_t>(size - at, 1u << 30);
        crc = static_cast<std::uint32_t>(::crc32(crc, bytes + at, static_cast<uInt>(n)));
        at += n;
    }
    return crc;
}

// The CRC-32 of a whole file's bytes, in pieces on threads of their own, combined.
std::uint32_t crcOfFile(const unsigned char* bytes, std::uint64_t size) {
    constexpr std::size_t Pieces = 4;
    // The added 1 makes four pieces cover every byte: a size of 10 gives 3, 3, 3 and 1. In a tiny
    // file the later pieces are empty and leave the combined sum unchanged.
    const std::size_t piece = static_cast<std::size_t>(size / Pieces + 1);
    std::array<std::uint32_t, Pieces> crcs{};
    std::array<std::size_t, Pieces> lengths{};
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < Pieces; ++i) {
        const std::size_t from = std::min<std::size_t>(i * piece, size);
        lengths[i] = std::min<std::size_t>(piece, size - from);
        threads.emplace_back([&, i, from] { crcs[i] = crcOf(bytes + from, lengths[i]); });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Each piece was summed from 0 on its own, so they are joined in file order, each with its
    // length.
    std::uint32_t crc = crcs[0];
    for (std::size_t i = 1; i < Pieces; ++i)
        crc = static_cast<std::uint32_t>(
            ::crc32_combine(crc, crcs[i], static_cast<z_off_t>(lengths[i])));
    return crc;
}

// A write may take fewer bytes than it was offered, so the loop goes on after the last one taken.
// A result of 0 counts as failure, since repeating it might never end.
bool writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The file's bytes appended to `out`: by the kernel where it can, otherwise through a buffer.
bool copyInto(int in, int out, std::uint64_t size) {
    // The kernel advances `from` itself and, given no output offset, moves the position of `out`,
    // so the padding written next lands right after the copied bytes.
    off_t from = 0;
    while (static_cast<std::uint64_t>(from) < size) {
        const ssize_t n = ::copy_file_range(
            in, &from, out, nullptr, static_cast<std::size_t>(size - std::uint64_t(from)), 0);
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 means the file ended before `size`, which the entry's header has already
        // stated. The four errors listed here hand the rest to the buffer, which starts at `from`
        // and so repeats nothing.
        if (n == 0 || (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL))
            return false;
        std::vector<char> buffer(1 << 20);
        while (static_cast<std::uint64_t>(from) < size) {
            const ssize_t r = ::pread(in, buffer.data(), buffer.size(), from);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0 || !writeAll(out, buffer.data(), static_cast<std::size_t>(r)))
                return false;
            from += r;
        }
    }
    return true;
}

struct Listed {
    std::uint64_t size = 0;
    // Kept as the eight digits that hex writes, because restore compares the two as text.
    std::string crc;
};

// Returns an empty string on success, otherwise the reason for refusing. `order` keeps the
// sequence of the lines, which the map, sorted by name, would lose.
std::string readManifest(const std::string& text, std::vector<std::string>& order,
                         std::map<std::string, Listed>& files) {
    std::set<std::string> known;
    for (data::File file : catalogueFiles())
        known.insert(std::string(file.diskName()));
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != ManifestTitle)
        return "it is no Brindle backup (its manifest has another title)";
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, name, crc;
        std::uint64_t size = 0;
        words >> kind;
        // Passes over the "created" line and the blank lines that fill the manifest's unused room.
        if (kind != "file")
            continue;
        if (!(words >> name >> size >> crc) || crc.size() != 8)
            return "its manifest has a line that cannot be read: " + line;
        // These names become file names in the target folder, so one that is not a catalogue
        // file's ends the restore before anything is written.
        if (!known.count(name))
            return "it holds " + name + ", which is no file of a catalogue";
        if (!files.emplace(name, Listed{size, crc}).second)
            return "its manifest names " + name + " twice";
        order.push_back(name);
    }
    if (files.empty())
        return "its manifest names no files";
    return {};
}

bool readBlock(std::istream& in, std::array<char, Block>& block) {
    return bool(in.read(block.data(), Block));
}

std::string entryName(const std::array<char, Block>& h) {
    // A name that fills the field has no terminating zero, so the search for one stops at 100
    // bytes.
    return std::string(h.data(), strnlen(h.data(), 100));
}

bool entrySize(const std::array<char, Block>& h, std::uint64_t& size) {
    std::string octal(h.data() + 124, strnlen(h.data() + 124, 12));
    if (octal.empty() || octal.find_first_not_of("01234567 ") != std::string::npos)
        return false;
    size = std::stoull(octal, nullptr, 8);
    return true;
}

// Writes one entry's bytes to `target` with their CRC-32; false with why on any failure.
bool extract(std::istream& in, std::uint64_t size, const fs::path& target, std::string& crc,
             std::string& error) {
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + target.string();
        return false;
    }
    std::uint32_t sum = 0;
    std::vector<char> buffer(1 << 20);
    for (std::uint64_t left = size; left > 0;) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
        if (!in.read(buffer.data(), static_cast<std::streamsize>(n))) {
            error = "it ends inside " + target.filename().string();
            return false;
        }
        sum = crcOf(reinterpret_cast<const unsigned char*>(buffer.data()), n, sum);
        out.write(buffer.data(), static_cast<std::streamsize>(n));
        left -= n;
    }
    // Leaves the stream at the next entry's header, where restore goes on reading.
    in.ignore(static_cast<std::streamsize>(padding(size)));
    // Closing flushes what is still buffered, so a write that fails only then is caught by the
    // check below.
    out.close();
    if (!out) {
        error = "cannot write " + target.string();
        return false;
    }
    crc = hex(sum);
    return true;
}

} // namespace

bool backUp(const std::string& path, std::string& error, std::uint64_t* bytes) {
    std::vector<const rec::FileDecl*> decls;
    for (data::File file : catalogueFiles())
        decls.push_back(&file.decl());
    const std::time_t now = std::time(nullptr);
    // The work is done beside the final name, so a failed backup leaves an earlier one at `path`
    // as it was.
    fs::path part(path);
    part += ".part";
    const int out = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        error = "cannot write " + part.string() + ": " + std::strerror(errno);
        return false;
    }
    static const std::array<char, Block> zeros{};
    // The manifest comes first but is known only at the end: its place is kept, more lines than
    // it can need, and filled in once the files are written.
    const std::size_t manifestRoom = Block * 4;
    // Filled with line ends, so that what the real manifest leaves over reads as blank lines. The
    // room is a whole number of blocks and needs no padding.
    std::string manifest(manifestRoom, '\n');
    const auto manifestHeader = tarHeader(ManifestName, manifestRoom, now);
    bool written = writeAll(out, manifestHeader.data(), Block) &&
                   writeAll(out, manifest.data(), manifest.size());
    std::string listed = std::string(ManifestTitle) + "\n";
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
    listed += std::string("created ") + stamp + "\n";
    std::uint64_t total = 0;
    const bool taken = written && data::station().snapshot(decls, [&](const rec::FileDecl& decl,
                                                                      int in, std::uint64_t size) {
        const auto header = tarHeader(decl.diskName, size, now);
        // mmap refuses a length of 0, so an empty file stays unmapped; its pieces are all empty
        // and its sum is 0.
        void* mapped = size ? ::mmap(nullptr, size, PROT_READ, MAP_SHARED, in, 0) : nullptr;
        if (mapped == MAP_FAILED)
            return rec::makeError(rec::ErrorKind::Other, "cannot read " + decl.diskName);
        // The checksum is read on threads of its own while the kernel copies the bytes.
        std::uint32_t crc = 0;
        std::thread summing(
            [&] { crc = crcOfFile(static_cast<const unsigned char*>(mapped), size); });
        written = writeAll(out, header.data(), Block) && copyInto(in, out, size) &&
                  writeAll(out, zeros.data(), padding(size));
        // The thread reads the mapping and writes `crc`, so it must end before the unmapping and
        // before the manifest line, even when the copy failed.
        summing.join();
        if (mapped)
            ::munmap(mapped, size);
        listed += "file " + decl.diskName + " " + std::to_string(size) + " " + hex(crc) + "\n";
        total += size;
        return written ? rec::Error{} : rec::makeError(rec::ErrorKind::Other, std::strerror(errno));
    });
    // A longer list would run over the first file's header, so it is not written and the backup
    // fails below.
    if (taken && listed.size() <= manifestRoom) {
        // Two zero blocks end a tar archive. pwrite then puts the list at offset 512, just behind
        // the manifest's own header, whatever the current position is.
        written = writeAll(out, zeros.data(), Block) && writeAll(out, zeros.data(), Block) &&
                  ::pwrite(out, listed.data(), listed.size(), Block) ==
                      static_cast<ssize_t>(listed.size());
    }
    // close stands first in the condition so that it runs even after a failed write; its own
    // failure also spoils the backup.
    written = ::close(out) == 0 && written;
    std::error_code ec;
    if (!taken || !written || listed.size() > manifestRoom) {
        error = !taken ? "the files could not be read: " + data::describeError(data::lastError())
                       : "cannot write " + part.string();
        fs::remove(part, ec);
        return false;
    }
    fs::rename(part, path, ec);
    if (ec) {
        // The message is built before the removal, which overwrites `ec`.
        error = "cannot write " + path + ": " + ec.message();
        fs::remove(part, ec);
        return false;
    }
    // The sum of the files' own sizes, without headers, padding or manifest.
    if (bytes)
        *bytes = total;
    return true;
}

bool restore(const std::string& path, const std::string& folder, std::string& error) {
    const fs::path target(folder);
    std::error_code ec;
    const bool existed = fs::exists(target, ec);
    if (existed && (!fs::is_directory(target, ec) || !fs::is_empty(target, ec))) {
        error = folder + " is not an empty folder: a backup is restored only as a new catalogue";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::vector<std::string> written;
    // Undoes the restore and returns false, so that a caller can return its result. The files go
    // first because remove takes only an empty folder, and a folder that was there before the call
    // stays.
    auto fail = [&](std::string why) {
        error = path + ": " + why;
        std::error_code ignored;
        for (const std::string& name : written)
            fs::remove(target / name, ignored);
        if (!existed)
            fs::remove(target, ignored);
        return false;
    };
    std::array<char, Block> header{};
    std::uint64_t size = 0;
    // The name is checked before the size is used, and the size is limited to 1 MiB before a
    // string of that length is allocated.
    if (!readBlock(in, header) || entryName(header) != ManifestName || !entrySize(header, size) ||
        size > (1u << 20))
        return fail("it is no Brindle backup (it does not begin with its manifest)");
    std::string manifestText(static_cast<std::size_t>(size), '\0');
    in.read(manifestText.data(), static_cast<std::streamsize>(size));
    in.ignore(static_cast<std::streamsize>((Block - size % Block) % Block));
    std::vector<std::string> order;
    std::map<std::string, Listed> listed;
    if (std::string why = readManifest(manifestText, order, listed); !why.empty())
        return fail(why);
    if (!existed && !fs::create_directories(target, ec))
        return fail("cannot create " + folder + ": " + ec.message());
    // Entries must stand in the manifest's order, since the stream is never moved back to look for
    // one.
    for (const std::string& name : order) {
        if (!readBlock(in, header) || entryName(header) != name || !entrySize(header, size))
            return fail("it does not hold " + name + " where its manifest says");
        if (size != listed[name].size)
            return fail(name + " has another size than its manifest says");
        // Noted before extract creates the file, so that fail also removes one that was only
        // partly written.
        written.push_back(name);
        std::string crc, why;
        if (!extract(in, size, target / name, crc, why))
            return fail(why);
        // The sum is known only once the bytes are on disk, so a damaged file exists until fail
        // removes it along with those restored before it.
        if (crc != listed[name].crc)
            return fail(name + " is damaged (its CRC-32 is not the one its manifest names)");
    }
    return true;
}

} // namespace exchange
