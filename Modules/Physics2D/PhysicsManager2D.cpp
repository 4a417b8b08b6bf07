// The 2D physics manager: the world's life, the body lists, transform syncing, the fixed step with
// its write-back in hierarchy order, and the interpolation between steps.
#include "Modules/Physics2D/PhysicsManager2D.h"

#include "Modules/Physics2D/PhysicsParticleQuery2D.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/Physics2DTransformPose.h"
#include "Modules/Physics2D/PhysicsParticleQuery2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/Common/b2Prefetch.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/Behaviours/FrameClock.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/TransformAccess.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Types/ObjectTypeInfo.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"
#include "Runtime/Player/Platform/PlayerPlatformQueries.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
// Set by Initialize and cleared by Cleanup. The hierarchy callbacks below get no user data, so
// this pointer is how they reach the manager.
PhysicsManager2D* s_Manager = nullptr;

// The mask has its three low bits set. Bodies and colliders register with the same mask, so both
// systems hear of the same kinds of change.
const uint32_t kAllTransformChanges = 7;

// Without a time manager the step falls back to 0.02 s, which is 50 steps a second.
float FixedDeltaTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}

// Bodies below this many ancestors share the deepest list.
int32_t DepthOf(const Rigidbody2D& body)
{
    const GameObject* gameObject = body.GetGameObjectPtr();
    const Transform* transform =
        gameObject != nullptr ? static_cast<const Transform*>(gameObject->GetTransformComponent()) : nullptr;
    // Counts ancestors and stops at 63: a root gives 0, its child 1. The result indexes
    // m_DepthLists directly, so the cap must stay below the number of lists.
    int32_t depth = 0;
    if (transform == nullptr)
        return 0;
    for (const Transform* parent = transform->GetParent(); parent != nullptr && depth < 63;
         parent = parent->GetParent())
        ++depth;
    return depth;
}

Transform* TransformOf(const Orvix::Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
}

// The transform a component's game object starts with, as GameObject::GetTransformComponent finds
// it: the first component of the transform class, nearly always the first of the list. Only the
// first is checked here; null when that is not the transform.
Transform* LeadingTransform(const GameObject& gameObject, const ObjectTypeInfo& transformType)
{
    const GameObject::ComponentList& components = gameObject.GetComponentList();
    if (components.empty())
        return nullptr;
    const ComponentPair& first = components[0];
    // One unsigned comparison tests both ends of the type range. With a base index of 10 and a
    // count of 3 it accepts 10, 11 and 12; an index of 9 wraps round to 4294967295 and is refused
    // like 13.
    if (uint32_t(first.typeIndex) - transformType.runtimeTypeIndex >= transformType.descendantCount)
        return nullptr;
    return static_cast<Transform*>(first.component);
}

// The game object of a body the write-back will move, null for one it only passes.
const GameObject* GameObjectIfAwake(const Rigidbody2D& body)
{
    // This serves prefetching only. WriteBackBody also handles some sleeping bodies, such as those
    // with a parent body; they merely go without the later prefetch stages, and the result is the
    // same.
    const b2Body* solverBody = body.GetBody();
    return solverBody != nullptr && solverBody->IsAwake() ? body.GetGameObjectPtr() : nullptr;
}

// The write-back touches, for each body, memory of its own, of its solver body, of its game object
// and of its transform's hierarchy, each found through the one before. The bodies a few places
// ahead in the order are brought in stage by stage, each stage reading only what an earlier stage
// asked for a few bodies before.
void PrefetchWriteBackAhead(Rigidbody2D* const* order, size_t count, size_t i, const ObjectTypeInfo* transformType)
{
    // Follow the body at index 12: its component is asked for at i = 0, its solver body and game
    // object at 6, its component list at 9, its transform at 10 and its hierarchy at 11, just
    // before its own turn. Entries of the order are dereferenced here, so the order must not hold
    // a destroyed body; WriteBack remakes a stale order before it calls this again.
    const size_t kComponentAhead = 12, kSolverAhead = 6, kListAhead = 3, kTransformAhead = 2;
    if (i + kComponentAhead < count)
    {
        // The component from its start to the end of its poses: its flags, solver body and game
        // object pointers, parent body and the motion state the write-back updates.
        const Rigidbody2D* body = order[i + kComponentAhead];
        const char* start = reinterpret_cast<const char*>(body);
        const char* end = reinterpret_cast<const char*>(&body->GetMotionState() + 1);
        for (const char* line = start; line < end; line += 64)
            b2PrefetchLine(line);
    }
    if (i + kSolverAhead < count)
    {
        const Rigidbody2D* body = order[i + kSolverAhead];
        if (const b2Body* solverBody = body->GetBody())
        {
            b2PrefetchLine(solverBody);
            b2PrefetchLine(&solverBody->GetPosition());
        }
        if (const GameObject* gameObject = body->GetGameObjectPtr())
            b2PrefetchLine(gameObject);
    }
    if (i + kListAhead < count)
    {
        if (const GameObject* gameObject = GameObjectIfAwake(*order[i + kListAhead]))
        {
            if (!gameObject->GetComponentList().empty())
                b2PrefetchLine(gameObject->GetComponentList().data());
        }
    }
    // The remaining stages need the type range to recognise the transform. Without it they are
    // skipped, and the write-back finds the transform by the slower lookup.
    if (transformType == nullptr)
        return;
    if (i + kTransformAhead < count)
    {
        if (const GameObject* gameObject = GameObjectIfAwake(*order[i + kTransformAhead]))
        {
            if (const Transform* transform = LeadingTransform(*gameObject, *transformType))
                b2PrefetchLine(transform);
        }
    }
    if (i + 1 < count)
    {
        const GameObject* gameObject = GameObjectIfAwake(*order[i + 1]);
        const Transform* transform = gameObject != nullptr ? LeadingTransform(*gameObject, *transformType) : nullptr;
        if (const TransformHierarchy* hierarchy = transform != nullptr ? transform->GetHierarchy() : nullptr)
        {
            // A hierarchy is one block: its header, then its element arrays.
            for (int line = 0; line < 5; ++line)
                b2PrefetchLine(reinterpret_cast<const char*>(hierarchy) + 64 * line);
            // The loop covers the first 320 bytes of the hierarchy. An element with a high index
            // can lie beyond them, so its local transform is asked for by itself.
            b2PrefetchLine(&hierarchy->m_LocalTRS[transform->GetElementIndex()]);
        }
    }
}

// A pose read from a transform on a collection job, to be applied on the calling thread.
struct BodySyncRecord
{
    Rigidbody2D* body;
    float x, y, angle;
    // Which part passed its threshold. SyncRigidbodies applies the whole pose in either case and
    // uses these flags only to choose which pending moves to end.
    bool positionMoved;
    bool angleMoved;
};

struct RigidbodySyncJobs
{
    // One array per job index, so that jobs can append without a lock. The split also fixes the
    // order in which the records are applied later.
    dynamic_array<BodySyncRecord> records[PhysicsManager2D::kSyncArrayCount];
    // Total over all the arrays. It lets SyncRigidbodies leave early when transforms were reported
    // but none had moved far enough to matter.
    std::atomic<uint32_t> count{0};
};

// Runs on job threads: reads transforms and the solver bodies' poses, writes only the body's own
// current pose and its job's array.
void CollectChangedRigidbodies(void* userData, uint32_t jobIndex, const TransformElement* elements,
                               const uint64_t* masks, uint32_t count)
{
    (void)masks;
    RigidbodySyncJobs& jobs = *static_cast<RigidbodySyncJobs*>(userData);
    dynamic_array<BodySyncRecord>& out = jobs.records[jobIndex % PhysicsManager2D::kSyncArrayCount];
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = elements[i].hierarchy->m_Transforms[elements[i].index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        Rigidbody2D* body =
            static_cast<Rigidbody2D*>(gameObject->FindComponentOfType(Rigidbody2D::GetClassTypeRecord()));
        if (body == nullptr || body->GetBody() == nullptr)
            continue;
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        const float angle = ZAngleOfRotation(rotation);
        Rigidbody2D::MotionState& state = body->GetMotionState();
        // The current pose follows the transform even when the change is too small to be recorded
        // below.
        state.currentPose.position = position;
        state.currentPose.rotation = rotation;
        // Compared with the pose the solver holds, not the pose last seen on the transform: a run of
        // moves each below the thresholds then still reaches the body once they add up.
        const b2Body& solverBody = *body->GetBody();
        const float dx = position.x - solverBody.GetPosition().x;
        const float dy = position.y - solverBody.GetPosition().y;
        // The squared distance is compared, so the threshold is 1e-4 units. A single move of
        // 0.00005 gives 2.5e-9 and is passed over; after three such moves the offset is 0.00015,
        // which gives 2.25e-8 and is recorded.
        const bool positionMoved = dx * dx + dy * dy > 1e-8f;
        const bool angleMoved = std::fabs(angle - solverBody.GetAngle()) > 1e-4f;
        if (!positionMoved && !angleMoved)
            continue;
        out.push_back(BodySyncRecord{body, position.x, position.y, angle, positionMoved, angleMoved});
        // Relaxed order is enough because the counter guards no other memory: the records are read
        // only after ProcessChangedTransforms has returned.
        jobs.count.fetch_add(1, std::memory_order_relaxed);
    }
}

void OnRigidbodyHierarchyChanged(const TransformElement* elements, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = elements[i].hierarchy->m_Transforms[elements[i].index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        if (Rigidbody2D* body =
                static_cast<Rigidbody2D*>(gameObject->FindComponentOfType(Rigidbody2D::GetClassTypeRecord())))
        {
            // The new ancestors may hold a different body, so the parent link is found again
            // before the body is placed in a depth list. WriteBackBody relies on that link.
            body->FindParentBody(nullptr);
            // The depth may have changed: relinking keeps the parent-before-child order.
            if (body->GetBody() != nullptr && s_Manager != nullptr)
                s_Manager->AddRigidbody(*body);
        }
    }
}

// Every enabled collider of the game object, in component order.
template <class Visit> void ForEachEnabledCollider(GameObject& gameObject, const Visit& visit)
{
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        // The cast gives null for components of other kinds. CollectChangedColliders runs this on
        // job threads, so its visitor must keep its writes to the job's own array.
        Collider2D* collider = dynamic_cast<Collider2D*>(gameObject.GetComponentAt(i));
        if (collider != nullptr && collider->GetEnabled())
            visit(*collider);
    }
}

void OnColliderHierarchyChanged(const TransformElement* elements, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = elements[i].hierarchy->m_Transforms[elements[i].index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        // A new parent can put a different body above the collider, so each enabled collider works
        // out its attachment again.
        if (gameObject != nullptr)
            ForEachEnabledCollider(*gameObject, [](Collider2D& collider) { collider.ReevaluateAttachment(); });
    }
}

struct ColliderSyncJobs
{
    // There is no counter here as there is for bodies: SyncColliders walks the arrays directly,
    // and empty ones cost next to nothing.
    dynamic_array<Collider2D*> records[PhysicsManager2D::kSyncArrayCount];
};

// Runs on job threads: recomputes where each collider attaches and records those whose shapes
// would come out different.
void CollectChangedColliders(void* userData, uint32_t jobIndex, const TransformElement* elements, const uint64_t* masks,
                             uint32_t count)
{
    (void)masks;
    ColliderSyncJobs& jobs = *static_cast<ColliderSyncJobs*>(userData);
    dynamic_array<Collider2D*>& out = jobs.records[jobIndex % PhysicsManager2D::kSyncArrayCount];
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = elements[i].hierarchy->m_Transforms[elements[i].index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        ForEachEnabledCollider(*gameObject,
                               [&out](Collider2D& collider)
                               {
                                   // The fresh matrix goes into a local and is compared with the
                                   // stored one, so the collider's shapes stay as they are until
                                   // SyncColliders refreshes them on the calling thread.
                                   Matrix4x4f colliderToBody;
                                   collider.ComputeAttachment(nullptr, colliderToBody);
                                   const Rigidbody2D* body = collider.GetAttachedRigidbody(true);
                                   const Transform* bodyTransform = body != nullptr ? TransformOf(*body) : nullptr;
                                   // Scale is compared apart from the matrix, against the scale
                                   // the shapes were built with. A collider with no body, or whose
                                   // body has no transform, counts as having scale 1.
                                   const Vector3f scale = bodyTransform != nullptr ? bodyTransform->GetLocalScale()
                                                                                   : Vector3f(1.0f, 1.0f, 1.0f);
                                   const Vector3f built = collider.GetBuildScale();
                                   const float dx = scale.x - built.x, dy = scale.y - built.y, dz = scale.z - built.z;
                                   // The limit is 1e-5 in scale, squared. A change of x from 1 to
                                   // 1.001 gives 1e-6, well over 1e-10, so the shapes are rebuilt
                                   // and the matrix loop below is skipped.
                                   bool changed = dx * dx + dy * dy + dz * dz > 1e-10f;
                                   const Matrix4x4f& stored = collider.GetColliderToBody();
                                   for (int e = 0; e < 16 && !changed; ++e)
                                       changed = std::fabs(colliderToBody.m_Data[e] - stored.m_Data[e]) > 1e-5f;
                                   if (changed)
                                       out.push_back(&collider);
                               });
    }
}
} // namespace

// Null before Initialize and after Cleanup.
PhysicsManager2D* GetPhysicsManager2D()
{
    return s_Manager;
}

// Starts with no world. A system id of -1 means not registered, which the code that uses the ids
// tests for with a sign check. The step length of 0 keeps Interpolate idle until a first step has
// run.
PhysicsManager2D::PhysicsManager2D(MemoryLabel label)
    : m_Label(label), m_World(nullptr), m_GroundBody(nullptr), m_ContactFilter(nullptr), m_InterpolatedHead(nullptr),
      m_InterpolatedTail(nullptr), m_RebuildInterpolated(false), m_Simulating(false), m_LastStepTime(0.0),
      m_LastStepLength(0.0f), m_RigidbodySystem(-1), m_ColliderSystem(-1), m_RigidbodyHierarchySystem(-1),
      m_ColliderHierarchySystem(-1), m_ColliderUses(label)
{
}

PhysicsManager2D::~PhysicsManager2D()
{
    DestroyWorld();
}

void PhysicsManager2D::CreateWorld(const b2Vec2& gravity)
{
    // An existing world is kept as it is, and the gravity passed in is then ignored. To change
    // worlds, DestroyWorld must come first.
    if (m_World != nullptr)
        return;
    m_World = EngineNew<b2World>(m_Label, gravity);
    m_World->SetContactListener(this);
    // The manager owns the filter and the world only points to it, so DestroyWorld has to delete
    // it separately.
    m_ContactFilter = EngineNew<WorldContactFilter2D>(m_Label);
    m_World->SetContactFilter(m_ContactFilter);
    // The ground body belongs to the manager and is in no depth list. Because of it an empty world
    // has a body count of 1, which IsWorldEmpty depends on.
    b2BodyDef ground;
    ground.type = b2_staticBody;
    m_GroundBody = m_World->CreateBody(&ground);
    RegisterTransformSystems();
}

void PhysicsManager2D::DestroyWorld()
{
    if (m_World == nullptr)
        return;
    // Colliders and bodies still alive lose their solver objects with the world.
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    // Colliders are gathered before any is told, so the fixture lists are not being walked while
    // colliders drop their fixtures. The search keeps entries unique: a collider with three
    // fixtures is told once.
    for (b2Body* body = m_World->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        {
            Collider2D* collider = static_cast<Collider2D*>(fixture->GetUserData());
            if (collider != nullptr && std::find(colliders.begin(), colliders.end(), collider) == colliders.end())
                colliders.push_back(collider);
        }
    }
    for (Collider2D* collider : colliders)
        collider->ForgetDestroyedFixtures();
    ForgetJointsOfWorld();
    for (DepthList& list : m_DepthLists)
    {
        // The loop ends because RemoveRigidbody takes the head out of its list each time round.
        // Tracking is switched off while the system ids are still valid; after
        // UnregisterTransformSystems they are -1 and SetTransformInterest would do nothing.
        while (Rigidbody2D* body = list.head)
        {
            TrackRigidbodyTransform(*body, false);
            RemoveRigidbody(*body);
            body->ForgetDestroyedBody();
        }
    }
    ClearInterpolated();
    UnregisterTransformSystems();
    ClearContactPairs();
    // While the queue is marked busy its storage is left alone, so it is not freed under the code
    // that is using it.
    if (!m_DeliveryQueueBusy)
        m_DeliveryQueue.clear_dealloc();
    // The world lets go of the filter before the filter is deleted, so the calls that follow
    // cannot reach it through a dangling pointer.
    m_World->SetContactFilter(nullptr);
    EngineDelete(m_ContactFilter, m_Label);
    m_ContactFilter = nullptr;
    m_World->DestroyBody(m_GroundBody);
    m_GroundBody = nullptr;
    EngineDelete(m_World, m_Label);
    m_World = nullptr;
}

// The two change systems are polled by the sync methods, while the two hierarchy systems call
// back. If a dispatch is missing its ids stay -1, and the matching sync or tracking does nothing.
void PhysicsManager2D::RegisterTransformSystems()
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
    {
        m_RigidbodySystem = dispatch->RegisterSystem(kAllTransformChanges);
        m_ColliderSystem = dispatch->RegisterSystem(kAllTransformChanges);
    }
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
    {
        m_RigidbodyHierarchySystem = dispatch->RegisterSystem(kHierarchyParentChanged, &OnRigidbodyHierarchyChanged);
        m_ColliderHierarchySystem = dispatch->RegisterSystem(kHierarchyParentChanged, &OnColliderHierarchyChanged);
    }
}

void PhysicsManager2D::UnregisterTransformSystems()
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
    {
        dispatch->UnregisterSystem(&m_RigidbodySystem);
        dispatch->UnregisterSystem(&m_ColliderSystem);
    }
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
    {
        dispatch->UnregisterSystem(&m_RigidbodyHierarchySystem);
        dispatch->UnregisterSystem(&m_ColliderHierarchySystem);
    }
    // The ids are reset even when a dispatch has already gone, so that no old id is used with a
    // later registration.
    m_RigidbodySystem = m_ColliderSystem = m_RigidbodyHierarchySystem = m_ColliderHierarchySystem = -1;
}

bool PhysicsManager2D::IsWorldEmpty() const
{
    if (m_World == nullptr)
        return true;
    // The single body allowed is the ground body. One rigidbody makes the count 2. The ground's
    // own fixtures are checked as well, because one there leaves the body count at 1 and still
    // makes the world occupied.
    return m_World->GetBodyCount() == 1 && m_World->GetJointCount() == 0 && m_GroundBody != nullptr &&
           m_GroundBody->GetFixtureCount() == 0 && m_GroundBody->GetJointList() == nullptr;
}

void PhysicsManager2D::RecreateWorldIfEmpty()
{
    // A world in use is left untouched. A missing or empty one is built afresh, which is how it
    // picks up the gravity now in the settings.
    if (m_World != nullptr && !IsWorldEmpty())
        return;
    DestroyWorld();
    const Physics2DSettings* settings = GetPhysics2DSettings();
    const Vector2f gravity = settings != nullptr ? settings->m_Gravity : Vector2f(0.0f, -9.81f);
    CreateWorld(b2Vec2(gravity.x, gravity.y));
}

void PhysicsManager2D::AddRigidbody(Rigidbody2D& body)
{
    // Unlinking first makes this usable for relinking too: a body whose depth changed leaves its
    // old list before it joins the new one, and so is never in two.
    Unlink(body);
    const int32_t depth = DepthOf(body);
    DepthList& list = m_DepthLists[depth];
    body.m_DepthListIndex = depth;
    m_WriteBackOrderStale = true;
    body.m_DepthPrevious = list.tail;
    body.m_DepthNext = nullptr;
    if (list.tail != nullptr)
        list.tail->m_DepthNext = &body;
    else
        list.head = &body;
    list.tail = &body;
    // The interpolation list is not edited here. The flag makes the next step rebuild it during
    // the write-back, so it comes out in the same parent-before-child order.
    m_RebuildInterpolated = true;
}

void PhysicsManager2D::RemoveRigidbody(Rigidbody2D& body)
{
    Unlink(body);
    Rigidbody2D::MotionState& state = body.GetMotionState();
    // An entry alone in the list has no neighbours, so its null links look like those of an
    // unlisted one; the comparison with the head tells them apart. Removing it then sets both head
    // and tail to null.
    const bool linked = state.previous != nullptr || state.next != nullptr || m_InterpolatedHead == &state;
    if (linked)
    {
        if (state.previous != nullptr)
            state.previous->next = state.next;
        else
            m_InterpolatedHead = state.next;
        if (state.next != nullptr)
            state.next->previous = state.previous;
        else
            m_InterpolatedTail = state.previous;
        state.next = state.previous = nullptr;
    }
    m_RebuildInterpolated = true;
}

void PhysicsManager2D::Unlink(Rigidbody2D& body)
{
    // A negative index means the body is in no list, so unlinking twice does no harm.
    if (body.m_DepthListIndex < 0)
        return;
    // The flat order still holds this body's pointer. Marking it stale makes WriteBack remake it
    // before it reads another entry.
    m_WriteBackOrderStale = true;
    DepthList& list = m_DepthLists[body.m_DepthListIndex];
    if (body.m_DepthPrevious != nullptr)
        body.m_DepthPrevious->m_DepthNext = body.m_DepthNext;
    else
        list.head = body.m_DepthNext;
    if (body.m_DepthNext != nullptr)
        body.m_DepthNext->m_DepthPrevious = body.m_DepthPrevious;
    else
        list.tail = body.m_DepthPrevious;
    body.m_DepthNext = body.m_DepthPrevious = nullptr;
    body.m_DepthListIndex = -1;
}

void PhysicsManager2D::LinkInterpolated(Rigidbody2D::MotionState& state)
{
    // The links are overwritten without a look at their old values, so the state must not already
    // be in the list.
    state.previous = m_InterpolatedTail;
    state.next = nullptr;
    if (m_InterpolatedTail != nullptr)
        m_InterpolatedTail->next = &state;
    else
        m_InterpolatedHead = &state;
    m_InterpolatedTail = &state;
}

void PhysicsManager2D::ClearInterpolated()
{
    for (Rigidbody2D::MotionState* state = m_InterpolatedHead; state != nullptr;)
    {
        // The next entry is saved before the links are cleared. Clearing them matters because
        // RemoveRigidbody judges by the links whether a state is listed.
        Rigidbody2D::MotionState* next = state->next;
        state->next = state->previous = nullptr;
        state = next;
    }
    m_InterpolatedHead = m_InterpolatedTail = nullptr;
}

// The change system and the re-parenting callback watch the transform, or stop watching it.
static void SetTransformInterest(Transform& transform, int32_t changeSystem, int32_t hierarchySystem, bool interested)
{
    // The hierarchy is dereferenced without a check; both tracking methods make sure it exists
    // before they call this.
    TransformHierarchy& hierarchy = *transform.GetHierarchy();
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch(); dispatch != nullptr && changeSystem >= 0)
        dispatch->SetSystemInterested(hierarchy, transform.GetElementIndex(), changeSystem, interested);
    if (hierarchySystem >= 0)
        TransformHierarchyChangeDispatch::SetSystemInterested(hierarchy, transform.GetElementIndex(), hierarchySystem,
                                                              interested);
}

void PhysicsManager2D::TrackRigidbodyTransform(Rigidbody2D& body, bool track)
{
    Transform* transform = TransformOf(body);
    if (transform == nullptr || transform->GetHierarchy() == nullptr)
        return;
    // Interest is switched directly, without the count of users that colliders need.
    SetTransformInterest(*transform, m_RigidbodySystem, m_RigidbodyHierarchySystem, track);
}

void PhysicsManager2D::TrackColliderTransform(Collider2D& collider, bool track)
{
    Transform* transform = TransformOf(collider);
    if (transform == nullptr || transform->GetHierarchy() == nullptr)
        return;
    // Several colliders on one game object share one transform, so interest is counted per object.
    // With two colliders, the first sets the count to 1 and turns interest on, the second only
    // makes it 2. Removing one leaves 1 and changes nothing; removing the other reaches 0, turns
    // interest off and erases the entry.
    const int32_t id = collider.GetGameObjectInstanceID();
    size_t index = 0;
    while (index < m_ColliderUses.size() && m_ColliderUses[index].gameObjectID != id)
        ++index;
    bool changeInterest;
    if (track)
    {
        if (index == m_ColliderUses.size())
            m_ColliderUses.push_back(ColliderUse{id, 0});
        changeInterest = ++m_ColliderUses[index].count == 1;
    }
    else
    {
        // Stopping an object that was not being tracked is ignored, which keeps the count from
        // going below zero.
        if (index == m_ColliderUses.size())
            return;
        changeInterest = --m_ColliderUses[index].count == 0;
        if (changeInterest)
            m_ColliderUses.erase(m_ColliderUses.begin() + index);
    }
    if (!changeInterest)
        return;
    SetTransformInterest(*transform, m_ColliderSystem, m_ColliderHierarchySystem, track);
}

void PhysicsManager2D::DiscardContactsWhenNotPlaying()
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    // Contacts are dropped only outside play and with automatic simulation on. When stepping is
    // left to scripts, or the settings are missing, they stay.
    if (m_World == nullptr || IsPlaying() || settings == nullptr || !settings->m_AutoSimulation)
        return;
    m_World->DestroyAllContacts();
}

void PhysicsManager2D::FixedUpdate()
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    // Missing settings count as automatic simulation being on. With it off, the world advances
    // only through direct calls to Simulate.
    if (settings == nullptr || settings->m_AutoSimulation)
        Simulate(FixedDeltaTime());
}

bool PhysicsManager2D::Simulate(float step)
{
    // Having nothing to simulate counts as success. This comes before the argument checks, so even
    // a negative step returns true, without a warning, on an empty world.
    if (m_World == nullptr || IsWorldEmpty())
        return true;
    if (step < 0.0f)
    {
        WarningString("Physics2D.Simulate(...) was called with a negative time.  This is not supported therefore the "
                      "simulation was not run.");
        return false;
    }
    if (m_Simulating)
    {
        WarningString("Physics2D.Simulate(...) was called from a physics callback.  This is not supported as it can "
                      "cause many side effects therefore the simulation was not run.");
        return false;
    }
    // Stays set until contacts have been dispatched, so a call made from a contact callback or
    // during the write-back is refused above.
    m_Simulating = true;
    // Transforms moved since the last sync must reach the solver first. Otherwise the step would
    // start from old poses and the write-back would undo the moves.
    SyncTransforms();
    m_LastStepTime = GetFrameClock().GetFixedTime();
    m_LastStepLength = step;

    // Poses are shifted before the step, because the write-back then stores the new result in
    // nextPose. The list can hold bodies whose interpolation is now off; their poses are reset
    // instead.
    for (Rigidbody2D::MotionState* state = m_InterpolatedHead; state != nullptr; state = state->next)
    {
        if (!state->body->GetSimulated())
            continue;
        if (state->body->GetInterpolation() != kInterpolationNone)
            state->AdvancePoses();
        else
            state->ResetPoses(false);
    }

    const Physics2DSettings* settings = GetPhysics2DSettings();
    const int32_t velocityIterations = settings != nullptr ? settings->m_VelocityIterations : 8;
    const int32_t positionIterations = settings != nullptr ? settings->m_PositionIterations : 3;
    m_World->Step(step, velocityIterations, positionIterations);

    // The old list is emptied just before WriteBack links its bodies again. The flag stays set
    // until after the pass, since WriteBackBody reads it to know whether to link.
    if (m_RebuildInterpolated)
        ClearInterpolated();
    WriteBack();
    m_RebuildInterpolated = false;
    // The write-back moved transforms itself. Dropping those changes keeps the next sync from
    // treating the step's own results as moves made from outside.
    DiscardTransformChanges();
    BreakOverloadedJoints(step);
    // Contacts come after the write-back, so callbacks see transforms that already hold the result
    // of this step.
    DispatchContacts(nullptr, IsPlaying());
    m_Simulating = false;
    return true;
}

void PhysicsManager2D::RefreshWriteBackOrder()
{
    if (!m_WriteBackOrderStale)
        return;
    m_WriteBackOrder.clear();
    // Flattening the lists puts roots first, then their children, and so on. An array also lets
    // the prefetch look several bodies ahead by index, which linked lists would not.
    for (const DepthList& list : m_DepthLists)
    {
        for (Rigidbody2D* body = list.head; body != nullptr; body = body->m_DepthNext)
            m_WriteBackOrder.push_back(body);
    }
    m_WriteBackOrderStale = false;
}

// Parent before child: the depth lists in order. A body that joins or leaves the lists during the
// pass (a receiver of a transform change message may make or destroy one) remakes the order, and
// the pass goes on with the bodies it has not reached yet.
void PhysicsManager2D::WriteBack()
{
    const TransformAccess* access = GetTransformAccess();
    const ObjectTypeInfo* transformType = access != nullptr ? access->GetTransformType() : nullptr;
    // A fresh number for each pass marks the bodies already visited, so no flags need clearing
    // beforehand. It is only compared for equality.
    const uint32_t pass = ++m_WriteBackPass;
    RefreshWriteBackOrder();
    for (size_t i = 0; i < m_WriteBackOrder.size(); ++i)
    {
        PrefetchWriteBackAhead(m_WriteBackOrder.data(), m_WriteBackOrder.size(), i, transformType);
        Rigidbody2D& body = *m_WriteBackOrder[i];
        // After a restart this skips what is done. If handling the third body makes the order
        // stale, the walk begins again at the front, passes the marked bodies and resumes with
        // those not yet reached.
        if (body.m_WriteBackPass == pass)
            continue;
        body.m_WriteBackPass = pass;
        if (!body.GetSimulated())
            continue;
        WriteBackBody(body, transformType);
        if (m_WriteBackOrderStale)
        {
            RefreshWriteBackOrder();
            // The loop's increment wraps this to 0, so the remade order is walked from its start.
            i = size_t(-1);
        }
    }
}

void PhysicsManager2D::WriteBackBody(Rigidbody2D& body, const ObjectTypeInfo* transformType)
{
    b2Body* solverBody = body.GetBody();
    Rigidbody2D::MotionState& state = body.GetMotionState();
    // Moving a parent's transform carries its children along, so a body under another body is
    // placed again from the solver even when asleep. A static body at depth 1 or more is handled
    // for the same reason. Other bodies at rest are skipped, since their transforms already hold
    // the solver's pose.
    const Rigidbody2D* parent = body.GetParentBody();
    bool taken;
    if (solverBody == nullptr)
        taken = false;
    else if (parent != nullptr)
        taken = true;
    else
        taken = solverBody->IsAwake() || (body.GetBodyType() == kRigidbodyTypeStatic && body.m_DepthListIndex >= 1);
    Transform* transform = nullptr;
    if (taken)
    {
        const GameObject* gameObject = body.GetGameObjectPtr();
        // The quick check looks at the first component only. When that is not the transform, or
        // the type is unknown, the full lookup takes over.
        if (gameObject != nullptr && transformType != nullptr)
            transform = LeadingTransform(*gameObject, *transformType);
        if (transform == nullptr)
            transform = TransformOf(body);
    }
    if (transform != nullptr)
    {
        const bool parentAwake = parent != nullptr && !parent->IsSleeping();
        // Here the flow is reversed: a kinematic body under an awake parent follows the parent's
        // transform, so the solver takes its pose from the transform. The parent must have been
        // written already, which the depth order provides.
        if (body.GetBodyType() == kRigidbodyTypeKinematic && parentAwake)
        {
            Vector3f position;
            Quaternionf rotation;
            transform->GetPositionAndRotation(position, rotation);
            solverBody->SetTransform(b2Vec2(position.x, position.y), ZAngleOfRotation(rotation));
            solverBody->SetAwake(true);
            const Rigidbody2D::Pose pose{position, rotation};
            state.currentPose = pose;
            state.nextPose = pose;
        }
        else
        {
            // A pose that is not finite would spoil the transform and everything below it. The
            // body is reset first, and the lines below read its pose again afterwards.
            if (!std::isfinite(solverBody->GetPosition().x) || !std::isfinite(solverBody->GetPosition().y) ||
                !std::isfinite(solverBody->GetAngle()))
                body.ResetNonFiniteBody();
            Vector3f position;
            Quaternionf rotation;
            transform->GetPositionAndRotation(position, rotation);
            rotation = WithNonNegativeW(rotation);
            // Only the difference about z is applied, in front of the present rotation, so a tilt
            // about x or y survives. With the solver at 0.5 and the transform at 0.2 radians, the
            // transform is turned by a further 0.3.
            const float turn = solverBody->GetAngle() - ZAngleOfRotation(rotation);
            const Quaternionf newRotation =
                NormalizeSafe(AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), turn) * rotation);
            // The solver knows only x and y, so depth is kept from the transform.
            const Vector3f newPosition(solverBody->GetPosition().x, solverBody->GetPosition().y, position.z);
            transform->SetPositionAndRotation(newPosition, newRotation);
            // Both poses from the one local: copying the freshly stored pose reads it back
            // before the stores have landed.
            const Rigidbody2D::Pose pose{newPosition, newRotation};
            state.currentPose = pose;
            state.nextPose = pose;
        }
    }
    // Reached by bodies whose transform was not written too, so a requested move does not carry
    // over into the next step.
    state.EndPositionMove();
    if (state.rotationMovePending)
        state.EndRotationMove();
    // Bodies at rest are linked as well; Interpolate passes over them while they sleep.
    if (m_RebuildInterpolated && body.GetInterpolation() != kInterpolationNone)
        LinkInterpolated(state);
}

void PhysicsManager2D::DiscardTransformChanges()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (dispatch == nullptr)
        return;
    // Both systems are cleared in one call. An id of -1 must be left out, because a shift by a
    // negative amount is undefined.
    uint64_t systems = 0;
    if (m_RigidbodySystem >= 0)
        systems |= uint64_t(1) << m_RigidbodySystem;
    if (m_ColliderSystem >= 0)
        systems |= uint64_t(1) << m_ColliderSystem;
    if (systems != 0)
        dispatch->CheckAndClearChanges(systems);
}

void PhysicsManager2D::SyncTransforms()
{
    if (m_World == nullptr)
        return;
    // Bodies go first, so that colliders are refreshed on bodies that already hold their new pose.
    SyncRigidbodies();
    SyncColliders();
}

void PhysicsManager2D::SyncRigidbodies()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    // Queries sync before every call: with nothing changed, the job arrays are not even made.
    if (dispatch == nullptr || m_RigidbodySystem < 0 ||
        (dispatch->GetCombinedChanged() & (uint64_t(1) << m_RigidbodySystem)) == 0)
        return;
    RigidbodySyncJobs jobs;
    dispatch->ProcessChangedTransforms(uint64_t(1) << m_RigidbodySystem, &CollectChangedRigidbodies, &jobs);
    if (jobs.count.load(std::memory_order_relaxed) == 0)
        return;
    // Each array is one chunk of the change queue, filled by one job, so this order is the queue's
    // whatever the number of workers.
    for (const dynamic_array<BodySyncRecord>& records : jobs.records)
    {
        for (const BodySyncRecord& record : records)
        {
            Rigidbody2D& body = *record.body;
            // Checked again although the job checked it: applying earlier records runs other code,
            // and the body must still have its solver body here.
            if (body.GetBody() == nullptr)
                continue;
            body.GetBody()->SetTransform(b2Vec2(record.x, record.y), record.angle);
            body.RefreshColliderFilters();
            body.ApplyConstraints(false);
            body.RebuildAttachedJoints();
            Rigidbody2D::MotionState& state = body.GetMotionState();
            state.ResetPoses(true);
            // A pending move ends only for the part the transform changed. Shifting a body
            // sideways leaves a requested rotation in place.
            if (record.positionMoved)
                state.EndPositionMove();
            if (record.angleMoved)
                state.EndRotationMove();
        }
    }
}

void PhysicsManager2D::SyncColliders()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (dispatch == nullptr || m_ColliderSystem < 0 ||
        (dispatch->GetCombinedChanged() & (uint64_t(1) << m_ColliderSystem)) == 0)
        return;
    // The jobs only find the colliders that need work. The shapes are refreshed here on the
    // calling thread, after the jobs, because that changes the solver's world.
    ColliderSyncJobs jobs;
    dispatch->ProcessChangedTransforms(uint64_t(1) << m_ColliderSystem, &CollectChangedColliders, &jobs);
    for (const dynamic_array<Collider2D*>& records : jobs.records)
    {
        for (Collider2D* collider : records)
            collider->RefreshShapes(nullptr);
    }
}

void PhysicsManager2D::Interpolate()
{
    // Written as a negated comparison so that a NaN length is turned away along with zero, which
    // would otherwise be divided by below.
    if (m_World == nullptr || IsWorldEmpty() || m_InterpolatedHead == nullptr || !(m_LastStepLength > 0.0f))
        return;
    // Outside moves are taken in first; the poses written below would otherwise replace them
    // before the solver had seen them.
    SyncTransforms();
    const double elapsed = GetFrameClock().GetCurTime() - m_LastStepTime;
    // With a 0.02 s step and 0.005 s elapsed, alpha is 0.25, and a body going from x = 1 to x = 2
    // is shown at 1.25. Clamping holds it at the newest pose when a frame runs past the step.
    double alpha = elapsed / double(m_LastStepLength);
    alpha = alpha < 0.0 ? 0.0 : (alpha > 1.0 ? 1.0 : alpha);
    const float t = float(alpha);
    for (Rigidbody2D::MotionState* state = m_InterpolatedHead; state != nullptr; state = state->next)
    {
        Rigidbody2D& body = *state->body;
        if (!body.GetSimulated() || body.GetInterpolation() == kInterpolationNone || !state->posesValid ||
            body.IsSleeping())
            continue;
        Transform* transform = TransformOf(body);
        if (transform == nullptr)
            continue;
        // Depth comes from the transform in both modes, so changes to z made between steps are
        // kept.
        const float z = transform->GetPosition().z;
        Vector3f position;
        Quaternionf rotation;
        if (body.GetInterpolation() == kInterpolationInterpolate)
        {
            position = Vector3f(t * state->nextPose.position.x + (1.0f - t) * state->previousPose.position.x,
                                t * state->nextPose.position.y + (1.0f - t) * state->previousPose.position.y, z);
            rotation = Slerp(state->previousPose.rotation, state->nextPose.rotation, t);
        }
        else
        {
            // Extrapolation goes on from the newest pose using the elapsed time itself, not the
            // clamped alpha. At a velocity of 4 and 0.01 s elapsed, the body is shown 0.04 ahead.
            const Vector2f velocity = body.GetVelocity();
            position = Vector3f(state->nextPose.position.x + velocity.x * float(elapsed),
                                state->nextPose.position.y + velocity.y * float(elapsed), z);
            rotation = state->nextPose.rotation;
            if (std::fabs(body.GetAngularVelocity()) > 1e-5f)
            {
                // The turn uses the solver's angular velocity, which is in radians per second as
                // the quaternion needs. Below the threshold the rotation of the newest pose is
                // kept unchanged.
                const float omega = body.GetBody() != nullptr ? body.GetBody()->GetAngularVelocity() : 0.0f;
                rotation =
                    NormalizeSafe(AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), omega * float(elapsed)) * rotation);
            }
        }
        transform->SetPositionAndRotation(position, rotation);
        state->currentPose = Rigidbody2D::Pose{position, rotation};
    }
    // The transforms now show in-between poses that the solver does not hold. Unless these changes
    // are dropped, the next sync would push them into the bodies and disturb the simulation.
    DiscardTransformChanges();
}

GameObject* PhysicsManager2D::GetColliderHitTarget(Orvix::Component* collider)
{
    if (collider == nullptr)
        return nullptr;
    GameObject* gameObject = collider->GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    // A hit counts for the object that carries the body, so the parts of a compound body report
    // one target. A collider with no body above it reports its own object.
    if (Rigidbody2D* body = Rigidbody2D::FindBodyInParents(*gameObject, nullptr))
        return body->GetGameObjectPtr();
    return gameObject;
}

Vector2f PhysicsManager2D::GetRigidbodyVelocity(Orvix::Component* body)
{
    // The cast gives null both for a null pointer and for a component of another kind, and the
    // result is then a default vector.
    Rigidbody2D* rigidbody = dynamic_cast<Rigidbody2D*>(body);
    return rigidbody != nullptr ? rigidbody->GetVelocity() : Vector2f();
}

bool PhysicsManager2D::IsRigidbodyKinematic(Orvix::Component* body)
{
    Rigidbody2D* rigidbody = dynamic_cast<Rigidbody2D*>(body);
    return rigidbody != nullptr && rigidbody->GetBodyType() == kRigidbodyTypeKinematic;
}

void PhysicsManager2D::SyncTransformsIfAuto()
{
    // The setting is read on each call, so a change takes effect at the next one.
    const Physics2DSettings* settings = GetPhysics2DSettings();
    if (settings != nullptr && settings->m_AutoSyncTransforms)
        SyncTransforms();
}

void PhysicsManager2D::SetAutoSyncTransforms(bool value)
{
    if (Physics2DSettings* settings = GetPhysics2DSettings())
        settings->SetAutoSyncTransforms(value);
}

bool PhysicsManager2D::GetAutoSyncTransforms()
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    return settings == nullptr || settings->m_AutoSyncTransforms;
}

void PhysicsManager2D::ApplyParticleForces(const ParticleColliderForce* forces, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const ParticleColliderForce& entry = forces[i];
        Rigidbody2D* body = dynamic_cast<Rigidbody2D*>(entry.body);
        b2Body* solverBody = body != nullptr ? body->GetBody() : nullptr;
        // Forces move only dynamic bodies, so the others are skipped. Entries for the same body
        // add up until the solver's step uses them, and each one wakes the body.
        if (solverBody == nullptr || solverBody->GetType() != b2_dynamicBody)
            continue;
        // At the point: the force, and its moment about the centre of mass as torque.
        solverBody->ApplyForce(b2Vec2(entry.force.x, entry.force.y), b2Vec2(entry.point.x, entry.point.y), true);
    }
}

void PhysicsManager2D::CollideParticles(const float stepValues[4], const ParticleSweepBlock* blocks, int32_t blockCount,
                                        int32_t windowEnd, const ParticleCollisionFilter& filter,
                                        dynamic_array<ParticleCollisionHit>& hits,
                                        dynamic_array<ParticleColliderForce>& forces)
{
    PhysicsQuery2D::FindParticleCollisions(stepValues, blocks, blockCount, windowEnd, filter, hits, forces);
}

void PhysicsManager2D::TestParticlesAgainstColliders(ParticleTriggerBlock* blocks, int32_t blockCount,
                                                     Orvix::Component* const* colliders, int32_t colliderCount)
{
    // The trigger module gathers at most six colliders.
    Collider2D* shapes[8];
    // Entries that are null or not 2D colliders are left out and the rest close up: A, null, B
    // becomes A, B with a count of 2. Positions here may therefore differ from those in the input.
    // The limit of 8 protects the array.
    int32_t count = 0;
    for (int32_t i = 0; i < colliderCount && count < 8; ++i)
        if (Collider2D* collider = dynamic_cast<Collider2D*>(colliders[i]))
            shapes[count++] = collider;
    if (count > 0)
        PhysicsQuery2D::TestParticlesAgainstColliders(blocks, blockCount, shapes, count);
}

namespace Physics2DModule
{
void Initialize()
{
    // A second call keeps the existing manager. No world is made here; that waits for CreateWorld.
    if (s_Manager != nullptr)
        return;
    s_Manager = EngineNew<PhysicsManager2D>(kMemPhysics2D, kMemPhysics2D);
    SetIPhysics2D(s_Manager);
}

void Cleanup()
{
    if (s_Manager == nullptr)
        return;
    // The interface slot is emptied first, so nothing reaches the manager through it during
    // destruction. The static pointer is cleared last, so it is still valid while the destructor
    // takes the world down.
    SetIPhysics2D(nullptr);
    EngineDelete(s_Manager, kMemPhysics2D);
    s_Manager = nullptr;
}
} // namespace Physics2DModule
