// The world step: collide, build and solve islands, continuous collision, and the
// closing sensor pass.
#include <algorithm>
#include <atomic>
#include <memory>

#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2Contact.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2Joint.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Island.h"
#include "Modules/Physics2D/Solver/Dynamics/b2SolverStages.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"

namespace
{
std::atomic<bool> g_AlwaysSortMovedBodies{false};
// From this many awake bodies on, a step keeps job helpers for its parallel passes; below
// it every pass runs on the stepping thread. Measured (BM_EngineRainHelpedFromAnySize, three
// workers on four shared cores): the helpers cost more than they gave up to 2,000 falling and
// piling bodies (0.55x to 0.97x the speed), and broke even at 4,000 (1.0x).
std::atomic<int32_t> g_HelpedStepMinAwakeBodies{4000};
} // namespace

bool b2World::SetAlwaysSortMovedBodies(bool sort)
{
    return g_AlwaysSortMovedBodies.exchange(sort, std::memory_order_relaxed);
}

int32_t b2World::SetHelpedStepMinAwakeBodies(int32_t count)
{
    return g_HelpedStepMinAwakeBodies.exchange(count, std::memory_order_relaxed);
}

void b2World::Step(float dt, int32_t velocityIterations, int32_t positionIterations)
{
    if (IsLocked())
        return;

    // A non-finite step would poison every body; it only collides.
    if (!b2IsValid(dt))
        dt = 0.0f;

    if (m_Flags & e_newFixture)
    {
        m_ContactManager.FindNewContacts();
        m_Flags &= ~e_newFixture;
    }

    m_Flags |= e_locked;

    b2TimeStep step;
    step.dt = dt;
    step.velocityIterations = velocityIterations;
    step.positionIterations = positionIterations;
    step.inv_dt = dt > 0.0f ? 1.0f / dt : 0.0f;
    step.dtRatio = m_InvDt0 * dt;
    step.warmStarting = m_WarmStarting;

    const auto collideAndSolve = [this, &step]
    {
        m_ContactManager.Collide();
        if (m_StepComplete && step.dt > 0.0f)
            Solve(step);
    };
    // Helpers for the step's parallel passes, there from its start to the end of the solve. A
    // smaller world's step runs every pass on this thread alone: the helpers would cost more
    // than they give. A sleeping world's step (a few nanoseconds) does not even ask for the
    // workers.
    const int32_t workers =
        static_cast<int32_t>(m_AwakeBodies.size()) >= g_HelpedStepMinAwakeBodies.load(std::memory_order_relaxed)
            ? GetJobQueueWorkerCount()
            : 0;
    if (workers > 0)
    {
        b2SolverCrew crew(workers);
        collideAndSolve();
    }
    else
    {
        b2SolverWorkersScope alone(0);
        collideAndSolve();
    }

    if (m_ContinuousPhysics && step.dt > 0.0f)
        SolveTOI(step);

    if (step.dt > 0.0f)
        m_InvDt0 = step.inv_dt;

    if (m_Flags & e_clearForces)
    {
        // Sleeping and static bodies hold no forces (falling asleep clears them).
        for (b2Body* body : m_AwakeBodies)
        {
            body->m_Force.SetZero();
            body->m_Torque = 0.0f;
        }
    }

    UpdateSensorContacts();

    m_Flags &= ~e_locked;
}

// Sensor events follow the bodies' positions after the solve, not before it.
void b2World::UpdateSensorContacts()
{
    if (m_SensorCount == 0)
        return;

    for (int32_t slot = 0; slot < m_ContactManager.GetAwakeContactCount(); ++slot)
    {
        b2Contact* c = m_ContactManager.GetAwakeContact(slot);
        if (!c->IsEnabled())
            continue;

        b2Fixture* fixtureA = c->GetFixtureA();
        b2Fixture* fixtureB = c->GetFixtureB();
        if (!fixtureA->IsSensor() && !fixtureB->IsSensor())
            continue;

        const b2Body* bodyA = fixtureA->GetBody();
        const b2Body* bodyB = fixtureB->GetBody();
        const bool activeA = bodyA->IsAwake() && bodyA->GetType() != b2_staticBody;
        const bool activeB = bodyB->IsAwake() && bodyB->GetType() != b2_staticBody;
        if (!activeA && !activeB)
            continue;

        c->Update(m_ContactManager.m_ContactListener);
    }
}

// Builds every island of the step into the world's island lists, depth first over the
// constraint graph from the awake bodies in body-list order. Island flags are clear
// outside the solve pass: static bodies' are cleared as each island is complete (they
// may join other islands), the others' once all islands are solved, so that no pass
// over sleeping objects is needed to reset them.
void b2World::BuildIslands()
{
    m_IslandBodies.clear();
    m_IslandContacts.clear();
    m_IslandJoints.clear();
    m_IslandRecords.clear();

    // Building wakes the sleeping bodies an island reaches, which join the awake set
    // behind the seeds; they are in an island by then.
    const size_t seedCount = m_AwakeBodies.size();
    for (size_t seedIndex = 0; seedIndex < seedCount; ++seedIndex)
    {
        b2Body* seed = m_AwakeBodies[seedIndex];
        if (seed->m_Flags & b2Body::e_islandFlag)
            continue;
        if (!seed->IsAwake() || !seed->IsActive())
            continue;
        if (seed->GetType() == b2_staticBody)
            continue;

        b2IslandRecord record = {};
        record.firstBody = static_cast<int32_t>(m_IslandBodies.size());
        record.firstContact = static_cast<int32_t>(m_IslandContacts.size());
        record.firstJoint = static_cast<int32_t>(m_IslandJoints.size());

        m_IslandStack.clear();
        m_IslandStack.push_back(seed);
        seed->m_Flags |= b2Body::e_islandFlag;

        while (!m_IslandStack.empty())
        {
            b2Body* b = m_IslandStack.back();
            m_IslandStack.pop_back();
            b->m_IslandIndex = static_cast<int32_t>(m_IslandBodies.size()) - record.firstBody;
            m_IslandBodies.push_back(b);

            // An awake body of the awake set needs no waking (waking it would change nothing).
            const bool isStatic = b->GetType() == b2_staticBody;
            if (isStatic || !b->IsAwake() || b->m_AwakeIndex < 0)
                b->SetAwake(true);
            // Static bodies sit at the island's edge: they don't carry it further.
            if (isStatic)
                continue;
            // A contact joins when either body is dynamic: always, from a dynamic body.
            const bool isDynamic = b->GetType() == b2_dynamicBody;

            for (b2ContactEdge* ce = b->m_ContactList; ce != nullptr; ce = ce->next)
            {
                b2Contact* contact = ce->contact;
                if (contact->m_Flags & b2Contact::e_islandFlag)
                    continue;
                if (!contact->IsEnabled() || !contact->IsTouching())
                    continue;
                if (contact->m_FixtureA->m_IsSensor || contact->m_FixtureB->m_IsSensor)
                    continue;
                b2Body* other = ce->other;
                if (!isDynamic && other->GetType() != b2_dynamicBody)
                    continue;

                m_IslandContacts.push_back(contact);
                contact->m_Flags |= b2Contact::e_islandFlag;

                if (other->m_Flags & b2Body::e_islandFlag)
                    continue;
                m_IslandStack.push_back(other);
                other->m_Flags |= b2Body::e_islandFlag;
            }

            for (b2JointEdge* je = b->m_JointList; je != nullptr; je = je->next)
            {
                b2Joint* joint = je->joint;
                if (joint->m_IslandFlag)
                    continue;
                b2Body* other = je->other;
                if (!other->IsActive())
                    continue;

                m_IslandJoints.push_back(joint);
                joint->m_IslandFlag = true;

                // A joint that moves more bodies than its two brings them into the island,
                // which then owns every body its constraints write.
                b2Body* extra[2];
                const int32_t extraCount = joint->GetType() == e_gearJoint ? joint->GetExtraBodies(extra) : 0;
                for (int32_t i = 0; i < extraCount; ++i)
                {
                    if ((extra[i]->m_Flags & b2Body::e_islandFlag) || !extra[i]->IsActive())
                        continue;
                    m_IslandStack.push_back(extra[i]);
                    extra[i]->m_Flags |= b2Body::e_islandFlag;
                }

                if (other->m_Flags & b2Body::e_islandFlag)
                    continue;
                m_IslandStack.push_back(other);
                other->m_Flags |= b2Body::e_islandFlag;
            }
        }

        record.bodyCount = static_cast<int32_t>(m_IslandBodies.size()) - record.firstBody;
        record.contactCount = static_cast<int32_t>(m_IslandContacts.size()) - record.firstContact;
        record.jointCount = static_cast<int32_t>(m_IslandJoints.size()) - record.firstJoint;
        b2Island::CaptureIslandIndices(m_IslandContacts.data() + record.firstContact, record.contactCount,
                                       m_IslandJoints.data() + record.firstJoint, record.jointCount);
        for (int32_t i = 0; i < record.bodyCount; ++i)
        {
            b2Body* b = m_IslandBodies[static_cast<size_t>(record.firstBody + i)];
            if (b->GetType() == b2_staticBody)
                b->m_Flags &= ~b2Body::e_islandFlag;
        }
        m_IslandRecords.push_back(record);
    }
}

namespace
{
// A contiguous run of islands solved by one job, with a scratch allocator of its own.
struct IslandBatch
{
    int32_t firstIsland;
    int32_t islandCount;
    b2StackAllocator* allocator;
};

// Rough cost of an island's solve: constraints dominate.
int64_t IslandCost(const b2IslandRecord& record)
{
    return record.bodyCount + 4 * static_cast<int64_t>(record.contactCount + record.jointCount);
}
} // namespace

struct b2World::IslandSolveContext
{
    b2World* world;
    const b2TimeStep* step;
    const IslandBatch* batches;
    int32_t callerIsland;
};

void b2World::SolveIslandRange(int32_t firstIsland, int32_t islandCount, const b2TimeStep& step,
                               b2StackAllocator* allocator, int32_t skipIsland)
{
    for (int32_t k = firstIsland; k < firstIsland + islandCount; ++k)
    {
        if (k == skipIsland)
            continue;
        b2IslandRecord& record = m_IslandRecords[static_cast<size_t>(k)];
        b2Island island(m_IslandBodies.data() + record.firstBody, record.bodyCount,
                        m_IslandContacts.data() + record.firstContact, record.contactCount,
                        m_IslandJoints.data() + record.firstJoint, record.jointCount, allocator);
        record.readyToSleep = island.Solve(step, m_Gravity);
    }
}

void b2World::SolveIslandBatchJob(void* userData, unsigned index)
{
    const IslandSolveContext* context = static_cast<const IslandSolveContext*>(userData);
    const IslandBatch& batch = context->batches[index];
    context->world->SolveIslandRange(batch.firstIsland, batch.islandCount, *context->step, batch.allocator,
                                     context->callerIsland);
}

// Islands share no body that they write (static bodies are only read), so they are
// solved as jobs in contiguous batches of similar cost. What a batch computes does not
// depend on the batch it is in, so the result is the same for any number of workers.
void b2World::SolveIslands(const b2TimeStep& step)
{
    const int32_t islandCount = static_cast<int32_t>(m_IslandRecords.size());
    const int32_t workers = b2SolverStageRunner::WorkerCount();
    if (workers <= 0 || islandCount < 2)
    {
        SolveIslandRange(0, islandCount, step, &m_StackAllocator);
        return;
    }

    int64_t totalCost = 0;
    int32_t largest = 0;
    int64_t largestCost = -1;
    for (int32_t k = 0; k < islandCount; ++k)
    {
        const int64_t cost = IslandCost(m_IslandRecords[static_cast<size_t>(k)]);
        totalCost += cost;
        if (cost > largestCost)
        {
            largest = k;
            largestCost = cost;
        }
    }
    // An island that costs more than one thread's share cannot be evened out by batches:
    // it is the step's longest job wherever it runs. This thread takes it as soon as the
    // other islands have gone to the workers, instead of when a thread reaches its batch,
    // and the workers join its constraint passes (which take helper jobs of their own) as
    // their batches are done.
    int32_t callerIsland = -1;
    if (largestCost * (workers + 1) > totalCost)
    {
        callerIsland = largest;
        totalCost -= largestCost;
    }
    // A few batches per thread even out islands of different sizes.
    const int32_t batchedIslands = callerIsland >= 0 ? islandCount - 1 : islandCount;
    const int32_t wanted = b2Max(1, b2Min(batchedIslands, 4 * (workers + 1)));
    const int64_t target = (totalCost + wanted - 1) / wanted;

    IslandBatch batches[4 * (kMaxJobWorkersForIslands + 1)];
    const int32_t maxBatches = static_cast<int32_t>(sizeof(batches) / sizeof(batches[0]));
    int32_t batchCount = 0;
    int64_t cost = 0;
    for (int32_t k = 0; k < islandCount; ++k)
    {
        if (k == callerIsland)
        {
            // Within the open batch's range, which skips it.
            if (batchCount > 0)
                ++batches[batchCount - 1].islandCount;
            continue;
        }
        if (batchCount == 0 || (cost >= target && batchCount < maxBatches))
        {
            batches[batchCount].firstIsland = k;
            batches[batchCount].islandCount = 0;
            ++batchCount;
            cost = 0;
        }
        ++batches[batchCount - 1].islandCount;
        cost += IslandCost(m_IslandRecords[static_cast<size_t>(k)]);
    }

    while (static_cast<int32_t>(m_JobAllocators.size()) < batchCount)
        m_JobAllocators.push_back(std::make_unique<b2StackAllocator>());
    for (int32_t i = 0; i < batchCount; ++i)
        batches[i].allocator = m_JobAllocators[static_cast<size_t>(i)].get();

    IslandSolveContext context = {this, &step, batches, callerIsland};
    if (b2SolverStageRunner::HasFreeCrew())
    {
        // The crew is there from the start: all of it joins the largest island's passes,
        // then takes the batches.
        if (callerIsland >= 0)
            SolveIslandRange(callerIsland, 1, step, &m_StackAllocator);
        b2SolverStageRunner::ForEach(&b2World::SolveIslandBatchJob, &context, batchCount);
        return;
    }
    JobFence fence;
    ScheduleJobForEach(fence, &b2World::SolveIslandBatchJob, &context, batchCount, nullptr,
                       kJobScheduleNoDefaultDependency);
    if (callerIsland >= 0)
        SolveIslandRange(callerIsland, 1, step, &m_StackAllocator);
    WaitForJobFence(fence);
}

void b2World::Solve(const b2TimeStep& step)
{
    SortAwakeBodies();
    if (m_AwakeBodies.empty())
    {
        m_ContactManager.FindNewContacts();
        return;
    }

    const size_t awakeCount = m_AwakeBodies.size();
    BuildIslands();
    // The bodies the broad phase is told of below, in body-list order. When building woke
    // nobody, they are the awake set's bodies in islands, and the set is in that order
    // now (before sleeping islands leave it); otherwise they are sorted below.
    const bool syncOrderKnown =
        m_AwakeBodies.size() == awakeCount && !g_AlwaysSortMovedBodies.load(std::memory_order_relaxed);
    m_IslandStack.clear();
    if (syncOrderKnown)
    {
        for (b2Body* b : m_AwakeBodies)
        {
            if (b->m_Flags & b2Body::e_islandFlag)
                m_IslandStack.push_back(b);
        }
    }
    SolveIslands(step);

    // Events and sleep on this thread, island by island as the islands were built.
    for (const b2IslandRecord& record : m_IslandRecords)
    {
        b2Island::ReportSolved(m_IslandContacts.data() + record.firstContact, record.contactCount,
                               m_ContactManager.m_ContactListener);
        if (!record.readyToSleep)
            continue;
        for (int32_t i = 0; i < record.bodyCount; ++i)
            m_IslandBodies[static_cast<size_t>(record.firstBody + i)]->SetAwake(false);
    }

    for (b2Contact* contact : m_IslandContacts)
        contact->m_Flags &= ~b2Contact::e_islandFlag;
    for (b2Joint* joint : m_IslandJoints)
        joint->m_IslandFlag = false;

    // The broad phase sees the moved bodies in body-list order, whatever the islands' order,
    // so that new pairs (and so new contacts) come in the same order.
    if (!syncOrderKnown)
    {
        for (b2Body* b : m_IslandBodies)
        {
            if (b->GetType() != b2_staticBody)
                m_IslandStack.push_back(b);
        }
        // Through a lambda, which the sort inlines; a function pointer it calls for every comparison.
        std::sort(m_IslandStack.begin(), m_IslandStack.end(),
                  [](const b2Body* a, const b2Body* b) { return b2Body::IsNewer(a, b); });
    }
    for (b2Body* b : m_IslandStack)
    {
        b->m_Flags &= ~b2Body::e_islandFlag;
        b->SynchronizeFixturesAfterSolve();
    }

    m_ContactManager.FindNewContacts();
}
