#pragma once
// Points and boxes carried between transforms' spaces, and a child found by name at any depth.
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"

struct TransformUtil
{
    // A point of from's space in to's space (through world space).
    static OrvixEngine::Vector3 TransformPointBetween(OrvixEngine::Transform* to, OrvixEngine::Transform* from,
                                                      OrvixEngine::Vector3 point);
    // The box of the four x-y corners of a local box, in world space, and the reverse.
    static OrvixEngine::Bounds BoundsToWorld(OrvixEngine::Transform* transform, OrvixEngine::Bounds bounds);
    static OrvixEngine::Bounds BoundsToLocal(OrvixEngine::Transform* transform, OrvixEngine::Bounds bounds);
    // A direct child of the name first; otherwise each child's subtree in order, depth first.
    static OrvixEngine::Transform* FindDeep(OrvixEngine::Transform* node, KestromString* name);
};
