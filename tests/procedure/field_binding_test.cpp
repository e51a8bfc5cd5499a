// Controls bound to fields of the record buffers: shown and taken through the field's picture or
// the control's own, refused where the field cannot hold a value, and always the buffer of the
// window's own procedure chain.
#include "app/procedure/field_binding.h"
#include "tests/support/driver.h"
#include "tests/support/event_log.h"
#include "tests/support/run.h"
#include "tests/support/work_folder.h"
#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/window.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using procedure::bind;
using support::runUntil;
using namespace rt::def;

rt::WindowDef equipmentWindow() {
    return {.name = "FIELDS$WINDOW",
            .kind = rt::WindowKind::Ordinary,
            .title = "Fields",
            .place = rt::Rect{0, 0, 300, 160},
            .controls = {entry(2, {48, 5}, ""),     // KIT:CATALOG through its own "s15"
                         entry(9, {48, 43}, "s15"), // KIT:MAKE, 20 characters, shown in 15
                         entry(14, {48, 62}, ""), entry(23, {72, 111}, ""),
                         entry(24, {120, 111}, ""), entry(5, {48, 24}, ""),
                         multiLine(28, {48, 130, 200, 20}), entry(30, {200, 5}, "")}};
}

// The window's loop runs on a chain of its own, as a procedure's does.
class FieldBinding : public support::InWorkFolder {
protected:
    void open(rt::ChainId chain) {
        rt::setCurrentChain(chain);
        window = rt::Window::create(
            equipmentWindow(), {bind(2, data::KIT_CATALOG), bind(9, data::KIT_MAKE),
                                bind(14, data::KIT_DATEOFPURCHASE), bind(23, data::KIT_COSTPER),
                                bind(24, data::KIT_RECORDNO), bind(5, data::KIT_VENDORID),
                                bind(28, data::KIT_NOTES), bind(30, data::PER_PAGELENGTH)});
        rt::setCurrentChain(rt::MainChain);
        window->show();
        log.start(*window);
        runUntil([&] { return !log.take().empty(); });
    }
    void TearDown() override {
        if (window) {
            window->postClose();
            runUntil([&] { return log.ended(); });
            window.reset();
        }
        InWorkFolder::TearDown();
    }
    std::unique_ptr<rt::Window> window;
    support::EventLog log;
};

TEST_F(FieldBinding, EachKindOfFieldShowsAndTakesThroughItsPicture) {
    const rt::ChainId chain = rt::newChainId();
    {
        const rt::AsChain as(chain);
        data::KitEqu.clear();
        ASSERT_TRUE(data::KIT_CATALOG.set("Lenses"));
        ASSERT_TRUE(data::KIT_MAKE.set("Carl Zeiss Jena Opti"));
        ASSERT_TRUE(data::KIT_DATEOFPURCHASE.set(*rt::dayNumber({2026, 12, 24})));
        ASSERT_TRUE(data::KIT_COSTPER.set(*rt::Decimal::parse("12.5")));
        ASSERT_TRUE(data::KIT_RECORDNO.set(7));
        ASSERT_TRUE(data::KIT_NOTES.set("Kept in the studio."));
        ASSERT_TRUE(data::PER_PAGELENGTH.set(66));
    }
    open(chain);
    EXPECT_EQ(window->text(2), "Lenses");
    EXPECT_EQ(window->text(9), "Carl Zeiss Jena") << "the control's picture cuts what it shows";
    EXPECT_EQ(window->text(14), "December 24, 2026");
    EXPECT_EQ(window->text(23), "  12.50");
    EXPECT_EQ(window->text(24), "7");
    EXPECT_EQ(window->text(28), "Kept in the studio.");
    EXPECT_EQ(window->text(30), "66");
    EXPECT_EQ(qobject_cast<QLineEdit*>(window->controlWidget(2))->maxLength(), 15);

    // Accepting the untouched make keeps all 20 characters in the field.
    window->post({rt::EventKind::Accepted, 9, 0});
    support::Driver driver(*window);
    driver.type(2, "Tripods");
    driver.type(14, "1/2/2027");
    driver.type(23, "99.95");
    driver.type(24, "123456");
    driver.type(28, "Sold.");
    driver.type(30, "-3");
    EXPECT_TRUE(runUntil([&] {
        const rt::AsChain as(chain);
        return data::PER_PAGELENGTH.get() == -3;
    }));
    const rt::AsChain as(chain);
    EXPECT_EQ(data::KIT_MAKE.get(), "Carl Zeiss Jena Opti");
    EXPECT_EQ(data::KIT_CATALOG.get(), "Tripods");
    EXPECT_EQ(data::KIT_DATEOFPURCHASE.get(), *rt::dayNumber({2027, 1, 2}));
    EXPECT_EQ(data::KIT_COSTPER.get(), *rt::Decimal::parse("99.95"));
    EXPECT_EQ(data::KIT_RECORDNO.get(), 123456);
    EXPECT_EQ(data::KIT_NOTES.get(), "Sold.");
}

TEST_F(FieldBinding, WhatTheFieldCannotHoldIsRefusedAndTheBufferKeepsItsValue) {
    const rt::ChainId chain = rt::newChainId();
    {
        const rt::AsChain as(chain);
        data::KitEqu.clear();
        ASSERT_TRUE(data::KIT_VENDORID.set("12"));
    }
    open(chain);
    // Four characters fit the picture "s4", but only two of them the field's four bytes: typing
    // stops there.
    support::Driver(*window).type(5, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
    EXPECT_EQ(window->text(5), "\xC3\xA9\xC3\xA9");
    {
        const rt::AsChain as(chain);
        EXPECT_EQ(data::KIT_VENDORID.get(), "\xC3\xA9\xC3\xA9");
    }
    // A text set into the entry that cannot be cut to fit (all of it is what stood before) is
    // refused when taken, and the buffer keeps its value.
    auto* edit = qobject_cast<QLineEdit*>(window->controlWidget(5));
    ASSERT_NE(edit, nullptr);
    edit->setText("\xC3\xA9\xC3\xA9\xC3\xA9");
    EXPECT_EQ(window->takeTyping(), 5);
    EXPECT_FALSE(window->entryError().empty());
    EXPECT_EQ(window->text(5), "\xC3\xA9\xC3\xA9\xC3\xA9");
    const rt::AsChain as(chain);
    EXPECT_EQ(data::KIT_VENDORID.get(), "\xC3\xA9\xC3\xA9");
}

// Record buffers are per procedure chain: the window shows and takes its own chain's buffer, also
// when another chain is the one running at the moment.
TEST_F(FieldBinding, AWindowUsesItsOwnChainsBufferWhicheverChainRuns) {
    const rt::ChainId own = rt::newChainId(), other = rt::newChainId();
    for (auto [chain, category] : {std::pair{own, "Lenses"}, {other, "Bodies"}}) {
        const rt::AsChain as(chain);
        data::KitEqu.clear();
        ASSERT_TRUE(data::KIT_CATALOG.set(category));
    }
    open(own);
    {
        const rt::AsChain as(other);
        window->display();
        EXPECT_EQ(window->text(2), "Lenses");
    }
    bool typedWhileOtherRan = false;
    rt::startChain([&]() -> rt::Task<> {
        // Another procedure's chain posts the accepted event and finds its own buffer unchanged.
        qobject_cast<QLineEdit*>(window->controlWidget(2))->setText("Filters");
        window->post({rt::EventKind::Accepted, 2, 0});
        typedWhileOtherRan = true;
        co_return;
    });
    ASSERT_TRUE(runUntil([&] {
        const rt::AsChain as(own);
        return typedWhileOtherRan && data::KIT_CATALOG.get() == "Filters";
    }));
    const rt::AsChain as(other);
    EXPECT_EQ(data::KIT_CATALOG.get(), "Bodies");
}

} // namespace
