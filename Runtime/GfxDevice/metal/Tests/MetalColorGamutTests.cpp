// Colour gamut selection: the first supported gamut of the settings, once per frame.
#include "Runtime/GfxDevice/metal/MetalColorGamut.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTestSupport.h"

namespace
{
// The hooks installed by SetUp are lambdas that capture nothing, so the values they report live at
// namespace scope. A test changes what the selection sees by assigning here.
std::vector<int> gGamuts;
bool gSettingsLoaded = true;
int gFrame = -1;
bool gWideDisplay = false;
} // namespace

class MetalColorGamutTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        // The frame number restarts at 1 for each test, so an answer cached under the same frame
        // by an earlier test must not survive into this one.
        ResetMetalColorGamut();
        gGamuts = {3, 0};
        gSettingsLoaded = true;
        gFrame = 1;
        gWideDisplay = false;
        MetalColorGamutHooks& hooks = GetMetalColorGamutHooks();
        hooks.getColorGamuts = [](int* count) -> const int* {
            *count = int(gGamuts.size());
            return gSettingsLoaded ? gGamuts.data() : nullptr;
        };
        hooks.getFrameCount = [] { return gFrame; };
        GetMetalShellHooks().deviceSupportsWideColor = [] { return gWideDisplay; };
    }
    void TearDown() override
    {
        ResetMetalColorGamut();
        MetalDeviceTest::TearDown();
    }
};

TEST_F(MetalColorGamutTest, TheFirstGamutTheDisplayCanShowWins)
{
    // Gamut 3 needs both the wide display and the wide formats. {3, 0} without either one moves on
    // to 0, {3} alone on a narrow display ends at 0 as well, and {5, 3} skips 5 and takes 3.
    struct Case
    {
        std::vector<int> gamuts;
        bool wideDisplay;
        bool wideFormats;
        int expected;
    } cases[] = {
        {{3, 0}, true, true, 3}, {{3, 0}, false, true, 0}, {{3, 0}, true, false, 0},
        {{3}, false, true, 0},   {{0, 3}, true, true, 0},  {{5, 3}, true, true, 3},
    };
    for (const Case& c : cases)
    {
        gGamuts = c.gamuts;
        gWideDisplay = c.wideDisplay;
        GetGraphicsCapsMetal().hasWideColorFormats = c.wideFormats;
        // The answer is cached per frame, so without a new number each case would read back the
        // previous one's result. SetUp leaves 1, so the first case runs in frame 2.
        ++gFrame;
        EXPECT_EQ(GetActiveColorGamut(), c.expected);
        EXPECT_EQ(device->GetDefaultRenderTextureFormat(), c.expected == 3 ? 27 : 0);
    }
    // The last case leaves {5, 3} on a wide display with wide formats, which gives 3. The 0 below
    // therefore comes from the null list alone.
    gSettingsLoaded = false;
    ++gFrame;
    EXPECT_EQ(GetActiveColorGamut(), 0);
}

TEST_F(MetalColorGamutTest, OneAnswerPerFrameAndNoneBeforeTheTimeManager)
{
    gWideDisplay = true;
    GetGraphicsCapsMetal().hasWideColorFormats = true;
    gFrame = -1; // no time manager: the key matches the empty cache
    EXPECT_EQ(GetActiveColorGamut(), 0);
    gFrame = 5;
    EXPECT_EQ(GetActiveColorGamut(), 3);
    gWideDisplay = false; // changes within the frame are not seen
    EXPECT_EQ(GetActiveColorGamut(), 3);
    // Nothing but the frame number changes here, which is enough for the narrow display set during
    // frame 5 to be noticed.
    gFrame = 6;
    EXPECT_EQ(GetActiveColorGamut(), 0);
}
