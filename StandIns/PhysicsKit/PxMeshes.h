#pragma once
// The kit's collision meshes, their descriptions and the streams cooking writes to and creation
// reads from. Cooked meshes are in this stand-in's own format (CookedMeshFormat.h): welded points,
// 32-bit triangle indices and the table that maps each cooked triangle to its source triangle.
#include <atomic>
#include <vector>

#include "StandIns/PhysicsKit/PxTypes.h"

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace physx
{
class PxOutputStream
{
public:
    virtual PxU32 write(const void* src, PxU32 count) = 0;
    virtual ~PxOutputStream() {}
};

class PxInputStream
{
public:
    // Copies up to the count and answers how many bytes it copied.
    virtual PxU32 read(void* dest, PxU32 count) = 0;
    virtual ~PxInputStream() {}
};

struct PxBoundedData
{
    const void* data = nullptr;
    PxU32 stride = 0;
    PxU32 count = 0;
};

struct PxMeshFlag
{
    enum Enum
    {
        eFLIPNORMALS = 1,
        e16_BIT_INDICES = 2
    };
};

struct PxTriangleMeshDesc
{
    PxBoundedData points;
    PxBoundedData triangles;
    PxBoundedData materialIndices;
    PxU16 flags = 0;
    PxReal convexEdgeThreshold = 0.001f;
};

struct PxConvexFlag
{
    enum Enum
    {
        eFLIPNORMALS = 1,
        e16_BIT_INDICES = 2,
        eCOMPUTE_CONVEX = 4,
        eINFLATE_CONVEX = 8
    };
};

struct PxConvexMeshDesc
{
    PxBoundedData points;
    PxBoundedData polygons;
    PxBoundedData indices;
    PxU16 flags = 0;
    PxU16 vertexLimit = 256;
};

// Meshes are shared by the shapes that use them: release drops the creator's reference, each shape
// holds one of its own.
class PxRefCounted
{
public:
    void release() { ReleaseReference(); }
    void AcquireReference() { ++m_References; }
    void ReleaseReference()
    {
        if (--m_References == 0)
            delete this;
    }
    PxU32 getReferenceCount() const { return m_References; }

protected:
    PxRefCounted() : m_References(1) {}
    virtual ~PxRefCounted() = default;

private:
    std::atomic<PxU32> m_References;
};

class PxTriangleMesh : public PxRefCounted
{
public:
    PxTriangleMesh(std::vector<PxVec3> vertices, std::vector<PxU32> indices, std::vector<PxU32> remap);

    PxU32 getNbVertices() const { return static_cast<PxU32>(m_Vertices.size()); }
    const PxVec3* getVertices() const { return m_Vertices.data(); }
    PxU32 getNbTriangles() const { return static_cast<PxU32>(m_Indices.size() / 3); }
    const PxU32* getTriangles() const { return m_Indices.data(); }
    // The source triangle of each cooked triangle.
    const PxU32* getTrianglesRemap() const { return m_Remap.data(); }
    btBvhTriangleMeshShape* GetBulletShape() const { return m_Shape; }

private:
    ~PxTriangleMesh() override;

    std::vector<PxVec3> m_Vertices;
    std::vector<PxU32> m_Indices;
    std::vector<PxU32> m_Remap;
    btTriangleIndexVertexArray* m_Arrays;
    btBvhTriangleMeshShape* m_Shape;
};

class PxConvexMesh : public PxRefCounted
{
public:
    explicit PxConvexMesh(std::vector<PxVec3> vertices) : m_Vertices(std::move(vertices)) {}
    PxU32 getNbVertices() const { return static_cast<PxU32>(m_Vertices.size()); }
    const PxVec3* getVertices() const { return m_Vertices.data(); }

private:
    ~PxConvexMesh() override = default;
    std::vector<PxVec3> m_Vertices;
};

// A grid of heights (rows along X, columns along Z). As a shape it is centred on its pose: Bullet's
// terrain puts its local origin at the middle of its bounds.
struct PxHeightFieldDesc
{
    PxU32 nbRows = 0;
    PxU32 nbColumns = 0;
    // nbRows x nbColumns heights, row by row.
    const PxI16* samples = nullptr;
};

class PxHeightField : public PxRefCounted
{
public:
    explicit PxHeightField(const PxHeightFieldDesc& desc);
    PxU32 getNbRows() const { return m_Rows; }
    PxU32 getNbColumns() const { return m_Columns; }
    // In Bullet's order: the row index runs fastest.
    const float* GetHeights() const { return m_Heights.data(); }
    float GetMinimum() const { return m_Minimum; }
    float GetMaximum() const { return m_Maximum; }

private:
    ~PxHeightField() override = default;
    PxU32 m_Rows, m_Columns;
    std::vector<float> m_Heights;
    float m_Minimum, m_Maximum;
};

// The cooking work behind PxCooking: false (reported) for a description it cannot cook.
bool CookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream);
bool CookConvexMesh(const PxConvexMeshDesc& desc, PxReal inflation, PxOutputStream& stream);
// Null for bytes that are no cooked mesh of the kind.
PxTriangleMesh* ReadTriangleMesh(PxInputStream& stream);
PxConvexMesh* ReadConvexMesh(PxInputStream& stream);
} // namespace physx
