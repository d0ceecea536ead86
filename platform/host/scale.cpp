// Window scales from the command line and from the display's size.
#include "platform/host/scale.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/internal.h"

namespace qx {

bool ParseScale(const char* text, double* scale) {
  if (!text) return false;
  const char* p = text;
  size_t digits = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) ++p, ++digits;
  if (digits == 0 || digits > 6) return false;
  if (*p == '.') {
    ++p;
    size_t decimals = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p, ++decimals;
    if (decimals == 0) return false;
  }
  if (*p != '\0') return false;
  double v = std::strtod(text, nullptr);
  if (!(v >= kMinScale && v <= kMaxScale)) return false;
  *scale = v;
  return true;
}

double FittingScale(int width, int height, double share) {
  // Half steps that fit each way, counted in whole numbers.
  int byWidth = static_cast<int>(width * share) * 2 / kScreenWidth;
  int byHeight = static_cast<int>(height * share) * 2 / kScreenHeight;
  return std::max(2, std::min(byWidth, byHeight)) / 2.0;
}

}  // namespace qx
