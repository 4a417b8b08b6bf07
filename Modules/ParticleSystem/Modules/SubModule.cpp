// Sub-emitter collection (valid children, sorted, each (type, child) once) and the birth emission
// of the post-update pass.
#include "Modules/ParticleSystem/Modules/SubModule.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemUpdateData.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleSubEmitters.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

ParticleSystem* SubModule::ResolveEmitter(const SubEmitterData& entry)
{
    if (entry.emitter.GetInstanceID() == 0)
        return nullptr;
    return entry.emitter;
}

int32_t SubModule::GetSubEmitterCapacity() const
{
    // A lone entry without a child needs no room. Longer lists count empty entries too, so the
    // result is an upper bound: three entries with one empty give 3, though at most 2 are written.
    if (subEmitters.size() == 1 && ResolveEmitter(subEmitters[0]) == nullptr)
        return 0;
    return int32_t(subEmitters.size());
}

bool SubModule::InheritsSize() const
{
    for (const SubEmitterData& entry : subEmitters)
        if ((entry.properties & kSubEmitterInheritSize) != 0)
            return true;
    return false;
}

int32_t SubModule::CollectSubEmitters(ParticleSystem** systems, int32_t* properties, int32_t& birthCount,
                                      int32_t& collisionCount, int32_t& deathCount) const
{
    birthCount = collisionCount = deathCount = 0;
    if (!enabled)
        return 0;
    struct Gathered
    {
        ParticleSystem* system;
        int32_t type;
        int32_t properties;
    };
    dynamic_array<Gathered> gathered(kMemTempAlloc);
    for (const SubEmitterData& entry : subEmitters)
    {
        ParticleSystem* child = ResolveEmitter(entry);
        GameObject* gameObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr || !gameObject->IsSelfActive())
            continue;
        gathered.push_back(Gathered{child, entry.type, entry.properties});
    }
    // Sorting by type, then ID, puts repeats of a pair next to each other. Stability keeps them in
    // list order, so the first entry's properties win: A with color, B, A with size becomes A with
    // color, A with size, B, and the second A is dropped below.
    std::stable_sort(gathered.begin(), gathered.end(),
                     [](const Gathered& a, const Gathered& b)
                     {
                         if (a.type != b.type)
                             return a.type < b.type;
                         return a.system->GetInstanceID() < b.system->GetInstanceID();
                     });
    int32_t written = 0;
    for (size_t i = 0; i < gathered.size(); ++i)
    {
        const Gathered& g = gathered[i];
        if (i > 0 && gathered[i - 1].type == g.type && gathered[i - 1].system == g.system)
            continue;
        systems[written] = g.system;
        if (properties != nullptr)
            properties[written] = g.properties;
        ++written;
        if (g.type == kSubEmitterBirth)
            ++birthCount;
        else if (g.type == kSubEmitterCollision)
            ++collisionCount;
        else
            ++deathCount;
    }
    return written;
}

void SubModule::EmitBirth(ParticleSystemUpdateData& data, ParticleBuffer& buffer, size_t first, size_t end,
                          const float step[4])
{
    if (first >= end || data.birthCount == 0)
        return;
    for (int32_t e = 0; e < data.birthCount; ++e)
    {
        const ParticleSystem& child = *data.birth[e].system;
        const bool looping = child.GetSettings().looping;
        // A looping child has no end to its emission, so the largest float stands in for its
        // length.
        const float duration = looping ? std::numeric_limits<float>::max() : child.GetSettings().lengthInSec;
        const EmissionModule& emission = child.GetModules().emission;
        const float rate = emission.rateOverTime.scalar + emission.rateOverDistance.scalar;
        for (size_t j = first; j < end; ++j)
        {
            const float t = buffer.agePercent[j] * 0.01f;
            // Written as a negated range so that a NaN age is skipped too, along with particles at
            // 100 percent.
            if (!(t >= 0.0f && t < 1.0f))
                continue;
            // Age in seconds: at 50 percent with an inverse lifetime of 0.25, 0.5 / 0.25 = 2.
            const float age = t / buffer.inverseStartLifetime[j];
            // Without a stored accumulator the remainder is rebuilt from the age: 2.5 seconds at a
            // rate of 5 is 12.5 particles, so 0.5 is carried.
            const float carry = e < 2 && e < buffer.emitAccumulatorCount ? buffer.emitAccumulator[e][j]
                                                                         : age * rate - std::floor(age * rate);
            ParticleRandom generator = SeedSubEmitterRandom(*data.state, buffer, j);
            // The step is picked by the lane counted from first, not by the absolute index, so
            // particle first takes step[0].
            const float left = EmitSubEmitterFromParticle(generator, data, buffer, kSubEmitterBirth, e, j, age, t,
                                                          step[(j - first) & 3], duration, carry);
            if (e < 2 && e < buffer.emitAccumulatorCount)
                buffer.emitAccumulator[e][j] = left;
        }
    }
}
