// The renderer scene's singletons come and go with the runtime's initialise and clean-up passes.
#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Graphics/Lighting/Scene/CameraData.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Lighting/Scene/RendererRegistry.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"

#include <gtest/gtest.h>

// The test names no module: the passes run whatever functions were registered with them. Checking
// for null first makes sure that the singletons found afterwards come from the initialise pass and
// not from an earlier test.
TEST(SceneRuntimeTest, RuntimePassesCreateAndDestroyTheSceneSingletons)
{
    ASSERT_EQ(GetRendererRegistry(), nullptr);
    ASSERT_EQ(GetCameraDataMap(), nullptr);
    ASSERT_EQ(GetRenderManager(), nullptr);

    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_NE(GetRendererRegistry(), nullptr);
    EXPECT_NE(GetCameraDataMap(), nullptr);
    EXPECT_NE(GetRenderManager(), nullptr);
    // The one listener is the renderer registry's; two would mean it had been registered twice.
    EXPECT_EQ(GetGlobalCallbackRegistry().visibleLists.GetNumRegistered(), 1u);

    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_EQ(GetRendererRegistry(), nullptr);
    EXPECT_EQ(GetCameraDataMap(), nullptr);
    EXPECT_EQ(GetRenderManager(), nullptr);
    EXPECT_EQ(GetGlobalCallbackRegistry().visibleLists.GetNumRegistered(), 0u);
}
