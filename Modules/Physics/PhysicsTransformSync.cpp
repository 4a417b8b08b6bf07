// Transforms and the kit scene kept in step: script changes of transforms reach the bodies and
// colliders before a step and before queries, simulated poses go back to the transforms parent
// before child, and interpolated bodies are blended between fixed steps.
#include "Modules/Physics/PhysicsTransformSync.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Modules/Physics/PhysicsCollider.h"
#include "Modules/Physics/PhysicsKitConversions.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobBlockRanges.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/Behaviours/FrameClock.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/Modules/PhysicsMessages.h"

using namespace physx;

namespace
{
// The change kinds of each system, in PhysicsTransformSystem order.
const uint32_t kSystemKinds[kPhysicsTransformSystemCount] = {
    kTransformChangeScaleBit,
    kTransformChangePositionBit | kTransformChangeRotationBit,
    kTransformChangePositionBit | kTransformChangeRotationBit | kTransformChangeScaleBit,
    kTransformChangeAnimatedBit,
};
// Masks of PhysicsTransformSystem positions, not of dispatch handles.
// GetPhysicsTransformSystemBits turns them into the bits the dispatch understands.
const uint32_t kColliderSystems = (1u << kPhysicsColliderScaleSystem) | (1u << kPhysicsColliderMoveSystem);
// Both body systems are fetched together, so one pass in SyncTransforms can tell from the mask
// whether a change was animated or a teleport.
const uint32_t kRigidbodySystems = (1u << kPhysicsRigidbodyChangeSystem) | (1u << kPhysicsRigidbodyAnimatedSystem);
// The tables of the interpolation pass stay on the stack below this size.
const size_t kInterpolationStackBytes = 2000;
// Lower bound on the block size, so a small number of bodies isn't spread over many tiny jobs.
const int kMinimumPosesPerJob = 256;

// Handles given out by the change dispatch, with -1 for a system that isn't registered. A handle
// is used as a bit index into a 64-bit mask, so -1 has to be filtered out before any shift.
int32_t s_Systems[kPhysicsTransformSystemCount] = {-1, -1, -1, -1};
int32_t s_HierarchySystem = -1;

// The element names a slot in a hierarchy, not a transform. The result can be null as far as the
// callers here are concerned, and each of them checks it.
Transform* TransformOfElement(const TransformElement& element)
{
    return element.hierarchy->m_Transforms[element.index];
}

// Gives null for a component without a game object, so callers must test the result before writing
// a pose.
Transform* TransformOfComponent(const Orvix::Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
}

// Visits colliders of derived classes too, because the test is a dynamic_cast. The component count
// is read again on each pass while the index moves on, so a visitor that adds or removes
// components could skip one or meet one twice.
template <class Visit> void ForEachCollider(GameObject& gameObject, const Visit& visit)
{
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (PhysicsCollider* collider = dynamic_cast<PhysicsCollider*>(gameObject.GetComponentAt(i)))
            visit(*collider);
    }
}

// Callback of the hierarchy system, installed by RegisterPhysicsTransformSystems. Colliders are
// told first, then the body on the same object is put into the bucket of its new depth.
void OnTransformHierarchyChanged(const TransformElement* elements, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = TransformOfElement(elements[i]);
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        ForEachCollider(*gameObject, [](PhysicsCollider& collider) { collider.OnTransformHierarchyChanged(); });
        // A body under another parent may have another depth: its bucket keeps parents written first.
        Rigidbody* body = static_cast<Rigidbody*>(gameObject->FindComponentOfType(Rigidbody::GetClassTypeRecord()));
        // A body outside the buckets has no place to correct. AwakeAfterLoad links it when it
        // enters the scene.
        if (body != nullptr && body->GetOrderNode().IsInList())
            body->RelinkByDepth();
    }
}

void WritePose(Transform& transform, const PxTransform& pose)
{
    transform.SetPositionAndRotation(FromKit(pose.p), FromKit(pose.q));
}

// The previous poses of a step, recorded in job blocks; the table and the records it points to are
// one temporary block, freed by the final job.
struct PoseRecording
{
    // One range of list positions per job block; RecordPoseBlock picks its own by the block index.
    BlockRange ranges[kMaxJobBlockCount];
    // Points just behind this struct inside the same allocation, so it must not be freed on its
    // own.
    RigidbodyInterpolationState** states;
};

// Job body. Blocks cover separate ranges, and a state's node sits in the interpolation list once,
// so each state is written by a single job without a lock.
void RecordPoseBlock(void* userData, unsigned index)
{
    const PoseRecording& recording = *static_cast<PoseRecording*>(userData);
    const BlockRange& range = recording.ranges[index];
    for (int64_t i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
    {
        RigidbodyInterpolationState& state = *recording.states[i];
        // Cleared for every listed body, even those that record nothing below. This ends the pause
        // that InvalidateInterpolationPose put on InterpolateRigidbodies after a teleport.
        state.poseInvalid = false;
        const PxRigidDynamic* actor = state.body->GetActor();
        // Extrapolation works from the current pose and velocities alone, so only interpolating
        // bodies need a previous pose.
        if (state.body->GetInterpolation() != Rigidbody::kInterpolate || actor == nullptr)
            continue;
        const PxTransform pose = actor->getGlobalPose();
        state.previousPosition = FromKit(pose.p);
        state.previousRotation = FromKit(pose.q);
    }
}

// One free is enough, since the pointer table shares the block with the recording.
void FreePoseRecording(void* userData)
{
    ENGINE_FREE(kMemTempJobAlloc, userData);
}

// A sortable record for one body. The depth is copied in so that sorting doesn't walk the
// transforms, and order is the position in the interpolation list, which breaks ties between equal
// depths.
struct InterpolationEntry
{
    RigidbodyInterpolationState* state;
    Transform* transform;
    uint32_t depth;
    uint32_t order;
};

// The rotation of the angular velocity over the time, applied after the rotation.
Quaternionf ExtrapolateRotation(const Quaternionf& rotation, const Vector3f& angular, float elapsed)
{
    const float speed = Magnitude(angular);
    // Guards the division by speed below. Written as a negated comparison so that a NaN speed also
    // returns the rotation unchanged.
    if (!(speed > 1e-5f))
        return rotation;
    const float halfAngle = 0.5f * speed * elapsed;
    // Dividing by speed here normalises the axis and scales it by the sine in one go. With 3.1416
    // rad/s about y and 0.5 s, halfAngle is 0.785, so turn becomes about (0, 0.707, 0, 0.707), a
    // quarter turn.
    const float s = std::sin(halfAngle) / speed;
    Quaternionf turn(angular.x * s, angular.y * s, angular.z * s, std::cos(halfAngle));
    const float norm = std::sqrt(turn.x * turn.x + turn.y * turn.y + turn.z * turn.z + turn.w * turn.w);
    if (!(norm >= 1e-5f))
        return rotation;
    turn = turn * (1.0f / norm);
    // The turn stands on the left because the angular velocity is given in world space; the other
    // order would turn about the body's own axes.
    return turn * rotation;
}
} // namespace

// The change systems and the hierarchy system come from separate dispatches and register
// independently, so a missing dispatch leaves only its own handles at -1. A later call fills in
// whatever is still unregistered.
void RegisterPhysicsTransformSystems()
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
    {
        for (int i = 0; i < kPhysicsTransformSystemCount; ++i)
        {
            if (s_Systems[i] < 0)
                s_Systems[i] = dispatch->RegisterSystem(kSystemKinds[i]);
        }
    }
    TransformHierarchyChangeDispatch* hierarchy = GetTransformHierarchyChangeDispatch();
    if (hierarchy != nullptr && s_HierarchySystem < 0)
        s_HierarchySystem = hierarchy->RegisterSystem(kHierarchyParentChanged, &OnTransformHierarchyChanged);
}

// Handles return to -1 even when the dispatch is already gone, so no stale handle reaches a mask
// and a later registration starts afresh.
void UnregisterPhysicsTransformSystems()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    for (int32_t& system : s_Systems)
    {
        if (dispatch != nullptr && system >= 0)
            dispatch->UnregisterSystem(&system);
        system = -1;
    }
    TransformHierarchyChangeDispatch* hierarchy = GetTransformHierarchyChangeDispatch();
    if (hierarchy != nullptr && s_HierarchySystem >= 0)
        hierarchy->UnregisterSystem(&s_HierarchySystem);
    s_HierarchySystem = -1;
}

// The argument indexes the table directly, so it must be one of the four systems and not the
// count.
int32_t GetPhysicsTransformSystem(PhysicsTransformSystem system)
{
    return s_Systems[system];
}

// Translates system positions into dispatch handles. If the collider scale and move systems hold
// handles 5 and 6, a systemMask of 3 gives 0x60. Unregistered systems add nothing, so a result of
// 0 means there is nothing to ask the dispatch for.
uint64_t GetPhysicsTransformSystemBits(uint32_t systemMask)
{
    uint64_t bits = 0;
    for (int i = 0; i < kPhysicsTransformSystemCount; ++i)
    {
        if ((systemMask & (1u << i)) != 0 && s_Systems[i] >= 0)
            bits |= uint64_t(1) << s_Systems[i];
    }
    return bits;
}

// Interest is stored per hierarchy slot, so it is set through the transform's current hierarchy
// and index. A changeSystem of -1 skips the change part, while the hierarchy part is still handled
// if asked for.
void SetPhysicsTransformInterest(Transform& transform, int32_t changeSystem, bool watchHierarchy, bool interested)
{
    TransformHierarchy* hierarchy = transform.GetHierarchy();
    if (hierarchy == nullptr)
        return;
    const uint32_t index = transform.GetElementIndex();
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    // The dispatch is told only when the bit changes.
    if (dispatch != nullptr && changeSystem >= 0 &&
        dispatch->IsSystemInterested(*hierarchy, index, changeSystem) != interested)
        dispatch->SetSystemInterested(*hierarchy, index, changeSystem, interested);
    if (watchHierarchy && s_HierarchySystem >= 0 &&
        TransformHierarchyChangeDispatch::IsSystemInterested(*hierarchy, index, s_HierarchySystem) != interested)
        TransformHierarchyChangeDispatch::SetSystemInterested(*hierarchy, index, s_HierarchySystem, interested);
}

void SetRigidbodyTransformInterest(Rigidbody& body, bool interested)
{
    Transform* transform = TransformOfComponent(body);
    if (transform == nullptr)
        return;
    // The hierarchy watch is requested with the first call only; one registration is enough for
    // both body systems.
    SetPhysicsTransformInterest(*transform, s_Systems[kPhysicsRigidbodyChangeSystem], true, interested);
    SetPhysicsTransformInterest(*transform, s_Systems[kPhysicsRigidbodyAnimatedSystem], false, interested);
}

// The animated body system is left out on purpose of the mask, so a pending animated change
// survives this call and is still delivered by the next SyncTransforms.
void DiscardPhysicsTransformChanges()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    const uint64_t systems = GetPhysicsTransformSystemBits(kColliderSystems | (1u << kPhysicsRigidbodyChangeSystem));
    if (dispatch != nullptr && systems != 0)
        dispatch->CheckAndClearChanges(systems);
}

// Carries pending transform changes to the kit scene, bodies first and colliders second, so the
// collider callbacks run when the bodies on changed transforms already have their new poses.
// Fetching is skipped for systems that aren't registered.
void PhysicsManager::SyncTransforms()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (dispatch == nullptr)
        return;
    dynamic_array<TransformElement> changed(kMemTempAlloc);
    dynamic_array<uint64_t> masks(kMemTempAlloc);
    const uint64_t bodySystems = GetPhysicsTransformSystemBits(kRigidbodySystems);
    if (bodySystems != 0 && dispatch->GetChangedTransformsWithMasks(bodySystems, changed, masks) != 0)
    {
        const uint64_t animated = GetPhysicsTransformSystemBits(1u << kPhysicsRigidbodyAnimatedSystem);
        for (size_t i = 0; i < changed.size(); ++i)
        {
            Transform* transform = TransformOfElement(changed[i]);
            GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
            Rigidbody* body =
                gameObject != nullptr
                    ? static_cast<Rigidbody*>(gameObject->FindComponentOfType(Rigidbody::GetClassTypeRecord()))
                    : nullptr;
            // The argument says whether to teleport. A change that carries the animated bit passes
            // false, even if the plain change bit is set as well, so the actor isn't thrown to the
            // new pose.
            if (body != nullptr)
                body->TransformChanged((masks[i] & animated) == 0);
        }
    }
    const uint64_t colliderSystems = GetPhysicsTransformSystemBits(kColliderSystems);
    if (colliderSystems != 0 && dispatch->GetChangedTransformsWithMasks(colliderSystems, changed, masks) != 0)
    {
        const uint64_t scale = GetPhysicsTransformSystemBits(1u << kPhysicsColliderScaleSystem);
        const uint64_t move = GetPhysicsTransformSystemBits(1u << kPhysicsColliderMoveSystem);
        for (size_t i = 0; i < changed.size(); ++i)
        {
            Transform* transform = TransformOfElement(changed[i]);
            GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
            if (gameObject == nullptr)
                continue;
            const uint64_t mask = masks[i];
            ForEachCollider(*gameObject,
                            [mask, scale, move](PhysicsCollider& collider)
                            {
                                // Scale is handled before the move, and one collider can get both
                                // calls when its transform changed in both ways.
                                if ((mask & scale) != 0)
                                    collider.OnTransformScaleChanged();
                                if ((mask & move) != 0)
                                    collider.OnTransformMoved(false);
                            });
        }
    }
}

// Read accessors such as GetPosition go through here, so whether they see unsynced script moves
// depends on this setting.
void PhysicsManager::AutoSyncTransforms()
{
    if (m_AutoSyncTransforms)
        SyncTransforms();
}

// Unlinks first, so adding a state again moves it to the end instead of linking it twice.
// Inserting before the head appends, which gives the list order used as tie-breaker when
// interpolating.
void PhysicsManager::AddInterpolationState(RigidbodyInterpolationState& state)
{
    state.node.RemoveFromList();
    state.node.InsertBefore(&m_InterpolationList);
}

// Stores each interpolating body's pose as the starting point for blending. It has to run before
// the bodies move, or the previous and the current pose would be the same.
void PhysicsManager::RecordPreviousPoses()
{
    int count = 0;
    for (RigidbodyInterpolationList* node = m_InterpolationList.GetNext(); node != &m_InterpolationList;
         node = node->GetNext())
        ++count;
    if (count == 0)
        return;
    // Struct and pointer table share one block. The table can start right after the struct because
    // the struct holds a pointer itself, so its size is a multiple of pointer alignment.
    const size_t bytes = sizeof(PoseRecording) + sizeof(RigidbodyInterpolationState*) * size_t(count);
    void* memory = ENGINE_MALLOC_ALIGNED(kMemTempJobAlloc, bytes, 16);
    PoseRecording* recording = new (memory) PoseRecording();
    recording->states =
        reinterpret_cast<RigidbodyInterpolationState**>(static_cast<char*>(memory) + sizeof(PoseRecording));
    int index = 0;
    for (RigidbodyInterpolationList* node = m_InterpolationList.GetNext(); node != &m_InterpolationList;
         node = node->GetNext())
        recording->states[index++] = node->GetOwner();
    const int blocks = SplitIntoJobBlocksOfAtLeast(recording->ranges, count, kMinimumPosesPerJob);
    // The kit stand-in moves its bodies in place while it steps, so the poses are read before the
    // step starts rather than beside it.
    JobFence fence;
    ScheduleJobForEach(fence, &RecordPoseBlock, recording, blocks, &FreePoseRecording);
    // The final job frees the recording, so it must not be touched from here on.
    WaitForJobFence(fence);
}

// Copies simulated poses to the transforms, walking the depth buckets in order. A parent has to be
// written before its child, because moving the parent afterwards would drag the child's finished
// world pose along.
void PhysicsManager::WriteBackPoses()
{
    for (RigidbodyOrderNode& bucket : m_OrderBuckets)
    {
        for (RigidbodyOrderNode* node = bucket.GetNext(); node != &bucket; node = node->GetNext())
        {
            Rigidbody& body = *node->GetOwner();
            PxRigidDynamic* actor = body.GetActor();
            // The pose of such a body came from its transform, so data flows the other way: the
            // actor is given the transform's pose again. That picks up a parent written earlier in
            // this loop.
            if (body.GetIsKinematic() && body.IsPosePushed())
            {
                body.TransformChanged(true);
                continue;
            }
            if (actor == nullptr || actor->isKinematic() || actor->isSleeping())
                continue;
            Transform* transform = TransformOfComponent(body);
            if (transform == nullptr)
                continue;
            // Must come before WritePose: ApplyConstraints reads the frozen coordinates from the
            // transform, which still holds the pose from before this write.
            if (body.GetConstraints() != 0)
                body.ApplyConstraints();
            WritePose(*transform, actor->getGlobalPose());
            GameObject& gameObject = *body.GetGameObjectPtr();
            const int32_t id = kDidVelocityChangeMessage.messageID;
            // The mask has 32 bits, so the id is checked before the shift. Objects that don't
            // handle the message are spared the velocity read and the send.
            if (id >= 0 && id < 32 && (gameObject.GetSupportedMessages() & (1u << id)) != 0)
            {
                const Vector3f velocity = FromKit(actor->getLinearVelocity());
                MessageData data;
                // Passes the address of a local, so a receiver may use the velocity only while the
                // message is being handled.
                data.SetData<const Vector3f*>(&velocity, &PseudoTypes::Vector3f);
                gameObject.SendMessage(kDidVelocityChangeMessage, data);
            }
        }
    }
}

// Undoes what interpolation showed: transforms sitting at blended poses go back to where the
// actors really are. Sleeping bodies are left alone, as InterpolateRigidbodies doesn't move them
// either.
void PhysicsManager::ResetInterpolatedPoses()
{
    if (m_InterpolationList.IsEmptyHead())
        return;
    // Script moves must reach the actors first. Otherwise the loop would overwrite them and the
    // discard at the end would drop their change records.
    SyncTransforms();
    for (RigidbodyInterpolationList* node = m_InterpolationList.GetNext(); node != &m_InterpolationList;
         node = node->GetNext())
    {
        Rigidbody& body = *node->GetOwner()->body;
        PxRigidDynamic* actor = body.GetActor();
        Transform* transform = TransformOfComponent(body);
        if (actor != nullptr && transform != nullptr && !actor->isSleeping())
            WritePose(*transform, actor->getGlobalPose());
    }
    // The writes above were recorded as changes too; without this the next sync would treat them
    // as teleports made by scripts.
    DiscardPhysicsTransformChanges();
}

// Shows bodies between fixed steps by writing blended or extrapolated poses to the transforms
// only. The actors keep their simulated poses, which is why the recorded changes are thrown away
// at the end.
void PhysicsManager::InterpolateRigidbodies()
{
    if (!m_Interpolation)
        return;
    SyncTransforms();
    const double elapsed = GetFrameClock().GetCurTime() - m_LastStepTime;
    // Share of the step that has passed since it ran. With a step of 0.02 s and 0.005 s elapsed it
    // is 0.25, so a body that went from x = 1 to x = 2 is shown at 1.25.
    double alpha = elapsed / double(m_LastStepLength);
    // No step yet (a length of 0) or a clock behind the step blends nothing in.
    if (!(alpha > 0.0))
        alpha = 0.0;
    else if (alpha > 1.0)
        alpha = 1.0;
    const float t = float(alpha);

    size_t count = 0;
    for (RigidbodyInterpolationList* node = m_InterpolationList.GetNext(); node != &m_InterpolationList;
         node = node->GetNext())
        ++count;
    if (count != 0)
    {
        const size_t bytes = count * sizeof(InterpolationEntry);
        InterpolationEntry stackEntries[kInterpolationStackBytes / sizeof(InterpolationEntry)];
        // With 24-byte entries the array holds 83. 83 bodies need 1992 bytes and stay on the
        // stack, while 84 need 2016 and go to the heap.
        InterpolationEntry* entries = bytes < kInterpolationStackBytes
                                          ? stackEntries
                                          : static_cast<InterpolationEntry*>(ENGINE_MALLOC(kMemTempAlloc, bytes));
        size_t filled = 0;
        for (RigidbodyInterpolationList* node = m_InterpolationList.GetNext(); node != &m_InterpolationList;
             node = node->GetNext())
        {
            RigidbodyInterpolationState* state = node->GetOwner();
            Transform* transform = TransformOfComponent(*state->body);
            // A body without a transform still gets an entry, with depth 0, and is passed over in
            // the writing loop.
            entries[filled] = InterpolationEntry{state, transform, transform != nullptr ? transform->GetDepth() : 0u,
                                                 uint32_t(filled)};
            ++filled;
        }
        // Parents first; bodies of one depth keep their list order, so every run writes alike.
        const auto shallower = [](const InterpolationEntry& a, const InterpolationEntry& b)
        { return a.depth < b.depth || (a.depth == b.depth && a.order < b.order); };
        // The order rarely has to change when bodies were added parents first, so a linear check
        // comes before the sort.
        if (!std::is_sorted(entries, entries + filled, shallower))
            std::sort(entries, entries + filled, shallower);
        for (size_t i = 0; i < filled; ++i)
        {
            RigidbodyInterpolationState& state = *entries[i].state;
            Rigidbody& body = *state.body;
            PxRigidDynamic* actor = body.GetActor();
            Transform* transform = entries[i].transform;
            // After a teleport the previous pose belongs to the old place, and blending from it
            // would sweep the body across the gap. Such a body waits until RecordPreviousPoses has
            // run again.
            if (state.poseInvalid || actor == nullptr || transform == nullptr || actor->isSleeping())
                continue;
            const PxTransform pose = actor->getGlobalPose();
            const Vector3f position = FromKit(pose.p);
            const Quaternionf rotation = FromKit(pose.q);
            if (body.GetInterpolation() == Rigidbody::kExtrapolate)
            {
                const Vector3f velocity = FromKit(actor->getLinearVelocity());
                // Uses the elapsed time itself rather than the clamped t, so the prediction keeps
                // going when more than one step length has passed.
                transform->SetPositionAndRotation(
                    position + velocity * float(elapsed),
                    ExtrapolateRotation(rotation, FromKit(actor->getAngularVelocity()), float(elapsed)));
            }
            else if (body.GetInterpolation() == Rigidbody::kInterpolate)
            {
                transform->SetPositionAndRotation(position * t + state.previousPosition * (1.0f - t),
                                                  Slerp(state.previousRotation, rotation, t));
            }
        }
        // Only the heap table is freed; comparing with the stack array tells which one was used.
        if (entries != stackEntries)
            ENGINE_FREE(kMemTempAlloc, entries);
    }
    // Runs even when no body was listed. SyncTransforms has already delivered the script changes,
    // so what is left here comes from the writes above.
    DiscardPhysicsTransformChanges();
}
