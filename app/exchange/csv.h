#pragma once
// CSV as RFC 4180 writes it: fields separated by commas, records ended by CR LF, a field quoted
// when it holds a comma, a quote, a CR or an LF, quotes inside doubled. What is inside a quoted
// field is kept byte for byte, line breaks included.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

class CsvWriter {
public:
    explicit CsvWriter(std::string& out) : out_(out) {}
    void field(std::string_view text);
    void endRecord();

private:
    std::string& out_;
    bool first_ = true;
};

// Reads records one at a time. Also takes records ended by a bare LF, and skips a UTF-8 byte
// order mark at the start.
class CsvReader {
public:
    explicit CsvReader(std::string_view text);
    // False at the end. A record that is not well-formed CSV comes back with `error` saying why
    // (its fields are then whatever was read); reading goes on at the next line.
    bool next(std::vector<std::string>& fields, std::string& error);
    // The line the record last read began on, 1 for the first.
    std::size_t line() const { return recordLine_; }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
    std::size_t recordLine_ = 0;
};

} // namespace exchange
