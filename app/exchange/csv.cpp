/*
 * Turns rows of text into CSV and back. The writer appends to a string its caller owns, one field
 * at a time, and has to be told where each record ends. The reader walks a view of the whole text,
 * which must stay alive as long as the reader does, and keeps its position and line count between
 * calls. That lets reading resume on the line after a malformed one; a quoted field left open
 * instead uses up the rest of the text.
 */
#include "app/exchange/csv.h"

namespace exchange {

void CsvWriter::field(std::string_view text) {
    if (!first_)
        out_ += ',';
    first_ = false;
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out_ += text;
        return;
    }
    out_ += '"';
    // Each pass copies up to and including the next quote, then adds a second one: a"b goes out as
    // "a""b".
    for (std::size_t from = 0;;) {
        const std::size_t quote = text.find('"', from);
        out_ += text.substr(from, quote == std::string_view::npos ? quote : quote + 1 - from);
        if (quote == std::string_view::npos)
            break;
        out_ += '"';
        from = quote + 1;
    }
    out_ += '"';
}

void CsvWriter::endRecord() {
    out_ += "\r\n";
    first_ = true;
}

CsvReader::CsvReader(std::string_view text) : text_(text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF")
        at_ = 3;
}

bool CsvReader::next(std::vector<std::string>& fields, std::string& error) {
    fields.clear();
    error.clear();
    if (at_ >= text_.size())
        return false;
    recordLine_ = line_;
    std::string field;
    // Takes CR LF, a bare LF or a bare CR as one break. A break at the very end of the text
    // therefore starts no further record.
    auto endOfRecord = [&](std::size_t breakAt) {
        fields.push_back(std::move(field));
        at_ = breakAt;
        if (at_ < text_.size() && text_[at_] == '\r')
            ++at_;
        if (at_ < text_.size() && text_[at_] == '\n')
            ++at_;
        ++line_;
        return true;
    };
    // A record that went wrong: the rest of its line is passed over.
    auto refuse = [&](std::string why) {
        error = std::move(why);
        const std::size_t eol = text_.find_first_of("\r\n", at_);
        return endOfRecord(eol == std::string_view::npos ? text_.size() : eol);
    };
    while (true) {
        if (at_ < text_.size() && text_[at_] == '"') {
            ++at_;
            while (true) {
                const std::size_t quote = text_.find('"', at_);
                if (quote == std::string_view::npos) {
                    // The record has no findable end, so the rest of the text is used up and the
                    // next call returns false.
                    at_ = text_.size();
                    error = "a quoted field is not closed";
                    fields.push_back(std::move(field));
                    return true;
                }
                // Breaks inside the quotes have to be counted too, or line() would be wrong for
                // later records. CR LF counts once, at its LF.
                for (std::size_t i = at_; i < quote; ++i)
                    if (text_[i] == '\n' ||
                        (text_[i] == '\r' && (i + 1 >= text_.size() || text_[i + 1] != '\n')))
                        ++line_;
                field.append(text_.substr(at_, quote - at_));
                at_ = quote + 1;
                if (at_ < text_.size() && text_[at_] == '"') {
                    field += '"';
                    ++at_;
                    continue;
                }
                break;
            }
            if (at_ >= text_.size())
                return endOfRecord(at_);
            if (text_[at_] == ',') {
                ++at_;
                fields.push_back(std::move(field));
                // A moved-from string has no promised content, so it is emptied before the next
                // field.
                field.clear();
                continue;
            }
            if (text_[at_] == '\r' || text_[at_] == '\n')
                return endOfRecord(at_);
            return refuse("text follows a closing quote");
        }
        const std::size_t end = text_.find_first_of(",\"\r\n", at_);
        field.append(text_.substr(at_, end == std::string_view::npos ? end : end - at_));
        if (end == std::string_view::npos)
            return endOfRecord(text_.size());
        at_ = end;
        if (text_[at_] == '"')
            return refuse("a quote inside a field that does not begin with one");
        if (text_[at_] == ',') {
            ++at_;
            fields.push_back(std::move(field));
            field.clear();
            continue;
        }
        return endOfRecord(at_);
    }
}

} // namespace exchange
