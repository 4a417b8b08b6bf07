// The sprite atlas module: its frame step and its request function are in place while
// it is installed and gone after; without a scripting manager nobody listens.
#include <gtest/gtest.h>

#include "Classes/SpriteAtlasServices.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Graphics/Sprite/SpriteAtlasManager.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"

TEST(SpriteAtlasServicesTest, ModuleInstallsTheFrameStepAndTheRequestsToTheScripts)
{
    const EngineModule modules[] = {{"Shell", &RegisterSpriteAtlasModule}};
    {
        ModuleHost host;
        ASSERT_TRUE(host.Install(EngineModuleList{modules, 1}));
        EXPECT_EQ(&UpdateSpriteAtlasManager, GetPlayerLoopStep(kPlayerLoopStepSpriteAtlasUpdate));
        SpriteAtlasRequestFunction request = GetSpriteAtlasRequestFunction();
        ASSERT_NE(nullptr, request);
        EXPECT_EQ(SpriteAtlasRequestResult::kNotListened, request("ui"));
        host.Remove();
    }
    EXPECT_EQ(nullptr, GetPlayerLoopStep(kPlayerLoopStepSpriteAtlasUpdate));
    EXPECT_EQ(nullptr, GetSpriteAtlasRequestFunction());
}
