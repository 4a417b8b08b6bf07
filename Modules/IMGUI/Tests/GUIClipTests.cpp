// The clip stack on its root entry: the mouse it hands GUI code, the visible rectangle, the delta of
// scroll and other events, the repaint's projection and the clip-texture matrix; the display states.
#include <gtest/gtest.h>

#include "Modules/IMGUI/GUIClip.h"
#include "Modules/IMGUI/GUIState.h"
#include "Modules/IMGUI/Tests/IMGUITestSupport.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"

namespace
{
InputEvent MakeEvent(int32_t type, Vector2f mouse, Vector2f delta)
{
    // Fields other than these three keep the values InputEvent's default constructor gives them,
    // so a test that depends on another field must set it itself.
    InputEvent event;
    event.type = type;
    event.mousePosition = mouse;
    event.delta = delta;
    return event;
}

TEST(GUIClipStack, RootEntryLeavesTheAbsoluteMouseAndSeesEverything)
{
    GUIClipStack stack;
    // With no entry to map through, Unclip returns the origin rather than the point it was given,
    // and the scale falls back to 1.
    EXPECT_EQ(stack.Unclip(Vector2f(3, 4)), Vector2f(0, 0)); // empty stack
    EXPECT_EQ(stack.GetTopScale(), 1.0f);
    InputEvent event = MakeEvent(0, Vector2f(12.5f, 40.0f), Vector2f(2, -3));
    stack.BeginClip(event);
    // Root physical position -10000 plus scroll 10000: the absolute mouse unchanged.
    EXPECT_EQ(event.mousePosition, Vector2f(12.5f, 40.0f));
    // Unclip on the root adds -10000 and 10000, which cancel, so -7 stays -7 and a point left of
    // the screen comes back unchanged.
    EXPECT_EQ(stack.Unclip(Vector2f(-7, 300)), Vector2f(-7, 300));
    EXPECT_EQ(event.delta, Vector2f(2, -3));
    EXPECT_TRUE(stack.IsMouseInTopClip());
    EXPECT_EQ(stack.GetTopScale(), 1.0f);
    const Rectf& visible = stack.GetVisibleRect();
    // The root starts at -10000 and is 40000 wide, so it ends at 30000 in both axes; the inside
    // and outside cases of the later tests rest on these bounds.
    EXPECT_EQ(visible.x, -10000.0f);
    EXPECT_EQ(visible.y, -10000.0f);
    EXPECT_EQ(visible.width, 40000.0f);
    EXPECT_EQ(visible.height, 40000.0f);
    // BeginClip pushed the root entry itself, so it must be paired with EndClip, which pops it and
    // leaves the event's mouse and delta as they were.
    EXPECT_EQ(stack.GetEntryCount(), 1u);
    stack.EndClip(event);
    EXPECT_EQ(stack.GetEntryCount(), 0u);
    EXPECT_EQ(event.mousePosition, Vector2f(12.5f, 40.0f));
    EXPECT_EQ(event.delta, Vector2f(2, -3));
}

TEST(GUIClipStack, ScrollEventsKeepTheirDeltaOthersGetItInClipCoordinates)
{
    const struct
    {
        int32_t type;
        Vector2f expectedDelta;
    } cases[] = {
        // Scroll wheel: the wheel's amounts, not a mouse movement.
        {6, Vector2f(0, 5)},
        // Others: mouse minus unclipped previous mouse, which on the root is the same movement.
        {0, Vector2f(0, 5)},
    };
    for (const auto& c : cases)
    {
        GUIClipStack stack;
        // The mouse lies far beyond the root's edge at 30000, and the same position and delta
        // serve both types, so only the type decides how the delta is treated.
        InputEvent event = MakeEvent(c.type, Vector2f(1e9f, 1e9f), Vector2f(0, 5));
        stack.BeginClip(event);
        // Far outside the root: the delta is recomputed unless it is a scroll, and the mouse is outside.
        EXPECT_FALSE(stack.IsMouseInTopClip());
        // Near 1e9 neighbouring floats are 64 apart, so 1e9 - 5 rounds back to 1e9 and a movement
        // of 5 is lost in the recomputation. The non-scroll case is therefore compared with the
        // same subtraction, not with a literal (0, 5).
        if (c.type == 6)
            EXPECT_EQ(event.delta, c.expectedDelta);
        else
            EXPECT_EQ(event.delta, event.mousePosition - stack.Unclip(Vector2f(1e9f, 1e9f - 5)));
        // ClearClips empties the stack without the event, so nothing is handed back to it here; it
        // takes the place of the EndClip the other tests use.
        stack.ClearClips();
        EXPECT_EQ(stack.GetEntryCount(), 0u);
    }
}

TEST(GUIClipStack, EveryPassOnOneStackFollowsItsOwnEvent)
{
    // On the root the mouse is the absolute one, the delta the event's own (recomputed from the
    // previous position, or kept for a scroll), and the mouse is inside up to 30000 in each axis.
    const struct
    {
        const char* name;
        int32_t type;
        Vector2f mouse;
        Vector2f delta;
        // Follows from the root's range of -10000 to 30000: an x of 50000 is outside, while (-4,
        // 7.5) is inside although its x is negative.
        bool inside;
    } passes[] = {
        {"a press", 0, Vector2f(10, 10), Vector2f(1, 1), true},
        {"the same press again", 0, Vector2f(10, 10), Vector2f(1, 1), true},
        {"the same mouse, moved from elsewhere", 0, Vector2f(10, 10), Vector2f(2, -2), true},
        {"a scroll outside", 6, Vector2f(50000, 0), Vector2f(0, 3), false},
        {"a press where the scroll was", 0, Vector2f(50000, 0), Vector2f(0, 3), false},
        {"back inside", 1, Vector2f(-4, 7.5f), Vector2f(0, 3), true},
    };
    // One stack serves all the passes on purpose. Neighbouring rows share the mouse but differ in
    // delta or type, so a result kept from the pass before would show up as a wrong delta or a
    // wrong inside flag.
    GUIClipStack stack;
    for (const auto& p : passes)
    {
        SCOPED_TRACE(p.name);
        InputEvent event = MakeEvent(p.type, p.mouse, p.delta);
        stack.BeginClip(event);
        EXPECT_EQ(event.mousePosition, p.mouse);
        // These values are small enough for exact float arithmetic. For the third row the previous
        // mouse is (10 - 2, 10 + 2) = (8, 12), and (10, 10) minus that gives (2, -2) again.
        EXPECT_EQ(event.delta, p.delta);
        EXPECT_EQ(stack.IsMouseInTopClip(), p.inside);
        EXPECT_EQ(stack.GetVisibleRect().width, 40000.0f);
        stack.EndClip(event);
        EXPECT_EQ(event.mousePosition, p.mouse);
        EXPECT_EQ(event.delta, p.delta);
    }
}

TEST(GUIClipStack, ClipTextureMatrixMapsTheRectOntoTheOpaqueInterior)
{
    // The rect's width maps onto 14/16 of the texture after a margin of 1/16: x = 50 is halfway,
    // so 1/16 + 0.5 * 14/16 = 0.5. The input z has no effect, as the third case shows with 7: the
    // output z is 1 either way.
    const Rectf rect(10, 20, 80, 40);
    const Matrix4x4f m = ComputeGUIClipTextureMatrix(rect);
    const struct
    {
        Vector3f point;
        Vector3f expected;
    } cases[] = {
        {Vector3f(10, 20, 0), Vector3f(1.0f / 16, 1.0f / 16, 1)},
        {Vector3f(90, 60, 0), Vector3f(15.0f / 16, 15.0f / 16, 1)},
        {Vector3f(50, 40, 7), Vector3f(0.5f, 0.5f, 1)},
    };
    for (const auto& c : cases)
    {
        // Multiplying a four-component vector keeps w visible, which shows that the matrix is
        // affine and needs no perspective divide.
        const Vector4f p = m.MultiplyVector4(Vector4f(c.point.x, c.point.y, c.point.z, 1));
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
        EXPECT_FLOAT_EQ(p.z, c.expected.z);
        EXPECT_FLOAT_EQ(p.w, 1.0f);
    }
}

bool TargetOf64x32(int32_t, float& width, float& height)
{
    // The sides differ so that a swap of width and height would show in both the viewport and the
    // projection.
    width = 64;
    height = 32;
    return true;
}

TEST(GUIClipStack, RepaintMapsTheTargetWithYZeroOnTop)
{
    // The parameter names have to be set up before the test looks up the clip matrix by name
    // further down.
    InitializeBuiltinShaderParamNames();
    CreateGUIDisplayStates();
    GfxDeviceNull device;
    // The global now points at a device on this test's stack, so it must be cleared again before
    // the function returns.
    SetGfxDevice(&device);
    GUIRepaintTargetSizeFunc previous = SetGUIRepaintTargetSizeFunc(&TargetOf64x32);
    GUIClipStack stack;
    // Type 7 is the repaint. For it BeginClip also sets the device's viewport, projection and clip
    // matrix, so a device and a target size must be in place first.
    InputEvent event = MakeEvent(7, Vector2f(0, 0), Vector2f(0, 0));
    stack.BeginClip(event);
    EXPECT_EQ(device.GetViewport(), RectInt(0, 0, 64, 32));
    const Matrix4x4f& projection = device.GetProjectionMatrix();
    // GUI y runs down while device y runs up: y maps to 1 - 2 * y / 32, so 8 gives 0.5, and x maps
    // to 2 * x / 64 - 1, so 32 gives 0.
    const struct
    {
        Vector3f gui;
        float ndcX, ndcY;
    } cases[] = {{Vector3f(0, 0, 0), -1, 1}, {Vector3f(64, 32, 0), 1, -1}, {Vector3f(32, 8, 0), 0, 0.5f}};
    for (const auto& c : cases)
    {
        const Vector3f p = projection.MultiplyPoint3(c.gui);
        EXPECT_NEAR(p.x, c.ndcX, 1e-5f);
        EXPECT_NEAR(p.y, c.ndcY, 1e-5f);
    }
    int index = -1;
    ASSERT_TRUE(FindBuiltinMatrixParam("orvix_GUIClipTextureMatrix", &index));
    EXPECT_TRUE(CompareApproximately(device.GetBuiltinState().matrices[index],
                                     ComputeGUIClipTextureMatrix(stack.GetVisibleRect())));
    EXPECT_EQ(device.GetBuiltinState().builtinsDirty, 1u);
    stack.EndClip(event);
    SetGUIRepaintTargetSizeFunc(previous);
    SetGfxDevice(nullptr);
    DestroyGUIDisplayStates();
}

TEST(GUIDisplayState, StatesStartAsDocumentedAndRefuseIndicesOutsideTheEight)
{
    CreateGUIDisplayStates();
    for (int32_t i = 0; i < kGUIDisplayCount; ++i)
    {
        GUIDisplayState* state = GetGUIDisplayState(i);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->displayIndex, i);
        EXPECT_EQ(state->GetEvent().type, 11);
        EXPECT_EQ(state->GetEvent().displayIndex, i);
        EXPECT_EQ(state->enabled, 1);
        EXPECT_EQ(state->keyboardFocusHere, 1);
        EXPECT_EQ(state->pixelsPerPoint, 1.0f);
        EXPECT_EQ(state->guiFlags, &GetGUIFlags());
    }
    // The flags are a single object that the eight states point to, so a change made through one
    // display's state is seen by the others.
    EXPECT_EQ(GetGUIFlags().hoverEnabled, 1);
    {
        // The capture covers exactly three refused calls, two lookups and one push, and each logs
        // one message, hence the count of 3.
        GUILogCapture log;
        EXPECT_EQ(GetGUIDisplayState(8), nullptr);
        EXPECT_EQ(GetGUIDisplayState(-1), nullptr);
        EXPECT_FALSE(PushCurrentGUIDisplay(8));
        // A refused push adds nothing to the stack, so a caller must not pop after a push that
        // returned false.
        EXPECT_EQ(GetCurrentGUIDisplayDepth(), 0);
        EXPECT_EQ(log.Count("outside 0 to 7"), 3u);
    }
    // The current state follows the stack and falls back to display 0.
    EXPECT_EQ(&GetCurrentGUIState(), GetGUIDisplayState(0));
    ASSERT_TRUE(PushCurrentGUIDisplay(3));
    EXPECT_EQ(&GetCurrentGUIState(), GetGUIDisplayState(3));
    PopCurrentGUIDisplay();
    EXPECT_EQ(&GetCurrentGUIState(), GetGUIDisplayState(0));

    // A container pass resets the parameters and counts the nesting; its end frees the texts.
    GUIDisplayState& state = *GetGUIDisplayState(2);
    GUIObjectState container;
    // The container and the state are first given values that differ from the reset ones, so the
    // checks after BeginContainer fail if a reset is left out.
    container.controlIDs = {5, 6};
    container.hasKeyboardControl = true;
    state.color = ColorRGBA(0, 0, 0, 0);
    state.enabled = 0;
    state.changed = 1;
    state.BeginContainer(container);
    // The state keeps a plain pointer to the caller's container, which therefore has to outlive
    // the pass; EndContainer sets the pointer back to null.
    EXPECT_EQ(state.currentContainer, &container);
    EXPECT_EQ(state.color, ColorRGBA(1, 1, 1, 1));
    EXPECT_EQ(state.enabled, 1);
    EXPECT_EQ(state.changed, 0);
    EXPECT_EQ(state.depth, 1);
    EXPECT_EQ(state.guiNesting, 1);
    EXPECT_EQ(container.passFlag, 1);
    EXPECT_EQ(container.firstKeyboardControl, -1);
    EXPECT_EQ(container.nextKeyboardControl, -1);
    EXPECT_FALSE(container.hasKeyboardControl);
    state.mouseTooltip = u"tip";
    state.EndContainer();
    EXPECT_EQ(state.currentContainer, nullptr);
    EXPECT_TRUE(state.mouseTooltip.empty());
    EXPECT_EQ(state.guiNesting, 0);
    DestroyGUIDisplayStates();
    EXPECT_FALSE(HasGUIDisplayStates());
}
} // namespace
