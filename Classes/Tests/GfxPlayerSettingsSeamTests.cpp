// The shell's seam hands device creation and the device client the loaded player settings'
// threading and graphics-jobs fields; without loaded settings there are none, and what device
// creation writes into them (the "-force-gfx-jobs" switch) holds while those settings stay loaded.
// The light records read the same settings' colour space.
#include <gtest/gtest.h>

#include "Classes/PlayerRuntimeSeams.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/Graphics/Lighting/Lights/LightDataHooks.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/TestSupport/InstalledManagers.h"
#include "Runtime/Player/TestSupport/PlayerTestSupport.h"

namespace
{
class GfxPlayerSettingsSeamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterManagerClasses(&RegisterPlayerSettingsClass);
        InitializeManagerTypeTable();
        InstallPlayerRuntimeSeams();
    }
    void TearDown() override { UninstallPlayerRuntimeSeams(); }

    static GfxPlayerSettings* Settings()
    {
        GfxPlayerSettings* (*get)() = GetGfxDeviceHooks().getPlayerSettings;
        return get != nullptr ? get() : nullptr;
    }

    ObjectRegistryTestScope m_Scope;
    InstalledManagers m_Managers;
};

TEST_F(GfxPlayerSettingsSeamTest, DeviceCreationReadsTheLoadedPlayerSettings)
{
    ASSERT_NE(GetGfxDeviceHooks().getPlayerSettings, nullptr);
    // Not loaded: device creation decides as without settings.
    EXPECT_EQ(Settings(), nullptr);

    PlayerSettings* loaded = m_Managers.Install<PlayerSettings>(kPlayerSettingsSlot);
    loaded->SetDefaultValues();
    loaded->mobileMTRenderingBaked = true;
    loaded->graphicsJobs = true;
    loaded->graphicsJobMode = 1;
    GfxPlayerSettings* settings = Settings();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->mobileMTRenderingBaked);
    EXPECT_TRUE(settings->graphicsJobs);
    EXPECT_EQ(settings->graphicsJobMode, 1);

    // The switch turns graphics jobs off at creation; the device client asks again every frame.
    settings->graphicsJobs = false;
    ASSERT_NE(Settings(), nullptr);
    EXPECT_FALSE(Settings()->graphicsJobs);

    UninstallPlayerRuntimeSeams();
    EXPECT_EQ(GetGfxDeviceHooks().getPlayerSettings, nullptr);
    InstallPlayerRuntimeSeams();
}

TEST_F(GfxPlayerSettingsSeamTest, DefaultSettingsForbidTheDeviceClient)
{
    // The settings' defaults: multithreaded rendering not baked (which forbids any device client),
    // no graphics jobs, native job mode.
    m_Managers.Install<PlayerSettings>(kPlayerSettingsSlot)->SetDefaultValues();
    GfxPlayerSettings* settings = Settings();
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->mobileMTRenderingBaked);
    EXPECT_FALSE(settings->graphicsJobs);
    EXPECT_EQ(settings->graphicsJobMode, 0);
}
} // namespace

namespace
{
// Light records learn the player's colour space (cookies decode by their stored colour space only
// in a linear player); without loaded settings they hear "none" (-1).
TEST_F(GfxPlayerSettingsSeamTest, LightRecordsReadTheLoadedColourSpace)
{
    EXPECT_EQ(LightDataHookActiveColorSpace(), -1);
    PlayerSettings* loaded = m_Managers.Install<PlayerSettings>(kPlayerSettingsSlot);
    loaded->SetDefaultValues();
    for (const int32_t space : {1, 0})
    {
        loaded->m_ActiveColorSpace = space;
        EXPECT_EQ(LightDataHookActiveColorSpace(), space);
    }
}
} // namespace
