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

using procedure::ProcedureId;

// Each name goes into a set, so two ids sharing a name, or one fallback text given for several
// ids, leave the set smaller than ProcedureCount. The spelled-out checks below pin the exact
// letter case and underscores.
TEST(ProcedureTable, NamesEveryProcedureAsTheSystemSpellsIt) {
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < procedure::ProcedureCount; ++i)
        names.insert(procedure::procedureName(ProcedureId(i)));
    EXPECT_EQ(names.size(), procedure::ProcedureCount) << "one name each";
    EXPECT_EQ(procedure::procedureName(ProcedureId::Equ_make_Brw), "Equ_make_Brw");
    EXPECT_EQ(procedure::procedureName(ProcedureId::Vnd_Rolo_Rpt_Fil), "Vnd_Rolo_Rpt_Fil");
    EXPECT_EQ(procedure::procedureName(ProcedureId::PACKCATAGORYFIL), "PACKCATAGORYFIL");
    EXPECT_EQ(procedure::procedureName(ProcedureId::REPORTPREVIEW), "REPORTPREVIEW");
}

// The response is set to ResponseCompleted beforehand, so a call that cleared or cancelled it
// would show. The done flag proves that the call returns to its caller instead of leaving the
// chain waiting.
TEST(ProcedureTable, AProcedureNotWiredIsNotCalledAndLeavesTheResponse) {
    ASSERT_FALSE(procedure::isWired(ProcedureId::Make_Form));
    EXPECT_FALSE(procedure::entry(ProcedureId::Make_Form));
    procedure::CallResponse = procedure::ResponseCompleted;
    bool done = false;
    rt::startChain([&]() -> rt::Task<> {
        co_await procedure::call(ProcedureId::Make_Form);
        done = true;
    });
    ASSERT_TRUE(support::runUntil([&] { return done; }));
    EXPECT_EQ(procedure::CallResponse, procedure::ResponseCompleted);
}

// calledOn starts at 0, which the wait below reads as "not run yet"; the body stores the id of the
// chain it finds itself on, to be compared with the caller's.
TEST(ProcedureTable, AWiredProcedureRunsOnTheCallersChainAndIsUnwiredAfterTheTest) {
    rt::ChainId calledOn = 0;
    {
        // The wiring lasts as long as this object: the inner block ends its life, and the check
        // after the block sees the table entry gone again, so later tests find Cat_Form unwired.
        support::Wired form(ProcedureId::Cat_Form, [&]() -> rt::Task<> {
            calledOn = rt::currentChain();
            procedure::CallResponse = procedure::ResponseCompleted;
            co_return;
        });
        ASSERT_TRUE(procedure::isWired(ProcedureId::Cat_Form));
        rt::ChainId caller = 0;
        rt::startChain([&]() -> rt::Task<> {
            caller = rt::currentChain();
            procedure::CallRequest = procedure::RequestInsert;
            co_await procedure::call(ProcedureId::Cat_Form);
        });
        ASSERT_TRUE(support::runUntil([&] { return calledOn != 0; }));
        EXPECT_EQ(calledOn, caller);
        EXPECT_EQ(procedure::CallResponse, procedure::ResponseCompleted);
    }
    EXPECT_FALSE(procedure::isWired(ProcedureId::Cat_Form));
}

} // namespace
