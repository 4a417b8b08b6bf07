// The 22 modules of one particle system, by value, in memory and construction order (the stored
// order differs: the trigger, sub-emitter and lights modules come before the trail module).
// Destroyed in reverse order with the particle buffer whose lifetime it shares.
#pragma once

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
#include "Modules/ParticleSystem/Modules/SubModule.h"
#include "Modules/ParticleSystem/Modules/TrailModule.h"
#include "Modules/ParticleSystem/Modules/TriggerModule.h"
#include "Modules/ParticleSystem/Modules/UVModule.h"
#include "Modules/ParticleSystem/Modules/VelocityModule.h"

// Holds the modules as plain members and passes two operations on to them: a reset to defaults and
// a transfer through a visitor. It keeps no state of its own and tests no condition, so each call
// reaches every module, whether or not that module is in use. Three orders live here: the members
// fix layout and construction, while the two methods share a second order in which the trail comes
// later. A new module therefore needs a member, a reset call and a transfer call, and the compiler
// does not notice if one of the last two is left out.
struct ParticleSystemModuleSet
{
    InitialModule initial;
    ShapeModule shape;
    EmissionModule emission;
    SizeModule size;
    RotationModule rotation;
    ColorModule color;
    UVModule uv;
    VelocityModule velocity;
    InheritVelocityModule inheritVelocity;
    ForceModule force;
    ExternalForcesModule externalForces;
    ClampVelocityModule clampVelocity;
    NoiseModule noise;
    SizeBySpeedModule sizeBySpeed;
    RotationBySpeedModule rotationBySpeed;
    ColorBySpeedModule colorBySpeed;
    CollisionModule collision;
    // Moving this member changes the memory layout and the construction order but not the stored
    // data, which follows the calls in Transfer.
    TrailModule trail;
    TriggerModule trigger;
    SubModule sub;
    LightsModule lights;
    // Last in all three orders; as the last member it is constructed after the others and
    // destroyed before them.
    CustomDataModule customData;

    // Every module back to its defaults, in the order a reset runs them.
    void ResetToDefaults()
    {
        initial.ResetToDefaults();
        shape.ResetToDefaults();
        emission.ResetToDefaults();
        size.ResetToDefaults();
        rotation.ResetToDefaults();
        color.ResetToDefaults();
        uv.ResetToDefaults();
        velocity.ResetToDefaults();
        inheritVelocity.ResetToDefaults();
        force.ResetToDefaults();
        externalForces.ResetToDefaults();
        clampVelocity.ResetToDefaults();
        noise.ResetToDefaults();
        sizeBySpeed.ResetToDefaults();
        rotationBySpeed.ResetToDefaults();
        colorBySpeed.ResetToDefaults();
        collision.ResetToDefaults();
        trigger.ResetToDefaults();
        sub.ResetToDefaults();
        lights.ResetToDefaults();
        // Runs after the lights, as in Transfer and unlike the member order.
        trail.ResetToDefaults();
        customData.ResetToDefaults();
    }

    // The modules in stored order, each as a named field of its class name.
    template <class V> void Transfer(V& transfer)
    {
        // The strings are the class names, not the member names, so renaming a member leaves the
        // stored form alone, while editing a string changes the field name given to the visitor.
        transfer.Transfer(initial, "InitialModule");
        transfer.Transfer(shape, "ShapeModule");
        transfer.Transfer(emission, "EmissionModule");
        transfer.Transfer(size, "SizeModule");
        transfer.Transfer(rotation, "RotationModule");
        transfer.Transfer(color, "ColorModule");
        transfer.Transfer(uv, "UVModule");
        transfer.Transfer(velocity, "VelocityModule");
        transfer.Transfer(inheritVelocity, "InheritVelocityModule");
        transfer.Transfer(force, "ForceModule");
        transfer.Transfer(externalForces, "ExternalForcesModule");
        transfer.Transfer(clampVelocity, "ClampVelocityModule");
        transfer.Transfer(noise, "NoiseModule");
        transfer.Transfer(sizeBySpeed, "SizeBySpeedModule");
        transfer.Transfer(rotationBySpeed, "RotationBySpeedModule");
        transfer.Transfer(colorBySpeed, "ColorBySpeedModule");
        transfer.Transfer(collision, "CollisionModule");
        // From here to the trail the calls leave the member order. Data read by position must be
        // read in the order it was written, so these calls cannot be sorted to match the members.
        transfer.Transfer(trigger, "TriggerModule");
        transfer.Transfer(sub, "SubModule");
        transfer.Transfer(lights, "LightsModule");
        transfer.Transfer(trail, "TrailModule");
        transfer.Transfer(customData, "CustomDataModule");
    }
};
