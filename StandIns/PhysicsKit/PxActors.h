#pragma once
// The kit's materials, shapes and rigid actors over Bullet: an actor is a Bullet rigid body (static
// actors a collision object) whose compound shape holds one child per attached kit shape.
#include <vector>

#include "StandIns/PhysicsKit/PxTypes.h"

class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btRigidBody;

namespace physx
{
class PxRigidActor;
class PxScene;

struct PxCombineMode
{
    enum Enum
    {
        eAVERAGE = 0,
        eMIN = 1,
        eMULTIPLY = 2,
        eMAX = 3
    };
};

class PxMaterial
{
public:
    PxMaterial(PxReal staticFriction, PxReal dynamicFriction, PxReal restitution);
    void release();
    void setStaticFriction(PxReal value) { m_StaticFriction = value; }
    void setDynamicFriction(PxReal value) { m_DynamicFriction = value; }
    void setRestitution(PxReal value) { m_Restitution = value; }
    void setFrictionCombineMode(PxCombineMode::Enum mode) { m_FrictionCombine = mode; }
    void setRestitutionCombineMode(PxCombineMode::Enum mode) { m_RestitutionCombine = mode; }
    PxReal getStaticFriction() const { return m_StaticFriction; }
    PxReal getDynamicFriction() const { return m_DynamicFriction; }
    PxReal getRestitution() const { return m_Restitution; }
    PxCombineMode::Enum getFrictionCombineMode() const { return m_FrictionCombine; }
    PxCombineMode::Enum getRestitutionCombineMode() const { return m_RestitutionCombine; }

    void* userData = nullptr;

private:
    ~PxMaterial() = default;

    PxReal m_StaticFriction, m_DynamicFriction, m_Restitution;
    PxCombineMode::Enum m_FrictionCombine, m_RestitutionCombine;
};

struct PxGeometryType
{
    enum Enum
    {
        eSPHERE = 0,
        ePLANE = 1,
        eCAPSULE = 2,
        eBOX = 3,
        eCONVEXMESH = 4,
        eTRIANGLEMESH = 5,
        eHEIGHTFIELD = 6,
        eINVALID = -1
    };
};

class PxConvexMesh;
class PxHeightField;
class PxTriangleMesh;

// One description for the kinds this stand-in builds: box half extents, sphere radius, capsule
// radius and half height (along X); a plane is the actor's X = 0 plane, facing +X; meshes with
// their scale. A shape holds a reference on its mesh.
struct PxGeometry
{
    PxGeometryType::Enum type = PxGeometryType::eINVALID;
    PxVec3 halfExtents;
    PxReal radius = 0.0f;
    PxReal halfHeight = 0.0f;
    PxTriangleMesh* triangleMesh = nullptr;
    PxConvexMesh* convexMesh = nullptr;
    PxHeightField* heightField = nullptr;
    PxVec3 scale = PxVec3(1.0f);
};
PxGeometry PxBoxGeometry(PxReal hx, PxReal hy, PxReal hz);
PxGeometry PxSphereGeometry(PxReal radius);
PxGeometry PxCapsuleGeometry(PxReal radius, PxReal halfHeight);
PxGeometry PxPlaneGeometry();
PxGeometry PxTriangleMeshGeometry(PxTriangleMesh* mesh, const PxVec3& scale = PxVec3(1.0f));
PxGeometry PxConvexMeshGeometry(PxConvexMesh* mesh, const PxVec3& scale = PxVec3(1.0f));
PxGeometry PxHeightFieldGeometry(PxHeightField* field, PxReal heightScale, PxReal rowScale, PxReal columnScale);

struct PxShapeFlag
{
    enum Enum
    {
        eSIMULATION_SHAPE = 1,
        eSCENE_QUERY_SHAPE = 2,
        eTRIGGER_SHAPE = 4,
        eVISUALIZATION = 8
    };
};

class PxShape
{
public:
    PxShape(const PxGeometry& geometry, PxMaterial& material, PxU32 flags);
    // Detaches the shape from its actor first.
    void release();

    PxGeometryType::Enum getGeometryType() const { return m_Geometry.type; }
    const PxGeometry& getGeometry() const { return m_Geometry; }
    PxRigidActor* getActor() const { return m_Actor; }
    void setLocalPose(const PxTransform& pose);
    PxTransform getLocalPose() const { return m_LocalPose; }
    // A new filter word makes the scene filter the shape's pairs again.
    void setSimulationFilterData(const PxFilterData& data);
    PxFilterData getSimulationFilterData() const { return m_SimulationFilter; }
    void setQueryFilterData(const PxFilterData& data) { m_QueryFilter = data; }
    PxFilterData getQueryFilterData() const { return m_QueryFilter; }
    void setFlag(PxShapeFlag::Enum flag, bool value);
    PxU32 getFlags() const { return m_Flags; }
    PxMaterial* getMaterial() const { return m_Material; }
    void setMaterial(PxMaterial& material) { m_Material = &material; }
    // Recorded only: Bullet keeps one margin per shape kind.
    void setContactOffset(PxReal offset) { m_ContactOffset = offset; }
    PxReal getContactOffset() const { return m_ContactOffset; }

    btCollisionShape* GetBulletShape() const { return m_BulletShape; }

    void* userData = nullptr;

private:
    friend class PxRigidActor;
    ~PxShape();

    PxGeometry m_Geometry;
    PxMaterial* m_Material;
    PxU32 m_Flags;
    PxTransform m_LocalPose;
    PxFilterData m_SimulationFilter;
    PxFilterData m_QueryFilter;
    PxReal m_ContactOffset;
    PxRigidActor* m_Actor;
    btCollisionShape* m_BulletShape;
};

struct PxActorType
{
    enum Enum
    {
        eRIGID_STATIC = 0,
        eRIGID_DYNAMIC = 1
    };
};

struct PxActorFlag
{
    enum Enum
    {
        eVISUALIZATION = 1,
        eDISABLE_GRAVITY = 2,
        eSEND_SLEEP_NOTIFIES = 4,
        eDISABLE_SIMULATION = 8
    };
};

class PxRigidActor
{
public:
    PxActorType::Enum getType() const { return m_Type; }
    PxScene* getScene() const { return m_Scene; }
    // Removes the actor from its scene, frees it and its shapes that no other actor holds.
    void release();

    PxTransform getGlobalPose() const;
    void setGlobalPose(const PxTransform& pose, bool autowake = true);

    bool attachShape(PxShape& shape);
    void detachShape(PxShape& shape, bool wakeOnLostTouch = true);
    PxU32 getNbShapes() const { return static_cast<PxU32>(m_Shapes.size()); }
    PxU32 getShapes(PxShape** buffer, PxU32 bufferSize, PxU32 startIndex = 0) const;

    void setActorFlag(PxActorFlag::Enum flag, bool value);
    PxU32 getActorFlags() const { return m_ActorFlags; }

    btCollisionObject* GetBulletObject() const { return m_Object; }
    // Where Bullet has the shape at the index now (the object's transform times its child's).
    void GetBulletShapeTransform(PxU32 index, float matrix[16]) const;
    // Rebuilds the compound's children (local poses relative to the centre of mass) and the pairs.
    void RefreshShapes();
    void SetScene(PxScene* scene) { m_Scene = scene; }

    void* userData = nullptr;

protected:
    PxRigidActor(PxActorType::Enum type, const PxTransform& pose);
    virtual ~PxRigidActor();
    virtual PxTransform GetCenterOfMassLocal() const { return PxTransform(); }
    virtual void OnShapesChanged() {}

    PxActorType::Enum m_Type;
    PxScene* m_Scene;
    PxU32 m_ActorFlags;
    std::vector<PxShape*> m_Shapes;
    btCompoundShape* m_Compound;
    btCollisionObject* m_Object;
};

class PxRigidStatic : public PxRigidActor
{
public:
    explicit PxRigidStatic(const PxTransform& pose);
};

struct PxRigidBodyFlag
{
    enum Enum
    {
        eKINEMATIC = 1,
        eUSE_KINEMATIC_TARGET_FOR_SCENE_QUERIES = 2,
        eENABLE_CCD = 4,
        eENABLE_CCD_FRICTION = 8
    };
};

struct PxForceMode
{
    enum Enum
    {
        eFORCE = 0,
        eIMPULSE = 1,
        eVELOCITY_CHANGE = 2,
        eACCELERATION = 3
    };
};

class PxRigidDynamic : public PxRigidActor
{
public:
    explicit PxRigidDynamic(const PxTransform& pose);

    void setMass(PxReal mass);
    PxReal getMass() const { return m_Mass; }
    void setMassSpaceInertiaTensor(const PxVec3& tensor);
    PxVec3 getMassSpaceInertiaTensor() const { return m_Inertia; }
    void setCMassLocalPose(const PxTransform& pose);
    PxTransform getCMassLocalPose() const { return m_CenterOfMass; }

    PxVec3 getLinearVelocity() const;
    void setLinearVelocity(const PxVec3& velocity, bool autowake = true);
    PxVec3 getAngularVelocity() const;
    void setAngularVelocity(const PxVec3& velocity, bool autowake = true);
    void setLinearDamping(PxReal damping);
    PxReal getLinearDamping() const { return m_LinearDamping; }
    void setAngularDamping(PxReal damping);
    PxReal getAngularDamping() const { return m_AngularDamping; }
    // Recorded only: Bullet has no per-body limits of these two.
    void setMaxAngularVelocity(PxReal value) { m_MaxAngularVelocity = value; }
    PxReal getMaxAngularVelocity() const { return m_MaxAngularVelocity; }
    void setMaxDepenetrationVelocity(PxReal value) { m_MaxDepenetrationVelocity = value; }
    PxReal getMaxDepenetrationVelocity() const { return m_MaxDepenetrationVelocity; }
    // Recorded only: the scene's solver runs its own iteration count for every body.
    void setSolverIterationCounts(PxU32 position, PxU32 velocity = 1);
    void getSolverIterationCounts(PxU32& position, PxU32& velocity) const;
    void setSleepThreshold(PxReal threshold);
    PxReal getSleepThreshold() const { return m_SleepThreshold; }

    void setRigidBodyFlag(PxRigidBodyFlag::Enum flag, bool value);
    PxU32 getRigidBodyFlags() const { return m_BodyFlags; }
    bool isKinematic() const { return (m_BodyFlags & PxRigidBodyFlag::eKINEMATIC) != 0; }

    // Only for a kinematic body in a scene; the next step moves it there.
    void setKinematicTarget(const PxTransform& target);
    bool getKinematicTarget(PxTransform& target) const;

    void addForce(const PxVec3& force, PxForceMode::Enum mode = PxForceMode::eFORCE, bool autowake = true);
    void addTorque(const PxVec3& torque, PxForceMode::Enum mode = PxForceMode::eFORCE, bool autowake = true);
    void clearForce();

    bool isSleeping() const;
    void wakeUp();
    void putToSleep();

    btRigidBody* GetBulletBody() const;
    // Called by the scene's step: a pending target becomes the body's pose for the step.
    void ApplyKinematicTarget();
    void ClearKinematicTarget() { m_HasTarget = false; }

protected:
    PxTransform GetCenterOfMassLocal() const override { return m_CenterOfMass; }
    void OnShapesChanged() override;

private:
    void PushMassProperties();

    PxReal m_Mass;
    PxVec3 m_Inertia;
    PxTransform m_CenterOfMass;
    PxReal m_LinearDamping, m_AngularDamping;
    PxReal m_MaxAngularVelocity, m_MaxDepenetrationVelocity;
    PxU32 m_PositionIterations, m_VelocityIterations;
    PxReal m_SleepThreshold;
    PxU32 m_BodyFlags;
    bool m_HasTarget;
    PxTransform m_Target;
};

// The kit's extension helpers on rigid bodies.
struct PxRigidBodyExt
{
    // Mass properties from the simulation shapes (uniform density), scaled to the mass; a given
    // mass-local pose keeps its centre.
    static bool setMassAndUpdateInertia(PxRigidDynamic& body, PxReal mass, const PxVec3* massLocalPose = nullptr,
                                        bool includeNonSimShapes = false);
    static void addForceAtPos(PxRigidDynamic& body, const PxVec3& force, const PxVec3& position,
                              PxForceMode::Enum mode = PxForceMode::eFORCE, bool wakeup = true);
};
} // namespace physx
