// The preparation traversal.
#include "Modules/Animation/Director/PlayableTraversal.h"

#include "Modules/Animation/Director/Playable.h"
#include "Modules/Animation/Director/PlayableConnections.h"

// Walks a playable tree depth first and prepares each playable with the weight, speed and play
// state of the path that reached it. PlayableTraversal::Visit computes those values into one
// shared frame record, and PrepareFrameVisitor::Visit applies them to the playable and decides
// whether its inputs are walked. Topology changes travel up through the contexts to the root,
// while jobSafe lives in the visitor and stays false for the rest of the pass once it drops.
bool PrepareFrameVisitor::Visit(PlayableTraversalContext& context)
{
    PlayableFrameData& frame = *context.frame;
    Playable& playable = *context.playable;
    const int32_t kind = frame.evaluationKind;
    // Graph start, stop and destroy passes only notify. They return before the frame id is tested
    // or set, so they neither advance time nor count as this frame's preparation.
    if (kind == kFrameEvaluationGraphStart || kind == kFrameEvaluationGraphStop || kind == kFrameEvaluationGraphDestroy)
    {
        playable.NotifyPlayState(frame);
        return true;
    }
    // A playable reached by several paths is prepared once, with the values of the first.
    if (playable.GetLastFrameId() == frame.frameId)
        return false;
    playable.SetLastFrameId(frame.frameId);

    const bool playing = frame.effectivePlayState == kPlayableStatePlaying;
    if (playing)
    {
        // Time moves before the notifications, so both callbacks see the new time. With a delta of
        // 0.1 and path speeds 2 and 1.5, the effective speed is 3 and the playable advances by
        // 0.3.
        playable.AdvanceTime(frame.deltaTime * double(frame.effectiveSpeed));
        if (context.parent == nullptr)
            frame.rootTime = playable.GetTime();
    }
    playable.NotifyPlayState(frame);
    if (playing)
        playable.PrepareFrame(frame);
    if (playable.HasFlag(Playable::kFlagTopologyChanged))
    {
        context.topologyChanged = true;
        playable.ClearFlag(Playable::kFlagTopologyChanged);
    }
    return true;
}

void PlayableTraversal::Visit(PlayableTraversalContext& context, PrepareFrameVisitor& visitor)
{
    Playable* playable = context.playable;
    if (playable == nullptr)
        return;
    PlayableFrameData& frame = *context.frame;
    if (context.parent == nullptr)
    {
        visitor.jobSafe = true;
        frame.rootTime = playable->GetTime();
        // The root can only narrow the state: a paused frame stays paused even when the root
        // itself is playing.
        if (frame.effectivePlayState == kPlayableStatePlaying)
            frame.effectivePlayState = playable->GetPlayState();
        frame.effectiveSpeed = float(playable->GetSpeed());
        frame.effectiveWeight = context.edgeWeight;
        frame.edgeWeight = context.edgeWeight;
    }
    visitor.jobSafe = visitor.jobSafe && playable->CanEvaluateInJob();
    // Leaving before the visitor runs keeps the playable untouched in a job: no time advance, no
    // callback, and its frame id is not marked.
    if (!visitor.jobSafe && frame.inJob != 0)
        return;
    if (!visitor.Visit(context))
        return;

    const float weight = frame.effectiveWeight;
    const float edgeWeight = frame.edgeWeight;
    const float speed = frame.effectiveSpeed;
    const int32_t playState = frame.effectivePlayState;
    // By index: a callback may connect or disconnect, which can move the port record.
    // The walk is bound by fetching each child: start on all of them at once.
    const int32_t inputCount = playable->GetInputCount();
    // Only a hint for the first eight ports; the loop below does the real work and reads the count
    // and ports afresh.
    for (int32_t port = 0; port < inputCount && port < 8; ++port)
        if (IsConnectedPlayable(playable->GetInputPorts()[port].playable))
            __builtin_prefetch(playable->GetInputPorts()[port].playable);
    for (int32_t port = 0; port < playable->GetInputCount(); ++port)
    {
        const PlayablePort* ports = playable->GetInputPorts();
        Playable* child = ports[port].playable;
        if (!IsConnectedPlayable(child))
            continue;
        const float portWeight = ports[port].weight;
        frame.edgeWeight = portWeight;
        // Built from the saved local, not from the frame, which still holds the previous sibling's
        // values. A node at 0.5 with port weights 0.5 and 0.2 gives its inputs 0.25 and 0.1.
        frame.effectiveWeight = weight * portWeight;
        frame.effectiveSpeed = speed * float(child->GetSpeed());
        frame.effectivePlayState = playState == kPlayableStatePlaying && child->GetPlayState() == kPlayableStatePlaying
                                       ? kPlayableStatePlaying
                                       : kPlayableStatePaused;
        PlayableTraversalContext childContext{&frame, child, playable, portWeight, false};
        Visit(childContext, visitor);
        context.topologyChanged = context.topologyChanged || childContext.topologyChanged;
        if (!visitor.jobSafe && frame.inJob != 0)
            break;
    }
    frame.effectiveWeight = weight;
    frame.edgeWeight = edgeWeight;
    frame.effectiveSpeed = speed;
    frame.effectivePlayState = playState;
}
