#pragma once
// Declarations of record files: the layout of a record buffer, its memo and its keys.
// Generic: the concrete files are declared by the data dictionary with these types.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rec {

enum class FieldType {
    String,  // STRING(n): n bytes of UTF-8, blank padded, never ends in a split character
    Long,    // 32-bit signed, little-endian
    Short,   // 16-bit signed, little-endian
    Decimal, // packed decimal of `size` bytes with `places` decimals (rt::packDecimal)
    Date,    // a LONG holding a day number (rt::DayNumber); 0 means no date
};

struct FieldDecl {
    std::string name;       // "CAT:CATALOG"; the part after the colon names the column
    std::size_t offset = 0; // byte offset in the record buffer
    FieldType type = FieldType::String;
    std::size_t size = 0; // bytes in the buffer: n, 4, 2, bytes, 4
    int places = 0;       // decimals, Decimal only
};

// Field constructors, so declarations read like the layout tables.
FieldDecl stringField(std::string name, std::size_t offset, std::size_t bytes);
FieldDecl longField(std::string name, std::size_t offset);
FieldDecl shortField(std::string name, std::size_t offset);
FieldDecl decimalField(std::string name, std::size_t offset, std::size_t bytes, int places);
FieldDecl dateField(std::string name, std::size_t offset);

struct MemoDecl {
    std::string name;              // "KIT:NOTES"
    std::size_t maxCharacters = 0; // characters (code points), not bytes
};

// Bytes of any length kept with a record (a picture, a document), outside the record buffer: they
// are read and written one at a time by record number (Station::readBlob, writeBlob), never by the
// reads and writes of records, so browsing a file never loads them.
struct BlobDecl {
    std::string name; // "PIC:ORIGINAL"; the part after the colon names the column
};

struct KeyDecl {
    std::string name;     // "CAT:CATALOGKEY"; the part after the colon names the index
    std::string userName; // "Cat:CatalogKey", as messages show it
    std::string field;    // the one component, a field name of the same file
    bool unique = false;  // unique refuses a second equal value; otherwise equal values keep
                          // record-number order
};

// Finding records by any of their words: the text a record is found by is its `fields` (text
// fields, and the memo by its name), folded (rt::findFold); a scan may be narrowed to the records
// whose text contains a folded text (ScanRequest::contains), or whose `field` holds the key of a
// record of another file (`file`, a label) whose `text` field contains it: the vendor's name for
// the vendor number. The driver keeps the index of that text in step with every write.
struct FindDecl {
    struct Joined {
        std::string field; // of this file: "KIT:VENDORID"
        std::string file;  // the other file's label: "KitVen"
        std::string key;   // its field holding the value: "VEN:VENDORID"
        std::string text;  // its field searched: "VEN:NAME"
    };
    std::vector<std::string> fields;
    std::vector<Joined> joined;
};

struct FileDecl {
    std::string label;    // "KitCat": the name the file is attached under, and its table
    std::string diskName; // "KITCAT": no directory, no extension; found in the working directory
    std::size_t recordLength = 0;
    std::vector<FieldDecl> fields;
    std::optional<MemoDecl> memo;
    std::vector<KeyDecl> keys;
    std::vector<BlobDecl> blobs; // after the memo; a new record's are empty
    std::optional<FindDecl> find;

    // -1 when there is no such field / key.
    int fieldIndex(std::string_view fieldName) const;
    int keyIndex(std::string_view keyName) const;
    const FieldDecl* field(std::string_view fieldName) const;
    const FieldDecl& keyField(std::size_t key) const; // the component field of keys[key]
};

// Empty when the declaration is sound; otherwise why not. Checked: label, disk name, column and
// index names are plain identifiers (letters, digits, '_', not starting with a digit, at most 60
// characters); every field lies inside the record and fields do not overlap; sizes fit the type
// (STRING 1..255, DECIMAL 1..9 bytes with 0..2*bytes-1 places); names are unique; every key names
// a field and a text key field is at most 200 bytes (so a key position fits in 255 bytes).
std::string validateDeclaration(const FileDecl& decl);

// What a whole-number field's bytes hold, as a storage stores it (a decimal as units at its
// places: 2 * bytes - 1 digits; a date as a day number of 0 or more).
std::pair<std::int64_t, std::int64_t> valueRange(const FieldDecl& field);

// Storage names derived from the declared names: "CAT:CATALOG" -> "CATALOG".
std::string_view columnName(std::string_view declaredName);

} // namespace rec
