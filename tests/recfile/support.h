#pragma once
// Small declarations of our own and a fresh working directory per test.
#include "core/recfile/station.h"

#include <filesystem>
#include <string>
#include <vector>

namespace rec::testing {

// A vendor-like file: a unique text key of 4 bytes.
const rec::FileDecl& vendors();
// A category-like file: one 15-byte unique text key.
const rec::FileDecl& categories();
// An item-like file: a unique LONG key, a duplicate-allowing text key, decimals, a date, a SHORT
// and a 400-character memo.
const rec::FileDecl& items();

// Makes a fresh temporary folder the working directory for its lifetime.
class WorkDir {
public:
    WorkDir();
    ~WorkDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// Runs SQL on a file directly, as another tool would; the engine's result code.
int runSql(const std::string& file, const std::string& text, std::string* error = nullptr);
// The first column of the first row of a query on a file (-1 when there is none).
std::int64_t sqlInt(const std::string& file, const std::string& text);
std::string sqlText(const std::string& file, const std::string& text);
// The whole content of a file.
std::string fileBytes(const std::filesystem::path& file);

// Throws, failing the test, when a set into a record buffer is refused.
void must(const rec::SetResult& result);

rec::Record vendor(const std::string& id, const std::string& name);
rec::Record category(const std::string& name);
rec::Record item(int number, const std::string& catalog, const std::string& notes = {});
// Creates (when missing) and opens the file, failing the test on error.
void createAndOpen(rec::Station& station, const rec::FileDecl& decl);

#ifdef RECFILE_HELPER
// The helper program (helper.cpp), and its command line for one of its commands.
inline std::string helperPath() {
    return RECFILE_HELPER;
}
inline std::vector<std::string> recfileHelper(const std::string& command,
                                              const std::vector<std::string>& arguments = {}) {
    std::vector<std::string> program{helperPath(), command};
    program.insert(program.end(), arguments.begin(), arguments.end());
    return program;
}
#endif

} // namespace rec::testing
