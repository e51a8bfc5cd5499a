#pragma once
// The program's help: a help file is registered at start-up and opened at a window's help
// context, at its contents, at its keyword search, or at the page on using help. All requests
// share one top-level help window, raised and activated each time.
#include <QString>

class QWidget;

namespace rt::help {

// The help file `name` is the topics in `folder` (its index.json and pages); the program hands
// its own help over at start-up. Names match without letter case.
void provideHelpFile(const QString& name, const QString& folder);
// The application's help file; a name nothing was provided for shows "not available".
void registerHelpFile(const QString& name);

void showContext(const QString& context); // "~IDH_..."; unknown or empty -> contents
void showContents();
void showSearch();
void showUsingHelp();

QWidget* helpWindow();  // the help window while it is shown, else nullptr
QString currentTopic(); // the topic shown now, empty when none

} // namespace rt::help
