#pragma once
// Controls bound to fields of the record buffers, beside the procedure's own variables:
//
//     using procedure::bind;
//     proc.createWindow(CAT_FORM_FORMWINDOW, {bind(2, data::CAT_CATALOG), rt::bind(5, status)});
//
// A field shows and takes its values through its display picture (KIT:COSTPER "n7.2"), or the
// control's own picture when the definition gives one: a make of 20 characters in an "s15"
// column shows its first 15 while the field keeps all 20. A text field's entry takes no more
// bytes of UTF-8 than the field holds. A value the field cannot hold is refused (Window::
// entryError()) and the buffer keeps what it had.
// The buffer is that of the window's own procedure chain (the window acts as its chain when it
// redisplays or takes a value).
#include "core/dictionary/dictionary.h"
#include "toolkit/windows/binding.h"

namespace procedure {

rt::Binding bind(int control, data::TextField field);
rt::Binding bind(int control, data::DecimalField field);
rt::Binding bind(int control, data::DateField field);
rt::Binding bind(int control, data::LongField field);
rt::Binding bind(int control, data::ShortField field);
// The memo, for a multi-line control: at most the memo's characters (400 for KIT:NOTES).
rt::Binding bind(int control, data::MemoField memo);

} // namespace procedure
