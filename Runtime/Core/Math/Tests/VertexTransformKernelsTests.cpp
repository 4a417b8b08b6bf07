// Vertex transform kernels: packed layout, exact output sizes and bit agreement with MultiplyPoint3.
#include "Runtime/Core/Math/PackedPointTransform.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Tests/MathTestUtility.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/VertexTransformKernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Fills the output buffers beforehand, so that a byte written beyond the expected end shows up as
// a change.
const uint8_t kGuard = 0xCD;

// A skew rotation axis, unequal scales and a translation with mixed signs, so that swapped axes or
// a lost translation change the result.
Matrix4x4f TestMatrix()
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, -2, 3), AxisAngleToQuaternion(Normalize(Vector3f(1, 2, 3)), 0.9f), Vector3f(2, 0.5f, 3));
    return m;
}

// Packed vertices need not be aligned for T, so the bytes are copied instead of read through a
// cast pointer.
template <typename T> T Read(const uint8_t* p)
{
    T value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

// Source layout: position, normal, 8 bytes of something else, tangent at 32, stride 48.
struct SourceVertex
{
    Vector3f position;
    Vector3f normal;
    uint8_t other[8];
    Vector4f tangent;
};
// The tests pass this size as the stride and rely on it to step from one vertex to the next, so
// padding must not creep in.
static_assert(sizeof(SourceVertex) == 48);
} // namespace

TEST(VertexTransformKernelsTests, TableKernelsWritePackedVertices)
{
    const Matrix4x4f m = TestMatrix();
    TestRandom random(71);
    const int kCount = 5;
    SourceVertex source[kCount];
    // Each row is 48 bytes long, the same as a source vertex, because the kernel gets a single
    // stride for its input streams.
    uint8_t extra[kCount][48];
    for (int i = 0; i < kCount; ++i)
    {
        source[i].position = random.Vector(-5, 5);
        source[i].normal = random.Vector(-1, 1);
        std::memset(source[i].other, 0, sizeof(source[i].other));
        // w alternates between 1 and -1 to show that it is copied through while x, y and z are
        // transformed.
        source[i].tangent = Vector4f(random.Vector(-1, 1), i % 2 ? 1.0f : -1.0f);
        // The values run from 0 to 239 and do not repeat, so a copy from the wrong vertex or
        // offset is noticed.
        for (int b = 0; b < 48; ++b)
            extra[i][b] = static_cast<uint8_t>(i * 48 + b);
    }

    for (int row = 0; row < kVertexTransformRowCount; ++row)
    {
        for (int column = 0; column < kVertexTransformColumnCount; ++column)
        {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            const int extraBytes = column * 4;
            // Row 0 writes the position, row 1 adds the normal, and row 2 adds the tangent at the
            // end; the column is the number of extra 4-byte words. Row 2, column 3 gives 24 + 12 +
            // 16 = 52 bytes.
            const int vertexSize = (row == 0 ? 12 : 24) + extraBytes + (row == 2 ? 16 : 0);
            std::vector<uint8_t> out(vertexSize * kCount + 32, kGuard);
            const uint8_t* src = reinterpret_cast<const uint8_t*>(source);
            VertexTransformKernelTable[row][column](src, src + kCount * sizeof(SourceVertex), extra[0], m, out.data(),
                                                    sizeof(SourceVertex), src + offsetof(SourceVertex, tangent));
            for (int i = 0; i < kCount; ++i)
            {
                const uint8_t* v = out.data() + i * vertexSize;
                EXPECT_EQ(m.MultiplyPoint3(source[i].position), Read<Vector3f>(v));
                int offset = 12;
                if (row >= 1)
                {
                    EXPECT_EQ(m.MultiplyVector3(source[i].normal), Read<Vector3f>(v + offset));
                    offset += 12;
                }
                // The extra bytes lie between the normal, or the position in row 0, and the
                // tangent, and must arrive unchanged.
                EXPECT_EQ(0, std::memcmp(extra[i], v + offset, extraBytes));
                offset += extraBytes;
                if (row == 2)
                {
                    const Vector4f t = Read<Vector4f>(v + offset);
                    EXPECT_EQ(m.MultiplyVector3(source[i].tangent.xyz()), t.xyz());
                    EXPECT_EQ(source[i].tangent.w, t.w);
                }
            }
            // The buffer has 32 spare bytes. A kernel that stores more than it should after the
            // last vertex would change them.
            for (size_t b = vertexSize * kCount; b < out.size(); ++b)
                ASSERT_EQ(kGuard, out[b]) << "written past the output at byte " << b;
        }
    }
}

TEST(VertexTransformKernelsTests, PackedPositionsMatchMultiplyPoint3)
{
    const Matrix4x4f m = TestMatrix();
    TestRandom random(73);
    // Covers a single point, a multiple of four, and the remainders in 5 = 4 + 1 and 11 = 8 + 3,
    // where code working in groups has to finish differently.
    for (int count : {1, 4, 5, 11})
    {
        std::vector<Vector3f> in(count);
        for (Vector3f& p : in)
            p = random.Vector(-50, 50);
        std::vector<uint8_t> out(count * 12 + 16, kGuard);
        const uint8_t* src = reinterpret_cast<const uint8_t*>(in.data());
        // This row and column use neither extra data nor tangents, so both pointers may be null.
        VertexTransformKernelTable[kVertexTransformP][0](src, src + count * 12, nullptr, m, out.data(), 12, nullptr);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(m.MultiplyPoint3(in[i]), Read<Vector3f>(out.data() + i * 12)) << count << " " << i;
        for (size_t b = count * 12; b < out.size(); ++b)
            ASSERT_EQ(kGuard, out[b]);
    }
}

TEST(VertexTransformKernelsTests, LargeOutputsMatchWhetherStreamedOrNot)
{
    // Above the streaming threshold, aligned outputs bypass the cache and unaligned ones do not;
    // both must give the per-point results.
    const Matrix4x4f m = TestMatrix();
    // The division rounds down, but the five added points take the output past the threshold
    // whatever the remainder.
    const size_t count = kStreamingPointTransformBytes / sizeof(Vector3f) + 5;
    TestRandom random(79);
    std::vector<Vector3f> in(count);
    for (Vector3f& p : in)
        p = random.Vector(-50, 50);
    // Four spare floats: up to three to reach a 16-byte boundary and one for the shifted case.
    std::vector<float> storage(count * 3 + 4);
    // The offset counts floats, so 1 puts the output 4 bytes past the boundary.
    for (size_t offset : {size_t(0), size_t(1)})
    {
        float* aligned = storage.data();
        while ((reinterpret_cast<uintptr_t>(aligned) & 15) != 0)
            ++aligned;
        Vector3f* out = reinterpret_cast<Vector3f*>(aligned + offset);
        const uint8_t* src = reinterpret_cast<const uint8_t*>(in.data());
        VertexTransformKernelTable[kVertexTransformP][0](src, src + count * 12, nullptr, m,
                                                         reinterpret_cast<uint8_t*>(out), 12, nullptr);
        // Only each 997th point is compared, to keep the test quick. That step can miss the final
        // point, where the tail is handled, so it is checked separately.
        for (size_t i = 0; i < count; i += 997)
            ASSERT_EQ(m.MultiplyPoint3(in[i]), out[i]) << offset << " " << i;
        ASSERT_EQ(m.MultiplyPoint3(in[count - 1]), out[count - 1]);
        // Writes over the same output. This variant leaves out the translation, so its results are
        // compared with MultiplyVector3.
        TransformPoints3x3(m, in.data(), 12, out, 12, count);
        for (size_t i = 0; i < count; i += 997)
            ASSERT_EQ(m.MultiplyVector3(in[i]), out[i]) << offset << " " << i;
    }
}

TEST(VertexTransformKernelsTests, NormalsAreNotRenormalised)
{
    Matrix4x4f scale;
    scale.SetScale(Vector3f(3, 3, 3));
    const SourceVertex v = {Vector3f(1, 1, 1), Vector3f(0, 1, 0), {}, Vector4f()};
    uint8_t out[24];
    const uint8_t* src = reinterpret_cast<const uint8_t*>(&v);
    VertexTransformKernelTable[kVertexTransformPN][0](src, src + sizeof(v), nullptr, scale, out, sizeof(v), nullptr);
    // The unit normal comes out with length 3; callers that need unit length must normalise it
    // themselves.
    EXPECT_EQ(Vector3f(0, 3, 0), Read<Vector3f>(out + 12));
}

TEST(VertexTransformKernelsTests, ZeroVerticesWriteNothing)
{
    const Matrix4x4f m = TestMatrix();
    // Large enough for one whole vertex of the biggest layout tried here, 24 + 20 + 16 = 60 bytes,
    // so a stray write would land in the buffer and be found.
    uint8_t out[64];
    std::memset(out, kGuard, sizeof(out));
    const SourceVertex v = {};
    const uint8_t* src = reinterpret_cast<const uint8_t*>(&v);
    // Start and end are the same pointer, so the range is empty. The source also stands in for the
    // extra data and tangents, which must not matter.
    for (int row = 0; row < kVertexTransformRowCount; ++row)
        VertexTransformKernelTable[row][5](src, src, src, m, out, sizeof(v), src);
    TransformSpriteVerticesNormalTangent(src, src, m, out, 0x11223344u);
    for (uint8_t b : out)
        ASSERT_EQ(kGuard, b);
}

TEST(VertexTransformKernelsTests, SpriteVariants)
{
    const Matrix4x4f m = TestMatrix();
    struct SpriteVertex
    {
        Vector3f position;
        Vector2f uv;
    };
    static_assert(sizeof(SpriteVertex) == kSpriteVertexStride);
    const SpriteVertex source[3] = {{Vector3f(1, 2, 0), Vector2f(0, 1)},
                                    {Vector3f(-1, 0.5f, 0), Vector2f(0.25f, 0.75f)},
                                    {Vector3f(3, -2, 0), Vector2f(1, 0)}};
    const uint32_t color = 0xA1B2C3D4u;
    const uint8_t* src = reinterpret_cast<const uint8_t*>(source);
    const uint8_t* end = src + sizeof(source);

    struct Variant
    {
        // The three sprite kernels share this signature, which lets one loop check them.
        void (*kernel)(const uint8_t*, const uint8_t*, const Matrix4x4f&, uint8_t*, uint32_t);
        int size;
        bool normal, tangent;
    };
    // The sizes add up from position 12, colour 4 and uv 8 = 24 bytes; the normal adds 12 and the
    // tangent 16.
    const Variant variants[] = {{&TransformSpriteVertices, 24, false, false},
                                {&TransformSpriteVerticesNormal, 36, true, false},
                                {&TransformSpriteVerticesNormalTangent, 52, true, true}};
    for (const Variant& variant : variants)
    {
        SCOPED_TRACE(variant.size);
        std::vector<uint8_t> out(variant.size * 3 + 16, kGuard);
        variant.kernel(src, end, m, out.data(), color);
        for (int i = 0; i < 3; ++i)
        {
            const uint8_t* v = out.data() + i * variant.size;
            EXPECT_EQ(m.MultiplyPoint3(source[i].position), Read<Vector3f>(v));
            int offset = 12;
            if (variant.normal)
            {
                // The normal is the negated third column of the matrix, the same for each vertex.
                // It is neither normalised nor read from the source.
                EXPECT_EQ(Vector3f(-m[8], -m[9], -m[10]), Read<Vector3f>(v + offset));
                offset += 12;
            }
            EXPECT_EQ(color, Read<uint32_t>(v + offset));
            EXPECT_EQ(source[i].uv, Read<Vector2f>(v + offset + 4));
            // Steps over the colour (4 bytes) and the uv (8 bytes) to the tangent.
            offset += 12;
            if (variant.tangent)
            {
                // The tangent is the first column of the matrix, unnormalised, with w fixed at -1.
                EXPECT_EQ(Vector4f(m[0], m[1], m[2], -1.0f), Read<Vector4f>(v + offset));
            }
        }
        for (size_t b = variant.size * 3; b < out.size(); ++b)
            ASSERT_EQ(kGuard, out[b]);
    }

    // A matrix mirrored in x gives a tangent with the x axis negated; the normal is unaffected.
    Matrix4x4f mirrored = m;
    // Negates only the first column, elements 0 to 3, so the third column that supplies the normal
    // keeps its values.
    for (int r = 0; r < 4; ++r)
        mirrored.Get(r, 0) = -mirrored.Get(r, 0);
    uint8_t out[52];
    TransformSpriteVerticesNormalTangent(src, src + kSpriteVertexStride, mirrored, out, color);
    // The tangent starts at 12 + 12 + 4 + 8 = 36. Its w stays at -1 although the matrix now
    // mirrors.
    EXPECT_EQ(Vector4f(-m[0], -m[1], -m[2], -1.0f), Read<Vector4f>(out + 36));
    EXPECT_EQ(Vector3f(-m[8], -m[9], -m[10]), Read<Vector3f>(out + 12));
}
