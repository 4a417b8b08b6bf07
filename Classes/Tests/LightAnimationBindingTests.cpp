// The shell hands the light's property binding to the animation module when it installs its seams
// and takes it back when it uninstalls them: the light's type, binding identifier 25, every animated
// property of the light with its kind, and setters that reach the light.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "Classes/PlayerRuntimeSeams.h"
#include "Classes/TestSupport/RecordingAnimation.h"
#include "Runtime/Graphics/Lighting/Lights/Light.h"
#include "Runtime/Graphics/Lighting/Lights/TestSupport/LightWorld.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/Animation/GenericPropertyBinding.h"
#include "Runtime/Player/Animation/IAnimation.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"

namespace
{
class LightAnimationBindingTest : public ::testing::Test
{
protected:
    void SetUp() override { m_PreviousAnimation = GetIAnimation(); }
    void TearDown() override
    {
        Uninstall();
        SetIAnimation(m_PreviousAnimation);
    }
    void Install()
    {
        InstallPlayerRuntimeSeams();
        m_Installed = true;
    }
    void Uninstall()
    {
        if (m_Installed)
            UninstallPlayerRuntimeSeams();
        m_Installed = false;
    }

    RecordingAnimation m_Animation;
    LightWorld m_World;

private:
    IAnimation* m_PreviousAnimation = nullptr;
    bool m_Installed = false;
};

// Where the bound property of a path leads on the target, or a null value type when it binds nothing.
const ObjectTypeInfo* Bind(const IAnimationBinding& binding, const char* path, BoundCurve& bound)
{
    GenericBinding generic;
    if (!binding.GenerateBinding(path, false, generic))
        return nullptr;
    return binding.BindValue(bound.targetObject, generic, bound.boundIndex);
}

TEST_F(LightAnimationBindingTest, TheShellRegistersTheLightsPropertiesAndTakesThemBack)
{
    SetIAnimation(&m_Animation);
    Install();
    ASSERT_EQ(m_Animation.ids, std::vector<int32_t>{25});
    EXPECT_EQ(m_Animation.types[0], Light::GetClassTypeRecord());
    const GenericPropertyBinding* generic = dynamic_cast<const GenericPropertyBinding*>(m_Animation.bindings[0]);
    ASSERT_NE(generic, nullptr);
    const IAnimationBinding& binding = *generic;

    // Every animated property of the light, with its kind; the colour temperature is a float in kelvin.
    struct Property
    {
        const char* path;
        bool isBool;
    };
    const Property properties[] = {
        {"m_Color.r", false},
        {"m_Color.g", false},
        {"m_Color.b", false},
        {"m_Color.a", false},
        {"m_CookieSize", false},
        {"m_DrawHalo", true},
        {"m_Intensity", false},
        {"m_Range", false},
        {"m_Shadows.m_Strength", false},
        {"m_Shadows.m_Bias", false},
        {"m_Shadows.m_NormalBias", false},
        {"m_Shadows.m_NearPlane", false},
        {"m_SpotAngle", false},
        {"m_ColorTemperature", false},
    };
    Light* light = LightWorld::NewLight(kLightPoint);
    for (const Property& property : properties)
    {
        SCOPED_TRACE(property.path);
        BoundCurve bound;
        bound.targetObject = light;
        EXPECT_EQ(Bind(binding, property.path, bound), property.isBool ? &PseudoTypes::Bool : &PseudoTypes::Float);
    }
    EXPECT_EQ(generic->GetPropertyCount(), std::size(properties));
    BoundCurve unbound;
    EXPECT_EQ(Bind(binding, "m_Type", unbound), nullptr);

    // The setters behind the paths are the light's own.
    BoundCurve range;
    range.targetObject = light;
    ASSERT_NE(Bind(binding, "m_Range", range), nullptr);
    binding.SetFloatValue(range, -3.0f);
    EXPECT_EQ(light->GetRange(), 0.0f);
    binding.SetFloatValue(range, 4.0f);
    EXPECT_EQ(light->GetRange(), 4.0f);
    EXPECT_EQ(binding.GetFloatValue(range), 4.0f);
    BoundCurve intensity;
    intensity.targetObject = light;
    ASSERT_NE(Bind(binding, "m_Intensity", intensity), nullptr);
    binding.SetFloatValue(intensity, -1.0f);
    EXPECT_EQ(light->GetIntensity(), 0.0f);

    Uninstall();
    EXPECT_EQ(m_Animation.unregistered, std::vector<int32_t>{25});
}

TEST_F(LightAnimationBindingTest, WithoutAnAnimationModuleNothingIsRegistered)
{
    SetIAnimation(nullptr);
    Install();
    // A module that arrives afterwards was never given the binding, so it is not asked to drop it.
    SetIAnimation(&m_Animation);
    Uninstall();
    EXPECT_TRUE(m_Animation.ids.empty());
    EXPECT_TRUE(m_Animation.unregistered.empty());
}
} // namespace
