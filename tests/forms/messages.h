/*
 * Builds the full texts that tests expect in message boxes, fixed ones as constants and those
 * naming a key or an error as functions. Tests compare them whole, so double spaces and
 * punctuation count.
 */
#pragma once
// The messages the forms show, as the user reads them.
#include "toolkit/windows/message.h"

#include <string>

namespace forms::testing {

inline const std::string ConfirmDeleteText = "You've selected to delete the highlighted record.  "
                                             "Press OK to confirm deletion of this record.";
inline const std::string DeletingErrorText =
    "An error was experienced deleting this record.  Do you want to try to save again?";
inline const std::string ChangingErrorText =
    "An error was experienced changing this record.  Do you want to try to save again?";
inline const std::string SaveChangesText = "Do you want to save the changes to this record?";
inline const std::string ChangedByAnotherText = "This record was changed by another station.";

// The key follows the colon without a space.
inline std::string duplicateKeyText(const std::string& key) {
    return "Adding this record creates a duplicate entry for the key:" + key;
}
inline std::string insertErrorText(const std::string& description) {
    return "An error was experienced during the update of record.  Error: " + description + ".";
}
inline std::string autoIncrementText(const std::string& description) {
    return "Attempts to automatically number this record have failed.  Error: " + description + ".";
}
// The closing full stop is added here, so pass the cause without one: "Creates duplicate key (5)"
// and "KitCat" give "An error (Creates duplicate key (5)) was experienced" and so on, ending in
// "Probable Cause: KitCat."
inline std::string updateErrorText(const std::string& description, const std::string& cause) {
    return "An error (" + description +
           ") was experienced when attempting to update a record from the file.  Probable "
           "Cause: " +
           cause + ".";
}

} // namespace forms::testing
