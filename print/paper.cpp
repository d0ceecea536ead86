// The paper size of the user's locale.
#include "print/paper.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

Paper PaperOfLocale(const char* name) {
  // Territories that print on US Letter.
  static const char* const kLetterTerritories[] = {"US", "CA", "MX", "PH", "PR", "GT", "SV", "HN",
                                                   "NI", "CR", "PA", "DO", "VE", "CO", "CL", "BZ"};
  // A null name reads as empty, which has no underscore and so gives A4.
  std::string_view s = name ? name : "";
  // language[_territory][.codeset][@modifier]
  s = s.substr(0, s.find_first_of(".@"));
  // For example "es_MX.UTF-8" is cut to "es_MX" above, its territory is "MX", and the table gives
  // Letter; "C" or "POSIX" has no underscore and gives A4.
  size_t underscore = s.find('_');
  if (underscore == std::string_view::npos) return Paper::A4;
  std::string_view territory = s.substr(underscore + 1);
  for (const char* t : kLetterTerritories)
    if (territory == t) return Paper::Letter;
  return Paper::A4;
}

const char* PaperLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
    const char* value = getenv(variable);
    if (value && *value) return value;
  }
  return nullptr;
}
