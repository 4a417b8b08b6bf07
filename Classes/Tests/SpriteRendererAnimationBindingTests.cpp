// The sprite renderer's animation binding: handed to the animation module as binding 23 of the sprite
// renderer's type and taken back, and accepting only object-reference curves on "m_Sprite".
#include <gtest/gtest.h>

#include <vector>

#include "Classes/SpriteRendererAnimationBinding.h"
#include "Classes/TestSupport/RecordingAnimation.h"
#include "Runtime/Graphics/Renderer/SpriteRenderer.h"
#include "Runtime/Player/Animation/IAnimation.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"

namespace
{
TEST(SpriteRendererAnimationBindingTest, IsRegisteredAsBinding23OfTheSpriteRendererAndTakenBack)
{
    IAnimation* previous = GetIAnimation();
    RecordingAnimation animation;
    SetIAnimation(&animation);
    RegisterSpriteRendererAnimationBinding();
    RegisterSpriteRendererAnimationBinding(); // once only
    ASSERT_EQ(animation.ids, std::vector<int32_t>{23});
    EXPECT_EQ(animation.types[0], SpriteRenderer::GetClassTypeRecord());
    ASSERT_NE(animation.bindings[0], nullptr);
    UnregisterSpriteRendererAnimationBinding();
    EXPECT_EQ(animation.unregistered, std::vector<int32_t>{23});
    SetIAnimation(previous);
}

TEST(SpriteRendererAnimationBindingTest, OnlyObjectReferenceCurvesOnTheSpriteBind)
{
    const SpriteRendererAnimationBinding binding;
    const struct
    {
        const char* path;
        bool pptr;
        bool accepted;
    } cases[] = {{"m_Sprite", true, true},
                 {"m_Sprite", false, false},
                 {"m_Color.r", false, false},
                 {"m_Color", true, false},
                 {"m_sprite", true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        GenericBinding generic;
        generic.attribute = 7;
        EXPECT_EQ(binding.GenerateBinding(c.path, c.pptr, generic), c.accepted);
        if (!c.accepted)
            continue;
        EXPECT_EQ(generic.attribute, 0u);
        int32_t index = -1;
        EXPECT_EQ(binding.BindValue(nullptr, generic, index), Sprite::GetClassTypeRecord());
        EXPECT_EQ(index, 0);
    }
    GenericBinding floatCurve;
    int32_t index = -1;
    EXPECT_EQ(binding.BindValue(nullptr, floatCurve, index), nullptr);
    // Float curves read 0 and change nothing; without a renderer target the sprite reads 0.
    EXPECT_EQ(binding.GetFloatValue(BoundCurve()), 0.0f);
    EXPECT_EQ(binding.GetPPtrValue(BoundCurve()), 0);
}
} // namespace
