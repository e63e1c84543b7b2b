/*
 * Selects at compile time how the upper vector halves are cleared, with the AVX check done once
 * per process.
 */
#include "FFThreadStart.h"

#if defined(_M_X64) && defined(_MSC_VER)
#include <immintrin.h>
#endif

namespace ff {

#if (defined(__x86_64__) || defined(__amd64__)) && (defined(__GNUC__) || defined(__clang__))
void ClearVectorState() {
  // vzeroupper is undefined without AVX: ask the processor once.
  static const bool hasAvx = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));
  if (hasAvx) __asm__ volatile("vzeroupper" ::: "memory");
}
#elif defined(_M_X64) && defined(_MSC_VER)
namespace {
bool CpuHasAvx() {
  int info[4];
  __cpuid(info, 1);
  const bool osxsave = (info[2] & (1 << 27)) != 0, avx = (info[2] & (1 << 28)) != 0;
  // The order matters: _xgetbv is valid only once osxsave is known. Mask 6 requires that the
  // system saves both SSE and AVX state.
  return osxsave && avx && (_xgetbv(0) & 6) == 6;
}
}  // namespace

void ClearVectorState() {
  static const bool hasAvx = CpuHasAvx();
  if (hasAvx) _mm256_zeroupper();
}
#else
void ClearVectorState() {}
#endif

}  // namespace ff
