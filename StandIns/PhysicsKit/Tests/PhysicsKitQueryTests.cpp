// The kit's mesh cooking and scene queries: cooked bytes round trip and refusals, ray casts with
// their filter calls and touch buffers, mesh hits, overlaps.
#include <cstring>
#include <vector>

#include "StandIns/PhysicsKit/Tests/PhysicsKitTestSupport.h"

namespace physx
{
namespace
{
// A memory stream for both directions: write appends at the end of bytes, while read starts at
// position, which begins at 0 and only moves forward. Bytes cooked into it can therefore be read
// back from the same object without a rewind, but only once.
struct ByteStream : public PxOutputStream, public PxInputStream
{
    PxU32 write(const void* src, PxU32 count) override
    {
        bytes.insert(bytes.end(), static_cast<const PxU8*>(src), static_cast<const PxU8*>(src) + count);
        return count;
    }
    PxU32 read(void* dest, PxU32 count) override
    {
        // A read past the end copies what is left and returns the shorter count, 0 at the very
        // end. That count is the sign a reader gets of cut bytes.
        const PxU32 left = static_cast<PxU32>(bytes.size()) - position;
        const PxU32 n = count < left ? count : left;
        std::memcpy(dest, bytes.data() + position, n);
        position += n;
        return n;
    }
    std::vector<PxU8> bytes;
    PxU32 position = 0;
};

// A unit quad in the XY plane at z = 0 facing +Z (two triangles), preceded by one degenerate triangle.
const PxVec3 kQuad[4] = {PxVec3(-1, -1, 0), PxVec3(1, -1, 0), PxVec3(1, 1, 0), PxVec3(-1, 1, 0)};
// The first triple uses vertex 0 twice and so has no area. The two real triangles are numbers 1
// and 2 here and become 0 and 1 once cooked.
const PxU16 kQuadTriangles[9] = {0, 0, 1, 0, 1, 2, 0, 2, 3};

PxTriangleMeshDesc QuadDesc()
{
    // The descriptor only points at the constant arrays above, so it stays valid after being
    // returned.
    PxTriangleMeshDesc desc;
    desc.points.data = kQuad;
    desc.points.stride = sizeof(PxVec3);
    desc.points.count = 4;
    desc.triangles.data = kQuadTriangles;
    // Three 16-bit indices take 6 bytes. This stride and the 16-bit flag below must change
    // together.
    desc.triangles.stride = 6;
    desc.triangles.count = 3;
    desc.flags = PxMeshFlag::e16_BIT_INDICES;
    return desc;
}

// Records the filter's calls and answers with a fixed hit type.
struct RecordingFilter : public PxQueryFilterCallback
{
    PxQueryHitType::Enum preFilter(const PxFilterData&, const PxShape* shape, const PxRigidActor*, PxHitFlags&) override
    {
        // Recorded before answering, so a shape that is then rejected with eNONE still counts.
        pre.push_back(shape);
        return type;
    }
    PxQueryHitType::Enum postFilter(const PxFilterData&, const PxQueryHit& hit) override
    {
        post.push_back(hit.shape);
        return type;
    }
    // Both stages give this answer, and a test may change it between queries. The lists below are
    // not cleared, so counts add up over every query that uses the same filter.
    PxQueryHitType::Enum type = PxQueryHitType::eBLOCK;
    std::vector<const PxShape*> pre, post;
};

// Keeps the size of each batch of touches it is handed. The hit buffer belongs to the caller and
// must outlive the query.
struct CountingTouches : public PxRaycastCallback
{
    explicit CountingTouches(PxRaycastHit* buffer, PxU32 count) : PxRaycastCallback(buffer, count) {}
    bool processTouches(const PxRaycastHit*, PxU32 count) override
    {
        batches.push_back(count);
        // True asks the query to go on with an emptied buffer; false would end it after the first
        // batch.
        return true;
    }
    std::vector<PxU32> batches;
};
} // namespace

class PhysicsKitQueryTest : public PhysicsKitTest
{
protected:
    // Puts one shape on a new static actor, so the pose given is also the shape's pose in the
    // world. The default flags include eSCENE_QUERY_SHAPE, without which the queries would not see
    // the shape.
    PxRigidStatic* AddStatic(PxScene& scene, const PxGeometry& geometry, const PxTransform& pose,
                             PxU32 flags = PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE)
    {
        PxRigidStatic* actor = m_Physics->createRigidStatic(pose);
        actor->attachShape(*m_Physics->createShape(geometry, *m_Material, false, flags));
        scene.addActor(*actor);
        return actor;
    }
    // Cooks the quad into the caller's stream and reads the mesh back from it. The bytes stay in
    // the stream for the test to measure or copy, and the caller must release the mesh.
    PxTriangleMesh* CookQuad(ByteStream& stream)
    {
        PxCooking* cooking = PxCreateCooking(PX_PHYSICS_VERSION, *m_Foundation, PxCookingParams(PxTolerancesScale()));
        // An ASSERT cannot stand here, because it returns nothing and this method returns a
        // pointer.
        EXPECT_TRUE(cooking->cookTriangleMesh(QuadDesc(), stream));
        cooking->release();
        return m_Physics->createTriangleMesh(stream);
    }
};

TEST_F(PhysicsKitQueryTest, CookedTriangleMeshDropsDegenerateTrianglesAndRemapsToTheSource)
{
    ByteStream stream;
    PxTriangleMesh* mesh = CookQuad(stream);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(4u, mesh->getNbVertices());
    ASSERT_EQ(2u, mesh->getNbTriangles());
    // The remap goes from cooked to source numbers: cooked triangle 0 was source triangle 1, as
    // source triangle 0 was dropped.
    EXPECT_EQ(1u, mesh->getTrianglesRemap()[0]);
    EXPECT_EQ(2u, mesh->getTrianglesRemap()[1]);
    // Five header words (20 bytes), four vertices of 12 bytes, two triangles of three 32-bit
    // indices and one remap word for each triangle: 20 + 48 + 24 + 8 = 100 bytes.
    EXPECT_EQ(20u + 4 * 12 + 2 * 12 + 2 * 4, stream.bytes.size());
    mesh->release();
}

TEST_F(PhysicsKitQueryTest, DamagedCookedBytesCreateNoMesh)
{
    ByteStream good;
    // Only the bytes are wanted, so the mesh is released at once.
    CookQuad(good)->release();
    // The offsets follow the cooked layout: five header words from 0 to 16, the first vertex at 20
    // and the first index at 20 + 48 = 68. Index 4 is the smallest one out of range for four
    // vertices, and 0x7FC00000 is a NaN when read as a float.
    struct Case
    {
        const char* name;
        size_t offset; // where to write the word, or SIZE_MAX to cut the bytes by one
        PxU32 word;
    } cases[] = {
        {"bad magic", 0, 0x12345678u},
        {"bad version", 4, 2u},
        {"convex kind", 8, 2u},
        {"huge vertex count", 12, 0xFFFFFFFFu},
        {"huge triangle count", 16, 0x7FFFFFFFu},
        {"index past the vertices", 20 + 48, 4u},
        {"non-finite vertex", 20, 0x7FC00000u},
        {"truncated", SIZE_MAX, 0u},
    };
    for (const Case& c : cases)
    {
        // A fresh stream for each case starts reading at 0 and carries over no earlier damage.
        ByteStream damaged;
        damaged.bytes = good.bytes;
        if (c.offset == SIZE_MAX)
            damaged.bytes.pop_back();
        else
            std::memcpy(damaged.bytes.data() + c.offset, &c.word, 4);
        EXPECT_EQ(nullptr, m_Physics->createTriangleMesh(damaged)) << c.name;
    }
    // One byte too many is refused as well, so a reader must use up the data exactly.
    ByteStream trailing;
    trailing.bytes = good.bytes;
    trailing.bytes.push_back(0);
    EXPECT_EQ(nullptr, m_Physics->createTriangleMesh(trailing));
    // These bytes are undamaged, but their kind word names a triangle mesh.
    ByteStream asConvex;
    asConvex.bytes = good.bytes;
    EXPECT_EQ(nullptr, m_Physics->createConvexMesh(asConvex));
}

TEST_F(PhysicsKitQueryTest, ConvexCookingKeepsTheHullCornersOnly)
{
    // The three low bits of i choose the signs of x, y and z: i = 5 gives (1, -1, 1).
    std::vector<PxVec3> points;
    for (int i = 0; i < 8; ++i)
        points.push_back(PxVec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f));
    // This ninth point lies inside the cube, so the hull must leave it out.
    points.push_back(PxVec3(0.1f, 0.2f, 0.3f));
    PxConvexMeshDesc desc;
    desc.points.data = points.data();
    desc.points.stride = sizeof(PxVec3);
    desc.points.count = static_cast<PxU32>(points.size());
    desc.flags = PxConvexFlag::eCOMPUTE_CONVEX;
    PxCooking* cooking = PxCreateCooking(PX_PHYSICS_VERSION, *m_Foundation, PxCookingParams(PxTolerancesScale()));
    ByteStream stream;
    ASSERT_TRUE(cooking->cookConvexMesh(desc, stream));
    PxConvexMesh* mesh = m_Physics->createConvexMesh(stream);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(8u, mesh->getNbVertices());
    mesh->release();
    // Four points in a plane have no volume.
    desc.points.count = 4;
    // The first four corners, i = 0 to 3, all have z = -1.
    ByteStream flat;
    EXPECT_FALSE(cooking->cookConvexMesh(desc, flat));
    cooking->release();
}

TEST_F(PhysicsKitQueryTest, RaycastFindsTheClosestBlockAndCallsBothFilters)
{
    PxScene* scene = MakeScene();
    // The farther box is added first, so the order of adding cannot produce the right answer by
    // luck.
    AddStatic(*scene, PxBoxGeometry(0.5f, 0.5f, 0.5f), PxTransform(PxVec3(0, 0, 5)));
    AddStatic(*scene, PxBoxGeometry(0.5f, 0.5f, 0.5f), PxTransform(PxVec3(0, 0, 3)));
    RecordingFilter filter;
    PxRaycastBuffer hit;
    ASSERT_TRUE(scene->raycast(PxVec3(0, 0, 0), PxVec3(0, 0, 1), 100.0f, hit, PxHitFlag::eDEFAULT,
                               PxQueryFilterData(PxFilterData(), 15), &filter));
    ASSERT_TRUE(hit.hasBlock);
    // The nearer box is centred at z = 3 with half extent 0.5, so its front face is at 2.5 and its
    // normal points back along the ray.
    EXPECT_NEAR(2.5f, hit.block.distance, 1e-4f);
    EXPECT_NEAR(-1.0f, hit.block.normal.z, 1e-4f);
    EXPECT_NEAR(2.5f, hit.block.position.z, 1e-4f);
    // A box has no triangle to name, so the face index holds the all-ones value.
    EXPECT_EQ(0xFFFFFFFFu, hit.block.faceIndex);
    EXPECT_EQ(2u, filter.pre.size());
    // The farther box reaches the post filter too, although it is not the closest hit.
    EXPECT_EQ(2u, filter.post.size());
    // Filtered out before the test, nothing is hit.
    filter.type = PxQueryHitType::eNONE;
    EXPECT_FALSE(scene->raycast(PxVec3(0, 0, 0), PxVec3(0, 0, 1), 100.0f, hit, PxHitFlag::eDEFAULT,
                                PxQueryFilterData(PxFilterData(), 15), &filter));
    // Too short to reach.
    EXPECT_FALSE(scene->raycast(PxVec3(0, 0, 0), PxVec3(0, 0, 1), 2.0f, hit));
}

TEST_F(PhysicsKitQueryTest, RayStartingInsideASolidShapeHitsItAtDistanceZero)
{
    PxScene* scene = MakeScene();
    AddStatic(*scene, PxBoxGeometry(1, 1, 1), PxTransform(PxVec3(0, 0, 0)));
    AddStatic(*scene, PxSphereGeometry(1), PxTransform(PxVec3(10, 0, 0)));
    PxRaycastBuffer hit;
    ASSERT_TRUE(scene->raycast(PxVec3(0, 0.5f, 0), PxVec3(0, 1, 0), 10.0f, hit));
    EXPECT_EQ(0.0f, hit.block.distance);
    // From inside, the normal is the reversed ray direction, not the outward normal of the face
    // ahead, which would be +1.
    EXPECT_EQ(-1.0f, hit.block.normal.y);
    ASSERT_TRUE(scene->raycast(PxVec3(10, 0, 0.5f), PxVec3(0, 1, 0), 10.0f, hit));
    EXPECT_EQ(0.0f, hit.block.distance);
}

TEST_F(PhysicsKitQueryTest, TouchesRefillTheBufferAndEndWithThePartialOne)
{
    PxScene* scene = MakeScene();
    for (int i = 0; i < 10; ++i)
        AddStatic(*scene, PxBoxGeometry(0.25f, 0.25f, 0.25f), PxTransform(PxVec3(0, 0, 2.0f + i)));
    RecordingFilter filter;
    // With eTOUCH no hit stops the ray, so all ten boxes are collected.
    filter.type = PxQueryHitType::eTOUCH;
    PxRaycastHit buffer[4];
    CountingTouches touches(buffer, 4);
    EXPECT_TRUE(scene->raycast(PxVec3(0, 0, 0), PxVec3(0, 0, 1), 3.4028235e38f, touches, PxHitFlag::eDEFAULT,
                               PxQueryFilterData(PxFilterData(), 15), &filter));
    // Ten touches through a buffer of four come as two full batches and a last one of two, which
    // also goes through processTouches.
    EXPECT_EQ((std::vector<PxU32>{4, 4, 2}), touches.batches);
    EXPECT_FALSE(touches.hasBlock);
    // The largest finite float must come back unchanged, not clamped to some world size.
    EXPECT_EQ(3.4028235e38f, scene->GetLastRaycastDistance());
}

TEST_F(PhysicsKitQueryTest, MeshHitsReportTheCookedTriangleAndItsBarycentricCoordinates)
{
    PxScene* scene = MakeScene();
    ByteStream stream;
    PxTriangleMesh* mesh = CookQuad(stream);
    AddStatic(*scene, PxTriangleMeshGeometry(mesh), PxTransform(PxVec3(0, 0, 5)));
    // From here on the mesh lives by the shape's reference alone, and the ray casts below depend
    // on it.
    mesh->release();
    PxRaycastBuffer hit;
    // (0.5, -0.5) lies in the first cooked triangle (0, 1, 2): p = 0.25 p0 + 0.5 p1 + 0.25 p2.
    ASSERT_TRUE(scene->raycast(PxVec3(0.5f, -0.5f, 10), PxVec3(0, 0, -1), 20.0f, hit, 15));
    // The index counts cooked triangles; in the source data this one is number 1.
    EXPECT_EQ(0u, hit.block.faceIndex);
    EXPECT_NEAR(5.0f, hit.block.distance, 1e-4f);
    EXPECT_NEAR(1.0f, hit.block.normal.z, 1e-4f);
    // u is the weight of the triangle's second vertex and v that of its third. The first has the
    // rest, 1 - 0.5 - 0.25 = 0.25.
    EXPECT_NEAR(0.5f, hit.block.u, 1e-4f);
    EXPECT_NEAR(0.25f, hit.block.v, 1e-4f);
    // This point is on the other side of the diagonal from (-1, -1) to (1, 1), in cooked triangle
    // (0, 2, 3).
    ASSERT_TRUE(scene->raycast(PxVec3(-0.5f, 0.5f, 10), PxVec3(0, 0, -1), 20.0f, hit, 15));
    EXPECT_EQ(1u, hit.block.faceIndex);
    // From behind, only a both-sides query hits.
    EXPECT_FALSE(scene->raycast(PxVec3(0.5f, -0.5f, 0), PxVec3(0, 0, 1), 20.0f, hit, 15));
    EXPECT_TRUE(scene->raycast(PxVec3(0.5f, -0.5f, 0), PxVec3(0, 0, 1), 20.0f, hit, 15 | PxHitFlag::eMESH_BOTH_SIDES));
}

TEST_F(PhysicsKitQueryTest, OverlapReportsTouchingShapesOnly)
{
    PxScene* scene = MakeScene();
    AddStatic(*scene, PxBoxGeometry(0.5f, 0.5f, 0.5f), PxTransform(PxVec3(0, 0, 0)));
    // The query box reaches x = 0.6. This box starts at 0.5 and overlaps it, the next starts at
    // 0.7 and the sphere at 4.5.
    AddStatic(*scene, PxBoxGeometry(0.5f, 0.5f, 0.5f), PxTransform(PxVec3(1.0f, 0, 0)));
    AddStatic(*scene, PxBoxGeometry(0.5f, 0.5f, 0.5f), PxTransform(PxVec3(1.2f, 0, 0)));
    AddStatic(*scene, PxSphereGeometry(0.5f), PxTransform(PxVec3(5, 0, 0)));
    RecordingFilter filter;
    // Answering eNONE keeps every hit out of the result, so the overlap returns false even though
    // shapes were found. The filter's own record is what the test reads.
    filter.type = PxQueryHitType::eNONE;
    PxOverlapBuffer one;
    // Post-filtering only: every overlapping shape (not the one at 1.2, 0.1 away) reaches the post filter.
    EXPECT_FALSE(scene->overlap(PxBoxGeometry(0.6f, 0.6f, 0.6f), PxTransform(PxVec3(0, 0, 0)), one,
                                PxQueryFilterData(PxFilterData(), 11), &filter));
    EXPECT_EQ(0u, filter.pre.size());
    EXPECT_EQ(2u, filter.post.size());
}
} // namespace physx
