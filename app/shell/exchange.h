#pragma once
// The procedures of the catalogue's exchange (Export_Csv, Import_Csv, Back_Up, Restore_Backup) and
// their windows: the choice of what File > Export... writes, and the preview of an import.
#include "toolkit/windows/window_def.h"

namespace windows {

enum ExportControl : int {
    ExportTable = 1, // the option over the radios: the chosen radio's text
    ExportEquipment,
    ExportJoined,
    ExportCategories,
    ExportMakes,
    ExportVendors,
    ExportPersonal,
    ExportOk,
    ExportCancel,
    ExportPictures, // check box: the equipment's pictures and documents as files beside the CSV
};

enum ImportControl : int {
    ImportSummary = 1, // what the import will do, in a line
    ImportList,        // line, action, record or reason
    ImportAddMissing,  // check box: add unknown categories, makes and vendors
    ImportOk,
    ImportCancel,
};

extern const rt::WindowDef EXPORT_CSV_WINDOW;
extern const rt::WindowDef IMPORT_CSV_WINDOW;

} // namespace windows
