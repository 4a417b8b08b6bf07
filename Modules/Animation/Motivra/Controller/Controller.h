#pragma once
// The root of a compiled controller: layers (in mixing order), the state machines they play, the
// parameters' descriptions and their default values. One arena holds the whole tree; its parts are
// linked by offset pointers, so the tree moves as bytes.
#include "Modules/Animation/Motivra/Controller/States.h"
#include "Modules/Animation/Motivra/Human/HumanPose.h"
#include "Modules/Animation/Motivra/Skeleton/Skeleton.h"
#include "Modules/Animation/Motivra/Values/ValueArray.h"

#include <cstdint>

template <>
struct SerializeTraits<motivra::human::HumanPoseMask> : SerializeTraitsForValueType<motivra::human::HumanPoseMask, 12>
{
    static const char* GetTypeString(const motivra::human::HumanPoseMask* = nullptr) { return "HumanPoseMask"; }
    template <class V> static void Transfer(motivra::human::HumanPoseMask& data, V& transfer)
    {
        transfer.Transfer(data.word0, "word0");
        transfer.Transfer(data.word1, "word1");
        transfer.Transfer(data.word2, "word2");
    }
};

template <>
struct SerializeTraits<motivra::SkeletonMaskElement> : SerializeTraitsForValueType<motivra::SkeletonMaskElement, 8>
{
    static const char* GetTypeString(const motivra::SkeletonMaskElement* = nullptr) { return "SkeletonMaskElement"; }
    template <class V> static void Transfer(motivra::SkeletonMaskElement& data, V& transfer)
    {
        transfer.Transfer(data.m_PathHash, "m_PathHash");
        transfer.Transfer(data.m_Weight, "m_Weight");
    }
};

template <> struct SerializeTraits<motivra::SkeletonMask> : SerializeTraitsForValueType<motivra::SkeletonMask, 4>
{
    static const char* GetTypeString(const motivra::SkeletonMask* = nullptr) { return "SkeletonMask"; }
    template <class V> static void Transfer(motivra::SkeletonMask& data, V& transfer)
    {
        motivra::TransferOffsetArray(transfer, data.m_Count, data.m_Data, "m_Data");
    }
};

namespace motivra
{

enum LayerBlendingMode : int32_t
{
    kLayerOverride = 0,
    kLayerAdditive = 1
};

// Every value other than 1 mixes as an overriding layer.
inline bool IsAdditiveLayer(int32_t blendingMode)
{
    return blendingMode == kLayerAdditive;
}

struct LayerConstant
{
    // A new layer (a null pointer materialised by a transfer) plays machine 0, set 0, at full weight.
    uint32_t m_StateMachineIndex = 0;
    uint32_t m_StateMachineMotionSetIndex = 0;
    human::HumanPoseMask m_BodyMask;
    OffsetPtr<SkeletonMask> m_SkeletonMask;
    uint32_t m_Binding = 0;
    int32_t m_LayerBlendingMode = kLayerOverride;
    float m_DefaultWeight = 1.0f;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;

    static const char* GetTypeString() { return "LayerConstant"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(m_StateMachineIndex, "m_StateMachineIndex");
        transfer.Transfer(m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
        transfer.Transfer(m_BodyMask, "m_BodyMask");
        transfer.Transfer(m_SkeletonMask, "m_SkeletonMask");
        transfer.Transfer(m_Binding, "m_Binding");
        transfer.Transfer(m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
        transfer.Transfer(m_DefaultWeight, "m_DefaultWeight");
        transfer.Transfer(m_IKPass, "m_IKPass");
        transfer.Transfer(m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
        transfer.Align();
    }
};

struct StateMachineConstant
{
    uint32_t m_StateCount = 0;
    OffsetPtr<OffsetPtr<StateConstant>> m_StateConstantArray;
    uint32_t m_AnyStateTransitionCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    uint32_t m_SelectorStateCount = 0;
    OffsetPtr<OffsetPtr<SelectorStateConstant>> m_SelectorStateConstantArray;
    uint32_t m_DefaultState = 0;
    uint32_t m_MotionSetCount = 0;

    static const char* GetTypeString() { return "StateMachineConstant"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferOffsetArray(transfer, m_StateCount, m_StateConstantArray, "m_StateConstantArray");
        TransferOffsetArray(transfer, m_AnyStateTransitionCount, m_AnyStateTransitionConstantArray,
                            "m_AnyStateTransitionConstantArray");
        TransferOffsetArray(transfer, m_SelectorStateCount, m_SelectorStateConstantArray,
                            "m_SelectorStateConstantArray");
        transfer.Transfer(m_DefaultState, "m_DefaultState");
        transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
    }
};

struct ControllerConstant
{
    uint32_t m_LayerCount = 0;
    OffsetPtr<OffsetPtr<LayerConstant>> m_LayerArray;
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineConstant>> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;

    static const char* GetTypeString() { return "ControllerConstant"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferOffsetArray(transfer, m_LayerCount, m_LayerArray, "m_LayerArray");
        TransferOffsetArray(transfer, m_StateMachineCount, m_StateMachineArray, "m_StateMachineArray");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_DefaultValues, "m_DefaultValues");
    }
};

// Whether every index the constant stores lies inside what it indexes: each layer's machine and
// motion set, each machine's default state, every destination and selector, every blend tree's
// slots, child indices and clip IDs (below `clipCount`), and each value's index in its kind's
// count. Stored data is checked once, after it is read; the evaluation trusts it afterwards.
bool ValidateControllerConstant(const ControllerConstant& constant, uint32_t clipCount);

} // namespace motivra
