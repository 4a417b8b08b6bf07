#pragma once
// The travelling character's path: numbered waypoints, each optionally watching an area that a
// piece can block. A waypoint that checks ahead is blocked by its own area or any later one's.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collider2D.h"

struct AreaCheck : OrvixEngine::MonoBehaviour
{
    OrvixEngine::Bounds bounds;
    OrvixEngine::Vector2 minCorner;
    OrvixEngine::Vector2 maxCorner;

    static KestromClass* ManagedClass();
    void Start();
    // False while a piece that touches the area lies ahead of the mover.
    bool IsClear(OrvixEngine::Transform* mover);
};

struct Waypoint : OrvixEngine::MonoBehaviour
{
    int32_t index;
    OrvixEngine::GameObject* areaObject;
    bool checkAhead;
    bool final;
    AreaCheck* areaCheck;
    Waypoint* next;

    // Declared first: a waypoint names the next one.
    static KestromClass* DeclaredClass();
    static KestromClass* ManagedClass();
    void Construct();
    void Start();
    Waypoint* get_Next() { return next; }
    static bool IsPathClear(Waypoint* waypoint, OrvixEngine::Transform* mover);
};
