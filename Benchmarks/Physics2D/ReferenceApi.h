#pragma once
// The reference library's side of the comparison, reached through a small C
// interface in a separately loaded module: the reference and the engine's solver
// share type and function names, so they must never meet in one symbol scope.
namespace physbench
{
struct SceneLayout;
}

struct ReferenceWorld;

extern "C"
{
    typedef ReferenceWorld* (*ReferenceCreateFn)(const physbench::SceneLayout* layout);
    typedef void (*ReferenceStepFn)(ReferenceWorld* world, float dt, int velocityIterations, int positionIterations);
    typedef int (*ReferenceAwakeCountFn)(const ReferenceWorld* world);
    typedef void (*ReferenceDestroyFn)(ReferenceWorld* world);
}

#define PHYSBENCH_REFERENCE_CREATE "PhysBenchReferenceCreate"
#define PHYSBENCH_REFERENCE_STEP "PhysBenchReferenceStep"
#define PHYSBENCH_REFERENCE_AWAKE_COUNT "PhysBenchReferenceAwakeCount"
#define PHYSBENCH_REFERENCE_DESTROY "PhysBenchReferenceDestroy"
