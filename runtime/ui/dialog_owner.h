#pragma once
// The window a dialog of the running thread stands over: that thread's newest shown window, or
// the frame when it has none.
class QWidget;

namespace rt {

QWidget* ownerWidget();

} // namespace rt
