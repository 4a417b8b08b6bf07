// What animation curves may drive of a light: each property's path, kind, clamping and refresh.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Graphics/Lighting/Lights/LightAnimationProperties.h"
#include "Runtime/Graphics/Lighting/Lights/Tests/LightTestSupport.h"

namespace
{
const LightAnimatedProperty* FindProperty(const char* path)
{
    size_t count = 0;
    const LightAnimatedProperty* properties = GetLightAnimatedProperties(count);
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(properties[i].path, path) == 0)
            return &properties[i];
    return nullptr;
}
} // namespace

TEST_F(LightTest, AnimatedPropertiesStoreWhatTheLightAllows)
{
    struct Case
    {
        const char* path;
        LightType type;
        float value;
        float stored; // what the getter reads back
    };
    const Case cases[] = {
        {"m_Range", kLightPoint, -3.0f, 0.0f},
        {"m_Range", kLightPoint, 4.0f, 4.0f},
        {"m_Intensity", kLightPoint, -1.0f, 0.0f},
        {"m_Intensity", kLightPoint, 2.0f, 2.0f},
        {"m_SpotAngle", kLightSpot, 200.0f, 179.0f},
        {"m_SpotAngle", kLightSpot, 0.0f, 1.0f},
        {"m_CookieSize", kLightSpot, -2.0f, 0.0f},
        {"m_DrawHalo", kLightPoint, 0.0005f, 0.0f},
        {"m_DrawHalo", kLightPoint, -0.5f, 1.0f},
        {"m_Color.g", kLightPoint, 0.25f, 0.25f},
        {"m_Shadows.m_Bias", kLightPoint, 20.0f, 20.0f}, // stored as given: nothing clamps it here
        {"m_ColorTemperature", kLightPoint, 3200.0f, 3200.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.path << " " << c.value);
        const LightAnimatedProperty* property = FindProperty(c.path);
        ASSERT_NE(property, nullptr);
        Light* light = NewLight(c.type);
        // A job holding the record keeps its values: the setter writes into a copy.
        SharedLightData* held = light->GetSharedLightDataPtr();
        held->Retain();
        const LightDataValues before = *held;
        property->set(light, c.value);
        EXPECT_EQ(property->get(light), c.stored);
        EXPECT_EQ(std::memcmp(&before.m_Color, &held->m_Color, sizeof(ColorRGBA)), 0);
        EXPECT_EQ(held->m_Range, before.m_Range);
        held->Release();
    }
}

TEST_F(LightTest, AnimatedPropertyTable)
{
    size_t count = 0;
    const LightAnimatedProperty* properties = GetLightAnimatedProperties(count);
    // The animation binding holds at most sixteen.
    EXPECT_LE(count, 16u);
    EXPECT_EQ(count, 14u);
    EXPECT_TRUE(FindProperty("m_DrawHalo")->isBool);
    EXPECT_FALSE(FindProperty("m_ColorTemperature")->isBool);
    EXPECT_EQ(FindProperty("m_Type"), nullptr);
    for (size_t i = 0; i < count; ++i)
        EXPECT_NE(properties[i].get, nullptr) << properties[i].path;
}

TEST_F(LightTest, AnimatedRangeOfAnAreaLightIsItsReach)
{
    Light* light = NewLight(kLightArea);
    // Unit intensity over a 1 x 1 area reaches sqrt(1 / 0.005 - 1) / 2.
    EXPECT_NEAR(FindProperty("m_Range")->get(light), 7.0533681f, 1e-5f);
}

TEST_F(LightTest, AnimatedTemperatureRefreshesTheColour)
{
    GetLightDataHooks().lightsUseLinearIntensity = [] { return true; };
    Light* light = NewLight(kLightPoint);
    light->SetUseColorTemperature(true);
    const ColorRGBA before = light->GetSharedLightData().m_FinalColor;
    FindProperty("m_ColorTemperature")->set(light, 2000.0f);
    const ColorRGBA after = light->GetSharedLightData().m_FinalColor;
    // A warmer light: blue falls behind red.
    EXPECT_LT(after.b / after.r, before.b / before.r);
}
