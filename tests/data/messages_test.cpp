/*
 * Checks the wording and the outcome of the standard messages by recording each box instead of
 * asking a person. The Messages fixture puts its own answerer in place; a test sets the last error
 * with failWithNotFound or succeed, shows a message, and compares the recorded box and the button
 * or halt text that came back. The Catalogue table drives the main test, which also makes sure
 * that no entry of the program's catalogue() goes without a case. The tests without the fixture
 * check the error description and the answers given when nobody is asked.
 */
#include "app/access/messages.h"
#include "core/dictionary/dictionary.h"
#include "tests/support/halt.h"
#include "tests/support/run.h"
#include "tests/support/work_folder.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using namespace data;

using enum StandardMessage;
using rt::ButtonCancel, rt::ButtonNo, rt::ButtonOk, rt::ButtonRetry, rt::ButtonYes;
using support::finish;
using support::Halted;
constexpr auto Exclamation = rt::Icon::Exclamation;
constexpr auto Question = rt::Icon::Question;

// Shows messages with a known last error: opening a file that is not there.
// The catalogue itself is under test here, so every box is recorded whole and answered with
// `answer` rather than matched against expectations.
class Messages : public support::InWorkFolder {
protected:
    // The base comes first, as the work folder is its part. The answerer reads `answer` when a box
    // comes up, not now, so a test may change it between messages.
    void SetUp() override {
        InWorkFolder::SetUp();
        rt::setMessageAnswerer([this](const rt::MessageDef& box) {
            shown.push_back(box);
            return answer;
        });
    }
    // The answerer holds this fixture's address, so it is taken away before the fixture goes;
    // otherwise a box shown later would write into a destroyed object.
    void TearDown() override {
        rt::setMessageAnswerer({});
        InWorkFolder::TearDown();
    }
    support::HaltCatcher halts;
    // KitCat.open does not create a missing file, so its failure leaves File not found (1) as the
    // last error.
    void failWithNotFound() { ASSERT_FALSE(KitCat.open()) << "KITCAT must not exist here"; }
    // Ends with no error outstanding, which the messages quote as No error (0).
    void succeed() { ASSERT_TRUE(KitCat.create() && KitCat.open()) << lastError().text; }

    // The button returned, or the halt text.
    struct Outcome {
        // Stays ButtonNone when the message ended the application, since no button comes back
        // then.
        rt::Button button = rt::ButtonNone;
        std::optional<std::string> halt;
    };
    // A message that ends the application comes out of finish as Halted, and its text goes into
    // the outcome in place of a button.
    Outcome show(StandardMessage message, std::string p1) {
        try {
            return {finish(ShowStandardMessage(message, p1)), std::nullopt};
        } catch (const Halted& h) {
            return {rt::ButtonNone, h.text};
        }
    }

    // The boxes in the order shown. The test that loops over the table clears it before each
    // message, so that its size check counts that message's boxes alone.
    std::vector<rt::MessageDef> shown;
    rt::Button answer = ButtonOk;
};

struct Case {
    StandardMessage message;
    bool lastFailed; // last error "File not found (1)", otherwise none
    std::string p1;
    // Given to the box, and also the button that must come back when there is no halt.
    rt::Button answer;
    // Caption, text, icon, the buttons offered and last one of those buttons, all compared at
    // once.
    rt::MessageDef expected;
    std::optional<std::string> halt; // ends the application with this text
};

// The expected texts are written out in full, not built from catalogue(), so a changed word there
// fails here. InvalidKey is listed twice because its answer decides the outcome: Yes goes on, No
// halts with Invalid Key!. UpdateOperationError is listed twice because the last error decides its
// text: with one, the box quotes it and the cause, with the blanks after Station cut off; without
// one, it is a single sentence that leaves p1 out.
const Case Catalogue[] = {
    {InvalidFile,
     true,
     "KITCAT",
     ButtonOk,
     {"Invalid File",
      "Error: (File not found (1)) accessing KITCAT.  Press OK to end this application.",
      Exclamation, ButtonOk, ButtonOk},
     "Invalid File!"},
    {InvalidKey,
     true,
     "KITCAT",
     ButtonYes,
     {"Invalid Key", "KITCAT key file is invalid.  Do you want to rebuild the key?", Question,
      ButtonYes | ButtonNo, ButtonYes},
     std::nullopt},
    {InvalidKey,
     true,
     "KITCAT",
     ButtonNo,
     {"Invalid Key", "KITCAT key file is invalid.  Do you want to rebuild the key?", Question,
      ButtonYes | ButtonNo, ButtonYes},
     "Invalid Key!"},
    {KeyRebuildError,
     true,
     "KITEQU",
     ButtonOk,
     {"Key Rebuild Error",
      "Error: (File not found (1)) repairing key for KITEQU.  Press OK to end this application.",
      Exclamation, ButtonOk, ButtonOk},
     "Error Rebuilding Key!"},
    {KeyRebuildPassedOver,
     true,
     "KITCAT",
     ButtonOk,
     {"Key Rebuild Error",
      "Error: (File not found (1)) repairing key for KITCAT.  The file was left as it was.",
      Exclamation, ButtonOk, ButtonOk},
     std::nullopt},
    {FileCreationErrorCreating,
     true,
     "KITMOD",
     ButtonOk,
     {"File Creation Error",
      "Error: (File not found (1)) creating KITMOD.  Press OK to end this application.",
      Exclamation, ButtonOk, ButtonOk},
     "File Creation Error!"},
    {FileCreationErrorOpening,
     true,
     "KITMOD",
     ButtonOk,
     {"File Creation Error",
      "Error: (File not found (1)) opening created file:KITMOD.  Press OK to end this "
      "application.",
      Exclamation, ButtonOk, ButtonOk},
     "File Creation Error!"},
    {FileAccessError,
     true,
     "KITVEN",
     ButtonOk,
     {"File Access Error", "File (KITVEN) could not be opened.  Error: File not found (1).",
      Exclamation, ButtonOk, ButtonOk},
     std::nullopt},
    {ReferentialIntegrityUpdateError,
     true,
     "KitEqu",
     ButtonOk,
     {"Referential Integrity Update Error",
      "This record is referenced from the file KitEqu.  Linking field(s) have been restricted "
      "from change and have been reset to original values.",
      Exclamation, ButtonOk, ButtonOk},
     std::nullopt},
    {ReferentialIntegrityDeleteError,
     true,
     "KitEqu",
     ButtonOk,
     {"Referential Integrity Delete Error",
      "This record is referenced from the file KitEqu.  This record cannot be deleted while "
      "these references exist.",
      Exclamation, ButtonOk, ButtonOk},
     std::nullopt},
    {RecordInsertError,
     true,
     "",
     ButtonOk,
     {"Record Insert Error",
      "An error was experienced during the update of record.  Error: File not found (1).",
      Exclamation, ButtonOk, ButtonOk},
     std::nullopt},
    {UpdateOperationError,
     true,
     "Record Changed/Deleted by Another Station   ",
     ButtonOk,
     {"Update Operation Error",
      "An error (File not found (1)) was experienced when attempting to update a record from "
      "the file.  Probable Cause: Record Changed/Deleted by Another Station.",
      Exclamation, ButtonOk, ButtonOk},
     std::nullopt},
    {UpdateOperationError,
     false,
     "Record Changed by Another Station",
     ButtonOk,
     {"Update Operation Error", "This record was changed by another station.", Exclamation,
      ButtonOk, ButtonOk},
     std::nullopt},
    {RecordUpdateErrorChanging,
     true,
     "",
     ButtonNo,
     {"Record Update Error",
      "An error was experienced changing this record.  Do you want to try to save again?",
      Exclamation, ButtonYes | ButtonNo | ButtonCancel, ButtonCancel},
     std::nullopt},
    {DeleteOperationError,
     true,
     "KitVen",
     ButtonOk,
     {"Delete Operation Error",
      "An error (File not found (1)) was experienced when attempting to delete a record from "
      "the file KitVen.",
      Exclamation, ButtonOk, ButtonOk},
     std::nullopt},
    {RecordUpdateErrorDeleting,
     true,
     "",
     ButtonYes,
     {"Record Update Error",
      "An error was experienced deleting this record.  Do you want to try to save again?",
      Exclamation, ButtonYes | ButtonNo | ButtonCancel, ButtonCancel},
     std::nullopt},
    {DuplicateKeyError,
     false,
     "Cat:CatalogKey",
     ButtonOk,
     {"Duplicate Key Error",
      "Adding this record creates a duplicate entry for the key:Cat:CatalogKey", Exclamation,
      ButtonOk, ButtonOk},
     std::nullopt},
    {AutoIncrementError,
     true,
     "",
     ButtonRetry,
     {"Auto Increment Error",
      "Attempts to automatically number this record have failed.  Error: File not found (1).",
      Exclamation, ButtonRetry | ButtonCancel, ButtonCancel},
     std::nullopt},
    {ConfirmDelete,
     true,
     "",
     ButtonCancel,
     {"Confirm Delete",
      "You've selected to delete the highlighted record.  Press OK to confirm deletion of this "
      "record.",
      Question, ButtonOk | ButtonCancel, ButtonCancel},
     std::nullopt},
    {UpdateCancelled,
     true,
     "",
     ButtonNo,
     {"Update Cancelled", "Do you want to save the changes to this record?", Question,
      ButtonYes | ButtonNo | ButtonCancel, ButtonNo},
     std::nullopt},
    {FileReadError,
     true,
     "KITEQU",
     ButtonOk,
     {"File Read Error",
      "An error (File not found (1)) was experienced when attempting to read the file KITEQU.  "
      "Nothing saved is lost; go on once the server answers again.",
      Exclamation, ButtonOk, ButtonOk},
     std::nullopt},
};

TEST_F(Messages, EveryEntryShowsItsCaptionTextIconAndButtonsAndEndsAsListed) {
    std::vector<bool> covered(catalogue().size());
    for (const Case& c : Catalogue) {
        SCOPED_TRACE(c.expected.caption + " / " + c.expected.text);
        // Each case starts without KITCAT: failWithNotFound needs it absent and succeed creates
        // it. The station is reset first so that nothing of the case before still has the file
        // open.
        resetStation();
        std::filesystem::remove("KITCAT");
        if (c.lastFailed)
            failWithNotFound();
        else
            succeed();
        shown.clear();
        answer = c.answer;
        const Outcome outcome = show(c.message, c.p1);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], c.expected);
        EXPECT_EQ(outcome.halt, c.halt);
        if (!c.halt) {
            EXPECT_EQ(outcome.button, c.answer);
        }
        // The message's enum value is its index in the catalogue, so the cases may stand in any
        // order.
        covered[static_cast<std::size_t>(c.message)] = true;
    }
    for (std::size_t i = 0; i < covered.size(); ++i)
        EXPECT_TRUE(covered[i]) << "catalogue entry " << i << " has no case";
}

TEST_F(Messages, DescriptionIsTheLastErrorAtTheMomentTheMessageIsShown) {
    // Were this error kept, the box would say File not found (1).
    failWithNotFound();
    succeed(); // the later success is what counts
    show(FileAccessError, "KITCAT");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "File (KITCAT) could not be opened.  Error: No error (0).");
    EXPECT_EQ(ErrorDescription(), "No error (0)");
}

TEST_F(Messages, AnErrorHandedOverIsQuotedInsteadOfTheLastOne) {
    rec::Error locked = rec::makeError(rec::ErrorKind::Storage);
    locked.driverText = "database is locked";
    locked.driverCode = "5";
    succeed(); // no error now: the one handed over counts
    EXPECT_EQ(finish(ShowStandardMessage(UpdateOperationError, locked, "KitCat")), ButtonOk);
    failWithNotFound(); // an error now, none handed over
    // An empty error counts as none, whatever the last error is, so the box takes the short
    // wording.
    EXPECT_EQ(finish(ShowStandardMessage(UpdateOperationError, rec::Error{}, "KitCat")), ButtonOk);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "An error (database is locked (5)) was experienced when attempting "
                             "to update a record from the file.  Probable Cause: KitCat.");
    EXPECT_EQ(shown[1].text, "This record was changed by another station.");
}

TEST_F(Messages, ASecondEqualCategoryIsRefusedNamingItsKey) {
    succeed();
    // The first pass adds Lens and must show nothing; the second is refused by the unique key and
    // puts up the one box counted below.
    for (int i = 0; i < 2; ++i) {
        KitCat.clear();
        ASSERT_TRUE(CAT_CATALOG.set("Lens"));
        if (!KitCat.append())
            show(DuplicateKeyError, lastError().key);
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              "Adding this record creates a duplicate entry for the key:Cat:CatalogKey");
}

TEST(ErrorDescription, DriverFailuresQuoteTheDriverOthersTheRuntime) {
    rec::Error storage = rec::makeError(rec::ErrorKind::Storage);
    // The blanks after the text and after the code must both go, or the result would have gaps
    // before and inside the brackets.
    storage.driverText = "database is locked   ";
    storage.driverCode = "5  ";
    EXPECT_EQ(describeError(storage), "database is locked (5)");

    rec::Error other = rec::makeError(rec::ErrorKind::DuplicateKey);
    other.text += "   ";
    // This 5 is the runtime's own number for a duplicate key; in the case above the 5 came from
    // driverCode.
    EXPECT_EQ(describeError(other), "Creates duplicate key (5)");
    EXPECT_EQ(describeError(rec::makeError(rec::ErrorKind::NotFound)), "File not found (1)");
}

TEST(ErrorDescription, IsAtMost150CharactersWithoutSplittingOne) {
    rec::Error storage = rec::makeError(rec::ErrorKind::Storage);
    // C3 A9 is one character in two bytes. The whole description would be 149 + 2 characters, then
    // a blank and (11), 156 in all; cut at 150 it keeps one of the two, which makes 151 bytes. A
    // cut at 150 bytes would have left half a character.
    storage.driverText = std::string(149, 'x') + "\xC3\xA9\xC3\xA9";
    storage.driverCode = "11";
    const std::string d = describeError(storage);
    EXPECT_EQ(d, std::string(149, 'x') + "\xC3\xA9");
}

// Ending without questions (SIGTERM) answers each box with what leaves things as they are: a
// form's "save the changes?" No (its new record goes), a delete or a retry Cancel.
TEST(EndingWithoutQuestions, EveryBoxTakesTheAnswerThatLeavesThingsAsTheyAre) {
    // UpdateCancelled and RecordUpdateErrorChanging offer the same Yes, No and Cancel, yet one
    // takes No and the other Cancel: the set of buttons does not settle the answer.
    const struct {
        StandardMessage message;
        rt::Button answer;
    } cases[] = {
        {UpdateCancelled, ButtonNo},
        {ConfirmDelete, ButtonCancel},
        {AutoIncrementError, ButtonCancel},
        {RecordUpdateErrorChanging, ButtonCancel},
        {RecordUpdateErrorDeleting, ButtonCancel},
        {FileAccessError, ButtonOk},
        {DuplicateKeyError, ButtonOk},
    };
    for (const auto& c : cases) {
        const rt::MessageDef box = assembleMessage(catalogueEntry(c.message), "KITEQU", "", true);
        EXPECT_EQ(rt::answerWithoutAsking(box), c.answer) << box.caption;
    }
    // Here Yes is the button named last, and the answer must still be Cancel: a box that would
    // start something is not answered with Yes.
    const rt::MessageDef preview("Preview", "Do you wish to PREVIEW this Report?",
                                 rt::Icon::Question, ButtonYes | ButtonNo | ButtonCancel,
                                 ButtonYes);
    EXPECT_EQ(rt::answerWithoutAsking(preview), ButtonCancel) << "no report is started";
}

} // namespace
