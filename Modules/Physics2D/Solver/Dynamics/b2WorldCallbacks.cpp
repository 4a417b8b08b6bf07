// Default contact filter (groups, then category and mask bits) and the silent listener.
#include "Modules/Physics2D/Solver/Dynamics/b2WorldCallbacks.h"

#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"

// Fixtures sharing a non-zero group are decided by its sign alone; otherwise each one's mask must
// include the other's category. The listener bodies are empty, so a subclass overrides just the
// events it needs.
bool b2ContactFilter::AcceptPair(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    const b2Filter& filterA = fixtureA->GetFilterData();
    const b2Filter& filterB = fixtureB->GetFilterData();

    if (filterA.groupIndex == filterB.groupIndex && filterA.groupIndex != 0)
        return filterA.groupIndex > 0;

    // Categories 1 and 2 with masks 0xFFFF and 2 fail, since 2 & 1 is zero.
    return (filterA.maskBits & filterB.categoryBits) != 0 && (filterA.categoryBits & filterB.maskBits) != 0;
}

void b2ContactListener::OnContactStart(b2Contact*) {}

void b2ContactListener::OnContactEnd(b2Contact*) {}

void b2ContactListener::OnContactBeforeSolve(b2Contact*, const b2Manifold*) {}

void b2ContactListener::OnContactAfterSolve(b2Contact*, const b2ContactImpulse*) {}
