// What the graphics settings do beyond their stored form: the built-in shader kinds, the material a
// built-in shader setting keeps in a caller's slot, the reset and the running platform's defines.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"

namespace
{
// Exercises a live GraphicsSettings object through its public fields and methods, without any
// stored bytes. The scope registers the needed classes in its constructor, SetUp then produces the
// object from its type record, and TearDown hands it back to the scope while that still exists.
// The tests share no state, since GoogleTest builds a new fixture for each of them.
class GraphicsSettingsBehaviourTest : public ::testing::Test
{
protected:
    GraphicsSettingsBehaviourTest() : m_Scope(&RegisterGameManagerClasses, &RegisterGraphicsSettingsClass) {}
    void SetUp() override
    {
        m_Scope.LoadErrorShader();
        m_Settings = static_cast<GraphicsSettings*>(Object::Produce(GraphicsSettings::GetClassTypeRecord(),
                                                                    GraphicsSettings::GetClassTypeRecord(), 0,
                                                                    kMemBaseObject, kCreateObjectDefault));
    }
    void TearDown() override { m_Scope.Destroy(m_Settings); }

    MaterialTestScope m_Scope;
    GraphicsSettings* m_Settings = nullptr;
};
} // namespace

TEST_F(GraphicsSettingsBehaviourTest, BuiltinShaderKindsAddressTheirSettings)
{
    const struct
    {
        // The last two rows use 9 and -1, numbers without a setting of their own, and expect the
        // m_Deferred setting for them.
        int kind;
        BuiltinShaderSettings GraphicsSettings::*setting;
    } cases[] = {
        {0, &GraphicsSettings::m_Deferred},       {1, &GraphicsSettings::m_DeferredReflections},
        {2, &GraphicsSettings::m_LegacyDeferred}, {3, &GraphicsSettings::m_ScreenSpaceShadows},
        {4, &GraphicsSettings::m_DepthNormals},   {5, &GraphicsSettings::m_MotionVectors},
        {6, &GraphicsSettings::m_LightHalo},      {7, &GraphicsSettings::m_LensFlare},
        {9, &GraphicsSettings::m_Deferred},       {-1, &GraphicsSettings::m_Deferred},
    };
    // Compares addresses, not contents. The settings may hold equal values, so only the address
    // proves that the right member was returned.
    for (const auto& c : cases)
        EXPECT_EQ(m_Settings->GetBuiltinShaderSettings(c.kind), &(m_Settings->*c.setting)) << c.kind;
}

TEST_F(GraphicsSettingsBehaviourTest, BuiltinShaderMaterialFollowsTheSetting)
{
    // Captures messages for the whole test, so it has to exist before the first request.
    GfxLogCapture log;
    // Both shaders have exactly one pass, which lets the same shaders serve the accepted request
    // for one pass and the refused request for two.
    Shader* onePass = m_Scope.MakeShader("Hidden/OnePass", {}, {MaterialTestScope::Pass()});
    Shader* otherOnePass = m_Scope.MakeShader("Hidden/OtherOnePass", {}, {MaterialTestScope::Pass()});
    BuiltinShaderSettings setting;
    Material* slot = nullptr;

    // No shader: null, nothing made.
    EXPECT_EQ(GetBuiltinShaderMaterial(setting, slot, 1), nullptr);
    EXPECT_EQ(slot, nullptr);

    // One pass asked of a one-pass shader: a hidden material in the slot.
    setting.m_Shader = PPtr<Shader>(onePass);
    Material* made = GetBuiltinShaderMaterial(setting, slot, 1);
    // Stops the test on null, because the lines below dereference the material.
    ASSERT_NE(made, nullptr);
    // The material was made by the call under test and not by the scope, so the scope has to be
    // told about it.
    m_Scope.Track(made);
    EXPECT_EQ(slot, made);
    EXPECT_EQ(made->GetShader(), onePass);
    EXPECT_EQ(made->GetHideFlags(), 61u);

    // A changed setting gives the same material the new shader.
    setting.m_Shader = PPtr<Shader>(otherOnePass);
    // Getting the same pointer back shows that the slot's material was reused and only its shader
    // exchanged.
    EXPECT_EQ(GetBuiltinShaderMaterial(setting, slot, 1), made);
    EXPECT_EQ(made->GetShader(), otherOnePass);
    // Has to come before the requests for two passes, which do log.
    EXPECT_TRUE(log.Messages().empty());

    // Two passes asked of a one-pass shader: logged, the slot as it was (empty stays empty).
    Material* empty = nullptr;
    // A second, empty slot is needed because a refused request returns what the slot holds: null
    // here, and the earlier material for the filled slot below.
    EXPECT_EQ(GetBuiltinShaderMaterial(setting, empty, 2), nullptr);
    EXPECT_EQ(empty, nullptr);
    EXPECT_TRUE(log.Contains("This custom render path shader needs to have at least 2 passes."));
    EXPECT_EQ(GetBuiltinShaderMaterial(setting, slot, 2), made);
    EXPECT_EQ(made->GetShader(), otherOnePass);
}

TEST_F(GraphicsSettingsBehaviourTest, ResetKeepsShaderReferencesAndAlwaysIncludedShaders)
{
    m_Settings->m_LensFlare.m_Mode = 0;
    // The numbers 12 and 14 are bare instance IDs. No object has to exist for them, since the test
    // only compares IDs and list sizes.
    m_Settings->m_LensFlare.m_Shader = PPtr<Shader>(int32_t(12));
    m_Settings->m_AlwaysIncludedShaders.push_back(PPtr<Shader>(int32_t(14)));
    m_Settings->m_PreloadedShaders.push_back(ShaderVariantCollectionReference());
    m_Settings->m_TierSettings[1].renderingPath = 3;
    m_Settings->m_TransparencySortMode = 3;
    m_Settings->m_TransparencySortAxis = Vector3f(1.0f, 0.0f, 0.0f);
    m_Settings->m_LightsUseLinearIntensity = true;
    m_Settings->m_LightsUseColorTemperature = true;
    m_Settings->ResetFromContext();
    // The mode and the shader sit in the same setting but fare differently: the mode returns to 1
    // while the reference stays at 12.
    EXPECT_EQ(m_Settings->m_LensFlare.m_Mode, 1);
    EXPECT_EQ(m_Settings->m_LensFlare.m_Shader.GetInstanceID(), 12);
    ASSERT_EQ(m_Settings->m_AlwaysIncludedShaders.size(), 1u);
    EXPECT_TRUE(m_Settings->m_PreloadedShaders.empty());
    EXPECT_EQ(m_Settings->m_TierSettings[1].renderingPath, 0);
    EXPECT_EQ(m_Settings->m_TransparencySortMode, 0);
    // The axis was set with z at 0, so a z of 1 can only come from the reset.
    EXPECT_EQ(m_Settings->m_TransparencySortAxis.z, 1.0f);
    EXPECT_FALSE(m_Settings->m_LightsUseLinearIntensity);
    EXPECT_FALSE(m_Settings->m_LightsUseColorTemperature);
}

TEST_F(GraphicsSettingsBehaviourTest, TheRunningPlatformTakesTheFirstMatchingDefines)
{
    // Two entries share platform 9 and differ in their words, 1 and 2, so the word read back tells
    // which entry was taken.
    PlatformShaderDefines first, second, other;
    first.shaderPlatform = second.shaderPlatform = 9;
    first.defines_Tier1.m_Word = 1;
    second.defines_Tier1.m_Word = 2;
    other.shaderPlatform = 4;
    other.defines_Tier1.m_Word = 3;
    // The entry for platform 4 goes in first, so taking the front of the list without comparing
    // platforms would give 3 and fail.
    m_Settings->m_ShaderDefinesPerShaderCompiler.push_back(other);
    m_Settings->m_ShaderDefinesPerShaderCompiler.push_back(first);
    m_Settings->m_ShaderDefinesPerShaderCompiler.push_back(second);
    // Before any selection the defines are empty, even though the list already has entries.
    EXPECT_EQ(m_Settings->GetCurrentPlatformDefines().defines_Tier1.m_Word, 0u);
    m_Settings->SelectPlatformDefines(9);
    EXPECT_EQ(m_Settings->GetCurrentPlatformDefines().defines_Tier1.m_Word, 1u);
    // No entry of the platform: the choice stays.
    m_Settings->SelectPlatformDefines(7);
    EXPECT_EQ(m_Settings->GetCurrentPlatformDefines().defines_Tier1.m_Word, 1u);
}
