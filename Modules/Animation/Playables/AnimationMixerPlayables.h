#pragma once
// The playables that combine or hold poses: the mixer blends its inputs by their port weights, the
// layer mixer stacks layers (weight, additive flag, mask), the pose playable plays back a captured
// pose.
#include "Modules/Animation/Playables/AnimationPlayable.h"

#include <cstdint>

struct AnimationWeightedPlayable
{
    AnimationPlayable* playable;
    float weight;
};

// The root-motion pass of several weighted playables into one output, as the mixer blends its
// inputs: one at weight 1 writes straight in; else the root motion and the root transform's values
// are blended by weight (the other values are left to the animation pass).
void MixAnimationRootMotion(const AnimationWeightedPlayable* inputs, int32_t count,
                            const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                            AnimationEvaluationOutput& output);

class AnimationMixerPlayable : public AnimationPlayable
{
public:
    AnimationMixerPlayable() : AnimationPlayable(kClassMixer) {}

    ScriptingClassPtr GetScriptClass() const override;
    bool IsOfScriptClass(ScriptingClassPtr klass) const override;
    bool SetInputConnection(Playable* input, int32_t port) override;
    void EvaluateRootMotion(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                            AnimationEvaluationOutput& output) override;
    void EvaluateAnimation(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                           AnimationEvaluationOutput& output) override;

protected:
    explicit AnimationMixerPlayable(Class animationClass) : AnimationPlayable(animationClass) {}
};

// One layer of a layer mixer.
struct AnimationLayer
{
    motivra::SkeletonMask* m_BodyMask = nullptr; // the layer's own copy, or none
    const void* m_MaskSource = nullptr;
    // The human parts the layer blends on humanoids (not owned); none: every part.
    const motivra::human::HumanPoseMask* m_HumanMask = nullptr;
    int32_t m_MaskSourceIndex = 0;
    float m_Weight = 0.0f;
    bool m_Reserved = false;
    bool m_Additive = false;
};

class AnimationLayerMixerPlayable final : public AnimationPlayable
{
public:
    AnimationLayerMixerPlayable() : AnimationPlayable(kClassLayerMixer) {}
    ~AnimationLayerMixerPlayable() override;

    ScriptingClassPtr GetScriptClass() const override;
    bool IsOfScriptClass(ScriptingClassPtr klass) const override;
    void SetInputCount(int32_t count) override;
    void SetInputWeight(int32_t port, float weight) override;
    void Cleanup() override;
    bool SetInputConnection(Playable* input, int32_t port) override;
    void EvaluateRootMotion(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                            AnimationEvaluationOutput& output) override;
    void EvaluateAnimation(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                           AnimationEvaluationOutput& output) override;
    void ProcessEvents(AnimationEventList& events, float weight) override;
    void AllocateBindings(const AnimationEvaluationConstant& constant) override;
    void DeallocateBindings() override;

    void SyncLayers();
    void SetLayerWeight(int32_t index, float weight);
    void SetLayerAdditive(int32_t index, bool additive);
    // The layer's masks: the skeleton mask is copied; the human mask (none: every part) must outlive
    // the layer.
    void SetLayerMask(int32_t index, const void* maskSource, const motivra::SkeletonMask* mask,
                      const motivra::human::HumanPoseMask* humanMask = nullptr);
    AnimationLayer* GetLayer(int32_t index);
    int32_t GetLayerCount() const { return int32_t(m_Layers.size()); }
    // Root node of the avatar for the layers' affects-root test (its path hash).
    void SetRootNodeID(uint32_t id) { m_RootNodeID = id; }

private:
    template <bool RootPass>
    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                  AnimationEvaluationOutput& output);
    void ReleaseBodyMask(AnimationLayer& layer);

    dynamic_array<AnimationEvaluationOutput*> m_LayerOutputs{kMemAnimation};
    dynamic_array<motivra::ValueArrayMask*> m_LayerMasks{kMemAnimation};
    dynamic_array<uint8_t> m_LayerAffectsRoot = dynamic_array<uint8_t>(kMemAnimation);
    dynamic_array<AnimationLayer> m_Layers{kMemDynamicArray};
    uint32_t m_RootNodeID = 0;
};

class AnimationPosePlayable final : public AnimationPlayable
{
public:
    AnimationPosePlayable() : AnimationPlayable(kClassPose) {}
    ~AnimationPosePlayable() override;

    void EvaluateRootMotion(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                            AnimationEvaluationOutput& output) override;
    void EvaluateAnimation(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                           AnimationEvaluationOutput& output) override;
    void CapturePoses(const AnimationEvaluationConstant& constant, const AnimationEvaluationOutput& evaluated) override;
    void AllocateBindings(const AnimationEvaluationConstant& constant) override;
    void DeallocateBindings() override;

    // The next CapturePoses stores what the graph evaluated.
    void RequestCapture() { m_CaptureRequested = true; }
    bool IsCaptureRequested() const { return m_CaptureRequested; }
    // Passed into the evaluation output's pose-written flag.
    void SetWrittenFlag(bool flag) { m_Written = flag; }
    bool GetWrittenFlag() const { return m_Written; }
    const AnimationEvaluationOutput* GetStoredPose() const { return m_Stored; }

private:
    AnimationEvaluationOutput* m_Stored = nullptr;
    bool m_CaptureRequested = false;
    bool m_Written = false;
};
