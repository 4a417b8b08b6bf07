#pragma once
// The output that binds a playable graph to an animator: it takes only animation playables as its
// source, tells its target animator whenever the source, the port or the target changes, and
// registers the animator's two frame steps as its processors in the phases of the target's update
// mode.
#include <cstdint>

#include "Modules/Animation/Director/PlayableOutput.h"

class Animator;

class AnimationPlayableOutput final : public PlayableOutput
{
public:
    AnimationPlayableOutput(int32_t nameHash, PlayableGraph* graph);
    ~AnimationPlayableOutput() override;

    ScriptingClassPtr GetScriptClass() const override;
    bool IsOfScriptClass(ScriptingClassPtr klass) const override;
    int32_t GetAcceptedKind() const override;
    void CollectProcessors(dynamic_array<OutputProcessorPhase>& processors) const override;
    // Unbinds, sets (a refused kind changes nothing), binds again.
    bool SetSourcePlayable(Playable* playable) override;
    void OnTargetDestroyed() override;
    void SetSourceOutputPort(int32_t port) override;
    void OnTopologyChanged() override;
    // Unbinds before the graph frees the output.
    void OnDestroy() override;

    void SetTarget(Animator* animator);
    Animator* GetTarget() const { return m_Target; }
    // The target is going away.
    void OnTargetDestroyed(Animator* animator);

    // The phases (prepare, process) of an update mode, playing or not.
    static void GetPhases(int32_t updateMode, bool playing, int32_t& prepare, int32_t& process);

private:
    void Unbind();
    void Rebind();

    Animator* m_Target = nullptr;
};
