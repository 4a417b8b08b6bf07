// Vertex welding: merged copies, first-use order, the identity case, signed
// zeros, and the inputs refused because 16-bit remaps cannot hold them.
#include <gtest/gtest.h>

#include "Runtime/Player/Geometry/WeldVertices.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"

namespace
{
dynamic_array<Vector3f> Positions(std::initializer_list<Vector3f> values)
{
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    for (const Vector3f& value : values)
        positions.push_back(value);
    return positions;
}

dynamic_array<uint16_t> Indices(std::initializer_list<uint16_t> values)
{
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    for (uint16_t value : values)
        indices.push_back(value);
    return indices;
}

// Turned into a std::vector so that EXPECT_EQ can compare whole arrays and print their contents on
// a mismatch.
std::vector<uint16_t> AsVector(const dynamic_array<uint16_t>& values)
{
    return std::vector<uint16_t>(values.begin(), values.end());
}
} // namespace

TEST(WeldVertices, CopiesCollapseIntoTheFirstInFirstUseOrder)
{
    const Vector3f a(1, 2, 3), b(4, 5, 6), c(7, 8, 9);
    // Vertices 2 and 4 repeat a, and 5 repeats b. The kept ones are numbered in the order they
    // first appear: a is 0, b is 1 and c, found at position 3, is 2.
    dynamic_array<Vector3f> positions = Positions({a, b, a, c, a, b});
    dynamic_array<uint16_t> indices = Indices({0, 1, 2, 3, 4, 5, 4, 2});
    dynamic_array<uint16_t> remap(kMemTempAlloc);
    EXPECT_TRUE(WeldVertices(positions, indices, remap));
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_EQ(positions[0], a);
    EXPECT_EQ(positions[1], b);
    EXPECT_EQ(positions[2], c);
    EXPECT_EQ(AsVector(remap), (std::vector<uint16_t>{0, 1, 0, 2, 0, 1}));
    // Each index goes through the remap once: the last two, 4 and 2, both named copies of a and
    // become 0.
    EXPECT_EQ(AsVector(indices), (std::vector<uint16_t>{0, 1, 0, 2, 0, 1, 0, 0}));
}

TEST(WeldVertices, DistinctPositionsChangeNothing)
{
    dynamic_array<Vector3f> positions = Positions({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)});
    dynamic_array<uint16_t> indices = Indices({2, 1, 0});
    dynamic_array<uint16_t> remap(kMemTempAlloc);
    // False here means that nothing was merged, not that the call was refused; the remap is still
    // filled, as the identity.
    EXPECT_FALSE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(positions.size(), 3u);
    EXPECT_EQ(AsVector(indices), (std::vector<uint16_t>{2, 1, 0}));
    EXPECT_EQ(AsVector(remap), (std::vector<uint16_t>{0, 1, 2}));

    dynamic_array<Vector3f> single = Positions({Vector3f(5, 5, 5)});
    dynamic_array<uint16_t> none(kMemTempAlloc);
    // The smallest case: one vertex and no indices. The remap has a single entry, and an empty
    // index array passes the range check.
    EXPECT_FALSE(WeldVertices(single, none, remap));
    EXPECT_EQ(AsVector(remap), (std::vector<uint16_t>{0}));
}

TEST(WeldVertices, SignedZerosCompareEqualAndShareTheirBucket)
{
    // -0 differs from 0 in the sign bit only, which the hash masks away, so the
    // two land in one bucket and compare equal.
    dynamic_array<Vector3f> positions =
        Positions({Vector3f(0, 1, 0), Vector3f(-0.0f, 1, 0), Vector3f(0, 1, -0.0f), Vector3f(2, 2, 2)});
    dynamic_array<uint16_t> indices = Indices({1, 2, 3});
    dynamic_array<uint16_t> remap(kMemTempAlloc);
    EXPECT_TRUE(WeldVertices(positions, indices, remap));
    // The first three positions differ only in the sign of a zero and merge into vertex 0, so the
    // fourth moves up to 1 and the indices 1, 2, 3 become 0, 0, 1.
    EXPECT_EQ(positions.size(), 2u);
    EXPECT_EQ(AsVector(indices), (std::vector<uint16_t>{0, 0, 1}));
}

TEST(WeldVertices, InputsThe16BitRemapCannotHoldAreRefusedUntouched)
{
    dynamic_array<uint16_t> remap(kMemTempAlloc);
    {
        // An index past the vertices would be read out of the remap.
        dynamic_array<Vector3f> positions = Positions({Vector3f(1, 1, 1), Vector3f(1, 1, 1)});
        // With two vertices the highest valid index is 1, so 2 is the first one refused. The two
        // positions are equal on purpose: a weld that went ahead would shrink them to one, and the
        // size check below would notice.
        dynamic_array<uint16_t> indices = Indices({0, 2});
        LogCapture log;
        EXPECT_FALSE(WeldVertices(positions, indices, remap));
        EXPECT_EQ(positions.size(), 2u);
        EXPECT_EQ(AsVector(indices), (std::vector<uint16_t>{0, 2}));
        // A refusal logs exactly one error. Each case has its own capture, so the counts do not
        // add up.
        EXPECT_EQ(log.Messages().size(), 1u);
    }
    {
        // 65537 vertices: vertex 65536 would be remapped to 0.
        dynamic_array<Vector3f> positions(kMemTempAlloc);
        // The loop includes 65536 and so makes one vertex too many. Only 100 different positions
        // occur, so a weld that went ahead would leave 100 and not 65537.
        for (int i = 0; i <= 65536; ++i)
            positions.push_back(Vector3f(float(i % 100), 0, 0));
        dynamic_array<uint16_t> indices = Indices({7});
        LogCapture log;
        EXPECT_FALSE(WeldVertices(positions, indices, remap));
        EXPECT_EQ(positions.size(), 65537u);
        EXPECT_EQ(AsVector(indices), (std::vector<uint16_t>{7}));
        EXPECT_EQ(log.Messages().size(), 1u);
    }
    {
        // Exactly 65536 is still fine.
        dynamic_array<Vector3f> positions(kMemTempAlloc);
        for (int i = 0; i < 65536; ++i)
            positions.push_back(Vector3f(float(i % 100), 0, 0));
        // The last vertex is also the largest value a 16-bit index can hold. Its x is 65535 % 100
        // = 35, and the first 100 vertices are all distinct, so it merges into vertex 35.
        dynamic_array<uint16_t> indices = Indices({65535});
        EXPECT_TRUE(WeldVertices(positions, indices, remap));
        EXPECT_EQ(positions.size(), 100u);
        EXPECT_EQ(AsVector(indices), (std::vector<uint16_t>{35}));
    }
}
