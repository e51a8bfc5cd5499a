/*
 * Checks the CSV writer and reader against each other and against fixed texts. Each call of next()
 * replaces the fields and the error: it returns true for a malformed record too, with the error
 * filled, and false once the text is used up. line() gives the line on which the record just read
 * begins.
 */
#include "app/exchange/csv.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace exchange {
namespace {

using Fields = std::vector<std::string>;

// Reads the first record only. The expectation holds for a broken record as well, since next()
// reports that through `error`.
Fields readOne(const std::string& text, std::string& error) {
    CsvReader reader(text);
    Fields fields;
    EXPECT_TRUE(reader.next(fields, error));
    return fields;
}

TEST(Csv, FieldsComeBackByteForByteWhateverTheyHold) {
    // The empty fields at both ends check that a leading and a trailing comma each still yield a
    // field.
    const Fields nasty = {"",
                          "plain",
                          "comma, inside",
                          "\"quoted\"",
                          "a \"\" pair",
                          "line\r\nbreak",
                          "bare\nLF",
                          "bare\rCR",
                          "\r\n",
                          "  leading and trailing  ",
                          "accents éàü — €",
                          "\"",
                          ",",
                          ""};
    std::string text;
    CsvWriter writer(text);
    for (const std::string& field : nasty)
        writer.field(field);
    writer.endRecord();
    writer.field("second");
    writer.endRecord();

    CsvReader reader(text);
    Fields fields;
    std::string error;
    ASSERT_TRUE(reader.next(fields, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(fields, nasty);
    EXPECT_EQ(reader.line(), 1u);
    ASSERT_TRUE(reader.next(fields, error));
    EXPECT_EQ(fields, Fields{"second"});
    // The four line breaks inside the first record's fields count (CR LF, LF, CR, CR LF).
    EXPECT_EQ(reader.line(), 6u);
    EXPECT_FALSE(reader.next(fields, error));
}

TEST(Csv, OnlyFieldsThatNeedItAreQuoted) {
    std::string text;
    CsvWriter writer(text);
    writer.field("a b");
    writer.field("1.50");
    writer.field("x,y");
    writer.field("say \"hi\"");
    writer.endRecord();
    // The last field ends in three quotes: two stand for the one after hi, the third closes the
    // field.
    EXPECT_EQ(text, "a b,1.50,\"x,y\",\"say \"\"hi\"\"\"\r\n");
}

TEST(Csv, ReadsBareLineFeedsAByteOrderMarkAndALastLineWithoutItsEnd) {
    // The literal is split because a and b are hex digits and would otherwise be read as part of
    // the last escape.
    CsvReader reader("\xEF\xBB\xBF"
                     "a,b\nc,\"d\"\ne");
    Fields fields;
    std::string error;
    ASSERT_TRUE(reader.next(fields, error));
    EXPECT_EQ(fields, (Fields{"a", "b"}));
    ASSERT_TRUE(reader.next(fields, error));
    EXPECT_EQ(fields, (Fields{"c", "d"}));
    EXPECT_EQ(reader.line(), 2u);
    ASSERT_TRUE(reader.next(fields, error));
    EXPECT_EQ(fields, Fields{"e"});
    EXPECT_EQ(error, "");
    EXPECT_FALSE(reader.next(fields, error));
}

TEST(Csv, ARecordThatIsNotWellFormedSaysWhyAndReadingGoesOnAtTheNextLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"a,\"b\"c,d\r\nnext\r\n", "text follows a closing quote"},
        {"a,b\"c\r\nnext\r\n", "a quote inside a field that does not begin with one"},
    };
    for (const Case& c : cases) {
        CsvReader reader(c.text);
        Fields fields;
        std::string error;
        ASSERT_TRUE(reader.next(fields, error));
        EXPECT_EQ(error, c.error) << c.text;
        // The rest of the broken line is dropped, so `next` is read as a record of its own and the
        // earlier error is cleared.
        ASSERT_TRUE(reader.next(fields, error)) << c.text;
        EXPECT_EQ(error, "");
        EXPECT_EQ(fields, Fields{"next"});
        EXPECT_EQ(reader.line(), 2u);
    }
    std::string error;
    // Inside an open quote the line break is content, so the field runs to the end of the text and
    // no later line is left to go on from.
    readOne("a,\"never closed\r\nmore", error);
    EXPECT_EQ(error, "a quoted field is not closed");
}

} // namespace
} // namespace exchange
