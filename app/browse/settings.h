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
//         .update = frame::ProcedureId::Equip_Form,
//         .typeAhead = browse::locator(data::KIT_CATALOG),
//     };
#include "app/procedure/procedure_table.h"
#include "core/dictionary/dictionary.h"
#include "toolkit/windows/window_def.h"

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

private:
    std::variant<data::TextField, data::DecimalField> field_;
};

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
    std::optional<frame::ProcedureId> update;
    TypeAhead typeAhead;
    // The Change slot prints the highlighted record with this procedure instead.
    std::optional<frame::ProcedureId> print;
    // Opened in this order on entry and released in it on exit; empty: the browsed file alone.
    std::vector<data::File> files;

    data::File file() const { return order.file(); }
};

} // namespace browse
