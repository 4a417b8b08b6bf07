// Render state of the GLES device on the scripted driver: shared state
// records, what each set sends, winding, culling, bias and texture units.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/BackBufferBlitterGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/RecordingDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"

namespace
{
// Turns state descriptions into device records, applies them, and compares the GL commands the
// recording driver logs with what should have changed. Equal descriptions yield one shared record,
// and the device state remembers what it last applied, so a repeated set sends nothing. What is
// applied can differ from what was asked for, because missing colour or depth storage, forced
// culling and the global depth bias replace or adjust the requested record. The fixture starts
// with an empty log, and tests empty it again wherever only the next step's commands matter.
class DeviceStateTest : public RecordingDeviceTest
{
protected:
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        InitDeviceWithEmptyLog();
    }
    // Gives every render target the same factors and write mask, so a test can vary one value and
    // know that nothing else in the description differs.
    static GfxBlendState Blend(uint8_t writeMask, uint8_t sourceFactor = 1, uint8_t destinationFactor = 0)
    {
        GfxBlendState state;
        for (auto& target : state.renderTargetBlend)
        {
            target[1] = sourceFactor;
            target[2] = destinationFactor;
            target[3] = 1;
            target[7] = writeMask;
        }
        return state;
    }
    static GfxRasterState Raster(int cull, int bias, float slope = 0.0f)
    {
        GfxRasterState state;
        state.cullMode = cull;
        state.depthBias = bias;
        state.slopeScaledDepthBias = slope;
        return state;
    }
};

TEST_F(DeviceStateTest, EqualDescriptionsShareOneRecord)
{
    // Pointers are compared, not contents: both calls must return the same record. The lines
    // expecting inequality change a single value, such as write mask 15 to 7 or bias 3 to 4, to
    // show that it is part of the lookup.
    EXPECT_EQ(m_Device->CreateBlendState(Blend(15, 5, 6)), m_Device->CreateBlendState(Blend(15, 5, 6)));
    EXPECT_NE(m_Device->CreateBlendState(Blend(15, 5, 6)), m_Device->CreateBlendState(Blend(7, 5, 6)));
    GfxDepthState depth;
    EXPECT_EQ(m_Device->CreateDepthState(depth), m_Device->CreateDepthState(depth));
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    EXPECT_EQ(m_Device->CreateStencilState(stencil), m_Device->CreateStencilState(stencil));
    EXPECT_EQ(m_Device->CreateRasterState(Raster(1, 3)), m_Device->CreateRasterState(Raster(1, 3)));
    EXPECT_NE(m_Device->CreateRasterState(Raster(1, 3)), m_Device->CreateRasterState(Raster(1, 4)));
}

TEST_F(DeviceStateTest, BlendWithoutColourOutputAndWithoutColourStorage)
{
    // Target 0 writing nothing selects the device's no-colour state.
    m_Device->SetBlendState(m_Device->CreateBlendState(Blend(0, 5, 6)));
    EXPECT_EQ(m_Device->GetDeviceState().GetBlend(), m_Device->GetDeviceState().GetNoColorBlend());
    EXPECT_EQ(Rec().LinesStartingWith("glColorMask"), (std::vector<std::string>{"glColorMask(0, 0, 0, 0)"}));

    // A target without colour storage keeps the blend but masks every channel.
    m_Device->PendingTarget().colorHasStorage = false;
    m_Device->SetBlendState(m_Device->CreateBlendState(Blend(15, 5, 6)));
    const BlendStateGLES* applied = m_Device->GetDeviceState().GetBlend();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(applied->WriteMask(i), 0) << i;
    // The source factor is still 5, so only the mask was replaced. Asking for the mask-0 variant
    // of this record then gives the record itself, not another copy.
    EXPECT_EQ(applied->sourceState.renderTargetBlend[0][1], 5);
    EXPECT_EQ(applied, m_Device->GetDeviceState().BlendVariantWithMask(applied, 0));
}

TEST_F(DeviceStateTest, BlendingSendsOnlyWhatChanged)
{
    const DeviceBlendState* alpha = m_Device->CreateBlendState(Blend(15, 5, 6));
    m_Device->SetBlendState(alpha);
    EXPECT_EQ(CountCalls("glEnable(0xBE2)"), 1u);
    EXPECT_EQ(CountCalls("glBlendFuncSeparate("), 1u);
    Rec().log.clear();
    m_Device->SetBlendState(alpha);
    // The same record is already applied, so the set ends without a command.
    EXPECT_TRUE(Rec().Commands().empty());
    // Only the factors differ: the mask and the equation are not sent again.
    m_Device->SetBlendState(m_Device->CreateBlendState(Blend(15, 5, 1)));
    EXPECT_EQ(CountCalls("glBlendFuncSeparate("), 1u);
    EXPECT_EQ(CountCalls("glColorMask"), 0u);
    EXPECT_EQ(CountCalls("glBlendEquation"), 0u);
    EXPECT_EQ(CountCalls("glEnable(0xBE2)"), 0u);
}

TEST_F(DeviceStateTest, DepthAndStencilSetsSkipRepeats)
{
    GfxDepthState lessEqualWrite;
    const DeviceDepthState* depth = m_Device->CreateDepthState(lessEqualWrite);
    m_Device->SetDepthState(depth);
    EXPECT_EQ(Rec().Commands(), (std::vector<std::string>{"glDepthFunc(0x203)", "glDepthMask(1)"}));
    Rec().log.clear();
    m_Device->SetDepthState(depth);
    EXPECT_TRUE(Rec().Commands().empty());
    // Without a depth surface the default state (no writes, always) is applied instead.
    m_Device->PendingTarget().depthHasStorage = false;
    // The same record is passed again, but the depth storage is gone, so it must not be skipped as
    // a repeat: the default state goes out as GL_ALWAYS (0x207) with writes off.
    m_Device->SetDepthState(depth);
    EXPECT_EQ(m_Device->GetDeviceState().GetDepth(), m_Device->GetDeviceState().GetDefaultDepth());
    EXPECT_EQ(Rec().Commands(), (std::vector<std::string>{"glDepthFunc(0x207)", "glDepthMask(0)"}));

    const DeviceStencilState* stencil = m_Device->CreateStencilState(GfxStencilState());
    Rec().log.clear();
    m_Device->SetStencilState(stencil, 3);
    // The exact stencil commands don't matter here, only that the first set sends some and the
    // repeat with the same record and reference adds none.
    const size_t first = Rec().Commands().size();
    EXPECT_GT(first, 0u);
    m_Device->SetStencilState(stencil, 3);
    EXPECT_EQ(Rec().Commands().size(), first);
}

// GL clears obey the write masks, so a clear under restrictive states would leave old data behind.
// The three states set here each block part of a clear: one colour mask bit, no depth writes, and
// a stencil mask of 0x0F. The forced clear has to open all three before its single glClear.
TEST_F(DeviceStateTest, ForcedMaskClearsWriteEveryChannelDepthAndStencilBit)
{
    m_Device->SetBlendState(m_Device->CreateBlendState(Blend(1)));
    GfxDepthState noWrites;
    noWrites.depthWrite = 0;
    m_Device->SetDepthState(m_Device->CreateDepthState(noWrites));
    GfxStencilState partialMask;
    partialMask.stencilEnable = 1;
    partialMask.writeMask = 0x0F;
    m_Device->SetStencilState(m_Device->CreateStencilState(partialMask), 7);
    Rec().log.clear();
    DeviceStateGLES& state = m_Device->GetDeviceState();
    const float color[4] = {0, 0, 0, 1};
    state.ClearWithForcedMasks(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, color, 1.0f, 0);
    EXPECT_EQ(Rec().LinesStartingWith("glColorMask"), (std::vector<std::string>{"glColorMask(1, 1, 1, 1)"}));
    EXPECT_EQ(Rec().LinesStartingWith("glDepthMask"), (std::vector<std::string>{"glDepthMask(1)"}));
    EXPECT_EQ(Rec().LinesStartingWith("glStencilMask"), (std::vector<std::string>{"glStencilMask(255)"}));
    // 0x4500 is colour 0x4000, stencil 0x400 and depth 0x100 joined in one call.
    EXPECT_EQ(CountCalls("glClear(0x4500)"), 1u);
    // The writing variants keep everything else of the states they came from.
    EXPECT_EQ(state.GetStencil()->sourceState.writeMask, 255);
    EXPECT_EQ(state.GetStencil()->sourceState.stencilEnable, 1);
    EXPECT_EQ(state.GetStencilReference(), 7);
    EXPECT_EQ(state.GetDepth()->sourceState.depthFunc, noWrites.depthFunc);
    // A state that already writes is its own variant.
    EXPECT_EQ(state.DepthVariantWithWrite(nullptr, true), state.GetDepth());
    // Null stands in for a record here, and the answer is the state now applied, since its mask is
    // already 255.
    EXPECT_EQ(state.StencilVariantWithWriteMask(nullptr, 255), state.GetStencil());

    // Only the colour clear, with coverage sampling: its buffer is cleared too.
    GetGraphicsCapsGLES().hasCoverageSample = true;
    Rec().log.clear();
    state.ClearWithForcedMasks(GL_COLOR_BUFFER_BIT, color, 1.0f, 0);
    // The coverage buffer adds bit 0x8000 to colour's 0x4000. Depth is not part of this clear, so
    // its mask is left alone.
    EXPECT_EQ(CountCalls("glClear(0xC000)"), 1u);
    EXPECT_EQ(CountCalls("glDepthMask"), 0u);

    // The device's own clear of the back buffer forces the same masks.
    m_Device->SetStencilState(m_Device->CreateStencilState(partialMask), 7);
    Rec().log.clear();
    m_Device->Clear(kGfxClearColor | kGfxClearDepth | kGfxClearStencil, ColorRGBA{0, 0, 0, 1}, 1.0f, 0);
    EXPECT_EQ(Rec().LinesStartingWith("glStencilMask"), (std::vector<std::string>{"glStencilMask(255)"}));
    EXPECT_EQ(CountCalls("glClear(0xC500)"), 1u); // with the coverage buffer
}

TEST_F(DeviceStateTest, GlobalDepthBiasIsAddedAndTruncated)
{
    m_Device->SetUserDepthBias(0.5f, 0.0f);
    const DeviceRasterState* raster = m_Device->CreateRasterState(Raster(2, 2, 1.5f));
    m_Device->SetRasterState(raster);
    // The global 0.5 is added to the state's bias of 2, and 2.5 is cut to the whole number 2. The
    // slope 1.5 gains 0 and keeps its fraction; it is the first argument of glPolygonOffset.
    EXPECT_EQ(Rec().LinesStartingWith("glPolygonOffset"), (std::vector<std::string>{"glPolygonOffset(1.5, 2)"}));
    EXPECT_EQ(CountCalls("glEnable(0x8037)"), 1u);
    // Forcing a cull mode re-applies the requested state once, without adding the bias again.
    Rec().log.clear();
    // Cull mode 0 turns culling off, logged as glDisable of GL_CULL_FACE (0xB44). The offset has
    // not changed, so it is not sent again.
    m_Device->SetForceCullMode(0);
    EXPECT_EQ(CountCalls("glPolygonOffset"), 0u);
    EXPECT_EQ(CountCalls("glDisable(0xB44)"), 1u);
    EXPECT_EQ(m_Device->GetDeviceState().GetRaster()->sourceState.depthBias, 2);
}

// The two flags combine as an exclusive or: when just one is set the front face is
// counter-clockwise (0x901), and when both or neither are set it is clockwise (0x900).
TEST_F(DeviceStateTest, FrontFaceFollowsBothWindingFlags)
{
    struct Case
    {
        bool user, invert;
        const char* face;
    } const cases[] = {
        {true, false, "glFrontFace(0x901)"},
        {true, true, "glFrontFace(0x900)"},
        {false, true, "glFrontFace(0x901)"},
        {false, false, "glFrontFace(0x900)"},
    };
    for (const Case& c : cases)
    {
        m_Device->SetUserInvertWinding(c.user);
        m_Device->SetInvertWinding(c.invert);
        const std::vector<std::string> faces = Rec().LinesStartingWith("glFrontFace");
        ASSERT_FALSE(faces.empty());
        // The log runs on across the rows and one row may send more than one glFrontFace, so only
        // the last line tells which winding is in effect.
        EXPECT_EQ(faces.back(), c.face) << c.user << c.invert;
    }
    Rec().log.clear();
    m_Device->SetInvertWinding(false);
    EXPECT_TRUE(Rec().Commands().empty());
}

// Both switches are accepted and ignored on this device: the getters still report false and
// nothing is sent, even with the sRGB capability turned on.
TEST_F(DeviceStateTest, WireframeAndSRGBWritesStayOff)
{
    m_Device->SetWireframe(true);
    EXPECT_FALSE(m_Device->GetWireframe());
    GetGraphicsCapsGLES().hasSRGBReadWrite = true;
    m_Device->SetSRGBWrite(true);
    EXPECT_FALSE(m_Device->GetSRGBWrite());
    EXPECT_TRUE(Rec().Commands().empty());
}

TEST_F(DeviceStateTest, ViewportAndScissor)
{
    // While a render-target switch is pending, the viewport waits for it.
    m_Device->SetViewport(RectInt(0, 0, 64, 32));
    EXPECT_EQ(CountCalls("glViewport"), 0u);
    // Carries out the pending switch. Over this call and the repeated SetViewport after it,
    // exactly one glViewport reaches the driver.
    m_Device->Framebuffers().ApplyPendingActions();
    m_Device->SetViewport(RectInt(0, 0, 64, 32));
    EXPECT_EQ(Rec().LinesStartingWith("glViewport"), (std::vector<std::string>{"glViewport(0, 0, 64, 32)"}));
    EXPECT_EQ(m_Device->GetViewport().width, 64);
    m_Device->SetScissorRect(RectInt(1, 2, 3, 4));
    // The repeated rectangle sends neither the enable nor the scissor call again, and the second
    // DisableScissor below is dropped in the same way.
    m_Device->SetScissorRect(RectInt(1, 2, 3, 4));
    EXPECT_TRUE(m_Device->IsScissorEnabled());
    EXPECT_EQ(CountCalls("glEnable(0xC11)"), 1u);
    EXPECT_EQ(CountCalls("glScissor(1, 2, 3, 4)"), 1u);
    m_Device->DisableScissor();
    m_Device->DisableScissor();
    EXPECT_FALSE(m_Device->IsScissorEnabled());
    EXPECT_EQ(CountCalls("glDisable(0xC11)"), 1u);
}

TEST_F(DeviceStateTest, TextureUnitsBindOnceAndSamplersAreShared)
{
    DeviceStateGLES& state = m_Device->GetDeviceState();
    state.BindTexture(5, GL_TEXTURE_2D, 0, -1);
    state.BindTexture(5, GL_TEXTURE_2D, 0, -1);
    EXPECT_EQ(CountCalls("glBindTexture"), 1u);
    EXPECT_EQ(state.GetUnitsInUse(), 1);

    // With this capability bit set, texture units use sampler objects. Textures 6 and 7 ask for
    // the same sampler setting, 5, so one object is generated and bound to both units.
    GetGraphicsCaps().shaderCaps |= kDeviceStateComputeCapsBit;
    Rec().log.clear();
    state.BindTexture(6, GL_TEXTURE_2D, 1, 5);
    state.BindTexture(7, GL_TEXTURE_2D, 2, 5);
    EXPECT_EQ(CountCalls("glGenSamplers"), 1u);
    EXPECT_EQ(CountCalls("glBindSampler"), 2u);
    EXPECT_EQ(state.GetUnitsInUse(), 3);

    // An unknown texture ID leaves no texture on its unit.
    const GfxTextureBinding binding = {12345, 2, 3};
    // Puts a texture on unit 3 first, so that the unknown ID has something to displace; the bind
    // of 0 that follows shows it was removed rather than left for the next draw.
    state.BindTexture(9, GL_TEXTURE_2D, 3, -1);
    m_Device->SetTextures(kShaderVertex, 1, &binding);
    EXPECT_EQ(Rec().LinesStartingWith("glBindTexture").back(), "glBindTexture(0xDE1, 0)");
    EXPECT_EQ(state.GetUnit(3).name, 0u);
}

TEST_F(DeviceStateTest, InvalidateForgetsTheCaches)
{
    DeviceStateGLES& state = m_Device->GetDeviceState();
    state.BindTexture(5, GL_TEXTURE_2D, 0, -1);
    // After a reset the driver's state can't be assumed, so each cached value goes back to a
    // default or to a marker such as kInvalidGLName or reference -1, and the object matrices are
    // flagged for sending again.
    m_Device->InvalidateState();
    EXPECT_EQ(state.GetUnitsInUse(), 0);
    EXPECT_EQ(state.GetUnit(0).name, kInvalidGLName);
    EXPECT_EQ(state.GetStencilReference(), -1);
    EXPECT_TRUE(state.objectMatricesDirty);
    EXPECT_EQ(state.GetDepth(), state.GetDefaultDepth());
    EXPECT_EQ(state.GetRaster()->sourceState.cullMode, 2);
}
TEST_F(DeviceStateTest, BackBufferBlitsGoThroughTheDeviceState)
{
    // The blitter binds its texture on unit 0; done behind the device state's
    // back, the device would skip re-binding its own texture there afterwards.
    Rec().integers[GL_COMPILE_STATUS] = 1;
    // The scripted driver reports this status and the compile status as 1, so the blitter's
    // shaders count as built and Create succeeds.
    Rec().integers[GL_LINK_STATUS] = 1;
    const uint8_t texel[4] = {1, 2, 3, 4};
    const TextureID drawn = 611, blitted = 612;
    m_Device->UploadTexture2D(drawn, 2, texel, sizeof(texel), 1, 1, 8, 1, 0, 0);
    m_Device->UploadTexture2D(blitted, 2, texel, sizeof(texel), 1, 1, 8, 1, 0, 0);
    const GfxTextureBinding binding = {drawn, 2, 0};
    // Puts the device's own texture on unit 0 before the blit, so that the unit has a remembered
    // binding for the blitter to replace.
    m_Device->SetTextures(kShaderFragment, 1, &binding);
    BackBufferBlitterGLES blitter;
    ASSERT_TRUE(blitter.Create(*m_Device, false, false));
    Rec().log.clear();
    blitter.Blit(*m_Device, blitted);
    // The device's record of the texture reached the blitter.
    EXPECT_EQ(CountCalls("glDrawElements"), 1u);
    Rec().log.clear();
    m_Device->SetTextures(kShaderFragment, 1, &binding);
    const GLuint name = static_cast<const TextureGLES*>(GetBackendTextureMap().Get(drawn))->name;
    // Exactly one bind has to appear. Had the blit not gone through the device state, unit 0 would
    // still be remembered as holding this texture and the log would show no bind at all.
    EXPECT_EQ(Rec().LinesStartingWith("glBindTexture"),
              (std::vector<std::string>{"glBindTexture(0xDE1, " + std::to_string(name) + ")"}));
    // The blitter and both textures are released here, while the device that made them still
    // exists.
    blitter.Destroy();
    m_Device->DeleteTexture(drawn);
    m_Device->DeleteTexture(blitted);
}
} // namespace
