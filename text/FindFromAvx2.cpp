// The search in blocks of 32 places. Only this unit is built with AVX2
// instructions; FindFrom.cpp calls it where the processor has them.

#if defined(__x86_64__)
#if !defined(__AVX2__)
#error "this unit needs -mavx2 (see the text library in CMakeLists.txt)"
#endif

#include <immintrin.h>

#include "text/FindFromBlocks.h"
#include "text/FindFromScan.h"

namespace {

struct Lanes32 {
  static constexpr size_t width = 32;
  using Vector = __m256i;

  static Vector load(const char* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static Vector splat(char c) { return _mm256_set1_epi8(c); }
  static uint32_t equal(Vector a, Vector b) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, b)));
  }
  static uint32_t both(Vector a, Vector b, Vector c, Vector d) {
    return static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, b), _mm256_cmpeq_epi8(c, d))));
  }
  // Whether no lane has a equal to b and c equal to d: one test, no mask.
  static bool neither(Vector a, Vector b, Vector c, Vector d) {
    return _mm256_testz_si256(_mm256_cmpeq_epi8(a, b), _mm256_cmpeq_epi8(c, d)) != 0;
  }
  static constexpr uint32_t all = 0xffffffff;
};

}  // namespace

size_t findOffsetAvx2(std::string_view sub, std::string_view s, size_t start) {
  return searchBlocks<Lanes32>(sub, s, start);
}
#endif
