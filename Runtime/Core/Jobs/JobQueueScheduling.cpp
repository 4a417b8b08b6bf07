// Job groups through their life: creation, scheduling, attaching to a
// dependency, starting, running jobs and completion with its continuations.
#include <algorithm>

#include "Runtime/Core/Jobs/JobPool.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobReadyStack.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Threads/AsymmetricBarrier.h"
#include "Runtime/Core/Threads/AtomicOps.h"
#include "Runtime/Core/Threads/AtomicQueue.h"

static JobQueue::ReadyPushHook* s_ReadyPushHook;

static uint32_t JobCountOf(const JobGroup* group)
{
    uint32_t remaining = __atomic_load_n(&group->remaining, __ATOMIC_ACQUIRE) & kJobGroupCountMask;
    return remaining - (group->combineFunction != nullptr ? 1 : 0);
}

static JobInfo* OwnJobs(const JobGroup* group)
{
    return static_cast<JobInfo*>(group->state.pointer);
}

// A for-each index lives in the low 30 bits of a job's flags.
static bool CheckForEachCount(uint32_t count)
{
    if (count <= kJobMaxForEachCount)
        return true;
    ErrorString("ScheduleJobForEach: more jobs than a group can index; nothing was scheduled");
    return false;
}

// A join group only counts arrivals: its jobs have no work, and the group's completion runs
// when the last of them is done.
static void JoinArrival(void*) {}

JobGroup* JobQueue::CreateJobGroup(uint32_t jobCount, JobGroup* dependency, int32_t dependencyVersion)
{
    JobGroup* group = m_Pool->AllocateGroup();
    if (group == nullptr)
        return nullptr;
    SetQueueAndDefault(group, this, false);
    group->tail = nullptr;
    group->remaining = 0;
    group->combineFunction = nullptr;
    group->dependency = dependency;
    group->dependencyVersion = dependencyVersion;
    if (jobCount == 0)
        return group;

    JobInfo* last = nullptr;
    JobInfo* first = m_Pool->AllocateJobs(jobCount, last);
    if (first == nullptr)
    {
        m_Pool->RecycleGroup(group);
        return nullptr;
    }
    for (JobInfo* job = first; job != nullptr; job = job->next)
        job->group = group;
    group->tail = last;
    group->remaining = jobCount;
    WritePrivateState(group, AtomicTaggedPointer{first, ReadPrivateState(group).tag});
    return group;
}

JobGroup* JobQueue::CreateForEachGroup(JobForEachFunc* function, void* userData, uint32_t count, JobFunc* combine,
                                       const JobFence& dependency)
{
    AssertMsg(count <= kJobMaxForEachCount, "for-each group too large");
    // One record for each thread that can take part: the workers and the thread that waits.
    const uint32_t shares = std::min(count, m_WorkerCount + 1);
    JobGroup* group = CreateJobGroup(shares, dependency.group, dependency.version);
    if (group == nullptr)
        return nullptr;
    group->forEachCount = count;
    group->forEachShares = shares;
    group->forEachStep = std::max(1u, count / (shares * kForEachRunsPerShare));
    __atomic_store_n(&group->nextForEachIndex, 0u, __ATOMIC_RELAXED);
    for (JobInfo* job = OwnJobs(group); job != nullptr; job = job->next)
    {
        job->forEachFunction = function;
        job->userData = userData;
        job->flags = kJobFlagForEach;
    }
    if (combine != nullptr)
    {
        group->combineFunction = combine;
        group->combineUserData = userData;
        __atomic_add_fetch(&group->remaining, 1, __ATOMIC_RELAXED);
    }
    return group;
}

// Runs of indices are claimed in rising order, so a single thread calls them in order.
static void RunForEachShare(const JobInfo* job, JobGroup* group)
{
    const uint32_t count = group->forEachCount;
    const uint32_t longest = group->forEachStep;
    const uint32_t shortest = std::max(1u, count / (group->forEachShares * JobQueue::kForEachShortestRunsPerShare));
    const uint32_t divisor = group->forEachShares * JobQueue::kForEachRunDivisor;
    uint32_t begin = __atomic_load_n(&group->nextForEachIndex, __ATOMIC_RELAXED);
    for (;;)
    {
        // A failed swap leaves the index another thread claimed up to in begin.
        if (begin >= count)
            return;
        const uint32_t run = std::min(count - begin, std::clamp((count - begin) / divisor, shortest, longest));
        if (!__atomic_compare_exchange_n(&group->nextForEachIndex, &begin, begin + run, true, __ATOMIC_RELAXED,
                                         __ATOMIC_RELAXED))
            continue;
        const uint32_t end = begin + run;
        for (uint32_t index = begin; index < end; ++index)
            job->forEachFunction(job->userData, index);
        begin = __atomic_load_n(&group->nextForEachIndex, __ATOMIC_RELAXED);
    }
}

// Out of memory for records: the work still happens, on the calling thread.
static void RunForEachHere(JobQueue& queue, JobForEachFunc* function, void* userData, uint32_t count, JobFunc* combine,
                           const JobFence& dependency)
{
    queue.WaitForJobGroup(dependency.group, dependency.version);
    RunJobForEachNow(function, userData, count, combine);
}

JobFence JobQueue::ScheduleJob(JobFunc* function, void* userData, JobGroup* dependency, int32_t dependencyVersion,
                               int startMode)
{
    JobGroup* group = CreateJobGroup(1, dependency, dependencyVersion);
    if (group == nullptr)
    {
        WaitForJobGroup(dependency, dependencyVersion);
        function(userData);
        return JobFence();
    }
    JobInfo* job = OwnJobs(group);
    job->function = function;
    job->userData = userData;
    job->flags = 0;
    return ScheduleGroup(group, startMode);
}

JobFence JobQueue::ScheduleJobForEach(JobForEachFunc* function, void* userData, uint32_t count, JobFunc* combine,
                                      const JobFence& dependency, int startMode)
{
    if (count == 0 || !CheckForEachCount(count))
        return JobFence();
    JobGroup* group = CreateForEachGroup(function, userData, count, combine, dependency);
    if (group == nullptr)
    {
        RunForEachHere(*this, function, userData, count, combine, dependency);
        return JobFence();
    }
    return ScheduleGroup(group, startMode);
}

JobFence JobQueue::ScheduleGroup(JobGroup* group, int startMode)
{
    if (group == nullptr)
        return JobFence();
    AtomicTaggedPointer state = ReadPrivateState(group);
    JobInfo* head = static_cast<JobInfo*>(state.pointer);
    if (head == nullptr)
    {
        // Nothing to run: the empty fence counts as complete, and the group goes
        // straight back to the pool instead of being lost.
        m_Pool->RecycleGroup(group);
        return JobFence();
    }
    JobFence fence(group, static_cast<int32_t>(state.tag + 2));
    uint32_t count = JobCountOf(group);
    AddPendingJobs(static_cast<int32_t>(count));
    // Without workers nobody takes groups off the pending queue: one started by a
    // thread waiting on it would stay held there, never going back to the pool,
    // and every frame would make new ones. Its jobs go to the ready stack instead,
    // where waiters and ExecuteOneJob find them.
    if (startMode == kStartOnCallingThread || m_WorkerCount == 0)
    {
        JobInfo* tail = group->tail;
        WritePrivateState(group, AtomicTaggedPointer{nullptr, state.tag + 1});
        AttachChain(group->dependency, group->dependencyVersion, head, tail, this, count);
    }
    else
    {
        __atomic_or_fetch(&group->remaining, kJobGroupHeldBit, __ATOMIC_ACQ_REL);
        __atomic_add_fetch(&m_PendingGroupCount, 1, __ATOMIC_RELAXED);
        m_PendingGroups->Enqueue(group->node);
        // A worker for each job the group will make ready (a for-each: one per
        // share), so that they are awake when the one that starts it pushes
        // the rest: woken one by one from there, each paying its own wake-up,
        // they would arrive after the waiting thread had run most of the work.
        WakeWorkers(count);
    }
    return fence;
}

// A batched group's jobs count as pending from here on: waiting on its fence
// before the batch is handed over runs them.
void JobQueue::HoldInBatch(JobGroup* group, JobGroup* previous)
{
    AddPendingJobs(static_cast<int32_t>(JobCountOf(group)));
    // No other thread reaches the group yet: a plain store, where a locked
    // instruction would wait for every store of its set-up to leave the processor.
    __atomic_store_n(&group->remaining, __atomic_load_n(&group->remaining, __ATOMIC_RELAXED) | kJobGroupHeldBit,
                     __ATOMIC_RELAXED);
    if (previous != nullptr)
        previous->node->Link(group->node);
    // The next group of the batch links itself here, and the kick walks the
    // carriers: asked for now, the line is there by then.
    __builtin_prefetch(group->node, 1, 3);
}

JobGroup* JobQueue::CreateBatchedJob(JobFunc* function, void* userData, const JobFence& dependency, JobGroup* previous)
{
    JobGroup* group = CreateJobGroup(1, dependency.group, dependency.version);
    if (group == nullptr)
        return nullptr;
    JobInfo* job = OwnJobs(group);
    job->function = function;
    job->userData = userData;
    job->flags = 0;
    HoldInBatch(group, previous);
    return group;
}

JobGroup* JobQueue::CreateBatchedJobForEach(JobForEachFunc* function, void* userData, uint32_t count, JobFunc* combine,
                                            const JobFence& dependency, JobGroup* previous)
{
    if (count == 0 || !CheckForEachCount(count))
        return nullptr;
    JobGroup* group = CreateForEachGroup(function, userData, count, combine, dependency);
    if (group == nullptr)
    {
        RunForEachHere(*this, function, userData, count, combine, dependency);
        return nullptr;
    }
    HoldInBatch(group, previous);
    return group;
}

void JobQueue::ScheduleGroups(JobGroup* first, JobGroup* last, uint32_t)
{
    if (m_WorkerCount > 0)
    {
        StartBatch(first, last);
        return;
    }
    int32_t groups = 1;
    for (AtomicNode* node = first->node; node != last->node; node = node->Next())
        ++groups;
    __atomic_add_fetch(&m_PendingGroupCount, groups, __ATOMIC_RELAXED);
    m_PendingGroups->EnqueueChain(first->node, last->node);
    WakeWorkers(static_cast<uint32_t>(groups));
}

// Started the way a group started on the calling thread is (no other thread
// can reach it before the fence is handed out, so the start is a plain store
// and no swap), instead of held for the kick to start with a swap per group
// that waits for every store of the batch's set-up to leave the processor.
bool JobQueue::ScheduleHeldJob(JobFence& fence, JobFunc* function, void* userData, const JobFence& dependency,
                               uint32_t& slot)
{
    if (m_WorkerCount == 0 || IsRealDependency(dependency.group) || OwnExternalDeque() == nullptr)
        return false;
    const uint32_t ownSlot = HeldSlotIndex();
    if (slot != kAnySlot && slot != ownSlot)
        return false;
    JobGroup* group = CreateJobGroup(1, dependency.group, dependency.version);
    if (group == nullptr)
        return false;
    slot = ownSlot;
    JobInfo* job = OwnJobs(group);
    job->function = function;
    job->userData = userData;
    job->flags = 0;
    AddPendingJobs(1);
    const AtomicTaggedPointer state = ReadPrivateState(group);
    fence = JobFence(group, static_cast<int32_t>(state.tag + 2));
    WritePrivateState(group, AtomicTaggedPointer{nullptr, state.tag + 1});
    if (!PushHeldExternal(job))
    {
        // No room: handed over at once.
        StackForPush()->PushAll(job, job);
        WakeWorkers(1);
    }
    return true;
}

void JobQueue::HandOverHeldJobs(uint32_t slot, uint32_t jobCount)
{
    if (!HandOverHeldExternal(slot))
        return;
    if (ReadyPushHook* hook = __atomic_load_n(&s_ReadyPushHook, __ATOMIC_ACQUIRE))
        hook(this);
    WakeWorkers(jobCount);
}

// With workers, a batch is started here and its jobs go to the ready stacks in
// one chain: through the pending queue every group would cost the workers a
// contended dequeue, and a worker taken off its processor after dequeuing a
// group would hold its job where no waiting thread could take it over.
void JobQueue::StartBatch(JobGroup* first, JobGroup* last)
{
    JobInfo* head = nullptr;
    JobInfo* tail = nullptr;
    uint32_t count = 0;
    for (AtomicNode* node = first->node; node != nullptr;)
    {
        // Read before the batch lets go of the group, which may then be recycled.
        AtomicNode* next = node == last->node ? nullptr : node->Next();
        JobGroup* group = GroupOfNode(node);
        // Nobody but a thread waiting on its fence touches a held group: two
        // plain loads make the guess for the swap (which puts the current value
        // there when it was wrong or torn), where a locked load would first wait
        // for every store of the batch's set-up to leave the processor.
        AtomicTaggedPointer state = {__atomic_load_n(&group->state.pointer, __ATOMIC_RELAXED),
                                     __atomic_load_n(&group->state.tag, __ATOMIC_RELAXED)};
        for (;;)
        {
            JobInfo* jobs = static_cast<JobInfo*>(state.pointer);
            if (jobs == nullptr || (state.tag & 1) != 0)
            {
                ReleaseHeld(group); // started already by a thread waiting on it
                break;
            }
            if (IsRealDependency(group->dependency))
            {
                state = AtomicLoadTagged(&group->state);
                if (state.pointer != nullptr && (state.tag & 1) == 0)
                    TryStartGroup(group, static_cast<JobInfo*>(state.pointer), state.tag, kJobGroupHeldBit | 1);
                else
                    ReleaseHeld(group);
                break;
            }
            if (AtomicCompareExchangeTagged(&group->state, state, AtomicTaggedPointer{nullptr, state.tag + 1}))
            {
                // Its jobs have not run and a waiter lost the start to this
                // swap, so no other thread changes the count before the push
                // publishes it: letting go is a plain store.
                __atomic_store_n(&group->remaining,
                                 __atomic_load_n(&group->remaining, __ATOMIC_RELAXED) + kJobGroupHeldBit,
                                 __ATOMIC_RELAXED);
                if (tail == nullptr)
                    head = jobs;
                else
                    LinkJob(tail, jobs);
                tail = group->tail;
                count += JobCountOf(group);
                break;
            }
        }
        node = next;
    }
    if (head != nullptr)
        PushReady(head, tail, count, true);
}

JobFence JobQueue::ScheduleJoin(const JobFence* fences, uint32_t count, JobFunc* completion, void* userData)
{
    JobGroup* group = count > 0 ? CreateJobGroup(count, nullptr, 0) : nullptr;
    if (group == nullptr)
    {
        for (uint32_t i = 0; i < count; ++i)
            WaitForJobGroup(fences[i].group, fences[i].version);
        if (completion != nullptr)
            completion(userData);
        return JobFence();
    }
    for (JobInfo* job = OwnJobs(group); job != nullptr; job = job->next)
    {
        job->function = &JoinArrival;
        job->userData = nullptr;
        job->flags = 0;
    }
    if (completion != nullptr)
    {
        group->combineFunction = completion;
        group->combineUserData = userData;
        __atomic_add_fetch(&group->remaining, 1, __ATOMIC_RELAXED);
    }
    AddPendingJobs(static_cast<int32_t>(count));
    AtomicTaggedPointer state = ReadPrivateState(group);
    JobFence fence(group, static_cast<int32_t>(state.tag + 2));
    WritePrivateState(group, AtomicTaggedPointer{nullptr, state.tag + 1});
    JobInfo* job = static_cast<JobInfo*>(state.pointer);
    for (uint32_t i = 0; i < count; ++i)
    {
        // Once attached the record may run and be reused at once.
        JobInfo* next = job->next;
        LinkJob(job, nullptr);
        AttachChain(fences[i].group, fences[i].version, job, job, this, 1);
        job = next;
    }
    return fence;
}

void JobQueue::SetReadyPushHookForTests(ReadyPushHook* hook)
{
    __atomic_store_n(&s_ReadyPushHook, hook, __ATOMIC_RELEASE);
}

void JobQueue::PushReady(JobInfo* head, JobInfo* tail, uint32_t count, bool keepTogether)
{
    uint32_t wakeCount = count;
    if (m_WorkerCount == 0)
        m_SharedReady->PushAll(head, tail);
    else if (count >= 2 * m_WorkerCount)
        SpreadReady(head, tail, count);
    else if (PushExternal(head, tail, keepTogether))
        wakeCount = keepTogether ? 1 : count; // one worker takes a chain kept together
    else
        StackForPush()->PushAll(head, tail);
    if (ReadyPushHook* hook = __atomic_load_n(&s_ReadyPushHook, __ATOMIC_ACQUIRE))
        hook(this);
    WakeWorkers(wakeCount);
}

void JobQueue::WakeWorkers(uint32_t jobCount)
{
    if (m_WorkerCount == 0)
        return;
    // The new work was made visible before the barrier, and a worker leaving
    // the watching count changes it before it looks for work: either this sees
    // that worker still counted, or that worker sees the work. A watching
    // worker that finds work wakes the next while more is in sight; without
    // one, several jobs (a for-each's shares) wake their workers together:
    // woken one after another, each paying for its wake-up before the next,
    // they arrive far apart on a busy machine.
    //
    // Watching workers count towards the jobCount: the rest are woken too, so
    // that the jobs beyond the first do not wait for wake-ups passed on from
    // one worker to the next. With none watching they are woken here; with
    // some, the first watcher that finds work pays for them (PassOnSearch), so
    // that the scheduling thread starts on its own part at once. The debt only
    // adds wake-ups to the protocol above: none of its steps is left out.
    AsymmetricLightBarrier(m_LightWake);
    const int32_t wanted = static_cast<int32_t>(std::min(std::max(jobCount, 1u), m_WorkerCount));
    const int32_t watching = __atomic_load_n(&m_SpinningWorkers, __ATOMIC_RELAXED);
    if (watching == 0)
        m_WakeSemaphore.Signal(wanted);
    else if (wanted > watching && __atomic_load_n(&m_WakeDebt, __ATOMIC_RELAXED) < wanted)
        __atomic_add_fetch(&m_WakeDebt, wanted - watching, __ATOMIC_RELAXED); // kept small: never paid, it stays
}

bool JobQueue::LinkAsContinuation(JobGroup* group, uint64_t runningTag, JobInfo* head, JobInfo* tail)
{
    AtomicTaggedPointer state = AtomicLoadTagged(&group->state);
    while (state.tag == runningTag)
    {
        LinkJob(tail, static_cast<JobInfo*>(state.pointer));
        // The tag only moves on completion, so pushes cannot suffer from ABA here.
        if (AtomicCompareExchangeTagged(&group->state, state, AtomicTaggedPointer{head, runningTag}))
            return true;
    }
    return false;
}

// Makes the chain (count jobs of owner's queue) run after the dependency,
// starting the dependency first, and its own dependencies, when nobody has.
void JobQueue::AttachChain(JobGroup* dependency, int32_t dependencyVersion, JobInfo* head, JobInfo* tail,
                           JobQueue* owner, uint32_t count)
{
    for (;;)
    {
        if (!IsRealDependency(dependency))
        {
            owner->PushReady(head, tail, count);
            return;
        }
        const uint64_t created = FenceTag(dependencyVersion) - 2;
        const uint64_t running = FenceTag(dependencyVersion) - 1;
        AtomicTaggedPointer state = AtomicLoadTagged(&dependency->state);
        if (state.tag == created && state.pointer != nullptr &&
            AtomicCompareExchangeTagged(&dependency->state, state, AtomicTaggedPointer{nullptr, running}))
        {
            // We started it and hold its jobs, so it cannot complete before the link.
            JobInfo* ownHead = static_cast<JobInfo*>(state.pointer);
            JobInfo* ownTail = dependency->tail;
            uint32_t ownCount = JobCountOf(dependency);
            if (!LinkAsContinuation(dependency, running, head, tail))
                owner->PushReady(head, tail, count);
            head = ownHead;
            tail = ownTail;
            count = ownCount;
            owner = QueueOfGroup(dependency);
            dependencyVersion = dependency->dependencyVersion;
            dependency = dependency->dependency;
            continue;
        }
        // A failed swap left the current state behind: running or complete.
        if (state.tag != running || !LinkAsContinuation(dependency, running, head, tail))
            owner->PushReady(head, tail, count);
        return;
    }
}

int JobQueue::TryStartGroup(JobGroup* group, JobInfo* expectedHead, uint64_t expectedTag, uint32_t countDelta)
{
    AtomicTaggedPointer expected = {expectedHead, expectedTag};
    if (AtomicCompareExchangeTagged(&group->state, expected, AtomicTaggedPointer{nullptr, expectedTag + 1}))
    {
        if (IsRealDependency(group->dependency))
            AttachChain(group->dependency, group->dependencyVersion, expectedHead, group->tail, this,
                        JobCountOf(group));
        else if (expectedHead->next == nullptr)
        {
            ExecuteJob(expectedHead, countDelta);
            return 1;
        }
        else
        {
            PushReady(expectedHead->next, group->tail, JobCountOf(group) - 1);
            ExecuteJob(expectedHead, countDelta);
            return -1;
        }
    }
    if (countDelta & kJobGroupHeldBit)
        ReleaseHeld(group);
    return 0;
}

void JobQueue::ReleaseHeld(JobGroup* group)
{
    // Adding the top bit clears it.
    uint32_t remaining = __atomic_add_fetch(&group->remaining, kJobGroupHeldBit, __ATOMIC_ACQ_REL);
    if (remaining != 0)
        return;
    // Completed while held: the completing thread may still be swapping the state.
    while (LoadGroupTag(group) & 1)
        ProcessorYieldHint();
    m_Pool->RecycleGroup(group);
}

bool JobQueue::ExecuteJob(JobInfo* job, uint32_t countDelta)
{
    JobGroup* group = job->group;
    JobQueue* owner = QueueOfGroup(group);
    owner->AddPendingJobs(-1);
    if (IsRealDependency(group->dependency))
        WaitForJobGroup(group->dependency, group->dependencyVersion);

    if (job->flags & kJobFlagForEach)
        RunForEachShare(job, group);
    else
        job->function(job->userData);

    // Read before the count drops: once it does, another thread may complete and
    // recycle the group.
    JobFunc* combine = group->combineFunction;
    void* combineUserData = combine != nullptr ? group->combineUserData : nullptr;
    // When this job holds all that is left of the count (a group of one job,
    // or the last of several), no other thread changes it any more: every
    // other stake was given up already (the acquire pairs with their release),
    // and stakes are only ever added before the jobs can run. A plain store
    // then, the swap of the completion below being the barrier; otherwise the
    // locked subtraction.
    uint32_t remaining = __atomic_load_n(&group->remaining, __ATOMIC_ACQUIRE);
    if (remaining == countDelta)
    {
        remaining = 0;
        __atomic_store_n(&group->remaining, 0u, __ATOMIC_RELAXED);
    }
    else
        remaining = __atomic_sub_fetch(&group->remaining, countDelta, __ATOMIC_ACQ_REL);
    bool completed = false;
    if (combine != nullptr && (remaining & kJobGroupCountMask) == 1)
    {
        combine(combineUserData);
        remaining = __atomic_sub_fetch(&group->remaining, 1, __ATOMIC_ACQ_REL);
    }
    if ((remaining & kJobGroupCountMask) == 0)
    {
        owner->CompleteGroup(group, remaining);
        completed = true;
    }
    m_Pool->FreeJob(job);
    return completed;
}

void JobQueue::CompleteGroup(JobGroup* group, uint32_t remaining)
{
    // Two plain loads make the first guess for the swap, which puts the current
    // value there when the guess was wrong or torn: no locked load before it.
    AtomicTaggedPointer state = {__atomic_load_n(&group->state.pointer, __ATOMIC_RELAXED),
                                 __atomic_load_n(&group->state.tag, __ATOMIC_RELAXED)};
    while (!AtomicCompareExchangeTagged(&group->state, state, AtomicTaggedPointer{nullptr, state.tag + 1}))
    {
    }
    // The group goes back before its continuations are released: a waiter
    // that sees the completion and schedules again finds it free rather than
    // making a new one, while this thread wakes workers or signals.
    if (remaining == 0)
        m_Pool->RecycleGroup(group);
    ReleaseContinuations(static_cast<JobInfo*>(state.pointer));
}

void JobQueue::ReleaseContinuations(JobInfo* chain)
{
    JobInfo* readyHead = nullptr;
    JobInfo* readyTail = nullptr;
    uint32_t readyCount = 0;
    for (JobInfo* job = chain; job != nullptr;)
    {
        JobInfo* next = job->next;
        if (job->group == nullptr)
        {
            SignalWaiter(job->userData);
            m_Pool->FreeJob(job);
        }
        else if (QueueOfGroup(job->group) != this)
        {
            LinkJob(job, nullptr);
            QueueOfGroup(job->group)->PushReady(job, job, 1);
        }
        else
        {
            AppendJob(readyHead, readyTail, job);
            ++readyCount;
        }
        job = next;
    }
    if (readyHead != nullptr)
        PushReady(readyHead, readyTail, readyCount);
}
