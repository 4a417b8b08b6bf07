// Body construction, fixtures, pose, velocities, forces and state switches.
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"

#include <new>

#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2Contact.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2Joint.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Runtime/Core/Log/LogMessage.h"

// Builds a solver body and keeps its pose, sweep, velocities, mass and broad-phase proxies
// consistent as callers change it. The sweep holds the centre of mass at the start and end of a
// motion, and the transform is derived from it, so methods that move the body update both and then
// synchronise the fixtures. Structural changes return early while the world is locked, and contact
// teardown takes that lock itself. Mass follows from the fixtures through ResetMassData, which
// must run after whatever it reads has changed. Sleeping goes through SetAwake, which clears
// motion and updates the world's awake set.
b2Body::b2Body(const b2BodyDef* def, b2World* world)
{
    m_Flags = 0;
    if (def->bullet)
        m_Flags |= e_bulletFlag;
    if (def->fixedRotation)
        m_Flags |= e_fixedRotationFlag;
    if (def->allowSleep)
        m_Flags |= e_autoSleepFlag;
    if (def->awake)
        m_Flags |= e_awakeFlag;
    if (def->active)
        m_Flags |= e_activeFlag;

    m_World = world;
    m_IslandIndex = 0;
    m_AwakeIndex = -1;
    m_Serial = 0;

    m_Xf.p = def->position;
    m_Xf.q.Set(def->angle);

    // Until a mass pass finds the real centre, the centre of mass sits on the body origin, so both
    // sweep ends equal the position.
    m_Sweep.localCenter.SetZero();
    m_Sweep.c0 = m_Xf.p;
    m_Sweep.c = m_Xf.p;
    m_Sweep.a0 = def->angle;
    m_Sweep.a = def->angle;
    m_Sweep.alpha0 = 0.0f;

    m_JointList = nullptr;
    m_ContactList = nullptr;
    m_Prev = nullptr;
    m_Next = nullptr;

    m_LinearVelocity = def->linearVelocity;
    m_AngularVelocity = def->angularVelocity;
    m_LinearDamping = def->linearDamping;
    m_AngularDamping = def->angularDamping;
    m_GravityScale = def->gravityScale;

    m_Force.SetZero();
    m_Torque = 0.0f;
    m_SleepTime = 0.0f;

    m_Type = def->type;
    // A dynamic body starts with unit mass so it can move before it has fixtures: an impulse of
    // (3, 0) adds 3 to its x velocity. Its inverse inertia stays zero until a mass pass, so
    // angular impulses do nothing yet.
    if (m_Type == b2_dynamicBody)
    {
        m_Mass = 1.0f;
        m_InvMass = 1.0f;
    }
    else
    {
        m_Mass = 0.0f;
        m_InvMass = 0.0f;
    }
    m_I = 0.0f;
    m_InvI = 0.0f;

    m_UserData = def->userData;
    m_Owner = def->owner;

    m_FixtureList = nullptr;
    m_FixtureCount = 0;
}

// Passing false for resetMass lets a caller add several fixtures and run ResetMassData once at the
// end.
b2Fixture* b2Body::CreateFixture(const b2FixtureDef* def, bool resetMass)
{
    if (m_World->IsLocked() || def == nullptr || def->shape == nullptr)
        return nullptr;

    b2BlockAllocator* allocator = &m_World->m_BlockAllocator;
    // The block comes from the world's allocator, so DestroyFixture runs the destructor by hand
    // and returns the block with the same size.
    void* memory = allocator->Allocate(sizeof(b2Fixture));
    b2Fixture* fixture = new (memory) b2Fixture;
    fixture->Create(allocator, this, def);

    // An inactive body has no proxies; SetActive(true) creates them later for the fixtures in the
    // list.
    if (m_Flags & e_activeFlag)
        fixture->CreateProxies(&m_World->m_ContactManager.m_BroadPhase, m_Xf);

    fixture->m_Next = m_FixtureList;
    m_FixtureList = fixture;
    ++m_FixtureCount;

    fixture->m_Body = this;
    if (fixture->m_IsSensor)
        ++m_World->m_SensorCount;

    // A fixture of zero density adds no mass, so the pass is skipped for it.
    if (resetMass && fixture->m_Density > 0.0f)
        ResetMassData();

    // Contacts for the new fixture are found at the start of the next step.
    m_World->m_Flags |= b2World::e_newFixture;
    return fixture;
}

void b2Body::DestroyFixture(b2Fixture* fixture, bool resetMass)
{
    if (fixture == nullptr || fixture->m_Body != this || m_World->IsLocked())
        return;

    // Walking the links rather than the fixtures lets the head and a middle entry be removed by
    // the same assignment.
    b2Fixture** node = &m_FixtureList;
    bool found = false;
    while (*node != nullptr)
    {
        if (*node == fixture)
        {
            *node = fixture->m_Next;
            found = true;
            break;
        }
        node = &(*node)->m_Next;
    }
    if (!found)
        return;

    {
        // Listeners hear the end events while the world is locked, so they cannot
        // tear down what is being walked here.
        b2World::LockScope lock(m_World);
        b2ContactEdge* edge = m_ContactList;
        while (edge != nullptr)
        {
            b2Contact* c = edge->contact;
            // The edge is stored inside the contact, so the next one must be read before Destroy
            // frees it.
            edge = edge->next;
            if (c->m_FixtureA == fixture || c->m_FixtureB == fixture)
                m_World->m_ContactManager.Destroy(c);
        }
    }

    b2BlockAllocator* allocator = &m_World->m_BlockAllocator;
    if (m_Flags & e_activeFlag)
        fixture->DestroyProxies(&m_World->m_ContactManager.m_BroadPhase);

    if (fixture->m_IsSensor)
        --m_World->m_SensorCount;
    // Destroying a contact reaches the bodies through its fixtures, so this pointer may be cleared
    // only after the contacts are gone.
    fixture->m_Body = nullptr;
    fixture->m_Next = nullptr;
    fixture->Destroy(allocator);
    fixture->~b2Fixture();
    allocator->Free(fixture, sizeof(b2Fixture));

    --m_FixtureCount;

    // The fixture has left the list by now, so the pass sums only those that remain.
    if (resetMass)
        ResetMassData();
}

// Places the body directly, without sweeping through the space between. Velocities and the sleep
// state are left as they were.
void b2Body::SetTransform(const b2Vec2& position, float angle)
{
    if (m_World->IsLocked())
        return;
    if (!position.IsValid() || !b2IsValid(angle))
    {
        WarningString("Ignoring a non-finite position or angle for a 2D solver body.");
        return;
    }

    m_Xf.q.Set(angle);
    m_Xf.p = position;

    // The centre follows the new pose: position (10, 0), angle 0 and local centre (1, 0) give (11,
    // 0). Both sweep ends are then made equal, so no motion is left over from the old pose.
    m_Sweep.c = b2Mul(m_Xf, m_Sweep.localCenter);
    m_Sweep.a = angle;
    m_Sweep.c0 = m_Sweep.c;
    m_Sweep.a0 = angle;

    b2BroadPhase* broadPhase = &m_World->m_ContactManager.m_BroadPhase;
    // Passing the same transform twice makes the boxes cover the new pose only.
    for (b2Fixture* f = m_FixtureList; f != nullptr; f = f->m_Next)
        f->Synchronize(broadPhase, m_Xf, m_Xf);
}

void b2Body::SetLinearVelocity(const b2Vec2& v)
{
    if (m_Type == b2_staticBody)
        return;
    if (!v.IsValid())
    {
        WarningString("Ignoring a non-finite linear velocity for a 2D solver body.");
        return;
    }
    // A zero velocity is stored without waking a sleeping body.
    if (b2Dot(v, v) > 0.0f)
        SetAwake(true);
    m_LinearVelocity = v;
}

void b2Body::SetAngularVelocity(float omega)
{
    if (m_Type == b2_staticBody)
        return;
    if (!b2IsValid(omega))
    {
        WarningString("Ignoring a non-finite angular velocity for a 2D solver body.");
        return;
    }
    // Squaring makes the test independent of the direction of spin: -2 gives 4 and wakes the body.
    if (omega * omega > 0.0f)
        SetAwake(true);
    m_AngularVelocity = omega;
}

// Forces and impulses: only dynamic bodies respond; a sleeping body is woken when
// asked, otherwise the input is dropped so a sleeping island stays untouched.
static bool AcceptsForce(const b2Body* body, bool finite)
{
    // The type is tested first, so non-finite input to a static or kinematic body is dropped
    // without a warning.
    if (body->GetType() != b2_dynamicBody)
        return false;
    if (!finite)
    {
        WarningString("Ignoring a non-finite force or impulse for a 2D solver body.");
        return false;
    }
    return true;
}

void b2Body::ApplyForce(const b2Vec2& force, const b2Vec2& point, bool wake)
{
    if (!AcceptsForce(this, force.IsValid() && point.IsValid()))
        return;
    if (wake && !IsAwake())
        SetAwake(true);
    if (IsAwake())
    {
        m_Force += force;
        // The lever arm runs from the centre of mass, not the body origin. A force of (0, 3)
        // applied 2 units to the right of the centre adds a torque of 6.
        m_Torque += b2Cross(point - m_Sweep.c, force);
    }
}

void b2Body::ApplyForceToCenter(const b2Vec2& force, bool wake)
{
    if (!AcceptsForce(this, force.IsValid()))
        return;
    if (wake && !IsAwake())
        SetAwake(true);
    if (IsAwake())
        m_Force += force;
}

void b2Body::ApplyTorque(float torque, bool wake)
{
    if (!AcceptsForce(this, b2IsValid(torque)))
        return;
    if (wake && !IsAwake())
        SetAwake(true);
    if (IsAwake())
        m_Torque += torque;
}

void b2Body::ApplyLinearImpulse(const b2Vec2& impulse, const b2Vec2& point, bool wake)
{
    if (!AcceptsForce(this, impulse.IsValid() && point.IsValid()))
        return;
    if (wake && !IsAwake())
        SetAwake(true);
    if (IsAwake())
    {
        // An impulse changes velocity at once instead of accumulating: 6 on a mass of 2 adds 3.
        m_LinearVelocity += m_InvMass * impulse;
        // With fixed rotation the inverse inertia is zero, so an off-centre impulse adds no spin.
        m_AngularVelocity += m_InvI * b2Cross(point - m_Sweep.c, impulse);
    }
}

void b2Body::ApplyAngularImpulse(float impulse, bool wake)
{
    if (!AcceptsForce(this, b2IsValid(impulse)))
        return;
    if (wake && !IsAwake())
        SetAwake(true);
    if (IsAwake())
        m_AngularVelocity += m_InvI * impulse;
}

void b2Body::SetType(b2BodyType type)
{
    if (m_World->IsLocked() || type == m_Type)
        return;

    m_Type = type;
    // The mass pass branches on m_Type, so the new type must already be stored.
    ResetMassData();

    if (m_Type == b2_staticBody)
    {
        m_LinearVelocity.SetZero();
        m_AngularVelocity = 0.0f;
        // SynchronizeFixtures builds its first transform from the sweep start, so the start is
        // moved to the end beforehand and the boxes cover no motion.
        m_Sweep.a0 = m_Sweep.a;
        m_Sweep.c0 = m_Sweep.c;
        SynchronizeFixtures();
    }

    // For a static body this call takes the sleeping branch and clears the awake flag.
    SetAwake(true);

    m_Force.SetZero();
    m_Torque = 0.0f;

    // Whether two bodies may collide depends on their types, so contacts made under the old type
    // are dropped.
    DestroyContacts();

    // Pairs are looked for again at the next update.
    b2BroadPhase* broadPhase = &m_World->m_ContactManager.m_BroadPhase;
    for (b2Fixture* f = m_FixtureList; f != nullptr; f = f->m_Next)
    {
        for (int32_t i = 0; i < f->m_ProxyCount; ++i)
            broadPhase->TouchProxy(f->m_Proxies[i].proxyId);
    }
}

void b2Body::SetBullet(bool flag)
{
    // Returning when nothing changes keeps the world's count right: setting true twice adds one,
    // not two.
    if (flag == IsBullet())
        return;
    if (flag)
        m_Flags |= e_bulletFlag;
    else
        m_Flags &= ~e_bulletFlag;
    m_World->m_BulletCount += flag ? 1 : -1;
}

void b2Body::SetSleepingAllowed(bool flag)
{
    if (flag)
    {
        m_Flags |= e_autoSleepFlag;
    }
    else
    {
        m_Flags &= ~e_autoSleepFlag;
        // A body that may not sleep must not stay asleep, so it is woken here.
        SetAwake(true);
    }
}

void b2Body::SetAwake(bool flag)
{
    if (flag && m_Type != b2_staticBody)
    {
        // The sleep timer restarts only when the body was asleep. Waking an awake body leaves its
        // timer running.
        if ((m_Flags & e_awakeFlag) == 0)
        {
            m_Flags |= e_awakeFlag;
            m_SleepTime = 0.0f;
        }
        m_World->UpdateAwakeSet(this);
        return;
    }

    // Asleep, or a static body (which never counts as awake).
    m_Flags &= ~e_awakeFlag;
    m_SleepTime = 0.0f;
    // Sleeping discards motion and pending forces, so a body woken later starts from rest.
    m_LinearVelocity.SetZero();
    m_AngularVelocity = 0.0f;
    m_Force.SetZero();
    m_Torque = 0.0f;
    m_World->UpdateAwakeSet(this);
}

void b2Body::SetActive(bool flag)
{
    if (flag == IsActive() || m_World->IsLocked())
        return;

    b2BroadPhase* broadPhase = &m_World->m_ContactManager.m_BroadPhase;
    if (flag)
    {
        m_Flags |= e_activeFlag;
        for (b2Fixture* f = m_FixtureList; f != nullptr; f = f->m_Next)
            f->CreateProxies(broadPhase, m_Xf);
        // Contacts follow at the next pair update.
        m_World->m_Flags |= b2World::e_newFixture;
    }
    else
    {
        m_Flags &= ~e_activeFlag;
        for (b2Fixture* f = m_FixtureList; f != nullptr; f = f->m_Next)
            f->DestroyProxies(broadPhase);
        // Collide reads proxy ids through a contact's fixtures, so no contact may outlive the
        // proxies.
        DestroyContacts();
    }
}

void b2Body::SetFixedRotation(bool flag)
{
    if (flag == IsFixedRotation())
        return;

    if (flag)
        m_Flags |= e_fixedRotationFlag;
    else
        m_Flags &= ~e_fixedRotationFlag;

    // The mass pass adjusts linear velocity by the spin when the centre moves. Clearing the spin
    // first makes that adjustment zero.
    m_AngularVelocity = 0.0f;
    ResetMassData();
}

bool b2Body::ShouldCollide(const b2Body* other) const
{
    // Pairs of kinematic bodies, or a kinematic and a static one, are let through.
    if (m_Type == b2_staticBody && other->m_Type == b2_staticBody)
        return false;

    // One joint that forbids collision is enough, even if another joint between the same bodies
    // allows it.
    for (const b2JointEdge* edge = m_JointList; edge != nullptr; edge = edge->next)
    {
        if (edge->other == other && !edge->joint->m_CollideConnected)
            return false;
    }
    return true;
}

void b2Body::Advance(float alpha)
{
    m_Sweep.Advance(alpha);
    // The sweep end is pulled back to the advanced start, which discards the rest of the motion.
    // The broad-phase boxes are not updated here.
    m_Sweep.c = m_Sweep.c0;
    m_Sweep.a = m_Sweep.a0;
    SynchronizeTransform();
}

void b2Body::SynchronizeTransform()
{
    m_Xf.q.Set(m_Sweep.a);
    // The rotation must be set first because it turns the local centre. With centre (5, 0), local
    // centre (1, 0) and a quarter turn, the offset becomes (0, 1) and the origin (5, -1).
    m_Xf.p = m_Sweep.c - b2Mul(m_Xf.q, m_Sweep.localCenter);
}

void b2Body::SynchronizeFixtures()
{
    b2Transform xf1;
    // Rebuilds the pose at the sweep start so each box spans the whole motion. The end pose is
    // m_Xf, which must already match the sweep end.
    xf1.q.Set(m_Sweep.a0);
    xf1.p = m_Sweep.c0 - b2Mul(xf1.q, m_Sweep.localCenter);

    b2BroadPhase* broadPhase = &m_World->m_ContactManager.m_BroadPhase;
    for (b2Fixture* f = m_FixtureList; f != nullptr; f = f->m_Next)
        f->Synchronize(broadPhase, xf1, m_Xf);
}

void b2Body::SynchronizeFixturesAfterSolve()
{
    if ((m_Flags & e_sweepStartXfFlag) == 0)
    {
        SynchronizeFixtures();
        return;
    }
    // The stored transform is good for one use; left set, the flag would make a later call start
    // from an old pose.
    m_Flags &= ~e_sweepStartXfFlag;
    b2BroadPhase* broadPhase = &m_World->m_ContactManager.m_BroadPhase;
    for (b2Fixture* f = m_FixtureList; f != nullptr; f = f->m_Next)
        f->Synchronize(broadPhase, m_SweepStartXf, m_Xf);
}

void b2Body::DestroyContacts()
{
    // Touching contacts report their end to the listener from inside Destroy. While the lock is
    // held, calls such as DestroyFixture or SetActive return without changing the lists.
    b2World::LockScope lock(m_World);
    b2ContactEdge* edge = m_ContactList;
    while (edge != nullptr)
    {
        b2ContactEdge* next = edge->next;
        m_World->m_ContactManager.Destroy(edge->contact);
        edge = next;
    }
    m_ContactList = nullptr;
}
