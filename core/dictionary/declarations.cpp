// The five files' declarations for the record-file services, built from their layout tables.
#include "core/dictionary/dictionary.h"

#include <cassert>
#include <vector>

namespace data {
namespace {

rec::FileDecl declare(const FileLayout& layout) {
    rec::FileDecl decl;
    decl.label = layout.label;
    decl.diskName = layout.diskName;
    decl.recordLength = layout.recordLength;
    // Rows are appended in table order because a FieldRef carries one index for both tables: a
    // field that fieldNamed finds at row 3 must also be decl.fields[3]. Skipping or sorting rows
    // here would make handles address other fields.
    for (const FieldLayout& f : layout.fields)
        decl.fields.push_back(
            rec::FieldDecl{std::string(f.name), f.offset, f.type, f.size, f.places});
    // Keys follow the same rule: Key::decl() and Key::name() use one index on both lists.
    for (const KeyLayout& k : layout.keys)
        decl.keys.push_back(rec::KeyDecl{std::string(k.name), std::string(k.userName),
                                         std::string(k.field), k.unique});
    if (layout.memo)
        decl.memo = rec::MemoDecl{std::string(layout.memo->name), layout.memo->maxCharacters};
    for (const BlobLayout& b : layout.blobs)
        decl.blobs.push_back(rec::BlobDecl{std::string(b.name)});
    // Equipment is found by its words, its category, make and vendor's name among them.
    if (layout.id == FileId::KitEqu)
        decl.find = rec::FindDecl{
            {"KIT:MODEL", "KIT:SERIAL", "KIT:DESCRIPTION", "KIT:NOTES", "KIT:CATALOG", "KIT:MAKE"},
            {{"KIT:VENDORID", "KitVen", "VEN:VENDORID", "VEN:NAME"}}};
    // Checked only in builds with asserts on; under NDEBUG the validation call itself disappears.
    assert(rec::validateDeclaration(decl).empty());
    return decl;
}

} // namespace

using layouts::Layouts;

std::span<const FileLayout> fileLayouts() {
    return Layouts;
}

// The FileId's numeric value is the row number, so Layouts must stay in FileId order.
const FileLayout& File::layout() const {
    return Layouts[static_cast<std::size_t>(id_)];
}

const rec::FileDecl& File::decl() const {
    // Built once; cursors keep pointers to these, so they never move.
    static const std::vector<rec::FileDecl> decls = [] {
        std::vector<rec::FileDecl> out;
        // Walks Layouts in order so that decls can be indexed by the same FileId value as
        // layout().
        for (const FileLayout& layout : Layouts)
            out.push_back(declare(layout));
        return out;
    }();
    return decls[static_cast<std::size_t>(id_)];
}

const rec::KeyDecl& Key::decl() const {
    return file_.decl().keys[static_cast<std::size_t>(index_)];
}
std::string_view Key::name() const {
    return file_.layout().keys[static_cast<std::size_t>(index_)].name;
}
std::string_view Key::userName() const {
    return file_.layout().keys[static_cast<std::size_t>(index_)].userName;
}
bool Key::unique() const {
    return file_.layout().keys[static_cast<std::size_t>(index_)].unique;
}

const rec::FieldDecl& FieldRef::decl() const {
    return file_.decl().fields[static_cast<std::size_t>(index_)];
}
const FieldLayout& FieldRef::layout() const {
    return file_.layout().fields[static_cast<std::size_t>(index_)];
}

// The index is the row blobNamed found at compile time, counted among the file's blobs and not its
// fields.
std::string_view BlobField::name() const {
    return file_.layout().blobs[index_].name;
}

// Requires a file whose layout has a memo, as does maxCharacters(); the handle KIT_NOTES is bound
// to KitEqu.
std::string_view MemoField::name() const {
    return file_.layout().memo->name;
}
std::size_t MemoField::maxCharacters() const {
    return file_.layout().memo->maxCharacters;
}

} // namespace data
