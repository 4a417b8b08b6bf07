// Collisions with up to six planes (given by transforms) or with the 3D or 2D physics world. A hit
// reflects the particle about the surface, scales its speed (dampen and bounce), ages it (lifetime
// loss), kills it outside a speed window, feeds the collision sub-emitters and, with messages on,
// records an event for "OnParticleCollision".
#pragma once

#include <cstddef>
#include <cstdint>

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/MinMaxCurveTransfer.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModulePropertyBindings.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Runtime/Core/Math/BitField.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/ValueTransfers/BitFieldTransfer.h"

class ParticleBuffer;
class ParticleCollisionCache;
class ParticleSystemSettings;
class Transform;
struct ParticleSystemUpdateData;

enum ParticleCollisionType : int32_t
{
    kParticleCollisionPlanes = 0,
    kParticleCollisionWorld = 1,
};

enum ParticleCollisionMode : int32_t
{
    kParticleCollision3D = 0,
    kParticleCollision2D = 1,
};

class CollisionModule : public ParticleSystemModule
{
public:
    enum
    {
        kStoredVersion = 3,
        kPlaneCount = 6,
    };

    CollisionModule();
    ~CollisionModule() override;

    void ResetToDefaults();
    // The curves' scalars into their ranges, the kill window ordered, radius, shapes and force floored.
    void Validate();
    void SeedRandom(const ParticleSystemSettings& settings);

    static const char* GetTypeString() { return "CollisionModule"; }
    template <class V> void Transfer(V& transfer);

    // Main thread, before the update job: the plane cache on first need, and the planes of planes mode.
    void PrepareUpdate(ParticleSystemUpdateData& data);
    // Start of the update: the planes into simulation space for systems that do not simulate in world space.
    void TransformPlanesToSimulationSpace(ParticleSystemUpdateData& data) const;
    // Post-update pass for particles [first, count); step[k] the step of lane k.
    void Update(ParticleSystemUpdateData& data, ParticleBuffer& buffer, size_t first, const float step[4]);
    static void ReleasePlanes(ParticleSystemUpdateData& data);

    ParticleCollisionCache* GetPlaneCache() const { return planeCache; }

    int32_t type;
    int32_t collisionMode;
    float colliderForce;
    bool multiplyColliderForceByParticleSize;
    bool multiplyColliderForceByParticleSpeed;
    bool multiplyColliderForceByCollisionAngle;
    PPtr<Transform> planes[kPlaneCount];
    MinMaxCurve m_Dampen;
    MinMaxCurve m_Bounce;
    MinMaxCurve m_EnergyLossOnCollision;
    float minKillSpeed;
    float maxKillSpeed;
    float radiusScale;
    BitField collidesWith;
    int32_t maxCollisionShapes;
    // 0 high (every particle swept each update), 1 medium, 2 low (a budgeted window, the rest cached).
    int32_t quality;
    float voxelSize;
    bool collisionMessages;
    bool collidesWithDynamic;
    // Kept for the data format only.
    bool interiorCollisions;

    // Four generators for the response's bounce, loss and dampen draws.
    Rand4 random;

private:
    ParticleCollisionCache* planeCache;
};

// The module's 12 animatable paths ("CollisionModule.enabled" ... "CollisionModule.colliderForce").
class CollisionModulePropertyBindings : public TableModulePropertyBindings
{
public:
    CollisionModulePropertyBindings();
};

// "collidesWith": a "BitField" whose bits are hidden and marked as a mask (0x400000), as the stored
// layout has them.
struct StoredCollisionMask
{
    BitField& mask;
    static const char* GetTypeString() { return "BitField"; }
    template <class V> void Transfer(V& transfer) { TransferBitField(mask, transfer, TransferMetaFlags(0x400001)); }
};

template <class V> void CollisionModule::Transfer(V& transfer)
{
    transfer.SetVersion(kStoredVersion);
    TransferEnabled(transfer);
    transfer.Transfer(type, "type");
    transfer.Transfer(collisionMode, "collisionMode");
    transfer.Transfer(colliderForce, "colliderForce");
    transfer.Transfer(multiplyColliderForceByParticleSize, "multiplyColliderForceByParticleSize");
    transfer.Transfer(multiplyColliderForceByParticleSpeed, "multiplyColliderForceByParticleSpeed");
    transfer.Transfer(multiplyColliderForceByCollisionAngle, "multiplyColliderForceByCollisionAngle");
    transfer.Align();
    static const char* const kPlaneNames[kPlaneCount] = {"plane0", "plane1", "plane2", "plane3", "plane4", "plane5"};
    for (int i = 0; i < kPlaneCount; ++i)
        transfer.Transfer(planes[i], kPlaneNames[i]);
    transfer.Transfer(m_Dampen, "m_Dampen");
    transfer.Transfer(m_Bounce, "m_Bounce");
    transfer.Transfer(m_EnergyLossOnCollision, "m_EnergyLossOnCollision");
    transfer.Transfer(minKillSpeed, "minKillSpeed");
    transfer.Transfer(maxKillSpeed, "maxKillSpeed");
    transfer.Transfer(radiusScale, "radiusScale");
    StoredCollisionMask mask{collidesWith};
    transfer.Transfer(mask, "collidesWith");
    transfer.Transfer(maxCollisionShapes, "maxCollisionShapes");
    transfer.Transfer(quality, "quality");
    transfer.Transfer(voxelSize, "voxelSize");
    transfer.Transfer(collisionMessages, "collisionMessages");
    transfer.Transfer(collidesWithDynamic, "collidesWithDynamic");
    transfer.Transfer(interiorCollisions, "interiorCollisions");
    transfer.Align();
    if constexpr (V::IsSafeRead())
    {
        if (transfer.IsVersionAtMost(1))
        {
            // Version 1 kept plain floats where the curves are now.
            struct OldScalar
            {
                const char* name;
                MinMaxCurve* curve;
            };
            const OldScalar old[3] = {
                {"dampen", &m_Dampen}, {"bounce", &m_Bounce}, {"energyLossOnCollision", &m_EnergyLossOnCollision}};
            for (const OldScalar& entry : old)
            {
                float value = entry.curve->scalar;
                transfer.Transfer(value, entry.name);
                entry.curve->scalar = value;
                entry.curve->BuildPolynomials();
            }
        }
        // Before version 3 world collisions with 3D colliders took the radius as 1/100 of the size.
        if (transfer.IsVersionAtMost(2) && type == kParticleCollisionWorld && collisionMode == kParticleCollision3D)
            radiusScale = 0.01f;
    }
    if constexpr (V::IsReading() && !V::IsRemap())
        Validate();
}
