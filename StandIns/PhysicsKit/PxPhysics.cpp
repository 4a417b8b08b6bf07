// The physics object: the factory of the kit's objects, and the process-wide extension, cooking
// and height-field switches.
#include "StandIns/PhysicsKit/PxPhysics.h"

#include <algorithm>

#include "StandIns/PhysicsKit/KitReport.h"

namespace physx
{
namespace
{
// Creates the kit's objects and keeps the process-wide state behind the free functions. The
// physics object lists the scenes, actors and materials it makes; shapes, meshes and height fields
// are handed out without being listed. Its release() empties those lists by releasing their
// entries, and the Forget methods are what take an entry out. s_Physics allows one object from
// PxCreatePhysics at a time.
PxPhysics* s_Physics = nullptr;
bool s_Extensions = false;
} // namespace

PxPhysics::PxPhysics(PxFoundation& foundation, const PxTolerancesScale& scale)
    : m_Foundation(foundation), m_Scale(scale), m_HeightFields(false)
{
}

void PxPhysics::release()
{
    // Each pass takes the last entry anew, because releasing it must shrink the list through the
    // matching Forget method; an entry that stayed listed would keep the loop running. Scenes go
    // first, then actors, then materials.
    while (!m_Scenes.empty())
        m_Scenes.back()->release();
    while (!m_Actors.empty())
        m_Actors.back()->release();
    while (!m_Materials.empty())
        m_Materials.back()->release();
    // Clearing the pointer lets PxCreatePhysics make a new object later.
    if (s_Physics == this)
        s_Physics = nullptr;
    delete this;
}

PxScene* PxPhysics::createScene(const PxSceneDesc& desc)
{
    if (!desc.isValid())
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxPhysics::createScene: desc.isValid() is false!");
        return nullptr;
    }
    PxScene* scene = new PxScene(*this, desc);
    m_Scenes.push_back(scene);
    return scene;
}

PxRigidDynamic* PxPhysics::createRigidDynamic(const PxTransform& pose)
{
    if (!pose.isFinite())
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxPhysics::createRigidDynamic: pose is not valid.");
        return nullptr;
    }
    PxRigidDynamic* body = new PxRigidDynamic(pose);
    m_Actors.push_back(body);
    return body;
}

PxRigidStatic* PxPhysics::createRigidStatic(const PxTransform& pose)
{
    if (!pose.isFinite())
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxPhysics::createRigidStatic: pose is not valid.");
        return nullptr;
    }
    PxRigidStatic* body = new PxRigidStatic(pose);
    m_Actors.push_back(body);
    return body;
}

// The unnamed bool has no effect. Sizes must be above zero, except that a capsule's half height
// may be 0; a plane has no size to check. The greater-than tests also turn down NaN. The shape is
// not listed here, so release() does not visit it itself.
PxShape* PxPhysics::createShape(const PxGeometry& geometry, PxMaterial& material, bool, PxU32 flags)
{
    const bool valid =
        (geometry.type == PxGeometryType::eBOX && geometry.halfExtents.x > 0.0f && geometry.halfExtents.y > 0.0f &&
         geometry.halfExtents.z > 0.0f) ||
        (geometry.type == PxGeometryType::eSPHERE && geometry.radius > 0.0f) ||
        (geometry.type == PxGeometryType::eCAPSULE && geometry.radius > 0.0f && geometry.halfHeight >= 0.0f) ||
        geometry.type == PxGeometryType::ePLANE ||
        (geometry.type == PxGeometryType::eTRIANGLEMESH && geometry.triangleMesh != nullptr &&
         geometry.scale.isFinite() && !geometry.scale.isZero()) ||
        (geometry.type == PxGeometryType::eCONVEXMESH && geometry.convexMesh != nullptr && geometry.scale.isFinite() &&
         !geometry.scale.isZero()) ||
        (geometry.type == PxGeometryType::eHEIGHTFIELD && geometry.heightField != nullptr &&
         geometry.scale.isFinite() && !geometry.scale.isZero());
    if (!valid)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxPhysics::createShape: geometry is not valid.");
        return nullptr;
    }
    return new PxShape(geometry, material, flags);
}

PxMaterial* PxPhysics::createMaterial(PxReal staticFriction, PxReal dynamicFriction, PxReal restitution)
{
    PxMaterial* material = new PxMaterial(staticFriction, dynamicFriction, restitution);
    m_Materials.push_back(material);
    return material;
}

// Copies the oldest materials first and starts from the beginning on each call: with five
// materials and room for three, it gives the first three and returns 3. getNbMaterials tells the
// room needed.
PxU32 PxPhysics::getMaterials(PxMaterial** buffer, PxU32 bufferSize) const
{
    const PxU32 count = std::min<PxU32>(bufferSize, static_cast<PxU32>(m_Materials.size()));
    std::copy(m_Materials.begin(), m_Materials.begin() + count, buffer);
    return count;
}

// Takes the pointer out without freeing the scene and keeps the order of the rest; a pointer not
// listed changes nothing.
void PxPhysics::ForgetScene(PxScene* scene)
{
    m_Scenes.erase(std::remove(m_Scenes.begin(), m_Scenes.end(), scene), m_Scenes.end());
}

void PxPhysics::ForgetActor(PxRigidActor* actor)
{
    m_Actors.erase(std::remove(m_Actors.begin(), m_Actors.end(), actor), m_Actors.end());
}

void PxPhysics::ForgetMaterial(PxMaterial* material)
{
    m_Materials.erase(std::remove(m_Materials.begin(), m_Materials.end(), material), m_Materials.end());
}

PxPhysics* PxCreatePhysics(PxU32 version, PxFoundation& foundation, const PxTolerancesScale& scale, bool,
                           PxProfileZoneManager*)
{
    if (version != PX_PHYSICS_VERSION)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "Wrong version: PhysX version is 0x03030300");
        return nullptr;
    }
    // The foundation is compared by address, so it must be the very object PxGetFoundation
    // returns.
    if (s_Physics != nullptr || &foundation != PxGetFoundation())
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_OPERATION,
                     "PxCreatePhysics: a physics object exists or the foundation is not the process's.");
        return nullptr;
    }
    s_Physics = new PxPhysics(foundation, scale);
    return s_Physics;
}

PxPhysics* PxGetPhysics()
{
    return s_Physics;
}

void PxRegisterHeightFields(PxPhysics& physics)
{
    physics.RegisterHeightFields();
}

bool PxInitExtensions(PxPhysics&)
{
    // Records the call in a flag and does nothing else, so the answer is always true.
    s_Extensions = true;
    return true;
}

void PxCloseExtensions()
{
    s_Extensions = false;
}

bool PxExtensionsInitialized()
{
    return s_Extensions;
}

void PxCooking::release()
{
    delete this;
}

bool PxCooking::cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream) const
{
    return CookTriangleMesh(desc, stream);
}

bool PxCooking::cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream) const
{
    // The skin width is read from the parameters at each call and counts only with
    // eINFLATE_CONVEX; its default of 0 leaves the hull as it is.
    return CookConvexMesh(desc, m_Params.skinWidth, stream);
}

PxTriangleMesh* PxPhysics::createTriangleMesh(PxInputStream& stream)
{
    PxTriangleMesh* mesh = ReadTriangleMesh(stream);
    // ReadTriangleMesh is silent on failure, so the report is made here.
    if (mesh == nullptr)
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER,
                     "PxPhysics::createTriangleMesh: the stream holds no triangle mesh.");
    return mesh;
}

PxConvexMesh* PxPhysics::createConvexMesh(PxInputStream& stream)
{
    PxConvexMesh* mesh = ReadConvexMesh(stream);
    if (mesh == nullptr)
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxPhysics::createConvexMesh: the stream holds no convex mesh.");
    return mesh;
}

PxHeightField* PxPhysics::createHeightField(const PxHeightFieldDesc& desc)
{
    // The lower bound gives one full cell, and the constructor its first sample; the upper one
    // caps the grid at 4096 x 4096 = 16,777,216 heights, 64 MiB as floats.
    const bool valid = desc.samples != nullptr && desc.nbRows >= 2 && desc.nbColumns >= 2 && desc.nbRows <= 4096 &&
                       desc.nbColumns <= 4096;
    if (!valid)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxPhysics::createHeightField: the description is not valid.");
        return nullptr;
    }
    return new PxHeightField(desc);
}

// Needs no physics object. The parameters are copied, so later changes go through setParams.
PxCooking* PxCreateCooking(PxU32 version, PxFoundation&, const PxCookingParams& params)
{
    if (version != PX_PHYSICS_VERSION)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "Wrong version: cooking version is 0x03030300");
        return nullptr;
    }
    return new PxCooking(params);
}
} // namespace physx
