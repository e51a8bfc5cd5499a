#pragma once
// The five record files of the system: their layouts, keys and memo, the record buffers and
// positions of each procedure chain, and the use counts of the process.
//
// A procedure names files, fields and keys as the layout tables do:
//     data::KitEqu.clear();
//     if (auto r = data::KIT_CATALOG.set("Lens"); !r) ... r.message says why it was refused
//     data::KitEqu.setAtValue(data::KIT_EQUCATKEY);
//     while (data::KitEqu.next() && data::KIT_CATALOG.get() == "Lens") ...
// Buffers and positions are the running chain's own (rt::currentChain()); relation scans use
// File::scan(), a second buffer and position of the same chain that leaves the first alone.
#include "core/dictionary/layouts.h"
#include "core/recfile/declaration.h"
#include "core/recfile/error.h"
#include "core/recfile/record.h"
#include "core/recfile/station.h"
#include "core/values/decimal.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace data {

// The layout tables, in FileId order.
std::span<const FileLayout> fileLayouts();

// A buffer and a position in one file: the chain's own (File::here) or its scan (File::scan).
// Every operation reports through lastError() and returns false on failure.
class View {
public:
    View(const rec::FileDecl& decl, rec::Record& record, rec::Cursor& cursor)
        : decl_(&decl), record_(&record), cursor_(&cursor) {}
    rec::Record& record() const { return *record_; }
    rec::Cursor& cursor() const { return *cursor_; }

    void clear() const;
    bool setStart(int key) const;
    bool setEnd(int key) const;
    bool setAtValue(int key) const; // at the key value the buffer holds
    bool setAtPosition(std::string_view position) const;
    bool setPastPosition(std::string_view position) const;
    bool next(bool withMemo = true) const;
    bool previous(bool withMemo = true) const;
    bool getByKey(int key, bool withMemo = true) const;
    bool getByNumber(std::int64_t recordNumber, bool withMemo = true) const;
    std::string position() const;
    void position(std::string& out) const; // into out's storage
    bool reget(std::string_view position) const;
    // No current record any more (position() is blank); the buffer and the reading place stay.
    void forget() const;
    bool append() const;
    bool reserve() const; // a new record the user is filling in (station.h)
    bool beginReserving() const;
    void endReserving() const;
    bool rewrite() const;
    bool remove() const;
    bool duplicates() const;
    std::int64_t recordNumber() const { return cursor_->recordNumber(); }

private:
    const rec::FileDecl* decl_;
    rec::Record* record_;
    rec::Cursor* cursor_;
};

class Key;

// One of the five files. Cheap to copy: it is the file's id.
class File {
public:
    constexpr explicit File(FileId id) : id_(id) {}
    FileId id() const { return id_; }
    const rec::FileDecl& decl() const;
    const FileLayout& layout() const;
    std::string_view label() const { return layout().label; }
    std::string_view diskName() const { return layout().diskName; }

    // Per process, shared by all chains: procedures that hold the file open.
    int& useCount() const;

    // The running chain's buffer and position, and its scan buffer and position.
    View here() const;
    View scan() const;
    rec::Record& buffer() const { return here().record(); }

    // Files (per process).
    bool open() const;
    bool create() const;
    bool close() const;
    bool isOpen() const;
    bool rebuildKeys() const;
    bool count(std::int64_t& out) const;
    std::string sendOption(std::string_view text) const;

    // The running chain's buffer and position.
    void clear() const { here().clear(); }
    bool setStart(const Key& key) const;
    bool setEnd(const Key& key) const;
    bool setAtValue(const Key& key) const;
    bool setAtPosition(std::string_view position) const { return here().setAtPosition(position); }
    bool next(bool withMemo = true) const { return here().next(withMemo); }
    bool previous(bool withMemo = true) const { return here().previous(withMemo); }
    bool getByKey(const Key& key, bool withMemo = true) const;
    bool getByNumber(std::int64_t number, bool withMemo = true) const {
        return here().getByNumber(number, withMemo);
    }
    std::string position() const { return here().position(); }
    bool reget(std::string_view position) const { return here().reget(position); }
    void forget() const { here().forget(); }
    bool append() const { return here().append(); }
    bool rewrite() const { return here().rewrite(); }
    bool remove() const { return here().remove(); }
    bool duplicates() const { return here().duplicates(); }

    friend bool operator==(File a, File b) { return a.id_ == b.id_; }

private:
    FileId id_;
};

inline constexpr File KitCat{FileId::KitCat};
inline constexpr File KitEqu{FileId::KitEqu};
inline constexpr File KitMod{FileId::KitMod};
inline constexpr File KitPer{FileId::KitPer};
inline constexpr File KitVen{FileId::KitVen};
inline constexpr File KitPic{FileId::KitPic};
inline constexpr std::array<File, FileCount> AllFiles{KitCat, KitEqu, KitMod,
                                                      KitPer, KitVen, KitPic};

class Key {
public:
    constexpr Key(File file, int index) : file_(file), index_(index) {}
    File file() const { return file_; }
    int index() const { return index_; }
    const rec::KeyDecl& decl() const;
    std::string_view name() const;
    std::string_view userName() const;
    bool unique() const;

private:
    File file_;
    int index_;
};

// A field of one file, by its place in the file's layout table.
class FieldRef {
public:
    constexpr FieldRef(File file, int index) : file_(file), index_(index) {}
    File file() const { return file_; }
    int index() const { return index_; } // in its file's fields
    const rec::FieldDecl& decl() const;
    const FieldLayout& layout() const;
    std::string_view name() const { return layout().name; }
    std::string_view picture() const { return layout().picture; }

protected:
    rec::Record& buffer() const { return file_.buffer(); }

private:
    File file_;
    int index_;
};

// While it lasts, the view's reads in key order fill only these fields of its buffer (and the
// key's); the rest keeps what it held. For runs that look at a few fields of many records.
class FieldsOnly {
public:
    FieldsOnly(const View& view, rec::FieldSet fields)
        : cursor_(view.cursor()), before_(cursor_.fieldsRead()) {
        cursor_.setFieldsRead(fields);
    }
    FieldsOnly(const View& view, std::initializer_list<FieldRef> fields)
        : FieldsOnly(view, setOf(fields)) {}
    ~FieldsOnly() { cursor_.setFieldsRead(before_); }
    FieldsOnly(const FieldsOnly&) = delete;
    FieldsOnly& operator=(const FieldsOnly&) = delete;

private:
    static rec::FieldSet setOf(std::initializer_list<FieldRef> fields) {
        rec::FieldSet set = 0;
        for (const FieldRef& field : fields)
            set |= rec::fieldBit(static_cast<std::size_t>(field.index()));
        return set;
    }

    rec::Cursor& cursor_;
    rec::FieldSet before_;
};

// Typed access. get()/set() without a record act on the running chain's buffer of the file;
// the record argument serves scan buffers and saved copies. A set that does not fit is refused,
// leaves the buffer as it was and says why.
class TextField : public FieldRef {
public:
    using FieldRef::FieldRef;
    std::string get() const { return get(buffer()); } // trailing blanks removed
    std::string get(const rec::Record& r) const;
    [[nodiscard]] rec::SetResult set(std::string_view text) const { return set(buffer(), text); }
    [[nodiscard]] rec::SetResult set(rec::Record& r, std::string_view text) const;
};

// How one kind of whole-number field is read from and written to a record's bytes.
struct LongAccess {
    static std::int32_t get(const rec::FieldDecl& f, const rec::Record& r);
    static rec::SetResult set(const rec::FieldDecl& f, rec::Record& r, std::int32_t value);
};
struct ShortAccess {
    static std::int32_t get(const rec::FieldDecl& f, const rec::Record& r);
    static rec::SetResult set(const rec::FieldDecl& f, rec::Record& r, std::int32_t value);
};
struct DateAccess { // day number, 0 no date
    static std::int32_t get(const rec::FieldDecl& f, const rec::Record& r);
    static rec::SetResult set(const rec::FieldDecl& f, rec::Record& r, std::int32_t day);
};

template <class Access> class WholeField : public FieldRef {
public:
    using FieldRef::FieldRef;
    std::int32_t get() const { return get(buffer()); }
    std::int32_t get(const rec::Record& r) const { return Access::get(decl(), r); }
    [[nodiscard]] rec::SetResult set(std::int32_t value) const { return set(buffer(), value); }
    [[nodiscard]] rec::SetResult set(rec::Record& r, std::int32_t value) const {
        return Access::set(decl(), r, value);
    }
};

using LongField = WholeField<LongAccess>;
using ShortField = WholeField<ShortAccess>;
using DateField = WholeField<DateAccess>;

class DecimalField : public FieldRef {
public:
    using FieldRef::FieldRef;
    // A damaged packed value reads as zero; getChecked() tells it apart.
    rt::Decimal get() const { return get(buffer()); }
    rt::Decimal get(const rec::Record& r) const;
    std::optional<rt::Decimal> getChecked(const rec::Record& r) const;
    [[nodiscard]] rec::SetResult set(const rt::Decimal& v) const { return set(buffer(), v); }
    [[nodiscard]] rec::SetResult set(rec::Record& r, const rt::Decimal& v) const;
    rt::Decimal maximum() const; // the largest magnitude the field holds
};

// Bytes kept with each record of a file outside its buffer (a picture), read and written by the
// record's number (the record-file number, View::recordNumber()). Reads and writes report through
// lastError() as every operation does.
class BlobField {
public:
    constexpr BlobField(File file, std::size_t index) : file_(file), index_(index) {}
    File file() const { return file_; }
    std::size_t index() const { return index_; } // in its file's blobs
    std::string_view name() const;
    bool read(std::int64_t recordNumber, std::string& out) const;
    bool write(std::int64_t recordNumber, std::string_view bytes) const;

private:
    File file_;
    std::size_t index_;
};

class MemoField {
public:
    constexpr explicit MemoField(File file) : file_(file) {}
    std::string_view name() const;
    std::size_t maxCharacters() const;
    const std::string& get() const { return file_.buffer().memo; }
    const std::string& get(const rec::Record& r) const { return r.memo; }
    [[nodiscard]] rec::SetResult set(std::string_view text) const {
        return set(file_.buffer(), text);
    }
    [[nodiscard]] rec::SetResult set(rec::Record& r, std::string_view text) const;

private:
    File file_;
};

// The handle of the field or key of that name in a file's layout table. A name the table does not
// hold, or a handle of another type than the field's, does not compile.
template <class Field> struct StoredAs;
template <>
struct StoredAs<TextField> : std::integral_constant<rec::FieldType, rec::FieldType::String> {};
template <>
struct StoredAs<LongField> : std::integral_constant<rec::FieldType, rec::FieldType::Long> {};
template <>
struct StoredAs<ShortField> : std::integral_constant<rec::FieldType, rec::FieldType::Short> {};
template <>
struct StoredAs<DateField> : std::integral_constant<rec::FieldType, rec::FieldType::Date> {};
template <>
struct StoredAs<DecimalField> : std::integral_constant<rec::FieldType, rec::FieldType::Decimal> {};

template <class Field>
consteval Field fieldNamed(File file, std::span<const FieldLayout> rows, std::string_view name) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == name) {
            if (rows[i].type != StoredAs<Field>::value)
                throw "the handle's type is not the field's";
            return Field(file, static_cast<int>(i));
        }
    throw "no field of that name in the file";
}

consteval BlobField blobNamed(File file, std::span<const BlobLayout> rows, std::string_view name) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == name)
            return BlobField(file, i);
    throw "no blob of that name in the file";
}

consteval Key keyNamed(File file, std::span<const KeyLayout> rows, std::string_view name) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == name)
            return Key(file, static_cast<int>(i));
    throw "no key of that name in the file";
}

// The file format's own spellings stay in the layout table; the handles read as words
// (KIT_NUMBEROFITEMS holds "KIT:NUMBEROFIEMS", PER_PAGELENGTH "PER:PAGELENTH").

// KitCat
inline constexpr TextField CAT_CATALOG =
    fieldNamed<TextField>(KitCat, layouts::KitCatFields, "CAT:CATALOG");
inline constexpr Key CAT_CATALOGKEY = keyNamed(KitCat, layouts::KitCatKeys, "CAT:CATALOGKEY");

// KitEqu
inline constexpr LongField KIT_RECORDNO =
    fieldNamed<LongField>(KitEqu, layouts::KitEquFields, "KIT:RECORDNO");
inline constexpr TextField KIT_MAKE =
    fieldNamed<TextField>(KitEqu, layouts::KitEquFields, "KIT:MAKE");
inline constexpr DateField KIT_DATEOFPURCHASE =
    fieldNamed<DateField>(KitEqu, layouts::KitEquFields, "KIT:DATEOFPURCHASE");
inline constexpr TextField KIT_PAYMENTMETHOD =
    fieldNamed<TextField>(KitEqu, layouts::KitEquFields, "KIT:PAYMENTMETHOD");
inline constexpr TextField KIT_CATALOG =
    fieldNamed<TextField>(KitEqu, layouts::KitEquFields, "KIT:CATALOG");
inline constexpr TextField KIT_MODEL =
    fieldNamed<TextField>(KitEqu, layouts::KitEquFields, "KIT:MODEL");
inline constexpr TextField KIT_SERIAL =
    fieldNamed<TextField>(KitEqu, layouts::KitEquFields, "KIT:SERIAL");
inline constexpr TextField KIT_DESCRIPTION =
    fieldNamed<TextField>(KitEqu, layouts::KitEquFields, "KIT:DESCRIPTION");
inline constexpr TextField KIT_VENDORID =
    fieldNamed<TextField>(KitEqu, layouts::KitEquFields, "KIT:VENDORID");
inline constexpr DecimalField KIT_COSTPER =
    fieldNamed<DecimalField>(KitEqu, layouts::KitEquFields, "KIT:COSTPER");
inline constexpr TextField KIT_NUMBEROFITEMS =
    fieldNamed<TextField>(KitEqu, layouts::KitEquFields, "KIT:NUMBEROFIEMS");
inline constexpr DecimalField KIT_TOTAL =
    fieldNamed<DecimalField>(KitEqu, layouts::KitEquFields, "KIT:TOTAL");
inline constexpr MemoField KIT_NOTES{KitEqu};
inline constexpr Key KIT_RECORDNOKEY = keyNamed(KitEqu, layouts::KitEquKeys, "KIT:RECORDNOKEY");
inline constexpr Key KIT_VENDORIDKEY = keyNamed(KitEqu, layouts::KitEquKeys, "KIT:VENDORIDKEY");
inline constexpr Key KIT_EQUMAKEKEY = keyNamed(KitEqu, layouts::KitEquKeys, "KIT:EQUMAKEKEY");
inline constexpr Key KIT_EQUCATKEY = keyNamed(KitEqu, layouts::KitEquKeys, "KIT:EQUCATKEY");

// KitMod
inline constexpr TextField MOD_MAKE =
    fieldNamed<TextField>(KitMod, layouts::KitModFields, "MOD:MAKE");
inline constexpr Key MOD_MAKEKEY = keyNamed(KitMod, layouts::KitModKeys, "MOD:MAKEKEY");

// KitPer
inline constexpr TextField PER_YOURNAME =
    fieldNamed<TextField>(KitPer, layouts::KitPerFields, "PER:YOURNAME");
inline constexpr TextField PER_YOURCOMPANY =
    fieldNamed<TextField>(KitPer, layouts::KitPerFields, "PER:YOURCOMPANY");
inline constexpr TextField PER_YOURADDRESS1 =
    fieldNamed<TextField>(KitPer, layouts::KitPerFields, "PER:YOURADDRESS1");
inline constexpr TextField PER_YOURADDRESS2 =
    fieldNamed<TextField>(KitPer, layouts::KitPerFields, "PER:YOURADDRESS2");
inline constexpr TextField PER_CITY =
    fieldNamed<TextField>(KitPer, layouts::KitPerFields, "PER:CITY");
inline constexpr TextField PER_STATE =
    fieldNamed<TextField>(KitPer, layouts::KitPerFields, "PER:STATE");
inline constexpr TextField PER_ZIPCODE =
    fieldNamed<TextField>(KitPer, layouts::KitPerFields, "PER:ZIPCODE");
inline constexpr TextField PER_COUNTRY =
    fieldNamed<TextField>(KitPer, layouts::KitPerFields, "PER:COUNTRY");
inline constexpr ShortField PER_PAGELENGTH =
    fieldNamed<ShortField>(KitPer, layouts::KitPerFields, "PER:PAGELENTH");
inline constexpr TextField PER_PAGEWIDTH =
    fieldNamed<TextField>(KitPer, layouts::KitPerFields, "PER:PAGEWIDTH");
inline constexpr Key PER_YOURNAMEKEY = keyNamed(KitPer, layouts::KitPerKeys, "PER:YOURNAMEKEY");

// KitVen
inline constexpr TextField VEN_VENDORID =
    fieldNamed<TextField>(KitVen, layouts::KitVenFields, "VEN:VENDORID");
inline constexpr TextField VEN_NAME =
    fieldNamed<TextField>(KitVen, layouts::KitVenFields, "VEN:NAME");
inline constexpr TextField VEN_CONTACT =
    fieldNamed<TextField>(KitVen, layouts::KitVenFields, "VEN:CONTACT");
inline constexpr TextField VEN_ADDRESS1 =
    fieldNamed<TextField>(KitVen, layouts::KitVenFields, "VEN:ADDRESS1");
inline constexpr TextField VEN_ADDRESS2 =
    fieldNamed<TextField>(KitVen, layouts::KitVenFields, "VEN:ADDRESS2");
inline constexpr TextField VEN_CITY =
    fieldNamed<TextField>(KitVen, layouts::KitVenFields, "VEN:CITY");
inline constexpr TextField VEN_STATE =
    fieldNamed<TextField>(KitVen, layouts::KitVenFields, "VEN:STATE");
inline constexpr TextField VEN_ZIPCODE =
    fieldNamed<TextField>(KitVen, layouts::KitVenFields, "VEN:ZIPCODE");
inline constexpr TextField VEN_TELEPHONE =
    fieldNamed<TextField>(KitVen, layouts::KitVenFields, "VEN:TELEPHONE");
inline constexpr TextField VEN_FAX =
    fieldNamed<TextField>(KitVen, layouts::KitVenFields, "VEN:FAX");
inline constexpr TextField VEN_EMAIL =
    fieldNamed<TextField>(KitVen, layouts::KitVenFields, "VEN:EMAIL");
inline constexpr TextField VEN_ACCOUNTNO =
    fieldNamed<TextField>(KitVen, layouts::KitVenFields, "VEN:ACCOUNTNO");
inline constexpr TextField VEN_COUNTRY =
    fieldNamed<TextField>(KitVen, layouts::KitVenFields, "VEN:COUNTRY");
inline constexpr Key VEN_VENDORIDKEY = keyNamed(KitVen, layouts::KitVenKeys, "VEN:VENDORIDKEY");

// KitPic: one picture or document of an item. PIC:RECORDNO is the item's KIT:RECORDNO; the
// original bytes are kept as they came, the thumbnail is a JPEG made once when it was added.
inline constexpr LongField PIC_RECORDNO =
    fieldNamed<LongField>(KitPic, layouts::KitPicFields, "PIC:RECORDNO");
// "image/jpeg", "application/pdf", ...
inline constexpr TextField PIC_KIND =
    fieldNamed<TextField>(KitPic, layouts::KitPicFields, "PIC:KIND");
// The file name it was added from.
inline constexpr TextField PIC_NAME =
    fieldNamed<TextField>(KitPic, layouts::KitPicFields, "PIC:NAME");
inline constexpr TextField PIC_CAPTION =
    fieldNamed<TextField>(KitPic, layouts::KitPicFields, "PIC:CAPTION");
inline constexpr BlobField PIC_THUMBNAIL = blobNamed(KitPic, layouts::KitPicBlobs, "PIC:THUMBNAIL");
inline constexpr BlobField PIC_ORIGINAL = blobNamed(KitPic, layouts::KitPicBlobs, "PIC:ORIGINAL");
inline constexpr Key PIC_ITEMKEY = keyNamed(KitPic, layouts::KitPicKeys, "PIC:ITEMKEY");

// The record-file services of this process (one station). Created on first use in the working
// directory of that moment.
rec::Station& station();
const rec::Error& lastError();
// Closes every file, forgets every buffer, position and use count, and drops the station, so the
// next use starts afresh in the working directory of then (tests; a fresh start).
void resetStation();

// Damage a read meets after the file opened well (a page deep inside the table or an index that
// the open's checks do not reach): InvalidFile or InvalidKeyFile from a positioning, a read or a
// count. The handler hears of each such failure inside the failing call, with its error; the
// caller still gets false and the error in lastError(). A read that failed because the storage did
// not answer (Error::unreachable: a server away) is handed over the same way. Empty: nobody
// listens.
using DamageHandler = std::function<void(File file, const rec::Error& error)>;
void setDamageHandler(DamageHandler handler);

// Transactions over a list of open files.
bool beginTransaction(std::initializer_list<File> files, int lockWaitSeconds);
bool commitTransaction();
bool rollbackTransaction();

} // namespace data
