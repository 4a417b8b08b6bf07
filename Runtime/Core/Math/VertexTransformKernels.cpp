// One straight-line kernel per (channel set, extra byte count): the per-vertex loop never tests the layout.
#include "Runtime/Core/Math/VertexTransformKernels.h"

#include "Runtime/Core/Math/PackedPointTransform.h"
#include "Runtime/Core/Math/SpriteVertexTransform.h"

#include <cstring>
#include <emmintrin.h>

namespace
{
// Transforms a strided run of vertices by one matrix and writes them out tightly packed. The table
// picks a TransformVertices instance by channel set and extra byte count; it loads the matrix
// columns once, then calls TransformOneVertex for each vertex, passing the output pointer along.
// Fields are written in ascending order because most stores spill four bytes into the next field,
// and only the last vertex uses exact stores. Source and output must therefore not overlap. The
// sprite functions go through their own inline template instead.
struct MatrixColumns
{
    __m128 c0, c1, c2, c3;

    // The matrix is stored by columns: floats 0 to 3 form c0, and floats 12 to 15 form c3, the
    // translation.
    explicit MatrixColumns(const Matrix4x4f& m)
        : c0(_mm_loadu_ps(m.m_Data)), c1(_mm_loadu_ps(m.m_Data + 4)), c2(_mm_loadu_ps(m.m_Data + 8)),
          c3(_mm_loadu_ps(m.m_Data + 12))
    {
    }

    // ((c3 + c0*x) + c1*y) + c2*z; the scalar loads keep reads inside the vertex.
    __m128 Point(const float* p) const
    {
        __m128 r = _mm_add_ps(c3, _mm_mul_ps(c0, _mm_set1_ps(p[0])));
        r = _mm_add_ps(r, _mm_mul_ps(c1, _mm_set1_ps(p[1])));
        return _mm_add_ps(r, _mm_mul_ps(c2, _mm_set1_ps(p[2])));
    }
    __m128 Direction(const float* d) const
    {
        // Leaves out c3, so translation does not move directions. The result is not renormalised:
        // a matrix with scale 2 doubles a unit normal.
        __m128 r = _mm_mul_ps(c0, _mm_set1_ps(d[0]));
        r = _mm_add_ps(r, _mm_mul_ps(c1, _mm_set1_ps(d[1])));
        return _mm_add_ps(r, _mm_mul_ps(c2, _mm_set1_ps(d[2])));
    }
};

// Lanes 0..2 from xyz, lane 3 from w.
inline __m128 WithW(__m128 xyz, __m128 w)
{
    const __m128 high = _mm_unpackhi_ps(xyz, w); // xyz.z, w.z, xyz.w, w.w
    // Takes x and y from xyz, then lanes 0 and 3 of high, which are xyz.z and w.w. The value
    // wanted from w must therefore sit in its top lane.
    return _mm_shuffle_ps(xyz, high, _MM_SHUFFLE(3, 0, 1, 0));
}

// Interior vertices store 16 bytes and let the next field overwrite the surplus; the last
// vertex stores exactly 12 so nothing lands past the output range.
template <bool kExact> inline void Store3(uint8_t* out, __m128 v)
{
    if constexpr (kExact)
    {
        // Writes x and y as 8 bytes, then moves z down to lane 0 and writes its 4 bytes.
        _mm_storel_pi(reinterpret_cast<__m64*>(out), v);
        _mm_store_ss(reinterpret_cast<float*>(out + 8), _mm_movehl_ps(v, v));
    }
    else
    {
        _mm_storeu_ps(reinterpret_cast<float*>(out), v);
    }
}

template <int kRow, int kExtraBytes, bool kExact>
inline uint8_t* TransformOneVertex(const MatrixColumns& m, const uint8_t* src, const uint8_t* extra,
                                   const uint8_t* tangent, uint8_t* out)
{
    float position[3];
    // The copy avoids any alignment demand on the source bytes.
    std::memcpy(position, src, sizeof(position));
    const __m128 p = m.Point(position);
    constexpr bool kPositionIsLast = kExtraBytes == 0 && kRow == kVertexTransformP;
    // The exact store matters only where the position ends the vertex; otherwise a later field
    // covers the spill.
    Store3<kExact && kPositionIsLast>(out, p);
    out += 12;
    if constexpr (kRow >= kVertexTransformPN)
    {
        float normal[3];
        std::memcpy(normal, src + 12, sizeof(normal));
        // With extra bytes or a tangent following, the surplus lane is overwritten anyway.
        constexpr bool kNormalIsLast = kExtraBytes == 0 && kRow == kVertexTransformPN;
        Store3<kExact && kNormalIsLast>(out, m.Direction(normal));
        out += 12;
    }
    if constexpr (kExtraBytes > 0)
    {
        // Must follow the float stores, whose spill lands in these first four bytes. Extra sizes
        // are multiples of four, so even the smallest covers it.
        std::memcpy(out, extra, kExtraBytes);
        out += kExtraBytes;
    }
    if constexpr (kRow == kVertexTransformPNT)
    {
        float t[4];
        std::memcpy(t, tangent, sizeof(t));
        // The source w is carried over unchanged; the matrix affects only xyz. The result fills
        // all 16 bytes, so this store never spills.
        const __m128 result = WithW(m.Direction(t), _mm_set1_ps(t[3]));
        _mm_storeu_ps(reinterpret_cast<float*>(out), result);
        out += 16;
    }
    return out;
}

template <int kRow, int kExtraBytes>
void TransformVertices(const uint8_t* src, const uint8_t* end, const uint8_t* extraSrc, const Matrix4x4f& matrix,
                       uint8_t* out, int stride, const uint8_t* tangentSrc)
{
    // An empty run has to leave here, because the code after the loop transforms one vertex
    // unconditionally.
    if (src >= end)
        return;
    if constexpr (kRow == kVertexTransformP && kExtraBytes == 0)
    {
        // Bare positions: four at a time when packed.
        if (stride == sizeof(Vector3f))
        {
            TransformPackedPoints<true>(matrix, reinterpret_cast<const float*>(src), reinterpret_cast<float*>(out),
                                        static_cast<size_t>(end - src) / sizeof(Vector3f));
            return;
        }
    }
    const MatrixColumns m(matrix);
    // For 3 vertices at stride 32, last is src + 64: the loop handles offsets 0 and 32, and the
    // final call handles 64.
    const uint8_t* last = end - stride;
    // With no extra bytes, extraSrc is neither read nor advanced.
    for (; src<last; src += stride, extraSrc += kExtraBytes> 0 ? stride : 0)
    {
        out = TransformOneVertex<kRow, kExtraBytes, false>(m, src, extraSrc, tangentSrc, out);
        if constexpr (kRow == kVertexTransformPNT)
            tangentSrc += stride;
    }
    TransformOneVertex<kRow, kExtraBytes, true>(m, src, extraSrc, tangentSrc, out);
}

} // namespace

// Row order must match VertexTransformRow, and the column is the extra byte count divided by 4:
// [1][2] is position and normal with 8 extra bytes.
const TransformVerticesKernel VertexTransformKernelTable[kVertexTransformRowCount][kVertexTransformColumnCount] = {
    {&TransformVertices<0, 0>, &TransformVertices<0, 4>, &TransformVertices<0, 8>, &TransformVertices<0, 12>,
     &TransformVertices<0, 16>, &TransformVertices<0, 20>},
    {&TransformVertices<1, 0>, &TransformVertices<1, 4>, &TransformVertices<1, 8>, &TransformVertices<1, 12>,
     &TransformVertices<1, 16>, &TransformVertices<1, 20>},
    {&TransformVertices<2, 0>, &TransformVertices<2, 4>, &TransformVertices<2, 8>, &TransformVertices<2, 12>,
     &TransformVertices<2, 16>, &TransformVertices<2, 20>},
};

// Each vertex yields 12 + 4 + 8 = 24 bytes, so 40 vertices need 960 bytes of output.
void TransformSpriteVertices(const uint8_t* src, const uint8_t* end, const Matrix4x4f& matrix, uint8_t* out,
                             uint32_t packedColor)
{
    TransformSpriteVerticesInline<kSpriteVertexPosition>(src, end, matrix, out, packedColor);
}

void TransformSpriteVerticesNormal(const uint8_t* src, const uint8_t* end, const Matrix4x4f& matrix, uint8_t* out,
                                   uint32_t packedColor)
{
    TransformSpriteVerticesInline<kSpriteVertexNormal>(src, end, matrix, out, packedColor);
}

// The normal adds 12 bytes and the tangent 16 to the plain 24, giving 52 per vertex.
void TransformSpriteVerticesNormalTangent(const uint8_t* src, const uint8_t* end, const Matrix4x4f& matrix,
                                          uint8_t* out, uint32_t packedColor)
{
    TransformSpriteVerticesInline<kSpriteVertexNormalTangent>(src, end, matrix, out, packedColor);
}
