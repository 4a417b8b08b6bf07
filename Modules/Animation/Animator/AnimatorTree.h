/*
 * Walks the inputs depth first with its own stack and a list of playables already visited, so one
 * shared by several parents, or reached again through a loop, is visited once and the walk ends.
 */
#pragma once
// Visiting every animation playable of a tree once, the root first (from jobs too).
#include "Modules/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Core/Containers/dynamic_array.h"

template <class F> void ForEachAnimationPlayable(AnimationPlayable* root, F&& visit)
{
    if (root == nullptr)
        return;
    dynamic_array<AnimationPlayable*> stack(kMemTempJobAlloc);
    dynamic_array<AnimationPlayable*> seen(kMemTempJobAlloc);
    stack.push_back(root);
    while (!stack.empty())
    {
        AnimationPlayable* playable = stack.back();
        stack.pop_back();
        bool known = false;
        for (AnimationPlayable* s : seen)
            known = known || s == playable;
        if (known)
            continue;
        seen.push_back(playable);
        visit(*playable);
        // Ports are pushed last to first, so port 0 is popped and visited first.
        for (int32_t port = playable->GetInputCount(); port-- > 0;)
            if (AnimationPlayable* input = playable->GetEffectiveInput(port))
                stack.push_back(input);
    }
}
