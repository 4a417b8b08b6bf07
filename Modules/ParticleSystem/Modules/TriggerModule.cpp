// The trigger module: settings, the shapes' colliders resolved before the job, and the update
// that sorts particles into inside, outside, entered and left.
#include "Modules/ParticleSystem/Modules/TriggerModule.h"

#include <algorithm>

#include "Modules/ParticleSystem/Modules/ParticleCollisionQueries.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemUpdateData.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Modules/IPhysics2D.h"
#include "Runtime/Player/Modules/IRaycast.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"

namespace
{
// Finds the colliders ahead of the job, then sorts particles by comparing where they are now with
// whether they were inside at the last pass. PrepareUpdate fills data.triggerColliders and sets
// triggerPrepared, without which Update does nothing. Update packs particles into blocks of four,
// has the physics interfaces mark the lanes that touch a collider, and turns the marks into list
// entries and kills. The buffer's triggerInsideFlags carry the inside state from one pass to the
// next. A kill only sets agePercent to 100, so the listed indices stay valid throughout the pass.
const ParticlePropertyDescriptor kTriggerProperties[] = {
    PARTICLE_MODULE_FIELD(trigger, enabled, "TriggerModule.enabled", kParticleStoredBool),
    PARTICLE_MODULE_FIELD(trigger, radiusScale, "TriggerModule.radiusScale", kParticleStoredFloat),
};

// A particle without a stored bit counts as having been outside, whether tracking is off or the
// bit set is shorter than the buffer.
bool InsideBit(const ParticleBuffer& buffer, size_t i)
{
    return buffer.hasTriggerFlags && i < buffer.triggerInsideFlags.GetBitCount() && buffer.triggerInsideFlags.Test(i);
}
} // namespace

void TriggerModule::ResetToDefaults()
{
    enabled = false;
    // Inside is the one action that is not ignore by default, so a newly enabled module kills what
    // touches its shapes.
    inside = kTriggerKill;
    outside = kTriggerIgnore;
    enter = kTriggerIgnore;
    exit = kTriggerIgnore;
    radiusScale = 1.0f;
    for (PPtr<Orvix::Component>& shape : collisionShapes)
        shape = PPtr<Orvix::Component>();
}

void TriggerModule::Validate()
{
    // The scale multiplies each particle's radius in Update; the floor keeps it from turning that
    // radius to zero or negative.
    radiusScale = std::max(radiusScale, 0.01f);
}

void TriggerModule::PrepareUpdate(ParticleSystemUpdateData& data) const
{
    // The colliders' classes belong to the physics modules, which may not be linked.
    static const ObjectTypeInfo* const collider3D = FindTypeByName("Collider");
    // Both types are looked up once, on the first call, and kept. A null result makes the loop
    // below pass over that kind of collider.
    static const ObjectTypeInfo* const collider2D = FindTypeByName("Collider2D");
    Orvix::Component* found3D[kShapeCount];
    Orvix::Component* found2D[kShapeCount];
    int32_t count3D = 0, count2D = 0;
    for (const PPtr<Orvix::Component>& shape : collisionShapes)
    {
        Object* object = ResolveInstanceIDWithFlags(shape.GetInstanceID(), 0);
        // The cast of a null object is null, so an empty shape and an object that is no component
        // both end at the game object test.
        Orvix::Component* component = dynamic_cast<Orvix::Component*>(object);
        GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        // The shape serves only to reach its game object: the collider taken is the first one
        // there, even if the shape refers to a later component.
        for (int32_t c = 0; c < gameObject->GetComponentCount(); ++c)
        {
            Orvix::Component* candidate = gameObject->GetComponentAt(c);
            const ObjectTypeInfo* type = candidate != nullptr ? candidate->GetTypeRecord() : nullptr;
            if (type == nullptr)
                continue;
            if (collider3D != nullptr && type->IsDerivedFrom(collider3D))
            {
                // The break limits each shape to one collider, so six slots are enough for either
                // array and for both together.
                found3D[count3D++] = candidate;
                break;
            }
            if (collider2D != nullptr && type->IsDerivedFrom(collider2D))
            {
                found2D[count2D++] = candidate;
                break;
            }
        }
    }
    // 3D colliders come first and 2D ones follow without a gap: two 3D and one 2D fill slots 0, 1
    // and 2. Update relies on this when it offsets the list by triggerCount3D.
    std::copy(found3D, found3D + count3D, data.triggerColliders);
    std::copy(found2D, found2D + count2D, data.triggerColliders + count3D);
    data.triggerCount3D = count3D;
    data.triggerCount2D = count2D;
    // Set even when no collider was found, so that Update can still handle particles that were
    // inside a shape which has since gone.
    data.triggerPrepared = true;
}

void TriggerModule::Update(ParticleSystemUpdateData& data, ParticleBuffer& buffer, size_t first,
                           const float step[4]) const
{
    if (!data.triggerPrepared)
        return;
    // These two lists describe the current pass, so they are emptied before the early returns that
    // would leave old indices behind. The enter and exit lists are only appended to in this
    // method.
    buffer.triggerInside.clear();
    buffer.triggerOutside.clear();
    const size_t count = buffer.GetParticleCount();
    if (first >= count)
        return;
    if (inside == 0 && outside == 0 && enter == 0 && exit == 0)
        return;
    const bool tracking = NeedsTracking();
    buffer.SetTriggerFlags(tracking);
    // The bit set grows but is not shrunk here.
    if (tracking && buffer.triggerInsideFlags.GetBitCount() < count)
        buffer.triggerInsideFlags.Resize(count);
    // With no colliders nothing can be inside, so each particle whose bit is set has just left.
    // The loop starts at 0, not at first, because the bits are cleared for the whole buffer
    // afterwards.
    if (data.triggerCount3D + data.triggerCount2D == 0)
    {
        for (size_t i = 0; i < count; ++i)
        {
            if (!InsideBit(buffer, i))
                continue;
            if (exit == kTriggerCallback)
                buffer.triggerExit.push_back(int32_t(i));
            else if (exit == kTriggerKill)
                buffer.agePercent[i] = 100.0f;
        }
        // Without this the same particles would count as leaving again at the next pass.
        if (buffer.hasTriggerFlags)
            buffer.triggerInsideFlags.SetAll(false);
        return;
    }
    const size_t n = count - first;
    dynamic_array<ParticleTriggerBlock, 16> blocks(kMemTempAlloc);
    // Rounded up to whole blocks: 6 particles give (6 + 3) / 4 = 2 blocks, the last with two
    // padding lanes.
    blocks.resize((n + 3) / 4);
    const bool worldSpace = data.settings->moveWithTransform == kParticleSimulationWorld;
    const Matrix4x4f& toWorld = data.state->simulationToWorld;
    for (size_t b = 0; b < blocks.size(); ++b)
        for (int k = 0; k < 4; ++k)
        {
            ParticleTriggerBlock& block = blocks[b];
            size_t i = first + b * 4 + size_t(k);
            const bool padding = i >= count;
            // A padding lane borrows the block's first particle, which always exists, so the
            // physics test reads real positions. Its index is set to count, and its result is not
            // read by the final loop.
            if (padding)
                i = first + b * 4;
            const Vector3f p(buffer.position.x[i], buffer.position.y[i], buffer.position.z[i]);
            const Vector3f v(buffer.velocity.x[i] + buffer.animatedVelocity.x[i],
                             buffer.velocity.y[i] + buffer.animatedVelocity.y[i],
                             buffer.velocity.z[i] + buffer.animatedVelocity.z[i]);
            // The earlier position is rebuilt from the total velocity: at x = 5 with velocity 10
            // and a step of 0.1 it is 4. Blocks start at first, so lane k matches step[k].
            const Vector3f previous = worldSpace ? p - v * step[k] : toWorld.MultiplyPoint3(p - v * step[k]);
            const Vector3f current = worldSpace ? p : toWorld.MultiplyPoint3(p);
            ParticleSweepBlock& lanes = block.particles;
            lanes.indices[k] = padding ? int32_t(count) : int32_t(i);
            lanes.previousX[k] = previous.x;
            lanes.previousY[k] = previous.y;
            lanes.previousZ[k] = previous.z;
            lanes.newX[k] = current.x;
            lanes.newY[k] = current.y;
            lanes.newZ[k] = current.z;
            // Halves the scaled size to get a radius: size 2 with scale 0.5 gives 0.5.
            lanes.radii[k] = GetParticleCollisionSize(buffer, i) * radiusScale * 0.5f;
            // If a physics interface is not available the lane keeps this 0 and its particle
            // counts as outside.
            block.results[k] = 0;
        }
    if (data.triggerCount3D > 0)
        if (IRaycast* raycast = GetIRaycast())
            raycast->TestParticlesAgainstColliders(blocks.data(), int32_t(blocks.size()), data.triggerColliders,
                                                   data.triggerCount3D);
    if (data.triggerCount2D > 0)
        if (IPhysics2D* physics = GetIPhysics2D())
        {
            // The 2D test writes its own flags; a lane set by the 3D test stays set.
            dynamic_array<int32_t> before(kMemTempAlloc);
            // Saves the 3D marks before the 2D call; the merge afterwards reduces any nonzero mark
            // to 1.
            before.resize(blocks.size() * 4);
            for (size_t b = 0; b < blocks.size(); ++b)
                for (int k = 0; k < 4; ++k)
                    before[b * 4 + size_t(k)] = blocks[b].results[k];
            physics->TestParticlesAgainstColliders(blocks.data(), int32_t(blocks.size()),
                                                   data.triggerColliders + data.triggerCount3D, data.triggerCount2D);
            for (size_t b = 0; b < blocks.size(); ++b)
                for (int k = 0; k < 4; ++k)
                    blocks[b].results[k] = blocks[b].results[k] != 0 || before[b * 4 + size_t(k)] != 0 ? 1 : 0;
        }
    for (size_t r = 0; r < n; ++r)
    {
        const size_t i = first + r;
        const bool in = blocks[r / 4].results[r & 3] != 0;
        // Must be read before the bit is overwritten below, or entering and leaving could not be
        // told apart.
        const bool wasIn = InsideBit(buffer, i);
        if (inside == kTriggerCallback && in)
            buffer.triggerInside.push_back(int32_t(i));
        if (outside == kTriggerCallback && !in)
            buffer.triggerOutside.push_back(int32_t(i));
        if (enter == kTriggerCallback && in && !wasIn)
            buffer.triggerEnter.push_back(int32_t(i));
        if (exit == kTriggerCallback && !in && wasIn)
            buffer.triggerExit.push_back(int32_t(i));
        // Kills do not end the iteration, so a particle can be both listed and killed in one pass,
        // as with a callback on exit and a kill outside.
        if (exit == kTriggerKill && !in && wasIn)
            buffer.agePercent[i] = 100.0f;
        if (tracking)
            buffer.triggerInsideFlags.Set(i, in);
        // Killing on enter needs no earlier state, since whatever is inside dies either way. That
        // is why NeedsTracking leaves this action out.
        if ((inside == kTriggerKill || enter == kTriggerKill) && in)
            buffer.agePercent[i] = 100.0f;
        if (outside == kTriggerKill && !in)
            buffer.agePercent[i] = 100.0f;
    }
}

TriggerModulePropertyBindings::TriggerModulePropertyBindings()
    : TableModulePropertyBindings(kTriggerProperties,
                                  int32_t(sizeof(kTriggerProperties) / sizeof(kTriggerProperties[0])))
{
}
