// Collision plane cache: cells, face codes, keys and the replace-on-insert rule.
#include "Runtime/Core/Math/CollisionPlaneCache.h"

#include "Runtime/Core/Hashing/CityHash.h"

#include <gtest/gtest.h>

#include <limits>

// Covers the path from a query to a cache entry: a position becomes a cell, a direction becomes
// one of six face codes, and a hash of the cell combined with the face gives the key. Queries that
// share cell and face therefore share one entry, and a later insert replaces the earlier record.
// The first tests fix each stage alone; the last two check insertion, lookup, misses and growth
// through the whole path.
TEST(CollisionPlaneCacheTests, CellsAreFourTimesTallerThanWide)
{
    struct Case
    {
        Vector3f position;
        float cellSize;
        int32_t x, y, z;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {Vector3f(0.5f, 0.5f, 0.5f), 1, 0, 0, 0},
        {Vector3f(0.5f, 3.5f, 0.5f), 1, 0, 0, 0},
        {Vector3f(0.5f, 4.1f, 0.5f), 1, 0, 1, 0},
        {Vector3f(-0.1f, 0, 0), 1, -1, 0, 0},
        {Vector3f(5, -9, 5), 2, 2, -2, 2},
        {Vector3f(1e30f, -1e30f, nan), 1, INT32_MAX, INT32_MIN, 0},
        {Vector3f(1, 1, 1), 0, INT32_MAX, INT32_MAX, INT32_MAX}, // division by zero saturates
    };
    // Coordinates are floored, not truncated: -0.1 lands in cell -1, and y = -9 with size 2 gives
    // -9 / 8 = -1.125, so -2. Values outside the int32 range saturate and NaN becomes 0.
    for (const Case& c : cases)
    {
        const CollisionPlaneCache::Cell cell = CollisionPlaneCache::ComputeCell(c.position, c.cellSize);
        EXPECT_EQ(c.x, cell.x);
        EXPECT_EQ(c.y, cell.y);
        EXPECT_EQ(c.z, cell.z);
    }
}

TEST(CollisionPlaneCacheTests, FaceCodes)
{
    struct Case
    {
        Vector3f direction;
        int code;
    };
    // The code is twice the dominant axis, plus 1 unless that component is positive. Ties go to
    // the earlier axis, so (0, -2, 2) is a y face, 3, and the zero vector ends up as x with a
    // component that is not positive, 1.
    const Case cases[] = {
        {Vector3f(1, 1, 0), 0}, {Vector3f(-3, 1, 2), 1}, {Vector3f(0, 2, 1), 2}, {Vector3f(0, -2, 2), 3},
        {Vector3f(0, 0, 1), 4}, {Vector3f(0, 0, -1), 5}, {Vector3f(0, 0, 0), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.code, CollisionPlaneCache::ComputeFaceCode(c.direction))
            << c.direction.x << " " << c.direction.y << " " << c.direction.z;
}

TEST(CollisionPlaneCacheTests, KeyIsCityHashOfLittleEndianCellXorFace)
{
    const uint8_t bytes[12] = {2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0}; // (2, -1, 7)
    // The face, 3 for -y, only changes the low bits, so the faces of one cell get distinct keys.
    const int64_t expected = static_cast<int64_t>(CityHash64(bytes, sizeof(bytes))) ^ 3;
    EXPECT_EQ(expected, CollisionPlaneCache::ComputeKey(Vector3f(2.5f, -0.5f, 7.9f), Vector3f(0, -1, 0), 1));
    // The empty key marks unused buckets, so a real entry must not carry it.
    EXPECT_NE(CollisionPlaneCache::GetEmptyKey(),
              CollisionPlaneCache::ComputeKey(Vector3f(2.5f, -0.5f, 7.9f), Vector3f(0, -1, 0), 1));
}

TEST(CollisionPlaneCacheTests, InsertAndFind)
{
    CollisionPlaneCache cache;
    EXPECT_EQ(32u, cache.GetBucketCount());

    // Recognizable values, to show that a miss leaves every output untouched.
    Vector3f normal(9, 9, 9), point(8, 8, 8);
    int32_t collider = 77, body = 66;
    EXPECT_FALSE(cache.Find(Vector3f(0.5f, 0.5f, 0.5f), Vector3f(1, 0, 0), normal, point, collider, body, 1));
    EXPECT_EQ(Vector3f(9, 9, 9), normal);
    EXPECT_EQ(Vector3f(8, 8, 8), point);
    EXPECT_EQ(77, collider);
    EXPECT_EQ(66, body);

    EXPECT_TRUE(
        cache.Insert(Vector3f(0.5f, 0.5f, 0.5f), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 2, 3), 10, 20, 1));
    // Same cell, same face: replaced, one entry, the second record wins.
    EXPECT_TRUE(
        cache.Insert(Vector3f(0.9f, 3.9f, 0.1f), Vector3f(2, 1, 0), Vector3f(0, 0, 1), Vector3f(4, 5, 6), 11, 21, 1));
    EXPECT_EQ(1u, cache.GetEntryCount());
    // A third position and direction, again in cell (0, 0, 0) with +x dominant, must reach the
    // same entry.
    ASSERT_TRUE(cache.Find(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(5, -1, 1), normal, point, collider, body, 1));
    EXPECT_EQ(Vector3f(0, 0, 1), normal);
    EXPECT_EQ(Vector3f(4, 5, 6), point);
    EXPECT_EQ(11, collider);
    EXPECT_EQ(21, body);

    // The six faces of one cell are six entries.
    const Vector3f directions[6] = {Vector3f(1, 0, 0),  Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                                    Vector3f(0, -1, 0), Vector3f(0, 0, 1),  Vector3f(0, 0, -1)};
    CollisionPlaneCache faces;
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(faces.Insert(Vector3f(3, 3, 3), directions[i], Vector3f::zero, Vector3f::zero, i, i, 1));
    EXPECT_EQ(6u, faces.GetEntryCount());
    for (int i = 0; i < 6; ++i)
    {
        // y = 3.5 still belongs to cell 0, since cells are 4 high at size 1; the collider number
        // tells which face was found.
        ASSERT_TRUE(faces.Find(Vector3f(3.5f, 3.5f, 3.5f), directions[i], normal, point, collider, body, 1));
        EXPECT_EQ(i, collider);
    }
    // A different cell misses.
    EXPECT_FALSE(faces.Find(Vector3f(4.5f, 3.5f, 3.5f), directions[0], normal, point, collider, body, 1));
}

TEST(CollisionPlaneCacheTests, GrowsAndKeepsEveryEntry)
{
    CollisionPlaneCache cache;
    // Each i has its own x cell, so no insert replaces another and the count must reach 1000.
    for (int i = 0; i < 1000; ++i)
        cache.Insert(Vector3f(float(i), 0, float(i % 7)), Vector3f(0, 1, 0), Vector3f::zero, Vector3f::zero, i, -i, 1);
    EXPECT_EQ(1000u, cache.GetEntryCount());
    // Starting from 32 buckets, the table must have grown several times, moving its entries along.
    EXPECT_GT(cache.GetBucketCount(), 1000u);
    Vector3f normal, point;
    int32_t collider = 0, body = 0;
    // Samples 28 entries from 0 to 999, queried at another point of the same cell, so entries
    // inserted before and after growth are both checked.
    for (int i = 0; i < 1000; i += 37)
    {
        ASSERT_TRUE(
            cache.Find(Vector3f(i + 0.5f, 1, float(i % 7)), Vector3f(0, 1, 0), normal, point, collider, body, 1));
        EXPECT_EQ(i, collider);
        EXPECT_EQ(-i, body);
    }
}
