// The paper size of the user's locale.
#pragma once

enum class Paper { A4, Letter };

// Sizes in points (1/72 inch).
constexpr double kA4Width = 595.28, kA4Height = 841.89;
constexpr double kLetterWidth = 612, kLetterHeight = 792;

// The paper of a locale name such as "en_US.UTF-8" or "fr_CA@euro": Letter for the territories
// that use it (the United States, Canada, Mexico, the Philippines and the Americas listed in
// paper.cpp), A4 for every other territory and for names without one ("C", "POSIX", empty).
Paper PaperOfLocale(const char* name);

// The locale that decides the paper, as the C library picks it: LC_ALL, else LC_PAPER, else LANG
// (the first of them set and not empty); null when none is.
const char* PaperLocaleName();
