// The animation system's binding for particle systems: one table, sorted by the CRC-32 of the path,
// of every animatable module property, each read and write handed to the module table that owns it.
#pragma once

#include <cstdint>

#include "Modules/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Modules/ParticleSystem/Modules/CollisionModule.h"
#include "Modules/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Modules/ParticleSystem/Modules/ColorModule.h"
#include "Modules/ParticleSystem/Modules/CustomDataModule.h"
#include "Modules/ParticleSystem/Modules/EmissionModule.h"
#include "Modules/ParticleSystem/Modules/ExternalForcesModule.h"
#include "Modules/ParticleSystem/Modules/ForceModule.h"
#include "Modules/ParticleSystem/Modules/InheritVelocityModule.h"
#include "Modules/ParticleSystem/Modules/InitialModule.h"
#include "Modules/ParticleSystem/Modules/LightsModule.h"
#include "Modules/ParticleSystem/Modules/NoiseModule.h"
#include "Modules/ParticleSystem/Modules/RotationBySpeedModule.h"
#include "Modules/ParticleSystem/Modules/RotationModule.h"
#include "Modules/ParticleSystem/Modules/ShapeModule.h"
#include "Modules/ParticleSystem/Modules/SizeBySpeedModule.h"
#include "Modules/ParticleSystem/Modules/SizeModule.h"
#include "Modules/ParticleSystem/Modules/TrailModule.h"
#include "Modules/ParticleSystem/Modules/TriggerModule.h"
#include "Modules/ParticleSystem/Modules/UVModule.h"
#include "Modules/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/Player/Animation/GenericPropertyBinding.h"

enum
{
    kParticleSystemAnimationBindingID = 27,
};

class ParticleSystemPropertyBinding : public PlayerAnimationBinding
{
public:
    ParticleSystemPropertyBinding();

    float GetFloatValue(const BoundCurve& bound) const override;
    bool SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    // Stores the CRC-32 of the path whether or not a module knows it.
    bool GenerateBinding(const core::string& attributePath, bool isPPtrCurve, GenericBinding& binding) const override;
    // The bound index is the attribute; bool for an "enabled" entry, float otherwise, null when unknown
    // or for an object-reference curve.
    const ObjectTypeInfo* BindValue(Object* target, const GenericBinding& binding, int32_t& boundIndex) const override;

    size_t GetPropertyCount() const { return m_Entries.size(); }
    // The entry with the attribute, or null.
    const ParticlePropertyEntry* Find(uint32_t attribute) const;

private:
    ClampVelocityModulePropertyBindings m_ClampVelocity;
    CollisionModulePropertyBindings m_Collision;
    ColorBySpeedModulePropertyBindings m_ColorBySpeed;
    ColorModulePropertyBindings m_Color;
    CustomDataModulePropertyBindings m_CustomData;
    ExternalForcesModulePropertyBindings m_ExternalForces;
    EmissionModulePropertyBindings m_Emission;
    ForceModulePropertyBindings m_Force;
    InheritVelocityModulePropertyBindings m_InheritVelocity;
    InitialModulePropertyBindings m_Initial;
    LightsModulePropertyBindings m_Lights;
    NoiseModulePropertyBindings m_Noise;
    RotationBySpeedModulePropertyBindings m_RotationBySpeed;
    RotationModulePropertyBindings m_Rotation;
    ShapeModulePropertyBindings m_Shape;
    SizeBySpeedModulePropertyBindings m_SizeBySpeed;
    SizeModulePropertyBindings m_Size;
    TrailModulePropertyBindings m_Trail;
    TriggerModulePropertyBindings m_Trigger;
    UVModulePropertyBindings m_UV;
    VelocityModulePropertyBindings m_Velocity;
    dynamic_array<ParticlePropertyEntry> m_Entries;
};

// At module start-up: registers the binding with the animation module (when there is one) under
// kParticleSystemAnimationBindingID; the removal takes it out and frees it.
void RegisterParticleSystemAnimationBinding();
void UnregisterParticleSystemAnimationBinding();
