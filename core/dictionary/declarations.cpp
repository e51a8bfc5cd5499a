// The layout tables of the five files and their declarations for the record-file services.
#include "core/dictionary/dictionary.h"

#include <cassert>
#include <vector>

namespace data {
namespace {

using enum rec::FieldType;

constexpr FieldLayout KitCatFields[] = {
    {"CAT:CATALOG", 0, String, 15, 0, "s15"},
};
constexpr KeyLayout KitCatKeys[] = {
    {"CAT:CATALOGKEY", "Cat:CatalogKey", "CAT:CATALOG", true},
};

constexpr FieldLayout KitEquFields[] = {
    {"KIT:RECORDNO", 0, Long, 4, 0, ""},           {"KIT:MAKE", 4, String, 20, 0, "s20"},
    {"KIT:DATEOFPURCHASE", 24, Date, 4, 0, "d4"},  {"KIT:PAYMENTMETHOD", 28, String, 5, 0, "s5"},
    {"KIT:CATALOG", 33, String, 15, 0, "s15"},     {"KIT:MODEL", 48, String, 20, 0, "s20"},
    {"KIT:SERIAL", 68, String, 40, 0, "s40"},      {"KIT:DESCRIPTION", 108, String, 40, 0, "s40"},
    {"KIT:VENDORID", 148, String, 4, 0, "s4"},     {"KIT:COSTPER", 152, Decimal, 4, 2, "n7.2"},
    {"KIT:NUMBEROFIEMS", 156, String, 5, 0, "s5"}, {"KIT:TOTAL", 161, Decimal, 7, 2, "n10.2"},
};
constexpr KeyLayout KitEquKeys[] = {
    {"KIT:RECORDNOKEY", "kit:RecordNoKey", "KIT:RECORDNO", true},
    {"KIT:VENDORIDKEY", "kit:VendorIDKey", "KIT:VENDORID", false},
    {"KIT:EQUMAKEKEY", "kit:EquMakeKey", "KIT:MAKE", false},
    {"KIT:EQUCATKEY", "kit:EquCatKey", "KIT:CATALOG", false},
};
constexpr MemoLayout KitEquMemo{"KIT:NOTES", 400};

constexpr FieldLayout KitModFields[] = {
    {"MOD:MAKE", 0, String, 20, 0, "s20"},
};
constexpr KeyLayout KitModKeys[] = {
    {"MOD:MAKEKEY", "Mod:MakeKey", "MOD:MAKE", true},
};

constexpr FieldLayout KitPerFields[] = {
    {"PER:YOURNAME", 0, String, 30, 0, "s30"},      {"PER:YOURCOMPANY", 30, String, 35, 0, "s35"},
    {"PER:YOURADDRESS1", 65, String, 35, 0, "s35"}, {"PER:YOURADDRESS2", 100, String, 35, 0, "s35"},
    {"PER:CITY", 135, String, 20, 0, "s20"},        {"PER:STATE", 155, String, 2, 0, "s2"},
    {"PER:ZIPCODE", 157, String, 15, 0, "s15"},     {"PER:COUNTRY", 172, String, 15, 0, "s15"},
    {"PER:PAGELENTH", 187, Short, 2, 0, ""},        {"PER:PAGEWIDTH", 189, String, 3, 0, ""},
};
constexpr KeyLayout KitPerKeys[] = {
    {"PER:YOURNAMEKEY", "Per:YourNameKey", "PER:YOURNAME", true},
};

constexpr FieldLayout KitVenFields[] = {
    {"VEN:VENDORID", 0, String, 4, 0, "s4"},      {"VEN:NAME", 4, String, 35, 0, "s35"},
    {"VEN:CONTACT", 39, String, 35, 0, "s35"},    {"VEN:ADDRESS1", 74, String, 35, 0, "s35"},
    {"VEN:ADDRESS2", 109, String, 35, 0, "s35"},  {"VEN:CITY", 144, String, 20, 0, "s20"},
    {"VEN:STATE", 164, String, 4, 0, "s4"},       {"VEN:ZIPCODE", 168, String, 15, 0, "s15"},
    {"VEN:TELEPHONE", 183, String, 15, 0, "s15"}, {"VEN:FAX", 198, String, 15, 0, "s15"},
    {"VEN:EMAIL", 213, String, 20, 0, "s20"},     {"VEN:ACCOUNTNO", 233, String, 35, 0, "s35"},
    {"VEN:COUNTRY", 268, String, 20, 0, "s20"},
};
constexpr KeyLayout KitVenKeys[] = {
    {"VEN:VENDORIDKEY", "Ven:VendorIDKey", "VEN:VENDORID", true},
};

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

constexpr FileLayout Layouts[FileCount] = {
    {FileId::KitCat, "KitCat", "KITCAT", 15, KitCatFields, KitCatKeys, nullptr},
    {FileId::KitEqu, "KitEqu", "KITEQU", 168, KitEquFields, KitEquKeys, &KitEquMemo},
    {FileId::KitMod, "KitMod", "KITMOD", 20, KitModFields, KitModKeys, nullptr},
    {FileId::KitPer, "KitPer", "KITPER", 192, KitPerFields, KitPerKeys, nullptr},
    {FileId::KitVen, "KitVen", "KITVEN", 288, KitVenFields, KitVenKeys, nullptr},
};

rec::FileDecl declare(const FileLayout& layout) {
    rec::FileDecl decl;
    decl.label = layout.label;
    decl.diskName = layout.diskName;
    decl.recordLength = layout.recordLength;
    for (const FieldLayout& f : layout.fields)
        decl.fields.push_back(
            rec::FieldDecl{std::string(f.name), f.offset, f.type, f.size, f.places});
    for (const KeyLayout& k : layout.keys)
        decl.keys.push_back(rec::KeyDecl{std::string(k.name), std::string(k.userName),
                                         std::string(k.field), k.unique});
    if (layout.memo)
        decl.memo = rec::MemoDecl{std::string(layout.memo->name), layout.memo->maxCharacters};
    // Equipment is found by its words, its category, make and vendor's name among them.
    if (layout.id == FileId::KitEqu)
        decl.find = rec::FindDecl{
            {"KIT:MODEL", "KIT:SERIAL", "KIT:DESCRIPTION", "KIT:NOTES", "KIT:CATALOG", "KIT:MAKE"},
            {{"KIT:VENDORID", "KitVen", "VEN:VENDORID", "VEN:NAME"}}};
    assert(rec::validateDeclaration(decl).empty());
    return decl;
}

} // namespace

std::span<const FileLayout> fileLayouts() {
    return Layouts;
}

const FileLayout& File::layout() const {
    return Layouts[static_cast<std::size_t>(id_)];
}

const rec::FileDecl& File::decl() const {
    // Built once; cursors keep pointers to these, so they never move.
    static const std::vector<rec::FileDecl> decls = [] {
        std::vector<rec::FileDecl> out;
        for (const FileLayout& layout : Layouts)
            out.push_back(declare(layout));
        return out;
    }();
    return decls[static_cast<std::size_t>(id_)];
}

const rec::KeyDecl& Key::decl() const {
    return file_.decl().keys[static_cast<std::size_t>(index_)];
}
std::string_view Key::name() const {
    return file_.layout().keys[static_cast<std::size_t>(index_)].name;
}
std::string_view Key::userName() const {
    return file_.layout().keys[static_cast<std::size_t>(index_)].userName;
}
bool Key::unique() const {
    return file_.layout().keys[static_cast<std::size_t>(index_)].unique;
}

const rec::FieldDecl& FieldRef::decl() const {
    return file_.decl().fields[static_cast<std::size_t>(index_)];
}
const FieldLayout& FieldRef::layout() const {
    return file_.layout().fields[static_cast<std::size_t>(index_)];
}

std::string_view MemoField::name() const {
    return file_.layout().memo->name;
}
std::size_t MemoField::maxCharacters() const {
    return file_.layout().memo->maxCharacters;
}

} // namespace data
