// A content database image in memory: the 78-byte header (name from the file name, record count
// in its last two bytes), one 8-byte entry per record (offset, attributes, unique id), two bytes of
// gap, then the records stored with the record transform.
#pragma once

#include <string>
#include <vector>

std::string PdbImage(const std::string& file, const std::vector<std::string>& records);
