// Render targets of the GLES device on the scripted driver: cached framebuffers,
// deferred switches and load actions, mip clamping, and the storage behind
// render surfaces (shared by aliases, comparison sampling, stencil renderbuffers).
#include <gtest/gtest.h>

#include <functional>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/RecordingDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"

namespace
{
// Drives the device's render-target calls against a driver that only records them, then checks the
// GL calls that were logged and the surfaces the device reports as active. The first fixture
// registers one two-mip texture and a 64x64 colour surface over it, and its tests switch, clear,
// resolve and destroy through the same setup struct. A second fixture adds a depth surface to
// follow when a stencil clear is skipped, and a third creates surfaces itself to check their
// storage. A switch is carried out only at the next clear, so tests clear where they need the
// framebuffer bound, and empty the log just before the step they measure.
class RenderTargetTest : public RecordingDeviceTest
{
protected:
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        GfxLogCapture quiet;
        ASSERT_TRUE(InitDevice());
        m_Texture.name = 7;
        m_Texture.mipCount = 2;
        // The map is given the address of a fixture member, not a heap record, so the entry must
        // not outlive the fixture.
        GetBackendTextureMap().Set(kTextureID, &m_Texture);
        m_Color.textureID = kTextureID;
        m_Color.width = 64;
        m_Color.height = 64;
        m_Color.samples = 1;
        m_Color.dim = 2;
        m_Color.colorSurface = 1;
        m_Setup.color[0] = &m_Color;
        m_Setup.colorCount = 1;
        // Face and slice of -1 select neither a cube face nor an array slice, so the texture is
        // attached as a plain 2D one.
        m_Setup.cubemapFace = -1;
        m_Setup.depthSlice = -1;
        // Device start-up and the registration above log calls of their own; dropping them lets
        // each test count from zero.
        Rec().log.clear();
    }
    void TearDown() override
    {
        // The entry goes before the base class tears the device down, while the texture record it
        // points to still exists.
        GetBackendTextureMap().Remove(kTextureID);
        RecordingDeviceTest::TearDown();
    }
    // Frame counter 0 goes up by one for each real target switch and stays put for a repeated one,
    // so tests compare it with a value read beforehand.
    int64_t Switches() const { return m_Device->GetFrameStats().frameCounters[0]; }
    // A depth surface over the fixture's texture.
    static RenderSurfaceGLES TextureDepthSurface(int width, int height)
    {
        RenderSurfaceGLES depth{};
        depth.textureID = kTextureID;
        depth.width = width;
        depth.height = height;
        depth.samples = 1;
        depth.dim = 2;
        return depth;
    }

    static constexpr TextureID kTextureID = 4242;
    TextureGLES m_Texture;
    RenderSurfaceGLES m_Color{};
    RenderTargetSetup m_Setup = {};
};

TEST_F(RenderTargetTest, TheSameTargetsTwiceSendAndCountNothing)
{
    const int64_t before = Switches();
    m_Device->SetRenderTargetsImpl(m_Setup);
    EXPECT_EQ(CountCalls("glGenFramebuffers"), 1u);
    EXPECT_EQ(Switches(), before + 1);
    Rec().log.clear();
    // The setup equals the one already active, so the call returns with an empty log and the
    // counter still at before + 1.
    m_Device->SetRenderTargetsImpl(m_Setup);
    EXPECT_TRUE(Rec().log.empty());
    EXPECT_EQ(Switches(), before + 1);
    EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0), &m_Color);
    EXPECT_EQ(m_Device->GetActiveRenderTargetCount(), 1);

    // Back to the back buffer and again to the texture: its framebuffer is reused.
    m_Device->BeginFrame();
    m_Device->SetRenderTargetsImpl(m_Setup);
    EXPECT_EQ(CountCalls("glGenFramebuffers"), 0u);
    // Two framebuffers are held: the back buffer's and the one made for the texture by the first
    // call. A third would mean the cache had missed.
    EXPECT_EQ(m_Device->Framebuffers().GetFramebufferCount(), 2u);
}

TEST_F(RenderTargetTest, AMipBeyondTheTextureAttachesItsLastMip)
{
    // The texture has 2 mips, numbered 0 and 1. A request for mip 3 is therefore clamped to 1, the
    // last argument of the attach call; the 7 before it is the fixture's texture name.
    m_Setup.mipLevel = 3;
    m_Device->SetRenderTargetsImpl(m_Setup);
    EXPECT_EQ(Rec().LinesStartingWith("glFramebufferTexture2D"),
              (std::vector<std::string>{"glFramebufferTexture2D(0x8D40, 0x8CE0, 0xDE1, 7, 1)"}));
}

TEST_F(RenderTargetTest, TheSwitchWaitsForTheFirstClear)
{
    m_Device->SetRenderTargetsImpl(m_Setup);
    EXPECT_EQ(CountCalls("glBindFramebuffer"), 2u); // bound to attach, then the previous one restored
    // The third bind is the deferred switch itself, carried out because the clear needs its
    // target. The search text "glClear(" keeps its parenthesis so that calls such as glClearColor
    // are not counted.
    m_Device->Clear(kGfxClearColor, ColorRGBA{1, 0, 0, 1}, 1.0f, 0);
    EXPECT_EQ(CountCalls("glBindFramebuffer"), 3u);
    EXPECT_EQ(CountCalls("glClear("), 1u);
}

TEST_F(RenderTargetTest, AFullSizeClearReplacesTheLoadTimeClear)
{
    // The clear at load time is expected with this capability set, for a surface whose old
    // contents are not wanted. When the caller's own clear covers the whole target, the two
    // collapse into one.
    GetGraphicsCapsGLES().isPowerVROrMali = true;
    struct Case
    {
        RectInt viewport;
        size_t clears;
    } const cases[] = {
        {RectInt(0, 0, 64, 64), 1u},
        {RectInt(0, 0, 32, 64), 2u}, // a partial clear keeps the load-time clear of the rest
    };
    for (const Case& c : cases)
    {
        // Going back to the back buffer makes the next SetRenderTargetsImpl a real switch; with
        // the same target still active it would do nothing and the load action would not be looked
        // at.
        m_Device->BeginFrame();
        // Set again for each row, because the clear of the row before has turned the action into
        // kLoadActionLoad. That change keeps a later bind in the same frame from discarding what
        // was drawn.
        m_Color.loadAction = kLoadActionDontCare;
        m_Device->SetRenderTargetsImpl(m_Setup);
        m_Device->SetViewport(c.viewport);
        Rec().log.clear();
        m_Device->Clear(kGfxClearColor, ColorRGBA{0, 0, 1, 1}, 1.0f, 0);
        EXPECT_EQ(CountCalls("glClear("), c.clears) << c.viewport.width;
        EXPECT_EQ(m_Color.loadAction, kLoadActionLoad);
    }
}

TEST_F(RenderTargetTest, ASurfaceWithoutStorageTurnsColourOff)
{
    // With the flag set, the target counts as having no colour. Blend states applied afterwards
    // get write mask 0, and a colour-only clear has nothing left to clear, so no glClear is sent.
    m_Color.flags = kRenderSurfaceGLESNoStorage;
    m_Device->SetRenderTargetsImpl(m_Setup);
    m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendState()));
    EXPECT_EQ(m_Device->GetDeviceState().GetBlend()->WriteMask(0), 0);
    m_Device->Clear(kGfxClearColor, ColorRGBA{0, 0, 1, 1}, 1.0f, 0);
    EXPECT_EQ(CountCalls("glClear("), 0u);
}

// Framebuffer objects belong to one GL context and cannot be deleted from another. Destroying a
// surface therefore deletes only what the current context holds; the rest waits until the device
// switches to the context that owns it.
TEST_F(RenderTargetTest, ASurfaceUsedInASecondContextLosesItsFramebuffersThereOnTheNextSwitch)
{
    // Draw into the texture in a second context, then return to the master.
    s_Context = 0xB;
    // The driver's current context is changed first and the device told second, here and at each
    // later switch, so that the device issues its calls while the matching context is current.
    m_Device->SetDefaultFramebuffer(reinterpret_cast<void*>(uintptr_t(0xB)));
    m_Device->SetRenderTargetsImpl(m_Setup);
    EXPECT_EQ(CountCalls("glGenFramebuffers"), 1u);
    s_Context = 0xA;
    m_Device->SetDefaultFramebuffer(reinterpret_cast<void*>(ContextTableGLES::kMasterKey));
    EXPECT_EQ(m_Device->GetContextTable()->GetCount(), 2u);

    GfxLogCapture log;
    Rec().log.clear();
    m_Device->DestroyRenderSurfacePlatform(&m_Color);
    EXPECT_EQ(CountCalls("glDeleteFramebuffers"), 0u); // the master never drew into it
    s_Context = 0xB;
    m_Device->SetDefaultFramebuffer(reinterpret_cast<void*>(uintptr_t(0xB)));
    EXPECT_EQ(CountCalls("glDeleteFramebuffers"), 1u);
    EXPECT_EQ(m_Device->Framebuffers().GetFramebufferCount(), 1u); // the back buffer's
    // The test ends on the master context again, so the fixture's teardown runs where its set-up
    // did.
    s_Context = 0xA;
    m_Device->SetDefaultFramebuffer(reinterpret_cast<void*>(ContextTableGLES::kMasterKey));
}

TEST_F(RenderTargetTest, DepthIsResolvedByABlitOnlyWhereTheDriverBlits)
{
    // The destination is 32x16 while the active target is 64x64, so the rectangle in the logged
    // blit shows that the size comes from the destination.
    RenderSurfaceGLES depth = TextureDepthSurface(32, 16);
    m_Device->SetRenderTargetsImpl(m_Setup);
    GetGraphicsCapsGLES().hasBlitFramebuffer = false;
    Rec().log.clear();
    m_Device->ResolveDepthIntoTexture(&depth, nullptr);
    EXPECT_EQ(CountCalls("glBlitFramebuffer"), 0u);

    GetGraphicsCapsGLES().hasBlitFramebuffer = true;
    m_Device->ResolveDepthIntoTexture(&depth, nullptr);
    // The whole destination, depth only (GL_DEPTH_BUFFER_BIT), nearest.
    EXPECT_EQ(Rec().LinesStartingWith("glBlitFramebuffer"),
              (std::vector<std::string>{"glBlitFramebuffer(0, 0, 32, 16, 0, 0, 32, 16, 0x100, 0x2600)"}));
    // A null destination is ignored. The log was not emptied since the blit above, so the count
    // stays at 1.
    m_Device->ResolveDepthIntoTexture(nullptr, nullptr);
    EXPECT_EQ(CountCalls("glBlitFramebuffer"), 1u);
    // The surface is a local of this test, so the device has to let go of it before the scope
    // ends.
    m_Device->DestroyRenderSurfacePlatform(&depth);
}

TEST_F(RenderTargetTest, DestroyingTheActiveTargetFallsBackToTheBackBuffer)
{
    m_Device->SetRenderTargetsImpl(m_Setup);
    // The clear carries out the deferred switch, so the texture's framebuffer really is bound when
    // its surface is destroyed. The device then has to leave it, with a warning, and end on
    // framebuffer 0.
    m_Device->Clear(kGfxClearColor, ColorRGBA{0, 0, 0, 1}, 1.0f, 0);
    GfxLogCapture log;
    Rec().log.clear();
    m_Device->DestroyRenderSurfacePlatform(&m_Color);
    EXPECT_TRUE(log.Contains("RenderTexture warning: Destroying active render texture. Switching to main context."));
    EXPECT_EQ(CountCalls("glDeleteFramebuffers"), 1u);
    EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0), &m_Device->Framebuffers().GetBackBufferColor());
    EXPECT_EQ(Rec().LinesStartingWith("glBindFramebuffer").back(), "glBindFramebuffer(0x8CA9, 0)");
}

// Activating no render texture sets null surfaces: they are the back buffer's, so a clear after it
// clears the back buffer's colour in the back buffer's framebuffer (not in a new one without storage).
TEST_F(RenderTargetTest, NullSurfacesAreTheBackBuffers)
{
    m_Device->SetRenderTargetsImpl(m_Setup);
    // As above, this makes the texture's framebuffer the bound one; the clear at the end then has
    // to bind framebuffer 0 again to reach the back buffer.
    m_Device->Clear(kGfxClearColor, ColorRGBA{0, 0, 0, 1}, 1.0f, 0);
    RenderTargetSetup none = m_Setup;
    none.color[0] = nullptr;
    none.depth = nullptr;
    none.cubemapFace = 0; // what a caller without a cubemap passes; the back buffer has none
    none.depthSlice = 0;
    m_Device->SetRenderTargetsImpl(none);
    EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0), &m_Device->Framebuffers().GetBackBufferColor());
    EXPECT_EQ(m_Device->GetActiveRenderDepthSurface(), &m_Device->Framebuffers().GetBackBufferDepth());
    Rec().log.clear();
    m_Device->Clear(kGfxClearColor, ColorRGBA{0, 0, 1, 1}, 1.0f, 0);
    EXPECT_EQ(CountCalls("glClear("), 1u);
    EXPECT_EQ(Rec().LinesStartingWith("glBindFramebuffer").back(), "glBindFramebuffer(0x8CA9, 0)");
}

// A stencil-only clear is left out where the target's stencil is known to hold the value: cleared
// whole to it, and nothing since that may have written any stencil buffer.
class StencilClearTest : public RenderTargetTest
{
protected:
    void SetUp() override
    {
        RenderTargetTest::SetUp();
        // Texture ID 0 asks for a depth surface with storage of its own instead of a texture. It
        // matches the colour surface's 64x64 and single sample, since both are attached together.
        m_Depth = m_Device->CreateRenderDepthSurface(0, 64, 64, 1, 1, 2, 2, 0);
        m_Setup.depth = m_Depth;
        m_Device->BeginFrame();
        // This comes after BeginFrame, which returns to the back buffer and would undo the switch.
        m_Device->SetRenderTargetsImpl(m_Setup);
    }
    void TearDown() override
    {
        m_Device->BeginFrame(); // off the surface before it goes
        m_Device->DestroyRenderSurface(m_Depth);
        RenderTargetTest::TearDown();
    }
    // Sets the same pass operation and write mask for both faces. The reference is 1 while the
    // tests clear stencil to 0, so a replacing draw really would change the stored value.
    void SetStencil(bool enabled, uint8_t pass, uint8_t writeMask)
    {
        GfxStencilState state;
        state.stencilEnable = enabled ? 1 : 0;
        state.writeMask = writeMask;
        state.front[1] = state.back[1] = pass;
        m_Device->SetStencilState(m_Device->CreateStencilState(state), 1);
    }
    void Draw() { m_Device->DrawNullGeometry(kPrimitiveTriangles, 3, 1); }

    RenderSurfaceHandle m_Depth = nullptr;
};

// Each row clears everything with stencil 0, runs one step, and then clears again. The second
// clear may drop its stencil part only if the step cannot have written stencil and the value asked
// for is still 0. The masks in the expected calls are 0x4000 for colour, 0x400 for stencil and
// 0x100 for depth.
TEST_F(StencilClearTest, AStencilOnlyClearIsLeftOutOnlyWhileTheStencilHoldsTheValue)
{
    enum
    {
        kKeep = 0,
        kReplace = 2,
    };
    struct Case
    {
        const char* what;
        std::function<void()> between;
        uint32_t flags;    // of the second clear
        uint32_t stencil;  // the second clear's value
        const char* clear; // the glClear sent for it, or null
    };
    const Case cases[] = {
        {"nothing in between", [] {}, kGfxClearStencil, 0, nullptr},
        {"a draw testing stencil without writing it",
         [this]
         {
             // The test is on with a full write mask, but the keep operation leaves the stored
             // value alone. The next two rows block a replace in the other ways: by a write mask
             // of 0 and by switching the test off.
             SetStencil(true, kKeep, 0xFF);
             Draw();
         },
         kGfxClearStencil, 0, nullptr},
        {"a draw that would replace stencil but has no write mask",
         [this]
         {
             SetStencil(true, kReplace, 0);
             Draw();
         },
         kGfxClearStencil, 0, nullptr},
        {"a draw that would replace stencil with the stencil test off",
         [this]
         {
             SetStencil(false, kReplace, 0xFF);
             Draw();
         },
         kGfxClearStencil, 0, nullptr},
        {"colour with the stencil: only the colour", [] {}, kGfxClearColor | kGfxClearStencil, 0, "glClear(0x4000)"},
        {"a masked draw writing stencil",
         [this]
         {
             SetStencil(true, kReplace, 0xFF);
             Draw();
         },
         kGfxClearStencil, 0, "glClear(0x400)"},
        {"another value", [] {}, kGfxClearStencil, 1, "glClear(0x400)"},
        {"depth with the stencil: one whole clear", [] {}, kGfxClearDepthStencil, 0, "glClear(0x500)"},
        {"a depth blit into another surface",
         [this]
         {
             // The blit copies depth only and goes to a different surface, yet it still ends what
             // is known about the stencil, so the next clear is sent.
             RenderSurfaceGLES depth = TextureDepthSurface(64, 64);
             m_Device->ResolveDepthIntoTexture(&depth, nullptr);
             m_Device->DestroyRenderSurfacePlatform(&depth);
         },
         kGfxClearStencil, 0, "glClear(0x400)"},
        {"a state reset (as after a plugin's own GL)", [this] { m_Device->InvalidateState(); }, kGfxClearStencil, 0,
         "glClear(0x400)"},
        {"the end of the frame (the shell's GL follows)", [this] { m_Device->EndFrame(); }, kGfxClearStencil, 0,
         "glClear(0x400)"},
        {"another target's stencil cleared, then back",
         [this]
         {
             RenderSurfaceHandle other = m_Device->CreateRenderDepthSurface(0, 64, 64, 1, 1, 2, 2, 0);
             RenderTargetSetup setup = m_Setup;
             setup.depth = other;
             // What is known covers one target at a time. The second target is cleared to the same
             // 0 and nothing touches the first one's stencil, but after the return its clear is
             // sent all the same.
             m_Device->SetRenderTargetsImpl(setup);
             m_Device->Clear(kGfxClearStencil, ColorRGBA{0, 0, 0, 1}, 1.0f, 0);
             m_Device->SetRenderTargetsImpl(m_Setup);
             // Destroyed only after the switch back; destroying the active target would move the
             // device to the back buffer, and the second clear would land there.
             m_Device->DestroyRenderSurface(other);
         },
         kGfxClearStencil, 0, "glClear(0x400)"},
    };
    for (const Case& c : cases)
    {
        // Without this capability the depth resolve sends no blit, and the row that relies on one
        // would test nothing.
        GetGraphicsCapsGLES().hasBlitFramebuffer = true;
        m_Device->Clear(kGfxClearAll, ColorRGBA{0, 0, 0, 1}, 1.0f, 0);
        c.between();
        Rec().log.clear();
        m_Device->Clear(c.flags, ColorRGBA{0, 0, 0, 1}, 1.0f, c.stencil);
        const std::vector<std::string> expected =
            c.clear != nullptr ? std::vector<std::string>{c.clear} : std::vector<std::string>{};
        EXPECT_EQ(Rec().LinesStartingWith("glClear("), expected) << c.what;
        if (c.clear == nullptr)
        {
            EXPECT_EQ(CountCalls("glStencil"), 0u) << c.what; // no write mask forced for nothing
        }
        // Turns the stencil test off with a full mask again, so no row starts from the stencil
        // state the row before it left.
        SetStencil(false, kKeep, 0xFF);
    }
}

// The scissor decides whether the first clear is whole. The rectangle from -8 to 92 contains the
// 64x64 target and counts; the one starting at y 8 misses eight rows and does not.
TEST_F(StencilClearTest, OnlyAClearOverTheWholeTargetMakesTheStencilKnown)
{
    struct Case
    {
        RectInt scissor;
        bool known;
    } const cases[] = {
        {RectInt(0, 0, 64, 64), true},
        {RectInt(-8, -8, 100, 100), true},
        {RectInt(0, 0, 32, 64), false},
        {RectInt(0, 8, 64, 56), false},
    };
    for (const Case& c : cases)
    {
        m_Device->SetScissorRect(c.scissor);
        m_Device->Clear(kGfxClearAll, ColorRGBA{0, 0, 0, 1}, 1.0f, 0);
        // The scissor is off before the second clear, so only the first clear's coverage differs
        // between rows.
        m_Device->DisableScissor();
        Rec().log.clear();
        m_Device->Clear(kGfxClearStencil, ColorRGBA{0, 0, 0, 1}, 1.0f, 0);
        // From the second row on, the stencil is already known to be 0 when the row starts. A
        // partial clear drops that knowledge even though it writes the same 0, so the stencil
        // clear after it is sent.
        EXPECT_EQ(CountCalls("glClear("), c.known ? 0u : 1u) << c.scissor.width << "x" << c.scissor.height;
        // Unscissored, that clear made it known in turn.
        m_Device->Clear(kGfxClearAll, ColorRGBA{0, 0, 0, 1}, 1.0f, 0);
    }
}

class SurfaceStorageTest : public RecordingDeviceTest
{
protected:
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        GfxLogCapture quiet;
        ASSERT_TRUE(InitDevice());
        Rec().log.clear();
    }
};

TEST_F(SurfaceStorageTest, AnAliasSharesTheTextureUntilTheLastUserReleasesIt)
{
    const TextureID own = m_Device->CreateTextureID(), alias = m_Device->CreateTextureID();
    RenderSurfaceHandle surface = m_Device->CreateRenderColorSurface(own, 16, 16, 1, 1, 2, 0, 0);
    const TextureGLES* record = static_cast<const TextureGLES*>(GetBackendTextureMap().Get(own));
    ASSERT_NE(record, nullptr);
    // Copied out of the record, because the record leaves the map when its surface is destroyed.
    const GLuint name = record->name;
    EXPECT_EQ(record->graphicsFormat, 8); // render-texture format 0 is RGBA8
    // The alias gets a record of its own under its own ID, but with the same GL name. The texture
    // may be deleted only when the second of the two surfaces goes, whichever that is.
    RenderSurfaceHandle aliased = AliasRenderSurface(*m_Device, alias, surface);
    const TextureGLES* copy = static_cast<const TextureGLES*>(GetBackendTextureMap().Get(alias));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, name);

    // The alias goes first: only its ID's record goes with it.
    Rec().log.clear();
    m_Device->DestroyRenderSurface(aliased);
    EXPECT_EQ(GetBackendTextureMap().Get(alias), nullptr);
    EXPECT_NE(GetBackendTextureMap().Get(own), nullptr);
    EXPECT_EQ(CountCalls("glDeleteTextures"), 0u);
    m_Device->DestroyRenderSurface(surface);
    EXPECT_EQ(GetBackendTextureMap().Get(own), nullptr);
    EXPECT_EQ(CountCalls("glDeleteTextures"), 1u);
}

TEST_F(SurfaceStorageTest, AliasingAnIDWithoutTextureIsRefused)
{
    RenderSurfaceGLES unknown{};
    unknown.textureID = 987654; // never registered
    unknown.colorSurface = 1;
    const TextureID alias = m_Device->CreateTextureID();
    GfxLogCapture log;
    RenderSurfaceHandle aliased = AliasRenderSurface(*m_Device, alias, &unknown);
    EXPECT_TRUE(log.Contains("texture ID 987654 has no texture"));
    EXPECT_EQ(GetBackendTextureMap().Get(alias), nullptr);
    // Refusal still returns a handle, but no texture was registered for it, so the surface is just
    // deallocated rather than destroyed.
    m_Device->DeallocRenderSurface(aliased);
}

TEST_F(SurfaceStorageTest, FormatsOutsideTheTablesFailCreation)
{
    // Render-texture formats run 0-27 and depth formats 0-2; anything else would
    // be read from outside the format tables.
    const struct
    {
        bool color;
        int format;
    } cases[] = {{true, 28}, {true, -1}, {false, 3}, {false, -1}};
    for (const auto& c : cases)
    {
        GfxLogCapture log;
        RenderSurfaceHandle surface = c.color ? m_Device->CreateRenderColorSurface(0, 8, 8, 1, 1, 2, c.format, 0)
                                              : m_Device->CreateRenderDepthSurface(0, 8, 8, 1, 1, 2, c.format, 0);
        // A failed creation does not return null: the surface comes back with a failure flag, one
        // message is logged, no renderbuffer is made, and the caller still has to destroy it.
        EXPECT_NE(surface->flags & kSurfaceCreateFailed, 0u) << c.format;
        EXPECT_EQ(log.Messages().size(), 1u) << c.format;
        EXPECT_EQ(CountCalls("glGenRenderbuffers"), 0u) << c.format;
        m_Device->DestroyRenderSurface(surface);
    }
}

TEST_F(SurfaceStorageTest, DepthSurfaces)
{
    struct Case
    {
        const char* what;
        bool texture;
        uint32_t flags;
        int samples;
        bool packedDepthStencil;
        size_t compareCalls;  // comparison sampling set on the texture
        size_t renderbuffers; // made for a surface without texture
    };
    // Comparison sampling is expected only on a single-sampled texture created with flag bit 3.
    // Surfaces without a texture need one renderbuffer when depth and stencil are packed, and two
    // when they are not.
    const Case cases[] = {
        {"shadow map, one sample", true, 1u << 3, 1, true, 1, 0},
        {"shadow map, four samples", true, 1u << 3, 4, true, 0, 0},
        {"plain depth texture", true, 0, 1, true, 0, 0},
        {"renderbuffer with packed depth-stencil", false, 0, 1, true, 0, 1},
        {"renderbuffer without packed depth-stencil: a separate stencil", false, 0, 1, false, 0, 2},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCapsGLES().hasPackedDepthStencil = c.packedDepthStencil;
        GetGraphicsCapsGLES().maxSamples = 4;
        Rec().log.clear();
        const TextureID texture = c.texture ? m_Device->CreateTextureID() : 0;
        RenderSurfaceHandle surface = m_Device->CreateRenderDepthSurface(texture, 16, 16, c.samples, 1, 2, 1, c.flags);
        // The arguments are GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE and, in decimal,
        // GL_COMPARE_REF_TO_TEXTURE (0x884E).
        EXPECT_EQ(CountCalls("glTexParameteri(0xDE1, 0x884C, 34894)"), c.compareCalls) << c.what;
        EXPECT_EQ(CountCalls("glGenRenderbuffers"), c.renderbuffers) << c.what;
        EXPECT_EQ(static_cast<RenderSurfaceGLES*>(surface)->format, 87) << c.what;
        m_Device->DestroyRenderSurface(surface);
    }
}
} // namespace
