/*
 * Turns a message number and an error into a filled-in message box, shows it and acts on the
 * answer. The fixed wording sits in a constant table indexed by the message; assembleMessage picks
 * a row's text and fillIn puts the inserted texts in place of its markers. describeError words the
 * error beforehand. The ShowStandardMessage overloads meet in the one that takes an error, which
 * waits for the answer and halts the application where the row says so. Messages that quote an
 * unreachable server also call ServerAwayTold, so the same failure is not told twice.
 */
#include "app/access/messages.h"

#include "app/access/open.h"
#include "core/dictionary/dictionary.h"
#include "core/values/text.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <utility>

namespace data {
namespace {

using enum StandardMessage;
using rt::ButtonCancel, rt::ButtonNo, rt::ButtonOk, rt::ButtonRetry, rt::ButtonYes;
constexpr auto Exclamation = rt::Icon::Exclamation;
constexpr auto Question = rt::Icon::Question;

// One row per message; the order follows StandardMessage.
const std::array<CatalogueEntry, 19> Catalogue{{
    {InvalidFile, "Invalid File",
     "Error: ({DESC}) accessing {P1}.  Press OK to end this application.", "", Exclamation,
     ButtonOk, ButtonOk, Ends::Always, "Invalid File!"},
    {InvalidKey, "Invalid Key", "{P1} key file is invalid.  Do you want to rebuild the key?", "",
     Question, ButtonYes | ButtonNo, ButtonYes, Ends::UnlessYes, "Invalid Key!"},
    {KeyRebuildError, "Key Rebuild Error",
     "Error: ({DESC}) repairing key for {P1}.  Press OK to end this application.", "", Exclamation,
     ButtonOk, ButtonOk, Ends::Always, "Error Rebuilding Key!"},
    // Re&build Files goes on past a file it could not rebuild, and says so once at the end.
    {KeyRebuildPassedOver, "Key Rebuild Error",
     "Error: ({DESC}) repairing key for {P1}.  The file was left as it was.", "", Exclamation,
     ButtonOk, ButtonOk, Ends::Never, ""},
    {FileCreationErrorCreating, "File Creation Error",
     "Error: ({DESC}) creating {P1}.  Press OK to end this application.", "", Exclamation, ButtonOk,
     ButtonOk, Ends::Always, "File Creation Error!"},
    {FileCreationErrorOpening, "File Creation Error",
     "Error: ({DESC}) opening created file:{P1}.  Press OK to end this application.", "",
     Exclamation, ButtonOk, ButtonOk, Ends::Always, "File Creation Error!"},
    {FileAccessError, "File Access Error", "File ({P1}) could not be opened.  Error: {DESC}.", "",
     Exclamation, ButtonOk, ButtonOk, Ends::Never, ""},
    {ReferentialIntegrityUpdateError, "Referential Integrity Update Error",
     "This record is referenced from the file {P1}.  Linking field(s) have been restricted from "
     "change and have been reset to original values.",
     "", Exclamation, ButtonOk, ButtonOk, Ends::Never, ""},
    {ReferentialIntegrityDeleteError, "Referential Integrity Delete Error",
     "This record is referenced from the file {P1}.  This record cannot be deleted while these "
     "references exist.",
     "", Exclamation, ButtonOk, ButtonOk, Ends::Never, ""},
    {RecordInsertError, "Record Insert Error",
     "An error was experienced during the update of record.  Error: {DESC}.", "", Exclamation,
     ButtonOk, ButtonOk, Ends::Never, ""},
    {UpdateOperationError, "Update Operation Error",
     "An error ({DESC}) was experienced when attempting to update a record from the file.  "
     "Probable Cause: {P1}.",
     "This record was changed by another station.", Exclamation, ButtonOk, ButtonOk, Ends::Never,
     ""},
    {RecordUpdateErrorChanging, "Record Update Error",
     "An error was experienced changing this record.  Do you want to try to save again?", "",
     Exclamation, ButtonYes | ButtonNo | ButtonCancel, ButtonCancel, Ends::Never, ""},
    {DeleteOperationError, "Delete Operation Error",
     "An error ({DESC}) was experienced when attempting to delete a record from the file {P1}.", "",
     Exclamation, ButtonOk, ButtonOk, Ends::Never, ""},
    {RecordUpdateErrorDeleting, "Record Update Error",
     "An error was experienced deleting this record.  Do you want to try to save again?", "",
     Exclamation, ButtonYes | ButtonNo | ButtonCancel, ButtonCancel, Ends::Never, ""},
    {DuplicateKeyError, "Duplicate Key Error",
     "Adding this record creates a duplicate entry for the key:{P1}", "", Exclamation, ButtonOk,
     ButtonOk, Ends::Never, ""},
    {AutoIncrementError, "Auto Increment Error",
     "Attempts to automatically number this record have failed.  Error: {DESC}.", "", Exclamation,
     ButtonRetry | ButtonCancel, ButtonCancel, Ends::Never, ""},
    {ConfirmDelete, "Confirm Delete",
     "You've selected to delete the highlighted record.  Press OK to confirm deletion of this "
     "record.",
     "", Question, ButtonOk | ButtonCancel, ButtonCancel, Ends::Never, ""},
    {UpdateCancelled, "Update Cancelled", "Do you want to save the changes to this record?", "",
     Question, ButtonYes | ButtonNo | ButtonCancel, ButtonNo, Ends::Never, ""},
    // A read the storage did not answer (a server away): the description names the server, and
    // the window reads again when the user goes on.
    {FileReadError, "File Read Error",
     "An error ({DESC}) was experienced when attempting to read the file {P1}.  Nothing saved is "
     "lost; go on once the server answers again.",
     "", Exclamation, ButtonOk, ButtonOk, Ends::Never, ""},
}};

// One pass over the template, so an inserted text that happens to contain a marker stays as is.
std::string fillIn(std::string_view text, std::string_view p1, std::string_view description) {
    static constexpr std::string_view P1Marker = "{P1}";
    static constexpr std::string_view DescMarker = "{DESC}";
    std::string out;
    // Room enough as long as each marker occurs at most once, as it does in the catalogue; a
    // repeated marker would merely make the string grow.
    out.reserve(text.size() + p1.size() + description.size());
    // The loop header has no step because each branch moves i itself: past a whole marker, or by
    // one byte.
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i).starts_with(P1Marker)) {
            out += p1;
            i += P1Marker.size();
        } else if (text.substr(i).starts_with(DescMarker)) {
            out += description;
            i += DescMarker.size();
        } else {
            // A brace that begins neither marker is copied like any other byte.
            out += text[i++];
        }
    }
    return out;
}

// Judged after the user has answered. Under UnlessYes every answer but Yes ends the application,
// so a No to InvalidKey does.
bool endsApplication(const CatalogueEntry& entry, rt::Button answer) {
    switch (entry.ends) {
    case Ends::Never:
        return false;
    case Ends::Always:
        return true;
    case Ends::UnlessYes:
        return answer != ButtonYes;
    }
    // Reached only when ends holds none of the enumerators; such an entry counts as ending the
    // application.
    return true;
}

// Counted in characters, not bytes, so a description with accented letters may take more than 150
// bytes.
constexpr std::size_t DescriptionLimit = 150;

// At most `limit` characters, never splitting one.
std::string firstCharacters(std::string text, std::size_t limit) {
    // Counts the characters begun so far, assuming UTF-8. With limit 2, "aéb" is four bytes: a and
    // the first byte of é raise the count to 2, the second byte of é is passed over, and b finds
    // the count at the limit, so the text is cut to three bytes, "aé".
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes have the top bits 10; any other byte begins a character, and
        // cutting just before one leaves the previous character whole.
        const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts && characters++ == limit) {
            text.resize(i);
            break;
        }
    }
    return text;
}

} // namespace

std::string describeError(const rec::Error& error) {
    std::string out;
    if (error.kind == rec::ErrorKind::Storage)
        out = std::string(rt::clip(error.driverText)) + " (" +
              std::string(rt::clip(error.driverCode)) + ")";
    else
        out = std::string(rt::clip(error.text)) + " (" + std::to_string(error.number) + ")";
    // The limit covers the finished string, so a text of 150 characters or more pushes out the
    // code in parentheses at its end.
    return firstCharacters(std::move(out), DescriptionLimit);
}

std::string ErrorDescription() {
    return describeError(lastError());
}

std::span<const CatalogueEntry> catalogue() {
    return Catalogue;
}

const CatalogueEntry& catalogueEntry(StandardMessage message) {
    // The enumerator's value is the row index, so a new message needs its row at the same place in
    // Catalogue and a larger array size. The assert catches a row out of order in builds that keep
    // assertions.
    const auto& entry = Catalogue[static_cast<std::size_t>(message)];
    assert(entry.message == message);
    return entry;
}

rt::MessageDef assembleMessage(const CatalogueEntry& entry, std::string_view p1,
                               std::string_view description, bool lastErrorIsNone) {
    // UpdateOperationError is the one row with a second text. That text has no markers, so when
    // there was no error neither p1 nor the description appears in the box.
    std::string_view text =
        lastErrorIsNone && !entry.textWhenNoError.empty() ? entry.textWhenNoError : entry.text;
    return rt::MessageDef{std::string(entry.caption),
                          fillIn(text, rt::clip(p1), rt::clip(description)), entry.icon,
                          entry.buttons, entry.defaultButton};
}

rt::Task<rt::Button> ShowStandardMessageFor(StandardMessage message,
                                            std::vector<MessageOccasion> occasions) {
    const CatalogueEntry& entry = catalogueEntry(message);
    // Nothing below looks at the answer to end the application, so an entry that ends it must go
    // through ShowStandardMessage instead.
    assert(entry.ends == Ends::Never);
    rt::MessageDef box;
    for (const MessageOccasion& occasion : occasions) {
        if (occasion.error.unreachable)
            ServerAwayTold();
        // Caption, icon and buttons are the same on each turn, since the entry is; only the text
        // differs and is gathered.
        rt::MessageDef one =
            assembleMessage(entry, occasion.p1, describeError(occasion.error), occasion.error.ok());
        // Two occasions give the first text, a blank line, then the second; the first occasion
        // finds box still empty and gets no separator.
        if (!box.text.empty())
            one.text = box.text + "\n\n" + one.text;
        box = std::move(one);
    }
    co_return co_await rt::message(box);
}

rt::Task<rt::Button> ShowStandardMessage(StandardMessage message, std::string p1, std::string,
                                         std::string, std::string) {
    // The description is taken before the box is shown: it is the error of that moment.
    rec::Error now = lastError();
    // The rec::Error argument selects the overload below, where the box is shown and the halt
    // decided.
    co_return co_await ShowStandardMessage(message, std::move(now), std::move(p1));
}

// The parameters are taken by value because the coroutine keeps its own copies while it waits for
// the answer; references could outlive what the caller passed.
rt::Task<rt::Button> ShowStandardMessage(StandardMessage message, rec::Error error,
                                         std::string p1) {
    const CatalogueEntry& entry = catalogueEntry(message);
    // Must come before the wait: the chain that reportLater started shows its message only if it
    // still finds the damage Pending. ServerAwayTold clears that state for every file with an
    // unreachable error, which FileReadError must not do, as it speaks for one file.
    if (error.unreachable && message != FileReadError)
        ServerAwayTold(); // this message says it: a read's own would only repeat it
    const rt::MessageDef box = assembleMessage(entry, p1, describeError(error), error.ok());
    const rt::Button answer = co_await rt::message(box);
    // For InvalidKey, coming back to the caller therefore means Yes, and ReportDamage and
    // OpenDataFile rely on it when they go straight on to rebuildKeys.
    if (endsApplication(entry, answer))
        rt::halt(std::string(entry.haltText));
    co_return answer;
}

} // namespace data
