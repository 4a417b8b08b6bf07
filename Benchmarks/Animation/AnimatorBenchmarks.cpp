// The animator's frame: the prepare and process steps of 200 animators (one layer, two states that
// cross-fade into each other every half second, 8 streamed curves: the rotations of 2 transforms),
// after their graphs' preparation, on 0 and 3 job workers; beside a plain loop that samples the same
// cubics of both states, blends them by the transition weight and writes the transforms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Authoring/ClipAuthoring.h"
#include "Modules/Animation/Authoring/ClipClassesWorld.h"
#include "Modules/Animation/Authoring/ControllerAssetAuthoring.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Controller/AnimatorController.h"
#include "Modules/Animation/Director/PlayableGraphManager.h"
#include "Modules/Animation/Module/GenericAnimationBindingCache.h"
#include "Runtime/Core/Jobs/TestSupport/JobWorkersTestScope.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"
#include "Runtime/Player/Loading/TestSupport/SceneFileWriting.h"

namespace
{
constexpr int kAnimators = 200;
constexpr int kKeys = 5; // every 0.125 s over each clip's half second
constexpr float kClipLength = 0.5f;
constexpr float kFade = 0.25f; // of the source state's length
constexpr float kFrame = 1.0f / 60.0f;
const char* const kBones[2] = {"a", "b"};
const char* const kAxes[4] = {"m_LocalRotation.x", "m_LocalRotation.y", "m_LocalRotation.z", "m_LocalRotation.w"};

// One component's keys: a turn about z (components z and w), x and y held at 0.
float KeyValue(int state, int bone, int axis, int key)
{
    const float half = 0.4f * float(key) + 0.3f * float(bone) + 1.1f * float(state);
    return axis == 2 ? std::sin(half) : axis == 3 ? std::cos(half) : 0.0f;
}
float KeySlope(int state, int bone, int axis, int key)
{
    const float half = 0.4f * float(key) + 0.3f * float(bone) + 1.1f * float(state);
    const float rate = 0.4f / (kClipLength / float(kKeys - 1));
    return axis == 2 ? rate * std::cos(half) : axis == 3 ? -rate * std::sin(half) : 0.0f;
}

AnimationClip* StateClip(int state)
{
    AuthoredClip authored;
    authored.loop = true;
    for (int bone = 0; bone < 2; ++bone)
        for (int axis = 0; axis < 4; ++axis)
        {
            AuthoredCurve curve;
            curve.path = kBones[bone];
            curve.attribute = kAxes[axis];
            curve.type = Transform::GetClassTypeRecord();
            for (int k = 0; k < kKeys; ++k)
            {
                const float slope = KeySlope(state, bone, axis, k);
                curve.keys.push_back(
                    {kClipLength * float(k) / float(kKeys - 1), KeyValue(state, bone, axis, k), slope, slope});
            }
            authored.curves.push_back(curve);
        }
    AnimationClip* clip = NewObject<AnimationClip>();
    AuthorAnimationClip(authored, *clip, nullptr);
    return clip;
}

AuthoredController CrossFading()
{
    AuthoredController controller;
    controller.clipCount = 2;
    controller.layers = {{"Base Layer", 0, 1.0f, motivra::kLayerOverride}};
    AuthoredStateMachine machine;
    machine.name = "Base";
    AuthoredTransition toB;
    toB.destination = "B";
    toB.hasExitTime = true;
    toB.exitTime = 1.0f - kFade;
    toB.duration = kFade;
    AuthoredTransition toA = toB;
    toA.destination = "A";
    AuthoredState a;
    a.name = "A";
    a.clip = 0;
    a.loop = true;
    a.transitions = {toB};
    AuthoredState b = a;
    b.name = "B";
    b.clip = 1;
    b.transitions = {toA};
    machine.states = {a, b};
    controller.stateMachines = {machine};
    return controller;
}

struct AnimatorRigs
{
    AnimatorRigs()
        : world(std::make_unique<GameObjectWorld>(
              std::initializer_list<MessageDescriptor*>{&kDidModifyMotionMessage, &kDidDeleteMotionMessage,
                                                        &kDidModifyAnimatorControllerMessage,
                                                        &kDidModifyOverrideClipMessage, &kDidModifyAvatarMessage},
              nullptr, &RegisterClipAuthoringClasses))
    {
        SetGenericAnimationBindingCache(&cache);
        controller = NewObject<AnimatorController>();
        AuthorAnimatorController(CrossFading(), {StateClip(0), StateClip(1)}, *controller, nullptr);
        controller->AwakeAfterLoad(0);
        for (int i = 0; i < kAnimators; ++i)
        {
            GameObject* root = GameObjectWorld::NewGameObject(("rig" + std::to_string(i)).c_str());
            for (const char* bone : kBones)
                GameObjectWorld::NewGameObject(bone, root);
            Animator* animator = NewObject<Animator>();
            animator->SetDefaultValues();
            animator->GetStoredFields().m_Controller.m_InstanceID = controller->GetInstanceID();
            root->AddComponentInternal(animator);
            animator->AwakeAfterLoad(0);
            animators.push_back(animator);
        }
    }
    ~AnimatorRigs()
    {
        world.reset();
        SetGenericAnimationBindingCache(nullptr);
    }

    // The graphs of phase 3 advance, then the two steps (registered in phases 2 and 5 while the
    // player does not play; a playing player runs them in phases 3 and 4 in this order).
    static void Frame()
    {
        PlayableGraphManager& manager = *GetPlayableGraphManager();
        manager.ProcessCommands();
        manager.UpdateFrameTimes(1.0f, kFrame, kFrame);
        manager.UpdatePhase(kPlayablePhaseAfterDelayedCalls);
        manager.RunOutputProcessors(kPlayablePhaseAfterScripts);
        manager.RunOutputProcessors(kPlayablePhaseAfterLateUpdate);
    }

    GenericAnimationBindingCache cache;
    std::unique_ptr<GameObjectWorld> world;
    AnimatorController* controller = nullptr;
    std::vector<Animator*> animators;
};

void BM_AnimatorFrame(benchmark::State& state)
{
    // The player's main thread has its temporary stack from start-up on; so does this one.
    MemoryManager::SetUpThread(MemoryManager::kMainThreadStackSize);
    JobWorkersTestScope workers(int(state.range(0)));
    CreatePlayableGraphManager();
    {
        AnimatorRigs rigs;
        for (int warm = 0; warm < 10; ++warm)
            AnimatorRigs::Frame();
        for (Animator* animator : rigs.animators)
            if (!animator->IsBound())
                state.SkipWithError("an animator is not bound");
        for (auto _ : state)
            AnimatorRigs::Frame();
        state.SetItemsProcessed(int64_t(state.iterations()) * kAnimators);
    }
    DestroyPlayableGraphManager();
}
BENCHMARK(BM_AnimatorFrame)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One Hermite segment of a curve: the cubic's coefficients over the segment's local time.
struct Segment
{
    float a, b, c, d;
};

void BM_PlainCrossFadeLoop(benchmark::State& state)
{
    GameObjectWorld world({}, nullptr);
    std::vector<Transform*> bones;
    for (int i = 0; i < kAnimators; ++i)
    {
        GameObject* root = GameObjectWorld::NewGameObject(("rig" + std::to_string(i)).c_str());
        for (const char* bone : kBones)
            bones.push_back(GameObjectWorld::TransformOf(GameObjectWorld::NewGameObject(bone, root)));
    }
    // The same cubics, pre-split per state, bone, axis and segment.
    const float step = kClipLength / float(kKeys - 1);
    std::vector<Segment> segments;
    for (int s = 0; s < 2; ++s)
        for (int bone = 0; bone < 2; ++bone)
            for (int axis = 0; axis < 4; ++axis)
                for (int k = 0; k + 1 < kKeys; ++k)
                {
                    const float p0 = KeyValue(s, bone, axis, k), p1 = KeyValue(s, bone, axis, k + 1);
                    const float m0 = KeySlope(s, bone, axis, k) * step, m1 = KeySlope(s, bone, axis, k + 1) * step;
                    segments.push_back({2 * p0 - 2 * p1 + m0 + m1, -3 * p0 + 3 * p1 - 2 * m0 - m1, m0, p0});
                }
    auto sample = [&](int s, int bone, int axis, float time)
    {
        const float local = std::fmod(time, kClipLength) / step;
        const int k = std::min(int(local), kKeys - 2);
        const Segment& g = segments[size_t((((s * 2 + bone) * 4 + axis) * (kKeys - 1)) + k)];
        const float u = local - float(k);
        return ((g.a * u + g.b) * u + g.c) * u + g.d;
    };
    float time = 0.0f;
    for (auto _ : state)
    {
        time += kFrame;
        // The playing state and the one it fades into; the weight over the last quarter of each.
        const float cycle = std::fmod(time, 2.0f * kClipLength);
        const int from = cycle < kClipLength ? 0 : 1;
        const float phase = std::fmod(cycle, kClipLength) / kClipLength;
        const float weight = phase > 1.0f - kFade ? (phase - (1.0f - kFade)) / kFade : 0.0f;
        for (int i = 0; i < kAnimators; ++i)
            for (int bone = 0; bone < 2; ++bone)
            {
                float q[4];
                for (int axis = 0; axis < 4; ++axis)
                {
                    const float a = sample(from, bone, axis, time), b = sample(1 - from, bone, axis, time);
                    q[axis] = a + (b - a) * weight;
                }
                bones[size_t(2 * i + bone)]->SetLocalRotation(NormalizeSafe(Quaternionf(q[0], q[1], q[2], q[3])));
            }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kAnimators);
}
BENCHMARK(BM_PlainCrossFadeLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
