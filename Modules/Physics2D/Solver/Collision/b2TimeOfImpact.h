#pragma once
// Time of impact of two moving shape children: conservative advancement with a
// separating-axis function, used by the continuous pass.
#include "Modules/Physics2D/Solver/Collision/b2Distance.h"

struct b2TOIInput
{
    b2DistanceProxy proxyA;
    b2DistanceProxy proxyB;
    b2Sweep sweepA;
    b2Sweep sweepB;
    float tMax = 1.0f; // the sweeps cover [0, tMax]
};

struct b2TOIOutput
{
    enum State
    {
        e_unknown = 0,
        e_failed = 1,
        e_overlapped = 2,
        e_touching = 3,
        e_separated = 4
    };

    State state = e_unknown;
    float t = 0.0f;
};

// Non-finite sweeps are refused with state e_failed and t = 0.
void b2TimeOfImpact(b2TOIOutput* output, const b2TOIInput* input);
