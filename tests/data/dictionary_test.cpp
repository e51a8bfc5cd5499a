/*
 * Holds the data dictionary to fixed names, byte offsets, lengths and key rules, then checks how
 * records behave in memory and on disk. The first tests compare the declarations with tables of
 * expected values; the value and chain tests need only buffers. Tests on the DictionaryFiles
 * fixture first create and open each file in AllFiles. A field handle such as CAT_CATALOG reads
 * and writes the current chain's buffer, so a value is set before append or getByKey and read
 * after next. The current chain is shared state, so tests that switch it end by going back to
 * MainChain.
 */
#include "core/chains/chain.h"
#include "core/dictionary/dictionary.h"
#include "tests/support/work_folder.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace data;

using rec::FieldType;

// One expected row of the dictionary. Offset and size are in bytes from the start of the record.
struct FieldCase {
    FieldRef field;
    std::string_view name;
    std::size_t offset;
    FieldType type;
    std::size_t size;
    // Empty where the field has no picture: the Long and Short fields, and PER_PAGEWIDTH although
    // it is a String.
    std::string_view picture;
};

// The handles procedures use must land on the declared bytes.
const FieldCase Fields[] = {
    {CAT_CATALOG, "CAT:CATALOG", 0, FieldType::String, 15, "s15"},
    {KIT_RECORDNO, "KIT:RECORDNO", 0, FieldType::Long, 4, ""},
    {KIT_MAKE, "KIT:MAKE", 4, FieldType::String, 20, "s20"},
    {KIT_DATEOFPURCHASE, "KIT:DATEOFPURCHASE", 24, FieldType::Date, 4, "d4"},
    {KIT_PAYMENTMETHOD, "KIT:PAYMENTMETHOD", 28, FieldType::String, 5, "s5"},
    {KIT_CATALOG, "KIT:CATALOG", 33, FieldType::String, 15, "s15"},
    {KIT_MODEL, "KIT:MODEL", 48, FieldType::String, 20, "s20"},
    {KIT_SERIAL, "KIT:SERIAL", 68, FieldType::String, 40, "s40"},
    {KIT_DESCRIPTION, "KIT:DESCRIPTION", 108, FieldType::String, 40, "s40"},
    {KIT_VENDORID, "KIT:VENDORID", 148, FieldType::String, 4, "s4"},
    {KIT_COSTPER, "KIT:COSTPER", 152, FieldType::Decimal, 4, "n7.2"},
    {KIT_NUMBEROFITEMS, "KIT:NUMBEROFIEMS", 156, FieldType::String, 5, "s5"},
    {KIT_TOTAL, "KIT:TOTAL", 161, FieldType::Decimal, 7, "n10.2"},
    {MOD_MAKE, "MOD:MAKE", 0, FieldType::String, 20, "s20"},
    {PER_YOURNAME, "PER:YOURNAME", 0, FieldType::String, 30, "s30"},
    {PER_YOURCOMPANY, "PER:YOURCOMPANY", 30, FieldType::String, 35, "s35"},
    {PER_YOURADDRESS1, "PER:YOURADDRESS1", 65, FieldType::String, 35, "s35"},
    {PER_YOURADDRESS2, "PER:YOURADDRESS2", 100, FieldType::String, 35, "s35"},
    {PER_CITY, "PER:CITY", 135, FieldType::String, 20, "s20"},
    {PER_STATE, "PER:STATE", 155, FieldType::String, 2, "s2"},
    {PER_ZIPCODE, "PER:ZIPCODE", 157, FieldType::String, 15, "s15"},
    {PER_COUNTRY, "PER:COUNTRY", 172, FieldType::String, 15, "s15"},
    {PER_PAGELENGTH, "PER:PAGELENTH", 187, FieldType::Short, 2, ""},
    {PER_PAGEWIDTH, "PER:PAGEWIDTH", 189, FieldType::String, 3, ""},
    {VEN_VENDORID, "VEN:VENDORID", 0, FieldType::String, 4, "s4"},
    {VEN_NAME, "VEN:NAME", 4, FieldType::String, 35, "s35"},
    {VEN_CONTACT, "VEN:CONTACT", 39, FieldType::String, 35, "s35"},
    {VEN_ADDRESS1, "VEN:ADDRESS1", 74, FieldType::String, 35, "s35"},
    {VEN_ADDRESS2, "VEN:ADDRESS2", 109, FieldType::String, 35, "s35"},
    {VEN_CITY, "VEN:CITY", 144, FieldType::String, 20, "s20"},
    {VEN_STATE, "VEN:STATE", 164, FieldType::String, 4, "s4"},
    {VEN_ZIPCODE, "VEN:ZIPCODE", 168, FieldType::String, 15, "s15"},
    {VEN_TELEPHONE, "VEN:TELEPHONE", 183, FieldType::String, 15, "s15"},
    {VEN_FAX, "VEN:FAX", 198, FieldType::String, 15, "s15"},
    {VEN_EMAIL, "VEN:EMAIL", 213, FieldType::String, 20, "s20"},
    {VEN_ACCOUNTNO, "VEN:ACCOUNTNO", 233, FieldType::String, 35, "s35"},
    {VEN_COUNTRY, "VEN:COUNTRY", 268, FieldType::String, 20, "s20"},
    {PIC_RECORDNO, "PIC:RECORDNO", 0, FieldType::Long, 4, ""},
    {PIC_KIND, "PIC:KIND", 4, FieldType::String, 20, "s20"},
    {PIC_NAME, "PIC:NAME", 24, FieldType::String, 120, "s120"},
    {PIC_CAPTION, "PIC:CAPTION", 144, FieldType::String, 60, "s60"},
};

TEST(Dictionary, FieldHandlesLandOnTheDeclaredBytes) {
    std::size_t declaredFields = 0;
    // Summing over the files catches a field declared without a row in the table, which the loop
    // over the rows alone would miss.
    for (File f : AllFiles)
        declaredFields += f.decl().fields.size();
    EXPECT_EQ(declaredFields, std::size(Fields)) << "every declared field has a handle here";
    for (const FieldCase& c : Fields) {
        SCOPED_TRACE(c.name);
        const rec::FieldDecl& d = c.field.decl();
        EXPECT_EQ(d.name, c.name);
        EXPECT_EQ(d.offset, c.offset);
        EXPECT_EQ(d.type, c.type);
        EXPECT_EQ(d.size, c.size);
        EXPECT_EQ(c.field.picture(), c.picture);
        // Decimals carry two places; the other types must report none.
        EXPECT_EQ(d.places, c.type == FieldType::Decimal ? 2 : 0);
        // The last field may end exactly at the record length: KIT_TOTAL starts at 161 and takes 7
        // bytes, which gives KitEqu's 168.
        EXPECT_LE(d.offset + d.size, c.field.file().decl().recordLength);
    }
}

// The lengths agree with the field table: VEN_COUNTRY at 268 plus 20 bytes is KitVen's 288. A
// changed field size therefore has to be changed in both tables.
TEST(Dictionary, FilesHaveTheirLabelsNamesLengthsAndMemo) {
    struct Case {
        File file;
        std::string_view label, disk;
        std::size_t length;
    };
    const Case cases[] = {{KitCat, "KitCat", "KITCAT", 15},  {KitEqu, "KitEqu", "KITEQU", 168},
                          {KitMod, "KitMod", "KITMOD", 20},  {KitPer, "KitPer", "KITPER", 192},
                          {KitVen, "KitVen", "KITVEN", 288}, {KitPic, "KitPic", "KITPIC", 204}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const rec::FileDecl& d = c.file.decl();
        EXPECT_EQ(d.label, c.label);
        EXPECT_EQ(d.diskName, c.disk);
        EXPECT_EQ(d.recordLength, c.length);
        // An empty string is the validator's answer when it has nothing to object to.
        EXPECT_EQ(rec::validateDeclaration(d), "");
        // KitEqu alone has a memo. Its notes are not part of the record length, which stays 168
        // while the notes may run to 400 characters.
        EXPECT_EQ(d.memo.has_value(), c.file == KitEqu);
        EXPECT_EQ(rec::Record(d).bytes.size(), c.length);
    }
    EXPECT_EQ(KIT_NOTES.name(), "KIT:NOTES");
    EXPECT_EQ(KIT_NOTES.maxCharacters(), 400u);
}

TEST(Dictionary, KeysHaveTheirComponentUniquenessAndUserName) {
    struct Case {
        Key key;
        std::string_view name, field;
        bool unique;
        std::string_view userName; // only the unique keys are named to the user
    };
    const Case cases[] = {
        {CAT_CATALOGKEY, "CAT:CATALOGKEY", "CAT:CATALOG", true, "Cat:CatalogKey"},
        {KIT_RECORDNOKEY, "KIT:RECORDNOKEY", "KIT:RECORDNO", true, "kit:RecordNoKey"},
        {KIT_VENDORIDKEY, "KIT:VENDORIDKEY", "KIT:VENDORID", false, ""},
        {KIT_EQUMAKEKEY, "KIT:EQUMAKEKEY", "KIT:MAKE", false, ""},
        {KIT_EQUCATKEY, "KIT:EQUCATKEY", "KIT:CATALOG", false, ""},
        {MOD_MAKEKEY, "MOD:MAKEKEY", "MOD:MAKE", true, "Mod:MakeKey"},
        {PER_YOURNAMEKEY, "PER:YOURNAMEKEY", "PER:YOURNAME", true, ""},
        {VEN_VENDORIDKEY, "VEN:VENDORIDKEY", "VEN:VENDORID", true, "Ven:VendorIDKey"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.key.decl().name, c.name);
        EXPECT_EQ(c.key.decl().field, c.field);
        EXPECT_EQ(c.key.decl().unique, c.unique);
        // A blank name means "not compared", not "expected blank". It skips the three keys that
        // allow duplicates and also PER_YOURNAMEKEY, which is unique.
        if (!c.userName.empty()) {
            EXPECT_EQ(c.key.userName(), c.userName);
        }
    }
}

// Each limit is tried from both sides: the largest value that fits is stored, and one step beyond
// it is refused with a status and a message naming the field.
TEST(Dictionary, ValuesThatDoNotFitAreRefusedWhereTheyEnter) {
    KitEqu.clear();
    ASSERT_TRUE(KIT_COSTPER.set(*rt::Decimal::parse("99999.99")));
    EXPECT_EQ(KIT_COSTPER.get(), *rt::Decimal::parse("99999.99"));
    EXPECT_EQ(KIT_COSTPER.maximum(), *rt::Decimal::parse("99999.99"));

    // Taken after the good cost is stored, so the later comparison shows that three refusals in a
    // row, of a decimal, a string and a memo, changed nothing.
    const rec::Record before = KitEqu.buffer();
    // Seven digits with two places end at 99999.99, so one cent more no longer fits.
    const rec::SetResult tooLarge = KIT_COSTPER.set(*rt::Decimal::parse("100000.00"));
    EXPECT_FALSE(tooLarge);
    EXPECT_EQ(tooLarge.status, rec::SetStatus::TooLarge);
    EXPECT_NE(tooLarge.message.find("KIT:COSTPER"), std::string::npos) << tooLarge.message;

    // Five characters for a four-byte field: the value is refused rather than cut to "1234".
    const rec::SetResult tooLong = KIT_VENDORID.set("12345");
    EXPECT_EQ(tooLong.status, rec::SetStatus::TooLong);
    EXPECT_NE(tooLong.message.find("KIT:VENDORID"), std::string::npos) << tooLong.message;
    EXPECT_EQ(KIT_NOTES.set(std::string(401, 'n')).status, rec::SetStatus::TooLong);
    EXPECT_EQ(KitEqu.buffer(), before) << "a refused value leaves the buffer as it was";

    // Exactly 400 characters and exactly four are still accepted, so the limits are inclusive.
    ASSERT_TRUE(KIT_NOTES.set(std::string(400, 'n')));
    EXPECT_TRUE(KIT_VENDORID.set("1234"));
    EXPECT_EQ(KIT_VENDORID.get(), "1234");
}

TEST(Dictionary, EachProcedureChainHasItsOwnBuffersAndTheyGoWithIt) {
    const rt::ChainId a = rt::newChainId(), b = rt::newChainId();
    rt::setCurrentChain(a);
    KitCat.clear();
    ASSERT_TRUE(CAT_CATALOG.set("Lens"));
    // Written through the scan's record, which belongs to the same chain but is separate from the
    // buffer set just above.
    ASSERT_TRUE(CAT_CATALOG.set(KitCat.scan().record(), "Flash"));

    rt::setCurrentChain(b);
    EXPECT_EQ(CAT_CATALOG.get(), "") << "another chain starts with a cleared buffer";
    ASSERT_TRUE(CAT_CATALOG.set("Tripod"));

    // Going back to the first chain must bring back both of its values, untouched by the "Tripod"
    // set meanwhile.
    rt::setCurrentChain(a);
    EXPECT_EQ(CAT_CATALOG.get(), "Lens");
    EXPECT_EQ(CAT_CATALOG.get(KitCat.scan().record()), "Flash") << "the scan buffer is apart";

    rt::setCurrentChain(b);
    EXPECT_EQ(CAT_CATALOG.get(), "Tripod"); // the chain asked for last ends
    // The ended chain is still the current one, so the next read finds a fresh, cleared buffer
    // instead of "Tripod".
    rt::chainEnded(b);
    EXPECT_EQ(CAT_CATALOG.get(), "") << "an ended chain's buffers are dropped";
    rt::setCurrentChain(rt::MainChain);
}

class DictionaryFiles : public support::InWorkFolder {
protected:
    // The base set-up comes first so that the files are created in the work folder. Create and
    // open are joined by &&, so lastError tells of whichever failed.
    void SetUp() override {
        InWorkFolder::SetUp();
        for (File f : AllFiles)
            ASSERT_TRUE(f.create() && f.open()) << lastError().text;
    }
    // Clearing first keeps values of an earlier record out of the new one. A failed ASSERT here
    // leaves only this helper; the calling test goes on.
    void addCategory(std::string_view name) {
        KitCat.clear();
        ASSERT_TRUE(CAT_CATALOG.set(name));
        ASSERT_TRUE(KitCat.append()) << lastError().text;
    }
    // Walks the whole file in key order, collecting one field. Each next loads a record into the
    // current chain's buffer, where the field handle reads it, so the field must belong to the
    // file given.
    std::vector<std::string> readAll(File file, const Key& key, const TextField& field) {
        std::vector<std::string> out;
        EXPECT_TRUE(file.setStart(key));
        while (file.next())
            out.push_back(field.get());
        // The loop stops on any failed read; this check tells the true end of the file from an
        // error that would cut the list short.
        EXPECT_EQ(lastError().kind, rec::ErrorKind::EndOfFile);
        return out;
    }
};

TEST_F(DictionaryFiles, VendorNumbersSortAsText) {
    // Added in neither text nor numeric order, so the result must come from the key. As text "10"
    // sorts before "2" because '1' is less than '2'.
    for (std::string_view id : {"9", "10", "2"}) {
        KitVen.clear();
        ASSERT_TRUE(VEN_VENDORID.set(id));
        ASSERT_TRUE(KitVen.append()) << lastError().text;
    }
    EXPECT_EQ(readAll(KitVen, VEN_VENDORIDKEY, VEN_VENDORID),
              (std::vector<std::string>{"10", "2", "9"}));
}

TEST_F(DictionaryFiles, UniqueKeysRefuseAndDuplicateKeysAccept) {
    addCategory("Lens");
    KitCat.clear();
    ASSERT_TRUE(CAT_CATALOG.set("lens"));
    EXPECT_FALSE(KitCat.append()) << "keys fold letter case";
    EXPECT_EQ(lastError().kind, rec::ErrorKind::DuplicateKey);
    // The error carries the key's user name, not its declared name CAT:CATALOGKEY.
    EXPECT_EQ(lastError().key, "Cat:CatalogKey");

    // The record numbers differ because KIT_RECORDNOKEY is unique; only the category repeats.
    for (int number : {1, 2}) {
        KitEqu.clear();
        ASSERT_TRUE(KIT_RECORDNO.set(number));
        ASSERT_TRUE(KIT_CATALOG.set("Lens"));
        ASSERT_TRUE(KitEqu.append()) << "equal categories are allowed: " << lastError().text;
    }
    EXPECT_EQ(readAll(KitEqu, KIT_EQUCATKEY, KIT_CATALOG),
              (std::vector<std::string>{"Lens", "Lens"}));
    // One record, not two: the refused "lens" left nothing in the file.
    std::int64_t count = 0;
    ASSERT_TRUE(KitCat.count(count));
    EXPECT_EQ(count, 1);
}

TEST_F(DictionaryFiles, EquipmentRoundTripsThroughTheFile) {
    KitEqu.clear();
    ASSERT_TRUE(KIT_RECORDNO.set(7));
    ASSERT_TRUE(KIT_COSTPER.set(*rt::Decimal::parse("99999.99")));
    ASSERT_TRUE(KIT_TOTAL.set(*rt::Decimal::parse("99999999999.99")));
    ASSERT_TRUE(KIT_NOTES.set("Kept in the studio."));
    ASSERT_TRUE(KIT_SERIAL.set("SN 0042"));
    ASSERT_TRUE(KitEqu.append()) << lastError().text;
    // Copied before the buffer is cleared, so the later comparison can only succeed with what was
    // read back from the file.
    const rec::Record written = KitEqu.buffer();

    KitEqu.clear();
    // getByKey looks up the value that stands in the key's field, so the number must be set again
    // after the clear.
    ASSERT_TRUE(KIT_RECORDNO.set(7));
    ASSERT_TRUE(KitEqu.getByKey(KIT_RECORDNOKEY)) << lastError().text;
    EXPECT_EQ(KitEqu.buffer(), written) << "bytes and notes come back as written";
    EXPECT_EQ(KIT_COSTPER.get(), *rt::Decimal::parse("99999.99"));
}

TEST_F(DictionaryFiles, ChainsAndScansKeepTheirOwnPositions) {
    for (std::string_view name : {"Bag", "Flash", "Lens"})
        addCategory(name);
    const rt::ChainId a = rt::newChainId(), b = rt::newChainId();
    rt::setCurrentChain(a);
    ASSERT_TRUE(KitCat.setStart(CAT_CATALOGKEY));
    ASSERT_TRUE(KitCat.next());
    rt::setCurrentChain(b);
    // Starting from the end and stepping back gives the last record, "Lens", while the first chain
    // stays on "Bag".
    ASSERT_TRUE(KitCat.setEnd(CAT_CATALOGKEY));
    ASSERT_TRUE(KitCat.previous());
    EXPECT_EQ(CAT_CATALOG.get(), "Lens");

    rt::setCurrentChain(a);
    const View scan = KitCat.scan();
    ASSERT_TRUE(scan.setStart(CAT_CATALOGKEY.index()));
    // Two steps take the scan to "Flash". If it shared the chain's position, the chain's own next
    // below would give "Lens" instead of "Flash".
    ASSERT_TRUE(scan.next() && scan.next());
    EXPECT_EQ(CAT_CATALOG.get(scan.record()), "Flash");
    EXPECT_EQ(CAT_CATALOG.get(), "Bag") << "a scan leaves the chain's own record alone";
    ASSERT_TRUE(KitCat.next());
    EXPECT_EQ(CAT_CATALOG.get(), "Flash") << "nor its position";
    rt::setCurrentChain(rt::MainChain);
}

// A browse's Insert and locate steps start from a buffer that names no record of the file.
TEST_F(DictionaryFiles, AForgottenRecordHasNoPositionButTheBufferAndReadingPlaceStay) {
    for (std::string_view name : {"Bag", "Flash", "Lens"})
        addCategory(name);
    const rt::ChainId other = rt::newChainId();
    rt::setCurrentChain(other);
    // Both chains stand on the same record, "Bag", so a forget that worked by record and not by
    // chain would show in the last check.
    ASSERT_TRUE(KitCat.setStart(CAT_CATALOGKEY) && KitCat.next());
    const std::string othersPosition = KitCat.position();
    rt::setCurrentChain(rt::MainChain);

    ASSERT_TRUE(KitCat.setStart(CAT_CATALOGKEY) && KitCat.next());
    ASSERT_FALSE(KitCat.position().empty());
    // Forget drops only the link to the record: the position turns empty and a rewrite is refused,
    // but the buffer keeps "Bag" and next still moves on to "Flash".
    KitCat.forget();
    EXPECT_EQ(KitCat.position(), "");
    EXPECT_EQ(CAT_CATALOG.get(), "Bag");
    EXPECT_FALSE(KitCat.rewrite()) << "nothing is current to rewrite";
    ASSERT_TRUE(KitCat.next());
    EXPECT_EQ(CAT_CATALOG.get(), "Flash") << "reading goes on from where it was";

    rt::setCurrentChain(other);
    EXPECT_EQ(KitCat.position(), othersPosition) << "another chain's record is not forgotten";
    rt::setCurrentChain(rt::MainChain);
}

} // namespace
