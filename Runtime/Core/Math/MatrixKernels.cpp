// Four-wide 4x4 matrix copy and products; one SSE register per matrix column.
#include "Runtime/Core/Math/Matrix4x4.h"

#include <emmintrin.h>

// Copies and multiplies 4x4 float matrices held as sixteen consecutive floats, one column per
// four. The array routine loads the base once, then per element loads both factors, multiplies
// twice and stores. Loads and stores are unaligned, so no pointer needs 16-byte alignment, and a
// copy reads all sixteen floats before its first write, so overlapping buffers work.
void CopyMatrix4x4(const float* source, float* destination)
{
    const __m128 c0 = _mm_loadu_ps(source);
    const __m128 c1 = _mm_loadu_ps(source + 4);
    const __m128 c2 = _mm_loadu_ps(source + 8);
    const __m128 c3 = _mm_loadu_ps(source + 12);
    _mm_storeu_ps(destination, c0);
    _mm_storeu_ps(destination + 4, c1);
    _mm_storeu_ps(destination + 8, c2);
    _mm_storeu_ps(destination + 12, c3);
}

// Column j of the product: ((c0*r[0] + c1*r[1]) + c2*r[2]) + c3*r[3].
static inline __m128 CombineColumns(__m128 c0, __m128 c1, __m128 c2, __m128 c3, __m128 r)
{
    // The shuffle repeats one lane of r across the register: for r = (2, 3, 4, 5) this scales c0
    // by 2 and the next line scales c1 by 3.
    __m128 sum = _mm_mul_ps(c0, _mm_shuffle_ps(r, r, _MM_SHUFFLE(0, 0, 0, 0)));
    sum = _mm_add_ps(sum, _mm_mul_ps(c1, _mm_shuffle_ps(r, r, _MM_SHUFFLE(1, 1, 1, 1))));
    sum = _mm_add_ps(sum, _mm_mul_ps(c2, _mm_shuffle_ps(r, r, _MM_SHUFFLE(2, 2, 2, 2))));
    sum = _mm_add_ps(sum, _mm_mul_ps(c3, _mm_shuffle_ps(r, r, _MM_SHUFFLE(3, 3, 3, 3))));
    return sum;
}

struct Columns
{
    __m128 c0, c1, c2, c3;
};

static inline Columns LoadColumns(const float* m)
{
    return {_mm_loadu_ps(m), _mm_loadu_ps(m + 4), _mm_loadu_ps(m + 8), _mm_loadu_ps(m + 12)};
}

// A column of the product is l applied to the matching column of r, so the order of operands
// matters.
static inline Columns Multiply(const Columns& l, const Columns& r)
{
    return {CombineColumns(l.c0, l.c1, l.c2, l.c3, r.c0), CombineColumns(l.c0, l.c1, l.c2, l.c3, r.c1),
            CombineColumns(l.c0, l.c1, l.c2, l.c3, r.c2), CombineColumns(l.c0, l.c1, l.c2, l.c3, r.c3)};
}

static inline void StoreColumns(float* m, const Columns& c)
{
    _mm_storeu_ps(m, c.c0);
    _mm_storeu_ps(m + 4, c.c1);
    _mm_storeu_ps(m + 8, c.c2);
    _mm_storeu_ps(m + 12, c.c3);
}

void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,
                                    size_t count)
{
    // Held in registers for the whole loop, so an out range that covers base does not change later
    // products.
    const Columns baseColumns = LoadColumns(base->m_Data);
    for (size_t i = 0; i < count; ++i)
    {
        const Columns ai = LoadColumns(a[i].m_Data);
        const Columns bi = LoadColumns(b[i].m_Data);
        // Computes (base * a[i]) * b[i]. Both factors are loaded before this store, so out may be
        // the same array as a or b.
        StoreColumns(out[i].m_Data, Multiply(Multiply(baseColumns, ai), bi));
    }
}
