#pragma once
// The window a dialog of the running chain stands over: that chain's newest shown window, or
// the frame when it has none.
class QWidget;

namespace rt {

QWidget* ownerWidget();

// A dialog is answered: the keyboard goes back to the window it stood over, also where no window
// manager hands it back.
void handBackFrom(QWidget* dialog);

} // namespace rt
