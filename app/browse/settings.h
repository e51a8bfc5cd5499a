#pragma once
// What one browse is, fixed when the program is built: the file and key that order its list, the
// fields a row copies, its window and control numbers, the update procedure its buttons call and
// its type-ahead. An instance reads like its row of the browse tables:
//
//     const browse::Settings EquCatBrw{
//         .procedure = "Equ_Cat_Brw",
//         .window = windows::EQU_CAT_BRW_BROWSEWINDOW,
//         .order = data::KIT_EQUCATKEY,
//         .row = {data::KIT_CATALOG, data::KIT_MAKE, data::KIT_MODEL, data::KIT_TOTAL},
//         .controls = StandardControls,
//         .update = procedure::ProcedureId::Equip_Form,
//         .typeAhead = browse::locator(data::KIT_CATALOG),
//     };
#include "app/procedure/procedure_table.h"
#include "core/dictionary/dictionary.h"
#include "toolkit/windows/window_def.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace browse {

// One column of a row: a copy of one field of the browsed record, as the list shows it (text
// clipped of its trailing blanks, a decimal as its digits).
class Column {
public:
    constexpr Column(data::TextField field) : field_(field) {}
    constexpr Column(data::DecimalField field) : field_(field) {}
    // The field of a record buffer into a cell, and back into the buffer.
    void copy(const rec::Record& record, std::string& cell) const;
    void restore(rec::Record& record, const std::string& cell) const;
    int fieldIndex() const; // of the field in its file

    constexpr bool isDecimal() const { return field_.index() == 1; }

private:
    std::variant<data::TextField, data::DecimalField> field_;
};

// The list format of a browse and the row of fields behind its columns, checked against each other
// when the program compiles: a field for each column, text under a text picture ("@s15@") and a
// decimal under a number picture ("@n10.2@"). Fields after those are copied but not shown.
//
//     constexpr auto Row = browse::listedRow("60L|~Category~C@s15@?5R~Total~C@n10.2@",
//                                            data::KIT_CATALOG, data::KIT_TOTAL);
//     list(BrowseList, {5, 5, 271, 100}, Row.format) ... .row = Row.columns()
template <std::size_t N> struct ListedRow {
    const char* format;
    std::array<Column, N> fields;
    std::vector<Column> columns() const { return {fields.begin(), fields.end()}; }
};

// The kinds of the format's pictures in column order ('s', 'n', ...): the first character after
// every opening '@'; headings between '~' are skipped.
consteval std::size_t pictureKinds(std::string_view format, char* kinds, std::size_t room) {
    std::size_t count = 0;
    bool heading = false, picture = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '~' && !picture)
            heading = !heading;
        else if (c == '@' && !heading) {
            if (!picture && i + 1 < format.size() && count < room)
                kinds[count++] = format[i + 1];
            picture = !picture;
        }
    }
    return count;
}

template <class... Fields>
consteval ListedRow<sizeof...(Fields)> listedRow(const char* format, Fields... fields) {
    ListedRow<sizeof...(Fields)> row{format, {Column(fields)...}};
    char kinds[32] = {};
    const std::size_t shown = pictureKinds(format, kinds, 32);
    if (shown > row.fields.size())
        throw "the list shows more columns than the row has fields";
    for (std::size_t i = 0; i < shown; ++i)
        if ((kinds[i] == 'n') != row.fields[i].isDecimal())
            throw "a column's picture is not of its field's kind";
    return row;
}

// What a printable key pressed on the list does.
struct TypeAhead {
    enum Kind {
        None,         // nothing
        Locator,      // goes to the locator entry, which edits `field`
        OneCharacter, // `field` becomes that one character and the list locates it
    };
    Kind kind = None;
    std::optional<data::TextField> field;
    // The typed character as `field` holds its values (a vendor number right-aligned); null: as
    // typed.
    std::string (*asStored)(std::string_view typed) = nullptr;
};
inline TypeAhead locator(data::TextField field) {
    return {TypeAhead::Locator, field};
}
inline TypeAhead oneCharacter(data::TextField field,
                              std::string (*asStored)(std::string_view) = nullptr) {
    return {TypeAhead::OneCharacter, field, asStored};
}

// The numbers of the controls the engine works with in the browse's window; 0 for none.
struct Controls {
    int list = 0;
    int locator = 0; // the locator entry
    int insert = 0;
    int change = 0; // the Change slot: Change, View or Print
    int remove = 0; // Delete
    int select = 0;
    int close = 0;
    // The find entry (Ctrl+F): the list shows only the records whose words contain its text,
    // as it is typed, in the same order (the file's FindDecl); Esc empties it. 0 for none.
    int find = 0;
};

struct Settings {
    std::string_view procedure; // its name, which is also its BRD.INI section
    const rt::WindowDef& window;
    data::Key order; // the single-field key that orders the list; its file is the browsed one
    // What a row copies: the shown columns in list order, then any others RecordStatus compares.
    // Reading the list fills only these fields of the buffer (and the key's).
    std::vector<Column> row;
    Controls controls;
    // Called by Insert, Change and Delete; none: the buttons run their steps without a call.
    std::optional<procedure::ProcedureId> update;
    TypeAhead typeAhead;
    // The Change slot prints the highlighted record with this procedure instead.
    std::optional<procedure::ProcedureId> print;
    // Opened in this order on entry and released in it on exit; empty: the browsed file alone.
    std::vector<data::File> files;

    data::File file() const { return order.file(); }
};

} // namespace browse
