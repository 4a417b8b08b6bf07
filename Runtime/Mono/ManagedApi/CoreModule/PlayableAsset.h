#pragma once
// OrvixEngine.Playables.PlayableAsset (a script's asset that makes playables for a graph; the
// engine asks it by name for a playable and for its duration, positive infinity unless the asset
// says otherwise) and OrvixEngine.Playables.PlayableBehaviour (a script's playable logic, cloned
// member by member).
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Playables.h"

namespace OrvixEngine::Playables
{
// PlayableBinding's default duration.
extern const double kDefaultPlayableDuration;

struct PlayableAsset : ScriptableObject
{
    static KestromClass* ManagedClass();

    // Through the asset's class: its own CreatePlayable (abstract here) and duration.
    Playable CreatePlayable(PlayableGraph graph, GameObject* owner);
    double Duration();
    // The getter's own body: the default duration.
    double get_duration() { return kDefaultPlayableDuration; }

    // Called by the engine by name; the results are written to the addresses: the playable's
    // handle (the null playable for a null or destroyed asset), the duration as a double.
    static void Internal_CreatePlayable(PlayableAsset* asset, PlayableGraph graph, GameObject* owner, intptr_t address);
    static void Internal_GetPlayableAssetDuration(PlayableAsset* asset, intptr_t address);
};

struct PlayableBehaviour : KestromObject
{
    static KestromClass* ManagedClass();

    void Construct() {}
    KestromObject* Clone();
};
} // namespace OrvixEngine::Playables
