#include "app/exchange/backup.h"

#include "app/access/messages.h"
#include "app/exchange/exchange.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

namespace exchange {
namespace {

namespace fs = std::filesystem;
constexpr std::size_t Block = 512;

// A ustar header for a plain file.
std::array<char, Block> tarHeader(const std::string& name, std::uint64_t size, std::time_t when) {
    std::array<char, Block> h{};
    std::memcpy(h.data(), name.data(), std::min<std::size_t>(name.size(), 99));
    std::snprintf(h.data() + 100, 8, "%07o", 0644);
    std::snprintf(h.data() + 108, 8, "%07o", 0);
    std::snprintf(h.data() + 116, 8, "%07o", 0);
    std::snprintf(h.data() + 124, 12, "%011llo", static_cast<unsigned long long>(size));
    std::snprintf(h.data() + 136, 12, "%011llo", static_cast<unsigned long long>(when));
    h[156] = '0';
    std::memcpy(h.data() + 257, "ustar", 6);
    std::memcpy(h.data() + 263, "00", 2);
    std::memset(h.data() + 148, ' ', 8);
    unsigned sum = 0;
    for (char c : h)
        sum += static_cast<unsigned char>(c);
    std::snprintf(h.data() + 148, 8, "%06o", sum);
    return h;
}

void writeEntry(std::ostream& out, const std::string& name, const char* bytes, std::size_t size,
                std::time_t when) {
    const auto header = tarHeader(name, size, when);
    out.write(header.data(), Block);
    out.write(bytes, static_cast<std::streamsize>(size));
    static const std::array<char, Block> zeros{};
    out.write(zeros.data(), static_cast<std::streamsize>((Block - size % Block) % Block));
}

std::string sha256(const char* bytes, std::size_t size) {
    return QCryptographicHash::hash(QByteArrayView(bytes, static_cast<qsizetype>(size)),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

struct Listed {
    std::uint64_t size = 0;
    std::string sha256;
};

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
        std::string kind, name, hash;
        std::uint64_t size = 0;
        words >> kind;
        if (kind != "file")
            continue;
        if (!(words >> name >> size >> hash) || hash.size() != 64)
            return "its manifest has a line that cannot be read: " + line;
        if (!known.count(name))
            return "it holds " + name + ", which is no file of a catalogue";
        if (!files.emplace(name, Listed{size, hash}).second)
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
    return std::string(h.data(), strnlen(h.data(), 100));
}

bool entrySize(const std::array<char, Block>& h, std::uint64_t& size) {
    std::string octal(h.data() + 124, strnlen(h.data() + 124, 12));
    if (octal.empty() || octal.find_first_not_of("01234567 ") != std::string::npos)
        return false;
    size = std::stoull(octal, nullptr, 8);
    return true;
}

// Writes one entry's bytes to `target`, hashing them; false with why on any failure.
bool extract(std::istream& in, std::uint64_t size, const fs::path& target, std::string& hash,
             std::string& error) {
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + target.string();
        return false;
    }
    QCryptographicHash hasher(QCryptographicHash::Sha256);
    std::vector<char> buffer(1 << 20);
    for (std::uint64_t left = size; left > 0;) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
        if (!in.read(buffer.data(), static_cast<std::streamsize>(n))) {
            error = "it ends inside " + target.filename().string();
            return false;
        }
        hasher.addData(QByteArrayView(buffer.data(), static_cast<qsizetype>(n)));
        out.write(buffer.data(), static_cast<std::streamsize>(n));
        left -= n;
    }
    in.ignore(static_cast<std::streamsize>((Block - size % Block) % Block));
    out.close();
    if (!out) {
        error = "cannot write " + target.string();
        return false;
    }
    hash = hasher.result().toHex().toStdString();
    return true;
}

} // namespace

bool backUp(const std::string& path, std::string& error, std::uint64_t* bytes) {
    std::vector<const rec::FileDecl*> decls;
    for (data::File file : catalogueFiles())
        decls.push_back(&file.decl());
    const std::time_t now = std::time(nullptr);
    fs::path part(path);
    part += ".part";
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + part.string();
        return false;
    }
    // The manifest comes first but is known only at the end: its place is kept, a block of
    // blanks more than it can need, and filled in once the files are written.
    const std::size_t manifestRoom = Block * 4;
    const std::string blank(manifestRoom, '\n');
    writeEntry(out, ManifestName, blank.data(), blank.size(), now);
    std::string manifest = std::string(ManifestTitle) + "\n";
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
    manifest += std::string("created ") + stamp + "\n";
    std::uint64_t total = 0;
    const bool taken = data::station().snapshot(
        decls, [&](const rec::FileDecl& decl, const std::uint8_t* data, std::size_t size) {
            const char* chars = reinterpret_cast<const char*>(data);
            writeEntry(out, decl.diskName, chars, size, now);
            manifest += "file " + decl.diskName + " " + std::to_string(size) + " " +
                        sha256(chars, size) + "\n";
            total += size;
            return out ? rec::Error{} : rec::makeError(rec::ErrorKind::Other, "cannot write");
        });
    if (taken && manifest.size() <= manifestRoom) {
        const std::array<char, Block> zeros{};
        out.write(zeros.data(), Block);
        out.write(zeros.data(), Block);
        out.seekp(Block);
        out.write(manifest.data(), static_cast<std::streamsize>(manifest.size()));
    }
    out.close();
    std::error_code ec;
    if (!taken || !out || manifest.size() > manifestRoom) {
        error = !taken ? "the files could not be read: " + data::describeError(data::lastError())
                       : "cannot write " + part.string();
        fs::remove(part, ec);
        return false;
    }
    fs::rename(part, path, ec);
    if (ec) {
        error = "cannot write " + path + ": " + ec.message();
        fs::remove(part, ec);
        return false;
    }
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
    for (const std::string& name : order) {
        if (!readBlock(in, header) || entryName(header) != name || !entrySize(header, size))
            return fail("it does not hold " + name + " where its manifest says");
        if (size != listed[name].size)
            return fail(name + " has another size than its manifest says");
        written.push_back(name);
        std::string hash, why;
        if (!extract(in, size, target / name, hash, why))
            return fail(why);
        if (hash != listed[name].sha256)
            return fail(name + " is damaged (its SHA-256 is not the one its manifest names)");
    }
    return true;
}

} // namespace exchange
