#pragma once
// The kit's character controllers over Bullet's btKinematicCharacterController: a controller
// manager per scene, capsule controllers that move on the caller's thread (not in the scene's
// step), hit reports and the controller-against-controller filter.
//
// What a controller is here: a ghost object that Bullet's controller sweeps, steps up (by the step
// offset) and slides along what it meets, plus a kinematic actor with a capsule shape in the kit
// scene that follows each move at the next step, so that rigid bodies meet the controller. Ghosts
// never pair in the scene's broad phase; during a move the actors of controllers are left out and
// other controllers are met through their ghosts.
// Hits: after a move, every obstacle within the contact offset whose contact normal faces the move
// is reported once (shape hits and controller hits), with the move's direction and length.
// Limits of this stand-in: capsule controllers only, with +Y as the up direction; no gravity or
// jumping of its own (the caller's displacement is the whole move); no penetration recovery (a
// controller placed inside an obstacle stays there until a move leads it out); no obstacle contexts
// (so onObstacleHit never comes) and no behaviour callbacks; the non-walkable mode, climbing mode,
// invisible wall height, maximum jump height, density, scale coefficient and volume growth are
// recorded, not applied; a controller of another manager of the same scene is met twice, as a
// controller and as its actor.
#include <vector>

#include "StandIns/PhysicsKit/PxActors.h"
#include "StandIns/PhysicsKit/PxTypes.h"

class btKinematicCharacterController;
class btPairCachingGhostObject;
class btCapsuleShape;
class btCollisionObject;

namespace physx
{
class PxController;
class PxControllerManager;
class PxScene;

struct PxControllerShapeType
{
    enum Enum
    {
        eBOX = 0,
        eCAPSULE = 1
    };
};

struct PxControllerNonWalkableMode
{
    enum Enum
    {
        ePREVENT_CLIMBING = 0,
        ePREVENT_CLIMBING_AND_FORCE_SLIDING = 1
    };
};

struct PxCapsuleClimbingMode
{
    enum Enum
    {
        eEASY = 0,
        eCONSTRAINED = 1
    };
};

struct PxControllerCollisionFlag
{
    enum Enum
    {
        eCOLLISION_SIDES = 1,
        eCOLLISION_UP = 2,
        eCOLLISION_DOWN = 4
    };
};
typedef PxU8 PxControllerCollisionFlags;

struct PxControllerHit
{
    PxController* controller = nullptr; // the controller that moved
    PxExtendedVec3 worldPos;            // contact position
    PxVec3 worldNormal;                 // contact normal, facing the controller
    PxVec3 dir;                         // direction of the move
    PxReal length = 0.0f;               // length of the move
};

struct PxControllerShapeHit : public PxControllerHit
{
    PxShape* shape = nullptr;
    PxRigidActor* actor = nullptr;
    PxU32 triangleIndex = 0xFFFFFFFFu;
};

struct PxControllersHit : public PxControllerHit
{
    PxController* other = nullptr;
};

struct PxControllerObstacleHit : public PxControllerHit
{
    const void* userData = nullptr;
};

// Called on the thread that moves the controller, once per obstacle a move touched.
class PxUserControllerHitReport
{
public:
    virtual void onShapeHit(const PxControllerShapeHit& hit) = 0;
    virtual void onControllerHit(const PxControllersHit& hit) = 0;
    virtual void onObstacleHit(const PxControllerObstacleHit& hit) = 0;

protected:
    virtual ~PxUserControllerHitReport() {}
};

// Asked, for every other controller of the manager, whether the moving one may collide with it.
class PxControllerFilterCallback
{
public:
    virtual ~PxControllerFilterCallback() {}
    virtual bool filter(const PxController& a, const PxController& b) = 0;
};

// What a move collides with: shapes pass the filter data when it is null or all zero, or when a
// word of it shares a bit with the same word of the shape's query filter data (an actor counts when
// one of its shapes passes); controllers pass the filter callback when there is none or it agrees.
struct PxControllerFilters
{
    explicit PxControllerFilters(const PxFilterData* filterData = nullptr,
                                 PxControllerFilterCallback* cctFilterCallback = nullptr)
        : mFilterData(filterData), mCCTFilterCallback(cctFilterCallback)
    {
    }
    const PxFilterData* mFilterData;
    PxControllerFilterCallback* mCCTFilterCallback;
};

struct PxControllerDesc
{
    PxExtendedVec3 position;
    PxVec3 upDirection = PxVec3(0.0f, 1.0f, 0.0f);
    PxReal slopeLimit = 0.707f; // cosine of the steepest walkable slope; 0 for none
    PxReal invisibleWallHeight = 0.0f;
    PxReal maxJumpHeight = 0.0f;
    PxReal contactOffset = 0.1f;
    PxReal stepOffset = 0.5f;
    PxReal density = 10.0f;
    PxReal scaleCoeff = 0.8f;
    PxReal volumeGrowth = 1.5f;
    PxUserControllerHitReport* reportCallback = nullptr;
    PxControllerNonWalkableMode::Enum nonWalkableMode = PxControllerNonWalkableMode::ePREVENT_CLIMBING;
    PxMaterial* material = nullptr;
    void* userData = nullptr;

    PxControllerShapeType::Enum getType() const { return m_Type; }
    bool isValid() const;

protected:
    explicit PxControllerDesc(PxControllerShapeType::Enum type) : m_Type(type) {}
    PxControllerShapeType::Enum m_Type;
};

struct PxCapsuleControllerDesc : public PxControllerDesc
{
    PxCapsuleControllerDesc() : PxControllerDesc(PxControllerShapeType::eCAPSULE) {}
    bool isValid() const;

    PxReal radius = 0.0f;
    PxReal height = 0.0f; // of the cylinder between the two half spheres
    PxCapsuleClimbingMode::Enum climbingMode = PxCapsuleClimbingMode::eEASY;
};

class PxController
{
public:
    PxControllerShapeType::Enum getType() const { return PxControllerShapeType::eCAPSULE; }
    // Takes the controller out of its manager and frees it with its actor.
    void release();

    // Moves by the displacement; the flags say on which sides it met something. A displacement
    // shorter than minDist moves nothing. Refused (reported, no flags) while the scene simulates or
    // after the scene is gone.
    PxControllerCollisionFlags move(const PxVec3& disp, PxReal minDist, PxReal elapsedTime,
                                    const PxControllerFilters& filters);
    // The centre of the capsule.
    bool setPosition(const PxExtendedVec3& position);
    const PxExtendedVec3& getPosition() const { return m_Position; }
    // The bottom of the capsule, contact offset included.
    bool setFootPosition(const PxExtendedVec3& position);
    PxExtendedVec3 getFootPosition() const;

    PxRigidDynamic* getActor() const { return m_Actor; }
    PxControllerManager& getManager() const { return m_Manager; }
    PxScene* getScene() const;

    void setStepOffset(PxReal offset);
    PxReal getStepOffset() const { return m_StepOffset; }
    void setSlopeLimit(PxReal slopeLimit);
    PxReal getSlopeLimit() const { return m_SlopeLimit; }
    void setNonWalkableMode(PxControllerNonWalkableMode::Enum mode) { m_NonWalkableMode = mode; }
    PxControllerNonWalkableMode::Enum getNonWalkableMode() const { return m_NonWalkableMode; }
    PxReal getContactOffset() const { return m_ContactOffset; }
    void setContactOffset(PxReal offset);
    PxVec3 getUpDirection() const { return PxVec3(0.0f, 1.0f, 0.0f); }
    PxReal getRadius() const { return m_Radius; }
    PxReal getHeight() const { return m_Height; }
    PxCapsuleClimbingMode::Enum getClimbingMode() const { return m_ClimbingMode; }
    void invalidateCache() {}

    void* getUserData() const { return m_UserData; }
    void setUserData(void* userData) { m_UserData = userData; }

    btCollisionObject* GetGhost() const;
    // The scene is going: the actor is released and the ghost leaves the Bullet world.
    void DetachFromScene();

private:
    friend class PxControllerManager;
    PxController(PxControllerManager& manager, const PxCapsuleControllerDesc& desc);
    ~PxController();
    void PlaceAt(const PxExtendedVec3& position);
    void ReportHits(const PxVec3& disp, PxControllerCollisionFlags& flags);

    PxControllerManager& m_Manager;
    PxExtendedVec3 m_Position;
    PxReal m_Radius, m_Height;
    PxReal m_StepOffset, m_SlopeLimit, m_ContactOffset;
    PxReal m_InvisibleWallHeight, m_MaxJumpHeight, m_Density, m_ScaleCoeff, m_VolumeGrowth;
    PxControllerNonWalkableMode::Enum m_NonWalkableMode;
    PxCapsuleClimbingMode::Enum m_ClimbingMode;
    PxUserControllerHitReport* m_Report;
    void* m_UserData;
    PxRigidDynamic* m_Actor;
    btCapsuleShape* m_Shape;
    btPairCachingGhostObject* m_Ghost;
    btKinematicCharacterController* m_Mover;
    bool m_InWorld;
};

class PxControllerManager
{
public:
    // Releases every controller of the manager, then the manager.
    void release();
    // The scene it was made for; null once that scene is released.
    PxScene* getScene() const { return m_Scene; }
    PxU32 getNbControllers() const { return static_cast<PxU32>(m_Controllers.size()); }
    PxController* getController(PxU32 index) const;
    // Null (reported) for an invalid description or a description of a box controller.
    PxController* createController(const PxControllerDesc& desc);
    void purgeControllers();

    // Called by the scene's release: the controllers stay, without kit objects in any world.
    void DetachFromScene();
    void ForgetController(PxController* controller);

private:
    friend PxControllerManager* PxCreateControllerManager(PxScene& scene, bool lockingEnabled);
    explicit PxControllerManager(PxScene& scene);
    ~PxControllerManager() = default;

    PxScene* m_Scene;
    std::vector<PxController*> m_Controllers;
};

// The scene keeps track of its managers, so that releasing it first leaves them without a world.
// Locking is not needed here: moves run on the caller's thread, never during a step.
PxControllerManager* PxCreateControllerManager(PxScene& scene, bool lockingEnabled = false);
} // namespace physx
