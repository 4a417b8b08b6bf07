// The particle systems' animation binding: the sorted table of the module tables' properties, the
// lookups by attribute and the registration with the animation module.
#include "Modules/ParticleSystem/ParticleSystemPropertyBinding.h"

#include <algorithm>
#include <cstring>

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Core/Hashing/CRC32.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/Animation/IAnimation.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"

namespace
{
// Lets animation curves read and write particle module properties by the hash of their path. The
// constructor collects the entries of the module tables into one sorted array, and the lookups are
// binary searches in it. GenerateBinding turns a path into an attribute, BindValue hands this
// attribute out as the bound index, and the float accessors search with that index again before
// passing the call to the entry's own table. One shared instance is created at registration and
// freed at removal.
ParticleSystemPropertyBinding* s_Binding = nullptr;
// Remembered so that the removal can tell whether the animation module is still the one that was
// given the binding.
IAnimation* s_RegisteredWith = nullptr;

// Attributes compare as signed 32-bit numbers, in the sort and the search alike.
bool AttributeBelow(const ParticlePropertyEntry& entry, uint32_t attribute)
{
    return int32_t(entry.attribute) < int32_t(attribute);
}

const ObjectTypeInfo* ValueTypeOf(const ParticlePropertyEntry& entry)
{
    return entry.valueKind == kParticlePropertyBool ? &PseudoTypes::Bool : &PseudoTypes::Float;
}
} // namespace

ParticleSystemPropertyBinding::ParticleSystemPropertyBinding() : m_Entries(kMemNewDelete)
{
    IParticleSystemModulePropertyBindings* binders[] = {
        &m_ClampVelocity,   &m_Collision, &m_ColorBySpeed,    &m_Color,       &m_CustomData, &m_ExternalForces,
        &m_Emission,        &m_Force,     &m_InheritVelocity, &m_Initial,     &m_Lights,     &m_Noise,
        &m_RotationBySpeed, &m_Rotation,  &m_Shape,           &m_SizeBySpeed, &m_Size,       &m_Trail,
        &m_Trigger,         &m_UV,        &m_Velocity};
    for (IParticleSystemModulePropertyBindings* binder : binders)
        binder->EnumerateProperties(m_Entries);
    // Done once, after the last table has added its entries. The order is signed, so attributes
    // from 0x80000000 up come before 0; Find must compare the same way or it would miss entries.
    std::sort(m_Entries.begin(), m_Entries.end(),
              [](const ParticlePropertyEntry& a, const ParticlePropertyEntry& b)
              { return int32_t(a.attribute) < int32_t(b.attribute); });
}

const ParticlePropertyEntry* ParticleSystemPropertyBinding::Find(uint32_t attribute) const
{
    // lower_bound gives the first entry not below the attribute, which for an unknown attribute is
    // a neighbour or the end, so equality is checked afterwards.
    const ParticlePropertyEntry* found =
        std::lower_bound(m_Entries.begin(), m_Entries.end(), attribute, &AttributeBelow);
    return found != m_Entries.end() && found->attribute == attribute ? found : nullptr;
}

float ParticleSystemPropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    // The bound index is the attribute cast to a signed number, not a position in the array, so
    // the cast back restores it exactly.
    const ParticlePropertyEntry* entry = Find(uint32_t(bound.boundIndex));
    if (entry == nullptr || bound.targetObject == nullptr)
        return 0.0f;
    return entry->binder->GetFloatValue(*static_cast<ParticleSystem*>(bound.targetObject), entry->index);
}

// False tells that nothing was written, because the attribute is unknown or there is no target.
bool ParticleSystemPropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    const ParticlePropertyEntry* entry = Find(uint32_t(bound.boundIndex));
    if (entry == nullptr || bound.targetObject == nullptr)
        return false;
    entry->binder->SetFloatValue(*static_cast<ParticleSystem*>(bound.targetObject), entry->index, value);
    return true;
}

bool ParticleSystemPropertyBinding::GenerateBinding(const core::string& attributePath, bool,
                                                    GenericBinding& binding) const
{
    const char* path = attributePath.c_str();
    binding.attribute = ComputeCRC32(path, std::strlen(path));
    const ParticlePropertyEntry* entry = Find(binding.attribute);
    return entry != nullptr && ValueTypeOf(*entry) != nullptr;
}

const ObjectTypeInfo* ParticleSystemPropertyBinding::BindValue(Object*, const GenericBinding& binding,
                                                               int32_t& boundIndex) const
{
    // An object-reference curve leaves boundIndex untouched, whereas an unknown attribute below
    // still stores it before null is returned.
    if (binding.isPPtrCurve)
        return nullptr;
    boundIndex = int32_t(binding.attribute);
    const ParticlePropertyEntry* entry = Find(binding.attribute);
    return entry != nullptr ? ValueTypeOf(*entry) : nullptr;
}

// Repeated calls do nothing while a binding exists, and without an animation module none is
// created, so a later call can still succeed.
void RegisterParticleSystemAnimationBinding()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || s_Binding != nullptr)
        return;
    s_Binding = EngineNew<ParticleSystemPropertyBinding>(kMemParticles);
    animation->RegisterGenericBinding(ParticleSystem::GetClassTypeRecord(), kParticleSystemAnimationBindingID,
                                      s_Binding);
    s_RegisteredWith = animation;
}

void UnregisterParticleSystemAnimationBinding()
{
    if (s_Binding == nullptr)
        return;
    // Taken out before it is freed, so the animation module is not left with a dangling pointer.
    // If that module has gone or been replaced, only the freeing remains to be done.
    if (s_RegisteredWith != nullptr && s_RegisteredWith == GetIAnimation())
        s_RegisteredWith->UnregisterGenericBinding(kParticleSystemAnimationBindingID);
    s_RegisteredWith = nullptr;
    EngineDelete(s_Binding, kMemParticles);
    s_Binding = nullptr;
}
