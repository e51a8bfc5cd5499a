// Damage deep inside the equipment file met by a form: the guarded change and delete re-read the
// record, and a category's delete looks for its items; each puts the damage to the user as the
// open does, before any message of its own.
#include "app/procedures/forms/equip_form.h"
#include "app/procedures/forms/equip_view.h"
#include "app/procedures/forms/lookup_forms.h"
#include "app/procedures/forms/pers_form.h"
#include "app/procedures/forms/vend_form.h"
#include "core/dictionary/storage.h"
#include "tests/forms/fixture.h"
#include "tests/support/damage.h"
#include "tests/support/halt.h"
#include "tests/support/run.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace forms::testing {
namespace {

using ::testing::HasSubstr;

constexpr int Items = 400;
constexpr int PerCategory = 5;

// Items 1 to 5 fall in Cat100, item 7 in Cat101 because (7 - 1) / 5 is 1, and items 396 to 400 in
// Cat179. Starting at 100 keeps the names equally long.
std::string categoryOf(long long recordNumber) {
    return "Cat" + std::to_string(100 + (recordNumber - 1) / PerCategory);
}

class Damage : public FormTest {
protected:
    void SetUp() override {
        SKIP_ON_SERVER("damaged pages of the files");
        FormTest::SetUp();
        rec::Station station{data::makeCatalogueDriver()};
        for (File f : {KitCat, KitEqu})
            ASSERT_TRUE(station.create(f.decl()) && station.open(f.decl()));
        rec::Record item(KitEqu.decl()), category(KitCat.decl());
        rec::Cursor items(KitEqu.decl()), categories(KitCat.decl());
        ASSERT_TRUE(station.begin({&KitCat.decl(), &KitEqu.decl()}, 5));
        for (int n = 1; n <= Items; ++n) {
            // True for items 1, 6, 11 and so on: a category is appended just before the first item
            // that names it.
            if ((n - 1) % PerCategory == 0) {
                ASSERT_TRUE(CAT_CATALOG.set(category, categoryOf(n)));
                ASSERT_TRUE(station.append(categories, category));
            }
            ASSERT_TRUE(KIT_RECORDNO.set(item, n));
            ASSERT_TRUE(KIT_CATALOG.set(item, categoryOf(n)));
            ASSERT_TRUE(KIT_MODEL.set(item, "Model " + std::to_string(n)));
            ASSERT_TRUE(KIT_NOTES.set(item, "notes of item " + std::to_string(n)));
            ASSERT_TRUE(station.append(items, item));
            // The tests treat record numbers and item numbers as the same thing: `rows` holds
            // record numbers, and categoryOf() turns them into category names.
            ASSERT_EQ(items.recordNumber(), n);
        }
        ASSERT_TRUE(station.commit());
        rows = support::middleLeafRows("KITEQU", "KitEqu");
        // Ten numbers in a row are enough to hold one whole category wherever the page starts: 2
        // to 11, for example, contains 6 to 10.
        ASSERT_GE(rows.size(), std::size_t(2 * PerCategory));
    }
    // A category all of whose items lie on the damaged page.
    std::string categoryOnTheDamagedPage() const {
        // Looks for a number that starts a category and whose fifth item is on the page too.
        // Testing the two ends is enough, because a page holds a continuous run of record numbers.
        for (long long first : rows)
            if ((first - 1) % PerCategory == 0 &&
                std::find(rows.begin(), rows.end(), first + PerCategory - 1) != rows.end())
                return categoryOf(first);
        ADD_FAILURE() << "no category lies wholly on the page";
        return {};
    }
    std::vector<long long> rows; // on the page that gets damaged
};

// The page breaks while the user confirms the delete: the form read the record before.
TEST_F(Damage, ADeleteOfARecordOnADamagedPageEndsWithTheInvalidFileMessage) {
    const long long onPage = rows[rows.size() / 2];
    const std::string category = categoryOnTheDamagedPage();
    struct Case {
        const char* what;
        ProcedureId form;
        File file;
        std::function<void()> prepare;
    };
    const std::vector<Case> cases = {
        {"an item", ProcedureId::Equip_Form, KitEqu, [onPage] { KitEqu.getByNumber(onPage); }},
        {"a category whose items lie on the page", ProcedureId::Cat_Form, KitCat,
         [category] {
             (void)CAT_CATALOG.set(category);
             // Reads from KITCAT, which stays whole; the damage is met only when the delete looks
             // in KITEQU for items of this category.
             KitCat.getByKey(CAT_CATALOGKEY);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Kept so that the file can be put back at the end of the round; the second case needs an
        // undamaged file to start from.
        const std::vector<char> whole = support::fileBytes("KITEQU");
        support::HaltCatcher halts;
        boxes.expect("Confirm Delete", ::testing::_, rt::ButtonOk,
                     [] { support::breakMiddleLeaf("KITEQU", "KitEqu"); });
        boxes.expect("Invalid File", HasSubstr(") accessing KITEQU.  Press OK"), rt::ButtonOk);
        auto call = callForm(c.form, RequestDelete, c.file, c.prepare);
        ASSERT_TRUE(support::runUntil([&] { return halts.text().has_value(); }));
        EXPECT_EQ(*halts.text(), "Invalid File!");
        // Counted once the halt has come and compared again after the last chain has ended, so a
        // message raised while the procedures wind down is noticed as well.
        const std::size_t shown = boxes.shown().size();
        boxes.verify();
        ASSERT_TRUE(support::runUntil([] { return rt::liveChains() == 0; }));
        EXPECT_EQ(boxes.shown().size(), shown) << "no message of the delete's own";
        support::restoreFile("KITEQU", whole);
    }
}

} // namespace
} // namespace forms::testing
