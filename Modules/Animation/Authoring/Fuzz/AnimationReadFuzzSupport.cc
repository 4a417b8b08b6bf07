// The legacy animation fuzzer's world, its authored clip and its readers.
#include "Modules/Animation/Authoring/Fuzz/AnimationReadFuzzSupport.h"

#include <string>

#include "Modules/Animation/Authoring/ClipAuthoring.h"
#include "Modules/Animation/Authoring/ClipClassesWorld.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Legacy/Animation.h"
#include "Modules/Animation/Legacy/AnimationManager.h"
#include "Modules/Animation/Module/GenericAnimationBindingCache.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"
#include "Runtime/Player/Loading/TestSupport/SceneFileWriting.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

namespace
{
// The component as version 2 stored it, under the field names of that time.
struct Version2Animation
{
    PPtr<AnimationClip> animation;
    dynamic_array<PPtr<AnimationClip>> animations;
    int32_t wrapMode = 0;
    bool playAutomatically = true;
    bool playFixedFrameRate = false;
    bool animateIfVisible = false;
    static const char* GetTypeString() { return "Animation"; }
    // Both the writer and the type-tree builder run this one function, so the order, names and
    // padding of the stored bytes match the tree that later describes them. A change here alters
    // both sides together.
    template <class V> void Transfer(V& transfer)
    {
        // This version ends up in the built tree, which is how the converting reader learns that
        // the data is old.
        transfer.SetVersion(2);
        transfer.Transfer(animation, "m_Animation");
        transfer.Transfer(animations, "m_Animations");
        transfer.Align();
        transfer.Transfer(wrapMode, "m_WrapMode");
        transfer.Transfer(playAutomatically, "m_PlayAutomatically");
        transfer.Transfer(playFixedFrameRate, "m_PlayFixedFrameRate");
        transfer.Align();
        transfer.Transfer(animateIfVisible, "m_AnimateIfVisible");
        transfer.Align();
    }
};

bool UsesVersion2(uint8_t mode)
{
    // Looks at bits 0-1 alone, so the handler bits do not matter: mode 6 has low bits 2 and uses
    // the old form, mode 5 has low bits 1 and does not.
    return (mode & 3) >= 2;
}

AuthoredCurve Curve(const char* path, const char* attribute, std::vector<AuthoredKey> keys)
{
    AuthoredCurve curve;
    curve.path = path;
    curve.attribute = attribute;
    curve.type = Transform::GetClassTypeRecord();
    curve.keys = std::move(keys);
    return curve;
}
} // namespace

void EnsureAnimationFuzzWorld()
{
    static GameObjectWorld* world =
        new GameObjectWorld({&kDidModifyMotionMessage, &kDidDeleteMotionMessage}, nullptr,
                            &RegisterClipAuthoringClasses, &RegisterBehaviourClass, &RegisterAnimationClass);
    // The world's initializer runs once by itself, but the calls below are plain statements and
    // need this flag, or each call would install another binding cache.
    static bool started = false;
    if (!started)
    {
        started = true;
        InitializeAnimationManager();
        SetGenericAnimationBindingCache(new GenericAnimationBindingCache());
        // Routes clip changes to the animation states.
        SetAnimationClipChangedCallback(&AnimationState::OnClipChanged);
    }
    (void)world;
}

// Needs the world from EnsureAnimationFuzzWorld, which registers the clip classes. The result of
// authoring is not checked, so the clip is returned either way.
AnimationClip* AuthoredFuzzClip()
{
    AuthoredClip authored;
    authored.legacy = true;
    // Slopes of 360 over one second make the turn even, 180 degrees at time 0.5, and it ends in
    // the orientation it began with. The arm's keys follow t - t*t: 0.25 at the middle with slope
    // 0, and 0.1875 at a quarter.
    authored.curves = {Curve("", "m_LocalEuler.z", {{0.0f, 0.0f, 360.0f, 360.0f}, {1.0f, 360.0f, 360.0f, 360.0f}}),
                       Curve("arm", "m_LocalPosition.y",
                             {{0.0f, 0.0f, 1.0f, 1.0f}, {0.5f, 0.25f, 0.0f, 0.0f}, {1.0f, 0.0f, -1.0f, -1.0f}}),
                       Curve("lost/limb", "m_LocalScale.x", {{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.0f, 0.0f}})};
    // Two of the events lie exactly on the ends of the curves' time range, the third in the
    // middle.
    for (float time : {0.0f, 0.5f, 1.0f})
    {
        AnimationEvent event;
        event.time = time;
        event.functionName = "Step";
        authored.events.push_back(event);
    }
    AnimationClip* clip = NewObject<AnimationClip>();
    clip->SetName("Sway");
    AuthorAnimationClip(authored, *clip, nullptr);
    return clip;
}

// Modes whose low bits are 0 or 1 produce identical bytes, because those two readers share the
// current layout. For the others the component's values are copied into the old form first.
dynamic_array<uint8_t> WriteFuzzAnimation(Animation& animation, uint8_t mode)
{
    if (!UsesVersion2(mode))
        return WriteObjectBytes(animation, 0);
    Version2Animation old;
    old.animation = animation.m_Animation;
    old.animations = animation.m_Animations;
    old.wrapMode = animation.m_WrapMode;
    old.playAutomatically = animation.m_PlayAutomatically;
    old.playFixedFrameRate = animation.m_AnimatePhysics;
    // The old form has a single bool here, so every culling type other than kCullingAlwaysAnimate
    // becomes true and the exact type is not kept.
    old.animateIfVisible = animation.m_CullingType != kCullingAlwaysAnimate;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().Init(&sink);
    transfer.TransferRoot(old, Version2Animation::GetTypeString());
    // Writing is finished before the array that the sink fills is returned.
    transfer.GetCachedWriter().FinishWriting();
    return bytes;
}

void ReadFuzzAnimation(Animation& animation, uint8_t mode, const uint8_t* bytes, size_t size)
{
    if (!UsesVersion2(mode))
    {
        // The comparison picks the reader: false for low bits 0 (binary), true for 1 (type tree).
        ReadObjectBytes(animation, bytes, size, (mode & 3) == 1, 0);
        return;
    }
    dynamic_array<uint8_t> copy(kMemTempAlloc);
    copy.assign(bytes, bytes + size);
    MemoryCacheReader source(copy);
    // Serves only as a default instance to walk while the tree is built; the input is never read
    // into it.
    Version2Animation old;
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.SetObjectRange(&old, sizeof(old));
    build.TransferRoot(old, Version2Animation::GetTypeString());
    // The tree comes from the old struct but the target is the current component, so stored fields
    // are matched to it through the version 2 description. The tree, the copy and the source are
    // all locals that last until reading ends.
    SafeReadTransfer transfer(tree.Root(), 0, animation.GetMemoryLabel());
    transfer.InitReader(&source, 0, copy.size());
    animation.TransferSafeRead(transfer);
    transfer.GetCachedReader().End();
}
