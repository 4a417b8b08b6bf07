// The shell's bindings reach the animation module's own binding cache: with the module installed,
// a curve's name on the sprite renderer, the renderer's materials and the light becomes a binding
// of the custom index each registered.
#include <gtest/gtest.h>

#include "Classes/LightAnimationBinding.h"
#include "Classes/RendererAnimationBinding.h"
#include "Classes/SpriteRendererAnimationBinding.h"
#include "Modules/Animation/Module/GenericAnimationBindingCache.h"
#include "Modules/Animation/Module/MotivraAnimation.h"
#include "Runtime/Graphics/Lighting/Lights/Light.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Renderer/SpriteRenderer.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"

TEST(ShellAnimationBindingsTest, TheAnimationModuleAnswersTheShellsCurveNames)
{
    IAnimation* previous = GetIAnimation();
    CreateMotivraAnimation();
    RegisterRendererAnimationBindings();
    RegisterSpriteRendererAnimationBinding();
    RegisterLightAnimationBinding();
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    ASSERT_NE(cache, nullptr);
    const struct
    {
        const ObjectTypeInfo* type;
        const char* attribute;
        bool reference;
        uint8_t customType;
    } cases[] = {
        {SpriteRenderer::GetClassTypeRecord(), "m_Sprite", true, 23},
        {Renderer::GetClassTypeRecord(), "material._Color.r", false, 22},
        {Light::GetClassTypeRecord(), "m_Color.r", false, 25},
        // Names no binding takes stay generic.
        {SpriteRenderer::GetClassTypeRecord(), "m_Sprite", false, 0},
        {Light::GetClassTypeRecord(), "m_Nothing", false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        GenericBinding binding;
        cache->CreateGenericBinding("", c.type, 0, c.attribute, c.reference, binding);
        EXPECT_EQ(binding.customType, c.customType);
    }
    UnregisterLightAnimationBinding();
    UnregisterSpriteRendererAnimationBinding();
    UnregisterRendererAnimationBindings();
    EXPECT_EQ(cache->GetBinding(23), nullptr);
    DestroyMotivraAnimation();
    EXPECT_EQ(GetGenericAnimationBindingCache(), nullptr);
    SetIAnimation(previous);
}
