// The animator's two frame steps. Numeric work (root motion, evaluation, writes per transform
// hierarchy) runs as jobs; everything that can call scripts or change the scene runs on the main
// thread in record order, with immediate destruction forbidden.
#include <utility>

#include "Modules/Animation/Animator/AnimationPlayableOutput.h"
#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Animator/AnimatorTree.h"
#include "Modules/Animation/Animator/AnimatorWriteGroups.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Controller/AnimatorControllerPlayable.h"
#include "Modules/Animation/Director/PlayableGraph.h"
#include "Modules/Animation/Legacy/AnimationEventDispatch.h"
#include "Modules/Animation/Motivra/Controller/Controller.h"
#include "Modules/Animation/Motivra/Values/ValueArrayOps.h"
#include "Modules/Animation/Playables/EvaluationScratch.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/Modules/PhysicsMessages.h"

using namespace motivra;

// One animator's share of a step.
struct AnimatorJob
{
    Animator* animator = nullptr;
    // Stays null when the avatar bindings have no root. The process step groups its write jobs by
    // this pointer.
    TransformHierarchy* hierarchy = nullptr;
    float deltaTime = 0.0f;
    // Pairs of output weight and playable. Collect keeps the controller's own playable at the
    // front, which decides the order of blending and of events.
    dynamic_array<std::pair<float, AnimationPlayable*>> playables =
        dynamic_array<std::pair<float, AnimationPlayable*>>(kMemTempJobAlloc);
    // Filled by the prepare job and emptied on the main thread, so that no event reaches a script
    // from a job.
    AnimationEventList events = AnimationEventList(kMemTempJobAlloc);
};

// Reaches the animator's private frame pieces from the job functions.
struct AnimatorFrame
{
    // The job index picks one animator, whose scratch memory is in use for just this call. Each
    // animator has one job at most, so no two jobs share a scratch.
    static void Prepare(void* data, uint32_t index)
    {
        AnimatorJob& job = *(*static_cast<dynamic_array<AnimatorJob*>*>(data))[index];
        EvaluationScratchScope scratch(job.animator->m_Scratch);
        job.animator->EvaluateRootMotion(job);
    }
    static void Evaluate(void* data, uint32_t index)
    {
        AnimatorJob& job = *(*static_cast<dynamic_array<AnimatorJob*>*>(data))[index];
        EvaluationScratchScope scratch(job.animator->m_Scratch);
        job.animator->EvaluateAnimation(job);
    }
    // A run inside the sorted job list. `first` points into that array, which must not change
    // until the write jobs are done.
    struct Group
    {
        AnimatorJob** first;
        uint32_t count;
    };
    // Animators of one group are written one after another in a single job, so two of them never
    // write the same hierarchy at once.
    static void Write(void* data, uint32_t index)
    {
        const Group& group = (*static_cast<dynamic_array<Group>*>(data))[index];
        for (uint32_t i = 0; i < group.count; ++i)
            group.first[i]->animator->WriteValues();
    }
    static AnimatorJob* Find(dynamic_array<AnimatorJob*>& jobs, Animator* animator)
    {
        for (AnimatorJob* job : jobs)
            if (job->animator == animator)
                return job;
        return nullptr;
    }
    static void Collect(const dynamic_array<PlayableOutput*>& outputs, bool prepare, bool forced, float deltaTime,
                        dynamic_array<AnimatorJob>& storage, dynamic_array<AnimatorJob*>& jobs);
    // Human animators hear "OnAnimatorIK" (and their behaviours OnStateIK) for each layer whose
    // controller asks for an IK pass: layer by layer, in record order, on the main thread.
    static void SendIKMessages(const dynamic_array<AnimatorJob*>& jobs)
    {
        // The highest layer count among the human animators sets the number of rounds. With
        // animators of 2 and 3 layers there are three rounds, and WantsIKPass is asked about layer
        // 2 for both.
        int32_t layers = 0;
        for (const AnimatorJob* job : jobs)
            if (job->animator->m_Human.output != nullptr && job->animator->m_LayerCount > layers)
                layers = job->animator->m_LayerCount;
        DisallowImmediateDestroyScope noDestroy;
        for (int32_t layer = 0; layer < layers; ++layer)
            for (AnimatorJob* job : jobs)
            {
                Animator& animator = *job->animator;
                // Tested anew for each layer, because a message sent earlier may have cleared this
                // animator's bindings.
                if (animator.IsBound() && animator.m_Human.output != nullptr && animator.WantsIKPass(layer))
                    animator.SendAnimatorIK(layer);
            }
    }
};

namespace
{
float WeightOf(const PlayableOutput& output)
{
    return output.GetWeight();
}

void FireOneEvent(const AnimationEvent& event, const AnimationClipPlayRecord& play, void* animator)
{
    // FireAnimationEvent gets a local copy, as the event passed in is const.
    AnimationEvent copy = event;
    FireAnimationEvent(copy, *static_cast<Animator*>(animator), nullptr, play.stateInfo, nullptr);
}
} // namespace

// Turns outputs into one job per animator, leaving out those that have no target or source, are
// disabled, cannot bind or are culled. Runs on the main thread before any job is scheduled.
void AnimatorFrame::Collect(const dynamic_array<PlayableOutput*>& outputs, bool prepare, bool forced, float deltaTime,
                            dynamic_array<AnimatorJob>& storage, dynamic_array<AnimatorJob*>& jobs)
{
    // `jobs` holds pointers into `storage`. Each output adds one element at most, so this
    // reservation keeps the array from growing and moving the elements under those pointers.
    storage.reserve(outputs.size());
    for (PlayableOutput* output : outputs)
    {
        Animator* animator = static_cast<AnimationPlayableOutput*>(output)->GetTarget();
        Playable* source = output->GetSourcePlayable();
        if (animator == nullptr || source == nullptr)
            continue;
        // A forced update, as made when an animator becomes visible, also takes disabled
        // animators.
        if (!animator->GetEnabled() && !forced)
            continue;
        if (!animator->EnsureBound())
            continue;
        const bool visible = animator->IsVisible();
        if (prepare)
        {
            // Hidden animators still prepare, so their events and root motion go on. They are left
            // out only when everything is culled and no forced update is pending. The process step
            // leaves out every hidden animator.
            if (animator->GetCullingMode() == kAnimatorCullEverything && !visible && !animator->m_AvatarBindings.forced)
                continue;
        }
        else if (!visible)
            continue;
        AnimationPlayable* playable = AnimationPlayable::AsAnimation(source);
        if (playable == nullptr)
            continue;
        // The search is linear, so it is made only for an animator with several outputs; with a
        // single output there can be no earlier job.
        AnimatorJob* job = animator->m_Outputs.size() >= 2 ? Find(jobs, animator) : nullptr;
        if (job != nullptr)
        {
            const std::pair<float, AnimationPlayable*> entry(WeightOf(*output), playable);
            // The controller's playable goes to the front whatever the output order: if A was
            // found first, the list becomes controller, A.
            if (playable == animator->m_ControllerPlayable)
                job->playables.insert(job->playables.begin(), entry);
            else
                job->playables.push_back(entry);
            continue;
        }
        job = storage.emplace_back();
        job->animator = animator;
        job->deltaTime = deltaTime;
        job->hierarchy =
            animator->m_AvatarBindings.root != nullptr ? animator->m_AvatarBindings.root->GetHierarchy() : nullptr;
        job->playables.push_back({WeightOf(*output), playable});
        jobs.push_back(job);
    }
}

void Animator::PrepareStep(const dynamic_array<PlayableOutput*>& outputs)
{
    UpdateAnimators(outputs, true, false, false);
}

void Animator::ProcessStep(const dynamic_array<PlayableOutput*>& outputs)
{
    UpdateAnimators(outputs, false, true, false);
}

// Each step collects its own jobs, since scripts called during prepare may unbind, hide or disable
// an animator before process begins. Every scheduled job is waited for before its local arrays go
// out of scope.
void Animator::UpdateAnimators(const dynamic_array<PlayableOutput*>& outputs, bool prepare, bool process, bool forced)
{
    if (outputs.empty())
        return;
    // The first output's graph supplies the time for all of them, so the outputs passed in must
    // share a graph. Without a graph the step runs with zero time.
    PlayableGraph* graph = outputs[0]->GetGraph();
    const float deltaTime = graph != nullptr ? float(graph->GetLastDeltaTime()) : 0.0f;

    if (prepare)
    {
        for (PlayableOutput* output : outputs)
        {
            Animator* animator = static_cast<AnimationPlayableOutput*>(output)->GetTarget();
            // Collect passes over outputs without a source, so their animators are bound here or
            // not at all in this step.
            if (animator != nullptr && output->GetSourcePlayable() == nullptr)
                animator->EnsureBound();
        }
        dynamic_array<AnimatorJob> storage(kMemTempAlloc);
        dynamic_array<AnimatorJob*> jobs(kMemTempAlloc);
        AnimatorFrame::Collect(outputs, true, forced, deltaTime, storage, jobs);
        for (AnimatorJob* job : jobs)
        {
            // A write still running for this animator has to end before the jobs read its
            // transforms and values.
            WaitForJobFence(job->animator->m_WriteFence);
            job->animator->m_AvatarBindings.poseWritten = false;
        }
        JobFence fence;
        ScheduleJobForEach(fence, &AnimatorFrame::Prepare, &jobs, int32_t(jobs.size()));
        WaitForJobFence(fence);
        {
            DisallowImmediateDestroyScope noDestroy;
            for (AnimatorJob* job : jobs)
            {
                // An event or behaviour of an earlier animator may have unbound this one. The
                // check is repeated below because its own events can do the same.
                if (!job->animator->IsBound())
                    continue;
                job->animator->FireAnimationEvents(*job);
                if (job->animator->IsBound())
                    job->animator->FireStateMachineBehaviours(kStateMessageEnter | kStateMessageExit |
                                                              kStateMessageUpdate);
            }
        }
        for (AnimatorJob* job : jobs)
        {
            Animator& animator = *job->animator;
            // Frames are ended only after the behaviours of all animators have run, as those read
            // the state machine output of this frame.
            for (AnimatorControllerPlayable* playable : animator.m_ControllerPlayables)
                playable->EndFrame();
            if (animator.IsBound())
                animator.ApplyRootMotion(deltaTime);
            // A hidden animator will not reach FinishUpdate, so its forced mark is dropped here.
            // With zero time the mark stays for the next step.
            if (!animator.IsVisible() && deltaTime != 0.0f)
                animator.m_AvatarBindings.forced = false;
        }
    }

    if (process)
    {
        dynamic_array<AnimatorJob> storage(kMemTempAlloc);
        dynamic_array<AnimatorJob*> jobs(kMemTempAlloc);
        AnimatorFrame::Collect(outputs, false, forced, deltaTime, storage, jobs);
        // Stays set until WriteValues has really written; an animator unbound in between keeps it.
        for (AnimatorJob* job : jobs)
            job->animator->m_AvatarBindings.writePending = true;
        // Records of one hierarchy side by side, so that one write job takes each hierarchy.
        dynamic_array<const TransformHierarchy*> hierarchies(kMemTempAlloc);
        hierarchies.reserve(jobs.size());
        for (const AnimatorJob* job : jobs)
            hierarchies.push_back(job->hierarchy);
        dynamic_array<uint32_t> order(kMemTempAlloc);
        dynamic_array<AnimatorWriteGroup> runs(kMemTempAlloc);
        // With hierarchies A, B, A the two A records become neighbours, which gives one run of 2
        // and one of 1, and so two write jobs.
        GroupAnimatorRecordsByHierarchy(hierarchies.data(), uint32_t(jobs.size()), order, runs);
        dynamic_array<AnimatorJob*> sorted(kMemTempAlloc);
        sorted.reserve(jobs.size());
        for (uint32_t index : order)
            sorted.push_back(jobs[index]);
        // The groups below point into `jobs`, so they can be built only after this swap.
        jobs.swap(sorted);
        dynamic_array<AnimatorFrame::Group> groups(kMemTempAlloc);
        groups.reserve(runs.size());
        for (const AnimatorWriteGroup& run : runs)
            groups.push_back(AnimatorFrame::Group{&jobs[run.first], run.count});
        JobFence fence;
        ScheduleJobForEach(fence, &AnimatorFrame::Evaluate, &jobs, int32_t(jobs.size()));
        WaitForJobFence(fence);
        // Runs between evaluation and writing: receivers find the evaluated pose in the output,
        // while the transforms have not been written yet. The fence was waited for above, so no
        // job is running while scripts are called.
        AnimatorFrame::SendIKMessages(jobs);
        ScheduleJobForEach(fence, &AnimatorFrame::Write, &groups, int32_t(groups.size()));
        WaitForJobFence(fence);
        DisallowImmediateDestroyScope noDestroy;
        // Generic values and change notices can reach arbitrary objects, so they wait for the main
        // thread and for all transform writes.
        for (AnimatorJob* job : jobs)
            job->animator->FinishUpdate(deltaTime);
    }
}

void Animator::RefreshStaleBindings(AnimatorJob& job)
{
    // A state that took other clips marks its tree: the whole tree drops and takes the bindings.
    for (const auto& entry : job.playables)
        if (entry.second->NeedsBinding() || entry.second->SubtreeNeedsBinding() || !entry.second->IsBound())
        {
            // The whole tree is released before any part binds, so no playable keeps bindings from
            // the earlier clips beside new ones.
            ForEachAnimationPlayable(entry.second, [](AnimationPlayable& p) { p.DeallocateBindings(); });
            ForEachAnimationPlayable(entry.second, [this](AnimationPlayable& p) { p.Bind(m_EvaluationConstant); });
            // Without this the tree would be rebuilt on each evaluation.
            entry.second->ClearSubtreeNeedsBinding();
        }
}

// Runs in the prepare job. It resets last frame's motion first, so an animator without an
// evaluation output reports no movement.
void Animator::EvaluateRootMotion(AnimatorJob& job)
{
    m_DeltaPosition = Vector3f::zero;
    m_DeltaRotation = Quaternionf::identity;
    m_Velocity = Vector3f::zero;
    m_AngularVelocity = Vector3f::zero;
    if (Transform* root = m_AvatarBindings.root)
    {
        // Global values, read before anything in this step moves the root.
        m_AvatarBindings.rootPosition = root->GetPosition();
        m_AvatarBindings.rootRotation = root->GetRotation();
        m_AvatarBindings.rootScale = root->GetWorldScaleLossy();
    }
    // The root-motion pass also samples the clips that the animation pass then writes.
    if (m_EvaluationOutput != nullptr)
    {
        RefreshStaleBindings(job);
        AnimationEvaluationInput input;
        input.m_LinearVelocityBlending = m_Stored.m_LinearVelocityBlending;
        // The clips sample here for both passes, but the values are mixed in this pass only for the
        // root transform's own bindings and the root motion; the animation pass mixes the rest.
        const AnimatorControllerBindings& b = m_ControllerBindings;
        input.m_WantsValues = b.rootPositionIndex >= 0 || b.rootRotationIndex >= 0 || b.rootScaleIndex >= 0 ||
                              m_EvaluationConstant.m_HasRootMotion;
        for (const auto& entry : job.playables)
            if (entry.first > 0.0f)
                entry.second->EvaluateRootMotion(m_EvaluationConstant, input, *m_EvaluationOutput);
    }
    RunHumanMotionStep(job.deltaTime);
    // An event handler can make an animator visible and so start a nested update. No new events
    // are gathered then, because the outer call is still going through its list.
    if ((m_Flags & kFlagEventsRunning) == 0)
        for (const auto& entry : job.playables)
            entry.second->ProcessEvents(job.events, 1.0f);
}

// Fills the animator's output from the defaults and the weighted playables. It writes no
// transform; WriteValues does that once the IK messages are through.
void Animator::EvaluateAnimation(AnimatorJob& job)
{
    AnimationEvaluationOutput* output = m_EvaluationOutput;
    if (output == nullptr || output->m_Values == nullptr || m_ControllerBindings.defaults == nullptr)
        return;
    RefreshStaleBindings(job);
    AnimationEvaluationInput input;
    input.m_DefaultValues = m_ControllerBindings.defaults;
    input.m_LinearVelocityBlending = m_Stored.m_LinearVelocityBlending;
    // Start from the defaults, so a value that no playable writes keeps its scene value and the
    // weighted sum below has its base.
    ValueArrayCopy(*m_ControllerBindings.defaults, *output->m_Values);
    if (job.playables.size() == 1 && job.playables[0].first == 1.0f)
    {
        // The one playable at full weight writes straight into the animator's output.
        job.playables[0].second->EvaluateAnimation(m_EvaluationConstant, input, *output);
    }
    else
    {
        // Each playable into a temporary output, summed by weight from the defaults.
        EvaluationTemporaries temporaries;
        memory::Allocator& temporary = temporaries.Get();
        AnimationEvaluationOutput* part = CreateAnimationEvaluationOutput(m_EvaluationConstant, temporary);
        ValueArray& sum = *output->m_Values;
        for (const auto& entry : job.playables)
        {
            // When the temporary output could not be created, each playable is skipped and the
            // values stay at their defaults.
            if (part == nullptr || entry.first <= 0.0f)
                continue;
            // The temporary output is shared, so it is reset each time; otherwise values of the
            // previous playable would be counted again.
            ValueArrayCopy(*m_ControllerBindings.defaults, *part->m_Values);
            entry.second->EvaluateAnimation(m_EvaluationConstant, input, *part);
            const ValueArray& v = *part->m_Values;
            const ValueArray& d = *m_ControllerBindings.defaults;
            const float w = entry.first;
            // Adds the weighted distance from the default. With default 2 and two playables giving
            // 4 and 6 at weight 0.5, the sum goes from 2 to 3 and then to 5.
            for (uint32_t i = 0; i < sum.m_FloatCount; ++i)
                sum.m_FloatValues[i] += (v.m_FloatValues[i] - d.m_FloatValues[i]) * w;
            for (uint32_t i = 0; i < sum.m_PositionCount; ++i)
            {
                sum.m_PositionValues[i].x += (v.m_PositionValues[i].x - d.m_PositionValues[i].x) * w;
                sum.m_PositionValues[i].y += (v.m_PositionValues[i].y - d.m_PositionValues[i].y) * w;
                sum.m_PositionValues[i].z += (v.m_PositionValues[i].z - d.m_PositionValues[i].z) * w;
            }
            for (uint32_t i = 0; i < sum.m_ScaleCount; ++i)
            {
                sum.m_ScaleValues[i].x += (v.m_ScaleValues[i].x - d.m_ScaleValues[i].x) * w;
                sum.m_ScaleValues[i].y += (v.m_ScaleValues[i].y - d.m_ScaleValues[i].y) * w;
                sum.m_ScaleValues[i].z += (v.m_ScaleValues[i].z - d.m_ScaleValues[i].z) * w;
            }
            for (uint32_t i = 0; i < sum.m_QuaternionCount; ++i)
            {
                const Float4Storage& q = v.m_QuaternionValues[i];
                Float4Storage& s = sum.m_QuaternionValues[i];
                // q and -q are the same rotation. A negative dot product means the two lie on
                // opposite sides, so the sign is turned to keep them from cancelling out.
                const float sign = q.x * s.x + q.y * s.y + q.z * s.z + q.w * s.w < 0.0f ? -w : w;
                s.x += q.x * sign, s.y += q.y * sign, s.z += q.z * sign, s.w += q.w * sign;
            }
            for (uint32_t i = 0; i < sum.m_IntCount; ++i)
                if (w >= 0.5f)
                    sum.m_IntValues[i] = v.m_IntValues[i];
        }
        DestroyAnimationEvaluationOutput(part, temporary);
    }
    // The human steps work on the blended result, so they follow both branches.
    RunHumanPoseSteps(job.deltaTime);
}

// Runs in a write job and so touches only transforms and values; the generic properties wait for
// FinishUpdate.
void Animator::WriteValues()
{
    // Asked again here because the IK messages ran scripts after the evaluation.
    if (!IsBound() || m_EvaluationOutput == nullptr || m_EvaluationOutput->m_Values == nullptr)
        return;
    const bool physics = GetUpdateMode() == kAnimatorUpdateAnimatePhysics;
    // Under root motion the root is moved by ApplyRootMotion, and writing its animated values here
    // would undo that movement.
    const Transform* skip = GetApplyRootMotion() ? m_AvatarBindings.root : nullptr;
    WriteAnimatorTransformValues(m_ControllerBindings, *m_EvaluationOutput->m_Values, skip,
                                 physics ? uint64_t(kAnimatedChange) : 0);
    // Keeps a copy of what was written, which FinishUpdate and ApplyRootMotion read later.
    ValueArrayCopy(*m_EvaluationOutput->m_Values, *m_ControllerBindings.values);
    m_AvatarBindings.writePending = false;
}

void Animator::FireAnimationEvents(AnimatorJob& job)
{
    // An event handler that leads back here must not fire the list a second time, so the nested
    // call returns at once.
    if ((m_Flags & kFlagEventsRunning) != 0)
        return;
    m_Flags |= kFlagEventsRunning;
    // When firing is turned off the gathered events are still cleared below, so none are left
    // over.
    if (m_FireEvents)
        for (const AnimationEventRecord& record : job.events)
        {
            // A handler may have unbound the animator; the remaining events are then dropped.
            if (!IsBound())
                break;
            if (!record.m_Fire || record.m_Clip == nullptr)
                continue;
            AnimationClipPlayRecord play;
            play.previousTime = record.m_PreviousTime;
            play.currentTime = record.m_Time;
            play.speed = record.m_Speed;
            play.stateInfo = &record.m_StateInfo;
            record.m_Clip->FireAnimationEvents(play, &FireOneEvent, this);
        }
    job.events.clear();
    m_Flags &= ~uint32_t(kFlagEventsRunning);
}

// Sends the requested messages to the behaviours of each controller and returns whether one of
// them received any. ApplyRootMotion uses that result to see whether a behaviour handles the
// movement.
bool Animator::FireStateMachineBehaviours(uint32_t messages)
{
    if (!m_HasStateMachineBehaviours)
        return false;
    bool received = false;
    // Iterates over a copy, because a behaviour may change the animator's own list of playables.
    dynamic_array<AnimatorControllerPlayable*> playables(m_ControllerPlayables);
    for (AnimatorControllerPlayable* playable : playables)
    {
        if (!playable->IsValid() || !playable->HasBehaviourInstances())
            continue;
        const ControllerConstant& constant = *playable->GetMemory().m_Constant;
        const ControllerWorkspace* workspace = playable->GetMemory().m_Workspace;
        for (uint32_t machine = 0; machine < constant.m_StateMachineCount; ++machine)
            for (uint32_t layer = 0; layer < constant.m_LayerCount; ++layer)
            {
                // Machines form the outer loop, so layers sharing one are served together. With
                // layers 0 and 2 on machine 0 and layer 1 on machine 1, the order is 0, 2, 1.
                if (constant.m_LayerArray[layer]->m_StateMachineIndex != machine)
                    continue;
                // A behaviour called in an earlier round may have taken away the bindings or the
                // graph, so this is tested before the output is read.
                if (!IsBound() || GetGraph() == nullptr || workspace == nullptr)
                    return received;
                const StateMachineOutput& output = *workspace->m_StateMachineOutput[machine];
                // An interrupted transition shifts the roles: the current set is then reported as
                // the exit state and the next set as the current one. Otherwise they stay current
                // and next.
                const bool interrupted = output.m_Interrupted;
                const struct
                {
                    int32_t set;
                    int32_t which;
                } sets[3] = {
                    {output.m_CurrentStateMessages, interrupted ? kStateExit : kStateCurrent},
                    {output.m_InterruptedStateMessages, kStateInterrupted},
                    {output.m_NextStateMessages, interrupted ? kStateCurrent : kStateNext},
                };
                for (const auto& entry : sets)
                {
                    // kStateMessageNone is a marker above the message bits, not a combination of
                    // them, so it has to become 0 before masking.
                    const int32_t masked = entry.set == kStateMessageNone ? 0 : entry.set & int32_t(messages);
                    if (masked == 0)
                        continue;
                    AnimatorStateInfo info;
                    playable->GetAnimatorStateInfo(int32_t(layer), entry.which, info);
                    // Sends bit by bit, lowest first. `|=` does not short-circuit, so later
                    // messages go out even when an earlier one was received.
                    for (int32_t bit = 1; bit < kStateMessageNone; bit <<= 1)
                        if ((masked & bit) != 0)
                            received |= SendStateMachineBehaviourStateMessage(playable->GetBehaviourPlayer(), info,
                                                                              int32_t(layer), bit);
                }
            }
    }
    return received;
}

// Offers the movement first to the object's own message, then to the behaviours, and moves the
// root itself only if neither took it. Runs on the main thread in the prepare step.
void Animator::ApplyRootMotion(float deltaTime)
{
    (void)deltaTime;
    m_Flags |= kFlagRootMotionRunning;
    GameObject* gameObject = GetGameObjectPtr();
    bool moveSent = false;
    if (gameObject != nullptr && gameObject->WillHandleMessage(kAnimatorMoveMessage))
    {
        MessageData data;
        gameObject->SendMessage(kAnimatorMoveMessage, data);
        moveSent = true;
    }
    bool stateMoved = false;
    {
        DisallowImmediateDestroyScope noDestroy;
        stateMoved = FireStateMachineBehaviours(kStateMessageMove);
    }
    // Both calls above run scripts, so the bindings are tested only now.
    if (IsBound() && m_EvaluationOutput != nullptr && m_EvaluationOutput->m_Values != nullptr)
    {
        Transform* root = m_AvatarBindings.root;
        const ValueArray& values = *m_ControllerBindings.values;
        const AnimatorControllerBindings& b = m_ControllerBindings;
        // A receiver of "OnAnimatorMove" or a behaviour's OnStateMove moves the object itself.
        const bool selfMove = GetApplyRootMotion() && !moveSent && !stateMoved;
        // Without root motion the root is animated like any other transform, from its local
        // values.
        if (root != nullptr && !GetApplyRootMotion())
        {
            // -1 means that the root has no such binding. The sign test comes first, as the cast
            // would turn -1 into a huge index.
            if (b.rootPositionIndex >= 0 && uint32_t(b.rootPositionIndex) < values.m_PositionCount)
            {
                const Float3Storage& p = values.m_PositionValues[b.rootPositionIndex];
                root->SetLocalPosition(Vector3f(p.x, p.y, p.z));
            }
            if (b.rootRotationIndex >= 0 && uint32_t(b.rootRotationIndex) < values.m_QuaternionCount)
            {
                const Float4Storage& q = values.m_QuaternionValues[b.rootRotationIndex];
                // Blended quaternions need not have unit length, so the rotation is normalised
                // before it reaches the transform.
                root->SetLocalRotation(NormalizeSafe(Quaternionf(q.x, q.y, q.z, q.w)));
            }
        }
        // Scale is not part of root motion, so it is written in both modes.
        if (root != nullptr && b.rootScaleIndex >= 0 && uint32_t(b.rootScaleIndex) < values.m_ScaleCount)
        {
            const Float3Storage& s = values.m_ScaleValues[b.rootScaleIndex];
            root->SetLocalScale(Vector3f(s.x, s.y, s.z));
        }
        if (selfMove && root != nullptr && gameObject != nullptr)
        {
            // The built-in mover: a component may take the motion over.
            AnimatorMoveBuiltin move = {};
            // With the other components at zero this makes the rotation the identity; an all-zero
            // quaternion would be no rotation.
            move.rootRotation[3] = 1.0f;
            MessageData data;
            data.SetData(&move, &PseudoTypes::RootMotionData);
            gameObject->SendMessage(kAnimatorMoveBuiltinMessage, data);
            // Only when no component marked the motion as handled is the step added, in global
            // space, to the root's position.
            if (!move.handled && (m_DeltaPosition != Vector3f::zero))
                root->SetPosition(root->GetPosition() + m_DeltaPosition);
        }
    }
    m_Flags &= ~uint32_t(kFlagRootMotionRunning);
}

void Animator::FinishUpdate(float deltaTime)
{
    GameObject* gameObject = GetGameObjectPtr();
    // Leaving here also keeps the forced mark, as the object was not updated.
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    m_Flags |= kFlagWritingBindings;
    if (IsBound() && m_ControllerBindings.values != nullptr)
    {
        // Uses the copy made by WriteValues, so generic properties and transforms come from the
        // same evaluation.
        WriteAnimatorGenericValues(m_ControllerBindings, *m_ControllerBindings.values);
        // Setting a generic property may clear the bindings, so they are tested again before the
        // transforms are notified.
        if (IsBound())
            DispatchAnimatorTransformChanges(m_ControllerBindings,
                                             GetUpdateMode() == kAnimatorUpdateAnimatePhysics ? kAnimatedChange : 0);
    }
    // With zero time the mark survives, so the next step that advances is still not culled.
    if (deltaTime != 0.0f)
        m_AvatarBindings.forced = false;
    m_Flags &= ~uint32_t(kFlagWritingBindings);
}
