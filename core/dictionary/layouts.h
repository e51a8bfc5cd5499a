#pragma once
// The layout tables of the five files: every field, key and memo with the name, offset, type and
// size the files store, written here once. The handles of dictionary.h are found in these tables
// by name when the program is compiled.
#include "core/recfile/declaration.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace data {

// KitPic, beside the five, holds the pictures and documents of the equipment items.
enum class FileId { KitCat, KitEqu, KitMod, KitPer, KitVen, KitPic };
inline constexpr std::size_t FileCount = 6;

// One row of a layout table.
struct FieldLayout {
    std::string_view name;
    std::size_t offset;
    rec::FieldType type;
    std::size_t size;
    int places;
    std::string_view picture; // empty: not shown
};

struct KeyLayout {
    std::string_view name;
    std::string_view userName; // as the duplicate-key message names it
    std::string_view field;
    bool unique;
};

struct MemoLayout {
    std::string_view name;
    std::size_t maxCharacters;
};

struct BlobLayout {
    std::string_view name;
};

struct FileLayout {
    FileId id;
    std::string_view label;
    std::string_view diskName;
    std::size_t recordLength;
    std::span<const FieldLayout> fields;
    std::span<const KeyLayout> keys;
    const MemoLayout* memo;            // null: none
    std::span<const BlobLayout> blobs; // bytes kept with each record outside its buffer
};

namespace layouts {

using enum rec::FieldType;

inline constexpr FieldLayout KitCatFields[] = {
    {"CAT:CATALOG", 0, String, 15, 0, "s15"},
};
inline constexpr KeyLayout KitCatKeys[] = {
    {"CAT:CATALOGKEY", "Cat:CatalogKey", "CAT:CATALOG", true},
};

inline constexpr FieldLayout KitEquFields[] = {
    {"KIT:RECORDNO", 0, Long, 4, 0, ""},           {"KIT:MAKE", 4, String, 20, 0, "s20"},
    {"KIT:DATEOFPURCHASE", 24, Date, 4, 0, "d4"},  {"KIT:PAYMENTMETHOD", 28, String, 5, 0, "s5"},
    {"KIT:CATALOG", 33, String, 15, 0, "s15"},     {"KIT:MODEL", 48, String, 20, 0, "s20"},
    {"KIT:SERIAL", 68, String, 40, 0, "s40"},      {"KIT:DESCRIPTION", 108, String, 40, 0, "s40"},
    {"KIT:VENDORID", 148, String, 4, 0, "s4"},     {"KIT:COSTPER", 152, Decimal, 4, 2, "n7.2"},
    {"KIT:NUMBEROFIEMS", 156, String, 5, 0, "s5"}, {"KIT:TOTAL", 161, Decimal, 7, 2, "n10.2"},
};
inline constexpr KeyLayout KitEquKeys[] = {
    {"KIT:RECORDNOKEY", "kit:RecordNoKey", "KIT:RECORDNO", true},
    {"KIT:VENDORIDKEY", "kit:VendorIDKey", "KIT:VENDORID", false},
    {"KIT:EQUMAKEKEY", "kit:EquMakeKey", "KIT:MAKE", false},
    {"KIT:EQUCATKEY", "kit:EquCatKey", "KIT:CATALOG", false},
};
inline constexpr MemoLayout KitEquMemo{"KIT:NOTES", 400};

inline constexpr FieldLayout KitModFields[] = {
    {"MOD:MAKE", 0, String, 20, 0, "s20"},
};
inline constexpr KeyLayout KitModKeys[] = {
    {"MOD:MAKEKEY", "Mod:MakeKey", "MOD:MAKE", true},
};

inline constexpr FieldLayout KitPerFields[] = {
    {"PER:YOURNAME", 0, String, 30, 0, "s30"},      {"PER:YOURCOMPANY", 30, String, 35, 0, "s35"},
    {"PER:YOURADDRESS1", 65, String, 35, 0, "s35"}, {"PER:YOURADDRESS2", 100, String, 35, 0, "s35"},
    {"PER:CITY", 135, String, 20, 0, "s20"},        {"PER:STATE", 155, String, 2, 0, "s2"},
    {"PER:ZIPCODE", 157, String, 15, 0, "s15"},     {"PER:COUNTRY", 172, String, 15, 0, "s15"},
    {"PER:PAGELENTH", 187, Short, 2, 0, ""},        {"PER:PAGEWIDTH", 189, String, 3, 0, ""},
};
inline constexpr KeyLayout KitPerKeys[] = {
    {"PER:YOURNAMEKEY", "Per:YourNameKey", "PER:YOURNAME", true},
};

inline constexpr FieldLayout KitVenFields[] = {
    {"VEN:VENDORID", 0, String, 4, 0, "s4"},      {"VEN:NAME", 4, String, 35, 0, "s35"},
    {"VEN:CONTACT", 39, String, 35, 0, "s35"},    {"VEN:ADDRESS1", 74, String, 35, 0, "s35"},
    {"VEN:ADDRESS2", 109, String, 35, 0, "s35"},  {"VEN:CITY", 144, String, 20, 0, "s20"},
    {"VEN:STATE", 164, String, 4, 0, "s4"},       {"VEN:ZIPCODE", 168, String, 15, 0, "s15"},
    {"VEN:TELEPHONE", 183, String, 15, 0, "s15"}, {"VEN:FAX", 198, String, 15, 0, "s15"},
    {"VEN:EMAIL", 213, String, 20, 0, "s20"},     {"VEN:ACCOUNTNO", 233, String, 35, 0, "s35"},
    {"VEN:COUNTRY", 268, String, 20, 0, "s20"},
};
inline constexpr KeyLayout KitVenKeys[] = {
    {"VEN:VENDORIDKEY", "Ven:VendorIDKey", "VEN:VENDORID", true},
};

inline constexpr FieldLayout KitPicFields[] = {
    {"PIC:RECORDNO", 0, Long, 4, 0, ""},
    {"PIC:KIND", 4, String, 20, 0, "s20"},
    {"PIC:NAME", 24, String, 120, 0, "s120"},
    {"PIC:CAPTION", 144, String, 60, 0, "s60"},
};
inline constexpr KeyLayout KitPicKeys[] = {
    {"PIC:ITEMKEY", "pic:ItemKey", "PIC:RECORDNO", false},
};
// The thumbnail before the original: a column after a large blob is reached only through the
// blob's overflow pages, so the strip of a form would read every original.
inline constexpr BlobLayout KitPicBlobs[] = {{"PIC:THUMBNAIL"}, {"PIC:ORIGINAL"}};

// Every layout table covers its record exactly, field after field, with no gap.
template <std::size_t N> constexpr bool tiles(const FieldLayout (&fields)[N], std::size_t length) {
    std::size_t end = 0;
    for (const FieldLayout& f : fields) {
        if (f.offset != end)
            return false;
        end += f.size;
    }
    return end == length;
}
static_assert(tiles(KitCatFields, 15));
static_assert(tiles(KitEquFields, 168));
static_assert(tiles(KitModFields, 20));
static_assert(tiles(KitPerFields, 192));
static_assert(tiles(KitVenFields, 288));
static_assert(tiles(KitPicFields, 204));

inline constexpr FileLayout Layouts[FileCount] = {
    {FileId::KitCat, "KitCat", "KITCAT", 15, KitCatFields, KitCatKeys, nullptr, {}},
    {FileId::KitEqu, "KitEqu", "KITEQU", 168, KitEquFields, KitEquKeys, &KitEquMemo, {}},
    {FileId::KitMod, "KitMod", "KITMOD", 20, KitModFields, KitModKeys, nullptr, {}},
    {FileId::KitPer, "KitPer", "KITPER", 192, KitPerFields, KitPerKeys, nullptr, {}},
    {FileId::KitVen, "KitVen", "KITVEN", 288, KitVenFields, KitVenKeys, nullptr, {}},
    {FileId::KitPic, "KitPic", "KITPIC", 204, KitPicFields, KitPicKeys, nullptr, KitPicBlobs},
};

} // namespace layouts
} // namespace data
