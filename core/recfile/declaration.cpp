/*
 * Builds field declarations, looks fields and keys up by name, and checks that a whole file
 * declaration is consistent before a storage relies on it. The checks return a reason as text,
 * with an empty string meaning sound, and stop at the first problem. validateDeclaration runs them
 * from the outside in: names and record length, then fields, memo and blobs, then keys. Column and
 * index names are compared without their prefix and without regard to case, while lookups match
 * the full declared name exactly. The lookups and valueRange do no checking of their own, so they
 * count on a declaration that has passed.
 */
#include "core/recfile/declaration.h"

#include <algorithm>
#include <limits>
#include <set>

namespace rec {

namespace {

FieldDecl makeField(std::string name, std::size_t offset, FieldType type, std::size_t size,
                    int places = 0) {
    return FieldDecl{std::move(name), offset, type, size, places};
}

// Compares against ASCII ranges, so the answer doesn't depend on the locale and accented letters
// are refused. The empty test must come first because front() needs a character.
bool isPlainIdentifier(std::string_view name) {
    auto isAlpha = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (name.empty() || name.size() > 60 || !isAlpha(name.front()))
        return false;
    return std::all_of(name.begin(), name.end(), [&](char c) { return isAlpha(c) || isDigit(c); });
}

// Gives the form in which names are compared for duplicates; messages keep the declared spelling.
std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string checkFieldSize(const FieldDecl& f) {
    switch (f.type) {
    case FieldType::String:
        return f.size >= 1 && f.size <= 255 ? "" : "STRING size must be 1..255";
    case FieldType::Long:
    case FieldType::Date:
        return f.size == 4 ? "" : "LONG and date fields are 4 bytes";
    case FieldType::Short:
        return f.size == 2 ? "" : "SHORT fields are 2 bytes";
    case FieldType::Decimal:
        // The size is tested before the places because 2 * size - 1 is unsigned and would wrap for
        // size 0. With 5 bytes the places may be 0 to 9.
        if (f.size < 1 || f.size > 9)
            return "DECIMAL size must be 1..9 bytes";
        return f.places >= 0 && f.places <= static_cast<int>(2 * f.size - 1)
                   ? ""
                   : "DECIMAL places must be 0..2*bytes-1";
    }
    return "unknown type";
}

std::string checkFields(const FileDecl& decl) {
    // Fields, memo and blobs share this one set of column names. It starts with "recno", so a
    // field such as "CAT:RecNo" is refused as a clash.
    std::set<std::string> columns{"recno"};
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (const FieldDecl& f : decl.fields) {
        if (!isPlainIdentifier(columnName(f.name)))
            return "field name " + f.name + " is not a plain identifier after its prefix";
        if (!columns.insert(lowerAscii(columnName(f.name))).second)
            return "field " + f.name + " is declared twice (or clashes with RECNO)";
        if (std::string why = checkFieldSize(f); !why.empty())
            return f.name + ": " + why;
        if (f.offset + f.size > decl.recordLength)
            return f.name + " lies outside the record";
        spans.emplace_back(f.offset, f.offset + f.size);
    }
    // Spans are half-open and sorted by start, so comparing neighbours is enough to find an
    // overlap. Bytes 0..4 and 4..6 only touch and pass; 0..4 and 3..5 fail because 3 < 4.
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i)
        if (spans[i].first < spans[i - 1].second)
            return "fields overlap";
    if (decl.memo) {
        if (!isPlainIdentifier(columnName(decl.memo->name)))
            return "memo name " + decl.memo->name + " is not a plain identifier after its prefix";
        if (!columns.insert(lowerAscii(columnName(decl.memo->name))).second)
            return "memo " + decl.memo->name + " clashes with a field";
        if (decl.memo->maxCharacters == 0)
            return "memo must hold at least one character";
    }
    for (const BlobDecl& b : decl.blobs) {
        if (!isPlainIdentifier(columnName(b.name)))
            return "blob name " + b.name + " is not a plain identifier after its prefix";
        if (!columns.insert(lowerAscii(columnName(b.name))).second)
            return "blob " + b.name + " clashes with a field";
    }
    return {};
}

std::string checkKeys(const FileDecl& decl) {
    // Index names have a set of their own, so a key may carry the same name as a field.
    std::set<std::string> indexes;
    for (const KeyDecl& k : decl.keys) {
        if (!isPlainIdentifier(columnName(k.name)))
            return "key name " + k.name + " is not a plain identifier after its prefix";
        if (!indexes.insert(lowerAscii(columnName(k.name))).second)
            return "key " + k.name + " is declared twice";
        // The component is looked up by its full name, prefix included and case as declared.
        const FieldDecl* f = decl.field(k.field);
        if (!f)
            return "key " + k.name + " names no field of the file";
        if (f->type == FieldType::String && f->size > 200)
            return "key " + k.name + " is longer than 200 bytes";
    }
    return {};
}

} // namespace

// These constructors check nothing; a text field of 300 bytes is built and only refused by
// validateDeclaration. The sizes set for long, short and date fields are the ones checkFieldSize
// demands.
FieldDecl stringField(std::string name, std::size_t offset, std::size_t bytes) {
    return makeField(std::move(name), offset, FieldType::String, bytes);
}
FieldDecl longField(std::string name, std::size_t offset) {
    return makeField(std::move(name), offset, FieldType::Long, 4);
}
FieldDecl shortField(std::string name, std::size_t offset) {
    return makeField(std::move(name), offset, FieldType::Short, 2);
}
FieldDecl decimalField(std::string name, std::size_t offset, std::size_t bytes, int places) {
    return makeField(std::move(name), offset, FieldType::Decimal, bytes, places);
}
FieldDecl dateField(std::string name, std::size_t offset) {
    return makeField(std::move(name), offset, FieldType::Date, 4);
}

int FileDecl::fieldIndex(std::string_view fieldName) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == fieldName)
            return static_cast<int>(i);
    return -1;
}

int FileDecl::keyIndex(std::string_view keyName) const {
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].name == keyName)
            return static_cast<int>(i);
    return -1;
}

// The pointer refers into `fields`, so it lasts only until that vector is changed or destroyed.
const FieldDecl* FileDecl::field(std::string_view fieldName) const {
    int i = fieldIndex(fieldName);
    return i < 0 ? nullptr : &fields[static_cast<std::size_t>(i)];
}

// An index past the last key throws from at(). The dereference needs the key to name a declared
// field, which checkKeys establishes.
const FieldDecl& FileDecl::keyField(std::size_t key) const {
    return *field(keys.at(key).field);
}

// Cuts at the first colon, so "A:B:C" gives "B:C", which isPlainIdentifier then refuses. The
// result is a view into the argument and must not outlive its text.
std::string_view columnName(std::string_view declaredName) {
    std::size_t colon = declaredName.find(':');
    return colon == std::string_view::npos ? declaredName : declaredName.substr(colon + 1);
}

std::string validateDeclaration(const FileDecl& decl) {
    if (!isPlainIdentifier(decl.label))
        return "label " + decl.label + " is not a plain identifier";
    if (!isPlainIdentifier(decl.diskName))
        return "name on disk " + decl.diskName + " must be a plain name without directory";
    if (decl.recordLength == 0)
        return "record length is 0";
    if (std::string why = checkFields(decl); !why.empty())
        return why;
    return checkKeys(decl);
}

std::pair<std::int64_t, std::int64_t> valueRange(const FieldDecl& f) {
    switch (f.type) {
    case FieldType::Short:
        return {std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()};
    case FieldType::Date: // a day number; 0 is no date
        return {0, std::numeric_limits<std::int32_t>::max()};
    case FieldType::Decimal: { // units at the declared places: 2 * bytes - 1 digits
        // For 2 bytes the loop runs 3 times and reaches 1000, giving -999..999. At the largest
        // valid size, 9 bytes, it reaches 10 to the 17th, which still fits in 64 bits.
        std::int64_t largest = 1;
        for (std::size_t digit = 0; digit < 2 * f.size - 1; ++digit)
            largest *= 10;
        return {-(largest - 1), largest - 1};
    }
    default:
        return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    }
}

} // namespace rec
