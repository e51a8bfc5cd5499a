/*
 * Chooses the storage driver anew at each request: PostgreSQL when the working directory names a
 * server, otherwise SQLite. The password prompt sits in a static, so set it before the driver is
 * made.
 */
#include "core/dictionary/storage.h"

#include "core/postgres/postgres_driver.h"
#include "core/sqlite/sqlite_driver.h"

#include <utility>

namespace data {

namespace {

rec::PasswordPrompt& prompt() {
    static rec::PasswordPrompt p;
    return p;
}

} // namespace

void setPasswordPrompt(rec::PasswordPrompt ask) {
    prompt() = std::move(ask);
}

std::unique_ptr<rec::Driver> makeCatalogueDriver() {
    if (std::optional<std::string> address = rec::serverAddressIn("."))
        return rec::makePostgresDriver(*address, prompt());
    return rec::makeSqliteDriver();
}

} // namespace data
