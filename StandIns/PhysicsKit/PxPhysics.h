#pragma once
// The kit's physics object (the factory of scenes, actors, shapes and materials), its extensions,
// cooking object and height-field registration. Limits of this stand-in over Bullet: adaptive force,
// persistent contact manifolds (PCM), per-actor solver iteration counts, sleep thresholds, bounce
// thresholds and contact offsets are recorded, not applied; the visual debugger never connects;
// the simulation filter sees an actor's first shape; trigger shapes never push bodies.
#include <vector>

#include "StandIns/PhysicsKit/PxActors.h"
#include "StandIns/PhysicsKit/PxFoundation.h"
#include "StandIns/PhysicsKit/PxMeshes.h"
#include "StandIns/PhysicsKit/PxScene.h"

namespace physx
{
class PxProfileZoneManager;
class PxVisualDebuggerConnectionManager;

// Releasing it releases every scene, actor and material it made.
class PxPhysics
{
public:
    PxPhysics(PxFoundation& foundation, const PxTolerancesScale& scale);
    void release();

    const PxTolerancesScale& getTolerancesScale() const { return m_Scale; }
    PxFoundation& getFoundation() const { return m_Foundation; }

    PxScene* createScene(const PxSceneDesc& desc);
    PxRigidDynamic* createRigidDynamic(const PxTransform& pose);
    PxRigidStatic* createRigidStatic(const PxTransform& pose);
    PxShape* createShape(const PxGeometry& geometry, PxMaterial& material, bool isExclusive = false,
                         PxU32 flags = PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE);
    PxMaterial* createMaterial(PxReal staticFriction, PxReal dynamicFriction, PxReal restitution);
    PxU32 getNbMaterials() const { return static_cast<PxU32>(m_Materials.size()); }
    PxU32 getMaterials(PxMaterial** buffer, PxU32 bufferSize) const;
    PxU32 getNbScenes() const { return static_cast<PxU32>(m_Scenes.size()); }
    // Meshes from cooked bytes (PxMeshes.h); null (reported) for bytes that are no such mesh.
    PxTriangleMesh* createTriangleMesh(PxInputStream& stream);
    PxConvexMesh* createConvexMesh(PxInputStream& stream);
    // Null (reported) for a grid under 2 x 2 or over 4096 x 4096, or without samples.
    PxHeightField* createHeightField(const PxHeightFieldDesc& desc);

    // The visual debugger is not available on this machine.
    PxVisualDebuggerConnectionManager* getPvdConnectionManager() const { return nullptr; }
    bool HeightFieldsRegistered() const { return m_HeightFields; }
    void RegisterHeightFields() { m_HeightFields = true; }

    void ForgetScene(PxScene* scene);
    void ForgetActor(PxRigidActor* actor);
    void ForgetMaterial(PxMaterial* material);

private:
    ~PxPhysics() = default;

    PxFoundation& m_Foundation;
    PxTolerancesScale m_Scale;
    std::vector<PxScene*> m_Scenes;
    std::vector<PxMaterial*> m_Materials;
    std::vector<PxRigidActor*> m_Actors;
    bool m_HeightFields;
};

// Null (reported) without the foundation, for another version, or while a physics object exists.
PxPhysics* PxCreatePhysics(PxU32 version, PxFoundation& foundation, const PxTolerancesScale& scale,
                           bool trackOutstandingAllocations = false,
                           PxProfileZoneManager* profileZoneManager = nullptr);
PxPhysics* PxGetPhysics();
void PxRegisterHeightFields(PxPhysics& physics);
bool PxInitExtensions(PxPhysics& physics);
void PxCloseExtensions();
bool PxExtensionsInitialized();

struct PxPlatform
{
    enum Enum
    {
        ePC = 0,
        eXENON = 1,
        ePLAYSTATION3 = 2,
        eARM = 3
    };
};

struct PxCookingParams
{
    explicit PxCookingParams(const PxTolerancesScale& tolerances) : scale(tolerances) {}
    PxPlatform::Enum targetPlatform = PxPlatform::ePC;
    PxReal skinWidth = 0.0f;
    PxReal areaTestEpsilon = 0.0f;
    bool suppressTriangleMeshRemapTable = false;
    bool buildTriangleAdjacencies = false;
    PxTolerancesScale scale;
    PxReal meshSizePerformanceTradeoff = 0.0f;
    PxU32 meshPreprocessParams = 0;
    PxU32 meshCookingHint = 0;
    PxReal meshWeldTolerance = 0.0f;
};

// Cooks meshes into the stand-in's format (PxMeshes.cpp). The target platform is recorded: every
// platform gets the same bytes.
class PxCooking
{
public:
    explicit PxCooking(const PxCookingParams& params) : m_Params(params) {}
    void release();
    const PxCookingParams& getParams() const { return m_Params; }
    void setParams(const PxCookingParams& params) { m_Params = params; }
    bool cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream) const;
    // An inflated hull grows by the skin width.
    bool cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream) const;

private:
    ~PxCooking() = default;
    PxCookingParams m_Params;
};

PxCooking* PxCreateCooking(PxU32 version, PxFoundation& foundation, const PxCookingParams& params);
} // namespace physx
