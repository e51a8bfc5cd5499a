#pragma once
// Which storage driver serves the catalogue in the working directory.
#include "runtime/recfile/driver.h"

#include <memory>

namespace data {

std::unique_ptr<rec::Driver> makeCatalogueDriver();

} // namespace data
