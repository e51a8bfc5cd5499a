#pragma once
// The catalogue the frame works on: its title, the recent list in the File menu, and switching to
// another catalogue folder (File > New Catalogue..., Open Catalogue..., a recent one, or the folder
// a later start named). The catalogue is the working folder; a switch closes every procedure
// first, through its own close and questions, and opens none again.
#include "toolkit/procedures/task.h"
#include "toolkit/windows/window.h"

#include <QString>
#include <QStringList>

namespace shell {

// The folder of the open catalogue (the working folder).
QString currentCatalogue();

// Kept in BRD.INI, section "Catalogues": "Last" (the catalogue used last) and "Recent1" to
// "Recent8", newest first.
QString lastCatalogue();
QStringList recentCatalogues();
// The folder is now the open catalogue: it is the last one and heads the recent list.
void noteCatalogueOpened(const QString& folder);

// The frame's title names the catalogue; the recent list shows the folders.
void showCatalogue(rt::Window& frame);

// The catalogue menu items of the frame (New, Open, a recent one); false for any other control.
bool isCatalogueItem(int control);
rt::Task<> catalogueItemChosen(rt::Window& frame, int control);

// A later start named this folder: the frame is told (Notification OfferCatalogue) and Main
// offers to open it once the frame shows.
void requestCatalogue(const QString& folder);
bool catalogueRequested();
rt::Task<> offerRequestedCatalogues(rt::Window& frame);

} // namespace shell
