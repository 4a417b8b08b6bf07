// The renderers' animation bindings: handed to the animation module as bindings 21, 22 and 26 of the
// renderer's type, 29 of the line renderer's and 30 of the trail renderer's, in that order, and taken back; and the
// paths each accepts as what the animation system asks them to bind.
#include <gtest/gtest.h>

#include <vector>

#include "Classes/RendererAnimationBinding.h"
#include "Classes/TestSupport/RecordingAnimation.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Renderer/LineRenderer.h"
#include "Runtime/Graphics/Renderer/TrailRenderer.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/Animation/IAnimation.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"

TEST(RendererAnimationBindingTest, RegistersItsFiveBindingsOnceAndTakesThemBack)
{
    IAnimation* previous = GetIAnimation();
    RecordingAnimation animation;
    SetIAnimation(&animation);
    RegisterRendererAnimationBindings();
    RegisterRendererAnimationBindings(); // once only
    ASSERT_EQ(animation.ids, (std::vector<int32_t>{21, 22, 26, 29, 30}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(animation.types[size_t(i)], Renderer::GetClassTypeRecord()) << i;
    EXPECT_EQ(animation.types[3], LineRenderer::GetClassTypeRecord());
    EXPECT_EQ(animation.types[4], TrailRenderer::GetClassTypeRecord());

    // The generic ones: receive shadows (a bool) and the line width (a float), by path.
    GenericBinding binding;
    int32_t index = -1;
    ASSERT_TRUE(animation.bindings[2]->GenerateBinding("m_ReceiveShadows", false, binding));
    EXPECT_EQ(animation.bindings[2]->BindValue(nullptr, binding, index), &PseudoTypes::Bool);
    ASSERT_TRUE(animation.bindings[3]->GenerateBinding("m_Parameters.widthMultiplier", false, binding));
    EXPECT_EQ(animation.bindings[3]->BindValue(nullptr, binding, index), &PseudoTypes::Float);
    EXPECT_FALSE(animation.bindings[3]->GenerateBinding("m_Parameters.numCornerVertices", false, binding));
    ASSERT_TRUE(animation.bindings[4]->GenerateBinding("m_Parameters.widthMultiplier", false, binding));
    EXPECT_EQ(animation.bindings[4]->BindValue(nullptr, binding, index), &PseudoTypes::Float);

    UnregisterRendererAnimationBindings();
    EXPECT_EQ(animation.unregistered, (std::vector<int32_t>{21, 22, 26, 29, 30}));
    SetIAnimation(previous);
}

TEST(RendererAnimationBindingTest, MaterialPathsBindToSlotsAndProperties)
{
    const RendererAnimationBinding slots;
    GenericBinding binding;
    int32_t index = -1;
    ASSERT_TRUE(slots.GenerateBinding("m_Materials.Array.data[2]", true, binding));
    EXPECT_TRUE(binding.isPPtrCurve);
    EXPECT_EQ(slots.BindValue(nullptr, binding, index), Material::GetClassTypeRecord());
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(slots.GenerateBinding("m_Materials.Array.data[2]", false, binding));
    EXPECT_FALSE(slots.GenerateBinding("m_Materials.Array.data[-5]", true, binding));

    const RendererMaterialAnimationBinding properties;
    ASSERT_TRUE(properties.GenerateBinding("material._Color.a", false, binding));
    EXPECT_FALSE(binding.isPPtrCurve);
    EXPECT_EQ(binding.attribute >> 28, (1u << 2) | 3u) << "colour, component 3";
    EXPECT_EQ(properties.BindValue(nullptr, binding, index), &PseudoTypes::Float);
    EXPECT_FALSE(properties.GenerateBinding("material._Color.rgb", false, binding));
    // Nothing to read from or write to without a renderer.
    BoundCurve none;
    EXPECT_EQ(properties.GetFloatValue(none), 0.0f);
    properties.SetFloatValue(none, 1.0f);
    EXPECT_EQ(slots.GetPPtrValue(none), 0);
}
