// Cooking meshes into the stand-in's format and creating them from it.
//
// The format, all words little-endian:
//   header: magic "OCMK", version 1, kind (1 triangle mesh, 2 convex mesh), vertex count;
//   triangle mesh: triangle count, then the vertices (three floats each), the triangles (three
//   32-bit indices each) and one 32-bit source-triangle index per triangle;
//   convex mesh: the hull's vertices (three floats each).
// Readers take nothing on trust: counts are bounded, coordinates finite, indices inside the
// vertices, and the bytes must end where the mesh ends.
#include "StandIns/PhysicsKit/PxMeshes.h"

#include <LinearMath/btConvexHullComputer.h>
#include <btBulletCollisionCommon.h>

#include <cstring>

#include "StandIns/PhysicsKit/KitReport.h"

namespace physx
{
namespace
{
// Turns mesh descriptions into a byte stream and back into meshes, and lays out height fields for
// Bullet. The cooking functions check the description and gather the output in memory before one
// write at the end, so a refused description writes nothing. The reading functions pull the same
// words back in the same order through Reader and give null at the first one that does not fit.
// They build a mesh object only after the stream has proved complete, so writer and reader must
// change together.
const PxU32 kMagic = 0x4B4D434Fu; // "OCMK"
const PxU32 kVersion = 1;
const PxU32 kKindTriangles = 1;
const PxU32 kKindConvex = 2;
// Cooked meshes come from 16-bit meshes; far larger counts can only be damage.
const PxU32 kMaxVertices = 1u << 20;
// Readers allocate from these counts before the data arrives, so the limits cap the memory: 2^22
// triangles need at most 3 x 4 x 2^22 bytes, 48 MiB, of indices.
const PxU32 kMaxTriangles = 1u << 22;
const PxU32 kMaxHullVertices = 256;

// Low byte first whatever the host's order: kMagic goes out as 4F 43 4D 4B.
void WriteWord(std::vector<PxU8>& out, PxU32 word)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<PxU8>(word >> (8 * i)));
}

void WriteFloat(std::vector<PxU8>& out, float value)
{
    PxU32 word;
    std::memcpy(&word, &value, sizeof(word));
    WriteWord(out, word);
}

bool Flush(const std::vector<PxU8>& bytes, PxOutputStream& stream)
{
    return stream.write(bytes.data(), static_cast<PxU32>(bytes.size())) == bytes.size();
}

class Reader
{
public:
    explicit Reader(PxInputStream& stream) : m_Stream(stream) {}
    bool Word(PxU32& word)
    {
        PxU8 bytes[4];
        if (m_Stream.read(bytes, 4) != 4)
            return false;
        word = static_cast<PxU32>(bytes[0]) | (static_cast<PxU32>(bytes[1]) << 8) |
               (static_cast<PxU32>(bytes[2]) << 16) | (static_cast<PxU32>(bytes[3]) << 24);
        return true;
    }
    bool Vertices(std::vector<PxVec3>& out, PxU32 count)
    {
        // The memory is taken before a word is read, so the caller must have bounded the count; on
        // failure the vector is left partly filled.
        out.resize(count);
        for (PxVec3& v : out)
        {
            PxU32 words[3];
            if (!Word(words[0]) || !Word(words[1]) || !Word(words[2]))
                return false;
            std::memcpy(&v.x, &words[0], 4);
            std::memcpy(&v.y, &words[1], 4);
            std::memcpy(&v.z, &words[2], 4);
            if (!v.isFinite())
                return false;
        }
        return true;
    }
    // Tries to take one more byte, so a cooked mesh must be the last thing in its stream: a second
    // mesh behind it makes the first one fail.
    bool AtEnd()
    {
        PxU8 extra;
        return m_Stream.read(&extra, 1) == 0;
    }

private:
    PxInputStream& m_Stream;
};

bool ReadHeader(Reader& reader, PxU32 kind, PxU32& vertexCount)
{
    // The && chain reads the words in stream order and stops at the first mismatch. A vertex count
    // of zero passes here; the callers set their own minimum.
    PxU32 magic = 0, version = 0, storedKind = 0;
    return reader.Word(magic) && magic == kMagic && reader.Word(version) && version == kVersion &&
           reader.Word(storedKind) && storedKind == kind && reader.Word(vertexCount) && vertexCount <= kMaxVertices;
}

// Works on interleaved or unaligned points: with a stride of 32, point 3 starts at byte 96. The
// index widens to size_t before the multiplication, so the product is not cut to 32 bits where
// size_t is wider.
PxVec3 PointAt(const PxBoundedData& points, PxU32 i)
{
    PxVec3 v;
    std::memcpy(&v, static_cast<const PxU8*>(points.data) + static_cast<size_t>(i) * points.stride, sizeof(v));
    return v;
}

bool CheckPoints(const PxBoundedData& points, const char* what)
{
    if (points.data == nullptr || points.count == 0 || points.stride < sizeof(PxVec3) || points.count > kMaxVertices)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, what);
        return false;
    }
    for (PxU32 i = 0; i < points.count; ++i)
        if (!PointAt(points, i).isFinite())
        {
            PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, what);
            return false;
        }
    return true;
}
} // namespace

// Copies the samples as floats, so the description's array is not needed afterwards. The grid is
// transposed: with 2 rows and 3 columns, the sample at row 1, column 0 moves from index 3 to index
// 1. Needs at least one sample; PxPhysics::createHeightField insists on 2 x 2.
PxHeightField::PxHeightField(const PxHeightFieldDesc& desc)
    : m_Rows(desc.nbRows), m_Columns(desc.nbColumns), m_Heights(static_cast<size_t>(desc.nbRows) * desc.nbColumns)
{
    // Bullet reads the grid with the X index (rows) running fastest.
    for (PxU32 r = 0; r < m_Rows; ++r)
        for (PxU32 c = 0; c < m_Columns; ++c)
            m_Heights[static_cast<size_t>(c) * m_Rows + r] = desc.samples[static_cast<size_t>(r) * m_Columns + c];
    // Starting from a real height, not zero, keeps the range right when all heights lie on one
    // side: 5 to 9 gives 5 and 9.
    m_Minimum = m_Maximum = m_Heights[0];
    for (float h : m_Heights)
    {
        m_Minimum = h < m_Minimum ? h : m_Minimum;
        m_Maximum = h > m_Maximum ? h : m_Maximum;
    }
}

// Bullet gets pointers into the member vectors, not copies, so the vectors must not be resized or
// changed while the shape lives. The moves empty the parameters, so the body reads the members.
PxTriangleMesh::PxTriangleMesh(std::vector<PxVec3> vertices, std::vector<PxU32> indices, std::vector<PxU32> remap)
    : m_Vertices(std::move(vertices)), m_Indices(std::move(indices)), m_Remap(std::move(remap))
{
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(m_Indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m_Indices.data());
    part.m_triangleIndexStride = 3 * sizeof(PxU32);
    part.m_numVertices = static_cast<int>(m_Vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(m_Vertices.data());
    part.m_vertexStride = sizeof(PxVec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    m_Arrays = new btTriangleIndexVertexArray();
    m_Arrays->addIndexedMesh(part, PHY_INTEGER);
    m_Shape = new btBvhTriangleMeshShape(m_Arrays, true, true);
}

PxTriangleMesh::~PxTriangleMesh()
{
    // The shape points at the arrays and the arrays at the vectors, so they go in that order; the
    // vectors follow after this body.
    delete m_Shape;
    delete m_Arrays;
}

bool CookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream)
{
    const char* refusal = "PxCooking::cookTriangleMesh: the description is not valid.";
    if (!CheckPoints(desc.points, refusal))
        return false;
    const bool small = (desc.flags & PxMeshFlag::e16_BIT_INDICES) != 0;
    const PxU32 indexSize = small ? 2 : 4;
    if (desc.triangles.data == nullptr || desc.triangles.count == 0 || desc.triangles.count > kMaxTriangles ||
        desc.triangles.stride < 3 * indexSize)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, refusal);
        return false;
    }
    std::vector<PxU32> indices;
    std::vector<PxU32> remap;
    indices.reserve(static_cast<size_t>(desc.triangles.count) * 3);
    remap.reserve(desc.triangles.count);
    const PxU8* base = static_cast<const PxU8*>(desc.triangles.data);
    for (PxU32 t = 0; t < desc.triangles.count; ++t)
    {
        PxU32 tri[3];
        for (int k = 0; k < 3; ++k)
        {
            // With 16-bit indices and a stride of 8, corner 1 of triangle 2 is at byte 2 x 8 + 1 x
            // 2 = 18.
            const PxU8* at = base + static_cast<size_t>(t) * desc.triangles.stride + k * indexSize;
            if (small)
            {
                PxU16 value;
                std::memcpy(&value, at, 2);
                tri[k] = value;
            }
            else
                std::memcpy(&tri[k], at, 4);
            // Checked before the test for shared corners, so one bad index refuses the whole mesh
            // even in a triangle that would be dropped.
            if (tri[k] >= desc.points.count)
            {
                PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER,
                             "PxCooking::cookTriangleMesh: an index is past the points.");
                return false;
            }
        }
        // Triangles that share a corner have no area to hit; the remap keeps the others' sources.
        if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2])
            continue;
        // Swapping two corners reverses the winding: 0, 1, 2 becomes 0, 2, 1. The source index is
        // not affected.
        if ((desc.flags & PxMeshFlag::eFLIPNORMALS) != 0)
            std::swap(tri[1], tri[2]);
        indices.insert(indices.end(), tri, tri + 3);
        // If triangle 1 of four is dropped, the table is 0, 2, 3.
        remap.push_back(t);
    }
    if (remap.empty())
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxCooking::cookTriangleMesh: every triangle is degenerate.");
        return false;
    }
    std::vector<PxU8> out;
    out.reserve(20 + static_cast<size_t>(desc.points.count) * 12 + indices.size() * 4 + remap.size() * 4);
    WriteWord(out, kMagic);
    WriteWord(out, kVersion);
    WriteWord(out, kKindTriangles);
    WriteWord(out, desc.points.count);
    WriteWord(out, static_cast<PxU32>(remap.size()));
    // All points are written, even those no kept triangle uses, so the indices stay valid without
    // renumbering.
    for (PxU32 i = 0; i < desc.points.count; ++i)
    {
        const PxVec3 v = PointAt(desc.points, i);
        WriteFloat(out, v.x);
        WriteFloat(out, v.y);
        WriteFloat(out, v.z);
    }
    for (PxU32 index : indices)
        WriteWord(out, index);
    for (PxU32 source : remap)
        WriteWord(out, source);
    return Flush(out, stream);
}

bool CookConvexMesh(const PxConvexMeshDesc& desc, PxReal inflation, PxOutputStream& stream)
{
    if (!CheckPoints(desc.points, "PxCooking::cookConvexMesh: the description is not valid.") ||
        (desc.flags & PxConvexFlag::eCOMPUTE_CONVEX) == 0)
        return false;
    btConvexHullComputer hull;
    hull.compute(static_cast<const float*>(desc.points.data), static_cast<int>(desc.points.stride),
                 static_cast<int>(desc.points.count), 0.0f, 0.0f);
    // A limit of 0 or above 256 means 256; 64 stays 64.
    const PxU32 limit =
        desc.vertexLimit == 0 || desc.vertexLimit > kMaxHullVertices ? kMaxHullVertices : desc.vertexLimit;
    const PxU32 count = static_cast<PxU32>(hull.vertices.size());
    // A flat or degenerate point set has no volume; a hull above the limit is refused rather than
    // reduced, as this stand-in has no hull simplification.
    if (count < 4 || count > limit || hull.faces.size() < 4)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxCooking::cookConvexMesh: no hull within the vertex limit.");
        return false;
    }
    btVector3 centre(0, 0, 0);
    for (int i = 0; i < hull.vertices.size(); ++i)
        centre += hull.vertices[i];
    centre /= static_cast<btScalar>(count);
    std::vector<PxU8> out;
    WriteWord(out, kMagic);
    WriteWord(out, kVersion);
    WriteWord(out, kKindConvex);
    WriteWord(out, count);
    for (int i = 0; i < hull.vertices.size(); ++i)
    {
        btVector3 v = hull.vertices[i];
        // Inflation pushes each corner outwards from the centre by the skin width.
        const btVector3 away = v - centre;
        // The push is along the line from the centre: with a skin of 0.1, a corner at (1, 1, 1)
        // from it moves about 0.058 on each axis. A corner at the centre itself has no direction,
        // and normalizing it would divide by zero.
        if ((desc.flags & PxConvexFlag::eINFLATE_CONVEX) != 0 && inflation > 0.0f && away.length2() > 0.0f)
            v += away.normalized() * inflation;
        WriteFloat(out, v.x());
        WriteFloat(out, v.y());
        WriteFloat(out, v.z());
    }
    return Flush(out, stream);
}

// The caller gets the mesh's one starting reference. Failures give null without a report, which
// PxPhysics::createTriangleMesh adds.
PxTriangleMesh* ReadTriangleMesh(PxInputStream& stream)
{
    Reader reader(stream);
    PxU32 vertexCount = 0, triangleCount = 0;
    if (!ReadHeader(reader, kKindTriangles, vertexCount) || vertexCount == 0 || !reader.Word(triangleCount) ||
        triangleCount == 0 || triangleCount > kMaxTriangles)
        return nullptr;
    std::vector<PxVec3> vertices;
    if (!reader.Vertices(vertices, vertexCount))
        return nullptr;
    std::vector<PxU32> indices(static_cast<size_t>(triangleCount) * 3);
    for (PxU32& index : indices)
        if (!reader.Word(index) || index >= vertexCount)
            return nullptr;
    std::vector<PxU32> remap(triangleCount);
    for (PxU32& source : remap)
        if (!reader.Word(source))
            return nullptr;
    if (!reader.AtEnd())
        return nullptr;
    return new PxTriangleMesh(std::move(vertices), std::move(indices), std::move(remap));
}

PxConvexMesh* ReadConvexMesh(PxInputStream& stream)
{
    Reader reader(stream);
    PxU32 vertexCount = 0;
    // The same bounds as in CookConvexMesh, 4 to 256 corners, so a hull it accepts is not refused
    // here for its size.
    if (!ReadHeader(reader, kKindConvex, vertexCount) || vertexCount < 4 || vertexCount > kMaxHullVertices)
        return nullptr;
    std::vector<PxVec3> vertices;
    if (!reader.Vertices(vertices, vertexCount) || !reader.AtEnd())
        return nullptr;
    return new PxConvexMesh(std::move(vertices));
}
} // namespace physx
