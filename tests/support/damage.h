#pragma once
// A catalogue file damaged the way a failing disk or another tool leaves it: one page deep inside
// a tree made unreadable, where the checks of an open do not reach (they read both ends of every
// tree).
#include <string>
#include <vector>

namespace support {

// The number of a leaf page in the middle of the tree of `object` (a table or an index) in the
// file `diskName` of the working directory: neither its first nor its last leaf.
long long middleLeaf(const std::string& diskName, const std::string& object);

// The record numbers (row ids) a table's middle leaf holds, read from the page itself.
std::vector<long long> middleLeafRows(const std::string& diskName, const std::string& table);

// The record numbers (row ids) a table's middle leaf holds, read from the page itself.
std::vector<long long> middleLeafRows(const std::string& diskName, const std::string& table);

// Overwrites the header of that page so that it no longer names a kind of page, and counts one
// change in the file's header, as a writer would, so a station that kept pages of the file reads
// them again.
void breakMiddleLeaf(const std::string& diskName, const std::string& object);

// A file's bytes, and the file given them back (its change counted, as breakMiddleLeaf does), so
// one test can damage the same file more than once.
std::vector<char> fileBytes(const std::string& diskName);
void restoreFile(const std::string& diskName, const std::vector<char>& bytes);

} // namespace support
