#include "toolkit/ini/ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <SimpleIni.h>
#include <algorithm>
#include <optional>
#include <string_view>

namespace rt {
namespace {

std::string& folderOverride() {
    static std::string folder;
    return folder;
}

QString pathOf(const std::string& file) {
    return QDir(QString::fromStdString(iniFolder())).filePath(QString::fromStdString(file));
}

// The whole file; empty when there is none, nothing when it is there but cannot be read.
std::optional<std::string> readAll(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return std::string();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes.toStdString();
}

// --- writing: the file's text is changed in one line, so that everything else is kept byte for
// byte: comments anywhere, blank lines, spacing, spellings, repeated keys and lines the reader
// skips. Lines are told apart as the reader tells them apart.

struct Line {
    // A broken section header ("[Main" without "]") ends the section before it: the reader puts
    // the keys that follow into a section no name finds.
    enum Kind { Other, Section, BrokenSection, Key } kind = Other;
    std::string_view name;      // of the section or the key
    std::size_t valueBegin = 0; // key lines: the value, without the blanks around it
    std::size_t valueEnd = 0;
    std::size_t next = 0; // where the following line begins
};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view withoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool sameName(std::string_view a, std::string_view b) {
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return fold(x) == fold(y); });
}

Line lineAt(std::string_view text, std::size_t begin) {
    Line line;
    const std::size_t newline = text.find('\n', begin);
    const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
    line.next = newline == std::string_view::npos ? text.size() : newline + 1;
    std::size_t at = begin;
    while (at < end && isBlank(text[at]))
        ++at;
    if (at == end || text[at] == ';' || text[at] == '#')
        return line; // blank or comment
    const std::string_view rest = text.substr(at, end - at);
    if (rest.front() == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) {
            line.kind = Line::BrokenSection;
            return line;
        }
        std::string_view name = rest.substr(1, close - 1);
        while (!name.empty() && isBlank(name.front()))
            name.remove_prefix(1);
        line.kind = Line::Section;
        line.name = withoutTrailingBlanks(name);
        return line;
    }
    const std::size_t equals = rest.find('=');
    if (equals == std::string_view::npos || equals == 0)
        return line;
    line.kind = Line::Key;
    line.name = withoutTrailingBlanks(rest.substr(0, equals));
    line.valueBegin = at + equals + 1;
    while (line.valueBegin < end && isBlank(text[line.valueBegin]))
        ++line.valueBegin;
    line.valueEnd =
        line.valueBegin +
        withoutTrailingBlanks(text.substr(line.valueBegin, end - line.valueBegin)).size();
    return line;
}

// The text with the key set to the value: in place where the section holds the key (its first
// one), else after the last key of the section's first appearance, else in a new section at the
// end.
std::string withValue(const std::string& text, const std::string& section, const std::string& key,
                      const std::string& value) {
    const std::string_view byteOrderMark = "\xEF\xBB\xBF";
    const std::string newline = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    bool inSection = false;
    bool inFirstAppearance = false;
    std::size_t insertAt = std::string::npos;
    std::size_t at = std::string_view(text).starts_with(byteOrderMark) ? byteOrderMark.size() : 0;
    while (at < text.size()) {
        const Line line = lineAt(text, at);
        if (line.kind == Line::Section || line.kind == Line::BrokenSection) {
            inSection = line.kind == Line::Section && sameName(line.name, section);
            inFirstAppearance = inSection && insertAt == std::string::npos;
            if (inFirstAppearance)
                insertAt = line.next;
        } else if (line.kind == Line::Key && inSection) {
            if (sameName(line.name, key))
                return text.substr(0, line.valueBegin) + value + text.substr(line.valueEnd);
            if (inFirstAppearance)
                insertAt = line.next;
        }
        at = line.next;
    }
    const std::string entry = key + "=" + value + newline;
    const bool openLine = !text.empty() && text.back() != '\n';
    if (insertAt != std::string::npos) {
        const bool atOpenEnd = insertAt == text.size() && openLine;
        return text.substr(0, insertAt) + (atOpenEnd ? newline : "") + entry +
               text.substr(insertAt);
    }
    std::string written = text;
    if (openLine)
        written += newline;
    if (!text.empty() && !text.ends_with(newline + newline))
        written += newline; // a blank line between sections
    return written + "[" + section + "]" + newline + entry;
}

} // namespace

void setIniFolder(const std::string& folder) {
    folderOverride() = folder;
}

std::string iniFolder() {
    if (!folderOverride().empty())
        return folderOverride();
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("brindle")).toStdString();
}

std::string iniRead(const std::string& file, const std::string& section, const std::string& key) {
    const std::optional<std::string> text = readAll(pathOf(file));
    // Sections and keys match without case; of two equal keys the first is read.
    CSimpleIniA ini(false, true, false);
    if (!text || ini.LoadData(*text) < 0)
        return {};
    return ini.GetValue(section.c_str(), key.c_str(), "");
}

bool iniWrite(const std::string& file, const std::string& section, const std::string& key,
              const std::string& value) {
    const QString path = pathOf(file);
    const std::optional<std::string> text = readAll(path);
    if (!text)
        return false; // a file we cannot read is not ours to replace
    const std::string written = withValue(*text, section, key, value);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(written.data(), qint64(written.size()));
    return out.commit();
}

} // namespace rt
