// Content databases made by the tests themselves: records built field by field and written
// with the same image writer qlxpack uses.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

std::string BigEndian(uint32_t value);
// An index record: own number, unused, first and last detail record, name, test list.
std::string IndexRecordBytes(uint32_t self, const std::string& name, const std::string& tests, uint32_t first = 0,
                             uint32_t last = 0);
// A detail record: own number, unused, name, test list.
std::string DetailRecordBytes(uint32_t self, const std::string& name, const std::string& tests);
// A test record: its number, its name and fifteen section fields (missing ones empty).
std::string TestRecordBytes(uint32_t number, const std::string& name, const std::vector<std::string>& sections);
void WriteDatabase(const std::filesystem::path& dir, const std::string& file, const std::vector<std::string>& records);
