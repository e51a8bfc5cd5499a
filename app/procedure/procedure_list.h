#pragma once
// Every procedure of the program, once: the namespace its entry `rt::Task<> ns::Name()` stands in,
// and its name as the system spells it, which is also its id in the procedure table and its
// BRD.INI section. The ids, the names, the entries' declarations and the wiring all come from this
// list: a new procedure is its own file, one line here and, when the frame starts it, a menu item.
#define BRINDLE_PROCEDURES(P)                                                                      \
    /* the shell's: the start-up logo, and the same logo on demand */                              \
    P(shell, Splash)                                                                               \
    P(shell, About)                                                                                \
    /* browses and lookups */                                                                      \
    P(browse, Equ_Cat_Brw)                                                                         \
    P(browse, Equ_make_Brw)                                                                        \
    P(browse, Vend_Brw)                                                                            \
    P(browse, Vend_Xref_Brw)                                                                       \
    P(browse, Cat_Lup)                                                                             \
    P(browse, Make_Lup)                                                                            \
    P(browse, Vnd_Rolo_Rpt_Fil)                                                                    \
    /* update forms: called with CallRequest set and the record buffer prepared */                 \
    P(forms, Equip_Form)                                                                           \
    P(forms, Equip_View)                                                                           \
    P(forms, Cat_Form)                                                                             \
    P(forms, Make_Form)                                                                            \
    P(forms, Vend_Form)                                                                            \
    P(forms, Pers_Form)                                                                            \
    /* the report options window; equipment and packing lists by vendor, category or make (FIL:    \
       one group); the vendor list and rolodex cards; the preview */                               \
    P(reports, Choose_Eqp_Rpt)                                                                     \
    P(reports, PRINTVENDOR)                                                                        \
    P(reports, PRINTVENDORFIL)                                                                     \
    P(reports, PRINTCATAGORY)                                                                      \
    P(reports, PRINTCATAGORYFIL)                                                                   \
    P(reports, PRINTMAKE)                                                                          \
    P(reports, PRINTMAKEFIL)                                                                       \
    P(reports, PACKVENDOR)                                                                         \
    P(reports, PACKVENDORFIL)                                                                      \
    P(reports, PACKCATAGORY)                                                                       \
    P(reports, PACKCATAGORYFIL)                                                                    \
    P(reports, PACKMAKE)                                                                           \
    P(reports, PACKMAKEFIL)                                                                        \
    P(reports, VND_LIST_RPT)                                                                       \
    P(reports, VND_ROLO_RPT)                                                                       \
    P(reports, PRINTONEROLO)                                                                       \
    P(reports, REPORTPREVIEW)                                                                      \
    /* the insurance inventory: every item by category with its first picture */                   \
    P(reports, INSURANCE_RPT)                                                                      \
    /* the catalogue's exchange: CSV files and backups */                                          \
    P(shell, Export_Csv)                                                                           \
    P(shell, Import_Csv)                                                                           \
    P(shell, Back_Up)                                                                              \
    P(shell, Restore_Backup)

#include "toolkit/procedures/task.h"

// Every entry, declared from the list; each is defined in the file named after its procedure.
#define BRINDLE_PROCEDURE_ENTRY(ns, name)                                                          \
    namespace ns {                                                                                 \
    rt::Task<> name();                                                                             \
    }
BRINDLE_PROCEDURES(BRINDLE_PROCEDURE_ENTRY)
#undef BRINDLE_PROCEDURE_ENTRY
