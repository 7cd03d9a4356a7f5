#include "scheme/hiRowCheck.h"

#include <cstring>
#include <limits>
#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {

constexpr int tupleValueCount = 5;
// Long enough for any 64-bit integer with its sign and for every chance a
// page shows; a longer number is no value any column of the table takes.
constexpr size_t longestLiteral = 20;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSign(char c) { return c == '+' || c == '-'; }

// Every run below stops at the first byte that cannot continue it, so none
// needs a bound: a row's closing ")" ends its last value, and a literal
// looked at alone is copied with a zero byte after it.
const char* skipDigits(const char* at) {
  while (isDigit(*at)) ++at;
  return at;
}

const char* skipBlanks(const char* at) {
  while (*at == ' ') ++at;
  return at;
}

// The end of the numeric literal that starts at at, or null where none does:
// an optional sign; digits, digits "." digits, or "." digits; and an optional
// "e" or "E", sign and digits. Inlined: a row calls it five times.
[[gnu::always_inline]] inline const char* takeLiteral(const char* at) {
  if (isSign(*at)) ++at;
  const char* const whole = at;
  at = skipDigits(at);
  if (*at == '.') {
    const char* const fraction = ++at;
    at = skipDigits(at);
    if (at == fraction) return nullptr;
  } else if (at == whole) {
    return nullptr;
  }
  if (*at != 'e' && *at != 'E') return at;
  if (isSign(*++at)) ++at;
  const char* const exponent = at;
  at = skipDigits(at);
  return at == exponent ? nullptr : at;
}

#if defined(__x86_64__)
// How many blocks of sixteen bytes a stored row is looked at in: two for one
// that fits in them (a row of five short values), three for any other.
enum class Blocks { two, three };

// The bytes of a stored row (see TText::inlineStorage) as bits, bit i for
// byte i, of the places where a test on sixteen bytes at a time holds: a third
// block overlaps the second, to stay inside the storage.
template <Blocks blocks, class Test>
[[gnu::always_inline]] inline uint64_t storedBits(const char* row, const Test& test) {
  constexpr size_t high = TText::inlineStorage - 16;
  static_assert(high <= 32 && high >= 16);
  auto bits = [&](size_t at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at));
    return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(test(bytes))));
  };
  const uint64_t low = bits(0) | bits(16) << 16;
  if constexpr (blocks == Blocks::two) return low;
  return low | bits(high) << high;
}

// The bits of those places of a stored row, by kind of byte.
struct RowBits {
  uint64_t plain;   // digits, points, blanks and commas
  uint64_t value;   // digits and points
  uint64_t points;  // points
  uint64_t commas;  // commas
};

template <Blocks blocks>
[[gnu::always_inline]] inline RowBits rowBits(const char* row) {
  const __m128i zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9), point = _mm_set1_epi8('.');
  const __m128i blank = _mm_set1_epi8(' '), comma = _mm_set1_epi8(',');
  auto valueByte = [&](__m128i bytes) {
    const __m128i digit = _mm_sub_epi8(bytes, zero);
    return _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(digit, nine), digit), _mm_cmpeq_epi8(bytes, point));
  };
  RowBits bits;
  bits.value = storedBits<blocks>(row, valueByte);
  bits.points = storedBits<blocks>(row, [&](__m128i bytes) { return _mm_cmpeq_epi8(bytes, point); });
  bits.commas = storedBits<blocks>(row, [&](__m128i bytes) { return _mm_cmpeq_epi8(bytes, comma); });
  bits.plain =
      bits.value | bits.commas | storedBits<blocks>(row, [&](__m128i bytes) { return _mm_cmpeq_epi8(bytes, blank); });
  return bits;
}

// Whether x has exactly count bits, counted by clearing the lowest: the
// processors this runs on need not have an instruction for it.
bool hasBits(uint64_t x, int count) {
  for (int i = 0; i < count; ++i) {
    if (x == 0) return false;
    x &= x - 1;
  }
  return x == 0;
}

// Whether a run of ones in x is longer than longestLiteral: after each step
// a bit is left where a run at least as long as noted begins.
bool holdsLongRun(uint64_t x) {
  static_assert(longestLiteral == 20);
  x &= x >> 1;  // runs of 2
  x &= x >> 2;  // 4
  x &= x >> 4;  // 8
  x &= x >> 8;  // 16
  x &= x >> 4;  // 20
  x &= x >> 1;  // 21
  return x != 0;
}

// Whether a stored row of the plain shape the chain builds holds five values
// of digits, blanks around them and at most a point each, not last: a row
// this accepts is one that isWellFormedTuple accepts, found from the bits of
// its bytes rather than byte by byte. Any other row (a sign, an exponent, a
// refused one) is left to isWellFormedTuple.
template <Blocks blocks>
bool isPlainStoredTupleIn(std::string_view row) {
  const size_t closing = row.size() - 2;
  const RowBits bits = rowBits<blocks>(row.data());
  const uint64_t inside = (uint64_t{1} << closing) - 2;  // bytes 1 to closing - 1
  if ((bits.plain & inside) != inside) return false;
  const uint64_t values = bits.value & inside, points = bits.points & inside, commas = bits.commas & inside;
  // Runs of value bytes: each is one literal, blanks only around it.
  const uint64_t starts = values & ~(values << 1), ends = values & ~(values >> 1);
  if ((points & ends) != 0 || holdsLongRun(values) || !hasBits(commas, tupleValueCount - 1)) return false;
  // A run, then a separator, five times over: each run begins at the first
  // byte that is no blank after the opening or a comma, where a carry from
  // the byte after either runs through the blanks to it.
  const uint64_t blanks = inside & ~values & ~commas;
  if (((((commas | 1) << 1) + blanks) & ~blanks) != starts) return false;
  // At most one point a run: a run begins between any two points.
  for (uint64_t left = points; (left & (left - 1)) != 0; left &= left - 1) {
    const uint64_t point = left & -left, later = left & (left - 1), next = later & -later;
    if ((starts & ((next << 1) - (point << 1))) == 0) return false;  // none after point, up to next
  }
  return true;
}

// The bytes up to the closing's, and the bit after them that the order test
// sets, lie in the first two blocks of a row of at most this many bytes.
constexpr size_t twoBlockRow = 32;

bool isPlainStoredTuple(std::string_view row) {
  if (row.size() <= twoBlockRow) return isPlainStoredTupleIn<Blocks::two>(row);
  return isPlainStoredTupleIn<Blocks::three>(row);
}
#endif

}  // namespace

bool isNumericLiteral(std::string_view text) {
  if (text.empty() || text.size() > longestLiteral) return false;
  char bytes[longestLiteral + 1];
  std::memcpy(bytes, text.data(), text.size());
  bytes[text.size()] = '\0';
  return takeLiteral(bytes) == bytes + text.size();
}

// One pass over the row: each value in turn with the blanks around it, then
// the comma after it or, after the last, the closing.
bool isWellFormedTuple(std::string_view row) {
  if (row.size() < 3 || row.front() != '(' || !row.ends_with("),")) return false;
  const char* at = row.data() + 1;
  const char* const closing = row.data() + row.size() - 2;
  for (int value = 1;; ++value) {
    const char* const literal = skipBlanks(at);
    at = takeLiteral(literal);
    if (at == nullptr || static_cast<size_t>(at - literal) > longestLiteral) return false;
    at = skipBlanks(at);
    if (value == tupleValueCount) return at == closing;
    if (*at != ',') return false;
    ++at;
  }
}

bool isWellFormedRow(const TText& row) {
#if defined(__x86_64__)
  const std::string_view bytes = row.view();
  if (row.isInline() && bytes.size() >= 3 && bytes.front() == '(' && bytes.ends_with("),") && isPlainStoredTuple(bytes))
    return true;
#endif
  return isWellFormedTuple(row);
}

void THIRowCheck::Check(TData& data, uint16_t) {
  // Only a String can hold a tuple: any other kind's text has no parentheses.
  if (data.kind() == data_str && isWellFormedRow(data.StrValue)) {
    defer(data, out.Passed);
    return;
  }
  Refuse(data, 0);
}

void THIRowCheck::Refuse(TData& data, uint16_t) {
  if (rejected_ < std::numeric_limits<int32_t>::max()) ++rejected_;
  defer(data, out.Refused);
}

void THIRowCheck::Rejected(TData& data, uint16_t) { data = dtInteger(rejected_); }
