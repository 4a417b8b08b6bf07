#pragma once
// A contact: one pair of shape children whose fat boxes overlap. It keeps the
// manifold and its impulses from step to step and raises the contact events. The
// concrete class per pair of shape kinds only says how to evaluate the manifold.
#include <cstdint>

#include "Modules/Physics2D/Solver/Collision/b2Manifold.h"
#include "Modules/Physics2D/Solver/Common/b2Prefetch.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"

class b2Body;
class b2Contact;
class b2BlockAllocator;
class b2ContactListener;

// Links a contact into one body's contact list.
struct b2ContactEdge
{
    b2Body* other = nullptr;
    b2Contact* contact = nullptr;
    b2ContactEdge* prev = nullptr;
    b2ContactEdge* next = nullptr;
};

// Friction mixing: the geometric mean.
inline float b2MixFriction(float friction1, float friction2)
{
    return b2Sqrt(friction1 * friction2);
}

// Restitution mixing: the larger wins, so a bouncy object bounces on anything.
inline float b2MixRestitution(float restitution1, float restitution2)
{
    return restitution1 > restitution2 ? restitution1 : restitution2;
}

typedef b2Contact* b2ContactCreateFcn(b2Fixture* fixtureA, int32_t indexA, b2Fixture* fixtureB, int32_t indexB,
                                      b2BlockAllocator* allocator);
typedef void b2ContactDestroyFcn(b2Contact* contact, b2BlockAllocator* allocator);

class b2Contact
{
public:
    enum Flags : uint32_t
    {
        e_islandFlag = 0x0001,
        e_touchingFlag = 0x0002,
        e_enabledFlag = 0x0004,
        e_filterFlag = 0x0008,
        e_toiFlag = 0x0020
    };

    b2Manifold* GetManifold() { return &m_Manifold; }
    const b2Manifold* GetManifold() const { return &m_Manifold; }
    // The manifold in world coordinates at the bodies' current transforms.
    void GetWorldManifold(b2WorldManifold* worldManifold) const;

    bool IsTouching() const { return (m_Flags & e_touchingFlag) != 0; }
    // Set at every update; clearing it in the before-solve event keeps the contact out of this step.
    void SetEnabled(bool flag);
    bool IsEnabled() const { return (m_Flags & e_enabledFlag) != 0; }

    b2Contact* GetNext() { return m_Next; }
    const b2Contact* GetNext() const { return m_Next; }
    b2Fixture* GetFixtureA() { return m_FixtureA; }
    const b2Fixture* GetFixtureA() const { return m_FixtureA; }
    int32_t GetChildIndexA() const { return m_IndexA; }
    b2Fixture* GetFixtureB() { return m_FixtureB; }
    const b2Fixture* GetFixtureB() const { return m_FixtureB; }
    int32_t GetChildIndexB() const { return m_IndexB; }

    void SetFriction(float friction) { m_Friction = friction; }
    float GetFriction() const { return m_Friction; }
    void ResetFriction() { m_Friction = b2MixFriction(m_FixtureA->m_Friction, m_FixtureB->m_Friction); }
    void SetRestitution(float restitution) { m_Restitution = restitution; }
    float GetRestitution() const { return m_Restitution; }
    void ResetRestitution() { m_Restitution = b2MixRestitution(m_FixtureA->m_Restitution, m_FixtureB->m_Restitution); }
    // Surface speed along the tangent (conveyor belts).
    void SetTangentSpeed(float speed) { m_TangentSpeed = speed; }
    float GetTangentSpeed() const { return m_TangentSpeed; }

    // One word for the contact listener's own bookkeeping: null when the contact is made, never
    // read or written by the solver afterwards.
    void* GetListenerData() const { return m_ListenerData; }
    void SetListenerData(void* data) { m_ListenerData = data; }
    // Where the listener's handlers of this contact's events read besides the listener data (its
    // record of the contact, say). While the listener data is set, the world asks for the memory
    // at both a few contacts ahead of the events in its runs of contact updates and solve reports,
    // where the handlers would otherwise wait on that memory one contact after another. Only asked
    // for, never read through, so it may be out of date; null when the contact is made.
    const void* GetListenerPrefetch() const { return m_ListenerPrefetch; }
    void SetListenerPrefetch(const void* address) { m_ListenerPrefetch = address; }
    // Before the events of contacts[i] in a run of count: the listener's memory of the contact a few
    // places ahead.
    static void PrefetchListenerAhead(b2Contact* const* contacts, int32_t count, int32_t i)
    {
        const int32_t kAhead = 6;
        if (i + kAhead >= count)
            return;
        const b2Contact* ahead = contacts[i + kAhead];
        if (ahead->m_ListenerData == nullptr)
            return;
        b2PrefetchLine(ahead->m_ListenerData);
        if (ahead->m_ListenerPrefetch != nullptr)
            b2PrefetchLine(ahead->m_ListenerPrefetch);
    }

    float GetRadiusA() const { return m_RadiusA; }
    float GetRadiusB() const { return m_RadiusB; }

    // Re-run the contact filter at the next collide (which visits the contact even when
    // both bodies sleep).
    void FlagForFiltering();

    virtual void Evaluate(b2Manifold* manifold, const b2Transform& xfA, const b2Transform& xfB) = 0;

    // Null when the pair of shape kinds has no contact class. The fixtures may be
    // exchanged so that the class's first shape kind comes first.
    static b2Contact* Create(b2Fixture* fixtureA, int32_t indexA, b2Fixture* fixtureB, int32_t indexB,
                             b2BlockAllocator* allocator);
    static void Destroy(b2Contact* contact, b2BlockAllocator* allocator);

protected:
    friend class b2ContactManager;
    friend class b2Island;
    friend class b2World;
    friend class b2ContactSolver;
    friend class b2Body;
    friend class b2Fixture;

    b2Contact(b2Fixture* fixtureA, int32_t indexA, b2Fixture* fixtureB, int32_t indexB);
    virtual ~b2Contact() = default;

    // Evaluates the manifold at the current transforms and raises the events.
    void Update(b2ContactListener* listener);
    // The update in two halves. The first evaluates the manifold (keeping the previous
    // one) and returns whether the shapes touch; it reads the bodies' transforms and
    // writes only this contact, so contacts may be evaluated on several threads at once.
    // The second, on the world's thread, wakes the bodies, sets the flags and raises the
    // events.
    bool EvaluateUpdate(b2Manifold* oldManifold);
    void FinishUpdate(const b2Manifold& oldManifold, bool touching, b2ContactListener* listener);

    // The contact manager's passes over the awake contacts each read a few lines of every contact,
    // lines that the rest of a step (and of a frame) has mostly pushed out of the cache by then;
    // each pass asks for them a few contacts ahead. The collide pass and the events read the flags,
    // the fixtures and their child indices; the manifold update the fixtures, manifold and radii.
    void PrefetchForCollide() const
    {
        b2PrefetchLine(&m_Flags);
        b2PrefetchLine(&m_FixtureA);
        b2PrefetchLine(&m_IndexB);
    }
    void PrefetchForUpdate() const
    {
        b2PrefetchLine(&m_FixtureA);
        b2PrefetchLine(&m_Manifold);
        b2PrefetchLine(&m_Manifold.pointCount);
        b2PrefetchLine(&m_RadiusB);
    }

    uint32_t m_Flags;

    b2Contact* m_Prev;
    b2Contact* m_Next;
    b2ContactEdge m_NodeA;
    b2ContactEdge m_NodeB;

    b2Fixture* m_FixtureA;
    b2Fixture* m_FixtureB;
    int32_t m_IndexA;
    int32_t m_IndexB;

    b2Manifold m_Manifold;
    float m_RadiusA;
    float m_RadiusB;

    int32_t m_ToiCount;
    float m_Toi;

    // The bodies' indices in the island being solved, captured when it was built.
    int32_t m_IslandIndexA;
    int32_t m_IslandIndexB;
    // Slot in the contact manager's awake set; -1 outside it.
    int32_t m_AwakeIndex;
    // Creation order: the contact list runs from the highest to the lowest.
    uint32_t m_Serial;

    float m_Friction;
    float m_Restitution;
    float m_TangentSpeed;

    void* m_ListenerData;
    const void* m_ListenerPrefetch;
};
