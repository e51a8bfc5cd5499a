#pragma once
// The password a server catalogue asks for when libpq found none (its password file, PGPASSWORD):
// a small modal dialog naming the server and the role, with the input masked, asked again after
// a refused one. The driver keeps the answer in memory for this run; nothing stores or logs it.
#include "core/dictionary/storage.h"

#include <optional>
#include <string>

namespace shell {

// The dialog's object names, for the tests and for accessibility.
inline constexpr const char* PasswordDialogName = "ServerPassword";
inline constexpr const char* PasswordEntryName = "password";

// Shows the dialog and waits for it; nothing when the user cancels. No chain runs meanwhile: it
// is asked from inside a file operation.
std::optional<std::string> askServerPassword(const rec::PasswordRequest& request);
// The catalogue's stations ask with it from now on.
void askForServerPasswords();

} // namespace shell
