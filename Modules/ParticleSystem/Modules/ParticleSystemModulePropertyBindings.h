// The animatable property tables of the modules: each module's table lists its properties by the
// CRC-32 of their paths ("EmissionModule.enabled", "InitialModule.startSpeed.scalar", ...) and reads
// and writes them as floats. A table-driven implementation serves the modules' tables.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class IParticleSystemModulePropertyBindings;
class ParticleSystem;

enum ParticlePropertyValueKind : int32_t
{
    kParticlePropertyBool = 0,
    kParticlePropertyFloat = 1,
};

struct ParticlePropertyEntry
{
    uint32_t attribute;
    IParticleSystemModulePropertyBindings* binder;
    int32_t valueKind;
    int32_t index;
};

class IParticleSystemModulePropertyBindings
{
public:
    virtual ~IParticleSystemModulePropertyBindings() {}
    // Appends one entry per property, in the table's order, indices counting from 0.
    virtual void EnumerateProperties(dynamic_array<ParticlePropertyEntry>& entries) = 0;
    // 0 for an index outside the table.
    virtual float GetFloatValue(ParticleSystem& system, int32_t index) = 0;
    // Nothing for an index outside the table; otherwise the system's update job is completed first.
    virtual void SetFloatValue(ParticleSystem& system, int32_t index, float value) = 0;
};

// How a property is stored, which decides the float conversions.
enum ParticlePropertyStorage : int32_t
{
    kParticleStoredBool,
    // A bool that any value other than 0 turns on.
    kParticleStoredBoolNonZero,
    // A bool (true outside ±0.001) that animation drives as a float.
    kParticleStoredBoolFloatKind,
    kParticleStoredInt,
    kParticleStoredUInt,
    kParticleStoredFloat,
    // The scalar of a MinMaxCurve: writing it rebuilds the curve's polynomial forms.
    kParticleStoredCurveScalar,
};

struct ParticlePropertyDescriptor
{
    const char* path;
    ParticlePropertyStorage storage;
    // The field inside the system: a bool, int32_t, uint32_t, float or MinMaxCurve.
    void* (*field)(ParticleSystem& system);
};

// One row of a module's table: the field `member` of the system's module `module` (a member of the
// system's module set), for the files that define the tables (they include ParticleSystem.h).
#define PARTICLE_MODULE_FIELD(module, member, path, storage)                                                           \
    {                                                                                                                  \
        path, storage, [](ParticleSystem& s) -> void* { return &s.GetModules().module.member; }                        \
    }

// The eight channels of a MinMaxGradient member's two colours, "<path>.minColor.r" to
// "<path>.maxColor.a"; colour writes store only.
#define PARTICLE_GRADIENT_CHANNELS(module, member, path)                                                               \
    PARTICLE_MODULE_FIELD(module, member.minColor.r, path ".minColor.r", kParticleStoredFloat),                        \
        PARTICLE_MODULE_FIELD(module, member.minColor.g, path ".minColor.g", kParticleStoredFloat),                    \
        PARTICLE_MODULE_FIELD(module, member.minColor.b, path ".minColor.b", kParticleStoredFloat),                    \
        PARTICLE_MODULE_FIELD(module, member.minColor.a, path ".minColor.a", kParticleStoredFloat),                    \
        PARTICLE_MODULE_FIELD(module, member.maxColor.r, path ".maxColor.r", kParticleStoredFloat),                    \
        PARTICLE_MODULE_FIELD(module, member.maxColor.g, path ".maxColor.g", kParticleStoredFloat),                    \
        PARTICLE_MODULE_FIELD(module, member.maxColor.b, path ".maxColor.b", kParticleStoredFloat),                    \
        PARTICLE_MODULE_FIELD(module, member.maxColor.a, path ".maxColor.a", kParticleStoredFloat)

// A bool becomes true exactly outside [-0.001, 0.001]; a signed integer takes the value truncated
// toward zero, an unsigned one the value converted; a curve's scalar is stored and its forms rebuilt.
float ReadParticlePropertyFloat(ParticlePropertyStorage storage, void* field);
void WriteParticlePropertyFloat(ParticlePropertyStorage storage, void* field, float value);

class TableModulePropertyBindings : public IParticleSystemModulePropertyBindings
{
public:
    TableModulePropertyBindings(const ParticlePropertyDescriptor* table, int32_t count) : m_Table(table), m_Count(count)
    {
    }
    void EnumerateProperties(dynamic_array<ParticlePropertyEntry>& entries) override;
    float GetFloatValue(ParticleSystem& system, int32_t index) override;
    void SetFloatValue(ParticleSystem& system, int32_t index, float value) override;

private:
    const ParticlePropertyDescriptor* m_Table;
    int32_t m_Count;
};
