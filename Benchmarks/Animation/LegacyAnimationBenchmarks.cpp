// The legacy animation's frame: AnimationManager::Update over 200 components, each playing a looping
// clip of 4 position and 4 rotation curves on 4 child transforms, beside a plain loop that wraps the
// time, evaluates the same curves (EvaluateClamp) and writes the same transforms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Legacy/Animation.h"
#include "Modules/Animation/Legacy/AnimationManager.h"
#include "Modules/Animation/Module/GenericAnimationBindingCache.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"

namespace
{
constexpr int kComponents = 200;
constexpr int kBones = 4;
constexpr int kKeys = 9; // every 0.125 s over the clip's second
constexpr float kLength = 1.0f;
constexpr double kFrame = 1.0 / 60.0;

// The time that the legacy animation code reads through Clock. LegacyRigs sets it back to 0, so
// each benchmark run starts from the same moment, and BM_LegacyAnimationManagerUpdate moves it on.
double s_Now = 0.0;
double Clock()
{
    return s_Now;
}

void RegisterLegacyClasses()
{
    RegisterNamedObjectClass();
    RegisterBehaviourClass();
    RegisterMotionClass();
    RegisterAnimationClipClass();
    RegisterAnimationClass();
}

// Nine keys at t = k / 8. For bone 0, k = 2 gives t = 0.25 and a value of about (1, 0, 0). The
// sine and cosine make one full turn over the clip, so the first and last keys agree and the loop
// has no jump. The slopes are constants, not the derivative of these values.
Vector3Curve PositionCurve(const std::string& path, int bone)
{
    Vector3Curve record;
    record.path = path.c_str();
    for (int k = 0; k < kKeys; ++k)
    {
        const float t = kLength * float(k) / float(kKeys - 1);
        AnimationCurveVec3::Keyframe key;
        key.time = t;
        key.value = Vector3f(std::sin(6.2831853f * t + float(bone)), 0.25f * std::cos(6.2831853f * t), float(bone));
        key.inSlope = key.outSlope = Vector3f(0.5f, -0.25f, 0.0f);
        record.curve.AddKey(key);
    }
    return record;
}

// The half angle runs from 0 to pi, a full turn about z. For bone 0 the first key is (0, 0, 0, 1)
// and the last about (0, 0, 0, -1): opposite signs, but the same rotation, so the pose matches
// where the clip wraps.
QuaternionCurve RotationCurve(const std::string& path, int bone)
{
    QuaternionCurve record;
    record.path = path.c_str();
    for (int k = 0; k < kKeys; ++k)
    {
        const float half = 3.1415927f * float(k) / float(kKeys - 1) + 0.1f * float(bone);
        AnimationCurveQuat::Keyframe key;
        key.time = kLength * float(k) / float(kKeys - 1);
        key.value = Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half));
        key.inSlope = key.outSlope = Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
        record.curve.AddKey(key);
    }
    return record;
}

// 200 rigs of a root and 4 children, each root with an Animation playing the one looping clip.
struct LegacyRigs
{
    LegacyRigs()
        : world(std::make_unique<GameObjectWorld>(
              std::initializer_list<MessageDescriptor*>{&kDidModifyMotionMessage, &kDidDeleteMotionMessage}, nullptr,
              &RegisterLegacyClasses))
    {
        s_Now = 0.0;
        // The time source, the manager and the binding cache are in place before the clip and the
        // components that come to use them.
        SetLegacyAnimationTimeSource(&Clock);
        InitializeAnimationManager();
        SetGenericAnimationBindingCache(&bindingCache);
        clip = NewObject<AnimationClip>();
        clip->SetName("sway");
        clip->m_Legacy = true;
        clip->m_WrapMode = kWrapModeLoop;
        for (int b = 0; b < kBones; ++b)
        {
            // Must equal the child names made below, since a curve finds its transform by this
            // path under the component's object.
            const std::string path = "bone" + std::to_string(b);
            clip->m_PositionCurves.push_back(PositionCurve(path, b));
            clip->m_RotationCurves.push_back(RotationCurve(path, b));
        }
        // Called once the fields and curves, which are written directly, are complete.
        clip->AwakeAfterLoad(0);
        for (int i = 0; i < kComponents; ++i)
        {
            GameObject* root = GameObjectWorld::NewGameObject("rig");
            for (int b = 0; b < kBones; ++b)
            {
                const std::string name = "bone" + std::to_string(b);
                bones.push_back(GameObjectWorld::TransformOf(GameObjectWorld::NewGameObject(name.c_str(), root)));
            }
            Animation* animation = NewObject<Animation>();
            animation->m_Animations.push_back(PPtr<AnimationClip>(clip));
            animation->m_Animation = PPtr<AnimationClip>(clip);
            // Nothing starts by itself; the Play call below does it, and its name must match the
            // one given to the clip.
            animation->m_PlayAutomatically = false;
            root->AddComponentInternal(animation);
            animation->AwakeAfterLoad(0);
            animation->Play(core::string("sway"), kStopSameLayer);
        }
    }
    // The explicit reset matters: members are destroyed in reverse order of declaration, so the
    // binding cache would otherwise go before the world whose components use it. The global
    // pointers to the cache and the clock are cleared after that.
    ~LegacyRigs()
    {
        // The components leave the manager's lists as they go, so they go first.
        world.reset();
        SetGenericAnimationBindingCache(nullptr);
        CleanupAnimationManager();
        SetLegacyAnimationTimeSource(nullptr);
    }

    std::unique_ptr<GameObjectWorld> world;
    GenericAnimationBindingCache bindingCache;
    AnimationClip* clip = nullptr;
    std::vector<Transform*> bones; // kBones per rig, in rig order
};

void BM_LegacyAnimationManagerUpdate(benchmark::State& state)
{
    LegacyRigs rigs;
    AnimationManager& manager = *GetAnimationManager();
    // A component that is not in the update list would make the frame look cheaper than it is.
    // After SkipWithError the timed loop does not run and the result is reported as an error.
    if (manager.GetCount(AnimationManager::kUpdateList) != size_t(kComponents))
        state.SkipWithError("the components are not linked");
    for (auto _ : state)
    {
        // Moved on before the update, so that the time passed in and the one Clock returns are the
        // same.
        s_Now += kFrame;
        manager.Update(s_Now, false);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(rigs.bones.back()->GetLocalPosition());
    state.SetItemsProcessed(int64_t(state.iterations()) * kComponents);
}
BENCHMARK(BM_LegacyAnimationManagerUpdate);

void BM_PlainCurveLoop(benchmark::State& state)
{
    // Builds the same rigs for their clip and transforms, but does not call the manager's update,
    // so in the timed loop the transforms are written by this loop alone.
    LegacyRigs rigs;
    const AnimationClip& clip = *rigs.clip;
    double time = 0.0;
    for (auto _ : state)
    {
        time += kFrame;
        for (int i = 0; i < kComponents; ++i)
        {
            // Wraps the running time into the clip: 1.25 becomes 0.25. It is worked out anew for
            // each component, as if each had its own time.
            const float local = float(std::fmod(time, double(kLength)));
            for (int b = 0; b < kBones; ++b)
            {
                // Bones lie rig after rig: rig 3, bone 2 is at 3 * 4 + 2 = 14.
                Transform& bone = *rigs.bones[size_t(i * kBones + b)];
                bone.SetLocalPosition(clip.m_PositionCurves[size_t(b)].curve.EvaluateClamp(local));
                // The four components are interpolated separately, so between keys the result is
                // not of unit length and has to be normalized before it is used as a rotation.
                bone.SetLocalRotation(NormalizeSafe(clip.m_RotationCurves[size_t(b)].curve.EvaluateClamp(local)));
            }
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(rigs.bones.back()->GetLocalPosition());
    state.SetItemsProcessed(int64_t(state.iterations()) * kComponents);
}
BENCHMARK(BM_PlainCurveLoop);
} // namespace
