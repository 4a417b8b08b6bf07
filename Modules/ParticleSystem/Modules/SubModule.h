// Sub-emitters: child particle systems that a parent's particles emit into at birth (continuously),
// at a collision or at death, each entry with the parent properties its particles inherit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"

class ParticleBuffer;
class ParticleSystem;
struct ParticleSystemUpdateData;

enum SubEmitterType : int32_t
{
    kSubEmitterBirth = 0,
    kSubEmitterCollision = 1,
    kSubEmitterDeath = 2,
};

// What a child's particles take over from the parent particle.
enum SubEmitterProperties : int32_t
{
    kSubEmitterInheritColor = 1,
    kSubEmitterInheritSize = 2,
    kSubEmitterInheritRotation = 4,
    kSubEmitterInheritLifetime = 8,
};

struct SubEmitterData
{
    PPtr<ParticleSystem> emitter;
    int32_t type = kSubEmitterBirth;
    int32_t properties = 0;

    static const char* GetTypeString() { return "SubEmitterData"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(emitter, "emitter");
        transfer.Transfer(type, "type");
        transfer.Transfer(properties, "properties");
        // Version 1 had no lifetime inheritance; its bit meant nothing then.
        if constexpr (V::IsSafeRead())
            if (transfer.IsVersionAtMost(1))
                properties &= ~int32_t(kSubEmitterInheritLifetime);
    }
};

class SubModule : public ParticleSystemModule
{
public:
    enum
    {
        kStoredVersion = 2,
    };

    SubModule() : subEmitters(kMemParticles) { ResetToDefaults(); }

    // Off and no entries (the list keeps its capacity).
    void ResetToDefaults()
    {
        enabled = false;
        subEmitters.resize(0);
    }

    static const char* GetTypeString() { return "SubModule"; }
    template <class V> void Transfer(V& transfer);

    // The valid children (resolved, own game object active) sorted by type, then instance ID, each
    // (type, child) once; properties may be null. Returns the number written.
    int32_t CollectSubEmitters(ParticleSystem** systems, int32_t* properties, int32_t& birthCount,
                               int32_t& collisionCount, int32_t& deathCount) const;
    // Room the collection needs.
    int32_t GetSubEmitterCapacity() const;
    bool InheritsSize() const;
    static ParticleSystem* ResolveEmitter(const SubEmitterData& entry);

    // Continuous emission of the birth entries for the parent particles [first, end).
    static void EmitBirth(ParticleSystemUpdateData& data, ParticleBuffer& buffer, size_t first, size_t end,
                          const float step[4]);

    dynamic_array<SubEmitterData> subEmitters;
};

template <class V> void SubModule::Transfer(V& transfer)
{
    transfer.SetVersion(kStoredVersion);
    TransferEnabled(transfer);
    transfer.Transfer(subEmitters, "subEmitters");
    transfer.Align();
    if constexpr (V::IsSafeRead())
    {
        if (transfer.IsVersionAtMost(1))
        {
            // Version 1 kept two fixed references per kind.
            subEmitters.resize(0);
            struct OldField
            {
                const char* name;
                int32_t type;
            };
            static const OldField kOld[6] = {
                {"subEmitterBirth", kSubEmitterBirth},         {"subEmitterBirth1", kSubEmitterBirth},
                {"subEmitterCollision", kSubEmitterCollision}, {"subEmitterCollision1", kSubEmitterCollision},
                {"subEmitterDeath", kSubEmitterDeath},         {"subEmitterDeath1", kSubEmitterDeath}};
            for (const OldField& field : kOld)
            {
                PPtr<ParticleSystem> emitter;
                transfer.Transfer(emitter, field.name);
                if (emitter.GetInstanceID() == 0)
                    continue;
                SubEmitterData entry;
                entry.emitter = emitter;
                entry.type = field.type;
                subEmitters.push_back(entry);
            }
            if (subEmitters.empty())
                subEmitters.push_back(SubEmitterData());
        }
    }
}
