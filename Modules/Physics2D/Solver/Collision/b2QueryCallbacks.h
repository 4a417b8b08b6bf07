#pragma once
// Callbacks of the world's box queries and ray casts, implemented by the front end.
#include "Modules/Physics2D/Solver/Common/b2Math.h"

class b2Fixture;
struct b2FixtureProxy;

// Each fixture whose fat box overlaps the query box; false stops the query.
class b2QueryCallback
{
public:
    virtual ~b2QueryCallback() = default;
    virtual bool ReportFixture(b2Fixture* fixture) = 0;
};

// As b2QueryCallback, reporting the proxy so that the receiver sees the child index.
class b2QueryProxyCallback
{
public:
    virtual ~b2QueryProxyCallback() = default;
    virtual bool ReportProxy(b2FixtureProxy* proxy) = 0;
};

// Each fixture the ray hits. Returns 0 to end the cast, a positive value to
// become the new maximum fraction, a negative value to ignore the hit and go on.
class b2RayCastCallback
{
public:
    virtual ~b2RayCastCallback() = default;
    virtual float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) = 0;
};
