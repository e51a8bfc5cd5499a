#pragma once
// How the user's locale writes short dates and amounts, taken from Qt's locale for the values
// layer to read typing with.
#include "core/values/picture.h"

#include <QLocale>

namespace rt {

// The C locale (no locale chosen) gives the defaults: the pictures' own forms.
EntryConventions entryConventions(const QLocale& locale = QLocale());

} // namespace rt
