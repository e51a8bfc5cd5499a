#pragma once
// Which storage driver serves the catalogue in the working directory: the server its BRD.SRV
// names, or else the files in it.
#include "core/postgres/postgres_driver.h"
#include "core/recfile/driver.h"

#include <memory>

namespace data {

std::unique_ptr<rec::Driver> makeCatalogueDriver();
// How a server catalogue asks for a password libpq did not find (the shell's dialog); kept for
// the stations made after.
void setPasswordPrompt(rec::PasswordPrompt ask);

} // namespace data
