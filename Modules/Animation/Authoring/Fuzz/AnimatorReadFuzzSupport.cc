// The animator fuzzer's world, its authored controller and its readers.
#include "Modules/Animation/Authoring/Fuzz/AnimatorReadFuzzSupport.h"

#include <string>
#include <vector>

#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Authoring/ClipAuthoring.h"
#include "Modules/Animation/Authoring/ClipClassesWorld.h"
#include "Modules/Animation/Authoring/ControllerAssetAuthoring.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Controller/AnimatorController.h"
#include "Modules/Animation/Controller/AnimatorRecord.h"
#include "Modules/Animation/Director/PlayableGraphManager.h"
#include "Modules/Animation/Module/GenericAnimationBindingCache.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"
#include "Runtime/Player/Loading/TestSupport/SceneFileWriting.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"

namespace
{
// The animator as version 2 stored it: the physics flag where the update mode now is.
struct Version2Animator
{
    uint8_t m_Enabled = 1;
    AnimatorObjectReference<AvatarReferenceName> m_Avatar;
    AnimatorObjectReference<RuntimeControllerReferenceName> m_Controller;
    int32_t m_CullingMode = 0;
    bool m_ApplyRootMotion = false;
    bool m_AnimatePhysics = false;
    bool m_HasTransformHierarchy = true;
    static const char* GetTypeString() { return "Animator"; }
    // Both the version-2 writer and the tree builder go through this method, so the bytes and the
    // tree that describes them cannot drift apart. The order, names and alignment are the stored
    // format: the names let the type-tree reader find fields, and a dropped Align would shift
    // everything after it.
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(m_Avatar, "m_Avatar");
        transfer.Transfer(m_Controller, "m_Controller");
        transfer.Transfer(m_CullingMode, "m_CullingMode");
        transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion");
        transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
        transfer.Align();
        transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy");
        transfer.Align();
    }
};

bool UsesVersion2(uint8_t mode)
{
    // Values 2 and 3 both count as version 2, and the higher bits are masked off because they
    // carry other switches: mode 7 gives 3 and is version 2, mode 5 gives 1 and is not.
    return (mode & 3) >= 2;
}

// Makes a looping one-second clip that moves the arm along x in a straight line and holds y and z
// at 0, with an event halfway.
AnimationClip* ArmClip(float from, float to)
{
    AuthoredClip authored;
    authored.loop = true;
    // The keys are one second apart, so the difference is also the slope per second that both
    // tangents need.
    const float slope = to - from;
    const char* axes[] = {"m_LocalPosition.x", "m_LocalPosition.y", "m_LocalPosition.z"};
    for (int axis = 0; axis < 3; ++axis)
    {
        AuthoredCurve curve;
        curve.path = "arm";
        curve.attribute = axes[axis];
        curve.type = Transform::GetClassTypeRecord();
        const float a = axis == 0 ? from : 0.0f, s = axis == 0 ? slope : 0.0f;
        // From 2 to 1 the slope is -1: x has 2 at time 0 and 1 at time 1 with tangents of -1,
        // while the other axes get zeros throughout.
        curve.keys = {{0.0f, a, s, s}, {1.0f, a + s, s, s}};
        authored.curves.push_back(curve);
    }
    AnimationEvent event;
    event.time = 0.5f;
    event.functionName = "Step";
    authored.events.push_back(event);
    AnimationClip* clip = NewObject<AnimationClip>();
    AuthorAnimationClip(authored, *clip, nullptr);
    return clip;
}
} // namespace

// Has to run before an animator, clip or controller is made. The world, the graph manager and the
// binding cache then stay for the whole process, shared by all its inputs.
void EnsureAnimatorFuzzWorld()
{
    static GameObjectWorld* world = new GameObjectWorld(
        {&kDidModifyMotionMessage, &kDidDeleteMotionMessage, &kDidModifyAnimatorControllerMessage,
         &kDidModifyOverrideClipMessage, &kDidModifyAvatarMessage},
        nullptr, &RegisterClipAuthoringClasses);
    static bool started = false;
    if (!started)
    {
        started = true;
        CreatePlayableGraphManager();
        SetGenericAnimationBindingCache(new GenericAnimationBindingCache());
    }
    (void)world;
}

// Built on the first call and shared by later inputs, so callers must not destroy it.
AnimatorController* AnimatorFuzzController()
{
    static AnimatorController* controller = nullptr;
    if (controller != nullptr)
        return controller;
    AuthoredController authored;
    // Has to agree with the two clips passed to the authoring call below, which the states name by
    // position.
    authored.clipCount = 2;
    authored.parameters = {{"Go", motivra::kTriggerType, 0.0f},
                           {"On", motivra::kBoolType, 0.0f},
                           {"Speed", motivra::kFloatType, 1.0f}};
    authored.layers = {{"Base Layer", 0, 1.0f, motivra::kLayerOverride}};
    AuthoredStateMachine machine;
    machine.name = "Base";
    AuthoredTransition go;
    go.destination = "B";
    go.conditions = {{motivra::kConditionIf, "Go", 0.0f}};
    go.duration = 0.2f;
    AuthoredTransition back;
    back.destination = "A";
    // "On" starts at 0, so this condition holds until something sets the parameter: left alone, B
    // returns to A at its exit time, while A waits for the trigger.
    back.conditions = {{motivra::kConditionIfNot, "On", 0.0f}};
    back.hasExitTime = true;
    back.exitTime = 0.75f;
    back.duration = 0.25f;
    AuthoredState a;
    a.name = "A";
    a.clip = 0;
    a.loop = true;
    a.transitions = {go};
    AuthoredState b;
    b.name = "B";
    b.clip = 1;
    b.loop = true;
    b.transitions = {back};
    machine.states = {a, b};
    authored.stateMachines = {machine};
    controller = NewObject<AnimatorController>();
    // The arm goes from 0 to 1 in state A and from 2 to 1 in state B, so the two states give
    // different positions for most of the clip.
    AuthorAnimatorController(authored, {ArmClip(0.0f, 1.0f), ArmClip(2.0f, 1.0f)}, *controller, nullptr);
    controller->AwakeAfterLoad(0);
    return controller;
}

// For version 2 the current fields are copied into the old layout and written as plain binary;
// otherwise the animator writes itself. The mode has to be the one later given to
// ReadFuzzAnimator, or the bytes will not fit the tree used there.
dynamic_array<uint8_t> WriteFuzzAnimator(Animator& animator, uint8_t mode)
{
    if (!UsesVersion2(mode))
        return WriteObjectBytes(animator, 0);
    const AnimatorRecord& stored = animator.GetStoredFields();
    Version2Animator old;
    old.m_Enabled = animator.GetEnabledByte();
    old.m_Avatar = stored.m_Avatar;
    old.m_Controller = stored.m_Controller;
    old.m_CullingMode = stored.m_CullingMode;
    old.m_ApplyRootMotion = stored.m_ApplyRootMotion;
    // The old flag can tell only mode 1 from the rest, so an update mode of 2 is stored as false,
    // just like 0.
    old.m_AnimatePhysics = stored.m_UpdateMode == 1;
    old.m_HasTransformHierarchy = stored.m_HasTransformHierarchy;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().Init(&sink);
    transfer.TransferRoot(old, Version2Animator::GetTypeString());
    // The writer is cached, so the bytes are complete only after this call.
    transfer.GetCachedWriter().FinishWriting();
    return bytes;
}

// Version-2 bytes carry no description of themselves, so a tree is built from the old struct and
// the animator reads through it, matching the old fields to its current ones.
void ReadFuzzAnimator(Animator& animator, uint8_t mode, const uint8_t* bytes, size_t size)
{
    if (!UsesVersion2(mode))
    {
        ReadObjectBytes(animator, bytes, size, (mode & 3) == 1, 0);
        return;
    }
    dynamic_array<uint8_t> copy(kMemTempAlloc);
    copy.assign(bytes, bytes + size);
    MemoryCacheReader source(copy);
    // Serves only as the shape from which the tree is built; its default values do not reach the
    // animator.
    Version2Animator old;
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.SetObjectRange(&old, sizeof(old));
    build.TransferRoot(old, Version2Animator::GetTypeString());
    // The transfer works on the tree's root and reads from the source over the copied bytes, so
    // all three must stay alive until the read has ended.
    SafeReadTransfer transfer(tree.Root(), 0, animator.GetMemoryLabel());
    transfer.InitReader(&source, 0, copy.size());
    animator.TransferSafeRead(transfer);
    transfer.GetCachedReader().End();
}

// Commands come first, so graphs made or destroyed since the last frame are settled before time
// advances. Both update phases finish before an output processor runs, and the processors then go
// through every phase in rising order. A step of 0 is valid and is how the fuzzer flushes the
// commands left by destroying its rig.
void StepAnimatorFuzzFrame(float deltaTime)
{
    PlayableGraphManager& manager = *GetPlayableGraphManager();
    manager.ProcessCommands();
    manager.UpdateFrameTimes(1.0f, deltaTime, deltaTime);
    for (int32_t phase : {kPlayablePhaseFixedAfterScripts, kPlayablePhaseAfterDelayedCalls})
        manager.UpdatePhase(phase);
    for (int32_t phase = 0; phase < kPlayablePhaseCount; ++phase)
        manager.RunOutputProcessors(phase);
}
