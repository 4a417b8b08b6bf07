#pragma once
// The legacy animation component: one state per attached clip, played, cross-faded, queued and
// stopped by name, advanced once per frame (or fixed step) by the animation manager and blended
// into the transforms, fields and materials of the hierarchy below it.
#include <cstdint>

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Director/ListElement.h"
#include "Modules/Animation/Legacy/AnimationState.h"
#include "Modules/Animation/Module/GenericAnimationBindingCache.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class AnimationClip;
class Renderer;
struct CurveKeyTable;
class Transform;

enum PlayMode : int32_t
{
    kStopSameLayer = 0,
    kPlayQueued = 1,
    kStopAll = 4,
};

enum AnimationCullingType : int32_t
{
    kCullingAlwaysAnimate = 0,
    kCullingBasedOnRenderers = 1,
};

enum BoundCurveType : int32_t
{
    kBoundCurveUnbound = 0,
    kBoundCurveLocalPosition = 1,
    kBoundCurveLocalRotation = 2,
    kBoundCurveLocalScale = 3,
    kBoundCurveLocalEuler = 4,
    kBoundCurveFloat = 5,
    kBoundCurveBool = 6,
    kBoundCurveGameObjectActive = 7,
    kBoundCurveMaterialFloat = 10,
    kBoundCurveMaterialVectorComponent = 11,
    kBoundCurveMaterialScaleOffset = 12,
};

struct QueuedAnimation
{
    int32_t mode = kStopSameLayer;
    float fadeLength = 0.0f;
    AnimationState* state = nullptr;
};

class Animation : public Behaviour
{
    DECLARE_OBJECT_CLASS(Animation)
    // Version 3: the behaviour's fields, "m_Animation", "m_Animations", "m_WrapMode",
    // "m_PlayAutomatically", "m_AnimatePhysics" (aligned), "m_CullingType".
    DECLARE_OBJECT_SERIALIZE()
public:
    enum DirtyFlags : uint32_t
    {
        kRebuildBindings = 1,
        kStatesChanged = 2,
    };
    static constexpr int kMaxActiveStates = 32;
    // One distinct animated property of the hierarchy.
    struct BoundCurve
    {
        // The value's address; for material kinds the renderer's material index instead.
        void* target = nullptr;
        int32_t materialIndex = 0;
        // A BoundCurveType; material kinds pack the component index into bits 28-29.
        int32_t kind = kBoundCurveUnbound;
        FastPropertyName property;
        // Kinds 5 to 7 and the custom bindings write through the generic binding's value.
        BoundValue value;
        Object* targetObject = nullptr;
        int32_t targetInstanceID = 0;
        // Bit k: active state k animates this entry.
        uint32_t stateMask = 0;
    };

    Animation(MemoryLabel label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    void Deactivate(int32_t mode) override;

    // False (with the error logged) when no state has the name.
    bool Play(const core::string& name, int32_t mode);
    void CrossFade(const core::string& name, int32_t mode, float fadeLength);
    AnimationState* QueueCrossFade(const core::string& name, bool playNow, int32_t mode, float fadeLength);
    bool PlayDefaultAnimation(int32_t mode);
    void PlayState(AnimationState& state, int32_t mode);
    void CrossFadeState(AnimationState& state, int32_t mode, bool dropQueued, float fadeLength);
    AnimationState* QueueCrossFadeState(AnimationState& state, bool playNow, int32_t mode, float fadeLength);
    void Stop();
    bool IsPlaying() const;
    AnimationState* GetState(const core::string& name);
    AnimationState* GetStateWithClip(const AnimationClip* clip);
    int GetStateCount();
    AnimationState* GetStateAt(int index);
    AnimationClip* GetClip() const;
    const dynamic_array<QueuedAnimation>& GetQueue() const { return m_Queue; }

    void BuildAnimationStates();
    void UpdateAnimation(double time);
    void Sample();
    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }
    ListElement& GetManagerNode() { return m_ManagerNode; }
    void RegisterWithManager() override;
    void UnregisterFromManager() override;

    const dynamic_array<BoundCurve>& GetBoundCurves() const { return m_BoundCurves; }
    const dynamic_array<Transform*>& GetAffectedTransforms() const { return m_AffectedTransforms; }

    int32_t m_WrapMode = kWrapModeDefault;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    int32_t m_CullingType = kCullingAlwaysAnimate;
    PPtr<AnimationClip> m_Animation;
    dynamic_array<PPtr<AnimationClip>> m_Animations;

protected:
    ~Animation() override;

private:
    struct ManagerNode : ListElement
    {
        Animation* owner = nullptr;
    };
    friend class AnimationManager;

    AnimationState* CloneState(AnimationState& state);
    bool IsInStates(const AnimationState* state) const;
    void DeleteStates();
    void ProcessQueue();
    void SortStates();
    void RebuildRendererCache();
    void ClearRendererCache();
    void RecomputeVisibility();
    static void OnRendererEvent(void* userData, Object* renderer, int32_t eventKind);

    // Binding and blending (AnimationBinding.cpp).
    void ValidateBoundCurves();
    void RebuildBindings();
    void BindToHierarchy(CurveKeyTable& keys);
    bool RebuildActiveStateCache();
    void SampleBlend(bool cached);
    void WriteBlended(const BoundCurve& bound, size_t curveIndex, const float* weights, AnimationState* const* states,
                      int count, uint64_t extraSystems, Object*& notified);
    void SampleAdditive();
    void WriteFloatValue(const BoundCurve& bound, float value);
    void ApplyTransformChanges();
    void ClearBoundCurves();

    bool m_Visible = false;
    dynamic_array<Transform*> m_AffectedTransforms;
    int32_t m_AffectedTransformMask = 0;
    dynamic_array<Renderer*> m_CachedRenderers;
    dynamic_array<BoundCurve> m_BoundCurves;
    dynamic_array<AnimationState*> m_States;
    AnimationState* m_ActiveStates[kMaxActiveStates] = {};
    int32_t m_ActiveStateCount = 0;
    uint32_t m_DirtyFlags = 0;
    ManagerNode m_ManagerNode;
    dynamic_array<QueuedAnimation> m_Queue;
};

void RegisterAnimationClass();
