#pragma once
// The last error of the record-file services.
#include <string>

namespace rec {

enum class ErrorKind {
    None,           // 0  "No error"
    NotFound,       // 1  "File not found"           (open of a missing file)
    AlreadyOpen,    // 2  "File already open"        (the file stays open)
    InvalidFile,    // 3  "Invalid file: <what>"     (see the driver)
    InvalidKeyFile, // 4  "Invalid key file: <what>" (see the driver)
    DuplicateKey,   // 5  "Creates duplicate key"    (Error::key names the key; a rebuild's adds
                    //    ": <key> holds <value> in records <a> and <b>")
    EndOfFile,      // 6  "End of file"              (no further record in that direction)
    NoRecord,       // 7  "Record not found"         (by key value, number, position; no current)
    Storage,        // 8  "File system error"        (driverCode / driverText hold the details)
    Other,          // 9  the text says what, e.g. "File not open"
};

struct Error {
    ErrorKind kind = ErrorKind::None;
    int number = 0;         // the runtime's error number (the comment column above)
    std::string text;       // the runtime's error text
    std::string driverCode; // Storage: the driver's code, e.g. SQLite's extended result "5"
    std::string driverText; // Storage: the driver's text, e.g. "database is locked"
    std::string key;        // DuplicateKey: the key's user name, e.g. "Cat:CatalogKey"
    std::string fileName;   // the name on disk of the file the failure is about when it is not
                            // the one asked for: the station file ("BRD.STN")
    std::string lockedFile; // a transaction that could not begin: the label of the file another
                            // station held ("KitEqu"), or the station file's name
    std::string detail;     // why, for logs and tests (e.g. which column does not match)
    // Storage: the storage did not answer (a server away, a connection cut); the next operation
    // tries again, so the user may go on once it answers.
    bool unreachable = false;

    bool ok() const { return kind == ErrorKind::None; }
};

int errorNumber(ErrorKind kind);
const char* errorText(ErrorKind kind);
Error makeError(ErrorKind kind, std::string detail = {});

} // namespace rec
