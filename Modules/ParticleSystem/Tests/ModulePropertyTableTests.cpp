// The module property tables: entries by the CRC-32 of their paths, the float conversions of each
// kind of field, writes past the table, and the blocks of four that module updates walk.
#include <cstring>
#include <vector>

#include "Modules/ParticleSystem/Modules/ParticleSystemModulePropertyBindings.h"
#include "Modules/ParticleSystem/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Core/Hashing/CRC32.h"

namespace
{
// A table over fields of every kind, as a module's table lists them.
const ParticlePropertyDescriptor kTestTable[] = {
    {"SizeModule.enabled", kParticleStoredBool,
     [](ParticleSystem& s) -> void* { return &s.GetModules().size.enabled; }},
    {"InitialModule.stopAction", kParticleStoredInt,
     [](ParticleSystem& s) -> void* { return &s.GetSettings().stopAction; }},
    {"InitialModule.randomSeed", kParticleStoredUInt,
     [](ParticleSystem& s) -> void* { return &s.GetSettings().randomSeed; }},
    {"simulationSpeed", kParticleStoredFloat,
     [](ParticleSystem& s) -> void* { return &s.GetSettings().simulationSpeed; }},
    {"SizeModule.curve.scalar", kParticleStoredCurveScalar,
     [](ParticleSystem& s) -> void* { return &s.GetModules().size.curve; }},
    {"SizeModule.curve.minScalar", kParticleStoredFloat,
     [](ParticleSystem& s) -> void* { return &s.GetModules().size.curve.minScalar; }},
};
} // namespace

TEST_F(ParticleSystemTest, TablesListTheirPathsByCRC)
{
    TableModulePropertyBindings table(kTestTable, 6);
    dynamic_array<ParticlePropertyEntry> entries(kMemTempAlloc);
    table.EnumerateProperties(entries);
    ASSERT_EQ(entries.size(), 6u);
    // The CRC-32 of zlib: "SizeModule.enabled" checked against the library's value of the same text.
    EXPECT_EQ(entries[0].attribute, ComputeCRC32("SizeModule.enabled", std::strlen("SizeModule.enabled")));
    EXPECT_EQ(ComputeCRC32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(entries[0].valueKind, kParticlePropertyBool);
    EXPECT_EQ(entries[3].valueKind, kParticlePropertyFloat);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(entries[i].index, int32_t(i));
        EXPECT_EQ(entries[i].binder, &table);
    }
}

TEST_F(ParticleSystemTest, WritesFollowTheFieldsKind)
{
    ParticleSystem* system = NewSystem();
    TableModulePropertyBindings table(kTestTable, 6);
    const struct
    {
        int32_t index;
        float written;
        float readBack;
    } cases[] = {
        {0, 0.0005f, 0.0f}, {0, -0.002f, 1.0f}, {0, 0.001f, 0.0f}, {0, 1.0f, 1.0f},
        {1, 2.9f, 2.0f},    {1, -2.9f, -2.0f},  {2, 7.9f, 7.0f},   {2, -1.0f, 0.0f},
        {3, 0.25f, 0.25f},  {4, 3.0f, 3.0f},    {5, -4.0f, -4.0f},
    };
    for (const auto& c : cases)
    {
        table.SetFloatValue(*system, c.index, c.written);
        EXPECT_EQ(table.GetFloatValue(*system, c.index), c.readBack) << c.index << " " << c.written;
    }
    EXPECT_EQ(system->GetSettings().stopAction, -2);

    // A written scalar rebuilds the curve's forms; a lower constant is stored alone.
    MinMaxCurve& curve = system->GetModules().size.curve;
    curve.Initialize(kMinMaxCurveCurve, 1.0f);
    table.SetFloatValue(*system, 4, 4.0f);
    const float t[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    const float r[4] = {};
    float out[4];
    EvaluateMinMaxCurve4(curve, t, r, out);
    EXPECT_EQ(out[0], 2.0f);
    table.SetFloatValue(*system, 5, 9.0f);
    EXPECT_EQ(curve.scalar, 4.0f);

    // Past the table nothing is read or written.
    const float speed = system->GetSettings().simulationSpeed;
    table.SetFloatValue(*system, 6, 42.0f);
    table.SetFloatValue(*system, -1, 42.0f);
    EXPECT_EQ(table.GetFloatValue(*system, 6), 0.0f);
    EXPECT_EQ(system->GetSettings().simulationSpeed, speed);
    Destroy(system);
}

TEST(ParticleBlocksTest, RangesRunInBlocksOfFour)
{
    const struct
    {
        size_t first, end;
        std::vector<size_t> starts;
    } cases[] = {{0, 5, {0, 4}}, {3, 8, {3, 7}}, {4, 4, {}}, {0, 8, {0, 4}}, {2, 3, {2}}};
    for (const auto& c : cases)
    {
        std::vector<size_t> starts;
        ForEachParticleBlock(c.first, c.end, [&starts](size_t start) { starts.push_back(start); });
        EXPECT_EQ(starts, c.starts) << c.first << " " << c.end;
    }
}
