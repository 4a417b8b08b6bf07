#pragma once
// The solver world: owns bodies, fixtures, joints, contacts and the broad phase,
// all carved from its block allocator, and advances them one step at a time.
// Structural changes are refused while it is locked (inside Step, where the contact
// callbacks run, and while contacts are being destroyed with end events).
#include <cstdint>
#include <memory>
#include <vector>

#include "Modules/Physics2D/Solver/Collision/b2QueryCallbacks.h"
#include "Modules/Physics2D/Solver/Common/b2BlockAllocator.h"
#include "Modules/Physics2D/Solver/Common/b2Math.h"
#include "Modules/Physics2D/Solver/Common/b2StackAllocator.h"
#include "Modules/Physics2D/Solver/Common/b2TimeStep.h"
#include "Modules/Physics2D/Solver/Dynamics/b2ContactManager.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Island.h"
#include "Modules/Physics2D/Solver/Dynamics/b2WorldCallbacks.h"

class b2Body;
class b2Contact;
class b2Joint;
struct b2BodyDef;
struct b2JointDef;

class b2World
{
public:
    enum Flags : uint32_t
    {
        e_newFixture = 0x0001,
        e_locked = 0x0002,
        e_clearForces = 0x0004
    };

    explicit b2World(const b2Vec2& gravity);
    ~b2World();
    b2World(const b2World&) = delete;
    b2World& operator=(const b2World&) = delete;

    // A null filter lets every pair through; a null listener silences the events.
    void SetContactFilter(b2ContactFilter* filter);
    void SetContactListener(b2ContactListener* listener);

    // Null while locked.
    b2Body* CreateBody(const b2BodyDef* def);
    // Nothing while locked or for null.
    void DestroyBody(b2Body* body);
    // Null while locked and for unusable definitions (missing bodies, both bodies the same).
    b2Joint* CreateJoint(const b2JointDef* def);
    // Nothing while locked or for null.
    void DestroyJoint(b2Joint* joint);

    // One simulation step. Non-finite or non-positive dt only collides.
    void Step(float dt, int32_t velocityIterations, int32_t positionIterations);

    // Each fixture whose fat box overlaps the box.
    void QueryAABB(b2QueryCallback* callback, const b2AABB& aabb) const;
    // The same, reporting the proxy (and so the child index).
    void QueryAABB(b2QueryProxyCallback* callback, const b2AABB& aabb) const;
    // Each fixture the segment point1 -> point2 hits, steered by the callback's answers.
    void RayCast(b2RayCastCallback* callback, const b2Vec2& point1, const b2Vec2& point2) const;

    b2Body* GetBodyList() { return m_BodyList; }
    const b2Body* GetBodyList() const { return m_BodyList; }
    b2Joint* GetJointList() { return m_JointList; }
    const b2Joint* GetJointList() const { return m_JointList; }
    b2Contact* GetContactList() { return m_ContactManager.m_ContactList; }
    const b2Contact* GetContactList() const { return m_ContactManager.m_ContactList; }
    int32_t GetBodyCount() const { return m_BodyCount; }
    int32_t GetJointCount() const { return m_JointCount; }
    int32_t GetContactCount() const { return m_ContactManager.m_ContactCount; }
    int32_t GetProxyCount() const { return m_ContactManager.m_BroadPhase.GetProxyCount(); }

    // Non-finite gravity is refused.
    void SetGravity(const b2Vec2& gravity);
    b2Vec2 GetGravity() const { return m_Gravity; }
    bool IsLocked() const { return (m_Flags & e_locked) != 0; }

    b2ContactManager& GetContactManager() { return m_ContactManager; }
    const b2ContactManager& GetContactManager() const { return m_ContactManager; }

    // Destroys every contact (end events for touching ones); refused while locked.
    void DestroyAllContacts();

    // Awake non-static bodies: what a step visits. Sleeping bodies, and the contacts and
    // joints among them, cost a step nothing.
    int32_t GetAwakeBodyCount() const { return static_cast<int32_t>(m_AwakeBodies.size()); }

    // Has every step sort the moved bodies into body-list order for the broad phase, as
    // it does when bodies woke while its islands were built, instead of taking them in
    // the awake set's order (the same order, for comparing the two); returns the
    // previous setting.
    static bool SetAlwaysSortMovedBodies(bool sort);
    // Tests: from how many awake bodies on a step keeps job helpers for its parallel
    // passes (0: always, where there are workers); returns the previous setting.
    static int32_t SetHelpedStepMinAwakeBodies(int32_t count);

private:
    friend class b2Body;
    friend class b2Fixture;
    friend class b2ContactManager;

    // Keeps the world locked for the life of a scope, restoring the previous state.
    class LockScope
    {
    public:
        explicit LockScope(b2World* world) : m_World(world), m_WasLocked(world->IsLocked())
        {
            world->m_Flags |= e_locked;
        }
        ~LockScope()
        {
            if (!m_WasLocked)
                m_World->m_Flags &= ~e_locked;
        }
        LockScope(const LockScope&) = delete;
        LockScope& operator=(const LockScope&) = delete;

    private:
        b2World* m_World;
        bool m_WasLocked;
    };

    // Worker counts above this still split the islands into at most 4 x (this + 1) jobs.
    static constexpr int32_t kMaxJobWorkersForIslands = 15;
    struct IslandSolveContext;

    void Solve(const b2TimeStep& step);
    void BuildIslands();
    void SolveIslands(const b2TimeStep& step);
    // Solves the islands of the range but skipIsland (-1: none).
    void SolveIslandRange(int32_t firstIsland, int32_t islandCount, const b2TimeStep& step,
                          b2StackAllocator* allocator, int32_t skipIsland = -1);
    static void SolveIslandBatchJob(void* userData, unsigned index);
    void SolveTOI(const b2TimeStep& step);
    // Finds the earliest time-of-impact event; null when none.
    b2Contact* FindEarliestTOIContact(float* alpha);
    void ResetSweepFractions();
    void UpdateSensorContacts();
    void DestroyJointUnlocked(b2Joint* joint);
    // Puts the body into the awake set or takes it out to match its state; a body that
    // joins brings its contacts into the contact manager's awake set.
    void UpdateAwakeSet(b2Body* body);
    // Orders the awake set as the body list is ordered (newest first), which is the order
    // islands are seeded in.
    void SortAwakeBodies();

    b2BlockAllocator m_BlockAllocator;
    b2StackAllocator m_StackAllocator;

    uint32_t m_Flags;

    b2ContactManager m_ContactManager;
    b2ContactFilter m_DefaultFilter;
    b2ContactListener m_DefaultListener;

    b2Body* m_BodyList;
    b2Joint* m_JointList;
    int32_t m_BodyCount;
    int32_t m_JointCount;
    // Sensor fixtures in the world; without any the closing sensor pass is skipped.
    int32_t m_SensorCount;
    // Bodies flagged as bullets; without any the continuous pass has nothing to look for.
    int32_t m_BulletCount;

    // The islands of the current step, one after another (a static body once per island
    // it touches), and the depth-first stack that builds them.
    std::vector<b2Body*> m_IslandBodies;
    std::vector<b2Contact*> m_IslandContacts;
    std::vector<b2Joint*> m_IslandJoints;
    std::vector<b2IslandRecord> m_IslandRecords;
    std::vector<b2Body*> m_IslandStack;
    // Scratch memory of the island jobs, one per batch, kept from step to step.
    std::vector<std::unique_ptr<b2StackAllocator>> m_JobAllocators;

    std::vector<b2Body*> m_AwakeBodies;
    bool m_AwakeBodiesSorted;
    uint32_t m_NextBodySerial;

    b2Vec2 m_Gravity;
    // Inverse time step of the previous step, for warm-start scaling.
    float m_InvDt0;

    bool m_WarmStarting;
    bool m_ContinuousPhysics;
    bool m_SubStepping;
    bool m_StepComplete;
};
