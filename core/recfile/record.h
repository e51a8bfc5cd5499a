#pragma once
// Record buffers: the declared byte layout plus the memo, with typed field access.
// A set that does not fit its field is refused and leaves the buffer as it was: text is never
// cut, numbers never wrap.
#include "core/recfile/declaration.h"
#include "core/values/decimal.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rec {

struct Record {
    std::vector<std::uint8_t> bytes; // exactly the record length
    std::string memo;                // UTF-8; empty for files without a memo

    Record() = default;
    explicit Record(const FileDecl& decl); // a cleared record (see clearRecord)
    friend bool operator==(const Record&, const Record&) = default;
};

// Text fields all blanks, numbers and dates 0, decimals a packed zero, memo empty.
// (A zero-filled vector is not a cleared record: its decimals have no sign nibble.)
void clearRecord(const FileDecl& decl, Record& record);
void clearBuffer(const FileDecl& decl, std::span<std::uint8_t> bytes);

enum class SetStatus {
    Ok,
    NoSuchField, // the field is not declared in this file
    WrongType,   // e.g. setText on a LONG
    TooLong,     // text needs more bytes (memo: characters) than the field holds
    NotUtf8,     // text is not well-formed UTF-8
    TooLarge,    // number does not fit (decimal digits, SHORT range)
    BadBuffer,   // buffer is not exactly the record length
};

struct SetResult {
    SetStatus status = SetStatus::Ok;
    std::string
        message; // e.g. "KIT:COSTPER: 100000.00 does not fit DECIMAL(4,2) (at most 99999.99)"
    explicit operator bool() const { return status == SetStatus::Ok; }
};

// Text: trailing blanks of the value are padding and do not count; what remains must fit n bytes.
SetResult setText(const FieldDecl& field, std::span<std::uint8_t> bytes, std::string_view text);
SetResult setLong(const FieldDecl& field, std::span<std::uint8_t> bytes, std::int32_t value);
SetResult setShort(const FieldDecl& field, std::span<std::uint8_t> bytes, std::int32_t value);
SetResult setDecimal(const FieldDecl& field, std::span<std::uint8_t> bytes,
                     const rt::Decimal& value);
SetResult setDate(const FieldDecl& field, std::span<std::uint8_t> bytes, std::int32_t dayNumber);
// The memo: at most decl.memo->maxCharacters characters of UTF-8.
SetResult setMemo(const FileDecl& decl, Record& record, std::string_view text);

// A value as a file stores it, put into its field's bytes as reading does: text (stored without
// trailing blanks) padded with blanks, cut at a character's end should it not fit; a number
// clamped to what the field holds, a decimal too large for its bytes (only another tool could
// store one) as zero.
void storeText(const FieldDecl& field, std::string_view text, std::span<std::uint8_t> bytes);
void storeNumber(const FieldDecl& field, std::int64_t number, std::span<std::uint8_t> bytes);

// Getters read what is there; a getter of the wrong type gives the empty value.
std::string getText(const FieldDecl& field, std::span<const std::uint8_t> bytes);      // clipped
std::string_view rawText(const FieldDecl& field, std::span<const std::uint8_t> bytes); // padded
std::int32_t getLong(const FieldDecl& field, std::span<const std::uint8_t> bytes);
std::int32_t getShort(const FieldDecl& field, std::span<const std::uint8_t> bytes);
std::optional<rt::Decimal> getDecimal(const FieldDecl& field, std::span<const std::uint8_t> bytes);
std::int32_t getDate(const FieldDecl& field, std::span<const std::uint8_t> bytes);
// getDecimal(...)->toString() into out's storage; false, out untouched, when getDecimal gives
// nullopt.
bool formatDecimal(const FieldDecl& field, std::span<const std::uint8_t> bytes, std::string& out);

// By field name, for callers that hold the declaration (NoSuchField when not declared).
SetResult setText(const FileDecl& decl, Record& r, std::string_view field, std::string_view text);
SetResult setLong(const FileDecl& decl, Record& r, std::string_view field, std::int32_t value);
SetResult setShort(const FileDecl& decl, Record& r, std::string_view field, std::int32_t value);
SetResult setDecimal(const FileDecl& decl, Record& r, std::string_view field,
                     const rt::Decimal& value);
SetResult setDate(const FileDecl& decl, Record& r, std::string_view field, std::int32_t day);
std::string getText(const FileDecl& decl, const Record& r, std::string_view field);
std::int32_t getLong(const FileDecl& decl, const Record& r, std::string_view field);
std::int32_t getShort(const FileDecl& decl, const Record& r, std::string_view field);
std::optional<rt::Decimal> getDecimal(const FileDecl& decl, const Record& r,
                                      std::string_view field);
std::int32_t getDate(const FileDecl& decl, const Record& r, std::string_view field);

} // namespace rec
