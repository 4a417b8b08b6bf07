// Forward light selection: the attenuation curve, and which lights an object gets as main, pixel,
// vertex and harmonics lights with the fades between the groups. The cases and their expected
// values are the selection rules' own examples.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Lighting/Forward/ForwardLightSelection.h"
#include "Runtime/Graphics/Lighting/Forward/LightAttenuation.h"
#include "Runtime/Graphics/Lighting/Forward/Tests/LightSelectionTestSupport.h"

namespace
{
TEST(LightAttenuation, CurvePoints)
{
    struct Case
    {
        float x, expected;
    };
    const Case cases[] = {{0.0f, 1.0f}, {0.64f, 1.0f / 17.0f}, {1.0f, 0.0f}, {1.5f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(LightAttenuation(c.x), c.expected, 1e-6f) << c.x;
    // Inside the fade the curve lies below the plain one and falls.
    EXPECT_LT(LightAttenuation(0.8f), 1.0f / (1.0f + 25.0f * 0.8f));
    EXPECT_GT(LightAttenuation(0.8f), LightAttenuation(0.9f));
    EXPECT_EQ(LightAttenuation(NAN), 0.0f);
}

TEST(LightAttenuation, ApproximationAndBias)
{
    const float d[4] = {0.0f, 1.0f, 4.0f, 100.0f};
    const float r[4] = {1.0f, 25.0f, 4.0f, 1.0f};
    float out[4];
    LightAttenuationApprox(d, r, out);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    EXPECT_FLOAT_EQ(out[2], 1.0f / 26.0f);
    EXPECT_FLOAT_EQ(out[3], 1.0f / 2501.0f);
    EXPECT_EQ(GetRenderModeImportanceBias(0), 0.0f);
    EXPECT_EQ(GetRenderModeImportanceBias(1), 1000.0f);
    EXPECT_EQ(GetRenderModeImportanceBias(2), -1000.0f);
    EXPECT_EQ(GetRenderModeImportanceBias(7), 0.0f);
}

struct SelectionCase
{
    const char* name;
    std::vector<TestLightSetup> lights;
    bool mainLight;
    uint32_t flags;
    int32_t pixelLightCount;
    int expectedMain;                 // list index of the main light, -1 none
    std::vector<int> expectedPixel;   // list indices
    std::vector<int> expectedVertex;  // list indices
    float expectedLastPixelFade;
    bool expectSH;                    // some light folded into the harmonics
};

const TestLightSetup Point(float importance, int mode = 0)
{
    return {kLightPoint, mode, importance, false};
}
const TestLightSetup Directional(float importance, int mode = 0, bool cookie = false)
{
    return {kLightDirectional, mode, importance, cookie};
}

class ForwardLightSelection : public ::testing::TestWithParam<SelectionCase>
{
};

TEST_P(ForwardLightSelection, PicksGroups)
{
    const SelectionCase& c = GetParam();
    ActiveLights active;
    std::vector<LightScoreEntry> entries;
    MakeTestLights(active, entries, c.lights, c.mainLight);
    ForwardLightData data(kMemTempAlloc);
    ForwardLightObject object;
    object.bounds = AABB(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f));
    ForwardLightSelectionSettings settings;
    settings.flags = c.flags;
    settings.pixelLightCount = c.pixelLightCount;
    const ForwardLightsBlock* block = FindForwardLightsForObject(data, entries.data(), int32_t(entries.size()),
                                                                 active, object, false, settings);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->mainLight, c.expectedMain < 0 ? nullptr : &active.lights[size_t(c.expectedMain)]);
    ASSERT_EQ(block->addLightCount, int32_t(c.expectedPixel.size()));
    ASSERT_EQ(block->vertexLightCount, int32_t(c.expectedVertex.size()));
    for (size_t i = 0; i < c.expectedPixel.size(); ++i)
        EXPECT_EQ(block->GetLights()[i], &active.lights[size_t(c.expectedPixel[i])]) << "pixel " << i;
    for (size_t i = 0; i < c.expectedVertex.size(); ++i)
        EXPECT_EQ(block->GetLights()[c.expectedPixel.size() + i], &active.lights[size_t(c.expectedVertex[i])])
            << "vertex " << i;
    EXPECT_NEAR(block->lastAddLightFade, c.expectedLastPixelFade, 1e-6f);
    EXPECT_EQ(block->sh != SphericalHarmonicsL2{}, c.expectSH);
    for (int32_t i = 0; i < block->GetLightCount(); ++i)
        EXPECT_EQ(block->GetLightFades()[i], 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForwardLightSelection,
    ::testing::Values(
        // Pixel count 2 and three auto point lights of 30, 20, 10: two pixel lights, the third a vertex
        // light; the second fades by (20 - 10) / (30 - 10 + 0.001) and comes back in front of the
        // vertex lights with the rest of its weight.
        SelectionCase{"FadeOfLastPixelLight", {Point(30), Point(20), Point(10)}, false, 0, 2, -1, {0, 1}, {1, 2},
                      10.0f / 20.001f, false},
        // An important light is a pixel light beyond the count; the auto light behind it is not.
        SelectionCase{"ImportantBeyondCount", {Point(1030, 1), Point(20), Point(10)}, false, 0, 1, -1, {0}, {1, 2},
                      1.0f, false},
        // A not-important light is never a pixel light.
        SelectionCase{"NotImportantNeverPixel", {Point(-990, 2)}, false, 0, 4, -1, {}, {0}, 1.0f, false},
        // Across a mode boundary (a difference of 1000 or more) nothing fades.
        SelectionCase{"NoFadeAcrossModes", {Point(1030, 1), Point(30), Point(10)}, false, 0, 2, -1, {0, 1}, {2},
                      1.0f, false},
        // A fifth vertex candidate goes to the harmonics.
        SelectionCase{"FifthVertexToSH", {Point(50), Point(40), Point(30), Point(20), Point(10)}, false, 0, 0, -1,
                      {}, {0, 1, 2, 3}, 1.0f, true},
        // The first directional light is the main one; a further one goes to the harmonics.
        SelectionCase{"SecondDirectionalToSH", {Directional(5), Directional(4)}, false, 0, 0, 0, {}, {}, 1.0f, true},
        // A directional light with a cookie is never the main light: it is drawn per pixel.
        SelectionCase{"CookieNotMain", {Directional(5, 0, true)}, false, 0, 1, -1, {0}, {}, 1.0f, false},
        // The active list's main light (entry 0) is not listed twice.
        SelectionCase{"MainFromActiveList", {Directional(16), Point(3)}, true, 0, 1, 0, {1}, {}, 1.0f, false},
        // Main light only: nothing else is taken.
        SelectionCase{"MainLightOnly", {Directional(16), Point(3), Point(2)}, true, kSelectMainLightOnly, 4, 0, {},
                      {}, 1.0f, false},
        // No additional pixel lights: they become vertex lights.
        SelectionCase{"NoAdditionalPixelLights", {Point(30), Point(20)}, false, kSelectNoAdditionalPixelLights, 4, -1,
                      {}, {0, 1}, 1.0f, false},
        // No vertex or harmonics lights: what is not a pixel light is left out; a directional light
        // late in the list is still the main one.
        SelectionCase{"NoVertexOrSH", {Point(30), Point(20), Point(10), Directional(1)}, false,
                      kSelectNoVertexOrSHLights, 1, 3, {0}, {}, 1.0f, false}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

TEST(ForwardLightSelectionModes, VertexLitTakesEightInOrder)
{
    std::vector<TestLightSetup> setups;
    for (int i = 0; i < 10; ++i)
        setups.push_back(Point(float(100 - i)));
    ActiveLights active;
    std::vector<LightScoreEntry> entries;
    MakeTestLights(active, entries, setups);
    ForwardLightData data(kMemTempAlloc);
    ForwardLightSelectionSettings settings;
    settings.flags = kSelectVertexLit;
    const ForwardLightsBlock* block =
        FindForwardLightsForObject(data, entries.data(), 10, active, ForwardLightObject(), false, settings);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->mainLight, nullptr);
    EXPECT_EQ(block->addLightCount, 0);
    ASSERT_EQ(block->vertexLightCount, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(block->GetLights()[i], &active.lights[size_t(i)]);
}

TEST(ForwardLightSelectionModes, OffScreenLightsDroppedWhenAsked)
{
    ActiveLights active;
    std::vector<LightScoreEntry> entries;
    MakeTestLights(active, entries, {Point(30), Point(20)});
    active.lights[0].offScreen = 1;
    ForwardLightData data(kMemTempAlloc);
    ForwardLightSelectionSettings settings;
    settings.pixelLightCount = 4;
    const ForwardLightsBlock* block =
        FindForwardLightsForObject(data, entries.data(), 2, active, ForwardLightObject(), true, settings);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->addLightCount, 1);
    EXPECT_EQ(block->GetLights()[0], &active.lights[1]);
}

TEST(ForwardLightSelectionModes, ProbeOcclusionPerLight)
{
    ActiveLights active;
    std::vector<LightScoreEntry> entries;
    MakeTestLights(active, entries, {Directional(16), Point(30), Point(20)}, true);
    active.lights[0].bakingOutput.m_ProbeOcclusionLightIndex = 1;
    active.lights[1].bakingOutput.m_ProbeOcclusionLightIndex = 0;
    // An index past the four channels reads as no occlusion, not past the array.
    active.lights[2].bakingOutput.m_ProbeOcclusionLightIndex = 9;
    const float occlusion[4] = {0.25f, 0.5f, 0.0f, 0.0f};
    ForwardLightObject object;
    object.probeOcclusion = occlusion;
    ForwardLightData data(kMemTempAlloc);
    ForwardLightSelectionSettings settings;
    settings.flags = kSelectUseLightProbes;
    settings.pixelLightCount = 4;
    settings.occlusionBias = 0.125f;
    const ForwardLightsBlock* block =
        FindForwardLightsForObject(data, entries.data(), 3, active, object, false, settings);
    ASSERT_NE(block, nullptr);
    EXPECT_FLOAT_EQ(block->mainLightFade, 0.625f);
    ASSERT_EQ(block->addLightCount, 2);
    EXPECT_FLOAT_EQ(block->GetLightFades()[0], 0.375f);
    EXPECT_FLOAT_EQ(block->GetLightFades()[1], 1.0f);
    // Light probes on: the harmonics start from zero, not the ambient.
    EXPECT_EQ(block->sh, SphericalHarmonicsL2{});
}

TEST(ForwardLightSelectionModes, EntriesOutsideTheActiveListAreIgnored)
{
    ActiveLights active;
    std::vector<LightScoreEntry> entries;
    MakeTestLights(active, entries, {Point(30)});
    entries.push_back({7, 10.0f});
    entries.push_back({-1, 5.0f});
    ForwardLightData data(kMemTempAlloc);
    ForwardLightSelectionSettings settings;
    settings.pixelLightCount = 4;
    const ForwardLightsBlock* block =
        FindForwardLightsForObject(data, entries.data(), 3, active, ForwardLightObject(), false, settings);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetLightCount(), 1);
}
// An object with no list entries: the harmonics alone, the ambient ones unless light probes stand
// in for them (then the object's probe lighting, or nothing), vertex-lit objects always the
// ambient; a main light of the camera is still taken without any entry.
TEST(ForwardLightSelectionModes, ObjectWithoutEntriesGetsTheHarmonicsAloneOrTheMainLight)
{
    SphericalHarmonicsL2 ambient{};
    ambient.AddAmbientLight(ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f));
    SphericalHarmonicsL2 probe{};
    probe.AddDirectionalLight(Vector3f(0.0f, 1.0f, 0.0f), ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f));
    struct Case
    {
        const char* name;
        uint32_t flags;
        bool probeLighting;
        bool mainLight;
        const SphericalHarmonicsL2* expectedSH; // null: all zero
    };
    const Case cases[] = {
        {"plain", 0, false, false, &ambient},
        {"vertex lit", kSelectVertexLit, false, false, &ambient},
        {"light probes, none found", kSelectUseLightProbes, false, false, nullptr},
        {"light probes", kSelectUseLightProbes, true, false, &probe},
        {"vertex lit ignores probes", kSelectVertexLit | kSelectUseLightProbes, true, false, &ambient},
        {"the camera's main light", 0, false, true, &ambient},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ActiveLights active;
        std::vector<LightScoreEntry> entries;
        if (c.mainLight)
            MakeTestLights(active, entries, {Directional(50)}, true);
        ForwardLightData data(kMemTempAlloc);
        ForwardLightSelectionSettings settings;
        settings.flags = c.flags;
        settings.pixelLightCount = 4;
        settings.ambient = ambient;
        ForwardLightObject object;
        object.probeLighting = c.probeLighting ? &probe : nullptr;
        const ForwardLightsBlock* block =
            FindForwardLightsForObject(data, nullptr, 0, active, object, false, settings);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->mainLight, c.mainLight ? &active.lights[0] : nullptr);
        EXPECT_EQ(block->GetLightCount(), 0);
        EXPECT_EQ(block->mainLightFade, 1.0f);
        EXPECT_EQ(block->lastAddLightFade, 1.0f);
        EXPECT_EQ(block->lastVertexLightFade, 1.0f);
        EXPECT_EQ(block->sh, c.expectedSH != nullptr ? *c.expectedSH : SphericalHarmonicsL2{});
        EXPECT_EQ(data.size(), ForwardLightsBlock::GetSize(0));
    }
}
} // namespace
