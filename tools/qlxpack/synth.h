// Full-size synthetic content for benchmarks and tests, made deterministically from a seed:
// 4711 Main Index entries (single tests, test lists and sub-index headings), 1355 tests with all
// fifteen sections, 315 tables, every appendix, panels, bibliography and the fourteen figures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "tools/qlxpack/model.h"

namespace qlx {

constexpr int kSynthIndexEntries = 4711;
constexpr int kSynthTests = 1355;

Content SynthContent(uint64_t seed);

// Writes the fourteen figures into `imagesDir` (created). False with a message on failure.
bool SynthFigures(const std::filesystem::path& imagesDir, uint64_t seed, std::string* error);

}  // namespace qlx
