// Generic property bindings: paths bind by their CRC-32 with their value type,
// reads and writes go through the registered functions, object-reference
// curves never bind, and the sixteen-entry tables are never overrun.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Core/Hashing/CRC32.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/Animation/GenericPropertyBinding.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"

namespace
{
// Checks a binding table from registration to value access. Register fills a slot, GenerateBinding
// turns a path into a hash, BindValue turns the hash into a slot index and a value type, and the
// value calls reach the registered functions through that index. Those functions take an Object
// but keep their values in two file-level floats, so null can stand for the object and a test can
// look directly at what a setter stored.
float s_Intensity = 0.0f;
float s_Halo = 0.0f;
float GetIntensity(Object*)
{
    return s_Intensity;
}
void SetIntensity(Object*, float value)
{
    s_Intensity = value;
}
float GetHalo(Object*)
{
    return s_Halo;
}
void SetHalo(Object*, float value)
{
    s_Halo = value;
}
} // namespace

TEST(GenericPropertyBinding, PathsBindWithTheirValueTypes)
{
    GenericPropertyBinding binding;
    ASSERT_TRUE(binding.Register("m_Intensity", &PseudoTypes::Float, &GetIntensity, &SetIntensity));
    // The type is Bool although the getter and setter carry a float: the type given here is what
    // BindValue reports, while the value still travels as a float.
    ASSERT_TRUE(binding.Register("m_DrawHalo", &PseudoTypes::Bool, &GetHalo, &SetHalo));

    const struct
    {
        const char* path;
        const ObjectTypeInfo* type;
        int32_t index;
    } cases[] = {{"m_Intensity", &PseudoTypes::Float, 0}, {"m_DrawHalo", &PseudoTypes::Bool, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        GenericBinding generic;
        ASSERT_TRUE(binding.GenerateBinding(core::string(c.path), false, generic));
        EXPECT_EQ(generic.attribute, ComputeCRC32(c.path, std::strlen(c.path)));
        int32_t index = -1;
        EXPECT_EQ(binding.BindValue(nullptr, generic, index), c.type);
        EXPECT_EQ(index, c.index);
    }
    // CRC-32 of "123456789" is the published check value.
    EXPECT_EQ(ComputeCRC32("123456789", 9), 0xCBF43926u);

    GenericBinding unknown;
    EXPECT_FALSE(binding.GenerateBinding(core::string("m_Range"), false, unknown));
    unknown.attribute = ComputeCRC32("m_Range", 7);
    // Seven is no slot of this two-entry table, so finding it unchanged afterwards shows that a
    // failed BindValue leaves the output alone.
    int32_t index = 7;
    EXPECT_EQ(binding.BindValue(nullptr, unknown, index), nullptr);
    EXPECT_EQ(index, 7);

    GenericBinding reference;
    EXPECT_FALSE(binding.GenerateBinding(core::string("m_Intensity"), true, reference));
    // The hash is that of a registered path, so only the isPPtrCurve flag can make BindValue
    // refuse it.
    reference.attribute = ComputeCRC32("m_Intensity", 11);
    reference.isPPtrCurve = true;
    EXPECT_EQ(binding.BindValue(nullptr, reference, index), nullptr);

    BoundCurve bound;
    bound.boundIndex = 0;
    binding.SetFloatValue(bound, 2.5f);
    EXPECT_EQ(s_Intensity, 2.5f);
    EXPECT_EQ(binding.GetFloatValue(bound), 2.5f);
    binding.SetPPtrValue(bound, 12);
    EXPECT_EQ(binding.GetPPtrValue(bound), 0);
    EXPECT_EQ(binding.CurveAttributeToSerializedPath(nullptr, reference).size(), 0u);
}

TEST(GenericPropertyBinding, SeventeenthRegistrationIsRefused)
{
    GenericPropertyBinding binding;
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(
            binding.Register(("p" + std::to_string(i)).c_str(), &PseudoTypes::Float, &GetIntensity, &SetIntensity));
    // Capturing starts after the sixteen accepted registrations, so the one message counted below
    // belongs to the refused one.
    LogCapture log;
    EXPECT_FALSE(binding.Register("m_Extra", &PseudoTypes::Float, &GetHalo, &SetHalo));
    EXPECT_EQ(binding.GetPropertyCount(), 16u);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_NE(log.Messages()[0].find("m_Extra"), std::string::npos);
    GenericBinding generic;
    EXPECT_FALSE(binding.GenerateBinding(core::string("m_Extra"), false, generic));
    // The last accepted path, in slot 15, must still resolve after the refusal.
    EXPECT_TRUE(binding.GenerateBinding(core::string("p15"), false, generic));
}
