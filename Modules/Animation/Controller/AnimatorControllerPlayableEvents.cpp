// The controller playable's event pass: the clips of each layer's current and next state give their
// events, weighted by the layer, the state and the clip's share of the state. A state that is being
// entered or left in this update gives them even at weight 0, so that events at the start of a state
// entered at weight 0 and at the end of one left at weight 0 still fire.
#include "Modules/Animation/Controller/AnimatorControllerPlayable.h"

#include <atomic>

#include "Modules/Animation/Motivra/Controller/StateMachineUpdate.h"
#include "Modules/Animation/Playables/AnimationMixerPlayables.h"
#include "Modules/Animation/Playables/AnimationStateMachineMixerPlayable.h"

namespace
{
// The message bits that make a state's clips give events whatever their weight.
constexpr int32_t kEventStateMessages = motivra::kStateMessageEnter | motivra::kStateMessageExit;

void ProcessStateEvents(const Playable* state, float weight, bool changing, AnimationEventList& events)
{
    // A state mixer holds its clips and, last, its pose; the pose gives no events.
    if (state == nullptr || state->GetInputCount() <= 1)
        return;
    for (int32_t k = 0; k + 1 < state->GetInputCount(); ++k)
    {
        const float share = state->GetInputWeight(k);
        AnimationPlayable* clip = AnimationPlayable::AsAnimation(state->GetInput(k));
        if (share == 0.0f || clip == nullptr || clip->GetAnimationClass() != AnimationPlayable::kClassClip)
            continue;
        const float clipWeight = weight * share;
        if (clipWeight != 0.0f || changing)
            clip->ProcessEvents(events, clipWeight);
    }
}
} // namespace

void AnimatorControllerPlayable::ProcessEvents(AnimationEventList& events, float weight)
{
    if (!IsValid() || m_LayerMixer == nullptr)
        return;
    const motivra::ControllerConstant& constant = *m_Memory.m_Constant;
    for (uint32_t l = 0; l < constant.m_LayerCount && int32_t(l) < m_LayerMixer->GetInputCount(); ++l)
    {
        const float layerWeight = m_LayerMixer->GetInputWeight(int32_t(l));
        const uint32_t s = constant.m_LayerArray[l]->m_StateMachineIndex;
        AnimationPlayable* input = m_LayerMixer->GetEffectiveInput(int32_t(l));
        if (layerWeight == 0.0f || s >= m_StateMachineCount || input == nullptr ||
            input->GetAnimationClass() != AnimationPlayable::kClassStateMachineMixer)
            continue;
        const auto* machine = static_cast<const AnimationStateMachineMixerPlayable*>(input);
        const motivra::StateMachineOutput& output = *m_Memory.m_Workspace->m_StateMachineOutput[s];
        // The state-machine update may move the interruption pose between ports.
        std::atomic_thread_fence(std::memory_order_seq_cst);
        const int32_t interruptionPort = machine->GetInterruptionPort();
        std::atomic_thread_fence(std::memory_order_seq_cst);
        // Port 0 holds the interruption pose while an interrupted transition plays.
        if (interruptionPort != 0)
            ProcessStateEvents(machine->GetInput(0), weight * layerWeight * machine->GetInputWeight(0),
                               (output.m_CurrentStateMessages & kEventStateMessages) != 0, events);
        ProcessStateEvents(machine->GetInput(1), weight * layerWeight * machine->GetInputWeight(1),
                           (output.m_NextStateMessages & kEventStateMessages) != 0, events);
    }
}
