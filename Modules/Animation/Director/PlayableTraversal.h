#pragma once
// The walk of a playable tree from an output's source: each input port's playable is visited with
// the effective weight, speed and play state of its path, the shared frame data rewritten per edge
// and put back after the inputs were visited.
#include <cstdint>

#include "Modules/Animation/Director/PlayableFrameData.h"

class Playable;

struct PlayableTraversalContext
{
    PlayableFrameData* frame;
    Playable* playable;
    // Null at the root.
    Playable* parent;
    float edgeWeight;
    bool topologyChanged;
};

// The preparation pass: time advance, play-state and graph notifications, PrepareFrame.
class PrepareFrameVisitor
{
public:
    // False: do not descend (the playable was already prepared in this pass).
    bool Visit(PlayableTraversalContext& context);
    bool jobSafe = true;
};

namespace PlayableTraversal
{
void Visit(PlayableTraversalContext& context, PrepareFrameVisitor& visitor);
}
