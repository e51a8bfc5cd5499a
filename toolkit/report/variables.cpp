#include "toolkit/report/variables.h"

#include "core/values/text.h"

namespace rt {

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
