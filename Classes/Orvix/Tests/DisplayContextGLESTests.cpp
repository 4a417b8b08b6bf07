// The rendering API selection's probe context: kept (none current) and taken up by the device as its
// main context when the APIs agree, made again otherwise, and freed with the display when no device
// takes it.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "Classes/Orvix/DisplayContextGLES.h"
#include "Classes/Orvix/DisplayManager.h"
#include "Classes/Orvix/DisplayScreen.h"
#include "Platforms/iPhone/Rendering/RenderingAPISelection.h"
#include "StandIns/EAGL/EAGLContext.h"

namespace
{
struct ProbeCase
{
    const char* name;
    int32_t probedAPI;
    int32_t deviceAPI;
    bool taken;
};

std::ostream& operator<<(std::ostream& out, const ProbeCase& c)
{
    return out << c.name;
}

// A headless main display of the device's API, as the shell's launch leaves it.
class ProbedContextTest : public ::testing::TestWithParam<ProbeCase>
{
protected:
    void SetUp() override
    {
        ResetSelectedRenderingAPI();
        StoreSelectedRenderingAPI(GetParam().deviceAPI);
        GetScreenList().Clear();
        DisplayScreen screen;
        screen.name = "main";
        screen.boundsWidth = screen.preferredModeWidth = 64;
        screen.boundsHeight = screen.preferredModeHeight = 64;
        GetScreenList().Add(screen);
    }
    void TearDown() override
    {
        DiscardProbedContextGLES();
        GetScreenList().Clear();
        ResetSelectedRenderingAPI();
    }

    static void ShowMainDisplay()
    {
        DisplayManager::Initialize();
        DisplayView view;
        view.boundsWidth = 64;
        view.boundsHeight = 64;
        view.contentScaleFactor = 1;
        DisplayManager::Instance().MainDisplay()->CreateWithWindowAndView(nullptr, view);
    }
};

TEST_P(ProbedContextTest, TheDeviceTakesUpTheProbesContextOfItsAPI)
{
    const ProbeCase& c = GetParam();
    if (!ProbeMainContextGLES(c.probedAPI))
        GTEST_SKIP() << "no OpenGL ES " << c.probedAPI << " context here: " << EAGLContext::GetLastError();
    EAGLContext* probed = GetProbedContextGLES();
    ASSERT_NE(probed, nullptr);
    EXPECT_EQ(probed->GetAPI(), c.probedAPI);
    EXPECT_EQ(EAGLContext::GetCurrentContext(), nullptr);
    // Asked again, the probe answers from the context it keeps.
    EXPECT_TRUE(ProbeMainContextGLES(c.probedAPI));
    EXPECT_EQ(GetProbedContextGLES(), probed);

    std::optional<DisplayGLES> display(std::in_place);
    ShowMainDisplay();
    ASSERT_TRUE(CreateMasterContextGLES(c.deviceAPI)) << EAGLContext::GetLastError();
    EXPECT_EQ(GetProbedContextGLES(), nullptr);
    ASSERT_NE(GetMainContextGLES(), nullptr);
    // A probe of another API was freed, so its address says nothing then: the API does.
    if (c.taken)
    {
        EXPECT_EQ(GetMainContextGLES(), probed);
    }
    EXPECT_EQ(GetMainContextGLES()->GetAPI(), c.deviceAPI);
    // The displays' records go before their surface kind does.
    DisplayManager::Destroy();
    display.reset();
    EXPECT_EQ(GetMainContextGLES(), nullptr);
}

TEST_P(ProbedContextTest, AProbeNoDeviceTakesGoesWithTheDisplay)
{
    const ProbeCase& c = GetParam();
    if (!ProbeMainContextGLES(c.probedAPI))
        GTEST_SKIP() << "no OpenGL ES " << c.probedAPI << " context here: " << EAGLContext::GetLastError();
    std::optional<DisplayGLES> display(std::in_place);
    display.reset();
    EXPECT_EQ(GetProbedContextGLES(), nullptr);
    EXPECT_EQ(GetMainContextGLES(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(APIs, ProbedContextTest,
                         ::testing::Values(ProbeCase{"SameAPI3", 3, 3, true}, ProbeCase{"SameAPI2", 2, 2, true},
                                           ProbeCase{"OtherAPI", 2, 3, false}),
                         [](const ::testing::TestParamInfo<ProbeCase>& info) { return info.param.name; });

TEST(ProbedContext, APIsOtherThanOpenGLESAreRefusedWithoutAContext)
{
    for (const int32_t api : {0, 1, 4, 16})
    {
        EXPECT_FALSE(ProbeMainContextGLES(api)) << api;
        EXPECT_EQ(GetProbedContextGLES(), nullptr) << api;
    }
}
} // namespace
