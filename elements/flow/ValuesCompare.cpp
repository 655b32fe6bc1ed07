#include "elements/flow/ValuesCompare.h"

#include <string_view>

#include "runtime/convert.h"

namespace {

unsigned char foldAscii(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - ('a' - 'A')) : u;
}

// The relation applied to an ordering result (negative, zero, positive).
bool holds(int order, int relation) {
  switch (relation) {
    case 0: return order == 0;
    case 1: return order < 0;
    case 2: return order > 0;
    case 3: return order <= 0;
    case 4: return order >= 0;
    case 5: return order != 0;
    default: return false;
  }
}

int orderOf(std::int32_t a, std::int32_t b) { return a < b ? -1 : (b < a ? 1 : 0); }

}  // namespace

int CompareTextFolded(std::string_view a, std::string_view b) {
  // Only b's length bounds the walk: a that runs out first reads as a zero byte there, so it is
  // the lesser unless b's byte is zero too, and a longer a whose first bytes match all of b is equal.
  for (std::size_t i = 0; i < b.size(); ++i) {
    const unsigned char x = i < a.size() ? foldAscii(a[i]) : 0;
    const unsigned char y = foldAscii(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

bool ValuesCompare(const TData& a, const TData& b, int relation) {
  switch (a.Kind) {
    case kNone:
      return b.Kind == kNone;
    case kInteger:
      return holds(orderOf(a.Int, ToInteger(b)), relation);
    case kReal: {
      // Written as plain comparisons so that a NaN satisfies only "not equal".
      const double x = a.Real;
      const double y = ToReal(b);
      switch (relation) {
        case 0: return x == y;
        case 1: return x < y;
        case 2: return x > y;
        case 3: return x <= y;
        case 4: return x >= y;
        case 5: return x != y;
        default: return false;
      }
    }
    case kString: {
      const ByteString text = ToText(b);
      if (relation == 0) return a.Text.view() == text.view();
      if (relation == 5) return a.Text.view() != text.view();
      return holds(CompareTextFolded(a.Text.view(), text.view()), relation);
    }
    default:
      return false;
  }
}
