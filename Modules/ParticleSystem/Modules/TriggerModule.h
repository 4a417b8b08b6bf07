// Particles against up to six trigger shapes (3D or 2D colliders): for particles inside, outside,
// just entered or just left, ignore, kill or list them for "OnParticleTrigger". Motion is untouched.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModulePropertyBindings.h"
#include "Runtime/Objects/References/PPtr.h"

class ParticleBuffer;
struct ParticleSystemUpdateData;
namespace Orvix
{
class Component;
}

enum TriggerAction : int32_t
{
    kTriggerIgnore = 0,
    kTriggerKill = 1,
    kTriggerCallback = 2,
};

class TriggerModule : public ParticleSystemModule
{
public:
    enum
    {
        kShapeCount = 6,
    };

    TriggerModule() { ResetToDefaults(); }

    void ResetToDefaults();
    void Validate();

    static const char* GetTypeString() { return "TriggerModule"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferEnabled(transfer);
        static const char* const kNames[kShapeCount] = {"collisionShape0", "collisionShape1", "collisionShape2",
                                                        "collisionShape3", "collisionShape4", "collisionShape5"};
        for (int i = 0; i < kShapeCount; ++i)
            transfer.Transfer(collisionShapes[i], kNames[i]);
        transfer.Transfer(inside, "inside");
        transfer.Transfer(outside, "outside");
        transfer.Transfer(enter, "enter");
        transfer.Transfer(exit, "exit");
        transfer.Transfer(radiusScale, "radiusScale");
        if constexpr (V::IsReading() && !V::IsRemap())
            Validate();
    }

    // Main thread, before the update job: the shapes' colliders (already loaded objects only), the
    // first 3D or 2D collider of each shape's game object in component order.
    void PrepareUpdate(ParticleSystemUpdateData& data) const;
    // Post-update pass for particles [first, count).
    void Update(ParticleSystemUpdateData& data, ParticleBuffer& buffer, size_t first, const float step[4]) const;

    bool NeedsTracking() const { return enter == kTriggerCallback || exit == kTriggerKill || exit == kTriggerCallback; }

    int32_t inside;
    int32_t outside;
    int32_t enter;
    int32_t exit;
    float radiusScale;
    PPtr<Orvix::Component> collisionShapes[kShapeCount];
};

// "TriggerModule.enabled" and "TriggerModule.radiusScale".
class TriggerModulePropertyBindings : public TableModulePropertyBindings
{
public:
    TriggerModulePropertyBindings();
};
