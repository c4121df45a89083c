#include "dos/plane_cells.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vga {

namespace {

void plane_out_bytes(const uint8_t *cells, unsigned p, uint8_t *dst, uint32_t from, uint32_t n) {
    for (uint32_t i = from; i < n; i++) dst[i] = cells[4 * (size_t)i + p];
}

uint32_t kept_planes(uint8_t mask) {
    uint32_t keep = 0;
    for (unsigned p = 0; p < 4; p++)
        if (!(mask & (1u << p))) keep |= 0xFFu << (8 * p);
    return keep;
}

void planes_in_bytes(uint8_t *cells, uint32_t keep, const uint8_t *src, uint32_t from, uint32_t n) {
    for (uint32_t i = from; i < n; i++) {
        uint32_t c, v = src[i];
        std::memcpy(&c, cells + 4 * (size_t)i, 4);
        v |= v << 8;
        v |= v << 16;
        c = (c & keep) | (v & ~keep);
        std::memcpy(cells + 4 * (size_t)i, &c, 4);
    }
}

}  // namespace

#if defined(__SSE2__)

// Sixteen cells at a time: each shifted so plane p's byte is the low one,
// masked, and packed down to bytes (the values fit, so the saturating
// packs keep them).
void plane_out(const uint8_t *cells, unsigned p, uint8_t *dst, uint32_t n) {
    const __m128i shift = _mm_cvtsi32_si128((int)(8 * p));
    const __m128i low = _mm_set1_epi32(0xFF);
    uint32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i *c = reinterpret_cast<const __m128i *>(cells + 4 * (size_t)i);
        const __m128i c0 = _mm_and_si128(_mm_srl_epi32(_mm_loadu_si128(c + 0), shift), low);
        const __m128i c1 = _mm_and_si128(_mm_srl_epi32(_mm_loadu_si128(c + 1), shift), low);
        const __m128i c2 = _mm_and_si128(_mm_srl_epi32(_mm_loadu_si128(c + 2), shift), low);
        const __m128i c3 = _mm_and_si128(_mm_srl_epi32(_mm_loadu_si128(c + 3), shift), low);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(c0, c1), _mm_packs_epi32(c2, c3));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), bytes);
    }
    plane_out_bytes(cells, p, dst, i, n);
}

// Four cells of bytes widened to dwords, each byte in every plane the mask
// enables: one plane (the usual Mode X case) by one shift.
template <bool kOnePlane>
inline __m128i spread(__m128i v, __m128i shift, __m128i given) {
    if (kOnePlane) return _mm_sll_epi32(v, shift);
    v = _mm_or_si128(v, _mm_slli_epi32(v, 8));
    return _mm_and_si128(_mm_or_si128(v, _mm_slli_epi32(v, 16)), given);
}

template <bool kOnePlane>
uint32_t planes_in_vectors(uint8_t *cells, uint32_t keep, unsigned p, const uint8_t *src, uint32_t n) {
    const __m128i shift = _mm_cvtsi32_si128((int)(8 * p));
    const __m128i kept = _mm_set1_epi32((int)keep), given = _mm_set1_epi32((int)~keep);
    const __m128i zero = _mm_setzero_si128();
    uint32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        const __m128i lo = _mm_unpacklo_epi8(s, zero), hi = _mm_unpackhi_epi8(s, zero);
        __m128i *c = reinterpret_cast<__m128i *>(cells + 4 * (size_t)i);
        const __m128i v0 = spread<kOnePlane>(_mm_unpacklo_epi16(lo, zero), shift, given);
        const __m128i v1 = spread<kOnePlane>(_mm_unpackhi_epi16(lo, zero), shift, given);
        const __m128i v2 = spread<kOnePlane>(_mm_unpacklo_epi16(hi, zero), shift, given);
        const __m128i v3 = spread<kOnePlane>(_mm_unpackhi_epi16(hi, zero), shift, given);
        _mm_storeu_si128(c + 0, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(c + 0), kept), v0));
        _mm_storeu_si128(c + 1, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(c + 1), kept), v1));
        _mm_storeu_si128(c + 2, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(c + 2), kept), v2));
        _mm_storeu_si128(c + 3, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(c + 3), kept), v3));
    }
    return i;
}

// Sixteen bytes widened to sixteen cells and merged with the kept planes'
// bytes.
void planes_in(uint8_t *cells, uint8_t mask, const uint8_t *src, uint32_t n) {
    const uint32_t keep = kept_planes(mask);
    uint32_t done;
    if (mask != 0 && (mask & (mask - 1)) == 0) {
        unsigned p = 0;
        while (!(mask & (1u << p))) p++;
        done = planes_in_vectors<true>(cells, keep, p, src, n);
    } else {
        done = planes_in_vectors<false>(cells, keep, 0, src, n);
    }
    planes_in_bytes(cells, keep, src, done, n);
}

#else

void plane_out(const uint8_t *cells, unsigned p, uint8_t *dst, uint32_t n) { plane_out_bytes(cells, p, dst, 0, n); }

void planes_in(uint8_t *cells, uint8_t mask, const uint8_t *src, uint32_t n) {
    planes_in_bytes(cells, kept_planes(mask), src, 0, n);
}

#endif

}  // namespace vga
