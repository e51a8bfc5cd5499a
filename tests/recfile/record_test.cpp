// Record buffers: layout, limits, refusals that leave the buffer unchanged.
#include "core/values/text.h"
#include "support.h"

#include <gtest/gtest.h>

namespace {

using namespace rec;
using rec::testing::items;

TEST(RecordBuffer, ClearedRecordHasBlanksZerosAndPackedZeroDecimals) {
    Record r(items());
    // The whole declared layout of items takes 42 bytes; the memo is held outside it.
    ASSERT_EQ(r.bytes.size(), 42u);
    EXPECT_EQ(rawText(*items().field("ITM:CATALOG"), r.bytes), std::string(15, ' '));
    EXPECT_EQ(getLong(items(), r, "ITM:RECORDNO"), 0);
    EXPECT_EQ(getDecimal(items(), r, "ITM:TOTAL"), rt::Decimal::fromInt(0));
    EXPECT_TRUE(r.memo.empty());
}

TEST(RecordBuffer, NumbersAreLittleEndianAtTheirOffsets) {
    Record r(items());
    // The four bytes differ, so a wrong byte order shows: 0x01020304 is stored as 04 03 02 01 from
    // offset 0. The short -2 is 0xFFFE and is stored as FE FF at offsets 34 and 35.
    ASSERT_TRUE(setLong(items(), r, "ITM:RECORDNO", 0x01020304));
    ASSERT_TRUE(setShort(items(), r, "ITM:COUNT", -2));
    EXPECT_EQ(r.bytes[0], 0x04);
    EXPECT_EQ(r.bytes[3], 0x01);
    EXPECT_EQ(r.bytes[34], 0xFE);
    EXPECT_EQ(r.bytes[35], 0xFF);
    EXPECT_EQ(getShort(items(), r, "ITM:COUNT"), -2);
}

struct DecimalCase {
    const char* field;
    const char* value;
    bool fits;
};

class DecimalLimits : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalLimits, FitsOrIsRefusedLeavingTheBuffer) {
    const DecimalCase& c = GetParam();
    Record r(items());
    // A value other than zero is stored first, so a refused set that cleared or half wrote the
    // field would be noticed.
    ASSERT_TRUE(setDecimal(items(), r, c.field, *rt::Decimal::parse("12.34")));
    Record before = r;
    SetResult result = setDecimal(items(), r, c.field, *rt::Decimal::parse(c.value));
    EXPECT_EQ(static_cast<bool>(result), c.fits) << result.message;
    if (c.fits) {
        EXPECT_EQ(getDecimal(items(), r, c.field), *rt::Decimal::parse(c.value));
    } else {
        EXPECT_EQ(result.status, SetStatus::TooLarge);
        EXPECT_NE(result.message.find(c.field), std::string::npos);
        EXPECT_EQ(r, before);
    }
}

// Each field is tried at its largest value and one step past it: 99999.99 fits ITM:COSTPER and
// 100000.00 needs one digit too many. The sign takes no digit, so the negative limit is the same.
INSTANTIATE_TEST_SUITE_P(Cases, DecimalLimits,
                         ::testing::Values(DecimalCase{"ITM:COSTPER", "99999.99", true},
                                           DecimalCase{"ITM:COSTPER", "-99999.99", true},
                                           DecimalCase{"ITM:COSTPER", "100000.00", false},
                                           DecimalCase{"ITM:COSTPER", "-100000", false},
                                           DecimalCase{"ITM:TOTAL", "99999999999.99", true},
                                           DecimalCase{"ITM:TOTAL", "100000000000", false}));

struct TextCase {
    std::string text;
    bool fits;
    SetStatus status;
};

class TextLimits : public ::testing::TestWithParam<TextCase> {};

// A STRING(15) field: bytes count, characters do not; a split character is never stored.
TEST_P(TextLimits, FitsOrIsRefusedLeavingTheBuffer) {
    const TextCase& c = GetParam();
    Record r(items());
    ASSERT_TRUE(setText(items(), r, "ITM:CATALOG", "before"));
    Record before = r;
    SetResult result = setText(items(), r, "ITM:CATALOG", c.text);
    EXPECT_EQ(result.status, c.status) << result.message;
    if (c.fits)
        EXPECT_EQ(getText(items(), r, "ITM:CATALOG"), rt::clip(c.text));
    else
        EXPECT_EQ(r, before);
}

// The limit is 15 bytes. Thirteen letters and a two-byte character make 15 and fit, fourteen make
// 16 and do not; a three-byte character fits after twelve letters but not after thirteen. Blanks
// past the limit are dropped, not counted. The last case ends in a lead byte with nothing after
// it, which is not valid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLimits,
    ::testing::Values(TextCase{std::string(15, 'x'), true, SetStatus::Ok},
                      TextCase{std::string(16, 'x'), false, SetStatus::TooLong},
                      TextCase{std::string(15, 'x') + "   ", true, SetStatus::Ok},      // padding
                      TextCase{std::string(13, 'x') + "\xC3\xA9", true, SetStatus::Ok}, // 15 bytes
                      TextCase{std::string(14, 'x') + "\xC3\xA9", false, SetStatus::TooLong},
                      TextCase{std::string(12, 'x') + "\xE2\x82\xAC", true, SetStatus::Ok},
                      TextCase{std::string(13, 'x') + "\xE2\x82\xAC", false, SetStatus::TooLong},
                      TextCase{"ab\xC3", false, SetStatus::NotUtf8}));

TEST(RecordBuffer, FortyByteFieldWithMultiByteCharacterAtTheBoundary) {
    FileDecl decl{"TstSer", "TSTSER", 40, {stringField("SER:SERIAL", 0, 40)}, std::nullopt, {}};
    Record r(decl);
    // 38 letters and a two-byte character make exactly 40 bytes; with 39 letters only half of the
    // character would fit, so the whole text is refused.
    EXPECT_TRUE(setText(decl, r, "SER:SERIAL", std::string(38, 'a') + "\xC3\xBC"));
    EXPECT_EQ(getText(decl, r, "SER:SERIAL").size(), 40u);
    Record before = r;
    SetResult refused = setText(decl, r, "SER:SERIAL", std::string(39, 'a') + "\xC3\xBC");
    EXPECT_EQ(refused.status, SetStatus::TooLong);
    EXPECT_EQ(r, before);
}

TEST(RecordBuffer, RefusalsOfWrongTypeRangeAndName) {
    Record r(items());
    Record before = r;
    EXPECT_EQ(setText(items(), r, "ITM:RECORDNO", "1").status, SetStatus::WrongType);
    // 40000 lies above 32767, the most a 16-bit short can hold, and is refused instead of wrapping
    // to a negative number.
    EXPECT_EQ(setShort(items(), r, "ITM:COUNT", 40000).status, SetStatus::TooLarge);
    EXPECT_EQ(setLong(items(), r, "ITM:NOPE", 1).status, SetStatus::NoSuchField);
    EXPECT_EQ(r, before);
}

TEST(RecordBuffer, MemoCountsCharactersNotBytes) {
    Record r(items());
    std::string umlauts;
    for (int i = 0; i < 400; ++i)
        umlauts += "\xC3\xBC";
    // 400 two-byte characters are 800 bytes and still fit, so the limit is 400 characters. One
    // more is refused and the earlier memo stays.
    EXPECT_TRUE(setMemo(items(), r, umlauts));
    EXPECT_EQ(setMemo(items(), r, umlauts + "x").status, SetStatus::TooLong);
    EXPECT_EQ(r.memo, umlauts);
}

TEST(Declaration, ValidationRejectsUnsafeOrUnsoundDeclarations) {
    struct Case {
        const char* why;
        FileDecl decl;
    };
    auto base = [] { return rec::testing::categories(); };
    std::vector<Case> cases;
    {
        FileDecl d = base();
        d.label = "Kit\"Cat";
        cases.push_back({"quote in label", d});
    }
    {
        FileDecl d = base();
        d.diskName = "../KITCAT";
        cases.push_back({"directory in disk name", d});
    }
    {
        FileDecl d = base();
        d.fields[0].size = 16;
        cases.push_back({"field outside record", d});
    }
    {
        FileDecl d = base();
        d.keys[0].field = "CAT:NONE";
        cases.push_back({"key without field", d});
    }
    {
        FileDecl d = base();
        d.fields.push_back(stringField("X:CAT ALOG", 0, 1));
        cases.push_back({"blank in column", d});
    }
    EXPECT_EQ(validateDeclaration(base()), "");
    EXPECT_EQ(validateDeclaration(items()), "");
    for (const Case& c : cases)
        EXPECT_NE(validateDeclaration(c.decl), "") << c.why;
}

TEST(KeyPosition, RoundTripsAndRejectsGarbage) {
    int key = 0;
    std::int64_t number = 0;
    Value value;
    // The value contains the separator itself, so parsing must take everything after the second
    // bar as the value. Blanks added at the end of the text must not become part of it.
    std::string text = formatPosition(1, 17, std::string("Lenses | 50 mm"));
    ASSERT_TRUE(parsePosition(text + "     ", key, number, value));
    EXPECT_EQ(key, 1);
    EXPECT_EQ(number, 17);
    EXPECT_EQ(std::get<std::string>(value), "Lenses | 50 mm");
    // Among the refused texts are a record number of 0, a missing value, an unknown type letter,
    // an integer value that is not a number and a negative key.
    for (const char* bad : {"", "x", "1|0|Ta", "1|5|", "1|5|Q1", "1|5|Iabc", "-1|5|T"})
        EXPECT_FALSE(parsePosition(bad, key, number, value)) << bad;
}

} // namespace
