#pragma once
// The catalogue's files as CSV (csv.h), one file a table with a header row of field names
// ("KIT:MODEL"), the notes as the column "KIT:NOTES"; dates as 2024-03-31 (empty: no date),
// amounts with a point and their places ("1234.50"), text without its trailing blanks. The
// equipment can carry the names its category, make and vendor have in their own files as three
// more columns ("CAT:CATALOG", "MOD:MAKE", "VEN:NAME"); an import reads the vendor's name from
// there when it adds a vendor on the way and passes over the other two.
//
// Everything here works on files the caller holds open, through the running procedure chain's scan
// buffers and positions, so the records its windows show stay as they are.
#include "core/dictionary/dictionary.h"
#include "core/recfile/record.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// The files a catalogue folder holds, as the dictionary lists them.
std::vector<data::File> catalogueFiles();
// Those a CSV file carries: every file but the pictures' (bytes a CSV cell does not hold).
std::vector<data::File> tableFiles();

// The equipment's pictures and documents, when asked for, are files in a folder beside the CSV
// and the column "PIC:FILES" names them: one line for each, in the order the item holds them,
// "FILE|KIND|NAME|CAPTION" (the file's path from the CSV's folder, then what KitPic keeps of it),
// with "%", "|", CR and LF inside a part written as %25, %7C, %0D and %0A. The files are named
// after the item's number and place ("12-1.jpg"), never after anything a user typed, and hold
// the original bytes. An import takes a line that gives the file alone ("photos/a.jpg"): its
// kind is then found from its bytes, its name and caption from its file name.
inline constexpr std::string_view PicturesColumn = "PIC:FILES";

// The pictures an export writes: into `folder`, named in the CSV as `prefix` and the file name.
struct PictureFiles {
    std::filesystem::path folder;
    std::string prefix;
    std::int64_t files = 0;  // written
    std::uint64_t bytes = 0; // of originals written
};
// The folder beside a CSV at `csvPath` its pictures go into ("items.csv": "items-pictures").
std::filesystem::path picturesFolderOf(const std::filesystem::path& csvPath);

std::vector<std::string> header(data::File file, bool joined, bool pictures = false);

// The file in record-number order as CSV, header first. False, with why, when a read or a
// write fails. With `pictures`, the equipment's are written too.
bool exportTable(data::File file, bool joined, std::ostream& out, std::int64_t& rows,
                 std::string& error, PictureFiles* pictures = nullptr);
// The same into a file at `path`, which is replaced only once the whole table is written; with
// `pictures`, the equipment's go into picturesFolderOf(path) (what `pictures` held is replaced).
bool exportTableTo(data::File file, bool joined, const std::string& path, std::int64_t& rows,
                   std::string& error, PictureFiles* pictures = nullptr);

// One CSV file to import: a name for messages (its path), its bytes and the folder the files
// its pictures column names are in (empty: it names none that can be found).
struct Source {
    std::string name;
    std::string text;
    std::filesystem::path folder;
};
bool readSource(const std::string& path, Source& out, std::string& error);

struct ImportOptions {
    // Categories, makes and vendors the equipment names that are not on file are added with it;
    // otherwise its line is refused.
    bool addMissing = false;
};

enum class ActionKind { Add, Change };

// A picture file an import adds to its item: where it is and what KitPic is to keep of it
// (`kind` empty: found from the bytes).
struct PictureFile {
    std::filesystem::path path;
    std::string kind, name, caption;
    friend bool operator==(const PictureFile&, const PictureFile&) = default;
};

struct Action {
    ActionKind kind = ActionKind::Add;
    data::FileId file = data::FileId::KitCat;
    std::size_t source = 0; // which of the sources, and the line there that asks for it
    std::size_t line = 0;
    std::string what; // what the preview shows of the record
    rec::Record record;
    std::int64_t recordNumber = 0;     // a change: the stored record's number
    std::vector<PictureFile> pictures; // equipment: added to the item's after the record
    friend bool operator==(const Action&, const Action&) = default;
};

struct Refusal {
    std::size_t source = 0;
    std::size_t line = 0;
    std::string reason;
};

struct ImportPlan {
    std::vector<Action> actions; // in the order they are written: parents first
    std::vector<Refusal> refused;
    std::size_t unchanged = 0; // lines that equal what is on file
    std::string error;         // why nothing can be imported at all (a header of no file)
    bool ok() const { return error.empty(); }
    std::size_t count(ActionKind kind) const;
    std::size_t pictureCount() const; // the picture files the actions add
};

// What importing the sources would do now. Every file of the catalogue must be open.
ImportPlan planImport(const std::vector<Source>& sources, const ImportOptions& options);

// Told how far the writing is; false stops it, and nothing is imported.
using Progress = std::function<bool(std::size_t written, std::size_t total)>;

struct ImportResult {
    bool ok = false;
    std::string error;
    ImportPlan plan; // what was written (ok) or would have been
};

// Imports what planImport finds, in one transaction over every file of the catalogue: all of it or,
// on any failure, nothing (a picture file that turns out to be no picture fails it whole). With
// `previewed`, only while the plan is still the one the user saw (another station may have changed
// the files since). Every equipment record is checked against its category, make and vendor as the
// guarded writes do (data::RestrictEquipmentParents).
ImportResult runImport(const std::vector<Source>& sources, const ImportOptions& options,
                       const ImportPlan* previewed = nullptr, const Progress& progress = {});

} // namespace exchange
