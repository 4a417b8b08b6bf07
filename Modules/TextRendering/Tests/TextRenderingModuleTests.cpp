// The text module in the player: what its registration installs, the interface it publishes while
// it exists, and the cache flushes and sweep it hooks in.
#include <gtest/gtest.h>

#include <string>

#include "Modules/TextRendering/Tests/TextTestSupport.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Modules/TextRendering/TextRenderingModule.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Player/Startup/PlayerStartupServices.h"

namespace
{
const EngineModule kTextModule[] = {{"TextRendering", &RegisterTextRenderingModule}};

class TextRenderingModuleTest : public TextTest
{
protected:
    CachedTextMesh* Generate(const std::u16string& text)
    {
        TextRendering::ITextRendering* module = GetITextRendering();
        return module->GetTextMeshGenerator(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()),
                                            NewStaticFont(), 0, 0, true, false, PackedColorRGBA(255, 255, 255, 255), 0,
                                            0.0f, 4.0f, 1.0f, 1.0f, 0);
    }
};

TEST_F(TextRenderingModuleTest, InstallsItsHooksAndGivesThemBack)
{
    ModuleHost host;
    ASSERT_TRUE(host.Install(EngineModuleList{kTextModule, 1}));
    EXPECT_NE(GetPlayerLoopCallbacks().releaseUnusedTextMeshes, nullptr);
    EXPECT_EQ(GetPlayerStartupServices().releaseFonts, &FlushTextMeshCache);
    EXPECT_EQ(host.StartupSteps().size(), 1u);
    EXPECT_EQ(host.ShutdownSteps().size(), 1u);
    host.Remove();
    EXPECT_EQ(GetPlayerLoopCallbacks().releaseUnusedTextMeshes, nullptr);
    EXPECT_EQ(GetPlayerStartupServices().releaseFonts, nullptr);
}

TEST_F(TextRenderingModuleTest, PublishesItsInterfaceWhileItExists)
{
    EXPECT_EQ(GetITextRendering(), nullptr);
    TextRendering::CreateTextRenderingModule();
    ASSERT_NE(GetITextRendering(), nullptr);
    CachedTextMesh* entry = Generate(u"ab");
    ASSERT_NE(entry, nullptr);
    const Rectf rect(0.0f, 0.0f, 50.0f, 50.0f);
    EXPECT_EQ(GetITextRendering()->GetCursorPosition(*entry, rect, 1).x, 6.0f);
    EXPECT_EQ(GetITextRendering()->GetCursorIndex(*entry, rect, Vector2f(5.0f, 5.0f)), 1);
    TextRendering::DestroyTextRenderingModule();
    EXPECT_EQ(GetITextRendering(), nullptr);
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);
}

TEST_F(TextRenderingModuleTest, ASceneLoadAndTheFrameHookEmptyTheCache)
{
    TextRendering::CreateTextRenderingModule();
    Generate(u"ab");
    GetGlobalCallbackRegistry().levelLoaded.Invoke();
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);

    ModuleHost host;
    ASSERT_TRUE(host.Install(EngineModuleList{kTextModule, 1}));
    m_Clock.frame = 1;
    Generate(u"ab");
    m_Clock.frame = 7;
    GetPlayerLoopCallbacks().releaseUnusedTextMeshes(0, 0);
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);
    host.Remove();

    Generate(u"ab");
    GetITextRendering()->FlushCache();
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);
    TextRendering::DestroyTextRenderingModule();
    // Once the module is gone, a scene load no longer reaches the cache.
    EXPECT_FALSE(GetGlobalCallbackRegistry().levelLoaded.IsRegistered(&FlushTextMeshCache, nullptr));
}
} // namespace
