// GUI styles: which state draws, where image and text go, what a disabled label draws, the fallbacks'
// log entries, and the managed calls' refusals of missing records and out-of-range indices.
#include <gtest/gtest.h>

#include <vector>

#include "Modules/IMGUI/GUIResources.h"
#include "Modules/IMGUI/GUIState.h"
#include "Modules/IMGUI/GUIStyle.h"
#include "Modules/IMGUI/GUIStyleBindings.h"
#include "Modules/IMGUI/Tests/IMGUITestSupport.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TestSupport/FontEngineSetup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "Runtime/Objects/BaseClasses/NewObjectOfClass.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"

// Fake stacks would hide the managed objects' roots from the collector (for every test of this program).
extern "C" const char* __asan_default_options()
{
    // The sanitizer runtime calls this hook at start-up, before main, so the option applies to the
    // whole process without an environment variable.
    return "detect_stack_use_after_return=0";
}

namespace
{
// Passed to SelectGUIStyleState as its test for a usable background. It looks at the ID alone, so
// the cases need no texture objects; 0 counts as no background.
bool HasNonZeroBackground(const GUIStyleState& state)
{
    return state.background != 0;
}

TEST(GUIStyle, StateSelection)
{
    // Single bits, so that a case can combine them. Disabled and hover-switch-off are stated in
    // the negative: flags 0 means an enabled GUI with the hover switch on.
    enum
    {
        kHover = 1,
        kActive = 2,
        kOn = 4,
        kFocus = 8,
        kDisabled = 16,
        kHoverSwitchOff = 32,
    };
    const struct
    {
        const char* name;
        // Indices into GUIStyle::states that get a background. The choice depends on this list as
        // much as on the flags: hovering with {0, 1} gives the hover state, with {0} it falls back
        // to normal.
        std::vector<int32_t> withBackground;
        uint32_t flags;
        int32_t expected;
    } cases[] = {
        {"plain", {0}, 0, kGUIStateNormal},
        {"hovered", {0, 1}, kHover, kGUIStateHover},
        {"hover without its background", {0}, kHover, kGUIStateNormal},
        {"hover switch off", {0, 1}, kHover | kHoverSwitchOff, kGUIStateNormal},
        {"active and hovered", {0, 1, 2}, kHover | kActive, kGUIStateActive},
        {"active but not hovered never draws active", {0, 1, 2}, kActive, kGUIStateNormal},
        {"focused", {0, 1, 3}, kFocus, kGUIStateFocused},
        {"focused falls back on hover", {0, 1}, kFocus, kGUIStateHover},
        {"on", {0, 4}, kOn, kGUIStateOnNormal},
        {"on hovered", {0, 4, 5}, kOn | kHover, kGUIStateOnHover},
        {"on without on-normal background", {0}, kOn, kGUIStateNormal},
        {"disabled off", {0, 1, 2}, kDisabled | kHover | kActive, kGUIStateNormal},
        {"disabled on", {0, 4, 5, 6}, kDisabled | kOn | kHover | kActive, kGUIStateOnNormal},
        {"disabled on without on-normal", {0, 5}, kDisabled | kOn | kHover, kGUIStateNormal},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GUIStyle style;
        // 100 + index keeps the ID non-zero for index 0 too, where the bare index would read as no
        // background.
        for (int32_t index : c.withBackground)
            style.states[index].background = 100 + index;
        // The first two arguments are negated flags, the others are bits turned into bool. For
        // "disabled on" the call gets enabled false, the hover switch on, and hover, active and on
        // true; the answer is on-normal, because a disabled control takes neither hover nor
        // active.
        EXPECT_EQ(SelectGUIStyleState(style, !(c.flags & kDisabled), !(c.flags & kHoverSwitchOff), c.flags & kHover,
                                      c.flags & kActive, c.flags & kOn, c.flags & kFocus, &HasNonZeroBackground),
                  c.expected);
    }
}

TEST(GUIStyle, ContentRects)
{
    const struct
    {
        const char* name;
        Rectf content;
        Vector2f image, text;
        // In these cases position 0 puts the image left of the text, 1 puts it above, 2 shows the
        // image alone and 3 the text alone. Alignment 4 is the centre; 9 is out of range and falls
        // back to the top-left corner.
        int32_t position, alignment;
        Rectf imageRect, textRect;
    } cases[] = {
        // 64 x 64 above nothing in 32 x 100: scaled to 32 x 32 and centred horizontally.
        {"image above, no text", Rectf(0, 0, 32, 100), Vector2f(64, 64), Vector2f(0, 0), 1, 1, Rectf(0, 0, 32, 32),
         Rectf()},
        // Image left: the text starts one unit after the image, both centred on the taller.
        {"image left", Rectf(0, 0, 100, 20), Vector2f(16, 16), Vector2f(40, 10), 0, 0, Rectf(0, 0, 16, 16),
         Rectf(17, 3, 40, 10)},
        {"text only, alignment 4 centres", Rectf(10, 20, 100, 50), Vector2f(0, 0), Vector2f(40, 10), 3, 4, Rectf(),
         Rectf(40, 40, 40, 10)},
        {"alignment 9 is top-left", Rectf(10, 20, 100, 50), Vector2f(0, 0), Vector2f(40, 10), 3, 9, Rectf(),
         Rectf(10, 20, 40, 10)},
        {"image only, never grown", Rectf(0, 0, 100, 100), Vector2f(20, 10), Vector2f(0, 0), 2, 4,
         Rectf(40, 45, 20, 10), Rectf()},
    };
    // Worked numbers: beside the 16 high image, 10 high text starts at (16 - 10) / 2 = 3. Centred
    // in 100 x 50 at (10, 20), 40 x 10 text goes to x = 10 + 60 / 2 = 40 and y = 20 + 40 / 2 = 40.
    // The 20 x 10 image in 100 x 100 goes to (40, 45) at its own size.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const GUIContentRects r = CalcGUIContentRects(c.content, c.image, c.text, c.position, c.alignment, Vector2f());
        // Exact comparison works because the expected numbers are small whole floats and the
        // halvings that lead to them need no rounding.
        EXPECT_EQ(r.imageRect.x, c.imageRect.x);
        EXPECT_EQ(r.imageRect.y, c.imageRect.y);
        EXPECT_EQ(r.imageRect.width, c.imageRect.width);
        EXPECT_EQ(r.imageRect.height, c.imageRect.height);
        EXPECT_EQ(r.textRect.x, c.textRect.x);
        EXPECT_EQ(r.textRect.y, c.textRect.y);
        EXPECT_EQ(r.textRect.width, c.textRect.width);
        EXPECT_EQ(r.textRect.height, c.textRect.height);
    }
}

// What the checks need from one texture draw. Of the border, only the left value is kept.
struct TextureDraw
{
    Rectf rect;
    ColorRGBA tint;
    int32_t border;
};
// Global because the draw hook is a plain function pointer without a context argument. SetUp
// clears it, and a test that checks a second round of drawing has to clear it again.
std::vector<TextureDraw> s_Draws;
void RecordDraw(const Rectf& rect, Texture*, const RectOffset& border, const ColorRGBA& tint, Material*)
{
    s_Draws.push_back({rect, tint, border.left});
}

class GUIStyleObjectsTest : public ::testing::Test
{
protected:
    // The null device is set before a test can make a texture. The recording hook and the empty
    // draw list come last, so draws from an earlier test are not counted.
    void SetUp() override
    {
        ResetTextureDeviceCaps();
        m_Scope = new ObjectRegistryTestScope();
        StartFontClassesAndEngine();
        SetGfxDevice(&m_Device);
        CreateGUIDisplayStates();
        ResetGUIResourcesForTests();
        GUIStyleDrawHooks hooks;
        hooks.drawTexture = &RecordDraw;
        m_PreviousHooks = SetGUIStyleDrawHooks(hooks);
        s_Draws.clear();
    }
    // The hooks go back first, so RecordDraw is not left installed. The global device pointer is
    // cleared here because the device is a member of this fixture; otherwise the global would
    // point at a destroyed object once the fixture is gone.
    void TearDown() override
    {
        SetGUIStyleDrawHooks(m_PreviousHooks);
        DestroyGUIDisplayStates();
        ResetGUIResourcesForTests();
        delete m_Scope;
        TextRendering::CleanupFontEngine();
        SetGfxDevice(nullptr);
        Texture::CleanupClass();
        ResetTextureDeviceCaps();
    }
    ObjectRegistryTestScope* m_Scope = nullptr;
    GfxDeviceNull m_Device;
    GUIStyleDrawHooks m_PreviousHooks;
};

TEST_F(GUIStyleObjectsTest, ADisabledLabelDrawsTheNormalBackgroundAtHalfAlphaOnRepaintOnly)
{
    Texture2D* background = NewObjectOfClass<Texture2D>(4);
    ASSERT_TRUE(background->InitTexture(8, 8, 4, 0, 1, -1, 0));
    GUIStyle style;
    style.states[kGUIStateNormal].background = background->GetInstanceID();
    style.states[kGUIStateHover].background = background->GetInstanceID();
    style.offsets[kGUIOffsetBorder].left = 3;
    // The values are left, right, top and bottom. They differ from each other so that a mixed-up
    // side would show in the recorded rectangle.
    style.offsets[kGUIOffsetOverflow] = RectOffset{1, 2, 3, 4};
    GUIDisplayState& state = *GetGUIDisplayState(0);
    state.enabled = 0;
    state.color = ColorRGBA(1, 1, 1, 0.8f);
    NativeGUIContent content;
    content.tooltip = u"tip";

    // Type 0 is a mouse press and 7 the repaint. Both go through the same call, so a single
    // recorded draw shows that the press drew nothing.
    for (int32_t type : {0, 7})
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = Vector2f(15, 15);
        state.SetEvent(event);
        // The clip begins after SetEvent because it works on the state's current event. Its
        // EndClip follows in the same round, so no clip entry is carried into the next one.
        state.clipStack.BeginClip(state.GetEvent());
        DoGUILabel(state, Rectf(10, 10, 20, 10), content, style);
        state.clipStack.EndClip(state.GetEvent());
    }
    // Only the repaint drew: the overflow grows the rectangle, the disabled GUI halves the alpha.
    ASSERT_EQ(s_Draws.size(), 1u);
    // From (10, 10, 20, 10): x = 10 - 1, y = 10 - 3, width = 20 + 1 + 2, height = 10 + 3 + 4.
    EXPECT_EQ(s_Draws[0].rect.x, 9.0f);
    EXPECT_EQ(s_Draws[0].rect.y, 7.0f);
    EXPECT_EQ(s_Draws[0].rect.width, 23.0f);
    EXPECT_EQ(s_Draws[0].rect.height, 17.0f);
    // The GUI colour's 0.8 times 0.5 for the disabled GUI. The comparison has a tolerance because
    // 0.8 has no exact float.
    EXPECT_FLOAT_EQ(s_Draws[0].tint.a, 0.4f);
    EXPECT_EQ(s_Draws[0].border, 3);
    // The mouse lies over the label: its tooltip is kept.
    EXPECT_EQ(state.mouseTooltip, u"tip");

    // A background that no longer resolves is never drawn.
    DestroyObjectImmediate(background, false);
    // The first draw is dropped so that an empty list means this repaint drew nothing. The style
    // still holds the destroyed texture's instance ID.
    s_Draws.clear();
    InputEvent repaint;
    repaint.type = 7;
    state.SetEvent(repaint);
    DoGUILabel(state, Rectf(10, 10, 20, 10), content, style);
    EXPECT_TRUE(s_Draws.empty());
}

TEST_F(GUIStyleObjectsTest, FallbacksLogWhatIsMissing)
{
    // Made before the first call that may log, since it has to be in place to count the entries.
    GUILogCapture log;
    // No built-in resources here: the default font is missing.
    EXPECT_EQ(GetDefaultGUIFont(), nullptr);
    EXPECT_EQ(log.Count("Couldn't load default font or font material!"), 1u);
    EXPECT_EQ(GetGUIStyleFont(GUIStyle()), nullptr);
    EXPECT_EQ(GetDefaultGUISkinInstanceID(), 0);

    // A null content gives an empty record that can be read like any other, so drawing code gets
    // no text, no tooltip and image 0 instead of a failure.
    const NativeGUIContent& content = ConvertGUIContent(nullptr);
    EXPECT_EQ(log.Count("GUIContent is null. Use GUIContent.none."), 1u);
    EXPECT_TRUE(content.text.empty());
    EXPECT_TRUE(content.tooltip.empty());
    EXPECT_EQ(content.image, 0);
}

struct StyleManagedClasses
{
    KestromClass* style;
    KestromClass* state;
    KestromClass* content;
};

// Defines the managed classes on the first call and hands out the same ones afterwards, so the
// image is defined once per process however often a test asks.
const StyleManagedClasses& StyleClasses()
{
    static const StyleManagedClasses classes = []
    {
        KestromImage* image = KestromDefineImage("GUIStyleTests.dll");
        const KestromCorlibClasses& corlib = KestromCorlib();
        StyleManagedClasses c;
        c.style = KestromDefineClass(image, "OrvixEngine", "GUIStyle", nullptr);
        KestromAddField(c.style, "m_Ptr", &corlib.intPtrClass->type, 0x3);
        c.state = KestromDefineClass(image, "OrvixEngine", "GUIStyleState", nullptr);
        KestromAddField(c.state, "m_Ptr", &corlib.intPtrClass->type, 0x3);
        c.content = KestromDefineClass(image, "OrvixEngine", "GUIContent", nullptr);
        KestromAddField(c.content, "m_Text", &corlib.stringClass->type);
        KestromAddField(c.content, "m_Image", &corlib.objectClass->type);
        KestromAddField(c.content, "m_Tooltip", &corlib.stringClass->type);
        return c;
    }();
    return classes;
}

// The cast checks nothing: Call has to match the signature of the registered function exactly, or
// the call through it is undefined behaviour.
template <class Call> Call Lookup(const char* name)
{
    return reinterpret_cast<Call>(RuntimeLookupInternalCall(name));
}

TEST(GUIStyleBindings, MissingRecordsRaiseGetRefAndIndicesOutsideTheRecordAreRefused)
{
    // Registration comes first, because the lookups below find calls by name among those already
    // registered.
    RegisterGUIStyleInternalCalls();
    ScriptingRuntime::RegisterInternalCalls();
    typedef void (*ObjectCall)(ScriptingObjectPtr);
    typedef float (*FloatGetter)(ScriptingObjectPtr);
    // The pointer calls answer through their last argument, so a successful call overwrites what
    // the previous one left in address.
    typedef void (*PtrCall)(ScriptingObjectPtr, int32_t, void**);
    const ObjectCall init = Lookup<ObjectCall>("OrvixEngine.GUIStyle::Init");
    const ObjectCall cleanup = Lookup<ObjectCall>("OrvixEngine.GUIStyle::Cleanup");
    const FloatGetter fixedWidth = Lookup<FloatGetter>("OrvixEngine.GUIStyle::get_fixedWidth");
    const PtrCall statePtr = Lookup<PtrCall>("OrvixEngine.GUIStyle::INTERNAL_CALL_GetStyleStatePtr");
    const PtrCall offsetPtr = Lookup<PtrCall>("OrvixEngine.GUIStyle::INTERNAL_CALL_GetRectOffsetPtr");
    ASSERT_NE(init, nullptr);
    ASSERT_NE(statePtr, nullptr);

    ScriptingObjectPtr style = CreateScriptingObject(StyleClasses().style);
    init(style);
    // Init has made the native record and stored its address in the managed object. This pointer
    // is good until cleanup(style) below.
    GUIStyle* native = static_cast<GUIStyle*>(static_cast<void*>(GetCachedPtrFromScriptingObject(style)));
    ASSERT_NE(native, nullptr);
    EXPECT_TRUE(native->richText);
    EXPECT_TRUE(native->stretchWidth);
    EXPECT_FALSE(native->stretchHeight);
    EXPECT_EQ(native->states[kGUIStateOnFocused].textColor, ColorRGBA(0, 0, 0, 1));
    void* address = nullptr;
    // 7 is the last state and 3 the last offset. The address lies inside the style's own record
    // and is not that of a copy, so it is valid only while the record lives.
    statePtr(style, 7, &address);
    EXPECT_EQ(address, &native->states[7]);
    offsetPtr(style, 3, &address);
    EXPECT_EQ(address, &native->offsets[kGUIOffsetOverflow]);

    // The nearest indices on both sides of each range: states accept 0 to 7 and offsets 0 to 3.
    const struct
    {
        int32_t index;
        PtrCall call;
    } outside[] = {{8, statePtr}, {-1, statePtr}, {4, offsetPtr}, {-1, offsetPtr}};
    for (const auto& c : outside)
    {
        const RaisedException raised = CatchRaised([&] { c.call(style, c.index, &address); });
        EXPECT_EQ(raised.className, "IndexOutOfRangeException") << c.index;
    }

    // The managed object outlives its native record, which leaves a wrapper without a record for
    // the next check.
    cleanup(style);
    // A wrapper without a record and a null object have to fail alike. The null is spelled as a
    // ScriptingObjectPtr because the braced list needs a single element type.
    for (ScriptingObjectPtr target : {style, ScriptingObjectPtr(nullptr)})
    {
        const RaisedException raised = CatchRaised([&] { fixedWidth(target); });
        EXPECT_EQ(raised.className, "NullReferenceException");
        EXPECT_EQ(raised.message, "GetRef");
    }

    // A state lent by a style is not freed by its wrapper's cleanup; one made by Init is.
    const ObjectCall stateInit = Lookup<ObjectCall>("OrvixEngine.GUIStyleState::Init");
    const ObjectCall stateCleanup = Lookup<ObjectCall>("OrvixEngine.GUIStyleState::Cleanup");
    ScriptingObjectPtr owner = CreateScriptingObject(StyleClasses().style);
    init(owner);
    statePtr(owner, 2, &address);
    ScriptingObjectPtr lent = CreateScriptingObject(StyleClasses().state);
    SetCachedPtrOfScriptingObject(lent, address);
    // State 2 is part of the owner's record. Freeing it here would release an address in the
    // middle of that allocation, so Cleanup has to tell lent states from owned ones.
    stateCleanup(lent);
    ScriptingObjectPtr own = CreateScriptingObject(StyleClasses().state);
    stateInit(own);
    EXPECT_NE(GetCachedPtrFromScriptingObject(own), nullptr);
    stateCleanup(own);
    EXPECT_EQ(GetCachedPtrFromScriptingObject(own), nullptr);
    // The owner goes last, since the lent state lies in its record.
    cleanup(owner);
}
} // namespace
