/*
 * Takes whole catalogues out to CSV and back, and checks how an import treats lines it cannot use.
 * A test enters a catalogue, fills it, runs runImport on CSV sources and compares contents() or
 * single fields afterwards. The import works from a plan of actions and refused lines: a bad line
 * is refused alone while the result stays ok, but a bad header, a stop from the progress callback
 * or a stale preview fails the whole import and leaves the files as they were.
 */
#include "core/values/date.h"
#include "tests/exchange/fixture.h"
#include "tests/support/other_station.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace exchange::testing {
namespace {

using namespace data;

// Gives an empty string for zero times. The count is of pieces, not bytes: ten times "é" is 20
// bytes in UTF-8.
std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Records that CSV finds hard: accents, commas, quotes, line breaks of every kind inside fields,
// empty fields, leading blanks, and every field at its longest.
void addNastyCatalogue() {
    for (const char* name : {"Objectifs é", "Lens, tele", "\"Q\"", "ééééééé"})
        support::addCategory(name);
    for (const char* name : {"Voigtländer", "A,B \"C\"", "Zeiss"})
        support::addMake(name);
    // This vendor is built field by field because the short helper takes only a number and a name.
    // The record is cleared first so that nothing from an earlier one is appended with it.
    KitVen.clear();
    for (auto [field, text] : std::initializer_list<std::pair<TextField, std::string>>{
             {VEN_VENDORID, "   7"},
             {VEN_NAME, "Foto Größe, \"GmbH\""},
             {VEN_CONTACT, repeat("ü", 17)},
             {VEN_ADDRESS1, "Line one\r\n"},
             {VEN_ADDRESS2, ""},
             {VEN_CITY, "Zürich"},
             {VEN_STATE, "ZH"},
             {VEN_ZIPCODE, "8001"},
             {VEN_TELEPHONE, "+41 44 000 0000"},
             {VEN_FAX, ","},
             {VEN_EMAIL, "a@b.ch"},
             {VEN_ACCOUNTNO, repeat("9", 35)},
             {VEN_COUNTRY, "CH"}})
        ASSERT_TRUE(field.set(text)) << field.name();
    ASSERT_TRUE(KitVen.append());
    support::addVendor("  10", "Plain"); // vendor numbers as the files hold them
    KitPer.clear();
    ASSERT_TRUE(PER_YOURNAME.set("Zoë \"Z\" Ölund, Jr."));
    ASSERT_TRUE(PER_YOURCOMPANY.set(repeat("x", 35)));
    ASSERT_TRUE(PER_PAGELENGTH.set(-66));
    ASSERT_TRUE(PER_PAGEWIDTH.set("80"));
    ASSERT_TRUE(KitPer.append());

    // Two limits are met exactly here. A model holds 20 bytes, which ten "é" fill; notes hold 400
    // characters, and 133 times three plus one is 400, though that text is 668 bytes long. The
    // jump from number 4 to 99 shows that an import keeps the numbers it is given instead of
    // counting afresh.
    const std::vector<Item> items = {
        {1, "Objectifs é", "Voigtländer", "   7", "Nokton 40 f/1,2", "S/N \"α\"", "Très bien",
         "2023-01-31", "Visa", "1234.50", "2", "2469.00",
         "Fünf Sterne — très bien\r\nzweite Zeile\nthird\rfourth, \"fifth\""},
        {2, "Lens, tele", "A,B \"C\"", "  10", "The \"Nifty\" 50", "", "", "", "", "", "", "", ""},
        {3, "\"Q\"", "Zeiss", "  10", repeat("é", 10), repeat(",", 40), repeat("\"", 40),
         "9999-12-31", "Other", "99999.99", "99999", "99999999999.99", repeat("€\r\n", 133) + "€"},
        {4, "ééééééé", "Zeiss", "   7", "  leading", "\r\n", "\n", "1799-12-30", "M.O.", "-1.50",
         "1", "-1.50", repeat("n", 400)},
        {99, "Objectifs é", "Zeiss", "  10", ",", "\"", " ", "2000-02-29", "Cash", "0.01", "",
         "0.00", "\"\""},
    };
    for (const Item& item : items)
        addItem(item);
}

TEST_F(ExchangeTest, ExportThenImportIntoAnEmptyCatalogueGivesTheSameRecordsAndNotes) {
    enter("source");
    addNastyCatalogue();
    const Contents before = contents();
    const std::vector<Source> sources = exportAll();

    enter("target");
    // Adding missing names is not asked for, and the target starts empty, so the items must find
    // their categories, makes and vendors among the other sources of the same import.
    const ImportResult result = runImport(sources, {});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result.plan.refused.empty());
    // Categories, makes, vendors, the one KitPer record and items, 15 in all.
    EXPECT_EQ(result.plan.count(ActionKind::Add), 4u + 3u + 2u + 1u + 5u);
    EXPECT_EQ(contents(), before);
    // And the CSV written from the copy is the same CSV, byte for byte.
    const std::vector<Source> again = exportAll();
    // Sources are compared by position, so exportAll has to give the files in the same order each
    // time.
    for (std::size_t i = 0; i < sources.size(); ++i)
        EXPECT_EQ(again[i].text, sources[i].text) << sources[i].name;
}

TEST_F(ExchangeTest, TheCsvHasAHeaderOfFieldNamesIsoDatesAndAmountsWithAPoint) {
    enter("c");
    support::addCategory("Lens");
    support::addMake("Nikon");
    support::addVendor("1", "Shop");
    addItem({5, "Lens", "Nikon", "1", "F3", "", "", "2024-03-09", "", "1234.5", "1", "1234.50",
             "a, b"});
    // Columns follow the file's own field order, not the order of the values given to addItem. The
    // cost 1234.5 is written with two decimals, and only the notes need quotes because of their
    // comma.
    EXPECT_EQ(exported(KitEqu),
              "KIT:RECORDNO,KIT:MAKE,KIT:DATEOFPURCHASE,KIT:PAYMENTMETHOD,KIT:CATALOG,KIT:MODEL,"
              "KIT:SERIAL,KIT:DESCRIPTION,KIT:VENDORID,KIT:COSTPER,KIT:NUMBEROFIEMS,KIT:TOTAL,"
              "KIT:NOTES\r\n"
              "5,Nikon,2024-03-09,,Lens,F3,,,1,1234.50,1,1234.50,\"a, b\"\r\n");
}

TEST_F(ExchangeTest, TheJoinedEquipmentCarriesTheNamesItsCategoryMakeAndVendorHaveOnFile) {
    enter("c");
    support::addCategory("Lens");
    support::addMake("Nikon");
    support::addVendor("1", "Camera, \"Shop\"");
    // The item spells both names in another case. The match ignores case, and the joined columns
    // show the spelling on file.
    addItem({1, "LENS", "nikon", "1", "F3"});
    addItem({2, "Gone", "Nikon", "2", "F4"}); // category and vendor not on file
    const std::string csv = exported(KitEqu, true);
    EXPECT_NE(csv.find(",KIT:NOTES,CAT:CATALOG,MOD:MAKE,VEN:NAME\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",,Lens,Nikon,\"Camera, \"\"Shop\"\"\"\r\n"), std::string::npos) << csv;
    // A name that is not on file leaves its joined column empty and the item is still exported.
    // The three commas before Nikon enclose the empty notes and the empty category.
    EXPECT_NE(csv.find(",,,Nikon,\r\n"), std::string::npos) << csv;
}

// The line is the one on which the record begins, counted from 1 with the header included.
struct RefusedLine {
    std::size_t line;
    const char* reason;
};

TEST_F(ExchangeTest, EveryRefusedLineIsToldWithItsNumberAndReasonAndTheRestIsImported) {
    enter("c");
    support::addCategory("Lens");
    support::addMake("Nikon");
    support::addVendor("1", "Shop");
    // Numbers beside the rows are lines of the text, not records. The row with a break inside
    // quotes takes up 10 and 11, so the next begins on 12. The unclosed quote has to come last,
    // because it would swallow any rows after it.
    const std::string text =
        "KIT:RECORDNO,KIT:CATALOG,KIT:MAKE,KIT:VENDORID,KIT:MODEL,KIT:DATEOFPURCHASE,"
        "KIT:COSTPER,KIT:NOTES\r\n"
        "1,Lens,Nikon,1,Good,2020-01-31,10.00,ok\r\n"               // 2
        "2,Lens,Nikon,1,BadDate,2020-02-30,1.00,\r\n"               // 3
        "3,Flash,Nikon,1,X,,,\r\n"                                  // 4
        "4,Lens,Nikon,1,ThisModelIsLongerThan20,,,\r\n"             // 5
        "5,Lens,Nikon,1,Y,,\"1,50\",\r\n"                           // 6
        "6,Lens,Nikon,1,Z,,1.505,\r\n"                              // 7
        "7,Lens,Nikon,1\r\n"                                        // 8
        "1,Lens,Nikon,1,Dup,,,\r\n"                                 // 9
        "8,lens,NIKON,1,\"multi\r\nline\",,,\"say \"\"hi\"\"\"\r\n" // 10 and 11
        "9,Lens,Canon,2,W,03/04/2020,100000.00,\r\n"                // 12
        "10,Lens,Nikon,1,V,,," +
        repeat("n", 401) +
        "\r\n"                                  // 13
        "x,Lens,Nikon,1,U,,,\r\n"               // 14
        "\r\n"                                  // 15: blank, passed over
        "11,Lens,Nikon,1,T,,,\"not closed\r\n"; // 16
    const RefusedLine expected[] = {
        {3, "KIT:DATEOFPURCHASE: bad date (year-month-day wanted): \"2020-02-30\""},
        {4, "unknown category \"Flash\""},
        {5, "KIT:MODEL: longer than 20 bytes: \"ThisModelIsLongerThan20\""},
        {6, "KIT:COSTPER: not an amount (digits and a point): \"1,50\""},
        {7, "KIT:COSTPER: more than 2 decimal places: \"1.505\""},
        {8, "4 fields where the first line names 8"},
        {9, "record number 1 is on line 2 already"},
        {12, "KIT:DATEOFPURCHASE: bad date (year-month-day wanted): \"03/04/2020\"; "
             "KIT:COSTPER: too large: \"100000.00\""},
        {13, "KIT:NOTES: longer than 400 characters"},
        {14, "KIT:RECORDNO: not a whole number: \"x\""},
        {16, "a quoted field is not closed"},
    };
    const ImportResult result = runImport({csv(text)}, {});
    // Refused lines do not make the import fail; ok speaks for the run as a whole.
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.plan.refused.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(result.plan.refused[i].line, expected[i].line);
        EXPECT_EQ(result.plan.refused[i].reason, expected[i].reason);
    }
    const Contents now = contents();
    const auto& items = now[std::size_t(FileId::KitEqu)];
    // Only the rows numbered 1 and 8 pass. The second use of number 1 is refused, so the first
    // keeps its model.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(KIT_MODEL.get(items[0]), "Good");
    EXPECT_EQ(KIT_NOTES.get(items[0]), "ok");
    EXPECT_EQ(KIT_MODEL.get(items[1]), "multi\r\nline");
    EXPECT_EQ(KIT_NOTES.get(items[1]), "say \"hi\"");
    // The last accepted row spans two lines and is known by the first of them.
    EXPECT_EQ(result.plan.actions.back().line, 10u);
}

TEST_F(ExchangeTest, UnknownCategoriesMakesAndVendorsAreAddedOnTheWayOnlyWhenAsked) {
    enter("c");
    support::addCategory("Lens");
    // The name column belongs to the vendor file, not to the items. It supplies the name when a
    // vendor has to be added; the third row leaves it empty, and the vendor still gets the name
    // from the first.
    const std::string text = "KIT:CATALOG,KIT:MAKE,KIT:VENDORID,KIT:MODEL,VEN:NAME\r\n"
                             "Flash,Zeiss,9,A,\"Foto Größe, GmbH\"\r\n"
                             "flash,Zeiss,9,B,\"Foto Größe, GmbH\"\r\n"
                             "Lens,Zeiss,9,C,\r\n";
    const ImportResult refused = runImport({csv(text)}, {});
    ASSERT_TRUE(refused.ok) << refused.error;
    ASSERT_EQ(refused.plan.refused.size(), 3u);
    EXPECT_EQ(refused.plan.refused[0].reason,
              "unknown category \"Flash\"; unknown make \"Zeiss\"; unknown vendor \"9\"");
    // This row's category is on file, so only the make and the vendor are told.
    EXPECT_EQ(refused.plan.refused[2].reason, "unknown make \"Zeiss\"; unknown vendor \"9\"");
    EXPECT_TRUE(contents()[std::size_t(FileId::KitEqu)].empty());

    const ImportResult added = runImport({csv(text)}, {.addMissing = true});
    ASSERT_TRUE(added.ok) << added.error;
    EXPECT_TRUE(added.plan.refused.empty());
    const Contents now = contents();
    // "Flash" and "flash" count as one category, stored in the spelling that came first.
    ASSERT_EQ(now[std::size_t(FileId::KitCat)].size(), 2u); // Lens, and Flash once
    EXPECT_EQ(CAT_CATALOG.get(now[std::size_t(FileId::KitCat)][1]), "Flash");
    ASSERT_EQ(now[std::size_t(FileId::KitMod)].size(), 1u);
    ASSERT_EQ(now[std::size_t(FileId::KitVen)].size(), 1u);
    // The number is padded on the left to four places, so 9 is stored with three blanks before it.
    EXPECT_EQ(VEN_VENDORID.get(now[std::size_t(FileId::KitVen)][0]), "   9");
    EXPECT_EQ(VEN_NAME.get(now[std::size_t(FileId::KitVen)][0]), "Foto Größe, GmbH");
    const auto& items = now[std::size_t(FileId::KitEqu)];
    ASSERT_EQ(items.size(), 3u);
    // Items without a record number get the next ones.
    EXPECT_EQ(KIT_RECORDNO.get(items[0]), 1);
    EXPECT_EQ(KIT_RECORDNO.get(items[2]), 3);
}

TEST_F(ExchangeTest, APlainVendorNumberIsTakenInTheFormTheFilesHoldVendorNumbers) {
    enter("c");
    support::addCategory("Lens");
    support::addMake("Nikon");
    support::addVendor("   1", "Shop");
    // Vendor 12 is imported on its own first, so that the items below can find it on file. The
    // prefix of the column names tells which file the text is for.
    const ImportResult vendors = runImport({csv("VEN:VENDORID,VEN:NAME\r\n12,New\r\n")}, {});
    ASSERT_TRUE(vendors.ok) << vendors.error;
    const ImportResult items = runImport({csv("KIT:CATALOG,KIT:MAKE,KIT:VENDORID,KIT:MODEL\r\n"
                                              "Lens,Nikon,1,A\r\n"
                                              "Lens,Nikon,12,B\r\n"
                                              "Lens,Nikon,2,C\r\n")},
                                         {});
    ASSERT_TRUE(items.ok) << items.error;
    ASSERT_EQ(items.plan.refused.size(), 1u);
    EXPECT_EQ(items.plan.refused[0].reason, "unknown vendor \"2\"");
    const Contents now = contents();
    EXPECT_EQ(VEN_VENDORID.get(now[std::size_t(FileId::KitVen)][1]), "  12");
    const auto& stored = now[std::size_t(FileId::KitEqu)];
    ASSERT_EQ(stored.size(), 2u);
    // The item holds the padded number too, the same form as the vendor record it points to.
    EXPECT_EQ(KIT_VENDORID.get(stored[0]), "   1");
    EXPECT_EQ(KIT_VENDORID.get(stored[1]), "  12");
}

TEST_F(ExchangeTest, ALineThatNamesARecordOnFileChangesItAndOneThatEqualsItIsLeftAlone) {
    enter("c");
    support::addCategory("Lens");
    support::addMake("Nikon");
    support::addVendor("1", "Shop");
    addItem({1, "Lens", "Nikon", "1", "F3", "", "", "", "", "", "", "", "first notes"});
    addItem({2, "Lens", "Nikon", "1", "F4", "", "", "", "", "", "", "", "second notes"});
    std::string text = exported(KitEqu);
    // The commas on both sides make the match a whole field, and the row keeps its record number,
    // which is what ties it to the item on file.
    text.replace(text.find(",F3,"), 4, ",F3 HP,");
    // Thirteen values in the order of the exported header. Number 3 is not on file, so this row is
    // an addition.
    text += "3,Nikon,2024-01-01,,Lens,FM2,,,1,0.00,,0.00,\r\n";
    const ImportResult result = runImport({csv(text)}, {});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.plan.count(ActionKind::Change), 1u);
    EXPECT_EQ(result.plan.count(ActionKind::Add), 1u);
    // The F4 row comes back just as it was exported, so it is counted here and calls for no
    // action.
    EXPECT_EQ(result.plan.unchanged, 1u);
    const auto items = contents()[std::size_t(FileId::KitEqu)];
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(KIT_MODEL.get(items[0]), "F3 HP");
    // The changed row still carries its notes column, and the notes come through the change
    // intact.
    EXPECT_EQ(KIT_NOTES.get(items[0]), "first notes");
    EXPECT_EQ(KIT_MODEL.get(items[1]), "F4");
    EXPECT_EQ(KIT_MODEL.get(items[2]), "FM2");
    EXPECT_EQ(KIT_DATEOFPURCHASE.get(items[2]), *rt::dayNumber({2024, 1, 1}));
}

TEST_F(ExchangeTest, AHeaderThatNamesNoFileImportsNothing) {
    enter("c");
    struct Case {
        const char* text;
        const char* error;
    };
    // Each text has a different fault in its header. The repeated column differs only in case, so
    // column names are compared without regard to it. The last one has good columns but lacks the
    // vendor number, which a vendor row cannot do without.
    const Case cases[] = {
        {"", "test.csv: it is empty"},
        {"NAME,CITY\r\n", "test.csv: the column \"NAME\" is no field of a catalogue file"},
        {"KIT:MODEL,KIT:COLOUR\r\nx,y\r\n",
         "test.csv: the column \"KIT:COLOUR\" is no field of KitEqu"},
        {"CAT:CATALOG,cat:catalog\r\nx,y\r\n", "test.csv: the column \"cat:catalog\" comes twice"},
        {"VEN:NAME\r\nShop\r\n", "test.csv: the column \"VEN:VENDORID\" is missing"},
    };
    for (const Case& c : cases) {
        const ImportResult result = runImport({csv(c.text)}, {});
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.error);
    }
    // Even the texts with a row below the header must have written nothing.
    for (const auto& records : contents())
        EXPECT_TRUE(records.empty());
}

// 1,500 new items and categories to add before them, on a catalogue that holds records already.
std::string manyItems() {
    std::string text = "KIT:CATALOG,KIT:MAKE,KIT:VENDORID,KIT:MODEL,KIT:NOTES\r\n";
    // The remainder gives seven names, Cat0 to Cat6, so with the items an import that adds what is
    // missing makes 1,507 records.
    for (int i = 0; i < 1500; ++i)
        text += "Cat" + std::to_string(i % 7) + ",Nikon,1,M" + std::to_string(i) + ",n\r\n";
    return text;
}

TEST_F(ExchangeTest, AnImportStoppedHalfWayLeavesEveryFileAsItWas) {
    enter("c");
    support::addCategory("Lens");
    support::addMake("Nikon");
    support::addVendor("1", "Shop");
    addItem({1, "Lens", "Nikon", "1", "F3"});
    const Contents before = contents();
    std::size_t stoppedAt = 0;
    // The callback gets the records written so far and the total, and returning false stops the
    // import. The first call that reaches 1000 does so.
    const ImportResult result = runImport({csv(manyItems())}, {.addMissing = true}, nullptr,
                                          [&](std::size_t written, std::size_t total) {
                                              EXPECT_EQ(total, 1507u);
                                              stoppedAt = written;
                                              return written < 1000;
                                          });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "The import was stopped; nothing was imported.");
    // Exactly 1000 also shows that the callback is not called again after it has said stop.
    EXPECT_EQ(stoppedAt, 1000u);
    EXPECT_EQ(contents(), before);
    // The files are free again: the same import goes through.
    EXPECT_TRUE(runImport({csv(manyItems())}, {.addMissing = true}).ok);
    // The item that was there before and the 1,500 new ones.
    EXPECT_EQ(contents()[std::size_t(FileId::KitEqu)].size(), 1501u);
}

TEST_F(ExchangeTest, AnImportIsRefusedWholeWhenAnotherStationChangedWhatThePreviewShowed) {
    enter("c");
    support::addCategory("Lens");
    support::addMake("Nikon");
    support::addVendor("1", "Shop");
    const std::string text = "KIT:CATALOG,KIT:MAKE,KIT:VENDORID,KIT:MODEL\r\n"
                             "Flash,Nikon,1,A\r\n"
                             "Lens,Nikon,1,B\r\n";
    // The plan is made before the other station writes, so it describes a catalogue that no longer
    // exists when the import runs.
    const ImportPlan preview = planImport({csv(text)}, {.addMissing = true});
    ASSERT_EQ(preview.actions.size(), 3u); // Flash, then the two items
    EXPECT_EQ(preview.actions[0].what, "category \"Flash\" (not on file)");
    const Contents before = contents();
    {
        // The inner block ends the other station before the contents are read and the import
        // begins.
        support::OtherStation other;
        ASSERT_EQ(
            other.add({.category = "Lens", .make = "Nikon", .model = "Theirs", .vendor = "1"}), "");
    }
    const Contents theirs = contents();
    ASSERT_NE(theirs, before);
    // Handing over the preview makes the import hold it against the catalogue as it is now. None
    // of the planned records may be written when they differ, and the other station's item must
    // stay.
    const ImportResult result = runImport({csv(text)}, {.addMissing = true}, &preview);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "The catalogue changed since the preview; look at the import again.");
    EXPECT_EQ(contents(), theirs);
}

} // namespace
} // namespace exchange::testing
