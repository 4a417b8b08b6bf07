// The scene over a Bullet dynamics world: the shader behind Bullet's overlap filter, one step as
// one task, pair events read from the persistent manifolds after the step.
#include "StandIns/PhysicsKit/PxScene.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <thread>

#include "StandIns/PhysicsKit/KitReport.h"
#include "StandIns/PhysicsKit/PxController.h"
#include "StandIns/PhysicsKit/PxJoint.h"
#include "StandIns/PhysicsKit/PxPhysics.h"

namespace physx
{
namespace
{
// Builds the attribute word the shader sees for one side of a pair: bit 1 for a dynamic actor,
// plus the kinematic and trigger bits. A kinematic actor with a trigger shape gives 1 | 0x10 |
// 0x20 = 0x31, a static one with a plain shape gives 0.
PxFilterObjectAttributes AttributesOf(const PxRigidActor& actor, const PxShape& shape)
{
    PxFilterObjectAttributes attributes = actor.getType() == PxActorType::eRIGID_DYNAMIC ? 1u : 0u;
    // The type test has to come first: the cast to PxRigidDynamic is valid only for a dynamic
    // actor.
    if (actor.getType() == PxActorType::eRIGID_DYNAMIC && static_cast<const PxRigidDynamic&>(actor).isKinematic())
        attributes |= PxFilterObjectFlag::eKINEMATIC;
    if ((shape.getFlags() & PxShapeFlag::eTRIGGER_SHAPE) != 0)
        attributes |= PxFilterObjectFlag::eTRIGGER;
    return attributes;
}

// The bits that make a pair worth tracking, 4 | 8 | 16 = 28. eTRIGGER_DEFAULT (0x414) shares 20
// with them, so such a pair is reported found and lost but not persisting; eCONTACT_DEFAULT
// (0x401) shares none and is never tracked.
const PxPairFlags kTouchReports =
    PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_PERSISTS | PxPairFlag::eNOTIFY_TOUCH_LOST;

// An actor is filtered and reported through its first shape, whatever further shapes it has. Null
// for an actor without shapes, which callers must check.
PxShape* FirstShape(const PxRigidActor& actor)
{
    PxShape* shape = nullptr;
    return actor.getShapes(&shape, 1) == 1 ? shape : nullptr;
}

// The user pointer comes back as void*, so it must have been stored as a PxRigidActor*: the cast
// cannot adjust a pointer to another type. Null for an object that has no actor.
PxRigidActor* ActorOf(const btCollisionObject* object)
{
    return static_cast<PxRigidActor*>(object->getUserPointer());
}

// Bullet asks this when two broad-phase boxes start to overlap; a false answer keeps the pair out
// of the pair cache, so it gets no contacts. That happens inside a step, but also while an object
// is being added to the world, so an actor's shapes and filter data must be in place before it is
// added.
struct ShaderFilter : public btOverlapFilterCallback
{
    explicit ShaderFilter(const PxScene& scene) : m_Scene(scene) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
    {
        // An installed callback replaces Bullet's own group and mask test, so the test is repeated
        // here. Both directions must agree: one side's mask refusing the other's group is enough
        // to drop the pair.
        if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0 ||
            (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0)
            return false;
        const btCollisionObject* object0 = static_cast<btCollisionObject*>(proxy0->m_clientObject);
        const btCollisionObject* object1 = static_cast<btCollisionObject*>(proxy1->m_clientObject);
        // A controller's ghost only serves its sweeps: bodies meet the controller's kinematic actor.
        if (object0->getInternalType() == btCollisionObject::CO_GHOST_OBJECT ||
            object1->getInternalType() == btCollisionObject::CO_GHOST_OBJECT)
            return false;
        const PxRigidActor* a = ActorOf(object0);
        const PxRigidActor* b = ActorOf(object1);
        // The pair flags are dropped here, as Bullet has no place for them; CollectPairEvents asks
        // the shader again to get them.
        PxPairFlags flags = 0;
        return a != nullptr && b != nullptr && m_Scene.FilterPair(*a, *b, flags);
    }
    const PxScene& m_Scene;
};

// Bullet's default pools hold 4096 contact manifolds and 4096 collision algorithms, about 4 MiB that
// it threads into free lists page by page when every scene is made. Beyond the pools Bullet takes the
// same records from the heap, so smaller pools change no result, only where a large scene's records
// live.
btDefaultCollisionConstructionInfo CollisionPoolSizes()
{
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}
} // namespace

// The Bullet objects of one scene. Member order matters: the dispatcher is built on the
// configuration, and the world on the four members before it, so each must be constructed earlier
// and destroyed later than what points to it.
struct PxScene::World
{
    explicit World(const PxScene& scene)
        : configuration(CollisionPoolSizes()), dispatcher(&configuration),
          world(&dispatcher, &broadphase, &solver, &configuration), filter(scene)
    {
        world.getPairCache()->setOverlapFilterCallback(&filter);
    }
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    ShaderFilter filter;
};

// The one task object of a scene, armed anew by each simulate call. That is sound because simulate
// refuses to start while the previous step has not been fetched.
class PxScene::StepTask : public PxLightCpuTask
{
public:
    explicit StepTask(PxScene& scene) : m_Scene(scene) {}
    void run() override
    {
        m_Scene.Step();
        // Set last: the atomic store publishes the event lists the step wrote to the thread that
        // sees the flag in checkResults.
        m_Scene.m_StepDone = true;
    }
    const char* getName() const override { return "Bullet Step"; }

private:
    PxScene& m_Scene;
};

// Derives the length and speed thresholds from the scale. The default scale (length 1, speed 10)
// gives a contact margin of 0.01, a correlation distance of 0.025, a bounce threshold of 2 and a
// friction offset of 0.04.
PxSceneDesc::PxSceneDesc(const PxTolerancesScale& scale)
    : meshContactMargin(0.01f * scale.length), contactCorrelationDistance(0.025f * scale.length),
      bounceThresholdVelocity(0.2f * scale.speed), frictionOffsetThreshold(0.04f * scale.length), tolerancesScale(scale)
{
    // Practically unbounded, yet the extent of 2e37 still fits a float, whose largest value is
    // about 3.4e38.
    sanityBounds.minimum = PxVec3(-1e37f);
    sanityBounds.maximum = PxVec3(1e37f);
}

// Copies as many points as fit and returns that number: 6 points into a buffer of 4 give 4, and a
// pair reported without points gives 0.
PxU32 PxContactPair::extractContacts(PxContactPairPoint* buffer, PxU32 bufferSize) const
{
    const PxU32 count = std::min<PxU32>(bufferSize, static_cast<PxU32>(points.size()));
    std::copy(points.begin(), points.begin() + count, buffer);
    return count;
}

// The world and the step task receive this scene while it is still being built. They only keep the
// reference: the world is empty, so the filter is not asked before the shader is set.
PxScene::PxScene(PxPhysics& physics, const PxSceneDesc& desc)
    : m_Physics(physics), m_World(new World(*this)), m_TaskManager(new PxTaskManager(desc.cpuDispatcher)),
      m_StepTask(new StepTask(*this)), m_FilterShader(desc.filterShader), m_FilterShaderData(desc.filterShaderData),
      m_FilterShaderDataSize(desc.filterShaderDataSize), m_Callback(desc.simulationEventCallback),
      m_BounceThreshold(desc.bounceThresholdVelocity), m_Flags(desc.flags), m_StepLength(0.0f), m_Simulating(false),
      m_StepDone(false)
{
    setGravity(desc.gravity);
}

// Defined here rather than in the header because the unique_ptr members need the complete World
// and StepTask types to delete them.
PxScene::~PxScene() = default;

void PxScene::release()
{
    // The last step must end before anything is taken apart, since removeActor refuses while the
    // scene simulates and the loop below would then never empty the list. Its events still reach
    // the callback.
    if (m_Simulating)
        fetchResults(true);
    // Each turn relies on DetachFromScene taking the manager off the list, so back() is read anew
    // instead of iterating.
    while (!m_ControllerManagers.empty())
        m_ControllerManagers.back()->DetachFromScene();
    // Joints go before the bodies they hold.
    while (!m_Joints.empty())
        m_Joints.back()->release();
    while (!m_Actors.empty())
        removeActor(*m_Actors.back(), false);
    m_Physics.ForgetScene(this);
    delete this;
}

btDiscreteDynamicsWorld& PxScene::GetBulletWorld() const
{
    return m_World->world;
}

void PxScene::RemoveControllerManager(PxControllerManager* manager)
{
    m_ControllerManagers.erase(std::remove(m_ControllerManagers.begin(), m_ControllerManagers.end(), manager),
                               m_ControllerManagers.end());
}

void PxScene::addActor(PxRigidActor& actor)
{
    // The step walks m_Actors on the task's thread, so the list must not change until fetchResults
    // has cleared m_Simulating. An actor belongs to at most one scene.
    if (m_Simulating || actor.getScene() != nullptr)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxScene::addActor: actor is in a scene or the scene simulates.");
        return;
    }
    actor.SetScene(this);
    m_Actors.push_back(&actor);
    btCollisionObject* object = actor.GetBulletObject();
    if (actor.getType() == PxActorType::eRIGID_DYNAMIC)
    {
        m_World->world.addRigidBody(static_cast<btRigidBody*>(object));
        // Must follow addRigidBody, which gives the body the world's gravity and would overwrite a
        // zero set earlier.
        if ((actor.getActorFlags() & PxActorFlag::eDISABLE_GRAVITY) != 0)
            static_cast<btRigidBody*>(object)->setGravity(btVector3(0, 0, 0));
    }
    else
        m_World->world.addCollisionObject(object);
}

// Takes the actor out of Bullet and files its touching pairs as lost, to be delivered by the next
// fetchResults. An actor that is not in this scene is ignored without a report.
void PxScene::removeActor(PxRigidActor& actor, bool)
{
    if (actor.getScene() != this)
        return;
    if (m_Simulating)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxScene::removeActor: the scene simulates.");
        return;
    }
    btCollisionObject* object = actor.GetBulletObject();
    // A joint of the actor stops acting: Bullet must not step a constraint on a body it lost.
    for (PxJoint* joint : m_Joints)
        if (joint->IsInWorld() && (joint->getActor(0) == &actor || joint->getActor(1) == &actor))
        {
            // Only the constraint leaves the world. The joint stays in m_Joints until RemoveJoint,
            // which checks IsInWorld so as not to remove the constraint twice.
            m_World->world.removeConstraint(joint->GetBulletConstraint());
            joint->Detach();
        }
    if (actor.getType() == PxActorType::eRIGID_DYNAMIC)
        m_World->world.removeRigidBody(static_cast<btRigidBody*>(object));
    else
        m_World->world.removeCollisionObject(object);
    // The search cannot fail: addActor sets the actor's scene and lists it together, and the scene
    // was checked above.
    m_Actors.erase(std::find(m_Actors.begin(), m_Actors.end(), &actor));
    for (PxU32 i = 0; i < actor.getNbShapes(); ++i)
    {
        PxShape* shape = nullptr;
        actor.getShapes(&shape, 1, i);
        ForgetShape(*shape, true);
    }
    actor.SetScene(nullptr);
}

void PxScene::AddJoint(PxJoint& joint)
{
    m_Joints.push_back(&joint);
    // The true tells Bullet not to collide the two linked bodies with each other.
    m_World->world.addConstraint(joint.GetBulletConstraint(), true);
}

// Does nothing for a joint that is not listed here.
void PxScene::RemoveJoint(PxJoint& joint)
{
    auto it = std::find(m_Joints.begin(), m_Joints.end(), &joint);
    if (it == m_Joints.end())
        return;
    m_Joints.erase(it);
    if (joint.IsInWorld())
        m_World->world.removeConstraint(joint.GetBulletConstraint());
    // A break already recorded but not yet delivered holds the joint's address, so it is dropped
    // with the joint instead of reaching the callback afterwards.
    for (auto report = m_BrokenJoints.begin(); report != m_BrokenJoints.end();)
        report = report->externalReference == &joint ? m_BrokenJoints.erase(report) : report + 1;
}

// The pairs leave m_Touching at once, so the next step neither compares against the shape nor
// reads its flags through an old pointer. The lost events are filed here, while both shapes can
// still be read.
void PxScene::ForgetShape(PxShape& shape, bool actorRemoved)
{
    for (auto it = m_Touching.begin(); it != m_Touching.end();)
    {
        PxShape* first = it->first.first;
        PxShape* second = it->first.second;
        if (first != &shape && second != &shape)
        {
            ++it;
            continue;
        }
        // Copied before the erase, which invalidates the iterator. A pair that did not ask for
        // lost events is forgotten silently.
        const PxPairFlags flags = it->second;
        it = m_Touching.erase(it);
        if ((flags & PxPairFlag::eNOTIFY_TOUCH_LOST) == 0)
            continue;
        const bool firstTrigger = (first->getFlags() & PxShapeFlag::eTRIGGER_SHAPE) != 0;
        const bool secondTrigger = (second->getFlags() & PxShapeFlag::eTRIGGER_SHAPE) != 0;
        if (firstTrigger || secondTrigger)
        {
            PxTriggerPair pair;
            pair.triggerShape = firstTrigger ? first : second;
            pair.otherShape = firstTrigger ? second : first;
            pair.status = PxPairFlag::eNOTIFY_TOUCH_LOST;
            // The side is relative to the trigger pair, not to the map key: 1 when the leaving
            // shape is the trigger, 2 when it is the other shape.
            pair.flags = static_cast<PxU8>(pair.triggerShape == &shape ? 1 : 2);
            m_TriggerEvents.push_back(pair);
            continue;
        }
        ContactEvent contact;
        contact.header.actors[0] = first->getActor();
        contact.header.actors[1] = second->getActor();
        const PxU16 side = static_cast<PxU16>(first == &shape ? 1 : 2);
        // The header speaks of actors, so it is marked only when the whole actor goes; a shape
        // detached from an actor that stays marks just the pair.
        contact.header.flags = actorRemoved ? side : 0;
        contact.pair.shapes[0] = first;
        contact.pair.shapes[1] = second;
        contact.pair.events = PxPairFlag::eNOTIFY_TOUCH_LOST;
        contact.pair.flags = side;
        m_ContactEvents.push_back(contact);
    }
}

// Leaving and re-entering the world gives the object a new broad-phase proxy, so its group, mask
// and pairs are worked out again. Skipped while a step runs.
void PxScene::RefreshBody(PxRigidActor& actor)
{
    if (m_Simulating)
        return;
    btCollisionObject* object = actor.GetBulletObject();
    if (actor.getType() == PxActorType::eRIGID_DYNAMIC)
    {
        btRigidBody* body = static_cast<btRigidBody*>(object);
        // addRigidBody resets the body's gravity to the world's, so the old value is kept and put
        // back for an actor with gravity disabled.
        const btVector3 gravity = body->getGravity();
        m_World->world.removeRigidBody(body);
        m_World->world.addRigidBody(body);
        if ((actor.getActorFlags() & PxActorFlag::eDISABLE_GRAVITY) != 0)
            body->setGravity(gravity);
    }
    else
    {
        m_World->world.removeCollisionObject(object);
        m_World->world.addCollisionObject(object);
    }
}

void PxScene::UpdateBounds(PxRigidActor& actor)
{
    // An object outside the world has no broad-phase proxy whose box could be updated.
    if (!m_Simulating && actor.GetBulletObject()->getBroadphaseHandle() != nullptr)
        m_World->world.updateSingleAabb(actor.GetBulletObject());
}

void PxScene::RefreshPairs(PxRigidActor& actor)
{
    // Bullet's broad phase finds a pair only when two boxes start to overlap, so the actor goes out
    // of the world and back in to have its pairs filtered again.
    RefreshBody(actor);
    // Forces the object awake, because Bullet skips the contact test of a pair in which neither
    // object is active.
    actor.GetBulletObject()->activate(true);
}

PxU32 PxScene::getNbActors(PxU32 typeSelection) const
{
    PxU32 count = 0;
    for (PxRigidActor* actor : m_Actors)
    {
        const PxU32 bit = actor->getType() == PxActorType::eRIGID_DYNAMIC ? PxActorTypeSelectionFlag::eRIGID_DYNAMIC
                                                                          : PxActorTypeSelectionFlag::eRIGID_STATIC;
        count += (typeSelection & bit) != 0 ? 1 : 0;
    }
    return count;
}

// Writes matching actors in the order of m_Actors, which is the order they were added, and stops
// writing when the buffer is full. The result is the number written; getNbActors gives the number
// that match.
PxU32 PxScene::getActors(PxU32 typeSelection, PxRigidActor** buffer, PxU32 bufferSize) const
{
    PxU32 written = 0;
    for (PxRigidActor* actor : m_Actors)
    {
        const PxU32 bit = actor->getType() == PxActorType::eRIGID_DYNAMIC ? PxActorTypeSelectionFlag::eRIGID_DYNAMIC
                                                                          : PxActorTypeSelectionFlag::eRIGID_STATIC;
        if ((typeSelection & bit) != 0 && written < bufferSize)
            buffer[written++] = actor;
    }
    return written;
}

void PxScene::setGravity(const PxVec3& gravity)
{
    m_Gravity = gravity;
    m_World->world.setGravity(btVector3(gravity.x, gravity.y, gravity.z));
}

void PxScene::setSimulationEventCallback(PxSimulationEventCallback* callback, PxU32)
{
    m_Callback = callback;
}

PxSimulationEventCallback* PxScene::getSimulationEventCallback(PxU32) const
{
    return m_Callback;
}

// Kinematic bodies are counted apart from dynamic ones, and only non-kinematic bodies that are
// awake count as active.
void PxScene::getSimulationStatistics(PxSimulationStatistics& stats) const
{
    stats = PxSimulationStatistics();
    for (PxRigidActor* actor : m_Actors)
    {
        if (actor->getType() == PxActorType::eRIGID_STATIC)
        {
            ++stats.nbStaticBodies;
            continue;
        }
        const PxRigidDynamic& body = static_cast<const PxRigidDynamic&>(*actor);
        if (body.isKinematic())
            ++stats.nbKinematicBodies;
        else
        {
            ++stats.nbDynamicBodies;
            stats.nbActiveDynamicBodies += body.isSleeping() ? 0 : 1;
        }
    }
}

// Runs the filter shader on the two first shapes. With a shape or the shader missing, the pair is
// refused and pairFlags is left as the caller had it. It is called from the step's thread as well
// as from threads that add actors, so the shader should depend only on its arguments.
bool PxScene::FilterPair(const PxRigidActor& a, const PxRigidActor& b, PxPairFlags& pairFlags) const
{
    const PxShape* shapeA = FirstShape(a);
    const PxShape* shapeB = FirstShape(b);
    if (shapeA == nullptr || shapeB == nullptr || m_FilterShader == nullptr)
        return false;
    pairFlags = 0;
    const PxFilterFlags result =
        m_FilterShader(AttributesOf(a, *shapeA), shapeA->getSimulationFilterData(), AttributesOf(b, *shapeB),
                       shapeB->getSimulationFilterData(), pairFlags, m_FilterShaderData, m_FilterShaderDataSize);
    // Kill (1) and suppress (2) refuse the pair; the callback and notify values do not, since 4 &
    // 3 and 12 & 3 are both 0.
    return (result & (PxFilterFlag::eKILL | PxFilterFlag::eSUPPRESS)) == 0;
}

bool PxScene::simulate(PxReal elapsedTime, PxBaseTask* completionTask, void*, PxU32, bool)
{
    if (m_Simulating)
    {
        PX_KIT_ERROR(
            PxErrorCode::eINVALID_OPERATION,
            "PxScene::simulate: Simulation is still processing last simulate call, you should call fetchResults()!");
        return false;
    }
    // Written as a negated comparison so that NaN, which fails every comparison, is refused
    // together with zero and negative lengths.
    if (!(elapsedTime > 0.0f) || !std::isfinite(elapsedTime))
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxScene::simulate: The elapsed time must be positive!");
        return false;
    }
    // The length and both flags must be set before the reference is dropped: that hands the task
    // to the dispatcher, and the step may run, or even finish, before the call returns.
    m_StepLength = elapsedTime;
    m_StepDone = false;
    m_Simulating = true;
    m_StepTask->setContinuation(*m_TaskManager, completionTask);
    m_StepTask->removeReference();
    return true;
}

bool PxScene::checkResults(bool block)
{
    // Without a started step there is nothing to wait for, so even a blocking call returns false
    // at once.
    if (!m_Simulating)
        return false;
    while (block && !m_StepDone)
        std::this_thread::yield();
    return m_StepDone;
}

bool PxScene::fetchResults(bool block)
{
    if (!checkResults(block))
        return false;
    // Cleared before the callbacks, so that they may add or remove actors. The event lists are
    // swapped into locals for the same reason: a removal inside a callback appends lost events to
    // the members, which then wait for the next fetch instead of growing a list being read.
    // Without a callback the events are discarded.
    m_Simulating = false;
    std::vector<ContactEvent> contacts;
    contacts.swap(m_ContactEvents);
    std::vector<PxTriggerPair> triggers;
    triggers.swap(m_TriggerEvents);
    std::vector<PxConstraintInfo> broken;
    broken.swap(m_BrokenJoints);
    if (m_Callback != nullptr)
    {
        if (!broken.empty())
            m_Callback->onConstraintBreak(broken.data(), static_cast<PxU32>(broken.size()));
        if (!triggers.empty())
            m_Callback->onTrigger(triggers.data(), static_cast<PxU32>(triggers.size()));
        // Each contact pair is delivered by itself, with its own header and a count of 1.
        for (const ContactEvent& event : contacts)
            m_Callback->onContact(event.header, &event.pair, 1);
    }
    return true;
}

// One step, run on the dispatcher's thread. Kinematic targets and joints are prepared first
// because Bullet reads them during the step; joint breaks and pair events are gathered afterwards
// from what the step left behind.
void PxScene::Step()
{
    for (PxRigidActor* actor : m_Actors)
    {
        if (actor->getType() == PxActorType::eRIGID_DYNAMIC)
            static_cast<PxRigidDynamic*>(actor)->ApplyKinematicTarget();
    }
    for (PxJoint* joint : m_Joints)
        joint->PrepareStep(m_StepLength);
    // Zero substeps makes Bullet advance once by exactly this length: 0.05 is one step of 0.05,
    // not three of 1/60 with the rest carried over.
    m_World->world.stepSimulation(m_StepLength, 0);
    for (PxJoint* joint : m_Joints)
        if (joint->CheckBroken())
            m_BrokenJoints.push_back(PxConstraintInfo{joint});
    for (PxRigidActor* actor : m_Actors)
    {
        if (actor->getType() == PxActorType::eRIGID_DYNAMIC)
            static_cast<PxRigidDynamic*>(actor)->ClearKinematicTarget();
    }
    CollectPairEvents();
}

// Compares the pairs touching now with those of the step before: in both means persisting, only
// now means found, only before means lost. Each event is filed only if the pair's flags ask for
// it.
void PxScene::CollectPairEvents()
{
    std::map<std::pair<PxShape*, PxShape*>, PxPairFlags> touching;
    std::map<std::pair<PxShape*, PxShape*>, const btPersistentManifold*> manifolds;
    const int count = m_World->dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i)
    {
        const btPersistentManifold* manifold = m_World->dispatcher.getManifoldByIndexInternal(i);
        // A manifold exists as soon as the boxes overlap; the shapes count as touching only when
        // it holds a contact point.
        if (manifold->getNumContacts() == 0)
            continue;
        PxRigidActor* a = ActorOf(manifold->getBody0());
        PxRigidActor* b = ActorOf(manifold->getBody1());
        PxShape* shapeA = a != nullptr ? FirstShape(*a) : nullptr;
        PxShape* shapeB = b != nullptr ? FirstShape(*b) : nullptr;
        PxPairFlags flags = 0;
        if (shapeA == nullptr || shapeB == nullptr || !FilterPair(*a, *b, flags))
            continue;
        // Pairs that report nothing need no tracking.
        if ((flags & kTouchReports) == 0)
            continue;
        // The lower address goes first, so a pair has the same key in each step whichever body
        // Bullet lists first. Several manifolds of one pair share an entry, and the last one
        // supplies the points.
        std::pair<PxShape*, PxShape*> key =
            shapeA < shapeB ? std::make_pair(shapeA, shapeB) : std::make_pair(shapeB, shapeA);
        touching[key] = flags;
        manifolds[key] = manifold;
    }

    auto report =
        [this](PxShape* first, PxShape* second, PxPairFlags flags, PxU16 event, const btPersistentManifold* manifold)
    {
        const bool firstTrigger = (first->getFlags() & PxShapeFlag::eTRIGGER_SHAPE) != 0;
        const bool secondTrigger = (second->getFlags() & PxShapeFlag::eTRIGGER_SHAPE) != 0;
        if ((flags & event) == 0)
            return;
        if (firstTrigger || secondTrigger)
        {
            // Triggers report entering and leaving, not staying, even when the shader asked for
            // persisting touches.
            if (event == PxPairFlag::eNOTIFY_TOUCH_PERSISTS)
                return;
            PxTriggerPair pair;
            // When both shapes are triggers, the first of the key takes the trigger's place.
            pair.triggerShape = firstTrigger ? first : second;
            pair.otherShape = firstTrigger ? second : first;
            pair.status = event;
            pair.flags = 0;
            m_TriggerEvents.push_back(pair);
            return;
        }
        ContactEvent contact;
        contact.header.actors[0] = first->getActor();
        contact.header.actors[1] = second->getActor();
        contact.header.flags = 0;
        contact.pair.shapes[0] = first;
        contact.pair.shapes[1] = second;
        contact.pair.events = event;
        contact.pair.flags = 0;
        if (manifold != nullptr && (flags & PxPairFlag::eNOTIFY_CONTACT_POINTS) != 0)
        {
            // The key is ordered by shape address, Bullet's bodies are not. If body 0 belongs to
            // the second shape, Bullet's normal runs from the first shape to the second and is
            // negated, so that reported normals run from second to first.
            const bool swapped = ActorOf(manifold->getBody0()) != first->getActor();
            contact.pair.flags = 0x20;
            for (int p = 0; p < manifold->getNumContacts(); ++p)
            {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                // Bullet's normal points from the second body to the first.
                const btVector3 normal = swapped ? -point.m_normalWorldOnB : point.m_normalWorldOnB;
                PxContactPairPoint out;
                out.position =
                    PxVec3(point.m_positionWorldOnB.x(), point.m_positionWorldOnB.y(), point.m_positionWorldOnB.z());
                out.normal = PxVec3(normal.x(), normal.y(), normal.z());
                out.separation = point.getDistance();
                // Bullet keeps the impulse as a number along the normal: a normal of (0, 1, 0)
                // with an impulse of 3 gives (0, 3, 0).
                out.impulse = out.normal * point.getAppliedImpulse();
                contact.pair.points.push_back(out);
            }
        }
        m_ContactEvents.push_back(contact);
    };

    for (const auto& entry : touching)
    {
        const bool known = m_Touching.count(entry.first) != 0;
        report(entry.first.first, entry.first.second, entry.second,
               known ? PxPairFlag::eNOTIFY_TOUCH_PERSISTS : PxPairFlag::eNOTIFY_TOUCH_FOUND, manifolds[entry.first]);
    }
    for (const auto& entry : m_Touching)
    {
        // Lost pairs use the flags stored when they last touched, as the shader is not asked about
        // them now. They have no manifold, so the event carries no points.
        if (touching.count(entry.first) == 0)
            report(entry.first.first, entry.first.second, entry.second, PxPairFlag::eNOTIFY_TOUCH_LOST, nullptr);
    }
    // Has to come last: both loops above need the previous step's pairs, and the current ones
    // become the base for the next step.
    m_Touching.swap(touching);
}
} // namespace physx
