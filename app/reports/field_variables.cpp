/*
 * Finds a record field or memo by name in the file layouts and wraps it in a reader for the
 * report. The lookup runs once, while the reader fetches the current value each time it is called.
 */
#include "app/reports/field_variables.h"

#include "core/dictionary/dictionary.h"

namespace reports {
namespace {

using rt::Decimal;
using rt::ReportDay;
using rt::ReportValue;
using rt::ReportVariable;

// A reader of field `index` of `file`, typed by the layout table.
std::function<ReportValue()> fieldReader(data::File file, int index, rec::FieldType type) {
    switch (type) {
    case rec::FieldType::String:
        // The field object is captured by value, so the reader stays usable after this function
        // returns.
        return [f = data::TextField(file, index)] { return ReportValue(f.get()); };
    case rec::FieldType::Long:
        return
            [f = data::LongField(file, index)] { return ReportValue(Decimal::fromInt(f.get())); };
    // Short and Long both become Decimal, so the report sees one kind of number.
    case rec::FieldType::Short:
        return
            [f = data::ShortField(file, index)] { return ReportValue(Decimal::fromInt(f.get())); };
    case rec::FieldType::Decimal:
        return [f = data::DecimalField(file, index)] { return ReportValue(f.get()); };
    case rec::FieldType::Date:
        // ReportDay marks the number as a day, keeping it apart from a plain number.
        return [f = data::DateField(file, index)] { return ReportValue(ReportDay{f.get()}); };
    }
    return {};
}

} // namespace

std::optional<ReportVariable> fieldVariable(const std::string& name) {
    // Names must match exactly, letter case included; the first match wins, and a file's fields
    // are tried before its memo.
    for (const data::FileLayout& layout : data::fileLayouts()) {
        const data::File file(layout.id);
        for (std::size_t i = 0; i < layout.fields.size(); ++i)
            if (layout.fields[i].name == name)
                return ReportVariable{
                    name, fieldReader(file, static_cast<int>(i), layout.fields[i].type)};
        if (layout.memo && layout.memo->name == name)
            return ReportVariable{
                name, [memo = data::MemoField(file)] { return ReportValue(memo.get()); }};
    }
    return std::nullopt;
}

} // namespace reports
