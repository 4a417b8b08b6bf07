#pragma once
// One animation: transform, float and object-reference curves by path, events, and for the state
// machines a compiled muscle clip with its binding table. Its time range is cached until the clip
// is loaded again; its users hear "OnDidModifyMotion" and "OnDidDeleteMotion".
#include <cstdint>
#include <utility>

#include "Modules/Animation/Clip/AnimationClipCurves.h"
#include "Modules/Animation/Clip/Motion.h"
#include "Modules/Animation/Director/ListElement.h"
#include "Modules/Animation/Motivra/Memory/ChainedAllocator.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

namespace motivra
{
struct ClipMuscleConstant;
}

class AnimationClip;

// Transfer flag: a compressed clip's packed rotation curves are neither built, written nor read.
constexpr uint32_t kTransferSkipCompressedRotationCurves = 0x02000000u;

// Called when a clip changed (clip given) or is going away (null), with the list of the legacy
// animation states that play it; the legacy animation installs it.
typedef void (*AnimationClipChangedCallback)(AnimationClip* clip, ListHead& states);
void SetAnimationClipChangedCallback(AnimationClipChangedCallback callback);

// One clip played by an animator between two times, for its events.
struct AnimationClipPlayRecord
{
    float previousTime = 0.0f;
    float currentTime = 0.0f;
    float speed = 1.0f;
    // Admits events at time 0 in the last of two or more cycles.
    bool fireEventsAtTimeZeroInLastCycle = false;
    const void* stateInfo = nullptr;
};
// Fires one event of the clip; the animator's event firing supplies it.
typedef void (*AnimationClipEventHandler)(const AnimationEvent& event, const AnimationClipPlayRecord& play,
                                          void* animator);

extern MessageDescriptor kDidModifyMotionMessage;
extern MessageDescriptor kDidDeleteMotionMessage;

class AnimationClip : public Motion
{
    DECLARE_OBJECT_CLASS(AnimationClip)
    DECLARE_OBJECT_SERIALIZE()
public:
    AnimationClip(MemoryLabel label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    void SetName(const char* name) override;

    float GetMuscleClipLength() const override;
    float GetAverageAngularSpeed() const override;
    Vector3f GetAverageSpeed() const override;
    float GetApparentSpeed() const override;
    bool IsHumanMotion() override;
    bool IsLooping() const override;
    bool IsLegacy() const override { return m_Legacy; }
    void GetAnimationClips(dynamic_array<AnimationClip*>& clips) override { clips.push_back(this); }

    // (start, end), computed once after each load.
    std::pair<float, float> GetRange();
    float GetLength() { return GetRange().second; }

    bool HasMuscleClip() const { return m_MuscleClip != nullptr && m_MuscleClipSize != 0; }
    motivra::ClipMuscleConstant* GetMuscleClip() const { return HasMuscleClip() ? m_MuscleClip : nullptr; }
    // Creates a default muscle clip when the clip has none yet (size 0 reserves nothing).
    motivra::ClipMuscleConstant* EnsureMuscleClip();

    // The events between the play record's two times, across the loop cycles of a looping clip.
    void FireAnimationEvents(const AnimationClipPlayRecord& play, AnimationClipEventHandler fire, void* animator) const;

    // Packs every rotation curve, in order; logs the negative-time warning once per call.
    void CompressRotationCurves(dynamic_array<CompressedAnimationCurve>& compressed) const;
    // One rotation curve per packed curve, in order; a damaged packed curve leaves its curve empty.
    void DecompressRotationCurves(const dynamic_array<CompressedAnimationCurve>& compressed);

    ListHead& GetStateList() { return m_States; }
    motivra::memory::ChainedAllocator& GetBlobAllocator() { return m_BlobAllocator; }

    float m_SampleRate = 60.0f;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    int32_t m_WrapMode = 0;
    dynamic_array<QuaternionCurve> m_RotationCurves;
    dynamic_array<Vector3Curve> m_EulerCurves;
    dynamic_array<Vector3Curve> m_PositionCurves;
    dynamic_array<Vector3Curve> m_ScaleCurves;
    dynamic_array<FloatCurve> m_FloatCurves;
    dynamic_array<PPtrCurve> m_PPtrCurves;
    dynamic_array<AnimationEvent> m_Events;
    bool m_Legacy = false;
    motivra::ClipMuscleConstant* m_MuscleClip = nullptr;
    uint32_t m_MuscleClipSize = 0;
    AnimationClipBindingConstant m_ClipBindingConstant;
    AABB m_Bounds;

protected:
    ~AnimationClip() override;

private:
    // Drops what a damaged read left: every curve, event, binding and the muscle clip.
    void ClearAfterFailedRead();
    // Version 4 and older named the root curves of generic clips "Motion...".
    void RenameOldRootCurves();
    template <class V> void TransferRotationCurves(V& transfer);
    template <class V> void TransferMuscleClip(V& transfer);

    motivra::memory::ChainedAllocator m_BlobAllocator;
    ListHead m_States;
    float m_RangeStart = 0.0f;
    float m_RangeEnd = 0.0f;
};

void RegisterAnimationClipClass();
