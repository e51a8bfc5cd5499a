#pragma once

class QWidget;

namespace shell {

// Answers a later start: a minimised window comes back as it was before (normal, or maximised),
// then it is raised and made active. A window still hidden on purpose (the frame behind the splash)
// stays hidden.
void activateWindow(QWidget* window);

} // namespace shell
