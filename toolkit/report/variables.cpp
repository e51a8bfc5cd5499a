#include "toolkit/report/variables.h"

#include "core/dictionary/dictionary.h"
#include "core/values/text.h"

namespace rt {
namespace {

// A reader of field `index` of `file`, typed by the layout table.
std::function<ReportValue()> fieldReader(data::File file, int index, rec::FieldType type) {
    switch (type) {
    case rec::FieldType::String:
        return [f = data::TextField(file, index)] { return ReportValue(f.get()); };
    case rec::FieldType::Long:
        return
            [f = data::LongField(file, index)] { return ReportValue(Decimal::fromInt(f.get())); };
    case rec::FieldType::Short:
        return
            [f = data::ShortField(file, index)] { return ReportValue(Decimal::fromInt(f.get())); };
    case rec::FieldType::Decimal:
        return [f = data::DecimalField(file, index)] { return ReportValue(f.get()); };
    case rec::FieldType::Date:
        return [f = data::DateField(file, index)] { return ReportValue(ReportDay{f.get()}); };
    }
    return {};
}

} // namespace

ReportVariable reportVariable(std::string name, const std::string& text) {
    return {std::move(name), [&text] { return ReportValue(text); }};
}

ReportVariable reportVariable(std::string name, const Decimal& number) {
    return {std::move(name), [&number] { return ReportValue(number); }};
}

ReportVariable reportVariable(std::string name, const DecimalSum& sum) {
    return {std::move(name), [&sum] { return ReportValue(sum); }};
}

ReportVariable reportDateVariable(std::string name, const DayNumber& day) {
    return {std::move(name), [&day] { return ReportValue(ReportDay{day}); }};
}

std::optional<ReportVariable> dictionaryVariable(const std::string& name) {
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

std::string displayValue(const ReportValue& value, const Picture* picture) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        if (!picture)
            return std::string(clip(*text));
        if (picture->kind == Picture::Kind::Number) {
            const auto number = Decimal::parse(*text);
            return number ? formatNumberWhole(*picture, *number) : std::string();
        }
        return formatText(*picture, *text);
    }
    if (const auto* number = std::get_if<Decimal>(&value)) {
        if (picture && picture->kind == Picture::Kind::Number)
            return formatNumberWhole(*picture, *number);
        return picture ? formatText(*picture, number->toString()) : number->toString();
    }
    if (const auto* sum = std::get_if<DecimalSum>(&value)) {
        if (picture && picture->kind == Picture::Kind::Number)
            return formatNumberWhole(*picture, *sum);
        const std::string text = sum->overflowed() ? "#" : sum->toString();
        return picture ? formatText(*picture, text) : text;
    }
    const DayNumber day = std::get<ReportDay>(value).day;
    static const Picture d4 = *Picture::parse("d4");
    if (picture && picture->kind == Picture::Kind::Text)
        return formatText(*picture, formatDate(d4, day));
    return formatDate(picture && picture->kind == Picture::Kind::Date ? *picture : d4, day);
}

std::optional<DecimalSum> numberOf(const ReportValue& value) {
    DecimalSum amount;
    if (const auto* number = std::get_if<Decimal>(&value))
        return amount += *number;
    if (const auto* sum = std::get_if<DecimalSum>(&value))
        return *sum;
    if (const auto* text = std::get_if<std::string>(&value)) {
        const auto number = clip(*text).empty() ? Decimal() : Decimal::parse(*text);
        return number ? std::optional<DecimalSum>(amount += *number) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace rt
