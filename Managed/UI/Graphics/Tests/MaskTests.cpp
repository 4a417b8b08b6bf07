// Stencil masks in the graphics' test world: how deep each mask and masked graphic sits (the
// stencil bits they are given), the pop instruction a mask switches on, raycasts through a mask,
// and the depth limit. The settings for each depth are tested over real materials in
// Masks/Tests/StencilMaterialCacheTests.cpp; here the graphics draw without a material.
#include <gtest/gtest.h>

#include <unordered_map>

#include "Managed/UI/Graphics/Mask.h"
#include "Managed/UI/Graphics/RawImage.h"
#include "Managed/UI/Graphics/Tests/GraphicWorld.h"
#include "Runtime/Mono/ScriptingClassApi.h"

namespace UITest
{
namespace
{
// The renderer's pop state, named apart from the canvas stand-ins (batched builds).
namespace PopStandIn
{
struct PopState
{
    bool popInstruction = false;
    int32_t popMaterials = -1;
};
std::unordered_map<const KestromObject*, PopState> s_Pops;
void SetHasPop(CanvasRenderer* r, bool value)
{
    s_Pops[r].popInstruction = value;
}
void SetPopCount(CanvasRenderer* r, int32_t value)
{
    s_Pops[r].popMaterials = value;
}
void SetPopMaterial(CanvasRenderer*, OrvixEngine::Material*, int32_t) {}
template <class F> void Register(const char* name, F* function)
{
    RegisterInternalCall(name, reinterpret_cast<const void*>(function));
}
} // namespace PopStandIn

class MaskTest : public GraphicWorld
{
protected:
    void SetUp() override
    {
        GraphicWorld::SetUp();
        PopStandIn::Register("OrvixEngine.CanvasRenderer::set_hasPopInstruction", &PopStandIn::SetHasPop);
        PopStandIn::Register("OrvixEngine.CanvasRenderer::set_popMaterialCount", &PopStandIn::SetPopCount);
        PopStandIn::Register("OrvixEngine.CanvasRenderer::SetPopMaterial", &PopStandIn::SetPopMaterial);
    }
    void TearDown() override
    {
        PopStandIn::s_Pops.clear();
        GraphicWorld::TearDown();
    }
    RawImage* NewImage(const char* name, GameObject* parent)
    {
        auto* image = Add<RawImage>(NewRectObject(name, parent));
        GiveRenderer(image);
        return image;
    }
    // A chain of `count` masks, each the child of the one before; returns the masks outermost first.
    std::vector<Mask*> NestedMasks(int32_t count)
    {
        std::vector<Mask*> masks;
        GameObject* parent = nullptr;
        for (int32_t i = 0; i < count; ++i)
        {
            RawImage* image = NewImage("Mask", parent);
            masks.push_back(Add<Mask>(image->get_gameObject()));
            parent = image->get_gameObject();
        }
        return masks;
    }
    static int32_t StencilValueOf(MaskableGraphic* graphic)
    {
        graphic->m_ShouldRecalculateStencil = true;
        graphic->ModifyRenderMaterial(nullptr);
        return graphic->m_StencilValue;
    }
};

TEST_F(MaskTest, GraphicsCountTheEnabledMasksAboveThem)
{
    std::vector<Mask*> masks = NestedMasks(2);
    RawImage* outside = NewImage("Outside", nullptr);
    RawImage* underOne = NewImage("Under one", masks[0]->get_gameObject());
    RawImage* underTwo = NewImage("Under two", masks[1]->get_gameObject());
    EXPECT_EQ(StencilValueOf(outside), 0);
    EXPECT_EQ(StencilValueOf(underOne), 1);
    EXPECT_EQ(StencilValueOf(underTwo), 2);
    EXPECT_EQ(MaskUtility::StencilDepth(masks[1]->get_transform(), nullptr), 1) << "the inner mask's own depth";

    masks[1]->set_enabled(false);
    EXPECT_TRUE(underTwo->m_ShouldRecalculateStencil) << "a mask switched off tells the graphics below";
    EXPECT_EQ(StencilValueOf(underTwo), 1);
    underTwo->set_maskable(false);
    EXPECT_EQ(StencilValueOf(underTwo), 0);
}

TEST_F(MaskTest, AMaskSwitchesItsRenderersPopInstructionWithItself)
{
    std::vector<Mask*> masks = NestedMasks(1);
    CanvasRenderer* renderer = masks[0]->get_graphic()->get_canvasRenderer();
    EXPECT_TRUE(PopStandIn::s_Pops[renderer].popInstruction);
    masks[0]->ModifyRenderMaterial(nullptr);
    EXPECT_EQ(PopStandIn::s_Pops[renderer].popMaterials, 1);
    masks[0]->set_enabled(false);
    EXPECT_FALSE(PopStandIn::s_Pops[renderer].popInstruction);
    EXPECT_EQ(PopStandIn::s_Pops[renderer].popMaterials, 0);
}

TEST_F(MaskTest, RaycastsPassOnlyInsideAnEnabledMask)
{
    Mask* mask = NestedMasks(1)[0];
    // The stand-in reads the point in the mask's own space: its rectangle is (-50, -50, 100, 100).
    EXPECT_TRUE(mask->AcceptsRaycastAt(Vector2{10.0f, 10.0f}, nullptr));
    EXPECT_FALSE(mask->AcceptsRaycastAt(Vector2{80.0f, 10.0f}, nullptr));
    mask->set_enabled(false);
    EXPECT_TRUE(mask->AcceptsRaycastAt(Vector2{80.0f, 10.0f}, nullptr));
}

TEST_F(MaskTest, ANinthNestedMaskLogsTheDepthErrorAndDrawsPlain)
{
    std::vector<Mask*> masks = NestedMasks(9);
    Logged().clear();
    for (Mask* mask : masks)
        mask->ModifyRenderMaterial(nullptr);
    EXPECT_EQ(CountLogged("Mask nested too deeply"), 1);
    EXPECT_EQ(PopStandIn::s_Pops[masks[8]->get_graphic()->get_canvasRenderer()].popMaterials, -1)
        << "no pop material for the ninth";
    EXPECT_EQ(PopStandIn::s_Pops[masks[7]->get_graphic()->get_canvasRenderer()].popMaterials, 1);
}
} // namespace
} // namespace UITest
