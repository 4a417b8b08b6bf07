// The constraint passes of a large island in colours. Each contact gets the lowest
// colour that none of its bodies has yet (island order, greedy), so the contacts of one
// colour share no body they write and can be solved at the same time in any order; the
// colours follow each other. A contact never writes an immovable body (static,
// kinematic), so such bodies do not count. Contacts that find no free colour, and all
// joints, go into a last colour that one thread solves in island order. The colours
// depend on the island alone, so the result is the same on any number of threads.
#include <cstring>
#include <new>
#include <type_traits>

#include "Modules/Physics2D/Solver/Common/b2StackAllocator.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2Contact.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2ContactSolver.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2Joint.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2JointRows.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Island.h"
#include "Modules/Physics2D/Solver/Dynamics/b2SolverStages.h"
#include "Runtime/Core/Jobs/JobSystem.h"

namespace
{
// Colours that may run on several threads; colour kColorCount is the serial one.
constexpr int32_t kColorCount = 24;
constexpr int32_t kRangeCount = kColorCount + 1;
constexpr int32_t kMinimumBlockSize = 8;
// The same for groups of contacts.
constexpr int32_t kMinimumGroupBlockSize = 1;
// From this many contacts in the parallel colours on, helper jobs join the island's solve.
constexpr int32_t kHelpedSolveMinConstraints = 256;

enum StageKind : int32_t
{
    kBodyTransforms,
    kContactInit,
    kPrepareWideGroups,
    kContactWarmStart,
    kJointInit,
    kJointVelocity,
    kContactVelocity,
    kStoreImpulses,
    kJointStoreImpulses,
    kIntegratePositions,
    kContactPosition,
    kJointPosition,
    // Flag on the last stage of a position iteration.
    kEndOfPositionIteration = 0x100,
    // Flag on the stages of the serial colour, whose constraints may share bodies.
    kSerialColor = 0x200
};

// The lowest colour whose bit is clear in the mask, or the serial colour.
int32_t FirstFreeColor(uint32_t used)
{
    const uint32_t free = ~used & ((1u << kColorCount) - 1u);
    return free == 0 ? kColorCount : __builtin_ctz(free);
}

template <typename T> T* Allocate(b2StackAllocator* allocator, int32_t count)
{
    return static_cast<T*>(allocator->Allocate(count * static_cast<int32_t>(sizeof(T))));
}

// Orders items by colour (stable) and returns the start of each colour's range in
// starts[0..kRangeCount] (starts[kRangeCount] is the total).
template <typename T>
void OrderByColor(T* const* items, const int32_t* colors, int32_t count, T** ordered, int32_t* starts)
{
    int32_t counts[kRangeCount] = {};
    for (int32_t i = 0; i < count; ++i)
        ++counts[colors[i]];
    starts[0] = 0;
    for (int32_t c = 0; c < kRangeCount; ++c)
        starts[c + 1] = starts[c] + counts[c];
    int32_t fill[kRangeCount];
    std::memcpy(fill, starts, sizeof(fill));
    for (int32_t i = 0; i < count; ++i)
        ordered[fill[colors[i]]++] = items[i];
}

bool IsImmovable(const b2Body* body)
{
    return body->GetInvMass() == 0.0f && body->GetInvInertia() == 0.0f;
}
} // namespace

// What the stage blocks need; a friend of the island for its integration.
struct b2ColoredSolve
{
    b2Island* island;
    b2ContactSolver* contacts;
    b2Transform* transforms;
    b2Joint** joints;
    b2JointRow* jointRows;
    const b2SolverStage* stages;
    b2SolverData data;
    float h;
    float minSeparationGoal;
    // Set by any block of the current position iteration that is not within tolerance.
    std::atomic<int32_t> positionFailed;
    int32_t afterPositionIterations;
    bool positionSolved;

    static void Block(void* context, const b2SolverStage& stage, int32_t begin, int32_t end)
    {
        b2ColoredSolve& solve = *static_cast<b2ColoredSolve*>(context);
        switch (stage.kind & 0xff)
        {
        case kBodyTransforms:
            solve.ComputeTransforms(begin, end);
            break;
        case kContactInit:
            solve.contacts->PrepareConstraints(begin, end);
            solve.contacts->InitializeVelocityConstraints(begin, end);
            break;
        case kPrepareWideGroups:
            solve.contacts->PrepareWideGroups(begin, end);
            break;
        case kContactWarmStart:
            // The serial colour's items are contacts, the others' groups (the same below).
            if (stage.kind & kSerialColor)
                solve.contacts->WarmStart(begin, end);
            else
                solve.contacts->WarmStartWide(begin, end);
            break;
        case kJointInit:
            for (int32_t i = begin; i < end; ++i)
                b2JointRows::Initialize(solve.jointRows + i, solve.joints[i], solve.data, solve.transforms);
            break;
        case kJointVelocity:
            b2JointRows::SolveVelocities(solve.jointRows, begin, end, solve.data);
            break;
        case kContactVelocity:
            if (stage.kind & kSerialColor)
                solve.contacts->SolveVelocityConstraints(begin, end);
            else
                solve.contacts->SolveVelocityConstraintsWide(begin, end);
            break;
        case kStoreImpulses:
            if (stage.kind & kSerialColor)
                solve.contacts->StoreImpulses(begin, end);
            else
                solve.contacts->StoreImpulsesWide(begin, end);
            break;
        case kJointStoreImpulses:
            b2JointRows::StoreImpulses(solve.jointRows, begin, end);
            break;
        case kIntegratePositions:
            solve.island->IntegratePositions(solve.h, begin, end);
            break;
        case kContactPosition:
        {
            const float minSeparation = (stage.kind & kSerialColor)
                                            ? solve.contacts->SolvePositionConstraints(begin, end)
                                            : solve.contacts->SolvePositionConstraintsWide(begin, end);
            if (minSeparation < solve.minSeparationGoal)
                solve.positionFailed.store(1, std::memory_order_relaxed);
            break;
        }
        case kJointPosition:
            if (!b2JointRows::SolvePositions(solve.jointRows, begin, end, solve.data))
                solve.positionFailed.store(1, std::memory_order_relaxed);
            break;
        default:
            break;
        }
    }

    static int32_t StageDone(void* context, int32_t stageIndex);

    // The bodies' transforms at the step's start, once per body for all its contacts'
    // set-up (as the set-up would compute them from the body's position and centre). The
    // step starts at the sweep start, so the broad-phase sync after the solve takes them
    // from the movable bodies too, instead of working them out again.
    void ComputeTransforms(int32_t begin, int32_t end)
    {
        for (int32_t i = begin; i < end; ++i)
        {
            const b2Position& position = island->m_Positions[i];
            b2Body* body = island->m_Bodies[i];
            b2Transform& xf = transforms[i];
            xf.q.Set(position.a);
            xf.p = position.c - b2Mul(xf.q, body->GetLocalCenter());
            if (body->GetType() != b2_staticBody)
            {
                body->m_SweepStartXf = xf;
                body->m_Flags |= b2Body::e_sweepStartXfFlag;
            }
        }
    }
};

// Stages are built up front; this only decides whether the position iterations can stop,
// as the island-order solve stops once every contact and joint is within tolerance.
int32_t b2ColoredSolve::StageDone(void* context, int32_t stageIndex)
{
    b2ColoredSolve& solve = *static_cast<b2ColoredSolve*>(context);
    if ((solve.stages[stageIndex].kind & kEndOfPositionIteration) == 0)
        return stageIndex + 1;
    // The blocks' stores come before their completion, which the runner has waited for.
    const bool failed = solve.positionFailed.load(std::memory_order_relaxed) != 0;
    solve.positionFailed.store(0, std::memory_order_relaxed);
    if (failed)
        return stageIndex + 1;
    solve.positionSolved = true;
    return solve.afterPositionIterations;
}

namespace
{
struct StageList
{
    b2SolverStage* stages;
    int32_t count;
    int32_t threads;

    void Add(int32_t kind, int32_t begin, int32_t end, bool serial, int32_t minimumBlockSize = kMinimumBlockSize)
    {
        if (end <= begin)
            return;
        b2SolverStageRunner::Configure(stages[count++], kind, begin, end, serial ? 1 : threads, minimumBlockSize);
    }

    void AddColors(int32_t kind, const int32_t* starts)
    {
        for (int32_t c = 0; c < kColorCount; ++c)
            Add(kind, starts[c], starts[c + 1], false);
        Add(kind | kSerialColor, starts[kColorCount], starts[kRangeCount], true);
    }

    // A contact pass run lanes at a time: the colours' groups, then the serial
    // colour's contacts.
    void AddColors(int32_t kind, const int32_t* groupStarts, const int32_t* contactStarts)
    {
        for (int32_t c = 0; c < kColorCount; ++c)
            Add(kind, groupStarts[c], groupStarts[c + 1], false, kMinimumGroupBlockSize);
        Add(kind | kSerialColor, contactStarts[kColorCount], contactStarts[kRangeCount], true);
    }
};
} // namespace

bool b2Island::SolveConstraintsInColors(const b2TimeStep& step)
{

    // Colours of the joints, then of the contacts, with a mask of used colours per body.
    uint32_t* used = Allocate<uint32_t>(m_Allocator, m_BodyCount);
    int32_t* jointColors = Allocate<int32_t>(m_Allocator, m_JointCount);
    int32_t* contactColors = Allocate<int32_t>(m_Allocator, m_ContactCount);
    b2Joint** orderedJoints = Allocate<b2Joint*>(m_Allocator, m_JointCount);
    b2Contact** orderedContacts = Allocate<b2Contact*>(m_Allocator, m_ContactCount);
    b2Transform* transforms = Allocate<b2Transform>(m_Allocator, m_BodyCount);
    b2JointRow* jointRows = Allocate<b2JointRow>(m_Allocator, m_JointCount);

    // Joints keep island order, on one thread: chains of joints (ropes, grids) stiffen
    // within one sweep in that order, where colours would pass a pull on by one link per
    // sweep and leave them visibly softer.
    for (int32_t i = 0; i < m_JointCount; ++i)
        jointColors[i] = kColorCount;

    std::memset(used, 0, sizeof(uint32_t) * static_cast<size_t>(m_BodyCount));
    for (int32_t i = 0; i < m_ContactCount; ++i)
    {
        const b2Contact* contact = m_Contacts[i];
        const int32_t indexA = contact->m_IslandIndexA;
        const int32_t indexB = contact->m_IslandIndexB;
        const bool movableA = !IsImmovable(m_Bodies[indexA]);
        const bool movableB = !IsImmovable(m_Bodies[indexB]);
        const uint32_t mask = (movableA ? used[indexA] : 0u) | (movableB ? used[indexB] : 0u);
        const int32_t color = FirstFreeColor(mask);
        contactColors[i] = color;
        if (color < kColorCount)
        {
            if (movableA)
                used[indexA] |= 1u << color;
            if (movableB)
                used[indexB] |= 1u << color;
        }
    }

    int32_t jointStarts[kRangeCount + 1];
    int32_t contactStarts[kRangeCount + 1];
    OrderByColor(m_Joints, jointColors, m_JointCount, orderedJoints, jointStarts);
    OrderByColor(m_Contacts, contactColors, m_ContactCount, orderedContacts, contactStarts);

    // Helpers cost more than they save on a small island, and they only share the contacts of
    // the parallel colours (joints are all in the serial one): an island of joints gains
    // nothing from them. The colours are the same either way.
    const int32_t workers = contactStarts[kColorCount] >= kHelpedSolveMinConstraints ? b2SolverStageRunner::WorkerCount() : 0;
    const int32_t threads = workers + 1;

    bool positionSolved = false;
    {
        b2ContactSolverDef contactSolverDef = ContactSolverDef(step, orderedContacts);
        // Filled block by block in the set-up stage, on every thread there is.
        contactSolverDef.deferPreparation = true;
        b2ContactSolver contactSolver(&contactSolverDef);

        // Each colour's contacts in groups of kWideLanes from the colour's start, the last
        // one possibly short; the serial colour has none.
        int32_t groupStarts[kColorCount + 1];
        groupStarts[0] = 0;
        for (int32_t c = 0; c < kColorCount; ++c)
            groupStarts[c + 1] =
                groupStarts[c] + b2ContactSolver::WideGroupCount(contactStarts[c + 1] - contactStarts[c]);
        const int32_t groupCount = groupStarts[kColorCount];
        contactSolver.AllocateWideGroups(groupCount);
        for (int32_t c = 0; c < kColorCount; ++c)
        {
            for (int32_t g = groupStarts[c]; g < groupStarts[c + 1]; ++g)
            {
                const int32_t first = contactStarts[c] + b2ContactSolver::kWideLanes * (g - groupStarts[c]);
                contactSolver.AssignWideGroup(g, first, b2Min(b2ContactSolver::kWideLanes, contactStarts[c + 1] - first));
            }
        }

        b2ColoredSolve solve;
        solve.island = this;
        solve.contacts = &contactSolver;
        solve.transforms = transforms;
        contactSolver.m_BodyTransforms = transforms;
        solve.joints = orderedJoints;
        solve.jointRows = jointRows;
        solve.data.step = step;
        solve.data.positions = m_Positions;
        solve.data.velocities = m_Velocities;
        solve.h = step.dt;
        solve.minSeparationGoal = b2ContactSolver::MinPositionSeparation();
        solve.positionFailed.store(0, std::memory_order_relaxed);
        solve.positionSolved = false;

        // The passes of the island-order solve, each colour a stage of its own.
        const int32_t perIteration = 2 * kRangeCount;
        const int32_t capacity =
            7 + 2 * kRangeCount + perIteration * (step.velocityIterations + step.positionIterations);
        // From the scratch stack (freed before the contact solver's own arrays): no heap call per step.
        static_assert(std::is_trivially_destructible_v<b2SolverStage>);
        b2SolverStage* stages = Allocate<b2SolverStage>(m_Allocator, capacity);
        for (int32_t i = 0; i < capacity; ++i)
            new (stages + i) b2SolverStage();
        StageList list = {stages, 0, threads};

        list.Add(kBodyTransforms, 0, m_BodyCount, false);
        // The colours' contacts are set up straight into their groups, the serial colour's
        // into the constraints.
        list.Add(kPrepareWideGroups, 0, groupCount, false, kMinimumGroupBlockSize);
        list.Add(kContactInit, contactStarts[kColorCount], m_ContactCount, false);
        if (step.warmStarting)
            list.AddColors(kContactWarmStart, groupStarts, contactStarts);
        list.AddColors(kJointInit, jointStarts);
        for (int32_t iteration = 0; iteration < step.velocityIterations; ++iteration)
        {
            list.AddColors(kJointVelocity, jointStarts);
            list.AddColors(kContactVelocity, groupStarts, contactStarts);
        }
        list.Add(kStoreImpulses, 0, groupCount, false, kMinimumGroupBlockSize);
        list.Add(kStoreImpulses | kSerialColor, contactStarts[kColorCount], m_ContactCount, false);
        list.Add(kJointStoreImpulses, 0, m_JointCount, false);
        list.Add(kIntegratePositions, 0, m_BodyCount, false);
        for (int32_t iteration = 0; iteration < step.positionIterations; ++iteration)
        {
            const int32_t first = list.count;
            list.AddColors(kContactPosition, groupStarts, contactStarts);
            list.AddColors(kJointPosition, jointStarts);
            if (list.count > first)
                list.stages[list.count - 1].kind |= kEndOfPositionIteration;
        }
        solve.afterPositionIterations = list.count;
        solve.stages = list.stages;

        b2SolverStageRunner::Run(list.stages, list.count, workers, &b2ColoredSolve::Block, &b2ColoredSolve::StageDone,
                                 &solve);
        positionSolved = solve.positionSolved;
        m_Allocator->Free(stages);
    }

    m_Allocator->Free(jointRows);
    m_Allocator->Free(transforms);
    m_Allocator->Free(orderedContacts);
    m_Allocator->Free(orderedJoints);
    m_Allocator->Free(contactColors);
    m_Allocator->Free(jointColors);
    m_Allocator->Free(used);
    return positionSolved;
}
