/*
 * Reads and writes typed fields inside a flat byte buffer laid out by a declaration. The field
 * setters check buffer length and field type through checkTarget, then the value, and write only
 * when nothing can refuse it any more, so a failed set leaves the bytes unchanged. The getters
 * report no reason: a wrong type or a short buffer gives an empty value. storeText and storeNumber
 * are the lenient way in, cutting or clamping where the setters refuse. The overloads that take a
 * field name look the field up and hand it to those that take a FieldDecl.
 */
#include "core/recfile/record.h"

#include "core/values/text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace rec {

namespace {

// Used for messages only. The switch has no default, so a compiler that checks enums can point out
// a type added later; a value outside the enum ends at the question mark.
const char* typeName(FieldType type) {
    switch (type) {
    case FieldType::String:
        return "STRING";
    case FieldType::Long:
        return "LONG";
    case FieldType::Short:
        return "SHORT";
    case FieldType::Decimal:
        return "DECIMAL";
    case FieldType::Date:
        return "date";
    }
    return "?";
}

SetResult refuse(SetStatus status, const FieldDecl& field, const std::string& why) {
    return SetResult{status, field.name + ": " + why};
}

// Common checks of every typed set: the buffer and the type.
SetResult checkTarget(const FieldDecl& field, std::span<const std::uint8_t> bytes,
                      std::initializer_list<FieldType> accepted) {
    // Only the field's own end is compared, so a longer buffer passes: a field of 4 bytes at
    // offset 10 needs at least 14. Length comes before type, so a short buffer gives BadBuffer
    // whatever the type is.
    if (field.offset + field.size > bytes.size())
        return refuse(SetStatus::BadBuffer, field, "the buffer is shorter than the record");
    if (std::find(accepted.begin(), accepted.end(), field.type) == accepted.end())
        return refuse(SetStatus::WrongType, field,
                      std::string("the field is ") + typeName(field.type));
    return {};
}

// The span's length decides how many bytes are written, so one routine serves two-byte and
// four-byte fields. 300 (0x012C) in two bytes becomes 2C 01. Bits that do not fit the span are
// dropped silently, so the range must be checked before.
void storeLittleEndian(std::span<std::uint8_t> out, std::uint32_t value) {
    for (std::uint8_t& b : out) {
        b = static_cast<std::uint8_t>(value & 0xFF);
        value >>= 8;
    }
}

// Goes from the last byte to the first, shifting what it has up by eight: 2C 01 gives 1, then
// 0x012C, which is 300. The result is not sign-extended; the getters narrow it to the field's
// signed type.
std::uint32_t loadLittleEndian(std::span<const std::uint8_t> in) {
    std::uint32_t value = 0;
    for (std::size_t i = in.size(); i-- > 0;)
        value = (value << 8) | in[i];
    return value;
}

// subspan past the end is undefined behaviour, so callers must have passed checkTarget or fits
// before asking for a slot.
std::span<std::uint8_t> slot(const FieldDecl& f, std::span<std::uint8_t> bytes) {
    return bytes.subspan(f.offset, f.size);
}
std::span<const std::uint8_t> slot(const FieldDecl& f, std::span<const std::uint8_t> bytes) {
    return bytes.subspan(f.offset, f.size);
}

bool fits(const FieldDecl& f, std::span<const std::uint8_t> bytes) {
    return f.offset + f.size <= bytes.size();
}

// The callback runs only for a declared field and before this returns, so callers may capture
// their arguments by reference.
template <class Fn> SetResult byName(const FileDecl& decl, std::string_view name, Fn&& set) {
    const FieldDecl* f = decl.field(name);
    if (!f)
        return SetResult{SetStatus::NoSuchField,
                         std::string(name) + ": no such field in " + decl.label};
    return set(*f);
}

} // namespace

Record::Record(const FileDecl& decl) {
    clearRecord(decl, *this);
}

void clearBuffer(const FileDecl& decl, std::span<std::uint8_t> bytes) {
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    for (const FieldDecl& f : decl.fields) {
        // A field past the end of a short buffer is left out; the fields that do fit are still
        // cleared.
        if (!fits(f, bytes))
            continue;
        // The zero fill above is already right for SHORT, LONG and date fields. These two types
        // need other bytes for their empty value.
        if (f.type == FieldType::String)
            std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(f.offset), f.size, ' ');
        else if (f.type == FieldType::Decimal)
            rt::packDecimal(rt::Decimal::fromInt(0), f.places, slot(f, bytes));
    }
}

void clearRecord(const FileDecl& decl, Record& record) {
    // The size has to be set first: clearBuffer skips fields that do not fit, so an empty vector
    // would get neither blanks nor packed zeros.
    record.bytes.assign(decl.recordLength, 0);
    clearBuffer(decl, record.bytes);
    record.memo.clear();
}

SetResult setText(const FieldDecl& field, std::span<std::uint8_t> bytes, std::string_view text) {
    if (SetResult r = checkTarget(field, bytes, {FieldType::String}); !r)
        return r;
    // Clipped before the size check, and that check counts bytes. The letters ab followed by two
    // blanks fit a field of 3 bytes and are stored as ab and one blank.
    std::string_view value = rt::clip(text);
    if (!rt::isValidUtf8(value))
        return refuse(SetStatus::NotUtf8, field, "the text is not valid UTF-8");
    if (value.size() > field.size)
        return refuse(SetStatus::TooLong, field,
                      "the text needs " + std::to_string(value.size()) +
                          " bytes, the field holds " + std::to_string(field.size));
    auto out = slot(field, bytes);
    std::memcpy(out.data(), value.data(), value.size());
    // The rest of the field is blanked so that a short text leaves nothing behind of a longer one
    // stored earlier.
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(value.size()), out.end(), ' ');
    return {};
}

// A date is a day number in the same little-endian form as a LONG, so setLong and setDate each
// accept both types. Only setDate refuses negative numbers.
SetResult setLong(const FieldDecl& field, std::span<std::uint8_t> bytes, std::int32_t value) {
    if (SetResult r = checkTarget(field, bytes, {FieldType::Long, FieldType::Date}); !r)
        return r;
    storeLittleEndian(slot(field, bytes), static_cast<std::uint32_t>(value));
    return {};
}

SetResult setShort(const FieldDecl& field, std::span<std::uint8_t> bytes, std::int32_t value) {
    if (SetResult r = checkTarget(field, bytes, {FieldType::Short}); !r)
        return r;
    // Must come before the cast below: 40000 kept in 16 bits would read back as -25536.
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max())
        return refuse(SetStatus::TooLarge, field,
                      std::to_string(value) + " does not fit SHORT (-32768..32767)");
    storeLittleEndian(slot(field, bytes), static_cast<std::uint16_t>(value));
    return {};
}

SetResult setDecimal(const FieldDecl& field, std::span<std::uint8_t> bytes,
                     const rt::Decimal& value) {
    if (SetResult r = checkTarget(field, bytes, {FieldType::Decimal}); !r)
        return r;
    // Packed into a local array first, so that whatever a failed packing leaves behind stays out
    // of the record. The span is cut to the field's size, which must be at most 16, the length of
    // the array.
    std::array<std::uint8_t, 16> room{};
    std::span<std::uint8_t> packed(room.data(), field.size);
    if (!rt::packDecimal(value, field.places, packed)) {
        return refuse(SetStatus::TooLarge, field,
                      value.toString() + " does not fit DECIMAL(" + std::to_string(field.size) +
                          "," + std::to_string(field.places) + ") (at most " +
                          rt::packedMaximum(static_cast<int>(field.size), field.places).toString() +
                          ")");
    }
    std::copy(packed.begin(), packed.end(), slot(field, bytes).begin());
    return {};
}

SetResult setDate(const FieldDecl& field, std::span<std::uint8_t> bytes, std::int32_t dayNumber) {
    if (SetResult r = checkTarget(field, bytes, {FieldType::Date, FieldType::Long}); !r)
        return r;
    if (dayNumber < 0)
        return refuse(SetStatus::TooLarge, field, "a day number is never negative");
    storeLittleEndian(slot(field, bytes), static_cast<std::uint32_t>(dayNumber));
    return {};
}

// The memo lives in record.memo, not in the byte buffer. It is kept as given, trailing blanks
// included, and its limit counts characters where that of a text field counts bytes. The
// assignment comes after the checks, so a refused text leaves the old memo.
SetResult setMemo(const FileDecl& decl, Record& record, std::string_view text) {
    if (!decl.memo)
        return SetResult{SetStatus::NoSuchField, decl.label + " has no memo"};
    // refuse takes nothing but the name from its field, so a declaration carrying the memo's name
    // is enough for the messages.
    FieldDecl asField{decl.memo->name, 0, FieldType::String, 0, 0};
    if (!rt::isValidUtf8(text))
        return refuse(SetStatus::NotUtf8, asField, "the text is not valid UTF-8");
    std::size_t chars = rt::characterCount(text);
    if (chars > decl.memo->maxCharacters)
        return refuse(SetStatus::TooLong, asField,
                      "the text has " + std::to_string(chars) + " characters, the memo holds " +
                          std::to_string(decl.memo->maxCharacters));
    record.memo.assign(text);
    return {};
}

// The view points into the caller's bytes: it must not outlive them, and it changes when they are
// written. getText makes a clipped copy instead.
std::string_view rawText(const FieldDecl& field, std::span<const std::uint8_t> bytes) {
    if (field.type != FieldType::String || !fits(field, bytes))
        return {};
    auto in = slot(field, bytes);
    return {reinterpret_cast<const char*>(in.data()), in.size()};
}

std::string getText(const FieldDecl& field, std::span<const std::uint8_t> bytes) {
    return std::string(rt::clip(rawText(field, bytes)));
}

// A wrong type or a short buffer also gives 0, so the caller cannot tell these from a stored 0.
std::int32_t getLong(const FieldDecl& field, std::span<const std::uint8_t> bytes) {
    if ((field.type != FieldType::Long && field.type != FieldType::Date) || !fits(field, bytes))
        return 0;
    return static_cast<std::int32_t>(loadLittleEndian(slot(field, bytes)));
}

std::int32_t getShort(const FieldDecl& field, std::span<const std::uint8_t> bytes) {
    if (field.type != FieldType::Short || !fits(field, bytes))
        return 0;
    // Narrowing to 16 bits brings the sign back: FF FF loads as 65535 and becomes -1.
    return static_cast<std::int16_t>(loadLittleEndian(slot(field, bytes)));
}

std::optional<rt::Decimal> getDecimal(const FieldDecl& field, std::span<const std::uint8_t> bytes) {
    if (field.type != FieldType::Decimal || !fits(field, bytes))
        return std::nullopt;
    return rt::unpackDecimal(slot(field, bytes), field.places);
}

bool formatDecimal(const FieldDecl& field, std::span<const std::uint8_t> bytes, std::string& out) {
    if (field.type != FieldType::Decimal || !fits(field, bytes))
        return false;
    return rt::formatPacked(slot(field, bytes), field.places, out);
}

// Goes through getLong, so it reads a LONG field as a day number too.
std::int32_t getDate(const FieldDecl& field, std::span<const std::uint8_t> bytes) {
    return getLong(field, bytes);
}

// The FieldDecl argument inside the lambda selects the overload that works on one field, so this
// does not call itself. The other setters by name work the same way.
SetResult setText(const FileDecl& decl, Record& r, std::string_view field, std::string_view text) {
    return byName(decl, field, [&](const FieldDecl& f) { return setText(f, r.bytes, text); });
}
SetResult setLong(const FileDecl& decl, Record& r, std::string_view field, std::int32_t value) {
    return byName(decl, field, [&](const FieldDecl& f) { return setLong(f, r.bytes, value); });
}
SetResult setShort(const FileDecl& decl, Record& r, std::string_view field, std::int32_t value) {
    return byName(decl, field, [&](const FieldDecl& f) { return setShort(f, r.bytes, value); });
}
SetResult setDecimal(const FileDecl& decl, Record& r, std::string_view field,
                     const rt::Decimal& value) {
    return byName(decl, field, [&](const FieldDecl& f) { return setDecimal(f, r.bytes, value); });
}
SetResult setDate(const FileDecl& decl, Record& r, std::string_view field, std::int32_t day) {
    return byName(decl, field, [&](const FieldDecl& f) { return setDate(f, r.bytes, day); });
}

// A name that is not declared gives the same empty value as a field of the wrong type. The getters
// by name below follow this too.
std::string getText(const FileDecl& decl, const Record& r, std::string_view field) {
    const FieldDecl* f = decl.field(field);
    return f ? getText(*f, r.bytes) : std::string();
}
std::int32_t getLong(const FileDecl& decl, const Record& r, std::string_view field) {
    const FieldDecl* f = decl.field(field);
    return f ? getLong(*f, r.bytes) : 0;
}
std::int32_t getShort(const FileDecl& decl, const Record& r, std::string_view field) {
    const FieldDecl* f = decl.field(field);
    return f ? getShort(*f, r.bytes) : 0;
}
std::optional<rt::Decimal> getDecimal(const FileDecl& decl, const Record& r,
                                      std::string_view field) {
    const FieldDecl* f = decl.field(field);
    return f ? getDecimal(*f, r.bytes) : std::nullopt;
}
std::int32_t getDate(const FileDecl& decl, const Record& r, std::string_view field) {
    const FieldDecl* f = decl.field(field);
    return f ? getDate(*f, r.bytes) : 0;
}

// Checks neither type nor length: the field must lie inside the buffer.
void storeText(const FieldDecl& f, std::string_view text, std::span<std::uint8_t> bytes) {
    const std::string_view fitted = rt::prefixWithinBytes(text, f.size);
    auto out = bytes.subspan(f.offset, f.size);
    std::memcpy(out.data(), fitted.data(), fitted.size());
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(fitted.size()), out.end(), ' ');
}

void storeNumber(const FieldDecl& f, std::int64_t number, std::span<std::uint8_t> bytes) {
    // Clamped to 32 bits before any narrowing, so the sign and the direction survive. 4294967301
    // would become 5 if cut to 32 bits; here it becomes 2147483647, and then 32767 for a SHORT.
    // After that setShort cannot refuse the number for its range.
    auto clamp32 = [](std::int64_t x) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(
            x, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    };
    switch (f.type) {
    case FieldType::String:
        return;
    case FieldType::Short:
        setShort(f, bytes,
                 std::clamp<std::int32_t>(clamp32(number), std::numeric_limits<std::int16_t>::min(),
                                          std::numeric_limits<std::int16_t>::max()));
        break;
    case FieldType::Decimal: {
        // Stored units are at the field's places already.
        auto out = bytes.subspan(f.offset, f.size);
        if (!rt::packUnits(number, out))
            rt::packUnits(0, out);
        break;
    }
    default: {
        // LONG and date land here and get four bytes, lowest first, whatever f.size says: -2 is
        // written as FE FF FF FF.
        auto v = static_cast<std::uint32_t>(clamp32(number));
        for (std::size_t i = 0; i < 4; ++i)
            bytes[f.offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
        break;
    }
    }
}

} // namespace rec
