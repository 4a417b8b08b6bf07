// The float conversions of module properties and the table-driven module property bindings.
#include "Modules/ParticleSystem/Modules/ParticleSystemModulePropertyBindings.h"

#include <cstring>

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Core/Hashing/CRC32.h"

// Lets animation drive module fields of different types through one float interface.
// EnumerateProperties publishes a hash and a row index for each table row; GetFloatValue and
// SetFloatValue take that index back, find the field through the row's accessor and convert by its
// storage kind. The accessor returns an untyped pointer, so a row whose storage does not match its
// field's real type would read or write the wrong memory.
float ReadParticlePropertyFloat(ParticlePropertyStorage storage, void* field)
{
    switch (storage)
    {
    case kParticleStoredBool:
    case kParticleStoredBoolNonZero:
    case kParticleStoredBoolFloatKind:
        return *static_cast<bool*>(field) ? 1.0f : 0.0f;
    case kParticleStoredInt:
        return float(*static_cast<int32_t*>(field));
    case kParticleStoredUInt:
        return float(*static_cast<uint32_t*>(field));
    case kParticleStoredFloat:
        return *static_cast<float*>(field);
    case kParticleStoredCurveScalar:
        return static_cast<MinMaxCurve*>(field)->scalar;
    }
    return 0.0f;
}

void WriteParticlePropertyFloat(ParticlePropertyStorage storage, void* field, float value)
{
    switch (storage)
    {
    case kParticleStoredBool:
    case kParticleStoredBoolFloatKind:
        *static_cast<bool*>(field) = value < -0.001f || value > 0.001f;
        return;
    // Without the tolerance used above, 0.0005 turns this bool on but leaves the other two kinds
    // off. Not-a-number also turns it on, being unequal to 0.
    case kParticleStoredBoolNonZero:
        *static_cast<bool*>(field) = value != 0.0f;
        return;
    case kParticleStoredInt:
        // Out of range (or NaN) a conversion is undefined; such values keep to the nearest end.
        *static_cast<int32_t*>(field) = value >= 2147483647.0f    ? INT32_MAX
                                        : value <= -2147483648.0f ? INT32_MIN
                                        : value == value          ? int32_t(value)
                                                                  : 0;
        return;
    // Negative values and not-a-number fail the test against 0 and store 0.
    case kParticleStoredUInt:
        *static_cast<uint32_t*>(field) = value >= 4294967295.0f ? UINT32_MAX : value > 0.0f ? uint32_t(value) : 0u;
        return;
    case kParticleStoredFloat:
        *static_cast<float*>(field) = value;
        return;
    case kParticleStoredCurveScalar:
        // Goes through SetScalar because assigning the field directly would leave the curve's
        // polynomial forms stale.
        static_cast<MinMaxCurve*>(field)->SetScalar(value);
        return;
    }
}

void TableModulePropertyBindings::EnumerateProperties(dynamic_array<ParticlePropertyEntry>& entries)
{
    for (int32_t i = 0; i < m_Count; ++i)
    {
        const char* path = m_Table[i].path;
        ParticlePropertyEntry entry;
        // The hash covers the exact path text, so renaming a path changes the attribute it is
        // found by.
        entry.attribute = ComputeCRC32(path, std::strlen(path));
        // Entries keep a plain pointer to this object, which must outlive them.
        entry.binder = this;
        const ParticlePropertyStorage storage = m_Table[i].storage;
        // kParticleStoredBoolFloatKind falls through to float here, although its field is a bool.
        entry.valueKind = storage == kParticleStoredBool || storage == kParticleStoredBoolNonZero
                              ? kParticlePropertyBool
                              : kParticlePropertyFloat;
        entry.index = i;
        entries.push_back(entry);
    }
}

float TableModulePropertyBindings::GetFloatValue(ParticleSystem& system, int32_t index)
{
    if (index < 0 || index >= m_Count)
        return 0.0f;
    return ReadParticlePropertyFloat(m_Table[index].storage, m_Table[index].field(system));
}

void TableModulePropertyBindings::SetFloatValue(ParticleSystem& system, int32_t index, float value)
{
    if (index < 0 || index >= m_Count)
        return;
    // Must come before the write, so that an update job still running does not see the field
    // change under it.
    system.SyncJobs();
    WriteParticlePropertyFloat(m_Table[index].storage, m_Table[index].field(system), value);
}
