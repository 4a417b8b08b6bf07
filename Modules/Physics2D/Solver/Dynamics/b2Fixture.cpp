// Fixture life cycle, its broad-phase proxies and re-filtering.
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"

#include <cstring>

#include "Modules/Physics2D/Solver/Collision/b2BroadPhase.h"
#include "Modules/Physics2D/Solver/Common/b2BlockAllocator.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2Contact.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"

// Sets a fixture up in two stages: Create clones the shape and allocates one proxy record per
// shape child, and CreateProxies enters those records in the broad phase, where Synchronize then
// moves them with the body. DestroyProxies undoes the second stage and Destroy the first, in that
// order, because Destroy frees the records without telling the broad phase. The broad phase is
// handed pointers into the record array, so the array must stay in place while m_ProxyCount is
// nonzero.
void b2Fixture::Create(b2BlockAllocator* allocator, b2Body* body, const b2FixtureDef* def)
{
    m_UserData = def->userData;
    m_Friction = def->friction;
    m_Restitution = def->restitution;
    m_Body = body;
    m_Next = nullptr;
    m_Filter = def->filter;
    m_IsSensor = def->isSensor;
    m_Density = def->density;
    m_MassData = b2MassData();

    m_Shape = def->shape->Clone(allocator);

    m_ChildCount = m_Shape->GetChildCount();
    if (m_ChildCount < 0)
        m_ChildCount = 0;
    m_Proxies =
        static_cast<b2FixtureProxy*>(allocator->Allocate(m_ChildCount * static_cast<int32_t>(sizeof(b2FixtureProxy))));
    for (int32_t i = 0; i < m_ChildCount; ++i)
    {
        m_Proxies[i].fixture = nullptr;
        m_Proxies[i].childIndex = i;
        m_Proxies[i].proxyId = b2BroadPhase::e_nullProxy;
    }
    m_ProxyCount = 0;
}

void b2Fixture::Destroy(b2BlockAllocator* allocator)
{
    // The size must equal the one Create allocated, so m_ChildCount is read here before it is
    // reset.
    allocator->Free(m_Proxies, m_ChildCount * static_cast<int32_t>(sizeof(b2FixtureProxy)));
    m_Proxies = nullptr;
    m_ChildCount = 0;
    m_ProxyCount = 0;

    b2Shape::Destroy(m_Shape, allocator);
    m_Shape = nullptr;
}

void b2Fixture::CreateProxies(b2BroadPhase* broadPhase, const b2Transform& xf)
{
    m_ProxyCount = m_ChildCount;
    for (int32_t i = 0; i < m_ProxyCount; ++i)
    {
        b2FixtureProxy* proxy = m_Proxies + i;
        m_Shape->ComputeAABB(&proxy->aabb, xf, i, true);
        // Seeds the cached end box, so a first Synchronize that starts at xf need not compute its
        // start box again.
        proxy->endAabb = proxy->aabb;
        proxy->endXf = xf;
        proxy->fixture = this;
        proxy->childIndex = i;
        proxy->proxyId = broadPhase->CreateProxy(proxy->aabb, proxy);
    }
}

void b2Fixture::DestroyProxies(b2BroadPhase* broadPhase)
{
    for (int32_t i = 0; i < m_ProxyCount; ++i)
    {
        b2FixtureProxy* proxy = m_Proxies + i;
        broadPhase->DestroyProxy(proxy->proxyId);
        proxy->proxyId = b2BroadPhase::e_nullProxy;
    }
    m_ProxyCount = 0;
}

// Whether two transforms are the same bits (a box computed for one is the other's).
static bool SameTransform(const b2Transform& a, const b2Transform& b)
{
    // Stricter than comparing values: 0.0 and -0.0 differ here, which merely costs a recomputed
    // box.
    return std::memcmp(&a, &b, sizeof(b2Transform)) == 0;
}

void b2Fixture::Synchronize(b2BroadPhase* broadPhase, const b2Transform& xf1, const b2Transform& xf2)
{
    if (m_ProxyCount == 0)
        return;

    const b2Vec2 displacement = xf2.p - xf1.p;
    for (int32_t i = 0; i < m_ProxyCount; ++i)
    {
        b2FixtureProxy* proxy = m_Proxies + i;

        // The box swept from the start to the end transform; the start box is the last end
        // box when the start is that transform to the bit.
        b2AABB aabb1, aabb2;
        // With moves from x = 0 to 1 and then from 1 to 3, the second call reuses the box at 1 and
        // computes just the one at 3.
        if (SameTransform(proxy->endXf, xf1))
            aabb1 = proxy->endAabb;
        else
            m_Shape->ComputeAABB(&aabb1, xf1, proxy->childIndex, true);
        m_Shape->ComputeAABB(&aabb2, xf2, proxy->childIndex, true);
        proxy->aabb.Combine(aabb1, aabb2);
        proxy->endAabb = aabb2;
        proxy->endXf = xf2;

        broadPhase->MoveProxy(proxy->proxyId, proxy->aabb, displacement);
    }
}

void b2Fixture::SetFilterData(const b2Filter& filter)
{
    m_Filter = filter;
    Refilter();
}

// Both halves are needed: the flags get existing contacts filtered again, while touching the
// proxies lets pairs that have no contact, perhaps refused by the old filter, be offered again. A
// fixture without proxies gets the first half alone.
void b2Fixture::Refilter()
{
    if (m_Body == nullptr)
        return;

    for (b2ContactEdge* edge = m_Body->GetContactList(); edge != nullptr; edge = edge->next)
    {
        b2Contact* contact = edge->contact;
        if (contact->GetFixtureA() == this || contact->GetFixtureB() == this)
            contact->FlagForFiltering();
    }

    b2World* world = m_Body->GetWorld();
    if (world == nullptr)
        return;

    b2BroadPhase* broadPhase = &world->GetContactManager().m_BroadPhase;
    for (int32_t i = 0; i < m_ProxyCount; ++i)
        broadPhase->TouchProxy(m_Proxies[i].proxyId);
}

void b2Fixture::SetSensor(bool sensor)
{
    // Acting on a real change alone keeps the world's sensor count right when the same value is
    // set twice. The fixture must have a body here.
    if (sensor != m_IsSensor)
    {
        m_Body->SetAwake(true);
        m_IsSensor = sensor;
        m_Body->m_World->m_SensorCount += sensor ? 1 : -1;
    }
}

bool b2Fixture::TestPoint(const b2Vec2& p) const
{
    return m_Shape->TestPoint(m_Body->GetTransform(), p);
}

bool b2Fixture::RayCast(b2RayCastOutput* output, const b2RayCastInput& input, int32_t childIndex) const
{
    return m_Shape->RayCast(output, input, m_Body->GetTransform(), childIndex);
}
