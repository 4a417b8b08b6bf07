// The animation output of a playable graph.
#include "Modules/Animation/Animator/AnimationPlayableOutput.h"

#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Director/Playable.h"
#include "Runtime/Player/PlayerLoop/PlayerLoop.h"

AnimationPlayableOutput::AnimationPlayableOutput(int32_t nameHash, PlayableGraph* graph)
    : PlayableOutput(nameHash, graph)
{
}

AnimationPlayableOutput::~AnimationPlayableOutput()
{
    // OnDestroy leaves m_Target null, so running it again here after the graph has called it does
    // nothing.
    OnDestroy();
}

ScriptingClassPtr AnimationPlayableOutput::GetScriptClass() const
{
    return PlayableOutput::GetScriptClass();
}

bool AnimationPlayableOutput::IsOfScriptClass(ScriptingClassPtr klass) const
{
    return PlayableOutput::IsOfScriptClass(klass);
}

int32_t AnimationPlayableOutput::GetAcceptedKind() const
{
    return kPlayableKindAnimation;
}

// The update mode counts only while playing. Unscaled time has no branch of its own and gets the
// same phases as normal mode.
void AnimationPlayableOutput::GetPhases(int32_t updateMode, bool playing, int32_t& prepare, int32_t& process)
{
    if (!playing)
    {
        prepare = kPlayablePhaseAfterScripts;
        process = kPlayablePhaseAfterLateUpdate;
    }
    else if (updateMode == kAnimatorUpdateAnimatePhysics)
    {
        prepare = kPlayablePhaseFixedAfterScripts;
        process = kPlayablePhaseFixedAfterPhysics;
    }
    else
    {
        prepare = kPlayablePhaseAfterDelayedCalls;
        process = kPlayablePhaseAfterLegacyAnimation;
    }
}

void AnimationPlayableOutput::CollectProcessors(dynamic_array<OutputProcessorPhase>& processors) const
{
    int32_t prepare = 0, process = 0;
    // Without a target the phases of normal mode are used, so both steps are still registered.
    GetPhases(m_Target != nullptr ? m_Target->GetUpdateMode() : kAnimatorUpdateNormal, IsPlayingThisFrame(), prepare,
              process);
    processors.push_back(OutputProcessorPhase{&Animator::PrepareStep, prepare});
    processors.push_back(OutputProcessorPhase{&Animator::ProcessStep, process});
}

void AnimationPlayableOutput::Unbind()
{
    // Also when the source is already gone: the animator must not keep the entry.
    if (m_Target != nullptr)
        m_Target->RemoveOutput(this);
}

void AnimationPlayableOutput::Rebind()
{
    Playable* source = GetSourcePlayable();
    // A source already marked for destruction is not bound, so the animator gets no entry for a
    // playable about to go.
    if (m_Target != nullptr && source != nullptr && !source->IsMarkedForDestruction())
        m_Target->AddOutput(this);
}

bool AnimationPlayableOutput::SetSourcePlayable(Playable* playable)
{
    // The animator's entry records source and port when it is added, and AddOutput ignores an
    // output it already knows. Without removing the entry first, the old source would stay
    // recorded.
    Unbind();
    const bool accepted = PlayableOutput::SetSourcePlayable(playable);
    // Also runs after a refusal, which puts the unchanged source back.
    Rebind();
    return accepted;
}

void AnimationPlayableOutput::OnTargetDestroyed()
{
    OnTargetDestroyed(m_Target);
}

void AnimationPlayableOutput::OnTargetDestroyed(Animator* animator)
{
    if (animator == nullptr || animator != m_Target)
        return;
    // Both registrations end while m_Target still points at the animator; once it is null neither
    // could be reached.
    Unbind();
    m_Target->DetachTargetingOutput(this);
    m_Target = nullptr;
    Rebind();
}

void AnimationPlayableOutput::SetSourceOutputPort(int32_t port)
{
    Unbind();
    PlayableOutput::SetSourceOutputPort(port);
    Rebind();
}

void AnimationPlayableOutput::OnTopologyChanged()
{
    // Passes the current source, which may be null.
    if (m_Target != nullptr)
        m_Target->OnGraphChanged(GetSourcePlayable(), GetSourceOutputPort());
}

void AnimationPlayableOutput::OnDestroy()
{
    Unbind();
    if (m_Target != nullptr)
        m_Target->DetachTargetingOutput(this);
    m_Target = nullptr;
}

void AnimationPlayableOutput::SetTarget(Animator* animator)
{
    // Removes the entry from the old animator before the pointer moves on. The attach below is
    // separate: it also covers an output without a source, so that the animator can tell it when
    // it is destroyed.
    Unbind();
    if (m_Target != nullptr)
        m_Target->DetachTargetingOutput(this);
    m_Target = animator;
    if (m_Target != nullptr)
        m_Target->AttachTargetingOutput(this);
    Rebind();
}
