// Contact construction, the table of contact classes per pair of shape kinds, and
// the per-step update that raises the begin, end and before-solve events.
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2Contact.h"

#include "Modules/Physics2D/Solver/Collision/b2Distance.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2ShapeContacts.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Modules/Physics2D/Solver/Dynamics/b2WorldCallbacks.h"

namespace
{
// One cell of the table below. Both functions are null where a pair of shape kinds cannot collide,
// so createFcn has to be tested before it is called.
struct ContactRegister
{
    b2ContactCreateFcn* createFcn;
    b2ContactDestroyFcn* destroyFcn;
    // Whether the fixtures are passed on in the order the broad phase gave them.
    bool primary;
};

// Name must have static Create and Destroy functions of the two function types, since their
// addresses are stored as plain function pointers.
#define B2_REGISTER(Name, primary)                                                                                     \
    ContactRegister                                                                                                    \
    {                                                                                                                  \
        &Name::Create, &Name::Destroy, primary                                                                         \
    }
#define B2_NO_CONTACT                                                                                                  \
    ContactRegister                                                                                                    \
    {                                                                                                                  \
        nullptr, nullptr, false                                                                                        \
    }

// Rows: shape kind of fixture A; columns: of fixture B (circle, edge, polygon, chain, capsule).
const ContactRegister kRegisters[b2Shape::e_typeCount][b2Shape::e_typeCount] = {
    {
        B2_REGISTER(b2CircleContact, true),
        B2_REGISTER(b2EdgeAndCircleContact, false),
        B2_REGISTER(b2PolygonAndCircleContact, false),
        B2_REGISTER(b2ChainAndCircleContact, false),
        B2_REGISTER(b2CapsuleAndCircleContact, false),
    },
    {
        B2_REGISTER(b2EdgeAndCircleContact, true),
        B2_NO_CONTACT,
        B2_REGISTER(b2EdgeAndPolygonContact, true),
        B2_NO_CONTACT,
        B2_REGISTER(b2EdgeAndCapsuleContact, true),
    },
    {
        B2_REGISTER(b2PolygonAndCircleContact, true),
        B2_REGISTER(b2EdgeAndPolygonContact, false),
        B2_REGISTER(b2PolygonContact, true),
        B2_REGISTER(b2ChainAndPolygonContact, false),
        B2_REGISTER(b2PolygonAndCapsuleContact, true),
    },
    {
        B2_REGISTER(b2ChainAndCircleContact, true),
        B2_NO_CONTACT,
        B2_REGISTER(b2ChainAndPolygonContact, true),
        B2_NO_CONTACT,
        B2_REGISTER(b2ChainAndCapsuleContact, true),
    },
    {
        B2_REGISTER(b2CapsuleAndCircleContact, true),
        B2_REGISTER(b2EdgeAndCapsuleContact, false),
        B2_REGISTER(b2PolygonAndCapsuleContact, false),
        B2_REGISTER(b2ChainAndCapsuleContact, false),
        B2_REGISTER(b2CapsuleContact, true),
    },
};

#undef B2_REGISTER
#undef B2_NO_CONTACT

bool IsKnownShapeType(int32_t type)
{
    return type >= 0 && type < b2Shape::e_typeCount;
}
} // namespace

// Looks up the cell for the two shape kinds and lets its class build the contact. A circle as A
// and a polygon as B hit a cell with primary false, so the polygon is passed first and becomes the
// contact's fixture A. Callers must therefore read fixtures and child indices back from the
// contact, and must expect null.
b2Contact* b2Contact::Create(b2Fixture* fixtureA, int32_t indexA, b2Fixture* fixtureB, int32_t indexB,
                             b2BlockAllocator* allocator)
{
    const int32_t typeA = fixtureA->GetType();
    const int32_t typeB = fixtureB->GetType();
    // The kinds index the table directly, so a value outside it has to be turned away first.
    if (!IsKnownShapeType(typeA) || !IsKnownShapeType(typeB))
        return nullptr;

    const ContactRegister& entry = kRegisters[typeA][typeB];
    if (entry.createFcn == nullptr)
        return nullptr;

    if (entry.primary)
        return entry.createFcn(fixtureA, indexA, fixtureB, indexB, allocator);
    // Each child index travels with its fixture; exchanging only the fixtures would evaluate the
    // wrong child.
    return entry.createFcn(fixtureB, indexB, fixtureA, indexA, allocator);
}

// Must run while both fixtures and their bodies are still alive, because it reads their kinds and
// may wake the bodies.
void b2Contact::Destroy(b2Contact* contact, b2BlockAllocator* allocator)
{
    b2Fixture* fixtureA = contact->m_FixtureA;
    b2Fixture* fixtureB = contact->m_FixtureB;

    // Bodies that were resting on each other lose their support here, so they are woken to react.
    // Sensors never held anything up.
    if (contact->m_Manifold.pointCount > 0 && !fixtureA->IsSensor() && !fixtureB->IsSensor())
    {
        fixtureA->GetBody()->SetAwake(true);
        fixtureB->GetBody()->SetAwake(true);
    }

    // The stored fixtures may be in exchanged order, which does no harm: the mirrored cells of the
    // table name the same class, so this finds the Destroy that matches the Create used.
    kRegisters[fixtureA->GetType()][fixtureB->GetType()].destroyFcn(contact, allocator);
}

b2Contact::b2Contact(b2Fixture* fixtureA, int32_t indexA, b2Fixture* fixtureB, int32_t indexB)
{
    m_Flags = e_enabledFlag;

    m_FixtureA = fixtureA;
    m_FixtureB = fixtureB;
    m_IndexA = indexA;
    m_IndexB = indexB;

    // With no points in the manifold, the first update finds no old impulses to carry over.
    m_Manifold.pointCount = 0;
    m_Manifold.type = b2Manifold::e_circles;

    m_Prev = nullptr;
    m_Next = nullptr;
    m_NodeA = b2ContactEdge();
    m_NodeB = b2ContactEdge();

    m_ToiCount = 0;
    m_Toi = 1.0f;
    m_IslandIndexA = 0;
    m_IslandIndexB = 0;
    // Matches the meaning of the field: the contact is not in the awake set until the contact
    // manager puts it there.
    m_AwakeIndex = -1;
    m_Serial = 0;
    m_ListenerData = nullptr;
    m_ListenerPrefetch = nullptr;

    // The mix is taken once and kept, so a later change to a fixture's values reaches this contact
    // only through the Reset functions. Friction 0.25 against 1 gives 0.5; restitution 0 against
    // 0.8 gives 0.8.
    m_Friction = b2MixFriction(fixtureA->m_Friction, fixtureB->m_Friction);
    m_Restitution = b2MixRestitution(fixtureA->m_Restitution, fixtureB->m_Restitution);
    m_TangentSpeed = 0.0f;

    m_RadiusA = fixtureA->GetShape()->m_Radius;
    m_RadiusB = fixtureB->GetShape()->m_Radius;
}

void b2Contact::FlagForFiltering()
{
    m_Flags |= e_filterFlag;
    b2World* world = m_FixtureA->GetBody()->GetWorld();
    if (world != nullptr)
        world->GetContactManager().AddAwakeContact(this);
}

void b2Contact::SetEnabled(bool flag)
{
    if (flag)
        m_Flags |= e_enabledFlag;
    else
        m_Flags &= ~e_enabledFlag;
}

// Uses the local manifold of the last update with the bodies' transforms of now, so the result
// follows bodies that have moved since, although the set of points does not change.
void b2Contact::GetWorldManifold(b2WorldManifold* worldManifold) const
{
    const b2Body* bodyA = m_FixtureA->GetBody();
    const b2Body* bodyB = m_FixtureB->GetBody();
    worldManifold->Initialize(&m_Manifold, bodyA->GetTransform(), m_RadiusA, bodyB->GetTransform(), m_RadiusB);
}

void b2Contact::Update(b2ContactListener* listener)
{
    b2Manifold oldManifold;
    const bool touching = EvaluateUpdate(&oldManifold);
    FinishUpdate(oldManifold, touching, listener);
}

// The caller must hand the same oldManifold and the returned value to FinishUpdate. The touching
// flag is left as it was, because FinishUpdate compares against it.
bool b2Contact::EvaluateUpdate(b2Manifold* oldManifold)
{
    *oldManifold = m_Manifold;

    const b2Body* bodyA = m_FixtureA->GetBody();
    const b2Body* bodyB = m_FixtureB->GetBody();
    const b2Transform& xfA = bodyA->GetTransform();
    const b2Transform& xfB = bodyB->GetTransform();

    if (m_FixtureA->IsSensor() || m_FixtureB->IsSensor())
    {
        const b2Shape* shapeA = m_FixtureA->GetShape();
        const b2Shape* shapeB = m_FixtureB->GetShape();
        // Sensors don't generate manifolds.
        m_Manifold.pointCount = 0;
        return b2TestOverlap(shapeA, m_IndexA, shapeB, m_IndexB, xfA, xfB);
    }

    // Refreshed at each evaluation in case the shape's radius was changed after the contact was
    // made.
    m_RadiusA = m_FixtureA->GetShape()->m_Radius;
    m_RadiusB = m_FixtureB->GetShape()->m_Radius;

    Evaluate(&m_Manifold, xfA, xfB);

    // Match the new points to the old ones by feature key so warm starting finds
    // last step's impulses again.
    for (int32_t i = 0; i < m_Manifold.pointCount; ++i)
    {
        b2ManifoldPoint* mp2 = m_Manifold.points + i;
        // A point without a match must start from zero. If the old keys were 7 and 9 and the new
        // ones are 9 and 12, the first new point takes the impulses of old point 9 and the second
        // keeps zero.
        mp2->normalImpulse = 0.0f;
        mp2->tangentImpulse = 0.0f;
        const uint32_t id2 = mp2->id.key;

        for (int32_t j = 0; j < oldManifold->pointCount; ++j)
        {
            const b2ManifoldPoint* mp1 = oldManifold->points + j;
            if (mp1->id.key == id2)
            {
                mp2->normalImpulse = mp1->normalImpulse;
                mp2->tangentImpulse = mp1->tangentImpulse;
                break;
            }
        }
    }
    return m_Manifold.pointCount > 0;
}

void b2Contact::FinishUpdate(const b2Manifold& oldManifold, bool touching, b2ContactListener* listener)
{
    // Undoes a SetEnabled(false) from the previous step before any event is raised, so a listener
    // that wants the contact off has to say so in each before-solve event.
    m_Flags |= e_enabledFlag;

    // Read before the flag is rewritten below; the wake-up and the start and end events all depend
    // on the change between the two states.
    const bool wasTouching = (m_Flags & e_touchingFlag) != 0;
    const bool sensor = m_FixtureA->IsSensor() || m_FixtureB->IsSensor();

    // Waking happens with or without a listener, and only when touching changes, so a steady
    // contact does not keep its bodies from falling asleep.
    if (!sensor && touching != wasTouching)
    {
        m_FixtureA->GetBody()->SetAwake(true);
        m_FixtureB->GetBody()->SetAwake(true);
    }

    if (touching)
        m_Flags |= e_touchingFlag;
    else
        m_Flags &= ~e_touchingFlag;

    if (listener == nullptr)
        return;

    if (!wasTouching && touching)
        listener->OnContactStart(this);

    if (wasTouching && !touching)
        listener->OnContactEnd(this);

    // Raised at every touching update, including the one that has just raised the start event.
    // Sensors have no manifold to solve and get only start and end.
    if (!sensor && touching)
        listener->OnContactBeforeSolve(this, &oldManifold);
}
