#pragma once
// The controls of the browse windows as the engine knows them.
#include "app/browse/settings.h"
#include "app/procedures/windows/browse_windows.h"

namespace browse {

inline constexpr Controls StandardControls{
    .list = windows::BrowseList,
    .locator = windows::BrowseLocator,
    .insert = windows::BrowseInsert,
    .change = windows::BrowseChange,
    .remove = windows::BrowseDelete,
    .select = windows::BrowseSelect,
    .close = windows::BrowseClose,
};

// The equipment browses': the standard ones and the find entry.
inline constexpr Controls FindControls = [] {
    Controls c = StandardControls;
    c.find = windows::BrowseFind;
    return c;
}();

} // namespace browse
