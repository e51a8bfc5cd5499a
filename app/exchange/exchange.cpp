/*
 * Moves catalogue files out to CSV and back in. Export runs through a file's records, formats each
 * field, adds the parents' names and picture files on request, and puts the finished CSV in place
 * by a rename. Import has two steps: a Planner turns the sources into adds, changes and refusals
 * without writing a record, and runImport makes that plan again inside a transaction, compares it
 * with the previewed one and writes it, parents before equipment. Cells pass through formatField
 * one way and parseField the other, so the two have to agree on every field type.
 */
#include "app/exchange/exchange.h"

#include "app/access/messages.h"
#include "app/exchange/csv.h"
#include "app/guarded/guarded.h"
#include "app/guarded/picture_file.h"
#include "app/guarded/pictures.h"
#include "core/dictionary/field_values.h"
#include "core/values/date.h"
#include "core/values/decimal.h"
#include "core/values/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <system_error>
#include <tuple>

namespace exchange {

using data::File;
using data::FileId;

namespace {

// The parents' columns that a joined equipment table carries, and the field each names.
struct JoinedColumn {
    std::string_view name;
    File parent;
    int parentField;    // the parent's field the column shows
    int equipmentField; // the equipment field that refers to the parent
    int parentKeyField; // the parent's key field, matched against the equipment field
};
// The position in this table is used elsewhere: as the index into the name maps of exportTable, as
// the value held in Layout::joined and as the index into Kinds in parentOf. Rows cannot be
// reordered alone. For category and make the column shown is the key itself; for the vendor it is
// the name, found through the vendor number.
const JoinedColumn JoinedColumns[] = {
    {"CAT:CATALOG", data::KitCat, data::CAT_CATALOG.index(), data::KIT_CATALOG.index(),
     data::CAT_CATALOG.index()},
    {"MOD:MAKE", data::KitMod, data::MOD_MAKE.index(), data::KIT_MAKE.index(),
     data::MOD_MAKE.index()},
    {"VEN:NAME", data::KitVen, data::VEN_NAME.index(), data::KIT_VENDORID.index(),
     data::VEN_VENDORID.index()},
};
// The index of VEN:NAME in JoinedColumns, which has to follow that row if it moves. parentOf
// treats this row apart, because a vendor number can be typed in another form and a new vendor
// also takes its name from the line.
constexpr std::size_t VendorNameColumn = 2;

std::string describe(const rec::Error& error) {
    return data::describeError(error);
}

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Day 0 stands for no date and gives an empty cell, which parseField reads back as day 0. Month
// and day are padded with zeros because parseIsoDate takes no shorter form: 5 March 2024 has to be
// 2024-03-05.
std::string isoDate(rt::DayNumber day) {
    if (day == 0)
        return {};
    const rt::CivilDate date = rt::civilDate(day);
    char out[16];
    std::snprintf(out, sizeof out, "%04d-%02u-%02u", date.year, date.month, date.day);
    return out;
}

// The field's value as the CSV holds it, into `out`.
void formatField(const rec::FieldDecl& field, const rec::Record& record, std::string& out) {
    const std::span<const std::uint8_t> bytes(record.bytes);
    switch (field.type) {
    case rec::FieldType::String:
        out = rt::clip(rec::rawText(field, bytes));
        break;
    case rec::FieldType::Long:
        out = std::to_string(rec::getLong(field, bytes));
        break;
    case rec::FieldType::Short:
        out = std::to_string(rec::getShort(field, bytes));
        break;
    case rec::FieldType::Date:
        out = isoDate(rec::getDate(field, bytes));
        break;
    case rec::FieldType::Decimal:
        // A stored value that cannot be put into words as a decimal leaves an empty cell and does
        // not end the export.
        if (!rec::formatDecimal(field, bytes, out))
            out.clear();
        break;
    }
}

// The whole text has to be the number: "12a" stops short of the end and gives nullopt, as does a
// value too large for 64 bits. from_chars takes a minus sign but no plus, so a leading plus is
// stepped over and "+12" gives 12.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, ec] =
        std::from_chars(text.data() + (text.starts_with('+') ? 1 : 0), end, value);
    if (ec != std::errc() || at != end || text.empty() || text == "+")
        return std::nullopt;
    return value;
}

// Checks the shape only: ten characters, hyphens at positions 4 and 7, digits elsewhere.
// "2024-3-5" fails on its length. The digits are tested before number() does arithmetic on them,
// and whether the month and day exist is left to rt::dayNumber.
std::optional<rt::DayNumber> parseIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    auto number = [&](std::size_t from, std::size_t n) {
        int value = 0;
        for (std::size_t i = from; i < from + n; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    return rt::dayNumber({number(0, 4), unsigned(number(5, 2)), unsigned(number(8, 2))});
}

// Puts the CSV's text into the field; empty when it fits, otherwise why not.
std::string parseField(const rec::FieldDecl& field, std::string_view text, rec::Record& record) {
    const std::span<std::uint8_t> bytes(record.bytes);
    rec::SetResult set;
    switch (field.type) {
    case rec::FieldType::String:
        if (!rt::isValidUtf8(text))
            return field.name + ": not UTF-8 text";
        set = rec::setText(field, bytes, text);
        if (set.status == rec::SetStatus::TooLong)
            return field.name + ": longer than " + std::to_string(field.size) +
                   " bytes: " + inQuotes(text);
        break;
    case rec::FieldType::Long:
    case rec::FieldType::Short: {
        // An empty cell means 0. The 32-bit test has to come before the casts below, which would
        // otherwise cut the value: 3000000000 fits the 64-bit result but is refused here. A Short
        // is handed on as 32 bits too, and whatever setShort turns down is told through
        // set.message at the end.
        const std::optional<std::int64_t> value = text.empty() ? 0 : wholeNumber(text);
        if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
            *value > std::numeric_limits<std::int32_t>::max())
            return field.name + ": not a whole number: " + inQuotes(text);
        set = field.type == rec::FieldType::Long
                  ? rec::setLong(field, bytes, static_cast<std::int32_t>(*value))
                  : rec::setShort(field, bytes, static_cast<std::int32_t>(*value));
        break;
    }
    case rec::FieldType::Date: {
        const std::optional<rt::DayNumber> day = text.empty() ? 0 : parseIsoDate(text);
        if (!day)
            return field.name + ": bad date (year-month-day wanted): " + inQuotes(text);
        set = rec::setDate(field, bytes, *day);
        break;
    }
    case rec::FieldType::Decimal: {
        // A point and digits only: a comma is no decimal separator here, nor a thousands one.
        const bool plain = text.find_first_not_of("+-.0123456789") == std::string_view::npos;
        const std::optional<rt::Decimal> value =
            text.empty() ? rt::Decimal() : (plain ? rt::Decimal::parse(text) : std::nullopt);
        if (!value)
            return field.name + ": not an amount (digits and a point): " + inQuotes(text);
        // Refuses digits the field cannot hold, where storing them would mean rounding: 12.345
        // brought to two places no longer equals itself, so a field of two places does not take
        // it.
        if (value->rescaled(field.places) != *value)
            return field.name + ": more than " + std::to_string(field.places) +
                   " decimal places: " + inQuotes(text);
        set = rec::setDecimal(field, bytes, *value);
        if (set.status == rec::SetStatus::TooLarge)
            return field.name + ": too large: " + inQuotes(text);
        break;
    }
    }
    // The refusals worded above have returned already; any other status that counts as failure is
    // told in the record layer's own words.
    return set ? std::string() : set.message;
}

// A field's value as its key compares it.
std::string keyText(const rec::FieldDecl& field, const rec::Record& record) {
    // Both sides of a lookup have to be clipped and folded in the same way. The name maps of
    // exportTable and the byKey and added maps of Planner are filled through this function, and
    // parentOf repeats the same steps on the equipment's value.
    return rt::fold(rt::clip(rec::rawText(field, record.bytes)));
}

// Runs `each` over every record of the file in record-number order through its scan view.
template <class Each> bool forEachRecord(File file, bool withMemo, std::string& error, Each each) {
    const data::View view = file.scan();
    if (!view.setStart(rec::Cursor::kRecordOrder)) {
        error = std::string(file.label()) + ": " + describe(data::lastError());
        return false;
    }
    // When `each` returns false the run stops and still counts as a success. A callback that stops
    // because something failed therefore has to note that itself, as exportTable does with
    // `written`.
    while (view.next(withMemo))
        if (!each(view))
            return true;
    // next() returns false both at the end and on a failure, so the last error decides which it
    // was. Without this test a read that broke off halfway would pass for a complete run.
    if (data::lastError().kind != rec::ErrorKind::EndOfFile) {
        error = std::string(file.label()) + ": " + describe(data::lastError());
        return false;
    }
    return true;
}

// QUICKSCAN for a run through a whole file, off again after.
class QuickScan {
public:
    // The option is tied to the object's life, so it is switched off again on every way out of the
    // enclosing block, error returns included.
    explicit QuickScan(File file) : file_(file) { file_.sendOption("QUICKSCAN=on"); }
    ~QuickScan() { file_.sendOption("QUICKSCAN=off"); }
    // A copy would switch the option off when it is destroyed, while the first object's run is
    // still going on.
    QuickScan(const QuickScan&) = delete;
    QuickScan& operator=(const QuickScan&) = delete;

private:
    File file_;
};

// A part of a pictures entry with the characters that would end it written as %XX.
void escapePart(std::string_view text, std::string& out) {
    // The bar parts an entry and the line break parts entries, so neither can appear as itself;
    // "a|b" becomes "a%7Cb". The percent sign has to be escaped as well, or a name that really
    // contains "%7C" would come back with a bar in it.
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (const char c : text)
        if (c == '%' || c == '|' || c == '\r' || c == '\n') {
            out += '%';
            out += Hex[(static_cast<unsigned char>(c) >> 4) & 15];
            out += Hex[static_cast<unsigned char>(c) & 15];
        } else {
            out += c;
        }
}

// Undoes escapePart, and takes small hex letters as well. "50%25" gives "50%". A percent sign
// without two hex digits after it, as in "50%" or "%zz", gives nullopt, so the entry is refused
// and no name is made up for it.
std::optional<std::string> unescapePart(std::string_view text) {
    auto digit = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                      : -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Needs both digits inside the text; this also keeps the two reads below from going past
        // its end.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = digit(text[i + 1]), low = digit(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// The extension a picture's file gets from the kind KitPic keeps of it.
std::string_view extensionOf(std::string_view kind) {
    // Only the kind passed in is folded, so a new row has to hold its name in the form rt::fold
    // gives. A kind that is not listed still gets a usable file name, ending in "bin".
    static constexpr std::pair<std::string_view, std::string_view> Known[] = {
        {"image/jpeg", "jpg"},    {"image/png", "png"},       {"image/heic", "heic"},
        {"image/heif", "heif"},   {"image/gif", "gif"},       {"image/webp", "webp"},
        {"image/tiff", "tif"},    {"image/bmp", "bmp"},       {"image/avif", "avif"},
        {"image/svg+xml", "svg"}, {"application/pdf", "pdf"},
    };
    for (const auto& [name, extension] : Known)
        if (rt::fold(kind) == name)
            return extension;
    return "bin";
}

// Closing before the test matters: the last bytes may leave the stream's buffer only then, and a
// full disk would go unnoticed if the state were looked at earlier.
bool writeWhole(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    return bool(out);
}

// Every item's pictures without their bytes, by the item's number, in the order it holds them:
// one run through KitPic rather than a search for every item.
using PicturesByItem = std::map<std::int32_t, std::vector<data::Picture>>;
bool readPictures(PicturesByItem& out, std::string& error) {
    // Only the descriptions are gathered here, with each picture's record number. exportPictures
    // reads the bytes by that number when it needs them, so the pictures of a whole catalogue are
    // never held in memory together.
    QuickScan quick(data::KitPic);
    return forEachRecord(data::KitPic, false, error, [&](const data::View& v) {
        out[data::PIC_RECORDNO.get(v.record())].push_back({v.recordNumber(),
                                                           data::PIC_KIND.get(v.record()),
                                                           data::PIC_NAME.get(v.record()),
                                                           data::PIC_CAPTION.get(v.record()),
                                                           {},
                                                           {}});
        return true;
    });
}

// The item's pictures into their folder, and the column that names them into `cell`.
bool exportPictures(std::int32_t item, const std::vector<data::Picture>& pictures,
                    PictureFiles& files, std::string& cell, std::string& error) {
    cell.clear();
    std::string original;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const data::Picture& p = pictures[i];
        // The number after the hyphen is the picture's place in the item's list, from 1: the
        // second picture of item 12, a JPEG, becomes "12-2.jpg". Item number and place together
        // keep the names apart within the one folder.
        const std::string name = std::to_string(item) + "-" + std::to_string(i + 1) + "." +
                                 std::string(extensionOf(p.kind));
        if (!data::PIC_ORIGINAL.read(p.recordNumber, original)) {
            error = "KitPic: " + describe(data::lastError());
            return false;
        }
        if (!writeWhole(files.folder / name, original)) {
            error = "cannot write " + (files.folder / name).string();
            return false;
        }
        ++files.files;
        files.bytes += original.size();
        // A bare line break separates the entries, and picturesOf splits the cell there again.
        // Breaks inside names and captions have been escaped, so they cannot be taken for one.
        if (i != 0)
            cell += '\n';
        // The prefix is the pictures folder's own name and a slash, which makes the entry relative
        // to the CSV's folder. An entry reads "gear-pictures/12-2.jpg|image/jpeg|name|caption".
        escapePart(files.prefix + name, cell);
        for (const std::string* part : {&p.kind, &p.name, &p.caption}) {
            cell += '|';
            escapePart(*part, cell);
        }
    }
    return true;
}

} // namespace

// "/x/gear.csv" gives "/x/gear-pictures". The folder lies beside the CSV because pictureEntry
// looks names up from the CSV's folder and refuses what is outside it; the two can be moved
// together.
std::filesystem::path picturesFolderOf(const std::filesystem::path& csvPath) {
    return csvPath.parent_path() / (csvPath.stem().string() + "-pictures");
}

std::vector<File> catalogueFiles() {
    std::vector<File> files;
    for (const data::FileLayout& layout : data::fileLayouts())
        files.emplace_back(layout.id);
    return files;
}

// Leaves out the files that hold blobs. fileOfColumn searches this list, so a header row cannot
// name such a file as the one to import either.
std::vector<File> tableFiles() {
    std::vector<File> files;
    for (const data::FileLayout& layout : data::fileLayouts())
        if (layout.blobs.empty())
            files.emplace_back(layout.id);
    return files;
}

std::size_t ImportPlan::count(ActionKind kind) const {
    return static_cast<std::size_t>(std::count_if(
        actions.begin(), actions.end(), [kind](const Action& a) { return a.kind == kind; }));
}

// Counts what the import would add: pictures the items on file already hold were taken out by
// dropHeld while planning.
std::size_t ImportPlan::pictureCount() const {
    std::size_t n = 0;
    for (const Action& action : actions)
        n += action.pictures.size();
    return n;
}

// The order here is the order in which exportTable writes a row's cells: fields, memo, joined
// names, pictures. A change to one needs the same change in the other, or values end up under the
// wrong names.
std::vector<std::string> header(File file, bool joined, bool pictures) {
    std::vector<std::string> names;
    for (const rec::FieldDecl& field : file.decl().fields)
        names.push_back(field.name);
    if (file.decl().memo)
        names.push_back(file.decl().memo->name);
    if (joined && file == data::KitEqu)
        for (const JoinedColumn& column : JoinedColumns)
            names.emplace_back(column.name);
    if (pictures && file == data::KitEqu)
        names.emplace_back(PicturesColumn);
    return names;
}

bool exportTable(File file, bool joined, std::ostream& out, std::int64_t& rows, std::string& error,
                 PictureFiles* pictures) {
    rows = 0;
    // Joined names and pictures belong to the equipment alone. Both requests are dropped here for
    // another file, so that the row loop writes exactly the columns header() names.
    joined = joined && file == data::KitEqu;
    if (file != data::KitEqu)
        pictures = nullptr;
    // The parents' names by the value the equipment refers to them with, as the keys fold it.
    std::array<std::map<std::string, std::string>, std::size(JoinedColumns)> names;
    // The parents are read once into maps before the equipment, so that each row costs a lookup in
    // memory and no search in three files.
    if (joined)
        for (std::size_t i = 0; i < std::size(JoinedColumns); ++i) {
            const JoinedColumn& column = JoinedColumns[i];
            const rec::FileDecl& decl = column.parent.decl();
            const bool read = forEachRecord(column.parent, false, error, [&](const data::View& v) {
                std::string name;
                formatField(decl.fields[std::size_t(column.parentField)], v.record(), name);
                // emplace keeps the first record met when two have the same key.
                names[i].emplace(
                    keyText(decl.fields[std::size_t(column.parentKeyField)], v.record()),
                    std::move(name));
                return true;
            });
            if (!read)
                return false;
        }
    PicturesByItem byItem;
    if (pictures && !readPictures(byItem, error))
        return false;
    const rec::FileDecl& decl = file.decl();
    std::string buffer;
    CsvWriter csv(buffer);
    for (const std::string& name : header(file, joined, pictures != nullptr))
        csv.field(name);
    csv.endRecord();
    std::string value;
    // Set to false when a picture fails. forEachRecord reports a run stopped by its callback as a
    // success, so `read` alone would not show it.
    bool written = true;
    QuickScan quick(file);
    const bool read = forEachRecord(file, decl.memo.has_value(), error, [&](const data::View& v) {
        for (const rec::FieldDecl& field : decl.fields) {
            formatField(field, v.record(), value);
            csv.field(value);
        }
        if (decl.memo)
            csv.field(v.record().memo);
        if (joined)
            for (std::size_t i = 0; i < std::size(JoinedColumns); ++i) {
                const auto found = names[i].find(
                    keyText(decl.fields[std::size_t(JoinedColumns[i].equipmentField)], v.record()));
                // An item whose parent is not on file keeps its row and gets an empty cell in this
                // column.
                csv.field(found == names[i].end() ? std::string_view() : found->second);
            }
        if (pictures) {
            const std::int32_t item = data::KIT_RECORDNO.get(v.record());
            const auto held = byItem.find(item);
            if (!exportPictures(item,
                                held == byItem.end() ? std::vector<data::Picture>() : held->second,
                                *pictures, value, error)) {
                written = false;
                return false;
            }
            csv.field(value);
        }
        csv.endRecord();
        ++rows;
        // Rows gather in memory and go out about a megabyte at a time, so the size of the table
        // does not decide how much is held. The CsvWriter refers to this same string, which is why
        // it is emptied and not replaced.
        if (buffer.size() >= (1u << 20)) {
            out << buffer;
            buffer.clear();
        }
        // A failed stream ends the run at the next record. `read` is then true, and the message is
        // given after the loop.
        return bool(out);
    });
    out << buffer;
    // Written only when reading and pictures went well, so that an earlier and more exact reason
    // is not replaced by this one.
    if (read && written && !out)
        error = "the CSV could not be written";
    return read && written && out;
}

bool exportTableTo(File file, bool joined, const std::string& path, std::int64_t& rows,
                   std::string& error, PictureFiles* pictures) {
    const std::filesystem::path target(path);
    // The caller's PictureFiles is filled afresh here, whatever it held before. The folder has to
    // exist before exportTable starts, as pictures are written while the rows are read. A folder
    // left by an earlier export is no error and is used again.
    if (pictures && file == data::KitEqu) {
        *pictures = {picturesFolderOf(target), picturesFolderOf(target).filename().string() + "/"};
        std::error_code made;
        std::filesystem::create_directories(pictures->folder, made);
        if (made) {
            error = "cannot create " + pictures->folder.string() + ": " + made.message();
            return false;
        }
    }
    // "gear.csv" is written as "gear.csv.part" in the same folder, so the rename stays within one
    // file system and an existing CSV is not touched until the new one is complete.
    std::filesystem::path part = target;
    part += ".part";
    bool ok = false;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + part.string();
            return false;
        }
        ok = exportTable(file, joined, out, rows, error, pictures);
        // Closed by hand, so that a failure in writing out the last bytes shows in the stream's
        // state while it can still stop the rename.
        out.close();
        if (ok && !out) {
            error = "cannot write " + part.string();
            ok = false;
        }
    }
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(part, target, ec);
        if (ec) {
            error = "cannot write " + target.string() + ": " + ec.message();
            ok = false;
        }
    }
    // Reached for a failed export, a failed close and a failed rename alike. An error in removing
    // the part goes into `ec` and is passed over, which leaves the first reason in `error`.
    if (!ok)
        std::filesystem::remove(part, ec);
    return ok;
}

bool readSource(const std::string& path, Source& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Only the input stream is asked. Copying an empty file sets the fail bit on `text`, but an
    // empty file is no read error here; run() reports it as empty.
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    std::error_code ec;
    // Made absolute first, because a bare "gear.csv" has no parent path of its own. If that fails
    // the folder stays empty, and pictureEntry then refuses any picture the source names.
    out = {path, std::move(text).str(),
           std::filesystem::absolute(std::filesystem::path(path), ec).parent_path()};
    return true;
}

namespace {

// What a header row says: the file and which column fills what.
struct Layout {
    File file = data::KitCat;
    std::vector<int> fields; // per column: the field, -1 the memo, -2 a joined column
    std::vector<int> joined; // per column: which joined column, or -1
    int keyColumn = -1;      // the column of the file's identifying field, -1 none
    int picturesColumn = -1; // the equipment's PIC:FILES, -1 none
};

constexpr int MemoColumn = -1;
constexpr int JoinedColumnMark = -2;
// Has to stay clear of the values readLayout gives the joined columns while it looks for
// duplicates, which run down from -2 by one for each row of JoinedColumns.
constexpr int PicturesMark = -100;

// The field that tells one record of the file from another (KitPer has one record).
int identityField(File file) {
    switch (file.id()) {
    case FileId::KitCat:
        return data::CAT_CATALOG.index();
    case FileId::KitMod:
        return data::MOD_MAKE.index();
    case FileId::KitVen:
        return data::VEN_VENDORID.index();
    case FileId::KitEqu:
        return data::KIT_RECORDNO.index();
    default:
        return -1;
    }
}

// Goes by the part up to the colon alone: "KIT:ANYTHING" is taken as an equipment column. Whether
// the field exists is for readLayout to find out. The colon is part of the comparison, so "CA:"
// does not match "CAT:".
std::optional<File> fileOfColumn(std::string_view name) {
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    for (File file : tableFiles()) {
        const rec::FileDecl& decl = file.decl();
        const std::string& first = decl.fields.front().name;
        if (rt::fold(first.substr(0, first.find(':') + 1)) == rt::fold(name.substr(0, colon + 1)))
            return file;
    }
    return std::nullopt;
}

std::string readLayout(const std::vector<std::string>& names, Layout& layout) {
    if (names.empty() || (names.size() == 1 && names[0].empty()))
        return "the first line names no columns";
    // Equipment when any column is one of its own, so its joined columns name other files.
    std::optional<File> file;
    // The first column cannot decide by itself: a header that begins with CAT:CATALOG and goes on
    // with KIT:MODEL is equipment with a joined column, not a list of categories.
    for (const std::string& name : names)
        if (const std::optional<File> of = fileOfColumn(name); of && *of == data::KitEqu)
            file = data::KitEqu;
    if (!file)
        file = fileOfColumn(names.front());
    if (!file)
        return "the column " + inQuotes(names.front()) + " is no field of a catalogue file";
    layout.file = *file;
    const rec::FileDecl& decl = file->decl();
    std::set<int> seen;
    for (const std::string& name : names) {
        int field = decl.fieldIndex(name);
        // An exact match is tried first, then one that ignores what rt::fold evens out, so a
        // header typed in another case is still understood.
        if (field < 0)
            for (std::size_t i = 0; i < decl.fields.size(); ++i)
                if (rt::fold(decl.fields[i].name) == rt::fold(name))
                    field = int(i);
        int joined = -1;
        if (field < 0 && decl.memo && rt::fold(decl.memo->name) == rt::fold(name))
            field = MemoColumn;
        if (field < 0 && *file == data::KitEqu && rt::fold(name) == rt::fold(PicturesColumn)) {
            field = PicturesMark;
            layout.picturesColumn = int(layout.fields.size());
        }
        // At this point -1 can mean the memo or a name not found, so the name is compared with the
        // memo's once more to tell the two apart.
        if (field == -1 && !(decl.memo && rt::fold(decl.memo->name) == rt::fold(name))) {
            for (std::size_t i = 0; i < std::size(JoinedColumns); ++i)
                if (*file == data::KitEqu && rt::fold(JoinedColumns[i].name) == rt::fold(name))
                    joined = int(i);
            if (joined < 0)
                return "the column " + inQuotes(name) + " is no field of " +
                       std::string(file->label());
            // Each joined column gets a value of its own for the duplicate test: CAT:CATALOG -2,
            // MOD:MAKE -3, VEN:NAME -4. With one shared mark, the second joined column would be
            // refused as coming twice. Below they all become JoinedColumnMark, and layout.joined
            // keeps which is which.
            field = JoinedColumnMark - joined;
        }
        if (!seen.insert(field).second)
            return "the column " + inQuotes(name) + " comes twice";
        layout.fields.push_back(field == PicturesMark       ? PicturesMark
                                : field <= JoinedColumnMark ? JoinedColumnMark
                                                            : field);
        layout.joined.push_back(joined);
        if (field == identityField(*file))
            layout.keyColumn = int(layout.fields.size()) - 1;
    }
    // Equipment may leave its number out, as numberNewItems gives one to items without it, and the
    // personal data is a single record that needs no identity.
    if (layout.keyColumn < 0 && *file != data::KitEqu && *file != data::KitPer)
        return "the column " + inQuotes(decl.fields[std::size_t(identityField(*file))].name) +
               " is missing";
    return {};
}

// Where the files are written in: parents before the equipment that refers to them.
int writeRank(FileId id) {
    // Orders both the sources as they are read and the actions as they are written. run() picks
    // out the files not named here by testing for rank 4, so the default value cannot change
    // without that test.
    switch (id) {
    case FileId::KitCat:
        return 0;
    case FileId::KitMod:
        return 1;
    case FileId::KitVen:
        return 2;
    case FileId::KitPer:
        return 3;
    case FileId::KitEqu:
        return 5;
    default:
        return 4;
    }
}

std::string describeRecord(File file, const rec::Record& r) {
    using namespace data;
    auto text = [&](const TextField& f) { return f.get(r); };
    switch (file.id()) {
    case FileId::KitCat:
        return "category " + inQuotes(text(CAT_CATALOG));
    case FileId::KitMod:
        return "make " + inQuotes(text(MOD_MAKE));
    case FileId::KitVen: {
        const std::string id = text(VEN_VENDORID);
        const std::string name = text(VEN_NAME);
        // Vendor numbers are held with blanks in front, so "   7" is shown as "7". The min covers
        // a number that is blank throughout, where find_first_not_of gives npos and substr would
        // throw.
        return "vendor " + id.substr(std::min(id.find_first_not_of(' '), id.size())) +
               (name.empty() ? "" : " " + inQuotes(name));
    }
    case FileId::KitPer:
        return "personal data " + inQuotes(text(PER_YOURNAME));
    case FileId::KitEqu:
        return "item " + std::to_string(KIT_RECORDNO.get(r)) + ": " + text(KIT_CATALOG) + ", " +
               text(KIT_MAKE) + " " + text(KIT_MODEL);
    default:
        return std::string(file.label()) + " record";
    }
}

// The largest picture file an import takes, as the form's Add does.
constexpr std::uintmax_t LargestPictureFile = std::uintmax_t(200) << 20;

// An empty file is a success and gives an empty string; only a file that cannot be opened or a
// broken read returns false.
bool readWhole(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    out = std::move(bytes).str();
    return !in.bad();
}

// Why the part of a pictures entry does not fit the KitPic field it goes into; empty when it does.
std::string partFits(const rec::FieldDecl& field, const std::string& part) {
    if (!rt::isValidUtf8(part))
        return field.name + ": not UTF-8 text: " + inQuotes(part);
    // Sizes are in bytes, not characters: an é in UTF-8 takes two of them.
    if (part.size() > field.size)
        return field.name + ": longer than " + std::to_string(field.size) +
               " bytes: " + inQuotes(part);
    return {};
}

// One line of a PIC:FILES cell as the picture it names, or why it cannot be imported. The file
// must be inside the CSV's folder: the name is outside input, so no "..", no absolute path, and
// no link out of the folder either.
std::string pictureEntry(std::string_view entry, const std::filesystem::path& folder,
                         PictureFile& out) {
    namespace fs = std::filesystem;
    const std::string told = std::string(PicturesColumn) + ": ";
    std::vector<std::string> parts;
    // The entry is split at the bars before anything is unescaped, so a bar written as %7C stays
    // part of its name. For the last part `bar` is npos and the length works out larger than what
    // is left, which substr cuts to the end of the entry.
    for (std::size_t from = 0;;) {
        const std::size_t bar = entry.find('|', from);
        std::optional<std::string> part = unescapePart(entry.substr(from, bar - from));
        if (!part)
            return told + "a bad %-escape in " + inQuotes(entry);
        parts.push_back(std::move(*part));
        if (bar == std::string_view::npos)
            break;
        from = bar + 1;
    }
    if (parts.size() > 4)
        return told + "more than file, kind, name and caption in " + inQuotes(entry);
    const fs::path file(parts[0]);
    if (parts[0].empty())
        return told + "no file in " + inQuotes(entry);
    // This first test looks at the text alone, before the disk is touched. A root name is asked
    // for separately because on Windows "C:x" has one without being an absolute path.
    bool climbs = file.is_absolute() || file.has_root_name();
    for (const fs::path& piece : file)
        climbs = climbs || piece == "..";
    if (climbs)
        return told + inQuotes(parts[0]) + " is outside the CSV's folder";
    if (folder.empty())
        return told + inQuotes(parts[0]) + ": the CSV's folder is not known";
    std::error_code ec;
    const fs::path whole = folder / file;
    const fs::file_status status = fs::status(whole, ec);
    if (!fs::exists(status))
        return told + "no file " + inQuotes(parts[0]);
    const fs::path real = fs::canonical(whole, ec);
    const fs::path inside = fs::canonical(folder, ec);
    // With links resolved on both sides, a file outside the folder gives a relative path beginning
    // with "..": from /a/b to /a/c/p.jpg it is "../c/p.jpg". An empty result is refused too. It
    // also covers a failure in resolving the file, whose error code the second canonical call has
    // overwritten.
    const fs::path relative = real.lexically_relative(inside);
    if (ec || relative.empty() || *relative.begin() == "..")
        return told + inQuotes(parts[0]) + " leads outside the CSV's folder";
    if (!fs::is_regular_file(status))
        return told + inQuotes(parts[0]) + " is no file";
    if (const std::uintmax_t size = fs::file_size(real, ec); !ec && size > LargestPictureFile)
        return told + inQuotes(parts[0]) + " is larger than " +
               std::to_string(LargestPictureFile >> 20) + " MB";
    // Opened once now, so that a file without read permission is refused in the preview and does
    // not break off the import later.
    if (std::ifstream probe(real, std::ios::binary); !probe)
        return told + inQuotes(parts[0]) +
               " cannot be read: " + std::error_code(errno, std::generic_category()).message();
    // The resolved path is kept, so writing opens the file that was checked here. Parts the entry
    // leaves out are filled in: "pics/lens.jpg" alone gets the name "lens.jpg", the caption "lens"
    // and no kind, which leaves the kind to be told from the bytes.
    out.path = real;
    out.kind = parts.size() > 1 ? parts[1] : std::string();
    out.name = parts.size() > 2 ? parts[2] : file.filename().string();
    out.caption = parts.size() > 3 ? parts[3] : file.stem().string();
    // What the line gives must fit; a name and caption taken from the file name are cut to fit
    // where a character ends, as the form's Add does.
    const std::pair<const rec::FieldDecl*, const std::string*> given[] = {
        {&data::PIC_KIND.decl(), &out.kind},
        {&data::PIC_NAME.decl(), &out.name},
        {&data::PIC_CAPTION.decl(), &out.caption}};
    // parts[0] is the file, so given[i] belongs to parts[i + 1] and the loop covers only what the
    // entry spelled out: with file and kind, just the kind. The limit of four parts above keeps i
    // within the three rows.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
        if (std::string why = partFits(*given[i].first, *given[i].second); !why.empty())
            return told + why;
    return {};
}

// The pictures a PIC:FILES cell names, one a line, or why the line is refused.
std::string picturesOf(std::string_view cell, const std::filesystem::path& folder,
                       std::vector<PictureFile>& out) {
    std::string reasons;
    // After the last line `from` is one past the cell's size, which ends the loop. An empty cell
    // takes one pass with an empty entry and names no pictures.
    for (std::size_t from = 0; from <= cell.size();) {
        std::size_t end = cell.find('\n', from);
        if (end == std::string_view::npos)
            end = cell.size();
        std::string_view entry = cell.substr(from, end - from);
        if (entry.ends_with('\r'))
            entry.remove_suffix(1);
        from = end + 1;
        if (entry.empty())
            continue;
        PictureFile picture;
        // Goes on after a bad entry so that one refusal tells everything wrong with the cell. The
        // caller refuses the line if there is any reason, so the good entries gathered beside it
        // are not used.
        if (std::string why = pictureEntry(entry, folder, picture); !why.empty())
            reasons += (reasons.empty() ? "" : "; ") + why;
        else
            out.push_back(std::move(picture));
    }
    return reasons;
}

// The records on file that an import can meet, by their identity as the keys compare it.
struct OnFile {
    std::map<std::string, std::int64_t> byKey; // identity -> record number
    std::set<std::int64_t> equipmentNumbers;   // KIT:RECORDNO values
    std::int64_t highestEquipmentNumber = 0;
    std::int64_t personalRecord = 0; // the first KitPer record's number, 0 none
};

// All that one planning run knows. Lines are judged against two things: what is on file, loaded
// for each file the first time it is asked about, and what earlier lines of this import add.
// Sources have to be read parents first, or an item would find its new make unknown. The actions
// stay apart by file until run() joins them into the plan. `sources` and `options` are references
// and must outlive the planner.
struct Planner {
    const std::vector<Source>& sources;
    const ImportOptions& options;
    ImportPlan plan;
    std::array<OnFile, data::FileCount> onFile;
    std::array<bool, data::FileCount> loaded{};
    std::array<std::vector<Action>, data::FileCount> actions; // per file, in line order
    // Identities this import adds, per file, with where they come from.
    std::array<std::map<std::string, std::pair<std::size_t, std::size_t>>, data::FileCount> added;
    std::map<std::int64_t, std::size_t> equipmentLines; // record number -> line
    std::vector<std::size_t> unnumbered;                // indexes into actions[KitEqu]
    bool personalSeen = false;

    OnFile& load(File file) {
        OnFile& known = onFile[std::size_t(file.id())];
        if (loaded[std::size_t(file.id())])
            return known;
        // Marked before reading, so a file that fails is not tried again at every line. The
        // failure goes into plan.error, which run() looks at after each source.
        loaded[std::size_t(file.id())] = true;
        const int key = identityField(file);
        const rec::FileDecl& decl = file.decl();
        std::string error;
        QuickScan quick(file);
        // Narrows the scan to the identifying field, the only one the maps below are made from.
        // KitPer has no such field and is read whole.
        data::FieldsOnly only(file.scan(),
                              key < 0 ? rec::kAllFields : rec::fieldBit(std::size_t(key)));
        const bool read = forEachRecord(file, false, error, [&](const data::View& v) {
            const std::int64_t number = v.recordNumber();
            // The personal data is one record, so its number is enough and the run stops at the
            // first.
            if (file == data::KitPer) {
                known.personalRecord = number;
                return false;
            }
            const rec::FieldDecl& field = decl.fields[std::size_t(key)];
            if (file == data::KitEqu) {
                const std::int64_t n = rec::getLong(field, v.record().bytes);
                known.equipmentNumbers.insert(n);
                known.highestEquipmentNumber = std::max(known.highestEquipmentNumber, n);
                // An item's identity is its number in decimal text, which is also how
                // equipmentLine looks it up; the other files use keyText.
                known.byKey.emplace(std::to_string(n), number);
            } else {
                known.byKey.emplace(keyText(field, v.record()), number);
            }
            return true;
        });
        if (!read && plan.error.empty())
            plan.error = error;
        return known;
    }

    void refuse(std::size_t source, std::size_t line, std::string reason) {
        plan.refused.push_back({source, line, std::move(reason)});
    }

    // The stored record, read whole, to tell a change from a line that equals it.
    bool sameAsStored(File file, std::int64_t number, const rec::Record& record) {
        // The memo has to be read as well, or a line that changes nothing but the memo would pass
        // as equal.
        const data::View view = file.scan();
        if (!view.getByNumber(number, true)) {
            if (plan.error.empty())
                plan.error = std::string(file.label()) + ": " + describe(data::lastError());
            return false;
        }
        return view.record() == record;
    }

    void addOrChange(File file, std::size_t source, std::size_t line, rec::Record record,
                     std::int64_t stored, std::vector<PictureFile> pictures = {}) {
        // Record number 0 means that nothing is stored under this identity.
        const ActionKind kind = stored ? ActionKind::Change : ActionKind::Add;
        if (stored && !pictures.empty())
            dropHeld(data::KIT_RECORDNO.get(record), pictures);
        // Comes after dropHeld. A line that equals the stored record and brings only pictures the
        // item has is counted as unchanged, while a single new picture keeps it as a change even
        // if all its fields are the same.
        if (stored && pictures.empty() && sameAsStored(file, stored, record)) {
            ++plan.unchanged;
            return;
        }
        // A braced list is evaluated from left to right, so describeRecord reads the record before
        // the next entry moves it away.
        actions[std::size_t(file.id())].push_back({kind, file.id(), source, line,
                                                   describeRecord(file, record), std::move(record),
                                                   stored, std::move(pictures)});
    }

    // Leaves out the pictures the item on file holds already: the same name, caption and bytes
    // (and kind, when the line gives one), so that importing a file twice adds them once.
    void dropHeld(std::int32_t item, std::vector<PictureFile>& pictures) {
        std::vector<data::Picture> held;
        if (!data::ListPictures(item, held)) {
            if (plan.error.empty())
                plan.error = "KitPic: " + describe(data::lastError());
            return;
        }
        std::string mine, theirs;
        // The bytes are compared last because reading them costs most: a file is read only when a
        // held picture has the same name, caption and kind, and then once however many such
        // pictures there are.
        std::erase_if(pictures, [&](const PictureFile& p) {
            bool read = false;
            for (const data::Picture& h : held) {
                if (h.name != p.name || h.caption != p.caption ||
                    (!p.kind.empty() && h.kind != p.kind))
                    continue;
                if (!read && !readWhole(p.path, mine))
                    return false; // told when it is written
                read = true;
                if (data::PIC_ORIGINAL.read(h.recordNumber, theirs) && theirs == mine)
                    return true;
            }
            return false;
        });
    }

    // An equipment line's category, make or vendor: on file, added by this import, added now
    // on the way, or the reason the line is refused.
    std::string parentOf(rec::Record& item, std::size_t joinedIndex,
                         const std::vector<std::string>& fields, const Layout& layout,
                         std::vector<std::pair<File, rec::Record>>& toAdd) {
        const JoinedColumn& column = JoinedColumns[joinedIndex];
        const rec::FieldDecl& own = data::KitEqu.decl().fields[std::size_t(column.equipmentField)];
        std::string value(rt::clip(rec::rawText(own, item.bytes)));
        // A parent counts as known when it is on file or when an earlier line adds it, so a make
        // listed in the makes CSV of the same import can be used by the items.
        auto known = [&](const std::string& text) {
            const std::string key = rt::fold(text);
            return load(column.parent).byKey.count(key) ||
                   added[std::size_t(column.parent.id())].count(key);
        };
        if (known(value))
            return {};
        // A vendor number typed as a plain number ("7") names the vendor the files hold in their
        // own form ("   7"), as the forms take it; a vendor added for it is added in that form.
        const std::string typed = value;
        if (joinedIndex == VendorNameColumn && !value.empty() && value.front() != ' ') {
            // The item's own field is rewritten too, so that the stored item refers to the vendor
            // by the very text the vendor file holds. `typed` keeps the first form for the
            // message, where the user will look for it.
            value = data::vendorIdAsStored(value);
            (void)rec::setText(own, item.bytes, value);
            if (known(value))
                return {};
        }
        static constexpr std::string_view Kinds[] = {"category", "make", "vendor"};
        const std::string kind(Kinds[joinedIndex]);
        if (value.empty())
            return "no " + kind;
        if (!options.addMissing)
            return "unknown " + kind + " " + inQuotes(typed);
        // A parent made on the way holds only its key. A vendor also takes its name from the
        // line's VEN:NAME cell if there is one; for category and make the joined column is the key
        // itself, so there is nothing more to fill in.
        rec::Record parent(column.parent.decl());
        const rec::FileDecl& parentDecl = column.parent.decl();
        (void)rec::setText(parentDecl.fields[std::size_t(column.parentKeyField)], parent.bytes,
                           value);
        if (joinedIndex == VendorNameColumn)
            for (std::size_t c = 0; c < layout.joined.size(); ++c)
                if (layout.joined[c] == int(VendorNameColumn))
                    if (std::string why = parseField(
                            parentDecl.fields[std::size_t(column.parentField)], fields[c], parent);
                        !why.empty())
                        return why;
        // Only proposed here. The line may still be refused for another reason, and equipmentLine
        // turns the proposal into an action once that is ruled out.
        toAdd.emplace_back(column.parent, std::move(parent));
        return {};
    }

    void equipmentLine(const Layout& layout, const std::vector<std::string>& fields,
                       rec::Record record, std::size_t source, std::size_t line) {
        // Every reason is collected before anything is recorded, so that the user sees all that is
        // wrong with the line at once and a refused line leaves no trace in the planner's maps.
        std::vector<std::string> reasons;
        std::vector<std::pair<File, rec::Record>> toAdd;
        for (std::size_t j = 0; j < std::size(JoinedColumns); ++j)
            if (std::string why = parentOf(record, j, fields, layout, toAdd); !why.empty())
                reasons.push_back(std::move(why));
        std::vector<PictureFile> pictures;
        if (layout.picturesColumn >= 0)
            if (std::string why = picturesOf(fields[std::size_t(layout.picturesColumn)],
                                             sources[source].folder, pictures);
                !why.empty())
                reasons.push_back(std::move(why));
        const std::int64_t number = data::KIT_RECORDNO.get(record);
        if (number < 0)
            reasons.push_back("KIT:RECORDNO: a record number is not negative");
        // Number 0 means that no number was given, so it may occur on many lines; a real number
        // may be used by one line of the import only.
        if (number > 0)
            if (auto seen = equipmentLines.find(number); seen != equipmentLines.end())
                reasons.push_back("record number " + std::to_string(number) + " is on line " +
                                  std::to_string(seen->second) + " already");
        if (!reasons.empty()) {
            std::string joined;
            for (const std::string& why : reasons)
                joined += (joined.empty() ? "" : "; ") + why;
            refuse(source, line, std::move(joined));
            return;
        }
        // Registering the key in `added` makes the parent known to the lines after this one: ten
        // items naming the same new make add it once, credited to the first.
        for (auto& [parent, parentRecord] : toAdd) {
            const std::string key =
                keyText(parent.decl().fields[std::size_t(identityField(parent))], parentRecord);
            if (!added[std::size_t(parent.id())].emplace(key, std::make_pair(source, line)).second)
                continue;
            actions[std::size_t(parent.id())].push_back(
                {ActionKind::Add, parent.id(), source, line,
                 describeRecord(parent, parentRecord) + " (not on file)", std::move(parentRecord),
                 0});
        }
        OnFile& known = load(data::KitEqu);
        if (number == 0) {
            // The index is taken before the push, when the size is still the place the action will
            // get. Number and description are left open: the next free number is not certain until
            // the last line has been read.
            unnumbered.push_back(actions[std::size_t(FileId::KitEqu)].size());
            actions[std::size_t(FileId::KitEqu)].push_back({ActionKind::Add,
                                                            FileId::KitEqu,
                                                            source,
                                                            line,
                                                            {},
                                                            std::move(record),
                                                            0,
                                                            std::move(pictures)});
            return;
        }
        // Recorded only for a line that was accepted, so a refused one does not keep its number
        // from a later line. A number not on file is added under that number, not under a new one.
        equipmentLines.emplace(number, line);
        const auto stored = known.byKey.find(std::to_string(number));
        addOrChange(data::KitEqu, source, line, std::move(record),
                    stored == known.byKey.end() ? 0 : stored->second, std::move(pictures));
    }

    void otherLine(const Layout& layout, rec::Record record, std::size_t source, std::size_t line) {
        const File file = layout.file;
        if (file == data::KitPer) {
            if (personalSeen) {
                refuse(source, line, "the personal data is one record, on an earlier line");
                return;
            }
            personalSeen = true;
            addOrChange(file, source, line, std::move(record), load(file).personalRecord);
            return;
        }
        const rec::FieldDecl& field = file.decl().fields[std::size_t(identityField(file))];
        // The stored form has to be set before the key is made, or "7" would miss the vendor on
        // file as "   7" and be added beside it.
        if (file == data::KitVen) // a plain number in the form the files hold vendor numbers
            if (const std::string typed = data::VEN_VENDORID.get(record);
                !typed.empty() && typed.front() != ' ')
                (void)data::VEN_VENDORID.set(record, data::vendorIdAsStored(typed));
        const std::string key = keyText(field, record);
        if (key.empty()) {
            refuse(source, line, field.name + ": empty");
            return;
        }
        auto& mine = added[std::size_t(file.id())];
        if (auto seen = mine.find(key); seen != mine.end()) {
            refuse(source, line,
                   inQuotes(rt::clip(rec::rawText(field, record.bytes))) + " is on line " +
                       std::to_string(seen->second.second) + " already");
            return;
        }
        const OnFile& known = load(file);
        const auto stored = known.byKey.find(key);
        if (stored == known.byKey.end())
            mine.emplace(key, std::make_pair(source, line));
        addOrChange(file, source, line, std::move(record),
                    stored == known.byKey.end() ? 0 : stored->second);
    }

    void readSourceLines(std::size_t source, const Layout& layout, CsvReader& csv) {
        const rec::FileDecl& decl = layout.file.decl();
        std::vector<std::string> fields;
        std::string error;
        while (csv.next(fields, error)) {
            const std::size_t line = csv.line();
            // The reader gives a blank line as one empty field. It is passed over before the count
            // of fields is compared, which would otherwise refuse it.
            if (error.empty() && fields.size() == 1 && fields[0].empty())
                continue; // a blank line
            if (!error.empty()) {
                refuse(source, line, error);
                continue;
            }
            // Below, a cell and its column's meaning are found by the same index, so the counts
            // have to be equal first.
            if (fields.size() != layout.fields.size()) {
                refuse(source, line,
                       std::to_string(fields.size()) + " fields where the first line names " +
                           std::to_string(layout.fields.size()));
                continue;
            }
            rec::Record record(decl);
            std::string reasons;
            // Joined and picture columns match neither branch, as they fill no field of this
            // record; equipmentLine takes them from `fields` later. The loop does not stop at the
            // first bad cell, so the refusal names them all.
            for (std::size_t c = 0; c < fields.size(); ++c) {
                std::string why;
                if (layout.fields[c] >= 0) {
                    why = parseField(decl.fields[std::size_t(layout.fields[c])], fields[c], record);
                } else if (layout.fields[c] == MemoColumn) {
                    if (!rt::isValidUtf8(fields[c]))
                        why = decl.memo->name + ": not UTF-8 text";
                    else if (rec::SetResult set = rec::setMemo(decl, record, fields[c]); !set)
                        why = decl.memo->name + ": longer than " +
                              std::to_string(decl.memo->maxCharacters) + " characters";
                }
                if (!why.empty())
                    reasons += (reasons.empty() ? "" : "; ") + why;
            }
            if (!reasons.empty()) {
                refuse(source, line, std::move(reasons));
                continue;
            }
            if (layout.file == data::KitEqu)
                equipmentLine(layout, fields, std::move(record), source, line);
            else
                otherLine(layout, std::move(record), source, line);
        }
    }

    void run() {
        // Each source's layout, then the sources in the order their files are written.
        std::vector<std::tuple<int, std::size_t, Layout>> order;
        // All headers are understood before any line is planned, since they decide the order of
        // reading. A bad header ends the whole plan, where a bad line is only refused.
        for (std::size_t s = 0; s < sources.size(); ++s) {
            CsvReader csv(sources[s].text);
            std::vector<std::string> names;
            std::string error;
            Layout layout;
            if (!csv.next(names, error))
                error = "it is empty";
            else if (error.empty())
                error = readLayout(names, layout);
            if (!error.empty()) {
                plan.error = sources[s].name + ": " + error;
                return;
            }
            order.emplace_back(writeRank(layout.file.id()), s, std::move(layout));
        }
        // A stable sort keeps two sources for the same file in the order they were given, so the
        // result does not change from one planning to the next.
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            return std::get<0>(a) < std::get<0>(b);
        });
        for (const auto& [rank, s, layout] : order) {
            // The text is read a second time from the start. The header has to be passed over
            // again, and doing it through the reader keeps the line numbers in messages right.
            CsvReader csv(sources[s].text);
            std::vector<std::string> names;
            std::string ignored;
            csv.next(names, ignored);
            readSourceLines(s, layout, csv);
            if (!plan.error.empty())
                return;
        }
        // Has to run while the equipment actions are still in their own list, because `unnumbered`
        // holds places in it, and before the refusals are sorted, because it may add some.
        numberNewItems();
        for (FileId id : {FileId::KitCat, FileId::KitMod, FileId::KitVen, FileId::KitPer})
            for (Action& action : actions[std::size_t(id)])
                plan.actions.push_back(std::move(action));
        for (std::size_t i = 0; i < data::FileCount; ++i)
            if (writeRank(FileId(i)) == 4)
                for (Action& action : actions[i])
                    plan.actions.push_back(std::move(action));
        for (Action& action : actions[std::size_t(FileId::KitEqu)])
            plan.actions.push_back(std::move(action));
        // Refusals were gathered in writing order. They are put back into the order of the sources
        // as given, then by line, which is how the user finds them.
        std::stable_sort(plan.refused.begin(), plan.refused.end(),
                         [](const Refusal& a, const Refusal& b) {
                             return std::tie(a.source, a.line) < std::tie(b.source, b.line);
                         });
    }

    // Items without a record number get the next ones after every number on file or imported.
    void numberNewItems() {
        if (unnumbered.empty())
            return;
        std::int64_t next = load(data::KitEqu).highestEquipmentNumber;
        // The map is sorted by number, so its last entry is the highest one imported. With 41 the
        // highest on file and 50 on a line, the first new item gets 51.
        if (!equipmentLines.empty())
            next = std::max(next, equipmentLines.rbegin()->first);
        auto& items = actions[std::size_t(FileId::KitEqu)];
        std::vector<bool> refused(items.size(), false);
        for (std::size_t i : unnumbered) {
            Action& item = items[i];
            // The limit is what KIT:RECORDNO can hold as 32 bits. Testing before the increment
            // keeps ++next within it.
            if (next >= std::numeric_limits<std::int32_t>::max()) {
                refuse(item.source, item.line, "no record number is left for it");
                refused[i] = true;
                continue;
            }
            (void)data::KIT_RECORDNO.set(item.record, static_cast<std::int32_t>(++next));
            item.what = describeRecord(data::KitEqu, item.record);
        }
        // Closes the gaps the refused items leave, keeping the order. With the middle one of three
        // refused, the third moves to place 1 and `kept` ends at 2. An item already in its place
        // is not moved onto itself. The indexes in `unnumbered` no longer hold after this.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!refused[i] && kept++ != i)
                items[kept - 1] = std::move(items[i]);
        items.resize(kept);
    }
};

std::vector<const rec::FileDecl*> declarations(const std::vector<File>& files) {
    std::vector<const rec::FileDecl*> decls;
    for (File file : files)
        decls.push_back(&file.decl());
    return decls;
}

// One write of the plan through the file's scan view.
bool write(const Action& action) {
    const File file(action.file);
    const data::View view = file.scan();
    // For a change the record is read first, which puts the view on the record that rewrite()
    // replaces. On false the reason is in data::lastError(), where runImport looks for it at once.
    if (action.kind == ActionKind::Change) {
        if (!view.getByNumber(action.recordNumber, true))
            return false;
        view.record() = action.record;
        return view.rewrite();
    }
    view.record() = action.record;
    return view.append();
}

// The item's pictures read from their files, each with its thumbnail made once, and added.
std::string writePictures(const Action& action) {
    // Takes the number from the planned record, so it relies on numberNewItems having run, and on
    // write() having stored the item before its pictures are attached.
    const std::int32_t item = data::KIT_RECORDNO.get(action.record);
    for (const PictureFile& file : action.pictures) {
        std::string bytes;
        // The plan keeps only the path, so the bytes are read here, one picture at a time. A file
        // that has gone since the plan was made ends the import.
        if (!readWhole(file.path, bytes))
            return std::string(PicturesColumn) + ": " + file.path.string() + " cannot be read";
        std::string why;
        std::optional<data::Picture> picture =
            data::pictureFromBytes(file.name, std::move(bytes), why, file.path.filename().string());
        if (!picture)
            return std::string(PicturesColumn) + ": " + why;
        // The kind the line gives is kept as given, but it must say what the bytes are: the
        // form shows a picture itself and hands anything else to the desktop's viewer.
        if (!file.kind.empty()) {
            // Only the family is compared, not the exact kind: "image/png" given for JPEG bytes
            // passes, while "image/jpeg" given for a PDF is refused.
            if (rt::fold(file.kind).starts_with("image/") != picture->kind.starts_with("image/"))
                return std::string(PicturesColumn) + ": the file " + file.path.filename().string() +
                       " holds " + picture->kind + ", not " + file.kind;
            picture->kind = file.kind;
        }
        // Set again after pictureFromBytes, since the plan's name and caption are the ones checked
        // and previewed.
        picture->name = file.name;
        picture->caption = file.caption;
        data::StepFailure failure;
        if (data::AddPicture(item, *picture, failure) != 0)
            return describe(failure.error);
    }
    return {};
}

} // namespace

ImportPlan planImport(const std::vector<Source>& sources, const ImportOptions& options) {
    // The values go to the members by position, so a member added to Planner in the middle shifts
    // those after it.
    Planner planner{sources, options, {}, {}, {}, {}, {}, {}, {}, false};
    planner.run();
    // The plan is a member, not a local variable, so without the move it would be copied with all
    // its records.
    return std::move(planner.plan);
}

ImportResult runImport(const std::vector<Source>& sources, const ImportOptions& options,
                       const ImportPlan* previewed, const Progress& progress) {
    ImportResult result;
    // KitPic too, for the pictures the equipment may bring.
    const std::vector<File> files = catalogueFiles();
    // The files are taken before planning, so the plan and the writes see the same catalogue.
    // `fail` is not used for this error because there is no transaction yet to roll back.
    if (!data::station().begin(declarations(files), 5)) {
        result.error = "The files could not be held for the import: " + describe(data::lastError());
        return result;
    }
    // The reason is passed by value and is complete before the rollback starts, so a text made
    // from data::lastError() cannot be changed by the rollback's own calls.
    auto fail = [&](std::string why) {
        data::rollbackTransaction();
        result.error = std::move(why);
        return std::move(result);
    };
    // Every item's find entry made once, in one pass before the commit: at each write it would
    // cost most of the import's time.
    (void)data::KitEqu.sendOption("FINDWORDS=later");
    result.plan = planImport(sources, options);
    if (!result.plan.ok())
        return fail(result.plan.error);
    // The user agreed to the previewed plan, so a plan that came out differently is not written.
    // Refusals are compared by number only. A null `previewed` means there is nothing to compare
    // with.
    if (previewed && (previewed->actions != result.plan.actions ||
                      previewed->refused.size() != result.plan.refused.size()))
        return fail("The catalogue changed since the preview; look at the import again.");
    // The relations as the guarded writes check them, once for each category, make and vendor
    // the items name together.
    std::set<std::tuple<std::string, std::string, std::string>> checked;
    const std::size_t total = result.plan.actions.size();
    std::size_t written = 0;
    for (const Action& action : result.plan.actions) {
        if (action.file == FileId::KitEqu) {
            const rec::Record& r = action.record;
            auto key =
                std::make_tuple(rt::fold(data::KIT_CATALOG.get(r)), rt::fold(data::KIT_MAKE.get(r)),
                                rt::fold(data::KIT_VENDORID.get(r)));
            // A thousand items sharing category, make and vendor cost one check. The check can
            // find parents added by this same import, because their actions come earlier in the
            // plan and are written already.
            if (!checked.count(key)) {
                data::StepFailure failure;
                if (data::RestrictEquipmentParents(r, failure) != 0)
                    return fail("Line " + std::to_string(action.line) + ": " +
                                describe(failure.error));
                checked.insert(std::move(key));
            }
        }
        if (!write(action))
            return fail("Line " + std::to_string(action.line) + ", " + action.what + ": " +
                        describe(data::lastError()));
        // Pictures follow the item's own record directly, inside the same transaction, so a
        // picture that fails takes the whole import back with it.
        if (std::string why = writePictures(action); !why.empty())
            return fail("Line " + std::to_string(action.line) + ", " + action.what + ": " + why);
        ++written;
        // With 2500 actions the callback runs at 1000, 2000 and 2500. Returning false stops the
        // import even at the last call, as nothing is committed yet.
        if (progress && (written % 1000 == 0 || written == total) && !progress(written, total))
            return fail("The import was stopped; nothing was imported.");
    }
    if (!data::commitTransaction()) {
        result.error = "The import could not be committed: " + describe(data::lastError());
        return result;
    }
    // Set only once the commit has succeeded. The plan stays in the result, so the caller can tell
    // what was written and what was refused.
    result.ok = true;
    return result;
}

} // namespace exchange
