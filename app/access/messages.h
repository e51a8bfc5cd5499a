#pragma once
// The catalogue of standard messages: every file error and record-level question reaches the user
// through ShowStandardMessage, with fixed captions, texts, icons, buttons and default buttons.
#include "core/recfile/error.h"
#include "toolkit/procedures/task.h"
#include "toolkit/windows/message.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace data {

enum class StandardMessage {
    InvalidFile,
    InvalidKey,
    KeyRebuildError,
    KeyRebuildPassedOver,
    FileCreationErrorCreating,
    FileCreationErrorOpening,
    FileAccessError,
    ReferentialIntegrityUpdateError,
    ReferentialIntegrityDeleteError,
    RecordInsertError,
    UpdateOperationError,
    RecordUpdateErrorChanging,
    DeleteOperationError,
    RecordUpdateErrorDeleting,
    DuplicateKeyError,
    AutoIncrementError,
    ConfirmDelete,
    UpdateCancelled,
    FileReadError,
};

// Whether answering an entry ends the application.
enum class Ends { Never, Always, UnlessYes };

struct CatalogueEntry {
    StandardMessage message;
    std::string_view caption;
    // "{P1}" and "{DESC}" mark where the first inserted text and ErrorDescription go.
    std::string_view text;
    // Used instead of `text` when the last file operation reported no error (empty: not used).
    std::string_view textWhenNoError;
    rt::Icon icon;
    unsigned buttons;
    rt::Button defaultButton;
    Ends ends;
    std::string_view haltText;
};

// The whole catalogue, one entry per StandardMessage in declaration order.
std::span<const CatalogueEntry> catalogue();
const CatalogueEntry& catalogueEntry(StandardMessage message);

// What a message box shows for the entry, given the inserted texts.
rt::MessageDef assembleMessage(const CatalogueEntry& entry, std::string_view p1,
                               std::string_view description, bool lastErrorIsNone);

// "driver text (driver code)" for a driver failure, otherwise "runtime text (runtime number)",
// trailing blanks of the parts removed, at most 150 characters.
std::string describeError(const rec::Error& error);
// describeError of the record-file services' last error now.
std::string ErrorDescription();

// One occasion of an entry: its inserted text and the error its description quotes.
struct MessageOccasion {
    std::string p1;
    rec::Error error;
};

// Shows one box for several occasions of an entry that does not end the application: the
// entry's text for each occasion, with that occasion's description, one after the other.
rt::Task<rt::Button> ShowStandardMessageFor(StandardMessage message,
                                            std::vector<MessageOccasion> occasions);

// Builds ErrorDescription, shows the entry and returns the answer; entries that end the
// application halt with their halt text instead of returning. p2..p4 are accepted for the shape
// of the call; no entry uses them.
rt::Task<rt::Button> ShowStandardMessage(StandardMessage message, std::string p1 = {},
                                         std::string p2 = {}, std::string p3 = {},
                                         std::string p4 = {});
// The same with the error given: a routine that ends its transaction before it shows anything
// hands over the error of the moment its operation failed (ok() when none did).
rt::Task<rt::Button> ShowStandardMessage(StandardMessage message, rec::Error error,
                                         std::string p1 = {});

} // namespace data
