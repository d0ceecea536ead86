// Writing a content database image: the inverse of the reader, used by qlxpack and the tests.
#include "content/pdb_image.h"

#include <algorithm>

#include "content/pdb.h"

std::string PdbImage(const std::string& file, const std::vector<std::string>& records) {
  std::string out(kPdbHeaderSize, '\0');
  std::string name = file.substr(0, file.rfind('.'));
  out.replace(0, std::min<size_t>(name.size(), 31), name.substr(0, 31));
  out[35] = 1;                       // version
  out.replace(60, 4, "DATA");        // type
  out.replace(64, 4, "QLXC");        // creator
  out[76] = char(records.size() >> 8);
  out[77] = char(records.size() & 0xFF);
  size_t offset = kPdbHeaderSize + kPdbEntrySize * records.size() + 2;  // two bytes of gap
  for (size_t i = 0; i < records.size(); i++) {
    std::string entry;
    entry.push_back(char(offset >> 24));
    entry.push_back(char(offset >> 16));
    entry.push_back(char(offset >> 8));
    entry.push_back(char(offset));
    entry.push_back(0);                     // attributes
    entry.push_back(char((i + 1) >> 16));   // unique ID
    entry.push_back(char((i + 1) >> 8));
    entry.push_back(char(i + 1));
    out += entry;
    offset += records[i].size();
  }
  out.append(2, '\0');
  for (const std::string& r : records) {
    std::string stored = r;
    PdbEncodeRecord(reinterpret_cast<unsigned char*>(stored.data()), unsigned(stored.size()));
    out += stored;
  }
  return out;
}
