#pragma once
// A fixture attaches a shape to a body with its material and collision filter, and
// keeps one broad-phase proxy per shape child while the body is active.
#include <cstdint>

#include "Modules/Physics2D/Solver/Collision/Shapes/b2Shape.h"
#include "Modules/Physics2D/Solver/Collision/b2FixtureProxy.h"
#include "Modules/Physics2D/Solver/Dynamics/b2WorldCallbacks.h"

class b2BlockAllocator;
class b2Body;
class b2BroadPhase;

struct b2FixtureDef
{
    // Cloned by the fixture; the definition keeps ownership.
    const b2Shape* shape = nullptr;
    void* userData = nullptr;
    float friction = 0.2f;
    float restitution = 0.0f;
    float density = 0.0f;
    bool isSensor = false;
    b2Filter filter;
};

class b2Fixture
{
public:
    b2Shape::Type GetType() const { return m_Shape->GetType(); }
    b2Shape* GetShape() { return m_Shape; }
    const b2Shape* GetShape() const { return m_Shape; }

    void SetSensor(bool sensor);
    bool IsSensor() const { return m_IsSensor; }

    // Stores the filter and re-filters the fixture's contacts at the next collide.
    void SetFilterData(const b2Filter& filter);
    const b2Filter& GetFilterData() const { return m_Filter; }
    // Flags the fixture's contacts for filtering and touches its proxies.
    void Refilter();

    b2Body* GetBody() { return m_Body; }
    const b2Body* GetBody() const { return m_Body; }
    b2Fixture* GetNext() { return m_Next; }
    const b2Fixture* GetNext() const { return m_Next; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* data) { m_UserData = data; }

    bool TestPoint(const b2Vec2& p) const;
    bool RayCast(b2RayCastOutput* output, const b2RayCastInput& input, int32_t childIndex) const;
    // The mass data its shape gave in the body's last mass pass.
    const b2MassData& GetMassData() const { return m_MassData; }

    void SetDensity(float density) { m_Density = density; }
    float GetDensity() const { return m_Density; }
    float GetFriction() const { return m_Friction; }
    void SetFriction(float friction) { m_Friction = friction; }
    float GetRestitution() const { return m_Restitution; }
    void SetRestitution(float restitution) { m_Restitution = restitution; }

    int32_t GetProxyCount() const { return m_ProxyCount; }
    const b2FixtureProxy* GetProxy(int32_t index) const { return m_Proxies + index; }
    // The child's box at the last synchronisation.
    const b2AABB& GetAABB(int32_t childIndex) const { return m_Proxies[childIndex].aabb; }

private:
    friend class b2Body;
    friend class b2World;
    friend class b2Contact;
    friend class b2ContactManager;

    b2Fixture() = default;
    ~b2Fixture() = default;

    void Create(b2BlockAllocator* allocator, b2Body* body, const b2FixtureDef* def);
    void Destroy(b2BlockAllocator* allocator);
    void CreateProxies(b2BroadPhase* broadPhase, const b2Transform& xf);
    void DestroyProxies(b2BroadPhase* broadPhase);
    void Synchronize(b2BroadPhase* broadPhase, const b2Transform& xf1, const b2Transform& xf2);

    b2MassData m_MassData;
    float m_Density = 0.0f;
    b2Fixture* m_Next = nullptr;
    b2Body* m_Body = nullptr;
    b2Shape* m_Shape = nullptr;
    float m_Friction = 0.0f;
    float m_Restitution = 0.0f;
    b2FixtureProxy* m_Proxies = nullptr;
    int32_t m_ChildCount = 0; // proxies allocated (one per shape child)
    int32_t m_ProxyCount = 0; // proxies in the broad phase (0 while the body is inactive)
    b2Filter m_Filter;
    bool m_IsSensor = false;
    void* m_UserData = nullptr;
};
