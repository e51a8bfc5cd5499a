/*
 * Picks SQLite as the catalogue's storage by delegating to rec::makeSqliteDriver().
 */
#include "data/dictionary/storage.h"

#include "runtime/recfile/sqlite_driver.h"

namespace data {

std::unique_ptr<rec::Driver> makeCatalogueDriver() {
    return rec::makeSqliteDriver();
}

} // namespace data
