/*
 * Builds content database records byte by byte and writes them to disk for tests. Numbers are four
 * bytes, most significant first, and text fields end in a NUL. IndexRecordBytes, DetailRecordBytes
 * and TestRecordBytes each give one record's bytes. WriteDatabase wraps a list of those records
 * into one image with PdbImage and writes it under the given name.
 */
#include "content_fixture.h"

#include <fstream>

#include "content/pdb_image.h"

std::string BigEndian(uint32_t v) {
  // BigEndian(0x0102) gives the bytes 00 00 01 02, so the result is always exactly four bytes.
  return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string IndexRecordBytes(uint32_t self, const std::string& name, const std::string& tests, uint32_t first,
                             uint32_t last) {
  return BigEndian(self) + BigEndian(0) + BigEndian(first) + BigEndian(last) + name + '\0' + tests + '\0';
}

std::string DetailRecordBytes(uint32_t self, const std::string& name, const std::string& tests) {
  return BigEndian(self) + BigEndian(0) + name + '\0' + tests + '\0';
}

std::string TestRecordBytes(uint32_t number, const std::string& name, const std::vector<std::string>& sections) {
  std::string r = BigEndian(number) + name + '\0';
  // Always writes exactly fifteen NUL-terminated fields after the name. Sections past the
  // fifteenth are dropped, and missing ones are written as a bare NUL.
  for (size_t f = 0; f < 15; f++) r += (f < sections.size() ? sections[f] : std::string()) + '\0';
  return r;
}

void WriteDatabase(const std::filesystem::path& dir, const std::string& file, const std::vector<std::string>& records) {
  std::string image = PdbImage(file, records);
  // Binary mode keeps the NUL and high bytes as they are, with no newline translation.
  std::ofstream(dir / file, std::ios::binary).write(image.data(), std::streamsize(image.size()));
}
