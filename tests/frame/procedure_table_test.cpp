// Procedures reach each other through the table: by id, only once wired, synchronously on the
// caller's chain.
#include "app/procedure/call.h"
#include "app/procedure/procedure_table.h"
#include "tests/support/run.h"
#include "tests/support/wired.h"
#include "toolkit/procedures/scheduler.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using frame::ProcedureId;

// The set folds equal names together, so its size matches ProcedureCount only when no two ids
// share a name. The spot checks below then pin exact spelling, letter case included.
TEST(ProcedureTable, NamesEveryProcedureAsTheSystemSpellsIt) {
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < frame::ProcedureCount; ++i)
        names.insert(frame::procedureName(ProcedureId(i)));
    EXPECT_EQ(names.size(), frame::ProcedureCount) << "one name each";
    EXPECT_EQ(frame::procedureName(ProcedureId::Equ_make_Brw), "Equ_make_Brw");
    EXPECT_EQ(frame::procedureName(ProcedureId::Vnd_Rolo_Rpt_Fil), "Vnd_Rolo_Rpt_Fil");
    EXPECT_EQ(frame::procedureName(ProcedureId::PACKCATAGORYFIL), "PACKCATAGORYFIL");
    EXPECT_EQ(frame::procedureName(ProcedureId::REPORTPREVIEW), "REPORTPREVIEW");
}

TEST(ProcedureTable, AProcedureNotWiredIsNotCalledAndLeavesTheResponse) {
    ASSERT_FALSE(frame::isWired(ProcedureId::Make_Form));
    EXPECT_FALSE(frame::entry(ProcedureId::Make_Form));
    // The response is set to a known value before the call. As nothing is wired to run and write
    // it, finding the same value afterwards shows that the call itself leaves it alone.
    frame::CallResponse = frame::ResponseCompleted;
    bool done = false;
    rt::startChain([&]() -> rt::Task<> {
        co_await frame::call(ProcedureId::Make_Form);
        done = true;
    });
    // The chain has to get past the co_await for done to turn true, so a call that never came back
    // would fail here.
    ASSERT_TRUE(support::runUntil([&] { return done; }));
    EXPECT_EQ(frame::CallResponse, frame::ResponseCompleted);
}

TEST(ProcedureTable, AWiredProcedureRunsOnTheCallersChainAndIsUnwiredAfterTheTest) {
    // Zero stands for "not run yet", and the wait below ends once the procedure has stored its
    // chain's id. The inner block limits the life of the wiring, so the last check sees the table
    // after form is gone.
    rt::ChainId calledOn = 0;
    {
        support::Wired form(ProcedureId::Cat_Form, [&]() -> rt::Task<> {
            calledOn = rt::currentChain();
            frame::CallResponse = frame::ResponseCompleted;
            co_return;
        });
        ASSERT_TRUE(frame::isWired(ProcedureId::Cat_Form));
        rt::ChainId caller = 0;
        rt::startChain([&]() -> rt::Task<> {
            caller = rt::currentChain();
            frame::CallRequest = frame::RequestInsert;
            co_await frame::call(ProcedureId::Cat_Form);
        });
        ASSERT_TRUE(support::runUntil([&] { return calledOn != 0; }));
        EXPECT_EQ(calledOn, caller);
        EXPECT_EQ(frame::CallResponse, frame::ResponseCompleted);
    }
    EXPECT_FALSE(frame::isWired(ProcedureId::Cat_Form));
}

} // namespace
