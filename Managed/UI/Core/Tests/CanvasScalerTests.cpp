// The canvas scaler in the UI test world, over a canvas stand-in that records what the scaler
// writes and a scripted screen: the three scale modes, the setters' limits, and that only changed
// values reach the canvas. Expected factors are those the scaling rules give for the screens
// named (for 1600 x 600 against 800 x 600: 2^0.5, 1 and 2).
#include <gtest/gtest.h>

#include <map>

#include "Managed/UI/Core/CanvasScaler.h"
#include "Managed/UI/EventSystems/Tests/UIWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/EngineServices.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace UITest
{
namespace
{
using OrvixEngine::Canvas;
using OrvixEngine::RenderMode;
using OrvixEngine::UI::CanvasScaler;
using OrvixEngine::UI::PhysicalUnit;
using OrvixEngine::UI::ScaleMode;
using OrvixEngine::UI::ScreenMatchMode;

struct CanvasState
{
    bool root = true;
    RenderMode mode = RenderMode::ScreenSpaceOverlay;
    int32_t display = 0;
    float scaleFactor = 1.0f;
    float pixelsPerUnit = 100.0f;
    // Counts the calls of both setters, even one that repeats the old value, which is how a
    // needless write shows up.
    int32_t writes = 0;
};
// Keyed by the canvas's address. Looking up an unknown canvas adds a default state for it: a root
// overlay canvas on display 0.
std::map<const Canvas*, CanvasState>& Canvases()
{
    static std::map<const Canvas*, CanvasState> s_Canvases;
    return s_Canvases;
}
struct ScriptedScreen
{
    int32_t width = 1600;
    int32_t height = 600;
    // 0 stands for an unknown density, which sends the scaler to its fallback.
    float dpi = 0.0f;
};
ScriptedScreen& TheScreen()
{
    static ScriptedScreen s_Screen;
    return s_Screen;
}

bool IsRoot(Canvas* canvas)
{
    return Canvases()[canvas].root;
}
RenderMode Mode(Canvas* canvas)
{
    return Canvases()[canvas].mode;
}
int32_t TargetDisplay(Canvas* canvas)
{
    return Canvases()[canvas].display;
}
void SetScale(Canvas* canvas, float value)
{
    Canvases()[canvas].scaleFactor = value;
    ++Canvases()[canvas].writes;
}
void SetPixelsPerUnit(Canvas* canvas, float value)
{
    Canvases()[canvas].pixelsPerUnit = value;
    ++Canvases()[canvas].writes;
}
int32_t ScreenWidth()
{
    return TheScreen().width;
}
int32_t ScreenHeight()
{
    return TheScreen().height;
}
float ScreenDpi()
{
    return TheScreen().dpi;
}
// Display handles stand for their size: handle n renders n x n / 2.
void DisplayRendering(void* handle, int32_t* width, int32_t* height)
{
    *width = int32_t(reinterpret_cast<intptr_t>(handle));
    *height = *width / 2;
}

class CanvasScalerTest : public UIWorld
{
protected:
    void SetUp() override
    {
        UIWorld::SetUp();
        // Stand-ins for calls another test program may have resolved to the engine's own.
        InternalCallSlot::ForgetAllResolved();
        const std::pair<const char*, const void*> calls[] = {
            {"OrvixEngine.Canvas::get_isRootCanvas", reinterpret_cast<const void*>(&IsRoot)},
            {"OrvixEngine.Canvas::get_renderMode", reinterpret_cast<const void*>(&Mode)},
            {"OrvixEngine.Canvas::get_targetDisplay", reinterpret_cast<const void*>(&TargetDisplay)},
            {"OrvixEngine.Canvas::set_scaleFactor", reinterpret_cast<const void*>(&SetScale)},
            {"OrvixEngine.Canvas::set_referencePixelsPerUnit", reinterpret_cast<const void*>(&SetPixelsPerUnit)},
            {"OrvixEngine.Screen::get_width", reinterpret_cast<const void*>(&ScreenWidth)},
            {"OrvixEngine.Screen::get_height", reinterpret_cast<const void*>(&ScreenHeight)},
            {"OrvixEngine.Screen::get_dpi", reinterpret_cast<const void*>(&ScreenDpi)},
            {"OrvixEngine.Display::GetRenderingExtImpl", reinterpret_cast<const void*>(&DisplayRendering)},
        };
        for (const auto& [name, function] : calls)
            RegisterInternalCall(name, function);
        // Both live in function statics and outlast a test, so each test starts by resetting them.
        Canvases().clear();
        TheScreen() = ScriptedScreen{};
    }
    void TearDown() override
    {
        UIWorld::TearDown();
        InternalCallSlot::ForgetAllResolved();
    }

    // A scaler on its own object, driving a canvas stand-in whose transform is the object's.
    CanvasScaler* NewScaler(const char* name = "Canvas")
    {
        GameObject* holder = NewObject(name);
        auto* scaler = Add<CanvasScaler>(holder);
        auto* canvas = static_cast<Canvas*>(KestromAllocateObject(Canvas::ManagedClass()));
        // Borrows the native transform of the holder, so that the canvas carries a native pointer
        // as a live engine object does.
        canvas->m_CachedPointer = static_cast<::Object*>(holder->get_transform()->GetNativePointer());
        // Assigned outright: should a new canvas get the address of an earlier one, it must not
        // inherit that one's state.
        Canvases()[canvas] = CanvasState{};
        // Set by hand after the component is added, replacing whatever enabling it found on the
        // object.
        scaler->canvas = canvas;
        return scaler;
    }
    static CanvasState& StateOf(CanvasScaler* scaler) { return Canvases()[scaler->canvas]; }
};

TEST_F(CanvasScalerTest, ScalingWithTheScreenMatchesWidthHeightOrBothInLogSpace)
{
    struct Case
    {
        ScreenMatchMode mode;
        float match;
        float factor;
    };
    // The width ratio is 1600 / 800 = 2 and the height ratio 600 / 600 = 1, with base-2 logarithms
    // 1 and 0. A match of 0.5 gives 2^0.5, a match of 0 the width's 2 and a match of 1 the
    // height's 1. FitInside takes the smaller ratio, FillScreen the larger, and a mode outside the
    // enumeration leaves the factor at 0.
    const Case cases[] = {
        {ScreenMatchMode::BlendWidthHeight, 0.5f, 1.41421356f},
        {ScreenMatchMode::BlendWidthHeight, 0.0f, 2.0f},
        {ScreenMatchMode::BlendWidthHeight, 1.0f, 1.0f},
        // Held to [0, 1].
        {ScreenMatchMode::BlendWidthHeight, 2.0f, 1.0f},
        {ScreenMatchMode::BlendWidthHeight, -1.0f, 2.0f},
        {ScreenMatchMode::FitInside, 0.5f, 1.0f},
        {ScreenMatchMode::FillScreen, 0.5f, 2.0f},
        {ScreenMatchMode(7), 0.5f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int32_t(c.mode));
        SCOPED_TRACE(c.match);
        // Scalers of earlier cases stay in the world and run again each frame, but each writes to
        // its own canvas state.
        CanvasScaler* scaler = NewScaler();
        scaler->set_scaleMode(ScaleMode::ScaleWithScreen);
        scaler->set_screenMatchMode(c.mode);
        scaler->set_matchWidthOrHeight(c.match);
        RunFrame();
        EXPECT_NEAR(StateOf(scaler).scaleFactor, c.factor, 1e-5f);
        EXPECT_EQ(StateOf(scaler).pixelsPerUnit, 100.0f);
    }
}

TEST_F(CanvasScalerTest, AnotherDisplayScalesWithItsOwnRenderingSize)
{
    auto* handles = ManagedArray<void*>::New(2);
    handles->Elements()[0] = reinterpret_cast<void*>(intptr_t(3000));
    // Handle 1600 renders 1600 x 800: ratios 2 and 1.33 against 800 x 600, of which FillScreen
    // takes 2.
    handles->Elements()[1] = reinterpret_cast<void*>(intptr_t(1600));
    OrvixEngine::Display::RecreateDisplayList(handles);
    CanvasScaler* scaler = NewScaler();
    scaler->set_scaleMode(ScaleMode::ScaleWithScreen);
    scaler->set_screenMatchMode(ScreenMatchMode::FillScreen);
    StateOf(scaler).display = 1;
    RunFrame();
    EXPECT_EQ(StateOf(scaler).scaleFactor, 2.0f) << "1600 x 800 on display 1";
    // Display 0, and a display not connected, use the screen's size.
    TheScreen().width = 2400;
    // The list holds two displays, so index 5 falls back to the screen: 2400 / 800 = 3. The size
    // of display 0 in the list, 3000 x 1500, would have given 3.75.
    StateOf(scaler).display = 5;
    RunFrame();
    EXPECT_EQ(StateOf(scaler).scaleFactor, 3.0f);
    // Leaves a list of one display, so that the two scripted handles do not stay behind for later
    // tests.
    auto* one = ManagedArray<void*>::New(1);
    OrvixEngine::Display::RecreateDisplayList(one);
}

TEST_F(CanvasScalerTest, FixedPhysicalSizeScalesByTheScreensDotsPerInchInTheUnitChosen)
{
    struct Case
    {
        PhysicalUnit unit;
        float dpi;
        float factor;
        float pixelsPerUnit;
    };
    // The factor is the dpi divided by the units in an inch, and the pixels per unit are 100 times
    // those units over the sprite density of 96. Picas, 6 to the inch, give 96 / 6 = 16 and 100 x
    // 6 / 96 = 6.25. A unit outside the enumeration counts as inches.
    const Case cases[] = {
        // Unknown: the fallback 96 dpi, 96 / 72 and 100 x 72 / 96.
        {PhysicalUnit::Points, 0.0f, 1.3333334f, 75.0f},
        {PhysicalUnit::Inches, 144.0f, 144.0f, 100.0f / 96.0f},
        {PhysicalUnit::Centimeters, 254.0f, 100.0f, 100.0f * 2.54f / 96.0f},
        {PhysicalUnit::Millimeters, 254.0f, 10.0f, 100.0f * 25.4f / 96.0f},
        {PhysicalUnit::Picas, 96.0f, 16.0f, 6.25f},
        {PhysicalUnit(9), 96.0f, 96.0f, 100.0f / 96.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int32_t(c.unit));
        // Set before the frame runs, since the scaler reads the density while handling it.
        TheScreen().dpi = c.dpi;
        CanvasScaler* scaler = NewScaler();
        scaler->set_scaleMode(ScaleMode::FixedPhysicalSize);
        scaler->set_physicalUnit(c.unit);
        RunFrame();
        EXPECT_NEAR(StateOf(scaler).scaleFactor, c.factor, 1e-4f);
        EXPECT_NEAR(StateOf(scaler).pixelsPerUnit, c.pixelsPerUnit, 1e-4f);
    }
}

TEST_F(CanvasScalerTest, SettersKeepTheFactorsAndResolutionUsable)
{
    CanvasScaler* scaler = NewScaler();
    // No frame is run in this test: the limits apply in the setters, so the getters show them at
    // once.
    scaler->set_scaleFactor(0.0f);
    EXPECT_EQ(scaler->get_scaleFactor(), 0.01f);
    scaler->set_defaultSpriteDPI(0.5f);
    EXPECT_EQ(scaler->get_defaultSpriteDPI(), 1.0f);
    // Each component is limited by itself and keeps its sign, with 0 counted as positive. The
    // screen's size is divided by these values, so neither may be 0.
    scaler->set_referenceResolution(OrvixEngine::Vector2{0.0f, -0.000001f});
    EXPECT_EQ(scaler->get_referenceResolution().x, 0.00001f);
    EXPECT_EQ(scaler->get_referenceResolution().y, -0.00001f);
    // Only closeness to 0 is limited; a negative component of ordinary size passes unchanged.
    scaler->set_referenceResolution(OrvixEngine::Vector2{640.0f, -360.0f});
    EXPECT_EQ(scaler->get_referenceResolution().x, 640.0f);
    EXPECT_EQ(scaler->get_referenceResolution().y, -360.0f);
}

// The canvas hears a value only when it differs from the last one written; disabled, it goes back
// to scale 1 and 100 pixels per unit.
TEST_F(CanvasScalerTest, OnlyChangedValuesReachTheCanvasAndDisablingRestoresItsDefaults)
{
    CanvasScaler* scaler = NewScaler();
    RunFrames(2);
    EXPECT_EQ(StateOf(scaler).writes, 0) << "1 and 100 are what the canvas has";
    scaler->set_scaleFactor(2.0f);
    RunFrames(3);
    EXPECT_EQ(StateOf(scaler).scaleFactor, 2.0f);
    // The first of the three frames writes 2; the other two find it already written.
    EXPECT_EQ(StateOf(scaler).writes, 1);
    scaler->set_enabled(false);
    EXPECT_EQ(StateOf(scaler).scaleFactor, 1.0f);
    EXPECT_EQ(StateOf(scaler).pixelsPerUnit, 100.0f);
    // Disabling adds a single write, the scale going from 2 back to 1; the pixels per unit were
    // 100 all along.
    EXPECT_EQ(StateOf(scaler).writes, 2);

    // A world-space canvas ignores the mode and takes the dynamic pixels per unit; a nested
    // canvas is left alone.
    CanvasScaler* world = NewScaler("World");
    StateOf(world).mode = RenderMode::WorldSpace;
    world->set_scaleMode(ScaleMode::ScaleWithScreen);
    // Differs from the 2 that scaling with the 1600 x 600 screen at a match of 0 would give, so
    // the result shows which rule was used.
    world->set_dynamicPixelsPerUnit(3.0f);
    world->set_referencePixelsPerUnit(50.0f);
    CanvasScaler* nested = NewScaler("Nested");
    StateOf(nested).root = false;
    // A factor that a root canvas would receive, so zero writes show that the nested one was
    // skipped.
    nested->set_scaleFactor(4.0f);
    RunFrame();
    EXPECT_EQ(StateOf(world).scaleFactor, 3.0f);
    EXPECT_EQ(StateOf(world).pixelsPerUnit, 50.0f);
    EXPECT_EQ(StateOf(nested).writes, 0);

    // Without a canvas nothing is handled, but a disable that must write fails as the write does.
    scaler->canvas = nullptr;
    // Makes the restore to 1 a real change. If the last written value were already 1, OnDisable
    // would skip the write and never touch the null canvas.
    scaler->prevScaleFactor = 2.0f;
    RunFrame();
    // Called directly, because the scaler was disabled earlier in the test.
    EXPECT_THROW(scaler->OnDisable(), KestromException);
}
} // namespace
} // namespace UITest
