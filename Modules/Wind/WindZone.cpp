// The wind-zone list and the zones' forces.
#include "Modules/Wind/WindZone.h"

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/Transforms/Transform.h"

namespace
{
// Keeps the global list of wind zones and turns its zones into wind vectors. Runtime hooks create
// and destroy the list; ComputeWindAt walks it, asks ComputeWindZoneForce about each zone of the
// wanted mode and adds up the results.
WindZoneList* s_WindZones = nullptr;

Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector3f::zero;
}

void CreateWindZoneListHook(void*)
{
    CreateWindZoneList();
}
void DestroyWindZoneListHook(void*)
{
    DestroyWindZoneList();
}
RegisterRuntimeInitializeAndCleanup s_WindZoneListHooks(&CreateWindZoneListHook, &DestroyWindZoneListHook, 0);
} // namespace

WindZoneList* GetWindZones()
{
    return s_WindZones;
}

void CreateWindZoneList()
{
    if (s_WindZones != nullptr)
        return;
    s_WindZones = EngineNew<WindZoneList>(kMemWind);
    s_WindZones->MakeEmptyHead();
}

void DestroyWindZoneList()
{
    if (s_WindZones == nullptr)
        return;
    // Zones that outlive the list must not point into it.
    s_WindZones->DetachAll();
    EngineDelete(s_WindZones, kMemWind);
    s_WindZones = nullptr;
}

bool ComputeWindZoneForce(const WindZone& zone, const WindBox& box, WindForce& force)
{
    if (zone.transform == nullptr)
        return false;
    const Vector3f p = zone.transform->GetPosition();
    if (zone.mode == kWindZoneSpherical)
    {
        const float d2 = SqrDistanceToAABB(p, AABB(box.center, box.extents));
        const float r2 = zone.radius * zone.radius;
        // Distance only decides whether the zone acts; inside, the strength is the full windMain.
        // With radius 20 a squared distance of 300 passes and 400 does not. The negated test also
        // refuses the NaN of 0 / 0 when the radius is 0.
        if (!(1.0f - d2 / r2 > 0.0f))
            return false;
        // The wind aims above the centre: centre y 10 with extent 4 gives 12, three quarters of
        // the way up the box.
        const Vector3f target(box.center.x, box.center.y + 0.5f * box.extents.y, box.center.z);
        force.direction = NormalizeOrZero(target - p);
        force.strength = zone.windMain;
        return true;
    }
    force.direction = NormalizeOrZero(zone.transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
    force.strength = zone.windMain;
    return true;
}

Vector3f ComputeWindAt(const WindZoneList* zones, const WindBox& box, int32_t mode)
{
    Vector3f sum = Vector3f::zero;
    if (zones == nullptr)
        return sum;
    // The list is circular, so the walk ends on coming back to the head, which is no zone itself.
    for (const WindZoneList* node = zones->GetNext(); node != nullptr && node != zones; node = node->GetNext())
    {
        const WindZone* zone = node->GetOwner();
        WindForce force;
        if (zone != nullptr && zone->mode == mode && ComputeWindZoneForce(*zone, box, force))
            sum += force.direction * force.strength;
    }
    return sum;
}
