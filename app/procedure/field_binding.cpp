/*
 * Turns each kind of record field into a control binding made of a getter, a setter, a display
 * picture and limits. The overloads of bind() choose the toolkit binding by the field's type, and
 * LONG and SHORT fields share one template. The closures hold a copy of the field descriptor and
 * reach the record buffer when they are called, so a redisplay shows what the buffer holds at that
 * moment.
 */
#include "app/procedure/field_binding.h"

#include <limits>

namespace procedure {
namespace {

std::optional<rt::Picture> pictureOf(const data::FieldRef& field) {
    return rt::Picture::parse(field.picture());
}

// An accepted value gives an empty refusal; a rejected one carries the field's own message to the
// window.
rt::Refusal refusal(const rec::SetResult& result) {
    return result ? std::nullopt : rt::Refusal(result.message);
}

template <class Field> rt::Binding whole(int control, Field field) {
    // What the field's bytes hold: a LONG or a day number as 32 bits, a SHORT as 16.
    const bool isShort = field.decl().size == 2;
    return rt::wholeBinding(control,
                            {[field] { return std::int64_t(field.get()); },
                             [field](const std::int64_t& value) {
                                 // The cast loses nothing for values within the limits passed
                                 // below: a SHORT binding gets -32768 to 32767, a LONG one the
                                 // full 32-bit range.
                                 return refusal(field.set(static_cast<std::int32_t>(value)));
                             }},
                            isShort ? std::numeric_limits<std::int16_t>::min()
                                    : std::numeric_limits<std::int32_t>::min(),
                            isShort ? std::numeric_limits<std::int16_t>::max()
                                    : std::numeric_limits<std::int32_t>::max(),
                            pictureOf(field));
}

} // namespace

rt::Binding bind(int control, data::TextField field) {
    return rt::textBinding(
        control,
        {[field] { return field.get(); },
         [field](const std::string& value) { return refusal(field.set(value)); }},
        pictureOf(field), 0, field.decl().size);
}

rt::Binding bind(int control, data::DecimalField field) {
    return rt::decimalBinding(
        control,
        {[field] { return field.get(); },
         [field](const rt::Decimal& value) { return refusal(field.set(value)); }},
        pictureOf(field));
}

rt::Binding bind(int control, data::DateField field) {
    return rt::dateBinding(control,
                           {[field] { return rt::DayNumber(field.get()); },
                            [field](const rt::DayNumber& day) { return refusal(field.set(day)); }},
                           pictureOf(field));
}

rt::Binding bind(int control, data::LongField field) {
    return whole(control, field);
}

rt::Binding bind(int control, data::ShortField field) {
    return whole(control, field);
}

// The limit here counts characters, while a text field passes 0 in this place and its size in
// bytes after it.
rt::Binding bind(int control, data::MemoField memo) {
    return rt::textBinding(control,
                           {[memo] { return memo.get(); },
                            [memo](const std::string& value) { return refusal(memo.set(value)); }},
                           std::nullopt, memo.maxCharacters());
}

} // namespace procedure
