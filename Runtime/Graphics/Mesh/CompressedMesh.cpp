// Compressing a mesh into packed vectors and decoding them back, with every
// count checked before the mesh is touched.
#include "Runtime/Graphics/Mesh/CompressedMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshGeometryAccess.h"

namespace
{
// Quantises a mesh's vertex channels, indices and skin into bit-packed vectors, and rebuilds a
// mesh from them. Compress fills a freshly reset record. Decompress runs IsValid, decodes the
// indices and skin items into temporaries and checks them, and changes the mesh only after that.
// GetUVLayout serves both the check and the decoder, so the two count texture-coordinate items
// alike. Compress, CheckBoneWalk and DecodeBoneWeights share one rule for where a vertex's weights
// end, so a change to one must be made in all three.
const int kUVSetCount = 4;
// 128 MiB of 16-bit indices.
const uint32_t kMaxCompressedIndexCount = 1u << 26;
// Items decoded at a time through stack scratch.
const size_t kBlock = 256;

// Present texture-coordinate sets (bit k) and their dimensions, as the decoder will lay them out.
struct UVLayout
{
    uint32_t mask = 0;
    int dimensions[kUVSetCount] = {0, 0, 0, 0};
    // Floats held by all present sets together, summed in 64 bits so that a large vertex count
    // cannot wrap. With 100 vertices, a 2D set and a 3D set give 500.
    uint64_t ItemCount(uint64_t vertexCount) const
    {
        uint64_t items = 0;
        for (int k = 0; k < kUVSetCount; ++k)
            items += (mask & (1u << k)) ? vertexCount * uint64_t(dimensions[k]) : 0;
        return items;
    }
};

// A non-zero m_UVInfo holds four bits per set: bit 2 marks the set present and the low two bits
// hold its dimension minus one. 0x65 thus means a 2D set 0 (5 = 4 + 1) and a 3D set 1 (6 = 4 + 2).
UVLayout GetUVLayout(const CompressedMesh& compressed, uint32_t vertexCount)
{
    UVLayout layout;
    if (compressed.m_UVInfo != 0)
    {
        for (int k = 0; k < kUVSetCount; ++k)
        {
            const uint32_t info = (compressed.m_UVInfo >> (4 * k)) & 0xF;
            if (info & 4)
            {
                layout.mask |= 1u << k;
                layout.dimensions[k] = int(info & 3) + 1;
            }
        }
        return layout;
    }
    // Without set information the item count decides. For 100 vertices, 400 floats mean two 2D
    // sets and 200 mean one. A count such as 300 is also laid out as one set, which IsValid then
    // refuses because that set accounts for only 200.
    if (compressed.m_UV.m_NumItems > 0)
    {
        layout.mask = 1;
        layout.dimensions[0] = 2;
        if (uint64_t(compressed.m_UV.m_NumItems) == uint64_t(vertexCount) * 4)
        {
            layout.mask |= 2;
            layout.dimensions[1] = 2;
        }
    }
    return layout;
}

// Walks the weight items as the decoder does: false when weights or bone
// indices run out before every vertex is complete, or more follow.
bool CheckBoneWalk(const std::vector<uint32_t>& weights, uint32_t boneIndexCount, uint32_t vertexCount)
{
    // component counts the weights already read for the current vertex, sum is their total in
    // 31sts, and bones is the number of bone indices used up.
    uint32_t vertex = 0, component = 0, sum = 0, bones = 0;
    for (uint32_t weight : weights)
    {
        // Tested before anything is consumed, so a weight left over after the last vertex fails
        // here.
        if (vertex >= vertexCount || bones >= boneIndexCount)
            return false;
        ++bones;
        sum += weight;
        // A total of 31 completes the vertex early, with fewer than four influences. Weights 23
        // and 8 end it after two items and two bone indices.
        if (sum >= 31)
        {
            ++vertex;
            component = sum = 0;
        }
        else if (component == 2)
        {
            // Three weights that stay below 31 imply a fourth, which has a bone index but no
            // stored weight. The test at the top of the loop covered one index only, so this extra
            // one needs its own.
            if (bones >= boneIndexCount)
                return false;
            ++bones;
            ++vertex;
            component = sum = 0;
        }
        else
            ++component;
    }
    // The fit must be exact: too few weights leave vertex short of vertexCount, and unused bone
    // indices leave bones short of boneIndexCount.
    return vertex == vertexCount && component == 0 && bones == boneIndexCount;
}

// The walk CheckBoneWalk has accepted.
void DecodeBoneWeights(const std::vector<uint32_t>& weights, const std::vector<uint32_t>& bones, uint32_t vertexCount,
                       std::vector<BoneWeights4>& skin)
{
    // Slots that the walk does not reach keep the values of a default-constructed BoneWeights4.
    skin.assign(vertexCount, BoneWeights4());
    uint32_t vertex = 0, component = 0, sum = 0, bone = 0;
    for (uint32_t weight : weights)
    {
        BoneWeights4& w = skin[vertex];
        w.weight[component] = float(weight) / 31.0f;
        // Neither bones nor skin is bounds-checked here. The steps must match CheckBoneWalk
        // exactly, or an accepted record could still be read past its end.
        w.boneIndex[component] = int32_t(bones[bone++]);
        sum += weight;
        if (sum >= 31)
        {
            ++vertex;
            component = sum = 0;
        }
        else if (component == 2)
        {
            // The fourth weight is whatever the first three leave: stored 10, 10 and 5 give 6/31.
            // As sum is at most 30 here, it is at least 1/31.
            w.weight[3] = float(31 - sum) / 31.0f;
            w.boneIndex[3] = int32_t(bones[bone++]);
            ++vertex;
            component = sum = 0;
        }
        else
            ++component;
    }
}

// Four channels from [0, 1] to bytes, rounded to nearest: each is clamped first (not-a-number to 0;
// SSE's max gives its second operand then), so the rounded value lies in [0.5, 255.5] and
// truncation is floor.
__m128i RoundedChannels(__m128 rgba)
{
    const __m128 clamped = _mm_min_ps(_mm_max_ps(rgba, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    // For example 0.5 becomes 127.5, then 128.0 with the added half, and is stored as 128.
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamped, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
}

uint32_t ColorBytes(__m128 rgba)
{
    const __m128i rounded = RoundedChannels(rgba);
    // The lanes already lie in 0 to 255, so neither saturating pack changes a value. The first
    // channel ends up in the lowest byte, which keeps the channel order when the result is copied
    // to memory.
    const __m128i words = _mm_packs_epi32(rounded, rounded);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

// Four colours as ColorBytes makes each: the same rounding, and the same saturating packs taken
// four lanes at a time.
void FourColorBytes(const float* rgba, uint32_t out[4])
{
    __m128i rounded[4];
    for (int k = 0; k < 4; ++k)
        rounded[k] = RoundedChannels(_mm_loadu_ps(rgba + 4 * k));
    const __m128i words01 = _mm_packs_epi32(rounded[0], rounded[1]);
    const __m128i words23 = _mm_packs_epi32(rounded[2], rounded[3]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words01, words23));
}

// Rebuilds z from the unit length: x = 0.6 and y = 0 leave 0.64, so z is 0.8. Quantised x and y
// can fall slightly outside the unit disc, where the root would not be a number. The pair is then
// scaled back to length 1 and z is 0.
void WriteSignedUnitVector(float x, float y, bool positive, float* out)
{
    const float zz = 1.0f - x * x - y * y;
    float z;
    if (zz >= 0.0f)
        z = std::sqrt(zz);
    else
    {
        const float length = std::sqrt(x * x + y * y);
        x /= length;
        y /= length;
        z = 0.0f;
    }
    out[0] = x;
    out[1] = y;
    out[2] = positive ? z : -z;
}

// 1 or -1 without a branch: the stored signs of a mesh follow its geometry, not a pattern.
float SignedOne(uint32_t positive)
{
    // Starts from the bits of 1.0f and sets the sign bit when the stored sign is 0. Any non-zero
    // stored value counts as positive.
    const uint32_t bits = 0x3F800000u | (uint32_t(positive == 0) << 31);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// The unit vectors of count (x, y) pairs to out + v * stride, the sign of z from signs[v] (normals)
// or signs[2 * v] with w from signs[2 * v + 1] (tangents). Four at a time: SSE's square root and
// the products in the scalar order give the scalar bits; a group with a pair off the unit disc (or
// not a number) goes one at a time.
template <bool kWithW>
void WriteSignedUnitVectors(const float* xy, const uint32_t* signs, uint32_t count, uint8_t* out, size_t stride)
{
    // Normals store one sign per vertex, tangents two (z, then w).
    const size_t signStride = kWithW ? 2 : 1;
    uint32_t v = 0;
    for (; v + 4 <= count; v += 4)
    {
        const __m128 low = _mm_loadu_ps(xy + 2 * v);
        const __m128 high = _mm_loadu_ps(xy + 2 * v + 4);
        // Splits the interleaved pairs: low holds x0 y0 x1 y1 and high holds x2 y2 x3 y3, which
        // become x0 x1 x2 x3 and y0 y1 y2 y3.
        const __m128 x = _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 y = _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
        // Subtracts x * x first and y * y second, as WriteSignedUnitVector does. Another grouping
        // could round differently and break the match with the scalar path.
        const __m128 zz = _mm_sub_ps(_mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(x, x)), _mm_mul_ps(y, y));
        // The comparison is false for not-a-number, so such a pair also sends its group to the
        // scalar loop.
        const bool onDisc = _mm_movemask_ps(_mm_cmpge_ps(zz, _mm_setzero_ps())) == 0xF;
        if (!onDisc)
        {
            for (uint32_t k = v; k < v + 4; ++k)
            {
                float* vector = reinterpret_cast<float*>(out + k * stride);
                WriteSignedUnitVector(xy[2 * k], xy[2 * k + 1], signs[k * signStride] != 0, vector);
                if (kWithW)
                    vector[3] = SignedOne(signs[k * signStride + 1]);
            }
            continue;
        }
        // On the disc the four vectors go out of the registers: z is negated (its sign bit flipped,
        // the same bits as negation) where its stored sign is 0, w a one signed the same way (as
        // SignedOne makes it).
        const __m128 signBit = _mm_set1_ps(-0.0f);
        __m128 zSigns;
        __m128 wSigns = _mm_setzero_ps();
        if constexpr (kWithW)
        {
            // The integer signs sit in float registers only so that they can be shuffled. No float
            // arithmetic touches them, and they are compared as integers below.
            const __m128 first = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(signs + 2 * v)));
            const __m128 second =
                _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(signs + 2 * v + 4)));
            zSigns = _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0));
            wSigns = _mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1));
        }
        else
            zSigns = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(signs + v)));
        const __m128 zero = _mm_setzero_ps();
        const __m128 z = _mm_xor_ps(_mm_sqrt_ps(zz),
                                    _mm_and_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(zSigns),
                                                                                _mm_castps_si128(zero))),
                                               signBit));
        float* vectors[4];
        for (uint32_t k = 0; k < 4; ++k)
            vectors[k] = reinterpret_cast<float*>(out + (v + k) * stride);
        if constexpr (kWithW)
        {
            const __m128 w = _mm_or_ps(_mm_set1_ps(1.0f),
                                       _mm_and_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(wSigns),
                                                                                   _mm_castps_si128(zero))),
                                                  signBit));
            // zwLow is z0 w0 z1 w1 and zwHigh is z2 w2 z3 w3, ready to be joined to the matching
            // x, y halves.
            const __m128 zwLow = _mm_unpacklo_ps(z, w);
            const __m128 zwHigh = _mm_unpackhi_ps(z, w);
            _mm_storeu_ps(vectors[0], _mm_movelh_ps(low, zwLow));
            // movehl puts the upper half of its second operand first, so the operands are swapped
            // here to get x1 y1 z1 w1.
            _mm_storeu_ps(vectors[1], _mm_movehl_ps(zwLow, low));
            _mm_storeu_ps(vectors[2], _mm_movelh_ps(high, zwHigh));
            _mm_storeu_ps(vectors[3], _mm_movehl_ps(zwHigh, high));
        }
        else
        {
            // A normal is written as eight bytes plus four. A 16-byte store would spill over the
            // four bytes after it, which may belong to the vertex's next channel.
            _mm_storel_pi(reinterpret_cast<__m64*>(vectors[0]), low);
            _mm_storeh_pi(reinterpret_cast<__m64*>(vectors[1]), low);
            _mm_storel_pi(reinterpret_cast<__m64*>(vectors[2]), high);
            _mm_storeh_pi(reinterpret_cast<__m64*>(vectors[3]), high);
            _mm_store_ss(vectors[0] + 2, z);
            _mm_store_ss(vectors[1] + 2, _mm_shuffle_ps(z, z, _MM_SHUFFLE(1, 1, 1, 1)));
            _mm_store_ss(vectors[2] + 2, _mm_shuffle_ps(z, z, _MM_SHUFFLE(2, 2, 2, 2)));
            _mm_store_ss(vectors[3] + 2, _mm_shuffle_ps(z, z, _MM_SHUFFLE(3, 3, 3, 3)));
        }
    }
    // Handles the last one to three vertices when count is not a multiple of four.
    for (; v < count; ++v)
    {
        float* vector = reinterpret_cast<float*>(out + v * stride);
        WriteSignedUnitVector(xy[2 * v], xy[2 * v + 1], signs[v * signStride] != 0, vector);
        if (kWithW)
            vector[3] = SignedOne(signs[v * signStride + 1]);
    }
}
} // namespace

// Higher levels keep fewer bits: positions drop from 20 at level 1 to 10 at level 3. The level is
// clamped, so 0 gives the row of level 1 and 7 that of level 3.
MeshCompressionBits GetMeshCompressionBits(int level)
{
    static const MeshCompressionBits kBits[3] = {{20, 10, 16, 8}, {16, 8, 10, 6}, {10, 6, 8, 4}};
    level = level < 1 ? 1 : (level > 3 ? 3 : level);
    return kBits[level - 1];
}

// Any earlier contents are dropped first, so a level of 0 or less leaves an empty record. Channels
// the mesh lacks leave their vectors empty, and Decompress takes an item count of zero as absence.
void CompressedMesh::Compress(Mesh& mesh, int level)
{
    *this = CompressedMesh();
    if (level <= 0)
        return;
    const MeshCompressionBits bits = GetMeshCompressionBits(level);
    const VertexData& vertices = mesh.GetVertexData();
    const uint32_t n = vertices.GetVertexCount();

    std::vector<Vector3f> positions(n);
    mesh.GetVertices(positions.data());
    if (n)
        m_Vertices.PackFloats(&positions[0].x, 3, sizeof(Vector3f), int(n), bits.positions, false);

    // The index buffer is kept as bytes, so half its size is the number of 16-bit indices.
    const dynamic_array<uint8_t>& indexBytes = mesh.GetIndexBuffer();
    m_Triangles.PackInts(reinterpret_cast<const uint16_t*>(indexBytes.data()), indexBytes.size() / 2);

    std::vector<float> uvs;
    for (int k = 0; k < kUVSetCount; ++k)
    {
        const int channel = kShaderChannelTexCoord0 + k;
        if (!vertices.HasChannel(channel) || n == 0)
            continue;
        const int dimension = vertices.GetChannel(channel).dimension;
        // Writes the four bits that GetUVLayout reads back: a 2D set at k = 1 adds (1 | 4) << 4,
        // which is 0x50.
        m_UVInfo |= uint32_t((dimension - 1) | 4) << (4 * k);
        // Sets are appended whole, one after another rather than interleaved by vertex. Decompress
        // walks them in the same order. They also share the single start and range of m_UV, so one
        // set with large values coarsens the others.
        const size_t start = uvs.size();
        uvs.resize(start + size_t(n) * size_t(dimension));
        mesh.GetUVs(k, uvs.data() + start, dimension);
    }
    if (!uvs.empty())
        m_UV.PackFloats(uvs.data(), int(uvs.size()), int(uvs.size() * sizeof(float)), 1, bits.uvs, true);

    if (vertices.HasChannel(kShaderChannelNormal) && n)
    {
        std::vector<Vector3f> normals(n);
        mesh.GetNormals(normals.data());
        std::vector<uint32_t> signs(n);
        // A z of exactly 0 is stored as not positive, which matters little because the decoded z
        // is then close to 0 too.
        for (uint32_t v = 0; v < n; ++v)
            signs[v] = normals[v].z > 0.0f ? 1 : 0;
        // Packs two floats per vertex and steps over z by the stride, since the decoder derives z
        // from x, y and the sign.
        m_Normals.PackFloats(&normals[0].x, 2, sizeof(Vector3f), int(n), bits.normals, false);
        m_NormalSigns.PackInts(signs.data(), n);
    }
    if (vertices.HasChannel(kShaderChannelTangent) && n)
    {
        std::vector<Vector4f> tangents(n);
        mesh.GetTangents(tangents.data());
        std::vector<uint32_t> signs(size_t(n) * 2);
        for (uint32_t v = 0; v < n; ++v)
        {
            signs[2 * v] = tangents[v].z > 0.0f ? 1 : 0;
            // Only the sign of w survives, so a decoded tangent has w of exactly 1 or -1.
            signs[2 * v + 1] = tangents[v].w > 0.0f ? 1 : 0;
        }
        m_Tangents.PackFloats(&tangents[0].x, 2, sizeof(Vector4f), int(n), bits.normals, false);
        m_TangentSigns.PackInts(signs.data(), signs.size());
    }
    if (vertices.HasChannel(kShaderChannelColor) && n)
    {
        std::vector<ColorRGBA> colors(n);
        mesh.GetColors(colors.data());
        m_FloatColors.PackFloats(&colors[0].r, int(n) * 4, int(n) * 4 * int(sizeof(float)), 1, bits.colors, false);
    }

    if (mesh.HasBoneWeights())
    {
        const dynamic_array<BoneWeights4>& skin = mesh.GetSharedData().m_BoneWeights;
        std::vector<uint32_t> weights, bones;
        for (const BoneWeights4& w : skin)
        {
            int last = 0;
            // Finds the highest slot with a non-zero weight, or 0 if there is none, so that each
            // vertex writes at least one weight. For 0.75, 0.25, 0, 0 it gives 1.
            for (int k = 3; k > 0 && last == 0; --k)
                last = w.weight[k] != 0.0f ? k : 0;
            uint32_t total = 0;
            // Stops once the total reaches 31, because the decoder ends the vertex there and would
            // take a further weight as the next vertex's.
            for (int m = 0; m < 3 && m <= last && total <= 30; ++m)
            {
                // Weights outside [0, 1] (or not numbers) are held to the 31 steps there are.
                const float scaled = std::floor(w.weight[m] * 31.0f);
                const uint32_t q = !(scaled > 0.0f) ? 0u : (scaled > 31.0f ? 31u : uint32_t(scaled));
                weights.push_back(q);
                bones.push_back(uint32_t(w.boneIndex[m]));
                total += q;
            }
            // Closes the vertex so that the decoder finds its end. With four influences only the
            // last bone index is added: 0.25 each stores 7, 7, 7 and leaves 10/31. With fewer, the
            // rounding loss goes to the last weight: 0.75 and 0.25 give 23 and 7, and the 7
            // becomes 8 to reach 31.
            if (last == 3 && total <= 30)
                bones.push_back(uint32_t(w.boneIndex[3]));
            else if (last <= 2 && total <= 30)
                weights.back() += 31 - total;
        }
        m_Weights.PackInts(weights.data(), weights.size());
        m_BoneIndices.PackInts(bones.data(), bones.size());
    }
}

bool CompressedMesh::IsValid() const
{
    // Positions define the vertex count against which the other channels are measured, so this
    // check comes first.
    const uint32_t n = m_Vertices.m_NumItems / 3;
    if (m_Vertices.m_NumItems % 3 != 0 || n > Mesh::kMaxVertexCount)
        return false;
    // An empty vector means the channel is absent. A present one needs its signs in full, as
    // Decompress reads a sign for every vertex.
    if (m_Normals.m_NumItems != 0 && (m_Normals.m_NumItems != 2 * n || m_NormalSigns.m_NumItems != n))
        return false;
    if (m_Tangents.m_NumItems != 0 && (m_Tangents.m_NumItems != 2 * n || m_TangentSigns.m_NumItems != 2 * n))
        return false;
    if (m_FloatColors.m_NumItems != 0 && m_FloatColors.m_NumItems != 4 * n)
        return false;
    // Both sides come from the record, so a layout that claims more or fewer floats than are
    // stored is refused here.
    if (m_UV.m_NumItems != GetUVLayout(*this, n).ItemCount(n))
        return false;
    // Counts that cost no bytes at bit size 0 are bounded before anything is sized
    // from them: a vertex stores at most three weights and four bone indices, and
    // the index buffer at most kMaxCompressedIndexCount indices.
    if (uint64_t(m_Weights.m_NumItems) > 3 * uint64_t(n) || uint64_t(m_BoneIndices.m_NumItems) > 4 * uint64_t(n) ||
        m_Triangles.m_NumItems > kMaxCompressedIndexCount)
        return false;
    // The bytes must hold what the counts and bit sizes promise.
    for (const PackedFloatVector* v : {&m_Vertices, &m_UV, &m_Normals, &m_Tangents, &m_FloatColors})
        if (!v->IsConsistent())
            return false;
    for (const PackedIntVector* v : {&m_Weights, &m_NormalSigns, &m_TangentSigns, &m_BoneIndices, &m_Triangles})
        if (!v->IsConsistent())
            return false;
    return true;
}

bool CompressedMesh::Decompress(Mesh& mesh) const
{
    // Not to be relied on until valid is known to be true, as the item count may not be a multiple
    // of three.
    const uint32_t n = m_Vertices.m_NumItems / 3;
    bool valid = IsValid();
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    std::vector<uint32_t> weights, bones;
    if (valid)
    {
        indices.resize(m_Triangles.m_NumItems); // left uninitialised: every item is decoded
        if (m_Triangles.m_BitSize <= 16)
        {
            // Every stored index fits the index buffer's 16 bits as it is.
            m_Triangles.UnpackInts(indices.data());
            uint16_t largest = 0;
            for (uint16_t index : indices)
                largest = std::max(largest, index);
            // The test for no indices is needed for an empty mesh, where n is 0 and even the
            // initial largest of 0 would fail.
            valid = indices.empty() || largest < n;
        }
        uint32_t block[kBlock];
        for (size_t first = 0; m_Triangles.m_BitSize > 16 && valid && first < indices.size(); first += kBlock)
        {
            const size_t count = std::min(indices.size() - first, kBlock);
            m_Triangles.UnpackInts(block, first, count);
            // The largest index decides the block, so the narrowing loop has no branch.
            uint32_t largest = 0;
            for (size_t i = 0; i < count; ++i)
            {
                // The maximum is taken from the full 32-bit value. The narrowed copy would hide a
                // bad index: 65537 becomes 1.
                largest = std::max(largest, block[i]);
                indices[first + i] = uint16_t(block[i]);
            }
            valid = largest < n;
        }
        if (m_Weights.m_NumItems)
        {
            weights.resize(m_Weights.m_NumItems);
            m_Weights.UnpackInts(weights.data());
            bones.resize(m_BoneIndices.m_NumItems);
            m_BoneIndices.UnpackInts(bones.data());
            // Must pass before DecodeBoneWeights runs, which relies on the walk fitting both
            // arrays.
            valid = valid && CheckBoneWalk(weights, m_BoneIndices.m_NumItems, n);
        }
    }
    if (!valid)
    {
        ErrorString("Corrupt compressed mesh");
        return false;
    }

    const UVLayout uvLayout = GetUVLayout(*this, n);
    VertexChannelFormat formats[kShaderChannelCount];
    // Starts from the default formats; only texture coordinates and colours are changed below to
    // suit the record.
    for (int c = 0; c < kShaderChannelCount; ++c)
        formats[c] = GetDefaultChannelFormats()[c];
    uint32_t channels = 0;
    if (m_Vertices.m_NumItems)
        channels |= 1u << kShaderChannelVertex;
    if (m_Normals.m_NumItems)
        channels |= 1u << kShaderChannelNormal;
    if (m_Tangents.m_NumItems)
        channels |= 1u << kShaderChannelTangent;
    for (int k = 0; k < kUVSetCount; ++k)
        if (uvLayout.mask & (1u << k))
        {
            channels |= 1u << (kShaderChannelTexCoord0 + k);
            formats[kShaderChannelTexCoord0 + k] = {kVertexFormatFloat32, uint8_t(uvLayout.dimensions[k])};
        }
    // Byte colours are chosen only if the whole stored range lies in [0, 1]. A start of 0 with a
    // range of 2 keeps floats, since bytes would clamp the brighter values.
    const bool colorBytes = m_FloatColors.m_Start >= 0.0f && m_FloatColors.m_Start + m_FloatColors.m_Range <= 1.0f;
    if (m_FloatColors.m_NumItems)
    {
        channels |= 1u << kShaderChannelColor;
        formats[kShaderChannelColor] =
            colorBytes ? VertexChannelFormat{kVertexFormatColor8, 4} : VertexChannelFormat{kVertexFormatFloat32, 4};
    }

    std::vector<BoneWeights4> skin;
    if (!weights.empty())
        DecodeBoneWeights(weights, bones, n, skin);
    // Nothing above this line has changed the mesh, and nothing below it returns false. A new
    // check that can refuse the record belongs above.
    mesh.UnshareSharedData();
    MeshGeometryAccess::SetIndexBytes(mesh, indices.data(), indices.size());
    // The weights first: they choose the stream layout.
    MeshGeometryAccess::SetBoneWeightsRaw(mesh, skin.data(), skin.size());
    uint32_t masks[kMaxVertexStreams];
    mesh.GetStreamLayout(masks);
    // Every channel is laid out anew: the old vertices are replaced, not converted.
    MeshGeometryAccess::ReplaceVertexLayout(mesh, n, channels, formats, masks);
    const VertexData& vertices = mesh.GetVertexData();

    if (channels & (1u << kShaderChannelVertex))
    {
        // Channel pointers are fetched only after the layout has been replaced, since the
        // replacement decides where each channel lies and its stride.
        ChannelPointer p = GetChannelDataPointer(vertices, kShaderChannelVertex, 0);
        m_Vertices.UnpackFloats(reinterpret_cast<float*>(p.pointer), 3, int(p.stride));
    }
    // Position of the next set's first float in m_UV. With 100 vertices and a 2D set 0, the
    // following set starts at item 200.
    int uvItem = 0;
    for (int k = 0; k < kUVSetCount; ++k)
    {
        if (!(uvLayout.mask & (1u << k)))
            continue;
        ChannelPointer p = GetChannelDataPointer(vertices, kShaderChannelTexCoord0 + k, 0);
        m_UV.UnpackFloats(reinterpret_cast<float*>(p.pointer), uvLayout.dimensions[k], int(p.stride), uvItem, int(n));
        uvItem += int(n) * uvLayout.dimensions[k];
    }
    // Normals, tangents and colours go through small blocks, not whole-mesh scratch arrays.
    float xy[2 * kBlock];
    // Sized for tangents, which need two signs per vertex; normals use half of it.
    uint32_t signs[2 * kBlock];
    if (m_Normals.m_NumItems)
    {
        ChannelPointer p = GetChannelDataPointer(vertices, kShaderChannelNormal, 0);
        for (uint32_t first = 0; first < n; first += kBlock)
        {
            const uint32_t count = std::min<uint32_t>(n - first, kBlock);
            // Offsets count floats, not vertices: the block starting at vertex 256 starts at item
            // 512. The 8 is the byte size of one x, y pair.
            m_Normals.UnpackFloats(xy, 2, 8, int(2 * first), int(count));
            m_NormalSigns.UnpackInts(signs, first, count);
            WriteSignedUnitVectors<false>(xy, signs, count, p.pointer + size_t(first) * p.stride, p.stride);
        }
    }
    if (m_Tangents.m_NumItems)
    {
        ChannelPointer p = GetChannelDataPointer(vertices, kShaderChannelTangent, 0);
        for (uint32_t first = 0; first < n; first += kBlock)
        {
            const uint32_t count = std::min<uint32_t>(n - first, kBlock);
            m_Tangents.UnpackFloats(xy, 2, 8, int(2 * first), int(count));
            // Both the offset and the count are doubled, since each vertex has a z sign followed
            // by a w sign.
            m_TangentSigns.UnpackInts(signs, 2 * size_t(first), 2 * size_t(count));
            WriteSignedUnitVectors<true>(xy, signs, count, p.pointer + size_t(first) * p.stride, p.stride);
        }
    }
    if (m_FloatColors.m_NumItems)
    {
        float rgba[4 * kBlock];
        ChannelPointer p = GetChannelDataPointer(vertices, kShaderChannelColor, 0);
        for (uint32_t first = 0; first < n; first += kBlock)
        {
            const uint32_t count = std::min<uint32_t>(n - first, kBlock);
            m_FloatColors.UnpackFloats(rgba, 4, 16, int(4 * first), int(count));
            uint8_t* out = p.pointer + size_t(first) * p.stride;
            if (!colorBytes)
            {
                // Float colours are copied one vertex at a time because the channel's stride may
                // be larger than the 16 bytes of a colour.
                for (uint32_t v = 0; v < count; ++v)
                    std::memcpy(out + size_t(v) * p.stride, rgba + 4 * v, 16);
                continue;
            }
            uint32_t v = 0;
            for (; v + 4 <= count; v += 4)
            {
                uint32_t bytes[4];
                FourColorBytes(rgba + 4 * v, bytes);
                for (uint32_t k = 0; k < 4; ++k)
                    std::memcpy(out + size_t(v + k) * p.stride, &bytes[k], 4);
            }
            // The remaining vertices use the same rounding as the groups of four, so a colour's
            // bytes do not depend on its place in the block.
            for (; v < count; ++v)
            {
                const uint32_t bytes = ColorBytes(_mm_loadu_ps(rgba + 4 * v));
                std::memcpy(out + size_t(v) * p.stride, &bytes, 4);
            }
        }
    }
    return true;
}
