#include "toolkit/windows/entry_locale.h"

#include <QString>

namespace rt {
namespace {

using DateOrder = EntryConventions::DateOrder;

// The order of day, month and year in a date format such as "dd.MM.yy", "M/d/yy", "yyyy-MM-dd",
// and the first mark between them that is no blank.
void readShortDate(const QString& format, EntryConventions& out) {
    const auto day = format.indexOf(u'd');
    const auto month = format.indexOf(u'M');
    const auto year = format.indexOf(u'y');
    if (day < 0 || month < 0 || year < 0)
        return;
    if (year < month && month < day)
        out.dateOrder = DateOrder::YearMonthDay;
    else if (day < month && month < year)
        out.dateOrder = DateOrder::DayMonthYear;
    else if (month < day && day < year)
        out.dateOrder = DateOrder::MonthDayYear;
    else
        return;
    for (const QChar c : format) {
        const char mark = c.toLatin1();
        if (mark == '/' || mark == '.' || mark == '-') {
            out.dateSeparator = mark;
            return;
        }
    }
}

} // namespace

EntryConventions entryConventions(const QLocale& locale) {
    EntryConventions conventions;
    if (locale.language() == QLocale::C)
        return conventions;
    readShortDate(locale.dateFormat(QLocale::ShortFormat), conventions);
    const std::string point = locale.decimalPoint().toStdString();
    const std::string group = locale.groupSeparator().toStdString();
    // Digits that are not ASCII, or a point that equals the separator, are no form to read.
    if (!point.empty() && point != group && locale.zeroDigit() == u"0") {
        conventions.decimalPoint = point;
        conventions.groupSeparator = group;
    }
    return conventions;
}

} // namespace rt
