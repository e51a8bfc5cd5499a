#pragma once
// The report procedures and the report options window, one file each, named after them.
#include "toolkit/procedures/task.h"

namespace reports {

// Equipment lists and packing lists, grouped by vendor, category or make; FIL: one group.
rt::Task<> PRINTVENDOR();
rt::Task<> PRINTVENDORFIL();
rt::Task<> PRINTCATAGORY();
rt::Task<> PRINTCATAGORYFIL();
rt::Task<> PRINTMAKE();
rt::Task<> PRINTMAKEFIL();
rt::Task<> PACKVENDOR();
rt::Task<> PACKVENDORFIL();
rt::Task<> PACKCATAGORY();
rt::Task<> PACKCATAGORYFIL();
rt::Task<> PACKMAKE();
rt::Task<> PACKMAKEFIL();

// The vendor list, the rolodex cards of every vendor, and the card of the vendor in the vendor
// record buffer.
rt::Task<> VND_LIST_RPT();
rt::Task<> VND_ROLO_RPT();
rt::Task<> PRINTONEROLO();

// The insurance inventory: every item by category with its first picture, a summary first.
rt::Task<> INSURANCE_RPT();

// "Equipment Report Options": format, sort order and filter; OK runs one of the twelve.
rt::Task<> Choose_Eqp_Rpt();

} // namespace reports
