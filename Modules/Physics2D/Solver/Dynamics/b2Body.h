#pragma once
// A rigid body of the 2D solver: pose, sweep and velocities, mass properties, and
// the lists of its fixtures, joints and contacts. Bodies live in the world's block
// allocator and are made and destroyed only through b2World.
#include <cstdint>

#include "Modules/Physics2D/Solver/Collision/Shapes/b2Shape.h"
#include "Modules/Physics2D/Solver/Common/b2Math.h"

class b2BodyOwner;
class b2Contact;
class b2Fixture;
class b2Joint;
class b2World;
struct b2ContactEdge;
struct b2FixtureDef;
struct b2JointEdge;

enum b2BodyType
{
    b2_staticBody = 0,
    b2_kinematicBody = 1,
    b2_dynamicBody = 2
};

struct b2BodyDef
{
    int32_t type = b2_staticBody;
    b2Vec2 position;
    float angle = 0.0f; // radians
    b2Vec2 linearVelocity;
    float angularVelocity = 0.0f; // radians per second
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    bool allowSleep = true;
    bool awake = true;
    bool fixedRotation = false;
    bool bullet = false;
    bool active = true;
    void* userData = nullptr;
    float gravityScale = 1.0f;
    // The component whose mass settings the mass pass reads (may be null).
    b2BodyOwner* owner = nullptr;
};

class b2Body
{
public:
    enum Flags : uint16_t
    {
        e_islandFlag = 0x0001,
        e_awakeFlag = 0x0002,
        e_autoSleepFlag = 0x0004,
        e_bulletFlag = 0x0008,
        e_fixedRotationFlag = 0x0010,
        e_activeFlag = 0x0020,
        // m_SweepStartXf holds the transform at the sweep start (set by a coloured island
        // solve, which works it out anyway; cleared as the world syncs the body's fixtures).
        e_sweepStartXfFlag = 0x0040
    };

    // Refused (null) while the world is locked. Runs the mass pass when resetMass is
    // set and the density is positive.
    b2Fixture* CreateFixture(const b2FixtureDef* def, bool resetMass = true);
    // Nothing for null, a fixture of another body, or while the world is locked.
    void DestroyFixture(b2Fixture* fixture, bool resetMass = true);

    // The mass pass: mass, centre and inertia from the fixtures and the owner.
    void ResetMassData();

    // Nothing while locked, and nothing for non-finite input.
    void SetTransform(const b2Vec2& position, float angle);
    const b2Transform& GetTransform() const { return m_Xf; }
    const b2Vec2& GetPosition() const { return m_Xf.p; }
    float GetAngle() const { return m_Sweep.a; }
    const b2Vec2& GetWorldCenter() const { return m_Sweep.c; }
    const b2Vec2& GetLocalCenter() const { return m_Sweep.localCenter; }
    const b2Sweep& GetSweep() const { return m_Sweep; }

    // Non-finite values are refused; static bodies ignore velocities.
    void SetLinearVelocity(const b2Vec2& v);
    const b2Vec2& GetLinearVelocity() const { return m_LinearVelocity; }
    void SetAngularVelocity(float omega);
    float GetAngularVelocity() const { return m_AngularVelocity; }

    // Forces and impulses act on dynamic bodies only; non-finite input is refused.
    void ApplyForce(const b2Vec2& force, const b2Vec2& point, bool wake);
    void ApplyForceToCenter(const b2Vec2& force, bool wake);
    void ApplyTorque(float torque, bool wake);
    void ApplyLinearImpulse(const b2Vec2& impulse, const b2Vec2& point, bool wake);
    void ApplyAngularImpulse(float impulse, bool wake);
    const b2Vec2& GetForce() const { return m_Force; }
    float GetTorque() const { return m_Torque; }

    float GetMass() const { return m_Mass; }
    float GetInvMass() const { return m_InvMass; }
    // Rotational inertia about the body origin.
    float GetInertia() const { return m_I + m_Mass * b2Dot(m_Sweep.localCenter, m_Sweep.localCenter); }
    float GetInvInertia() const { return m_InvI; }

    b2Vec2 GetWorldPoint(const b2Vec2& localPoint) const { return b2Mul(m_Xf, localPoint); }
    b2Vec2 GetWorldVector(const b2Vec2& localVector) const { return b2Mul(m_Xf.q, localVector); }
    b2Vec2 GetLocalPoint(const b2Vec2& worldPoint) const { return b2MulT(m_Xf, worldPoint); }
    b2Vec2 GetLocalVector(const b2Vec2& worldVector) const { return b2MulT(m_Xf.q, worldVector); }
    b2Vec2 GetLinearVelocityFromWorldPoint(const b2Vec2& worldPoint) const
    {
        return m_LinearVelocity + b2Cross(m_AngularVelocity, worldPoint - m_Sweep.c);
    }

    float GetLinearDamping() const { return m_LinearDamping; }
    void SetLinearDamping(float damping) { m_LinearDamping = damping; }
    float GetAngularDamping() const { return m_AngularDamping; }
    void SetAngularDamping(float damping) { m_AngularDamping = damping; }
    float GetGravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale) { m_GravityScale = scale; }

    // Nothing while locked or when unchanged.
    void SetType(b2BodyType type);
    b2BodyType GetType() const { return static_cast<b2BodyType>(m_Type); }

    void SetBullet(bool flag);
    bool IsBullet() const { return (m_Flags & e_bulletFlag) != 0; }
    void SetSleepingAllowed(bool flag);
    bool IsSleepingAllowed() const { return (m_Flags & e_autoSleepFlag) != 0; }
    // Waking a static body leaves it asleep with zero motion.
    void SetAwake(bool flag);
    bool IsAwake() const { return (m_Flags & e_awakeFlag) != 0; }
    // Nothing when unchanged or while the world is locked.
    void SetActive(bool flag);
    bool IsActive() const { return (m_Flags & e_activeFlag) != 0; }
    void SetFixedRotation(bool flag);
    bool IsFixedRotation() const { return (m_Flags & e_fixedRotationFlag) != 0; }

    b2Fixture* GetFixtureList() { return m_FixtureList; }
    const b2Fixture* GetFixtureList() const { return m_FixtureList; }
    int32_t GetFixtureCount() const { return m_FixtureCount; }
    b2JointEdge* GetJointList() { return m_JointList; }
    b2ContactEdge* GetContactList() { return m_ContactList; }
    const b2ContactEdge* GetContactList() const { return m_ContactList; }
    b2Body* GetNext() { return m_Next; }
    const b2Body* GetNext() const { return m_Next; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* data) { m_UserData = data; }
    b2BodyOwner* GetOwner() const { return m_Owner; }
    void SetOwner(b2BodyOwner* owner) { m_Owner = owner; }
    b2World* GetWorld() { return m_World; }
    const b2World* GetWorld() const { return m_World; }
    int32_t GetIslandIndex() const { return m_IslandIndex; }

    // Orders bodies as the body list does: the newest first.
    static bool IsNewer(const b2Body* a, const b2Body* b) { return a->m_Serial > b->m_Serial; }

    // False when both bodies are static or a joint between them forbids collision.
    bool ShouldCollide(const b2Body* other) const;

    // Moves the sweep start to alpha and the body with it (continuous collision).
    void Advance(float alpha);
    // Re-synchronises the broad-phase boxes from the sweep start to the current transform.
    void SynchronizeFixtures();
    // The same after a solve step: takes the sweep start's transform from m_SweepStartXf
    // when the solve left it there, and clears it.
    void SynchronizeFixturesAfterSolve();

private:
    friend class b2World;
    friend class b2Island;
    friend class b2ContactManager;
    friend class b2ContactSolver;
    friend class b2Contact;
    friend class b2Fixture;
    friend class b2Joint;
    friend struct b2ColoredSolve;

    b2Body(const b2BodyDef* def, b2World* world);
    ~b2Body() = default;

    void SynchronizeTransform();
    // Destroys every contact of the body (with end events for touching ones).
    void DestroyContacts();
    // Sums the non-sensor fixtures' mass data into mass, local centre (mass-weighted) and inertia.
    float AccumulateFixtureMass(b2Vec2* weightedCenter, float* inertia);

    int32_t m_Type;
    uint16_t m_Flags;
    int32_t m_IslandIndex;
    // Slot in the world's awake set; -1 while asleep or static.
    int32_t m_AwakeIndex;
    // Creation order within the world: the body list runs from the highest to the lowest,
    // and the step visits awake bodies in that same order.
    uint32_t m_Serial;

    b2Transform m_Xf;
    b2Transform m_SweepStartXf;
    b2Sweep m_Sweep;

    b2Vec2 m_LinearVelocity;
    float m_AngularVelocity;
    b2Vec2 m_Force;
    float m_Torque;

    b2World* m_World;
    b2Body* m_Prev;
    b2Body* m_Next;

    b2Fixture* m_FixtureList;
    int32_t m_FixtureCount;
    b2JointEdge* m_JointList;
    b2ContactEdge* m_ContactList;

    float m_Mass, m_InvMass;
    float m_I, m_InvI; // about the centre of mass
    float m_LinearDamping;
    float m_AngularDamping;
    float m_GravityScale;
    float m_SleepTime;

    void* m_UserData;
    b2BodyOwner* m_Owner;
};
