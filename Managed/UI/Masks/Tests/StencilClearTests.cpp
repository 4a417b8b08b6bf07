// Emptying the stencil material cache in the graphics' test world: every graphic the canvases hold
// asks for its material again, so none keeps drawing with a variant the cache destroyed.
#include <gtest/gtest.h>

#include "Managed/UI/Core/CanvasGraphicRegistry.h"
#include "Managed/UI/Graphics/RawImage.h"
#include "Managed/UI/Graphics/Tests/GraphicWorld.h"
#include "Managed/UI/Masks/StencilMaterialCache.h"

namespace UITest
{
namespace
{
class StencilClearTest : public GraphicWorld
{
};

TEST_F(StencilClearTest, ClearingTheCacheMarksTheMaterialOfEveryRegisteredGraphicDirty)
{
    Canvas* first = NewCanvasWrapper("First");
    Canvas* second = NewCanvasWrapper("Second");
    RawImage* images[3] = {};
    for (RawImage*& image : images)
    {
        image = Add<RawImage>(NewRectObject("Image"));
        GiveRenderer(image);
    }
    CanvasGraphicRegistry::RegisterGraphic(first, images[0]);
    CanvasGraphicRegistry::RegisterGraphic(second, images[1]);
    for (RawImage* image : images)
        image->m_MaterialDirty = false;
    StencilMaterialCache::ClearAll();
    EXPECT_TRUE(images[0]->m_MaterialDirty);
    EXPECT_TRUE(images[1]->m_MaterialDirty);
    EXPECT_FALSE(images[2]->m_MaterialDirty) << "held by no canvas";
    CanvasGraphicRegistry::UnregisterGraphic(first, images[0]);
    CanvasGraphicRegistry::UnregisterGraphic(second, images[1]);
}
} // namespace
} // namespace UITest
