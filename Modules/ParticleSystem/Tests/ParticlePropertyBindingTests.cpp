// The particle systems' animation binding: paths by CRC-32, value types, reads and writes through
// the module tables, and what it leaves alone.
#include "Modules/ParticleSystem/ParticleSystemPropertyBinding.h"
#include "Modules/ParticleSystem/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Core/Hashing/CRC32.h"
#include "Runtime/Objects/Types/PseudoTypes.h"

#include <cstring>

namespace
{
// Takes the CRC-32 over the characters without the terminating zero, the same key the binding
// stores for a path. The length comes from strlen, so text must be non-null and zero-terminated.
uint32_t Crc(const char* text)
{
    return ComputeCRC32(text, std::strlen(text));
}
} // namespace

// The attribute is filled in even when GenerateBinding returns false, so a stored CRC does not
// prove that the path exists. The return value tells at once, and BindValue tells later by
// returning null for the same record.
TEST_F(ParticleSystemTest, BindingAPathStoresItsCrcWhetherOrNotItIsKnown)
{
    ParticleSystemPropertyBinding binding;
    GenericBinding record;
    EXPECT_TRUE(binding.GenerateBinding(core::string("ForceModule.x.scalar"), false, record));
    EXPECT_EQ(record.attribute, Crc("ForceModule.x.scalar"));
    GenericBinding unknown;
    EXPECT_FALSE(binding.GenerateBinding(core::string("ForceModule.w.scalar"), false, unknown));
    EXPECT_EQ(unknown.attribute, Crc("ForceModule.w.scalar"));
    // The object-reference flag is not consulted by the path, only by the value type.
    GenericBinding reference;
    EXPECT_TRUE(binding.GenerateBinding(core::string("ForceModule.x.scalar"), true, reference));
    // Set by hand, so that the null from BindValue rests on the record's own field. The plain
    // record with the same attribute binds as Float.
    reference.isPPtrCurve = true;
    int32_t bound = 0;
    EXPECT_EQ(binding.BindValue(nullptr, reference, bound), nullptr);
    EXPECT_EQ(binding.BindValue(nullptr, record, bound), &PseudoTypes::Float);
    // The bound index is the CRC itself, not a position in a table. It is compared as unsigned
    // because a CRC of 0x80000000 or more is negative in an int32_t.
    EXPECT_EQ(uint32_t(bound), record.attribute);
    GenericBinding enabled;
    binding.GenerateBinding(core::string("TrailModule.enabled"), false, enabled);
    EXPECT_EQ(binding.BindValue(nullptr, enabled, bound), &PseudoTypes::Bool);
    EXPECT_EQ(binding.BindValue(nullptr, unknown, bound), nullptr);
}

TEST_F(ParticleSystemTest, TheBindingReadsAndWritesThroughTheModuleTables)
{
    ParticleSystemPropertyBinding binding;
    ParticleSystem* system = NewSystem();
    BoundCurve bound;
    bound.targetObject = system;
    // Since the index is the CRC, the curve can be bound by hand here, without GenerateBinding or
    // BindValue.
    bound.boundIndex = int32_t(Crc("EmissionModule.rateOverTime.scalar"));
    EXPECT_EQ(binding.GetFloatValue(bound), 10.0f);
    EXPECT_TRUE(binding.SetFloatValue(bound, 30.0f));
    EXPECT_EQ(system->GetModules().emission.rateOverTime.scalar, 30.0f);
    // Unknown attributes read 0 and write nothing.
    BoundCurve unknown = bound;
    unknown.boundIndex = int32_t(Crc("EmissionModule.nothing"));
    EXPECT_EQ(binding.GetFloatValue(unknown), 0.0f);
    EXPECT_FALSE(binding.SetFloatValue(unknown, 5.0f));
    EXPECT_EQ(system->GetModules().emission.rateOverTime.scalar, 30.0f);
    // The attribute belongs to a float, so the reference calls do nothing with it: 77 is dropped
    // and the read gives 0.
    binding.SetPPtrValue(bound, 77);
    EXPECT_EQ(binding.GetPPtrValue(bound), 0);
    Destroy(system);
}

TEST_F(ParticleSystemTest, TheBindingsTableHoldsEveryModuleButTheSubEmitters)
{
    ParticleSystemPropertyBinding binding;
    // One path stands for each module, so a module whose table drops out of the binding fails here
    // with its path printed.
    for (const char* path : {"ClampVelocityModule.enabled",
                             "CollisionModule.enabled",
                             "ColorBySpeedModule.enabled",
                             "ColorModule.enabled",
                             "CustomDataModule.color1.maxColor.a",
                             "ExternalForcesModule.enabled",
                             "EmissionModule.enabled",
                             "ForceModule.enabled",
                             "InheritVelocityModule.m_Curve.scalar",
                             "InitialModule.startLifetime.scalar",
                             "LightsModule.intensityCurve.minScalar",
                             "NoiseModule.strength.scalar",
                             "RotationBySpeedModule.enabled",
                             "RotationModule.enabled",
                             "ShapeModule.enabled",
                             "SizeBySpeedModule.enabled",
                             "SizeModule.enabled",
                             "TrailModule.colorOverTrail.maxColor.a",
                             "TriggerModule.enabled",
                             "UVModule.enabled",
                             "VelocityModule.enabled"})
        EXPECT_NE(binding.Find(Crc(path)), nullptr) << path;
    // Null is the expected answer: adding the sub-emitters to the binding's table would break this
    // test.
    EXPECT_EQ(binding.Find(Crc("SubModule.enabled")), nullptr);
}
