// The range lookup of a state's behaviours.
#include "Modules/Animation/Controller/StateMachineBehaviourVectorDescription.h"

#include <algorithm>

const StateRange* StateMachineBehaviourVectorDescription::FindRange(const StateKey& key) const
{
    const auto* first = m_StateMachineBehaviourRanges.begin();
    const auto* last = m_StateMachineBehaviourRanges.end();
    // The search relies on ascending keys. It stops at the first entry not less than the key,
    // which for an absent key is a neighbour or the end.
    const auto* found = std::lower_bound(first, last, key,
                                         [](const std::pair<StateKey, StateRange>& entry, const StateKey& wanted)
                                         { return entry.first < wanted; });
    // The end test must come first, since last cannot be dereferenced.
    return found != last && found->first == key ? &found->second : nullptr;
}
