// Capsule controllers over Bullet's kinematic character controller: the stand-in carries a move up
// to the first obstacle, Bullet's controller steps and slides the rest, then the touched obstacles
// are reported.
#include "StandIns/PhysicsKit/PxController.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "StandIns/PhysicsKit/KitReport.h"
#include "StandIns/PhysicsKit/PxPhysics.h"
#include "StandIns/PhysicsKit/PxScene.h"

namespace physx
{
namespace
{
// A capsule's shape along the actor's X axis turned onto +Y.
const PxQuat kXToY(0.0f, 0.0f, 0.70710678f, 0.70710678f);
// Both type bits together, so move's actor list covers static and dynamic actors alike.
const PxU32 kAllActors = PxActorTypeSelectionFlag::eRIGID_STATIC | PxActorTypeSelectionFlag::eRIGID_DYNAMIC;

btVector3 ToBullet(const PxVec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

// Controller positions are kept in double; the narrowing to Bullet's scalar happens here, so a
// ghost can sit a rounding step away from m_Position.
btVector3 ToBullet(const PxExtendedVec3& v)
{
    return btVector3(static_cast<btScalar>(v.x), static_cast<btScalar>(v.y), static_cast<btScalar>(v.z));
}

PxVec3 FromBullet(const btVector3& v)
{
    return PxVec3(v.x(), v.y(), v.z());
}

// Tells which type a user pointer holds: ghosts carry their PxController, other objects a
// PxRigidActor or null.
bool IsGhost(const btCollisionObject* object)
{
    return object->getInternalType() == btCollisionObject::CO_GHOST_OBJECT;
}

// An all-zero query lets every shape pass. Otherwise one common bit in the same word is enough:
// query word0 = 6 passes a shape with word0 = 4, but not one whose only bits are in word1.
bool PassesQueryFilter(const PxFilterData& query, const PxFilterData& shape)
{
    if ((query.word0 | query.word1 | query.word2 | query.word3) == 0)
        return true;
    return ((query.word0 & shape.word0) | (query.word1 & shape.word1) | (query.word2 & shape.word2) |
            (query.word3 & shape.word3)) != 0;
}

// One passing shape keeps the whole actor. An actor without shapes fails even for an all-zero
// query, since the loop never runs.
bool ActorPassesQueryFilter(const PxRigidActor& actor, const PxFilterData& query)
{
    // Shapes are read in pages of 16, so no heap buffer is needed; 20 shapes take two rounds,
    // starting at 0 and 16.
    PxShape* shapes[16];
    for (PxU32 start = 0; start < actor.getNbShapes(); start += 16)
    {
        const PxU32 count = actor.getShapes(shapes, 16, start);
        for (PxU32 i = 0; i < count; ++i)
        {
            if (PassesQueryFilter(query, shapes[i]->getQueryFilterData()))
                return true;
        }
    }
    return false;
}

// Maps a Bullet child index back to the kit shape. An index that is negative or past the end falls
// back to shape 0, and an actor without shapes gives null.
PxShape* ShapeOfActor(const PxRigidActor& actor, int index)
{
    PxShape* shape = nullptr;
    const PxU32 start = index > 0 && static_cast<PxU32>(index) < actor.getNbShapes() ? static_cast<PxU32>(index) : 0;
    return actor.getShapes(&shape, 1, start) == 1 ? shape : nullptr;
}

// Objects left out of one move: they lose their contact response until the move is over, which both
// Bullet's controller and the stand-in's own tests honour.
class MutedObjects
{
public:
    // Puts back the complete saved flag words. The recorded pointers are not owned, so the objects
    // have to live until the move ends.
    ~MutedObjects()
    {
        for (auto it = m_Muted.rbegin(); it != m_Muted.rend(); ++it)
            it->first->setCollisionFlags(it->second);
    }
    void Mute(btCollisionObject* object)
    {
        // An object that already has no contact response is not recorded, so it keeps that state
        // after the move. This also makes a second Mute of the same object do nothing, and the
        // saved flags are the ones from before the move.
        if (object == nullptr || !object->hasContactResponse())
            return;
        m_Muted.emplace_back(object, object->getCollisionFlags());
        object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }

private:
    std::vector<std::pair<btCollisionObject*, int>> m_Muted;
};

// The first obstacle along a sweep that faces the move.
struct FirstObstacle : public btCollisionWorld::ClosestConvexResultCallback
{
    FirstObstacle(const btCollisionObject* self, const btVector3& from, const btVector3& to, const btVector3& direction)
        : ClosestConvexResultCallback(from, to), m_Self(self), m_Direction(direction)
    {
    }
    // The ghost is itself in the world and would be hit at the start of its own sweep, so it is
    // skipped along with the muted objects; the base class then applies the filter group and mask.
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != m_Self && object->hasContactResponse() && ClosestConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        // Bullet may hand over the normal in the obstacle's own space; it is rotated to world
        // space before it is compared with the move.
        const btVector3 normal =
            normalInWorldSpace ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // Surfaces the move runs along or away from don't count. Moving along (1, 0, 0), a floor
        // with normal (0, 1, 0) gives 0 and is ignored, a wall with normal (-1, 0, 0) gives -1 and
        // is kept. The closest fraction stays untouched, so an obstacle farther on can still be
        // found.
        if (normal.dot(m_Direction) >= 0.0f)
            return 1.0f;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    const btCollisionObject* m_Self;
    btVector3 m_Direction;
};

// Broad-phase candidates near the controller.
struct Candidates : public btBroadphaseAabbCallback
{
    // Only collects; ReportHits does the exact test on each object afterwards.
    bool process(const btBroadphaseProxy* proxy) override
    {
        objects.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<btCollisionObject*> objects;
};

// The closest point between the controller and one obstacle, within the threshold.
struct ClosestContact : public btCollisionWorld::ContactResultCallback
{
    explicit ClosestContact(const btCollisionObject* self, btScalar threshold) : m_Self(self)
    {
        // Without a positive threshold Bullet reports only touching or overlapping points, not
        // obstacles across a small gap.
        m_closestDistanceThreshold = threshold;
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int,
                             const btCollisionObjectWrapper* wrap1, int, int) override
    {
        // Bullet calls this for each contact point, and the smallest distance wins. Overlap is
        // negative, so of 0.02, -0.01 and 0 the point at -0.01 stays; on a tie the first one does.
        if (found && point.getDistance() >= distance)
            return 0.0f;
        // Bullet's normal points from the second object to the first.
        const bool selfFirst = wrap0->getCollisionObject() == m_Self;
        found = true;
        distance = point.getDistance();
        // Turned so that the normal points from the obstacle to the controller whichever object
        // Bullet put first: a floor underneath gives +Y.
        normal = selfFirst ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
        position = selfFirst ? point.m_positionWorldOnB : point.m_positionWorldOnA;
        // The position and the child index are both taken from the obstacle's side; ShapeOfActor
        // later turns the index into a shape.
        shapeIndex = selfFirst ? wrap1->m_index : wrap0->m_index;
        return 0.0f;
    }
    const btCollisionObject* m_Self;
    bool found = false;
    btScalar distance = 0.0f;
    btVector3 normal, position;
    int shapeIndex = -1;
};

struct Touch
{
    const btCollisionObject* object;
    btVector3 position, normal;
    int shapeIndex;
};
} // namespace

// The limits are written as comparisons that must hold, so a NaN in one of them makes the
// description invalid.
bool PxControllerDesc::isValid() const
{
    return slopeLimit >= 0.0f && stepOffset >= 0.0f && contactOffset > 0.0f && density >= 0.0f && scaleCoeff >= 0.0f &&
           scaleCoeff <= 1.0f && invisibleWallHeight >= 0.0f && maxJumpHeight >= 0.0f && !upDirection.isZero() &&
           upDirection.isFinite() && material != nullptr && std::isfinite(position.x) && std::isfinite(position.y) &&
           std::isfinite(position.z);
}

// The height is the cylinder part alone, without the two caps: a capsule of height 1 and radius
// 0.5 is 2 tall.
bool PxCapsuleControllerDesc::isValid() const
{
    return PxControllerDesc::isValid() && radius > 0.0f && height > 0.0f && std::isfinite(radius) &&
           std::isfinite(height);
}

// Needs a manager whose scene is still set, which createController checks. The controller owns the
// capsule shape, the ghost and the mover; the actor is given back in DetachFromScene.
PxController::PxController(PxControllerManager& manager, const PxCapsuleControllerDesc& desc)
    : m_Manager(manager), m_Position(desc.position), m_Radius(desc.radius), m_Height(desc.height),
      m_StepOffset(desc.stepOffset), m_SlopeLimit(desc.slopeLimit), m_ContactOffset(desc.contactOffset),
      m_InvisibleWallHeight(desc.invisibleWallHeight), m_MaxJumpHeight(desc.maxJumpHeight), m_Density(desc.density),
      m_ScaleCoeff(desc.scaleCoeff), m_VolumeGrowth(desc.volumeGrowth), m_NonWalkableMode(desc.nonWalkableMode),
      m_ClimbingMode(desc.climbingMode), m_Report(desc.reportCallback), m_UserData(desc.userData), m_Actor(nullptr),
      m_Shape(new btCapsuleShape(desc.radius, desc.height)), m_Ghost(new btPairCachingGhostObject()), m_Mover(nullptr),
      m_InWorld(false)
{
    PxScene& scene = *manager.getScene();
    m_Ghost->setCollisionShape(m_Shape);
    // This replaces the whole flag word and leaves contact response on, so other controllers can
    // run into this ghost unless they mute it.
    m_Ghost->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
    m_Ghost->setUserPointer(this);
    m_Ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(m_Position)));
    scene.GetBulletWorld().addCollisionObject(m_Ghost, btBroadphaseProxy::CharacterFilter,
                                              btBroadphaseProxy::AllFilter);
    m_InWorld = true;

    m_Mover = new btKinematicCharacterController(m_Ghost, m_Shape, m_StepOffset, btVector3(0, 1, 0));
    // With no gravity of its own, Bullet's controller does not make the capsule fall; the caller
    // has to put falling into the displacement.
    m_Mover->setGravity(btVector3(0, 0, 0));
    // Sweeps go through the whole world. The ghost's own pair cache knows only the objects
    // overlapping it, which may miss an obstacle farther along the move.
    m_Mover->setUseGhostSweepTest(false);
    // Called again although the member is set, because this is what hands the angle to the mover;
    // it needs m_Mover to exist.
    setSlopeLimit(m_SlopeLimit);

    // The kinematic actor bodies meet; it follows the controller at the next step.
    PxPhysics* physics = PxGetPhysics();
    // Going through Bullet's vector rounds the position the same way as the ghost's, so both start
    // at the same point.
    const PxTransform pose(FromBullet(ToBullet(m_Position)));
    m_Actor = physics != nullptr ? physics->createRigidDynamic(pose) : nullptr;
    PxShape* shape = physics != nullptr
                         ? physics->createShape(PxCapsuleGeometry(m_Radius, 0.5f * m_Height), *desc.material)
                         : nullptr;
    if (m_Actor != nullptr && shape != nullptr)
    {
        // The kit's capsule lies along X while the ghost's stands along Y; without this quarter
        // turn about Z the body would lie on its side.
        shape->setLocalPose(PxTransform(PxVec3(), kXToY));
        m_Actor->attachShape(*shape);
        // Made kinematic before it enters the scene, so it is not simulated there as a freely
        // moving body.
        m_Actor->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, true);
        m_Actor->userData = nullptr;
        scene.addActor(*m_Actor);
    }
    else if (shape != nullptr)
        shape->release();
}

// Deletes users before what they use: the mover points to the ghost and the shape, the ghost to
// the shape. The ghost must already be out of the world, which release sees to through
// DetachFromScene.
PxController::~PxController()
{
    delete m_Mover;
    delete m_Ghost;
    delete m_Shape;
}

void PxController::release()
{
    // The manager forgets the controller first, so its list holds no dangling pointer and the loop
    // in purgeControllers can end.
    m_Manager.ForgetController(this);
    DetachFromScene();
    delete this;
}

// May run twice, once when the manager leaves its scene and again on release: the cleared flag and
// pointer turn the second call into a no-op. The manager's scene must still be set on the first
// call for the ghost to be removed.
void PxController::DetachFromScene()
{
    if (m_InWorld && m_Manager.getScene() != nullptr)
        m_Manager.getScene()->GetBulletWorld().removeCollisionObject(m_Ghost);
    m_InWorld = false;
    if (m_Actor != nullptr)
        m_Actor->release();
    m_Actor = nullptr;
}

btCollisionObject* PxController::GetGhost() const
{
    return m_Ghost;
}

// Null once the manager has been detached from its scene.
PxScene* PxController::getScene() const
{
    return m_Manager.getScene();
}

void PxController::setStepOffset(PxReal offset)
{
    // The negated comparison also catches NaN. A refused value leaves both the member and the
    // mover as they were.
    if (!(offset >= 0.0f) || !std::isfinite(offset))
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxController::setStepOffset: invalid offset.");
        return;
    }
    m_StepOffset = offset;
    m_Mover->setStepHeight(offset);
}

void PxController::setSlopeLimit(PxReal slopeLimit)
{
    // The limit is the cosine of the steepest walkable angle, so it has to lie in 0 to 1: 0.7071
    // becomes about 0.785 radians, or 45 degrees, and 1 allows flat ground only.
    if (!(slopeLimit >= 0.0f) || slopeLimit > 1.0f)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxController::setSlopeLimit: invalid slope limit.");
        return;
    }
    m_SlopeLimit = slopeLimit;
    // No limit: every slope below the vertical can be walked.
    m_Mover->setMaxSlope(slopeLimit > 0.0f ? std::acos(slopeLimit) : SIMD_HALF_PI);
}

// Bullet is not told of this value; it sets the skin in move, the reach of ReportHits and the foot
// height. Changing it therefore shifts the reported foot position while the capsule stays put.
void PxController::setContactOffset(PxReal offset)
{
    if (!(offset > 0.0f) || !std::isfinite(offset))
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxController::setContactOffset: invalid offset.");
        return;
    }
    m_ContactOffset = offset;
}

// Does no checks of its own. The box update lets queries made before the next step find the ghost
// at its new place.
void PxController::PlaceAt(const PxExtendedVec3& position)
{
    m_Position = position;
    m_Mover->warp(ToBullet(position));
    if (m_InWorld)
        getScene()->GetBulletWorld().updateSingleAabb(m_Ghost);
}

// A jump without a sweep: nothing blocks it and no hits are reported. It also works after the
// scene is gone, when only the position and the ghost change.
bool PxController::setPosition(const PxExtendedVec3& position)
{
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxController::setPosition: invalid position.");
        return false;
    }
    if (getScene() != nullptr && getScene()->IsSimulating())
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxController::setPosition: the scene simulates.");
        return false;
    }
    PlaceAt(position);
    // The body is placed at once, unlike in move, where it gets a target to travel to during the
    // next step.
    if (m_Actor != nullptr)
        m_Actor->setGlobalPose(PxTransform(FromBullet(ToBullet(position))));
    return true;
}

bool PxController::setFootPosition(const PxExtendedVec3& position)
{
    // From the foot to the capsule's centre: with height 1, radius 0.5 and contact offset 0.1 the
    // lift is 1.1, so a foot at y = 0 puts the centre at y = 1.1. getFootPosition subtracts the
    // same sum.
    const double lift = 0.5 * m_Height + m_Radius + m_ContactOffset;
    return setPosition(PxExtendedVec3(position.x, position.y + lift, position.z));
}

PxExtendedVec3 PxController::getFootPosition() const
{
    const double lift = 0.5 * m_Height + m_Radius + m_ContactOffset;
    return PxExtendedVec3(m_Position.x, m_Position.y - lift, m_Position.z);
}

// Mutes what the filters leave out, sweeps to the first obstacle, lets Bullet's controller do the
// rest, then reports touches and sends the body after the ghost. A result of 0 means no reported
// contact, but also a refused or too short move.
PxControllerCollisionFlags PxController::move(const PxVec3& disp, PxReal minDist, PxReal elapsedTime,
                                              const PxControllerFilters& filters)
{
    PxScene* scene = getScene();
    if (!m_InWorld || scene == nullptr)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxController::move: the controller's scene is gone.");
        return 0;
    }
    if (scene->IsSimulating())
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxController::move: the scene simulates.");
        return 0;
    }
    if (!disp.isFinite() || !std::isfinite(elapsedTime))
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxController::move: invalid displacement or time.");
        return 0;
    }
    const PxReal length = disp.magnitude();
    // The test for zero is needed even when minDist is 0, because the direction is found by
    // dividing by the length. A skipped move reports no hits, even if the controller touches
    // something.
    if (length < minDist || length == 0.0f)
        return 0;
    btDiscreteDynamicsWorld& world = scene->GetBulletWorld();

    // Lives until move returns, so ReportHits still sees the same objects muted.
    MutedObjects muted;
    for (PxU32 i = 0; i < m_Manager.getNbControllers(); ++i)
    {
        // The actor body of every controller is muted, this one's included: it sits where its
        // ghost is and would block the move. Other controllers are met through their ghosts alone,
        // so each is reported as a controller and not also as an actor.
        PxController* other = m_Manager.getController(i);
        if (other->m_Actor != nullptr)
            muted.Mute(other->m_Actor->GetBulletObject());
        // Without a callback all other controllers are obstacles; with one, a false answer lets
        // this controller pass through the other.
        if (other != this && filters.mCCTFilterCallback != nullptr &&
            !filters.mCCTFilterCallback->filter(*this, *other))
            muted.Mute(other->m_Ghost);
    }
    if (filters.mFilterData != nullptr)
    {
        // Filter data is tested per actor, since muting works on a whole Bullet object and not on
        // a single shape.
        std::vector<PxRigidActor*> actors(scene->getNbActors(kAllActors));
        scene->getActors(kAllActors, actors.data(), static_cast<PxU32>(actors.size()));
        for (PxRigidActor* actor : actors)
        {
            if (!ActorPassesQueryFilter(*actor, *filters.mFilterData))
                muted.Mute(actor->GetBulletObject());
        }
    }

    // Bullet's controller stops short of an obstacle by up to the whole move, so the stand-in first
    // carries the controller to the first obstacle, leaving a skin below the contact offset.
    const btVector3 direction = ToBullet(disp) / length;
    const btVector3 from = m_Ghost->getWorldTransform().getOrigin();
    const btVector3 to = from + ToBullet(disp);
    FirstObstacle first(m_Ghost, from, to, direction);
    // The same group and mask the ghost was added with, so the sweep meets what the ghost itself
    // would.
    first.m_collisionFilterGroup = btBroadphaseProxy::CharacterFilter;
    first.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    world.convexSweepTest(m_Shape, btTransform(btQuaternion::getIdentity(), from),
                          btTransform(btQuaternion::getIdentity(), to), first);
    btVector3 remainder = ToBullet(disp);
    if (first.hasHit())
    {
        const btScalar skin = std::max<btScalar>(0.5f * m_ContactOffset, 0.03f);
        // With contact offset 0.1 the skin is 0.05: a move of 2 that hits at fraction 0.5 advances
        // 0.95 and leaves 1.05 for Bullet. If the obstacle is nearer than the skin, the advance is
        // 0 rather than a step backwards.
        const btScalar advance = std::max<btScalar>(0.0f, first.m_closestHitFraction * length - skin);
        m_Mover->warp(from + direction * advance);
        remainder = direction * (length - advance);
    }

    // The walk direction is the displacement for this one step, not a speed. preStep has to come
    // after the warp, because it reads the ghost's position as the starting point.
    m_Mover->setWalkDirection(remainder);
    m_Mover->preStep(&world);
    m_Mover->playerStep(&world, elapsedTime);
    // The mover keeps its walk direction between calls; cleared, it cannot carry this displacement
    // into a later step.
    m_Mover->setWalkDirection(btVector3(0, 0, 0));
    const btVector3 reached = m_Ghost->getWorldTransform().getOrigin();
    m_Position = PxExtendedVec3(reached.x(), reached.y(), reached.z());
    // Brings the ghost's box up to date, so that a controller moved next finds this one where it
    // now stands.
    world.updateSingleAabb(m_Ghost);

    PxControllerCollisionFlags flags = 0;
    ReportHits(disp, flags);
    if (m_Actor != nullptr)
        m_Actor->setKinematicTarget(PxTransform(FromBullet(reached)));
    return flags;
}

// Works from the ghost's final position but with the requested direction, not the one it slid
// along. The displacement must not be zero, which move ensures.
void PxController::ReportHits(const PxVec3& disp, PxControllerCollisionFlags& flags)
{
    btDiscreteDynamicsWorld& world = getScene()->GetBulletWorld();
    const PxReal length = disp.magnitude();
    const btVector3 direction = ToBullet(disp) / length;
    btVector3 aabbMin, aabbMax;
    m_Shape->getAabb(m_Ghost->getWorldTransform(), aabbMin, aabbMax);
    // The box grows by the contact offset, or obstacles within reach but not yet touching would be
    // missed.
    const btVector3 grow(m_ContactOffset, m_ContactOffset, m_ContactOffset);
    Candidates candidates;
    world.getBroadphase()->aabbTest(aabbMin - grow, aabbMax + grow, candidates);

    std::vector<Touch> touches;
    for (btCollisionObject* object : candidates.objects)
    {
        if (object == m_Ghost || !object->hasContactResponse())
            continue;
        ClosestContact contact(m_Ghost, m_ContactOffset);
        world.contactPairTest(m_Ghost, object, contact);
        // Only contacts the move pushes against count. Walking level over a flat floor gives a dot
        // product of 0 and reports nothing; a move with some downward part gives a negative one
        // and reports the floor.
        if (!contact.found || contact.distance > m_ContactOffset || contact.normal.dot(direction) >= 0.0f)
            continue;
        // One entry per object, at its closest point, even if several of its shapes are touched.
        touches.push_back(Touch{object, contact.position, contact.normal, contact.shapeIndex});
    }
    // The broad phase's order is its own: reports follow the contact positions, so runs agree.
    std::sort(touches.begin(), touches.end(),
              [](const Touch& a, const Touch& b)
              {
                  if (a.position.x() != b.position.x())
                      return a.position.x() < b.position.x();
                  if (a.position.y() != b.position.y())
                      return a.position.y() < b.position.y();
                  return a.position.z() < b.position.z();
              });

    for (const Touch& touch : touches)
    {
        const btScalar up = touch.normal.y();
        // The limit of 0.5 is a normal 60 degrees from the vertical: a 45 degree slope has y =
        // 0.707 and counts as down, while exactly 0.5 counts as sides. Touches add up, so a floor
        // and a wall set two flags.
        flags |= up > 0.5f    ? PxControllerCollisionFlag::eCOLLISION_DOWN
                 : up < -0.5f ? PxControllerCollisionFlag::eCOLLISION_UP
                              : PxControllerCollisionFlag::eCOLLISION_SIDES;
        // The flags are gathered even when nobody listens for the hits.
        if (m_Report == nullptr)
            continue;
        PxControllerHit hit;
        hit.controller = this;
        hit.worldPos = PxExtendedVec3(touch.position.x(), touch.position.y(), touch.position.z());
        hit.worldNormal = FromBullet(touch.normal);
        hit.dir = FromBullet(direction);
        hit.length = length;
        if (IsGhost(touch.object))
        {
            PxControllersHit controllers;
            // Copies the common part of the hit into the larger record and leaves its own fields
            // to be filled below.
            static_cast<PxControllerHit&>(controllers) = hit;
            controllers.other = static_cast<PxController*>(touch.object->getUserPointer());
            m_Report->onControllerHit(controllers);
            continue;
        }
        PxRigidActor* actor = static_cast<PxRigidActor*>(touch.object->getUserPointer());
        // An object without an actor still counted in the flags above, but there is nothing to
        // name in a report.
        if (actor == nullptr)
            continue;
        PxControllerShapeHit shapeHit;
        static_cast<PxControllerHit&>(shapeHit) = hit;
        shapeHit.actor = actor;
        shapeHit.shape = ShapeOfActor(*actor, touch.shapeIndex);
        m_Report->onShapeHit(shapeHit);
    }
}

PxControllerManager::PxControllerManager(PxScene& scene) : m_Scene(&scene)
{
    scene.AddControllerManager(this);
}

void PxControllerManager::release()
{
    // The controllers go first, while the scene is still set, so that each can take its ghost out
    // of the world.
    purgeControllers();
    if (m_Scene != nullptr)
        m_Scene->RemoveControllerManager(this);
    delete this;
}

PxController* PxControllerManager::getController(PxU32 index) const
{
    return index < m_Controllers.size() ? m_Controllers[index] : nullptr;
}

PxController* PxControllerManager::createController(const PxControllerDesc& desc)
{
    if (m_Scene == nullptr || m_Scene->IsSimulating())
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_OPERATION,
                     "PxControllerManager::createController: the scene is gone or simulates.");
        return nullptr;
    }
    // The type has to be checked before the cast below, which does not check it.
    if (desc.getType() != PxControllerShapeType::eCAPSULE)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER,
                     "PxControllerManager::createController: only capsule controllers are available.");
        return nullptr;
    }
    const PxCapsuleControllerDesc& capsule = static_cast<const PxCapsuleControllerDesc&>(desc);
    const PxVec3 up = desc.upDirection;
    // The mover is built with +Y as up, so a tilted direction is refused: (0, 2, 0) is accepted,
    // (0.1, 1, 0) is not.
    if (!capsule.isValid() || up.x != 0.0f || up.z != 0.0f || !(up.y > 0.0f))
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER,
                     "PxControllerManager::createController: the description is not valid or not upright.");
        return nullptr;
    }
    PxController* controller = new PxController(*this, capsule);
    m_Controllers.push_back(controller);
    return controller;
}

void PxControllerManager::purgeControllers()
{
    // Each release takes its controller out of the list through ForgetController, so the list is
    // read afresh each round instead of being iterated.
    while (!m_Controllers.empty())
        m_Controllers.back()->release();
}

// The controllers stay allocated and can still be released, but move refuses to run from now on.
// The scene pointer is cleared last because the controllers' own detaching reads it.
void PxControllerManager::DetachFromScene()
{
    for (PxController* controller : m_Controllers)
        controller->DetachFromScene();
    if (m_Scene != nullptr)
        m_Scene->RemoveControllerManager(this);
    m_Scene = nullptr;
}

void PxControllerManager::ForgetController(PxController* controller)
{
    m_Controllers.erase(std::remove(m_Controllers.begin(), m_Controllers.end(), controller), m_Controllers.end());
}

// The second argument is ignored. The caller ends the manager with release, which deletes it.
PxControllerManager* PxCreateControllerManager(PxScene& scene, bool)
{
    return new PxControllerManager(scene);
}
} // namespace physx
