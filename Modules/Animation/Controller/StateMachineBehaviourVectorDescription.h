#pragma once
// Which state-machine behaviours belong to which state: a table of (state, layer) keys, each with a
// range of positions in the index array, which names entries of the controller's behaviour list.
// The table is kept in stored order, which is key order (state ID unsigned, then layer signed).
#include <cstdint>
#include <utility>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"

struct StateKey
{
    uint32_t m_StateID = 0;
    int32_t m_LayerIndex = -1;

    static const char* GetTypeString() { return "StateKey"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(m_StateID, "m_StateID");
        transfer.Transfer(m_LayerIndex, "m_LayerIndex");
    }
    bool operator<(const StateKey& other) const
    {
        return m_StateID != other.m_StateID ? m_StateID < other.m_StateID : m_LayerIndex < other.m_LayerIndex;
    }
    bool operator==(const StateKey& other) const
    {
        return m_StateID == other.m_StateID && m_LayerIndex == other.m_LayerIndex;
    }
};

struct StateRange
{
    uint32_t m_StartIndex = 0;
    uint32_t m_Count = 0;

    static const char* GetTypeString() { return "StateRange"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(m_StartIndex, "m_StartIndex");
        transfer.Transfer(m_Count, "m_Count");
    }
};

// Stored as a "map", held as the array of its pairs in stored order.
struct StateMachineBehaviourRanges : dynamic_array<std::pair<StateKey, StateRange>>
{
    StateMachineBehaviourRanges() : dynamic_array<std::pair<StateKey, StateRange>>(kMemAnimation) {}
};

template <> struct SerializeTraits<StateMachineBehaviourRanges> : SerializeTraitsForVector<StateMachineBehaviourRanges>
{
    static const char* GetTypeString(const StateMachineBehaviourRanges* = nullptr) { return "map"; }
};

struct StateMachineBehaviourVectorDescription
{
    StateMachineBehaviourRanges m_StateMachineBehaviourRanges;
    // Not braced: a label in braces would be taken as the first element.
    dynamic_array<uint32_t> m_StateMachineBehaviourIndices = dynamic_array<uint32_t>(kMemAnimation);

    static const char* GetTypeString() { return "StateMachineBehaviourVectorDescription"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(m_StateMachineBehaviourRanges, "m_StateMachineBehaviourRanges");
        transfer.Transfer(m_StateMachineBehaviourIndices, "m_StateMachineBehaviourIndices");
        transfer.Align();
    }

    void Clear()
    {
        m_StateMachineBehaviourRanges.clear();
        m_StateMachineBehaviourIndices.clear();
    }
    // The key's range by binary search over the stored order; null unless the key matches exactly.
    const StateRange* FindRange(const StateKey& key) const;
};
