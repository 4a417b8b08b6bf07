#pragma once
// Wind zones as the wind queries read them, the global list they join, and the force of one zone or
// of every zone of a mode on a box. Directional zones blow everywhere along their forward axis,
// spherical zones on boxes within their radius.
#include <cstdint>

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/GameObjects/ListNode.h"

class Transform;

enum WindZoneMode : int32_t
{
    kWindZoneDirectional = 0,
    kWindZoneSpherical = 1,
};

struct WindZone
{
    Transform* transform = nullptr;
    int32_t mode = kWindZoneDirectional;
    float radius = 20.0f;
    float windMain = 1.0f;
    // The strength's pulse: 0 keeps it steady.
    float windPulseMagnitude = 0.0f;
    float windPulseFrequency = 0.0f;
    ListNode<WindZone> node{this};
};

typedef ListNode<WindZone> WindZoneList;

struct WindBox
{
    Vector3f center = Vector3f::zero;
    Vector3f extents = Vector3f::zero;
};

struct WindForce
{
    Vector3f direction = Vector3f::zero;
    float strength = 0.0f;
};

// The list's head; null outside runtime initialisation and cleanup.
WindZoneList* GetWindZones();
// The runtime-initialise hooks call these; creating twice keeps the first list. Destruction unlinks
// every zone first.
void CreateWindZoneList();
void DestroyWindZoneList();

// False when the zone does not act on the box (or has no transform).
bool ComputeWindZoneForce(const WindZone& zone, const WindBox& box, WindForce& force);
// The sum of direction × strength over the list's zones of the mode that act on the box; zero
// without a list or zones.
Vector3f ComputeWindAt(const WindZoneList* zones, const WindBox& box, int32_t mode);
