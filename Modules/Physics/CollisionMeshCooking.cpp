// Extraction, welding and cooking of collision meshes.
#include "Modules/Physics/CollisionMeshCooking.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Modules/Physics/MemoryStream.h"
#include "Modules/Physics/PhysicsKitLifetime.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/StripTriangles.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Player/Geometry/WeldVertices.h"

namespace
{
// Takes the vertices and triangles out of a render mesh, checks and welds them, and has the kit
// cook them into a memory stream. CookMeshToStream is the shared step: CreateCollisionMesh turns
// its stream into a kit mesh, and CookCollisionMesh copies its bytes out. Both change the
// parameters of the object from GetPxCooking before the cook and put the saved ones back after it.
// Failure travels up as false and ends as a null mesh or an empty byte array.
// CreateKitMeshFromBytes starts from bytes that are already cooked, and the fast cooker is a
// separate object with settings of its own.
const char* const kTopologyNames[] = {"Triangles", "TriangleStrip", "Quads", "Lines", "LineStrip", "Points"};

void ReportRefusal(const Mesh& mesh, const std::string& message)
{
    ErrorStringObject((message + " " + GetCollisionMeshDescription(mesh)).c_str(), mesh.GetInstanceID());
}

void ReportRefusal(const Mesh& mesh, const core::string& message)
{
    ReportRefusal(mesh, std::string(message.c_str()));
}

// A literal matches this overload exactly, so such a call needs no choice between the two string
// classes.
void ReportRefusal(const Mesh& mesh, const char* message)
{
    ReportRefusal(mesh, std::string(message));
}

// Joins the parts, a separator only between two non-empty parts.
void AppendPart(std::string& text, const char* separator, const std::string& part)
{
    if (!text.empty() && !part.empty())
        text += separator;
    text += part;
}

// Resolves the mesh's owner by instance id and accepts either a game object or a component, which
// leads to its game object. Walking up the parents puts each name in front, so a leaf two levels
// down reads "root/middle/leaf". Without a game object the result is empty, and the description
// then starts at the asset path part.
std::string SceneHierarchyPath(const Mesh& mesh)
{
    Object* owner = Object::IDToPointer(mesh.GetOwnerInstanceID());
    GameObject* gameObject = nullptr;
    if (owner != nullptr && owner->Is<GameObject>())
        gameObject = static_cast<GameObject*>(owner);
    else if (owner != nullptr && owner->Is<Orvix::Component>())
        gameObject = static_cast<Orvix::Component*>(owner)->GetGameObjectPtr();
    if (gameObject == nullptr)
        return std::string();
    std::string path = gameObject->GetName();
    Transform* transform = static_cast<Transform*>(gameObject->GetTransformComponent());
    // Without a transform the loop does not run and the path is the object's own name.
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
    {
        GameObject* above = parent->GetGameObjectPtr();
        // A parent without a game object adds an empty name but keeps its slash, so the depth
        // still shows: "leaf" below one becomes "/leaf".
        path = std::string(above != nullptr ? above->GetName() : "") + "/" + path;
    }
    return "Scene hierarchy path \"" + path + "\"";
}

// Appends one submesh as a plain triangle list behind what earlier submeshes left in the array. A
// refused submesh adds nothing itself, but the earlier triangles stay, so a caller must not use
// the array after false.
bool AppendSubMeshTriangles(const Mesh& mesh, size_t subMesh, dynamic_array<uint16_t>& triangles)
{
    const SubMesh& range = mesh.GetSubMesh(subMesh);
    const uint16_t* indices = mesh.GetSubMeshIndexPointer(subMesh);
    if (indices == nullptr || range.indexCount == 0)
    {
        ReportRefusal(
            mesh, FormatString("Failed getting triangles. Submesh %u has no indices.", static_cast<unsigned>(subMesh)));
        return false;
    }
    // The old size is where this submesh begins. The write address is taken from data() after the
    // resize, because growing may move the storage.
    const size_t start = triangles.size();
    if (range.topology == 0)
    {
        triangles.resize(start + range.indexCount);
        std::memcpy(triangles.data() + start, indices, range.indexCount * sizeof(uint16_t));
        return true;
    }
    // A strip shares indices between neighbouring triangles, so it is expanded to three indices
    // for each. Counting and expanding get the same input, which makes the room reserved match
    // what is written.
    if (range.topology == 1)
    {
        triangles.resize(start + 3 * CountStripTriangles(indices, range.indexCount));
        StripToTriangles(indices, range.indexCount, triangles.data() + start);
        return true;
    }
    // Guards the name lookup: the table has six entries, so a topology of 6 or a negative one
    // would read outside it.
    const bool named = range.topology >= 0 && range.topology < 6;
    std::string message =
        FormatString(
            "Failed to extract collision data: Submesh %u uses unsupported primitive type \"%s\". Please use either "
            "\"%s\" or \"%s\".",
            static_cast<unsigned>(subMesh), named ? kTopologyNames[range.topology] : "Unknown type", "TriangleStrip",
            "Triangles")
            .c_str();
    // Topology 2 is "Quads" in the name table, the one case with an import setting to point to.
    if (range.topology == 2)
        message += " Please make sure you have unchecked \"Keep Quads\" on your model's Import Settings.";
    ReportRefusal(mesh, message);
    return false;
}

physx::PxCooking* Cooking()
{
    return GetPxCooking();
}
} // namespace

std::string GetCollisionMeshDescription(const Mesh& mesh)
{
    std::string text = SceneHierarchyPath(mesh);
    // Meshes carry no asset path in this system.
    AppendPart(text, ", ", "Mesh asset path \"\"");
    AppendPart(text, " ", std::string("Mesh name \"") + mesh.GetName() + "\"");
    return text;
}

// The checks run from cheap to costly, and the vertex count comes before the readable test so that
// an empty mesh fails without an error. Welding is last because it works on the indices and
// positions that the checks have accepted. After false the output arrays may be partly filled.
bool ExtractCollisionData(const Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint16_t>& triangles,
                          dynamic_array<uint16_t>& remap)
{
    const uint32_t vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0)
        return false;
    if (!mesh.IsReadable())
    {
        ReportRefusal(mesh,
                      "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible.");
        return false;
    }
    vertices.resize(vertexCount);
    mesh.GetVertices(vertices.data());
    // One NaN or infinite component refuses the whole mesh, and the error names the first vertex
    // that has one.
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        const Vector3f& v = vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        {
            ReportRefusal(mesh, FormatString("Failed extracting collision mesh because vertex at index %i contains a "
                                             "non-finite value (%f, %f, %f).",
                                             static_cast<int>(i), v.x, v.y, v.z));
            return false;
        }
    }
    // Submeshes are joined into one list, so the position in the index error below counts across
    // all of them and not within one submesh.
    triangles.clear();
    for (size_t s = 0; s < mesh.GetSubMeshCount(); ++s)
        if (!AppendSubMeshTriangles(mesh, s, triangles))
            return false;
    // An index past the vertices would make the weld and the kit read beyond them.
    for (size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] >= vertexCount)
        {
            ReportRefusal(mesh, FormatString("Failed extracting collision mesh because index %u at position %u is "
                                             "past the mesh's %u vertices.",
                                             static_cast<unsigned>(triangles[i]), static_cast<unsigned>(i),
                                             static_cast<unsigned>(vertexCount)));
            return false;
        }
    // False also means nothing was merged; the refusals it knows were checked above.
    WeldVertices(vertices, triangles, remap);
    return true;
}

// Cooks with whatever parameters the cooking object has at the time, so callers set them first.
// The descriptors hold bare pointers into the local arrays, which therefore have to stay alive and
// unchanged until the cook returns.
bool CookMeshToStream(const Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& transform, int32_t transformFlags,
                      MemoryStream& stream)
{
    physx::PxCooking* cooking = Cooking();
    dynamic_array<Vector3f> vertices(kMemTempAlloc);
    dynamic_array<uint16_t> triangles(kMemTempAlloc);
    dynamic_array<uint16_t> remap(kMemTempAlloc);
    if (cooking == nullptr || !ExtractCollisionData(mesh, vertices, triangles, remap))
        return false;
    // Any non-zero flag moves the vertices, and this happens after the weld, so vertices are
    // merged by their untransformed data. Flags of 1 move only, while 4 moves and also flips a
    // triangle mesh.
    if (transformFlags != 0)
        for (Vector3f& v : vertices)
            v = transform.MultiplyPoint3(v);
    if (!convex)
    {
        physx::PxTriangleMeshDesc desc;
        desc.points.data = vertices.data();
        desc.points.stride = sizeof(Vector3f);
        desc.points.count = static_cast<physx::PxU32>(vertices.size());
        desc.triangles.data = triangles.data();
        // One triangle is three 16-bit indices, 6 bytes. A cube with 36 indices thus gives a count
        // of 12.
        desc.triangles.stride = 3 * sizeof(uint16_t);
        desc.triangles.count = static_cast<physx::PxU32>(triangles.size() / 3);
        desc.flags = physx::PxMeshFlag::e16_BIT_INDICES;
        // Only the triangle path reads this bit, since a hull is computed from the points and has
        // no source winding to flip.
        if ((transformFlags & 4) != 0)
            desc.flags |= physx::PxMeshFlag::eFLIPNORMALS;
        desc.convexEdgeThreshold = 0.001f;
        return cooking->cookTriangleMesh(desc, stream);
    }
    physx::PxConvexMeshDesc desc;
    desc.points.data = vertices.data();
    desc.points.stride = sizeof(Vector3f);
    desc.points.count = static_cast<physx::PxU32>(vertices.size());
    // The kit builds the hull from the points, so no triangles are handed over. They were still
    // extracted above, which means a submesh with an unsupported topology refuses a convex cook
    // too.
    desc.flags = physx::PxConvexFlag::eCOMPUTE_CONVEX | (inflate ? physx::PxConvexFlag::eINFLATE_CONVEX : 0);
    desc.vertexLimit = 256;
    if (cooking->cookConvexMesh(desc, stream))
        return true;
    ErrorStringObject(
        FormatString("Failed to create Convex Mesh from source mesh \"%s\". Source mesh is likely have too many smooth "
                     "surface regions. Please reduce the surface smoothness of the source mesh. Alternatively turn on "
                     "Inflate Mesh and increase the Skin Width sufficiently for this mesh.",
                     mesh.GetName())
            .c_str(),
        mesh.GetInstanceID());
    return false;
}

// The untyped result is a PxConvexMesh when convex is set and a PxTriangleMesh otherwise, and the
// caller has to cast it by the same flag. The caller also receives the reference and must release
// it.
void* CreateCollisionMesh(const Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& transform,
                          int32_t transformFlags, float skinWidth)
{
    physx::PxCooking* cooking = Cooking();
    physx::PxPhysics* physics = GetPxPhysics();
    if (cooking == nullptr || physics == nullptr)
        return nullptr;
    MemoryStream stream;
    // A full copy of the parameters, so restoring it undoes the change whatever the skin width was
    // before.
    const physx::PxCookingParams saved = cooking->getParams();
    physx::PxCookingParams params = saved;
    params.skinWidth = skinWidth;
    cooking->setParams(params);
    void* created = nullptr;
    if (CookMeshToStream(mesh, convex, inflate, transform, transformFlags, stream))
    {
        // The stream was just written by the cook. Creation has to read the same bytes from their
        // start.
        stream.Rewind();
        created = convex ? static_cast<void*>(physics->createConvexMesh(stream))
                         : static_cast<void*>(physics->createTriangleMesh(stream));
    }
    // Reached after a failed cook as well. An early return above would leave this skin width in
    // force for later cooks.
    cooking->setParams(saved);
    return created;
}

// Clearing first means that each way of failing leaves an empty array and not the caller's old
// bytes. The mesh is cooked in its own space, with identity and no transform flags.
void CookCollisionMesh(const Mesh& mesh, bool convex, bool inflate, bool platformFlag, dynamic_array<uint8_t>& bytes)
{
    bytes.clear();
    physx::PxCooking* cooking = Cooking();
    if (cooking == nullptr)
        return;
    const physx::PxCookingParams saved = cooking->getParams();
    // Only the target platform changes here, so the skin width is the one the cooking object
    // already has, unlike in CreateCollisionMesh.
    physx::PxCookingParams params = saved;
    params.targetPlatform = platformFlag ? physx::PxPlatform::ePLAYSTATION3 : physx::PxPlatform::ePC;
    cooking->setParams(params);
    MemoryStream stream;
    if (CookMeshToStream(mesh, convex, inflate, Matrix4x4f::identity, 0, stream))
    {
        bytes.resize(stream.GetSize());
        // memcpy needs valid pointers even for zero bytes, which an empty array or stream may not
        // give.
        if (stream.GetSize() != 0)
            std::memcpy(bytes.data(), stream.GetData(), stream.GetSize());
    }
    cooking->setParams(saved);
}

void* CreateKitMeshFromBytes(bool convex, const void* bytes, size_t length)
{
    physx::PxPhysics* physics = GetPxPhysics();
    // The stream size is 32 bits wide. Without this test a length of 4294967296 would be cut to 0
    // by the cast below.
    if (physics == nullptr || length > std::numeric_limits<uint32_t>::max())
        return nullptr;
    const uint32_t size = static_cast<uint32_t>(length);
    MemoryStream stream =
        bytes != nullptr ? MemoryStream(static_cast<const uint8_t*>(bytes), size) : MemoryStream(size, kMemPhysics);
    return convex ? static_cast<void*>(physics->createConvexMesh(stream))
                  : static_cast<void*>(physics->createTriangleMesh(stream));
}

// The settings go in with the creation, so the parameters of the object from GetPxCooking are not
// touched. The caller owns the result and gives it back through ReleaseFastCooker.
physx::PxCooking* CreateFastCooker(physx::PxFoundation* foundation)
{
    if (foundation == nullptr)
    {
        WarningString("Could not initialize FastCooker because PxFoundation is null.");
        return nullptr;
    }
    physx::PxTolerancesScale scale;
    scale.length = 1.0f;
    scale.mass = 1000.0f;
    scale.speed = 10.0f;
    physx::PxCookingParams params(scale);
    params.targetPlatform = physx::PxPlatform::eARM;
    params.skinWidth = 0.025f;
    params.areaTestEpsilon = 0.06f;
    params.suppressTriangleMeshRemapTable = false;
    params.buildTriangleAdjacencies = false;
    params.meshPreprocessParams = 0;
    params.meshCookingHint = 1;
    params.meshWeldTolerance = 0.0f;
    params.meshSizePerformanceTradeoff = 0.55f;
    return physx::PxCreateCooking(PX_PHYSICS_VERSION, *foundation, params);
}

// Takes the pointer by reference and clears it, so a second call does nothing.
void ReleaseFastCooker(physx::PxCooking*& cooker)
{
    if (cooker != nullptr)
        cooker->release();
    cooker = nullptr;
}
