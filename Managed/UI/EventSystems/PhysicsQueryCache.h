#pragma once
// PhysicsQueryCache: the physics queries the raycasters use, bound once to the managed API's typed
// queries; an entry stays empty when its module's call is absent from the build, and a raycaster
// then finds nothing. ObjectDisposal destroys engine objects the way the player needs.
#include "Runtime/Mono/ManagedApi/Physics2DModule/Physics2D.h"
#include "Runtime/Mono/ManagedApi/PhysicsModule/Physics.h"

namespace OrvixEngine::EventSystems
{
typedef bool (*Raycast3DFunction)(Ray ray, RaycastHit* hit, float maxDistance, int32_t layerMask);
typedef ManagedArray<RaycastHit>* (*RaycastAll3DFunction)(Ray ray, float maxDistance, int32_t layerMask);
typedef RaycastHit2D (*Raycast2DFunction)(Vector2 origin, Vector2 direction, float distance, int32_t layerMask);
typedef ManagedArray<RaycastHit2D>* (*RayIntersectionAll2DFunction)(Ray ray, float distance, int32_t layerMask);
typedef int32_t (*RayIntersectionInto2DFunction)(Ray ray, ManagedArray<RaycastHit2D>* hits, float distance,
                                                 int32_t layerMask);
typedef int32_t (*RaycastInto3DFunction)(Ray ray, ManagedArray<RaycastHit>* hits, float maxDistance, int32_t layerMask);

struct PhysicsQueryCache : KestromObject
{
    Raycast3DFunction m_Raycast3D;
    RaycastAll3DFunction m_RaycastAll3D;
    Raycast2DFunction m_Raycast2D;
    RayIntersectionAll2DFunction m_RayIntersectionAll2D;
    RayIntersectionInto2DFunction m_RayIntersectionInto2D;
    RaycastInto3DFunction m_RaycastInto3D;

    static KestromClass* ManagedClass();
    static PhysicsQueryCache* GetInstance();
    void Construct();
};

struct ObjectDisposal
{
    static KestromClass* ManagedClass();
    static void Destroy(Object* object);
    static void DestroyImmediate(Object* object);
};
} // namespace OrvixEngine::EventSystems
