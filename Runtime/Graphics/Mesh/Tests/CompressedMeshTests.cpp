// Bit-packed vectors (floats over a range, integers, quaternions) and compressed
// meshes: the codecs' exact cases, a round trip at each level, and damaged
// records refused with the mesh left as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Graphics/Mesh/CompressedAnimationCurve.h"
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestSupport.h"

namespace
{
// The bit size the slope vector must have after CompressQuatCurve.
const int kSlopeBitsForTest = 6;

TEST(PackedFloatVectorTest, EqualValuesPackToNothingAndDecodeToStart)
{
    const float values[4] = {2.5f, 2.5f, 2.5f, 2.5f};
    PackedFloatVector packed;
    // Four chunks of one item, 4 bytes apart. Sixteen bits are asked for, but a range of zero
    // needs none, so the count and m_Start alone describe the values.
    packed.PackFloats(values, 1, 4, 4, 16, false);
    EXPECT_EQ(0, packed.m_BitSize);
    EXPECT_EQ(4u, packed.m_NumItems);
    EXPECT_TRUE(packed.m_Data.empty());
    float out[4] = {};
    // The default chunk count of -1 decodes all four items, although there are no data bytes to
    // read.
    packed.UnpackFloats(out, 1, 4);
    for (float v : out)
        EXPECT_EQ(2.5f, v);
}

TEST(PackedFloatVectorTest, EndsOfTheRangeDecodeExactlyAndBitsGoLeastSignificantFirst)
{
    const float values[3] = {-1.0f, 3.0f, 1.0f};
    PackedFloatVector packed;
    // One chunk of three items: 3 x 4 bits is 12 bits, which rounds up to two bytes.
    packed.PackFloats(values, 3, 12, 1, 4, false);
    EXPECT_EQ(-1.0f, packed.m_Start);
    EXPECT_EQ(4.0f, packed.m_Range);
    ASSERT_EQ(4, packed.m_BitSize);
    // q = 0, 15, round(7.5) = 8: 0x0 | 0xF << 4 in the first byte, 0x8 in the second.
    ASSERT_EQ(2u, packed.m_Data.size());
    EXPECT_EQ(0xF0, packed.m_Data[0]);
    EXPECT_EQ(0x08, packed.m_Data[1]);
    float out[3];
    packed.UnpackFloats(out, 3, 12);
    EXPECT_EQ(-1.0f, out[0]);
    EXPECT_EQ(3.0f, out[1]);
    // 1.0 lies midway between steps 7 and 8, so it comes back as about 1.133, half a step (2/15)
    // too high.
    EXPECT_FLOAT_EQ(-1.0f + 8.0f * 4.0f / 15.0f, out[2]);

    // Adjusting adds ceil(log2(range)) = 2 bits; sizes stop at 24.
    packed.PackFloats(values, 3, 12, 1, 4, true);
    // The range is 4, so the 4 bits asked for become 4 + 2 = 6.
    EXPECT_EQ(6, packed.m_BitSize);
    packed.PackFloats(values, 3, 12, 1, 30, false);
    EXPECT_EQ(24, packed.m_BitSize);
    EXPECT_TRUE(packed.IsConsistent());
    // Three items of 24 bits fill exactly 9 bytes, so losing one leaves the last item short.
    packed.m_Data.resize(packed.m_Data.size() - 1);
    EXPECT_FALSE(packed.IsConsistent());
}

TEST(PackedFloatVectorTest, ValuesThatAreNotNumbersOrInfinitePackWithoutUndefinedConversions)
{
    // Found by fuzzing: the quantisation turned NaN into an integer, and an
    // infinite range's logarithm into a bit count.
    const float values[4] = {NAN, 1.0f, INFINITY, -INFINITY};
    PackedFloatVector packed;
    // Bit adjustment is on, yet the size stays at 8: an infinite range must add no bits.
    packed.PackFloats(values, 4, 16, 1, 8, true);
    EXPECT_EQ(8, packed.m_BitSize);
    EXPECT_TRUE(packed.IsConsistent());
    // Every item packs as 0: NaN, and every value over an infinite range.
    for (uint8_t byte : packed.m_Data)
        EXPECT_EQ(0, byte);

    // Just the size is checked here, one 32-bit item; what a NaN component decodes to is left
    // open.
    const Quaternionf q(NAN, 0, 0, 1);
    PackedQuatVector quats;
    quats.PackQuats(&q, 1);
    EXPECT_EQ(4u, quats.m_Data.size());
}

TEST(PackedFloatVectorTest, EveryLayoutDecodesStartPlusStoredTimesRangeOverTheLargestStoredValue)
{
    // Stored values are written bit by bit here, least significant first, and each decoded item is
    // checked against value = start + stored x range / (2^b - 1), in double, rounded once to float.
    // Chunk counts run to the end of the data, so the last items sit in its final bytes.
    struct Case
    {
        int bits, itemsPerChunk, extraStrideBytes, firstItem;
    };
    // Bit sizes run from 1 to 24, with starts on and inside a byte: {3, 2, 0, 5} begins at bit 15,
    // the last bit of byte 1. The final case is one long chunk of 1500 items.
    const Case cases[] = {{1, 1, 0, 0},  {3, 2, 0, 5},   {7, 3, 8, 1},  {8, 4, 0, 0},  {13, 2, 4, 3},  {16, 3, 0, 0},
                          {17, 5, 0, 2}, {23, 4, 12, 7}, {24, 1, 0, 9}, {24, 7, 4, 0}, {5, 1500, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bits);
        const uint32_t itemCount = 1000 + uint32_t(c.itemsPerChunk);
        PackedFloatVector packed;
        packed.m_BitSize = uint8_t(c.bits);
        packed.m_NumItems = itemCount;
        packed.m_Start = -3.25f;
        packed.m_Range = 7.5f;
        // Rounded up to whole bytes: 1001 items of 1 bit take 126. The bytes must start at zero
        // because the loop below only ORs bits in.
        packed.m_Data.resize_initialized((size_t(itemCount) * size_t(c.bits) + 7) / 8, 0);
        std::vector<uint32_t> stored(itemCount);
        uint32_t seed = 12345;
        for (uint32_t i = 0; i < itemCount; ++i)
        {
            // A fixed seed gives the same values on each run. The low bits of such a generator
            // repeat quickly, so the value is taken from bit 8 up, which leaves just enough for
            // the 24-bit cases.
            seed = seed * 1664525u + 1013904223u;
            stored[i] = (seed >> 8) & ((1u << c.bits) - 1);
            for (int b = 0; b < c.bits; ++b)
                if (stored[i] & (1u << b))
                {
                    // Bit b of item i is bit i x bits + b of the data: at 13 bits, bit 2 of item 3
                    // is bit 41, which is bit 1 of byte 5.
                    const size_t bit = size_t(i) * size_t(c.bits) + size_t(b);
                    packed.m_Data[bit / 8] |= uint8_t(1u << (bit % 8));
                }
        }
        // Whole chunks only. For {7, 3, 8, 1} there are 1003 items, so (1003 - 1) / 3 = 334
        // chunks, each 3 x 4 + 8 = 20 bytes apart.
        const int chunks = int((itemCount - uint32_t(c.firstItem)) / uint32_t(c.itemsPerChunk));
        const int stride = c.itemsPerChunk * 4 + c.extraStrideBytes;
        // The fill pattern shows up any write into the gaps between chunks.
        std::vector<uint8_t> out(size_t(chunks) * size_t(stride), 0xAB);
        packed.UnpackFloats(reinterpret_cast<float*>(out.data()), c.itemsPerChunk, stride, c.firstItem, chunks);
        const double largest = double((1u << c.bits) - 1);
        for (int chunk = 0; chunk < chunks; ++chunk)
            for (int k = 0; k < c.itemsPerChunk; ++k)
            {
                const uint32_t q = stored[size_t(c.firstItem) + size_t(chunk) * size_t(c.itemsPerChunk) + size_t(k)];
                const float expected = float(double(packed.m_Start) + double(q) * double(packed.m_Range) / largest);
                float got;
                std::memcpy(&got, out.data() + size_t(chunk) * size_t(stride) + size_t(k) * 4, 4);
                // The comparison is exact on purpose: a faster decoding path that rounds twice
                // would fail here by one unit in the last place.
                ASSERT_EQ(expected, got) << "chunk " << chunk << " item " << k;
            }
        // The bytes between chunks are not the decoder's.
        if (c.extraStrideBytes > 0)
        {
            // Looks at the first byte after the first chunk, where an overrun would land first.
            EXPECT_EQ(0xAB, out[size_t(c.itemsPerChunk) * 4]);
        }
    }
}

TEST(PackedIntVectorTest, BitSizeIsTheLargestValuesLengthAnd16BitReadsMask)
{
    const uint32_t values[4] = {0, 5, 70000, 1};
    PackedIntVector packed;
    packed.PackInts(values, 4);
    // 70000 lies between 2^16 and 2^17, so every item takes 17 bits, even the zero.
    EXPECT_EQ(17, packed.m_BitSize);
    uint32_t wide[4];
    packed.UnpackInts(wide);
    EXPECT_EQ(70000u, wide[2]);
    uint16_t narrow[4];
    packed.UnpackInts(narrow);
    // 70000 - 65536 = 4464 is what remains of the value in 16 bits.
    EXPECT_EQ(uint16_t(70000 & 0xFFFF), narrow[2]);
    const uint32_t zeros[3] = {};
    // Packing again replaces the earlier contents; a largest value of 0 has bit length 0.
    packed.PackInts(zeros, 3);
    EXPECT_EQ(0, packed.m_BitSize);
}

TEST(PackedIntVectorTest, EveryBitSizeAndStartReadsItsItemsLeastSignificantBitFirst)
{
    // Stored values are written bit by bit here; every bit size is read from a byte-aligned start and
    // from starts inside a byte, over runs that end at the last byte of the data (where an 8-byte read
    // would pass the end) and runs that stop short of it.
    const size_t firstItems[] = {0, 1, 3, 8, 16, 21};
    // Items 0, 8 and 16 start on a byte at every bit size, since 8 x bits is a whole number of
    // bytes. Items 1, 3 and 21 start inside one at most sizes: at 5 bits, item 3 starts at bit 15.
    for (uint32_t bits = 1; bits <= 32; ++bits)
    {
        SCOPED_TRACE(bits);
        const uint32_t itemCount = 203;
        PackedIntVector packed;
        packed.m_BitSize = uint8_t(bits);
        packed.m_NumItems = itemCount;
        packed.m_Data.resize_initialized((size_t(itemCount) * bits + 7) / 8, 0);
        std::vector<uint32_t> stored(itemCount);
        uint32_t seed = 777 + bits;
        for (uint32_t i = 0; i < itemCount; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            // 32 bits is a case of its own because shifting a 32-bit one by 32 is undefined.
            stored[i] = bits == 32 ? seed : seed & ((1u << bits) - 1);
            for (uint32_t b = 0; b < bits; ++b)
                if (stored[i] & (1u << b))
                {
                    const size_t bit = size_t(i) * bits + b;
                    packed.m_Data[bit / 8] |= uint8_t(1u << (bit % 8));
                }
        }
        // From item 21, for example, one run takes the 182 items up to the end and the other takes
        // 61, stopping at item 82 of 203.
        for (size_t first : firstItems)
            for (size_t count : {size_t(itemCount) - first, size_t(61)})
            {
                std::vector<uint32_t> out(count + 1, 0xDEADBEEF);
                packed.UnpackInts(out.data(), first, count);
                for (size_t i = 0; i < count; ++i)
                    ASSERT_EQ(stored[first + i], out[i]) << "first " << first << " item " << i;
                EXPECT_EQ(0xDEADBEEF, out[count]) << "nothing is written past the items asked for";
            }
        // The 16-bit overload is checked at every size too; above 16 bits the upper part of each
        // value is dropped.
        std::vector<uint16_t> narrow(itemCount);
        packed.UnpackInts(narrow.data());
        for (uint32_t i = 0; i < itemCount; ++i)
            ASSERT_EQ(uint16_t(stored[i]), narrow[i]) << "item " << i;
    }
}

TEST(PackedQuatVectorTest, TheLargestComponentIsOmittedWithXWinningTies)
{
    // One quaternion for each rule: a single largest component, a four-way tie, and a negative
    // largest component whose sign has to come back.
    const Quaternionf q[3] = {{0, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, {0.1f, -0.3f, -0.9f, 0.3f}};
    PackedQuatVector packed;
    packed.PackQuats(q, 3);
    ASSERT_EQ(12u, packed.m_Data.size());
    EXPECT_EQ(3, packed.m_Data[0] & 7) << "w omitted";
    EXPECT_EQ(0, packed.m_Data[4] & 7) << "x omitted, positive";
    // The low two bits name the omitted component and the third is set when it was negative: z is
    // 2, and -0.9 adds 4. Each item takes 4 bytes, so the third one starts at byte 8.
    EXPECT_EQ(2 | 4, packed.m_Data[8] & 7) << "z omitted, negative";
    Quaternionf out[3];
    packed.UnpackQuats(out);
    // 9 or 10 bits per stored component, truncated: within one step of 2/511.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(q[i].x, out[i].x, 0.005f) << i;
        EXPECT_NEAR(q[i].y, out[i].y, 0.005f) << i;
        EXPECT_NEAR(q[i].z, out[i].z, 0.005f) << i;
        // Components are compared directly, so a decoder returning the negated quaternion, the
        // same rotation, would fail.
        EXPECT_NEAR(q[i].w, out[i].w, 0.005f) << i;
    }
}

// Three keys whose in-slopes (0.25) and out-slopes (-0.5) differ, so a decoded out-slope shows
// which record it was read from. The first key's in-slope is the caller's, to put a NaN there.
AnimationCurveQuat MakeQuatCurve(const Quaternionf& firstInSlope)
{
    AnimationCurveQuat curve;
    const float times[3] = {-0.5f, 0.25f, 1.0f};
    std::vector<AnimationCurveQuat::Keyframe> keys(3);
    for (int i = 0; i < 3; ++i)
    {
        keys[i].time = times[i];
        keys[i].value = i == 1 ? Quaternionf(0.5f, 0.5f, 0.5f, 0.5f) : Quaternionf(0, 0, 0, 1);
        keys[i].inSlope = i == 0 ? firstInSlope : Quaternionf(0.25f, 0, 0, 0);
        keys[i].outSlope = Quaternionf(-0.5f, 0, 0, 0);
    }
    curve.Assign(keys.data(), keys.data() + 3);
    return curve;
}

TEST(CompressedAnimationCurveTest, TimesAreHundredthsFromZeroAndSlopesShareOneRecordUnlessNaN)
{
    CompressedAnimationCurve compressed;
    compressed.CompressQuatCurve(MakeQuatCurve(Quaternionf(0, 0, 0, 0)));
    uint32_t times[3];
    compressed.m_Times.UnpackInts(times);
    EXPECT_EQ(0u, times[0]);
    // Shifted by 0.5 and scaled, the times are 0, 75 and 150, and each is stored as the step from
    // the one before. Summing the steps gives 0, 0.75 and 1.5 on decoding.
    EXPECT_EQ(75u, times[1]) << "differences of (time + 0.5) x 100";
    EXPECT_EQ(75u, times[2]);
    // Three keys of four components make 12 items.
    EXPECT_EQ(12u, compressed.m_Slopes.m_NumItems) << "in-slopes only";
    EXPECT_EQ(kSlopeBitsForTest, compressed.m_Slopes.m_BitSize);

    AnimationCurveQuat decoded;
    ASSERT_TRUE(compressed.DecompressQuatCurve(decoded));
    ASSERT_EQ(3, decoded.GetKeyCount());
    EXPECT_FLOAT_EQ(0.0f, decoded.GetKey(0).time) << "negative times do not come back";
    EXPECT_FLOAT_EQ(1.5f, decoded.GetKey(2).time);
    EXPECT_NEAR(0.5f, decoded.GetKey(1).value.x, 0.005f);
    EXPECT_NEAR(0.25f, decoded.GetKey(1).outSlope.x, 0.02f) << "out-slopes read the in-slopes";

    // A single NaN in-slope is enough to switch to separate out-slopes, which doubles the items to
    // 24. The same object is reused, so the old contents must be replaced.
    compressed.CompressQuatCurve(MakeQuatCurve(Quaternionf(NAN, 0, 0, 0)));
    EXPECT_EQ(24u, compressed.m_Slopes.m_NumItems) << "in-slopes, then out-slopes";
    ASSERT_TRUE(compressed.DecompressQuatCurve(decoded));
    // The out-slope given to MakeQuatCurve now survives, where the shared record returned 0.25.
    EXPECT_NEAR(-0.5f, decoded.GetKey(1).outSlope.x, 0.02f);

    // Two values for three times: the counts disagree, so decoding must refuse.
    compressed.m_Values.m_NumItems = 2;
    EXPECT_FALSE(compressed.DecompressQuatCurve(decoded));
}

class CompressedMeshTest : public MeshObjectTest
{
protected:
    // A two-triangle mesh of four vertices that fills every channel these tests check. The caller
    // destroys it.
    Mesh* NewRichMesh()
    {
        Mesh* mesh = NewMesh("rich");
        const Vector3f positions[4] = {{-1, -2, 0}, {3, -2, 0}, {3, 2, 0.5f}, {-1, 2, 1}};
        mesh->SetVertices(positions, 4);
        const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetTriangles(0, triangles, 6);
        // Unit normals with positive, negative and zero z, since z has to be rebuilt from x, y and
        // a sign.
        const Vector3f normals[4] = {{0, 0, 1}, {0.6f, 0, 0.8f}, {0, -0.6f, -0.8f}, {1, 0, 0}};
        mesh->SetNormals(normals, 4);
        const Vector4f tangents[4] = {{1, 0, 0, 1}, {0, 1, 0, -1}, {0.6f, 0, -0.8f, 1}, {0, 0.6f, 0.8f, -1}};
        mesh->SetTangents(tangents, 4);
        const float uv0[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        mesh->SetUVs(0, uv0, 2, 4);
        // Set 2 has three components and set 1 is left out, so the record has to cope with a gap
        // and with mixed dimensions.
        const float uv2[12] = {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 1};
        mesh->SetUVs(2, uv2, 3, 4);
        const ColorRGBA32 colors[4] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {10, 20, 30, 40}};
        mesh->SetColors32(colors, 4);
        // Vertex 3 keeps its default weights of zero, which the codec has to turn into a full
        // weight on bone 0.
        BoneWeights4 skin[4];
        skin[0].weight[0] = 0.5f;
        skin[0].weight[1] = 0.5f;
        skin[0].boneIndex[1] = 1;
        skin[1].weight[0] = 0.25f;
        skin[1].weight[1] = 0.25f;
        skin[1].weight[2] = 0.25f;
        skin[1].weight[3] = 0.25f;
        skin[1].boneIndex[3] = 3;
        skin[2].weight[0] = 1.0f;
        skin[2].boneIndex[0] = 2;
        mesh->SetBoneWeights(skin, 4);
        return mesh;
    }
};

TEST_F(CompressedMeshTest, BoneWeightsStoreThirtyFirstsSummingTo31)
{
    Mesh* mesh = NewRichMesh();
    CompressedMesh compressed;
    compressed.Compress(*mesh, 1);
    // Neither vector has a fixed number of items per vertex, so the buffers are sized from the
    // stored counts.
    std::vector<uint32_t> weights(compressed.m_Weights.m_NumItems), bones(compressed.m_BoneIndices.m_NumItems);
    compressed.m_Weights.UnpackInts(weights.data());
    compressed.m_BoneIndices.UnpackInts(bones.data());
    // 0.5, 0.5 -> 15, 16; four quarters -> 7, 7, 7 and the fourth bone only; 1.0 -> 31; all zero -> 31 on bone 0.
    EXPECT_EQ((std::vector<uint32_t>{15, 16, 7, 7, 7, 31, 31}), weights);
    // Vertex 0 stops after two weights because 15 + 16 reaches 31. Vertex 1 stores three weights
    // but four bones, and vertices 2 and 3 one of each: 7 weights and 8 bones in all.
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 0, 0, 0, 3, 2, 0}), bones);

    Mesh* decoded = NewMesh("decoded");
    ASSERT_TRUE(compressed.Decompress(*decoded));
    const BoneWeights4* w = static_cast<const BoneWeights4*>(decoded->GetBoneWeights(4));
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(15.0f / 31.0f, w[0].weight[0]);
    EXPECT_EQ(16.0f / 31.0f, w[0].weight[1]);
    EXPECT_EQ(1, w[0].boneIndex[1]);
    // The fourth weight takes up the rounding error of the others: the quarters come back as 7/31,
    // 7/31, 7/31 and 10/31, still adding up to one.
    EXPECT_EQ(10.0f / 31.0f, w[1].weight[3]) << "the implied fourth weight is (31 - 21) / 31";
    EXPECT_EQ(3, w[1].boneIndex[3]);
    EXPECT_EQ(1.0f, w[2].weight[0]);
    EXPECT_EQ(0.0f, w[2].weight[1]);
    Destroy(decoded);
    Destroy(mesh);
}

TEST_F(CompressedMeshTest, RoundTripAtEachLevelStaysWithinHalfAStep)
{
    for (int level : {1, 2, 3})
    {
        SCOPED_TRACE(level);
        Mesh* mesh = NewRichMesh();
        CompressedMesh compressed;
        compressed.Compress(*mesh, level);
        const MeshCompressionBits bits = GetMeshCompressionBits(level);
        EXPECT_EQ(bits.positions, compressed.m_Vertices.m_BitSize);
        // Four bits per uv set: 0x4 marks a set as present, and the low bits are 1 for the two
        // components of set 0 and 2 for the three of set 2. Set 2 starts at bit 8, and the zero
        // nibble between them is the missing set 1.
        EXPECT_EQ(uint32_t(0x4 | 0x1 | ((0x4 | 0x2) << 8)), compressed.m_UVInfo);

        Mesh* decoded = NewMesh("decoded");
        ASSERT_TRUE(compressed.Decompress(*decoded));
        ASSERT_EQ(4u, decoded->GetVertexCount());
        Vector3f a[4], b[4];
        mesh->GetVertices(a);
        decoded->GetVertices(b);
        // b bits split the range into 2^b - 1 steps, and rounding to the nearest is off by half a
        // step at most. The factor 1.001 below allows for float rounding.
        const float halfStep = 0.5f * compressed.m_Vertices.m_Range / float((1u << bits.positions) - 1);
        for (int v = 0; v < 4; ++v)
        {
            EXPECT_NEAR(a[v].x, b[v].x, halfStep * 1.001f);
            EXPECT_NEAR(a[v].y, b[v].y, halfStep * 1.001f);
            EXPECT_NEAR(a[v].z, b[v].z, halfStep * 1.001f);
        }
        // Sub-meshes are stored beside the record; the index bytes come from it.
        ASSERT_EQ(12u, decoded->GetIndexBuffer().size());
        const uint16_t* indices = reinterpret_cast<const uint16_t*>(decoded->GetIndexBuffer().data());
        EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 0, 2, 3}), std::vector<uint16_t>(indices, indices + 6));
        float uv2[12];
        decoded->GetUVs(2, uv2, 3);
        EXPECT_EQ(3, decoded->GetVertexData().GetChannel(kShaderChannelTexCoord2).dimension);
        // Elements 3 and 11 are the first component of vertex 1 and the third of vertex 3, so a
        // wrong dimension would shift them.
        EXPECT_NEAR(2.0f, uv2[3], 0.02f);
        EXPECT_NEAR(1.0f, uv2[11], 0.02f);
        Vector3f normals[4];
        decoded->GetNormals(normals);
        EXPECT_NEAR(-0.8f, normals[2].z, 0.05f) << "the sign restores z";
        Vector4f tangents[4];
        decoded->GetTangents(tangents);
        // Exact, since w is rebuilt from a stored sign and not from a quantised value.
        EXPECT_EQ(-1.0f, tangents[1].w);
        EXPECT_NEAR(0.8f, tangents[3].z, 0.05f);
        EXPECT_EQ(kVertexFormatColor8, decoded->GetVertexData().GetChannel(kShaderChannelColor).format)
            << "colours within [0, 1] come back as bytes";
        Destroy(decoded);
        Destroy(mesh);
    }
}

TEST_F(CompressedMeshTest, NormalsOutsideTheUnitDiscAndColoursOutsideZeroToOne)
{
    // The record is filled by hand for a single vertex and has no triangles, which Decompress
    // accepts.
    CompressedMesh compressed;
    const float positions[3] = {0, 0, 0};
    compressed.m_Vertices.PackFloats(positions, 3, 12, 1, 16, false);
    // x^2 + y^2 = 1.62 leaves nothing for z, so the pair is scaled to unit length: 0.9 /
    // sqrt(1.62) = 0.7071. Two equal values have a zero range and thus decode to 0.9 without
    // quantisation error.
    const float xy[2] = {0.9f, 0.9f};
    compressed.m_Normals.PackFloats(xy, 2, 8, 1, 8, false);
    const uint32_t sign = 1;
    compressed.m_NormalSigns.PackInts(&sign, 1);
    // One component below zero is enough to keep the whole channel in floats, since bytes cannot
    // hold it.
    const float colors[4] = {-0.1f, 0.5f, 1.0f, 1.0f};
    compressed.m_FloatColors.PackFloats(colors, 4, 16, 1, 8, false);
    Mesh* mesh = NewMesh();
    ASSERT_TRUE(compressed.Decompress(*mesh));
    Vector3f normal;
    mesh->GetNormals(&normal);
    EXPECT_NEAR(std::sqrt(0.5f), normal.x, 1e-6f);
    EXPECT_NEAR(std::sqrt(0.5f), normal.y, 1e-6f);
    EXPECT_EQ(0.0f, normal.z);
    EXPECT_EQ(kVertexFormatFloat32, mesh->GetVertexData().GetChannel(kShaderChannelColor).format);
    ColorRGBA color;
    mesh->GetColors(&color);
    EXPECT_NEAR(-0.1f, color.r, 1e-6f);
    Destroy(mesh);
}

TEST_F(CompressedMeshTest, EveryNormalAndTangentIsTheUnitVectorOfItsStoredXYWithItsSigns)
{
    // Eleven vertices, so groups of four and a remainder; pairs off the unit disc sit among pairs on
    // it. Expected: z = sqrt(1 - x^2 - y^2) in float with the stored sign, or (x, y) scaled to unit
    // length and z = 0 off the disc; w = 1 for a stored 1 and -1 for 0.
    const uint32_t n = 11;
    // Vertices 3 and 10 lie off the disc, one in the first group of four and one in the remainder.
    // Vertex 6, (1, 0), leaves it through quantising: 0 is no step of 10 bits over [-1, 1], so y
    // decodes to about 0.001.
    const float xy[2 * n] = {0.0f, 0.0f, 0.6f, 0.0f, -0.3f, 0.4f,  0.9f, 0.9f, 0.1f, -0.2f, -0.7f,
                             0.7f, 1.0f, 0.0f, 0.5f, 0.5f,  -0.9f, 0.1f, 0.2f, 0.3f, -1.0f, -1.0f};
    const uint32_t normalSigns[n] = {1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1};
    uint32_t tangentSigns[2 * n];
    for (uint32_t v = 0; v < n; ++v)
    {
        // Tangent z signs are the opposite of the normals', so reading the wrong sign vector
        // shows. The second sign of each pair is w's, set for vertices 0, 3, 6 and 9.
        tangentSigns[2 * v] = 1 - normalSigns[v];
        tangentSigns[2 * v + 1] = (v * 7) % 3 == 0 ? 1 : 0;
    }
    CompressedMesh compressed;
    std::vector<float> positions(3 * n, 0.0f);
    // One coordinate differs from the rest so that the range, and with it the bit size, is not
    // zero.
    positions[3] = 1.0f;
    compressed.m_Vertices.PackFloats(positions.data(), 3, 12, int(n), 16, false);
    compressed.m_Normals.PackFloats(xy, 2, 8, int(n), 10, false);
    compressed.m_NormalSigns.PackInts(normalSigns, n);
    compressed.m_Tangents.PackFloats(xy, 2, 8, int(n), 10, false);
    compressed.m_TangentSigns.PackInts(tangentSigns, 2 * n);
    // Expected values start from the decoded pairs, because quantising has already moved x and y
    // by up to half a step.
    float storedXY[2 * n];
    compressed.m_Normals.UnpackFloats(storedXY, 2, 8);

    Mesh* mesh = NewMesh();
    ASSERT_TRUE(compressed.Decompress(*mesh));
    Vector3f normals[n];
    mesh->GetNormals(normals);
    Vector4f tangents[n];
    mesh->GetTangents(tangents);
    for (uint32_t v = 0; v < n; ++v)
    {
        SCOPED_TRACE(v);
        float x = storedXY[2 * v], y = storedXY[2 * v + 1];
        // Keep this order of float operations: the results below are compared bit for bit.
        const float zz = 1.0f - x * x - y * y;
        float z = 0.0f;
        if (zz >= 0.0f)
            z = std::sqrt(zz);
        else
        {
            // Reached only when x^2 + y^2 is above 1, so the length is never zero.
            const float length = std::sqrt(x * x + y * y);
            x /= length;
            y /= length;
        }
        const Vector3f expected(x, y, normalSigns[v] ? z : -z);
        EXPECT_EQ(0, std::memcmp(&expected, &normals[v], sizeof(Vector3f)))
            << normals[v].x << " " << normals[v].y << " " << normals[v].z;
        const Vector4f expectedTangent(x, y, tangentSigns[2 * v] ? z : -z, tangentSigns[2 * v + 1] ? 1.0f : -1.0f);
        // memcmp also tells -0.0 from 0.0. Off the disc z is 0, and the tangents of vertices 3, 6
        // and 10 have a sign of 0, so -0.0 is expected there.
        EXPECT_EQ(0, std::memcmp(&expectedTangent, &tangents[v], sizeof(Vector4f)))
            << tangents[v].x << " " << tangents[v].y << " " << tangents[v].z << " " << tangents[v].w;
    }
    Destroy(mesh);
}

TEST_F(CompressedMeshTest, ColourBytesRoundTripExactlyInChannelOrder)
{
    // Each channel of n/255 stored with 8 bits over [0, 1] decodes to n: floor(c x 255 + 0.5). Counts
    // that are not a multiple of four leave a few vertices after the last group of four.
    for (const int count : {300, 7})
    {
        SCOPED_TRACE(count);
        std::vector<float> positions(size_t(count) * 3, 0.0f), colors(size_t(count) * 4);
        positions[0] = 1.0f;
        for (int v = 0; v < count; ++v)
        {
            // The four channels run differently, so swapped ones are noticed: vertex 200 has 200,
            // 55, 100 and 88.
            const int channel[4] = {v % 256, 255 - v % 256, (v / 2) % 256, (3 * v) % 256};
            for (int c = 0; c < 4; ++c)
                colors[size_t(v) * 4 + size_t(c)] = float(channel[c]) / 255.0f;
        }
        colors[0] = 0.0f; // the range runs over [0, 1] exactly
        colors[1] = 1.0f;
        CompressedMesh compressed;
        compressed.m_Vertices.PackFloats(positions.data(), 3, 12, count, 16, false);
        compressed.m_FloatColors.PackFloats(colors.data(), 4, 16, count, 8, false);
        // With a start of 0 and a range of 1, 8 bits step by 1/255, so n/255 is stored as exactly
        // n. Any other range would lose that.
        ASSERT_EQ(0.0f, compressed.m_FloatColors.m_Start);
        ASSERT_EQ(1.0f, compressed.m_FloatColors.m_Range);
        Mesh* mesh = NewMesh();
        ASSERT_TRUE(compressed.Decompress(*mesh));
        ASSERT_EQ(kVertexFormatColor8, mesh->GetVertexData().GetChannel(kShaderChannelColor).format);
        std::vector<ColorRGBA32> decoded(count);
        mesh->GetColors32(decoded.data());
        for (int v = 0; v < count; ++v)
        {
            // Reads the four colour bytes as an array starting at r, which relies on their order
            // in memory.
            const uint8_t* rgba = &decoded[size_t(v)].r;
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(int(std::lround(colors[size_t(v) * 4 + size_t(c)] * 255.0f)), int(rgba[c])) << v << " " << c;
        }
        Destroy(mesh);
    }
}

TEST_F(CompressedMeshTest, DamagedRecordsAreRefusedAndTheMeshKeepsItsData)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*damage)(CompressedMesh&);
    } cases[] = {
        {"10 position items", [](CompressedMesh& c) { c.m_Vertices.m_NumItems = 10; }},
        {"n - 1 normal signs",
         [](CompressedMesh& c)
         {
             // Three signs for four normals.
             const uint32_t s[3] = {1, 1, 1};
             c.m_NormalSigns.PackInts(s, 3);
         }},
        {"one tangent sign a vertex",
         [](CompressedMesh& c)
         {
             // Tangents need two signs a vertex, for z and w, so four vertices need eight.
             const uint32_t s[4] = {};
             c.m_TangentSigns.PackInts(s, 4);
         }},
        {"short colours", [](CompressedMesh& c) { c.m_FloatColors.m_NumItems = 12; }},
        {"data shorter than items x bits", [](CompressedMesh& c) { c.m_Vertices.m_Data.resize(3); }},
        {"float bit size above 24", [](CompressedMesh& c) { c.m_UV.m_BitSize = 25; }},
        {"integer bit size above 32", [](CompressedMesh& c) { c.m_Triangles.m_BitSize = 33; }},
        {"uv items off the sets' sum", [](CompressedMesh& c) { c.m_UVInfo = 0x4; }},
        {"uv items without info neither 2n nor 4n", [](CompressedMesh& c) { c.m_UVInfo = 0; }},
        {"an index of n",
         [](CompressedMesh& c)
         {
             // The mesh has vertices 0 to 3, so 4 is the first index out of range.
             const uint16_t t[3] = {0, 1, 4};
             c.m_Triangles.PackInts(t, 3);
         }},
        {"an index above 16 bits whose low 16 bits are a vertex",
         [](CompressedMesh& c)
         {
             // 65537 is 65536 + 1: masked to 16 bits it would pass as vertex 1, so the check has
             // to see the full value.
             const uint32_t t[3] = {0, 1, 65537};
             c.m_Triangles.PackInts(t, 3);
         }},
        {"bone indices run out",
         [](CompressedMesh& c)
         {
             // Vertex 0 uses two indices, and vertex 1 needs four but finds one.
             const uint32_t b[3] = {0, 1, 0};
             c.m_BoneIndices.PackInts(b, 3);
         }},
        {"weights run out",
         [](CompressedMesh& c)
         {
             // Vertex 0 uses 15 and 16, and vertex 1 runs out after its first 7.
             const uint32_t w[3] = {15, 16, 7};
             c.m_Weights.PackInts(w, 3);
         }},
        // Zero-bit items cost no bytes: their counts are bounded before anything is sized.
        {"more weights than three a vertex",
         [](CompressedMesh& c)
         {
             // Four vertices may have at most 3 x 4 = 12 weights, so 13 is the smallest count to
             // refuse.
             c.m_Weights.m_NumItems = 13;
             c.m_Weights.m_BitSize = 0;
         }},
        {"more bone indices than four a vertex",
         [](CompressedMesh& c)
         {
             // One more than 4 x 4 = 16.
             c.m_BoneIndices.m_NumItems = 17;
             c.m_BoneIndices.m_BitSize = 0;
         }},
        {"an index buffer past 2^26 indices",
         [](CompressedMesh& c)
         {
             c.m_Triangles.m_NumItems = (1u << 26) + 1;
             c.m_Triangles.m_BitSize = 0;
         }},
        {"more than 65535 vertices",
         [](CompressedMesh& c)
         {
             // Three floats a vertex, so this claims 65536 vertices, one above the limit.
             c.m_Vertices.m_NumItems = 65536 * 3;
             c.m_Vertices.m_BitSize = 0;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Source, record and target are made anew for each case, so one kind of damage cannot hide
        // another.
        Mesh* source = NewRichMesh();
        CompressedMesh compressed;
        compressed.Compress(*source, 2);
        c.damage(compressed);
        Mesh* target = NewQuadMesh();
        // Cleared so that the message looked for below can only come from this Decompress.
        log.Clear();
        EXPECT_FALSE(compressed.Decompress(*target));
        EXPECT_TRUE(log.Contains("Corrupt compressed mesh"));
        EXPECT_EQ(4u, target->GetVertexCount());
        // The check that tells most: the rich mesh also has 4 vertices and 12 index bytes, but
        // more channels than the quad's positions, so a partly applied record would show up here.
        EXPECT_EQ(1u << kShaderChannelVertex, target->GetAvailableChannels());
        EXPECT_EQ(12u, target->GetIndexBuffer().size());
        Destroy(target);
        Destroy(source);
    }
}
} // namespace
