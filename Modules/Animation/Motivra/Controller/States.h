/*
 * Holds the plain data that a state machine is evaluated from, along with the templated walk that
 * reads or writes each struct. States own transitions, and both kinds of transition own
 * conditions; each list is a count next to an offset pointer to offset pointers. A transfer visits
 * the members in stored order and aligns after runs of bools, so for a transfer that streams them
 * in sequence the order of the calls is the layout. Only the state declares a version, and a safe
 * read of older data upgrades the state right after its members were read.
 */
#pragma once
// States, transitions, conditions and selector states of a compiled state machine. A destination
// below 30000 is a state index of the same machine; 30000 + k names selector state k, whose
// transitions are followed until a state is reached.
#include "Modules/Animation/Motivra/Controller/BlendTree.h"

#include <cstdint>

namespace motivra
{

// Splits one 32-bit range in two: 29999 is still a plain state index and 30002 is selector 2, so
// state indices have to stay below this number.
constexpr uint32_t kSelectorStateEncoding = 30000;

// The bound is inclusive, since 30000 itself is selector 0. Only the range is tested; a caller
// still subtracts the base before indexing the selector array.
inline bool IsSelectorDestination(uint32_t destination)
{
    return destination >= kSelectorStateEncoding;
}

// The numbers are stored in the data and cannot be reassigned. EvaluateCondition turns down 0, 5
// and anything above 7.
enum ConditionMode : uint32_t
{
    kConditionIf = 1,
    kConditionIfNot = 2,
    kConditionGreater = 3,
    kConditionLess = 4,
    kConditionEquals = 6,
    kConditionNotEqual = 7
};

// Picks the lists that may interrupt a running transition and their order. GetTransitionGroupCount
// and GetOrderedInterruptionGroup translate it, so a new value needs a case in both.
enum InterruptionSource : int32_t
{
    kInterruptionNone = 0,
    kInterruptionSource = 1,
    kInterruptionDestination = 2,
    kInterruptionSourceThenDestination = 3,
    kInterruptionDestinationThenSource = 4
};

// One test on one parameter, which m_EventID selects by identifier rather than by position. The
// threshold counts for int and float parameters; bool and trigger tests ignore it.
struct ConditionConstant
{
    uint32_t m_ConditionMode = kConditionIf;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0.0f;
    float m_ExitTime = 0.0f;

    static const char* GetTypeString() { return "ConditionConstant"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(m_ConditionMode, "m_ConditionMode");
        transfer.Transfer(m_EventID, "m_EventID");
        transfer.Transfer(m_EventThreshold, "m_EventThreshold");
        transfer.Transfer(m_ExitTime, "m_ExitTime");
    }
};

// With neither conditions nor an exit time a transition does not fire, because EvaluateTransition
// starts from the condition count. With an exit time and no conditions, crossing that time is
// enough.
struct TransitionConstant
{
    uint32_t m_ConditionCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    // Kept in encoded form. The self-transition test compares this raw number with the current
    // state index, so only a direct destination counts as self there.
    uint32_t m_DestinationState = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    // In normalised time, where 1 is one loop of the state. Up to 1 the exit comes round in each
    // loop; above 1 it is a single point, so 2.5 lies halfway through the third loop.
    float m_ExitTime = 0.9f;
    bool m_HasExitTime = false;
    bool m_HasFixedDuration = false;
    int32_t m_InterruptionSource = kInterruptionNone;
    bool m_OrderedInterruption = true;
    bool m_CanTransitionToSelf = false;

    static const char* GetTypeString() { return "TransitionConstant"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferOffsetArray(transfer, m_ConditionCount, m_ConditionConstantArray, "m_ConditionConstantArray");
        transfer.Transfer(m_DestinationState, "m_DestinationState");
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_UserID, "m_UserID");
        transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
        transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
        transfer.Transfer(m_ExitTime, "m_ExitTime");
        transfer.Transfer(m_HasExitTime, "m_HasExitTime");
        transfer.Transfer(m_HasFixedDuration, "m_HasFixedDuration");
        // The two bools above would leave the next 32-bit member unaligned. The padding is part of
        // the layout and has to stay between them.
        transfer.Align();
        transfer.Transfer(m_InterruptionSource, "m_InterruptionSource");
        transfer.Transfer(m_OrderedInterruption, "m_OrderedInterruption");
        transfer.Transfer(m_CanTransitionToSelf, "m_CanTransitionToSelf");
        transfer.Align();
    }
};

// Has no timing, because a selector is passed through within one evaluation. An empty condition
// list passes here, unlike in TransitionConstant, so such an entry acts as the fallback and
// entries listed after it are not reached.
struct SelectorTransitionConstant
{
    // Uses the same encoding as a state's transition, so selectors can chain: 30001 hands over to
    // selector 1.
    uint32_t m_Destination = 0;
    uint32_t m_ConditionCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;

    static const char* GetTypeString() { return "SelectorTransitionConstant"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(m_Destination, "m_Destination");
        TransferOffsetArray(transfer, m_ConditionCount, m_ConditionConstantArray, "m_ConditionConstantArray");
    }
};

struct SelectorStateConstant
{
    uint32_t m_TransitionCount = 0;
    OffsetPtr<OffsetPtr<SelectorTransitionConstant>> m_TransitionConstantArray;
    uint32_t m_FullPathID = 0;
    // Chooses the enter or exit message and the matching transition type mark when a committing
    // walk passes. It has no influence on which transition is taken.
    bool m_IsEntry = false;

    static const char* GetTypeString() { return "SelectorStateConstant"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferOffsetArray(transfer, m_TransitionCount, m_TransitionConstantArray, "m_TransitionConstantArray");
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_IsEntry, "m_IsEntry");
        transfer.Align();
    }
};

// Only in states stored before version 3: clip identifiers and the index the first of them maps to.
struct LeafInfoConstant
{
    uint32_t m_IDCount = 0;
    OffsetPtr<uint32_t> m_IDArray;
    uint32_t m_IndexOffset = 0;

    static const char* GetTypeString() { return "LeafInfoConstant"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferOffsetArray(transfer, m_IDCount, m_IDArray, "m_IDArray");
        transfer.Transfer(m_IndexOffset, "m_IndexOffset");
    }
};

// Declared ahead because the resolver's signature names the type while the type's own Transfer
// calls the resolver.
struct StateConstant;

// Older states named their leaves' clips by identifier; turns them into clip indices (the last
// match in leaf-info order wins; a node that matches nothing keeps its value).
void ResolveLeafClipIndices(StateConstant& state, const LeafInfoConstant* leafInfo, uint32_t leafInfoCount);

struct StateConstant
{
    uint32_t m_TransitionCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    uint32_t m_BlendTreeIndexCount = 0;
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray;
    uint32_t m_BlendTreeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_TagID = 0;
    uint32_t m_SpeedParamID = 0;
    uint32_t m_MirrorParamID = 0;
    uint32_t m_CycleOffsetParamID = 0;
    uint32_t m_TimeParamID = 0;
    float m_Speed = 1.0f;
    float m_CycleOffset = 0.0f;
    bool m_IKOnFeet = true;
    bool m_WriteDefaultValues = true;
    bool m_Loop = false;
    bool m_Mirror = false;

    static const char* GetTypeString() { return "StateConstant"; }
    template <class V> void Transfer(V& transfer)
    {
        // The version branches at the end compare against the number stored with the data. A
        // change of the layout or of a member's meaning needs a higher number here and a branch
        // for the older data.
        transfer.SetVersion(3);
        TransferOffsetArray(transfer, m_TransitionCount, m_TransitionConstantArray, "m_TransitionConstantArray");
        TransferOffsetArray(transfer, m_BlendTreeIndexCount, m_BlendTreeConstantIndexArray,
                            "m_BlendTreeConstantIndexArray");
        TransferOffsetArray(transfer, m_BlendTreeCount, m_BlendTreeConstantArray, "m_BlendTreeConstantArray");
        transfer.Transfer(m_NameID, "m_NameID");
        transfer.Transfer(m_PathID, "m_PathID");
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_TagID, "m_TagID");
        transfer.Transfer(m_SpeedParamID, "m_SpeedParamID");
        transfer.Transfer(m_MirrorParamID, "m_MirrorParamID");
        transfer.Transfer(m_CycleOffsetParamID, "m_CycleOffsetParamID");
        transfer.Transfer(m_TimeParamID, "m_TimeParamID");
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_IKOnFeet, "m_IKOnFeet");
        transfer.Transfer(m_WriteDefaultValues, "m_WriteDefaultValues");
        transfer.Transfer(m_Loop, "m_Loop");
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Align();
        // Decided at compile time, so the other transfer types contain none of the upgrade code.
        if constexpr (V::IsSafeRead())
        {
            // The steps add up: data at version 1 takes this branch and the next, data at version
            // 2 only the next.
            if (transfer.IsVersionAtMost(1))
                m_CycleOffset = 0.0f;
            if (transfer.IsVersionAtMost(2))
            {
                // The leaf info is read into a block of its own, so a stored length that differs from
                // the index array's leaves that array as read.
                uint32_t leafInfoCount = 0;
                OffsetPtr<LeafInfoConstant> leafInfo;
                TransferOffsetArray(transfer, leafInfoCount, leafInfo, "m_LeafInfoArray");
                // Has to follow the transfer of the blend trees, whose clip identifiers it
                // rewrites. The leaf info is a local that ends with this block, so the state does
                // not keep it.
                ResolveLeafClipIndices(*this, leafInfo.Get(), leafInfoCount);
            }
        }
    }
};

} // namespace motivra
