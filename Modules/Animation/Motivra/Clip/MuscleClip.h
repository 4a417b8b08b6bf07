#pragma once
// The compiled muscle clip of an animation clip (`ClipMuscleConstant`, stored version 3): a delta
// human pose, start, stop and foot-start transforms, timing and loop settings, the map from the 161
// clip-curve slots to the clip's values (-1 for none), per-value deltas and a reference pose, and
// the curve data (`Clip`). It is a blob in the clip's chained allocator and transfers field by field
// with that allocator as the visitor's user data.
//
// Stored forms: "xform" is "t" (float3), "q" (float4), "s" (float3); a "staticvector" is a
// fixed-capacity array stored like a vector, always written at full capacity. The binary reader
// refuses a stored count above the capacity (marking the reader); the converting reader keeps the
// first elements up to the capacity. Older data: version 1 sets `m_LoopTime` from `m_LoopBlend`;
// up to version 2 the index array moves up by three slots from slot 51 on.
#include "Modules/Animation/Motivra/Clip/Clip.h"
#include "Modules/Animation/Motivra/Human/HumanPose.h"
#include "Modules/Animation/Motivra/Memory/ChainedAllocator.h"

#include <cstdint>
#include <string>
#include <vector>

namespace motivra
{

constexpr uint32_t kClipCurveSlotCount = 161;

struct ValueDelta
{
    float m_Start = 0.0f;
    float m_Stop = 0.0f;

    static const char* GetTypeString() { return "ValueDelta"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Stop, "m_Stop");
    }
};

struct alignas(16) ClipMuscleConstant
{
    human::HumanPose m_DeltaPose;
    xform m_StartX = xform::Identity();
    xform m_StopX = xform::Identity();
    xform m_LeftFootStartX = xform::Identity();
    xform m_RightFootStartX = xform::Identity();
    float4 m_AverageSpeed = float4(0.0f);
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0.0f;
    float m_StopTime = 1.0f;
    float m_OrientationOffsetY = 0.0f;
    float m_Level = 0.0f;
    float m_CycleOffset = 0.0f;
    float m_AverageAngularSpeed = 0.0f;
    int32_t m_IndexArray[kClipCurveSlotCount];
    uint32_t m_ValueArrayDeltaCount = 0;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;
    uint32_t m_ValueArrayReferencePoseCount = 0;
    OffsetPtr<float> m_ValueArrayReferencePose;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_StartAtOrigin = true;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;

    ClipMuscleConstant();

    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template <class V> void Transfer(V& transfer);
};

// Reserves size bytes in the allocator (nothing for 0), then allocates and default-initialises the
// record there; null when the allocator has no memory.
ClipMuscleConstant* CreateClipMuscleConstant(memory::ChainedAllocator& allocator, uint32_t size);

// Whether any of the human goal and muscle slots (14 to 160) is set.
bool IsHumanMotion(const ClipMuscleConstant& constant);

// Whether a read muscle clip can be sampled: it has curve data and that data is sound
// (`IsClipSound`); the fault is described in `error`.
bool IsMuscleClipSound(const ClipMuscleConstant& constant, std::string* error);

// --- stored forms -----------------------------------------------------------------------------------

// A fixed-capacity array, seen by the visitors as a "staticvector".
template <class E> struct StaticVectorView
{
    E* elements;
    uint32_t capacity;
};

template <class E> struct FixedSpan
{
    typedef E value_type;
    E* elements;
    size_t count;
    size_t size() const { return count; }
    E* data() const { return elements; }
    E* begin() const { return elements; }
    E* end() const { return elements + count; }
};

template <class V, class E> void TransferStaticVector(V& transfer, E* elements, uint32_t capacity, const char* name)
{
    StaticVectorView<E> view{elements, capacity};
    transfer.Transfer(view, name);
}

// A float4 slot whose stored form is a "float3" (its fourth component kept).
template <class V> void TransferFloat3(V& transfer, float4& value, const char* name)
{
    alignas(16) Float3Storage stored;
    value.Store(&stored.x);
    transfer.Transfer(stored, name);
    if constexpr (V::IsReading())
        value = float4::Load(&stored.x);
}

template <class V> void TransferFloat4(V& transfer, float4& value, const char* name)
{
    alignas(16) Float4Storage stored;
    value.Store(&stored.x);
    transfer.Transfer(stored, name);
    if constexpr (V::IsReading())
        value = float4::Load(&stored.x);
}

// The translation degrees of freedom: float4 slots stored as a "staticvector" of "float3".
template <class V> void TransferFloat3StaticVector(V& transfer, float4* values, uint32_t capacity, const char* name)
{
    std::vector<Float3Storage> stored(capacity);
    for (uint32_t i = 0; i < capacity; ++i)
        values[i].Store(&stored[i].x);
    TransferStaticVector(transfer, stored.data(), capacity, name);
    if constexpr (V::IsReading())
        for (uint32_t i = 0; i < capacity; ++i)
            values[i] = float4::Load(&stored[i].x);
}

template <class V> void ClipMuscleConstant::Transfer(V& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(m_DeltaPose, "m_DeltaPose");
    transfer.Transfer(m_StartX, "m_StartX");
    transfer.Transfer(m_StopX, "m_StopX");
    transfer.Transfer(m_LeftFootStartX, "m_LeftFootStartX");
    transfer.Transfer(m_RightFootStartX, "m_RightFootStartX");
    TransferFloat3(transfer, m_AverageSpeed, "m_AverageSpeed");
    transfer.Transfer(m_Clip, "m_Clip");
    transfer.Transfer(m_StartTime, "m_StartTime");
    transfer.Transfer(m_StopTime, "m_StopTime");
    transfer.Transfer(m_OrientationOffsetY, "m_OrientationOffsetY");
    transfer.Transfer(m_Level, "m_Level");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_AverageAngularSpeed, "m_AverageAngularSpeed");
    TransferStaticVector(transfer, m_IndexArray, kClipCurveSlotCount, "m_IndexArray");
    TransferOffsetArray(transfer, m_ValueArrayDeltaCount, m_ValueArrayDelta, "m_ValueArrayDelta");
    TransferOffsetArray(transfer, m_ValueArrayReferencePoseCount, m_ValueArrayReferencePose,
                        "m_ValueArrayReferencePose");
    transfer.Transfer(m_Mirror, "m_Mirror");
    transfer.Transfer(m_LoopTime, "m_LoopTime");
    transfer.Transfer(m_LoopBlend, "m_LoopBlend");
    if (transfer.IsVersionAtMost(1))
        m_LoopTime = m_LoopBlend;
    transfer.Transfer(m_LoopBlendOrientation, "m_LoopBlendOrientation");
    transfer.Transfer(m_LoopBlendPositionY, "m_LoopBlendPositionY");
    transfer.Transfer(m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
    transfer.Transfer(m_StartAtOrigin, "m_StartAtOrigin");
    transfer.Transfer(m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
    transfer.Transfer(m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
    transfer.Transfer(m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
    transfer.Transfer(m_HeightFromFeet, "m_HeightFromFeet");
    transfer.Align();
    // Three slots were added before slot 51 in version 3.
    if (transfer.IsVersionAtMost(2))
        for (uint32_t j = kClipCurveSlotCount - 1; j >= 51; --j)
            m_IndexArray[j] = m_IndexArray[j - 3];
}

} // namespace motivra

template <> struct SerializeTraits<motivra::xform> : SerializeTraitsForValueType<motivra::xform, 40>
{
    static const char* GetTypeString(const motivra::xform* = nullptr) { return "xform"; }
    template <class V> static void Transfer(motivra::xform& data, V& transfer)
    {
        motivra::TransferFloat3(transfer, data.t, "t");
        motivra::TransferFloat4(transfer, data.q, "q");
        motivra::TransferFloat3(transfer, data.s, "s");
    }
};

template <>
struct SerializeTraits<motivra::human::HumanGoal> : SerializeTraitsForValueType<motivra::human::HumanGoal, 64>
{
    static const char* GetTypeString(const motivra::human::HumanGoal* = nullptr) { return "HumanGoal"; }
    template <class V> static void Transfer(motivra::human::HumanGoal& data, V& transfer)
    {
        transfer.Transfer(data.m_X, "m_X");
        transfer.Transfer(data.m_WeightT, "m_WeightT");
        transfer.Transfer(data.m_WeightR, "m_WeightR");
        motivra::TransferFloat3(transfer, data.m_HintT, "m_HintT");
        transfer.Transfer(data.m_HintWeightT, "m_HintWeightT");
    }
};

template <> struct SerializeTraits<motivra::human::HandPose> : SerializeTraitsForValueType<motivra::human::HandPose, 60>
{
    static const char* GetTypeString(const motivra::human::HandPose* = nullptr) { return "HandPose"; }
    template <class V> static void Transfer(motivra::human::HandPose& data, V& transfer)
    {
        transfer.Transfer(data.m_GrabX, "m_GrabX");
        motivra::TransferStaticVector(transfer, data.m_DoFArray, motivra::human::kHandMuscleCount, "m_DoFArray");
        transfer.Transfer(data.m_Override, "m_Override");
        transfer.Transfer(data.m_CloseOpen, "m_CloseOpen");
        transfer.Transfer(data.m_InOut, "m_InOut");
        transfer.Transfer(data.m_Grab, "m_Grab");
    }
};

template <>
struct SerializeTraits<motivra::human::HumanPose> : SerializeTraitsForValueType<motivra::human::HumanPose, 100>
{
    static const char* GetTypeString(const motivra::human::HumanPose* = nullptr) { return "HumanPose"; }
    template <class V> static void Transfer(motivra::human::HumanPose& data, V& transfer)
    {
        transfer.Transfer(data.m_RootX, "m_RootX");
        motivra::TransferFloat3(transfer, data.m_LookAtPosition, "m_LookAtPosition");
        motivra::TransferFloat4(transfer, data.m_LookAtWeight, "m_LookAtWeight");
        motivra::TransferStaticVector(transfer, data.m_GoalArray, motivra::human::kGoalCount, "m_GoalArray");
        transfer.Transfer(data.m_LeftHandPose, "m_LeftHandPose");
        transfer.Transfer(data.m_RightHandPose, "m_RightHandPose");
        motivra::TransferStaticVector(transfer, data.m_DoFArray, motivra::human::kBodyMuscleCount, "m_DoFArray");
        motivra::TransferFloat3StaticVector(transfer, data.m_TDoFArray, motivra::human::kTranslationDoFCount,
                                            "m_TDoFArray");
    }
};

template <class E> struct SerializeTraits<motivra::StaticVectorView<E>>
{
    static const char* GetTypeString(const motivra::StaticVectorView<E>* = nullptr) { return "staticvector"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = false;
    static constexpr bool kAllowTypeMismatch = true;
    static constexpr uint32_t kMinStreamSize = 4;
    template <class V> static void Transfer(motivra::StaticVectorView<E>& view, V& transfer)
    {
        if constexpr (std::is_same_v<V, BinaryReadTransfer>)
        {
            const size_t count = transfer.ReadArrayCount(SerializeTraits<E>::kMinStreamSize);
            // Never written by this system, and the elements would pass the capacity: refused.
            if (count > view.capacity)
            {
                MarkReaderCorrupt(transfer.GetCachedReader());
                return;
            }
            if constexpr (SerializeTraits<E>::kIsBasicType)
                transfer.ReadBasicArray(view.elements, count, sizeof(E));
            else
                for (size_t i = 0; i < count; ++i)
                    SerializeTraits<E>::Transfer(view.elements[i], transfer);
        }
        else if constexpr (V::IsSafeRead())
        {
            // The stored elements up to the capacity; a shorter array fills only the first ones.
            std::vector<E> stored(view.elements, view.elements + view.capacity);
            transfer.TransferSTLStyleArray(stored);
            const size_t kept = stored.size() < view.capacity ? stored.size() : view.capacity;
            for (size_t i = 0; i < kept; ++i)
                view.elements[i] = stored[i];
        }
        else if constexpr (V::IsTypeTreeBuild())
        {
            std::vector<E> described;
            transfer.TransferSTLStyleArray(described);
        }
        else if constexpr (!V::IsRemap())
        {
            motivra::FixedSpan<E> all{view.elements, view.capacity};
            transfer.TransferSTLStyleArray(all);
        }
    }
};
