// A browse on a server catalogue whose server stops while the browse is open: the read that meets
// it says so once, naming the server, and the browse reads on once the server is back. The case
// runs on a server of its own, which it stops and starts again.
#include "app/procedure/procedure_list.h"
#include "tests/browse/fixture.h"
#include "tests/support/message_boxes.h"
#include "tests/support/run.h"

#include <fstream>
#include <gtest/gtest.h>

namespace browse::testing {
namespace {

using namespace data;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr int Items = 200;

class ServerAway : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        if (IsSkipped())
            return;
        if (support::onServer())
            GTEST_SKIP() << "the case makes a server catalogue of its own";
        if (support::testServer().empty())
            GTEST_SKIP() << support::kNoServer;
        server_ = std::make_unique<support::OwnServer>((dir() / "server").string());
        ASSERT_FALSE(server_->address().empty());
        std::ofstream(rec::kServerFileName) << server_->address() << "\n";
        resetStation(); // the folder's files were opened: from here on the catalogue is the server
        support::finish(held_.open({KitCat, KitEqu, KitMod, KitVen}));
        ASSERT_TRUE(station().driver().name() == "PostgreSQL");
        addItems(Items);
    }
    void TearDown() override {
        closeAll();
        held_.release();
        resetStation(); // its connection ends before the server goes
        server_.reset();
        BrowseTest::TearDown();
    }

    std::unique_ptr<support::OwnServer> server_;
    HeldFiles held_;
};

constexpr const char* ReadErrorStart = "An error (the server postgres on ";

TEST_F(ServerAway, AReadWhileTheServerIsAwayNamesItOnceAndTheBrowseGoesOnWhenItIsBack) {
    rt::Window* window = start(browse::Equ_Cat_Brw, "EQU_CAT_BRW$BROWSEWINDOW");
    ASSERT_NE(window, nullptr);
    support::Driver browse(*window);
    const std::vector<int> first = shownModels(browse);
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(server_->pause());

    support::MessageBoxes boxes;
    bool back = false;
    boxes.expect("File Read Error",
                 AllOf(StartsWith(ReadErrorStart), HasSubstr("does not answer"),
                       HasSubstr(") was experienced when attempting to read the file KITEQU.  "
                                 "Nothing saved is lost")),
                 rt::ButtonOk, [&] { back = server_->resume(); });
    browse.key(BrowseList, Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(support::runUntil([&] { return boxes.allShown(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(back);
    EXPECT_EQ(boxes.shown().size(), 1u) << "one message for the read that met the outage";

    // The window reads from the server again once the message is answered, and the user goes on.
    EXPECT_TRUE(support::runUntil([&] { return shownModels(browse) == first; }))
        << "the page is read again without the user leaving the window";
    browse.key(BrowseList, Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(browse.settle());
    ASSERT_FALSE(shownModels(browse).empty());
    EXPECT_EQ(shownModels(browse).back(), Items - 1);
    browse.key(BrowseList, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_TRUE(browse.settle());
    EXPECT_EQ(shownModels(browse), first) << "nothing committed was lost";
    EXPECT_EQ(boxes.shown().size(), 1u);
}

} // namespace
} // namespace browse::testing
