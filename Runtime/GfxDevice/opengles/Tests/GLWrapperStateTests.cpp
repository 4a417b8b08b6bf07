// The wrapper's cached pipeline state, draws and framebuffers against the
// recording driver: what reaches GL and what the cache keeps back.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/RecordingGL.h"

namespace
{
// SetGLCurrentContextQuery takes a plain function, so its answer lives at file level and not in
// the fixture. Calling SetCurrentContext on the wrapper does not change it.
GLContextHandle s_Context = 0xA;
GLContextHandle CurrentContext()
{
    return s_Context;
}

// Each test starts on context 0xA with caching on and an empty log, so the log holds just what the
// test itself sends and can be compared as a whole.
class WrapperStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecordingGL::Get().Reset();
        ResetGraphicsCaps();
        ResetGraphicsCapsGLES();
        // Filled in before GetTranslation().Init below, which takes these capabilities as its
        // input. Tests that need further features switch them on themselves.
        GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
        caps.hasReadDrawFramebuffers = true;
        caps.hasBlitFramebuffer = true;
        caps.maxTextureUnits = 8;
        caps.uploadBufferTarget = kGLCopyWriteBuffer;
        caps.hasCopyBuffer = true;
        s_Context = 0xA;
        SetGLCurrentContextQuery(&CurrentContext);
        m_GL.SetFunctionLookup(&RecordingGL::Lookup);
        m_GL.LoadEntryPoints(kGLContextLevelES30);
        m_GL.GetTranslation().Init(caps, kGLContextLevelES30);
        m_GL.SetCurrentContext(0xA);
        m_GL.SetCaching(true);
        // Loading the entry points leaves its own queries in the log, which would spoil the
        // comparisons.
        Rec().log.clear();
    }
    void TearDown() override
    {
        SetGLCurrentContextQuery(nullptr);
        RecordingGL::Get().Reset();
    }
    RecordingGL& Rec() { return RecordingGL::Get(); }
    GLWrapperGLES m_GL;
};
} // namespace

// Framebuffer names belong to one context, so a record carries its context next to the name. Under
// 0xB, name 5 could be a different framebuffer or none, and 0xFFFFFFFF is bound in its place. The
// second bind is held back by the cache.
TEST_F(WrapperStateTest, AnotherContextsFramebufferBindsTheInvalidName)
{
    const GLContextObject framebuffer = {5, 0xA};
    m_GL.SetCurrentContext(0xB);
    m_GL.BindFramebuffer(kGLDrawFramebuffer, framebuffer);
    m_GL.BindFramebuffer(kGLDrawFramebuffer, framebuffer);
    EXPECT_EQ(Rec().log, (std::vector<std::string>{"glBindFramebuffer(0x8CA9, 0xFFFFFFFF)"}));
    m_GL.SetCurrentContext(0xA);
    // Back on 0xA the record's own name is used again. The draw target is 0x8CA9 and the read
    // target 0x8CA8.
    m_GL.BindFramebuffer(kGLReadFramebuffer, framebuffer);
    EXPECT_EQ(Rec().log.back(), "glBindFramebuffer(0x8CA8, 5)");

    // Without separate read and draw bindings one bind moves both.
    GetGraphicsCapsGLES().hasReadDrawFramebuffers = false;
    Rec().log.clear();
    m_GL.BindFramebuffer(kGLDrawFramebuffer, {6, 0xA});
    // Sends nothing, because the bind to the common target 0x8D40 has already set the read side as
    // well.
    m_GL.BindFramebuffer(kGLReadFramebuffer, {6, 0xA});
    EXPECT_EQ(Rec().log, (std::vector<std::string>{"glBindFramebuffer(0x8D40, 6)"}));
}

TEST_F(WrapperStateTest, DeletingTheBoundFramebufferMovesBothBindingsFirst)
{
    GLContextObject framebuffer = {5, 0xA};
    m_GL.BindFramebuffer(kGLDrawFramebuffer, framebuffer);
    m_GL.BindFramebuffer(kGLReadFramebuffer, framebuffer);
    Rec().log.clear();
    // GL falls back to framebuffer 0 when a bound one is deleted. Binding the given fallback to
    // both targets first keeps the driver and the cached bindings in step.
    m_GL.DeleteFramebuffer(framebuffer, {2, 0xA});
    EXPECT_EQ(Rec().log, (std::vector<std::string>{"glBindFramebuffer(0x8CA9, 2)", "glBindFramebuffer(0x8CA8, 2)",
                                                   "glDeleteFramebuffers(1, ptr)"}));
    // The caller's record is cleared by the call, which is why the second delete below finds
    // nothing to do.
    EXPECT_TRUE(framebuffer == kNoContextObject);
    EXPECT_TRUE((m_GL.GetFramebufferBinding(kGLReadFramebuffer) == GLContextObject{2, 0xA}));

    // Deleting a record that names nothing does nothing; the fallback never is the framebuffer itself.
    Rec().log.clear();
    m_GL.DeleteFramebuffer(framebuffer, {0, 0xA});
    EXPECT_TRUE(Rec().log.empty());
    GLContextObject bound = {2, 0xA};
    // The same record is passed as victim and as fallback, so the bindings have to go to name 0.
    m_GL.DeleteFramebuffer(bound, bound);
    EXPECT_EQ(m_GL.GetFramebufferBinding(kGLDrawFramebuffer).name, 0u);
}

// ES does not allow a multisampled source to be resolved and scaled in one plain blit. The work is
// split: 64x32 to 64x32 with nearest filtering (0x2600) resolves, then 64x32 to 128x64 with linear
// filtering (0x2601) scales.
TEST_F(WrapperStateTest, ScaledBlitOfAMultisampledSourceResolvesThroughTheIntermediate)
{
    // The recorder reports four samples, which makes the source count as multisampled.
    Rec().integers[GL_SAMPLES] = 4;
    const int source[4] = {0, 0, 64, 32};
    const int destination[4] = {0, 0, 128, 64};
    m_GL.BlitFramebuffer({3, 0xA}, 3, {4, 0xA}, {9, 0xA}, source, destination, 0);
    EXPECT_EQ(Rec().LinesStartingWith("glBlitFramebuffer"),
              (std::vector<std::string>{"glBlitFramebuffer(0, 0, 64, 32, 0, 0, 64, 32, 0x4000, 0x2600)",
                                        "glBlitFramebuffer(0, 0, 64, 32, 0, 0, 128, 64, 0x4000, 0x2601)"}));
    // Bindings come back to where they were (both 0 here).
    EXPECT_EQ(Rec().log.back(), "glBindFramebuffer(0x8CA9, 0)");

    // With scaled resolve the driver does it in one blit.
    GetGraphicsCapsGLES().hasBlitScaled = true;
    Rec().log.clear();
    m_GL.BlitFramebuffer({3, 0xA}, 3, {4, 0xA}, {9, 0xA}, source, destination, 0);
    // The filter 0x90BB is the scaled resolve one, which takes the samples and the size change
    // together.
    EXPECT_EQ(Rec().LinesStartingWith("glBlitFramebuffer"),
              (std::vector<std::string>{"glBlitFramebuffer(0, 0, 64, 32, 0, 0, 128, 64, 0x4000, 0x90BB)"}));
}

TEST_F(WrapperStateTest, DrawsPickTheirEntryPoint)
{
    // Instancing and base vertex are separate capabilities; both are switched on so that all four
    // combinations have an entry point of their own.
    GetGraphicsCaps().shaderCaps |= kShaderCapsInstancing;
    GetGraphicsCapsGLES().hasDrawBaseVertex = true;
    struct Case
    {
        int baseVertex, instances;
        const char* call;
    };
    const Case cases[] = {
        {0, 1, "glDrawElements(4, 6, 0x1403, ptr)"},
        {0, 3, "glDrawElementsInstanced(4, 6, 0x1403, ptr, 3)"},
        {2, 1, "glDrawElementsBaseVertex(4, 6, 0x1403, ptr, 2)"},
        {2, 3, "glDrawElementsInstancedBaseVertex(4, 6, 0x1403, ptr, 3, 2)"},
    };
    for (const Case& c : cases)
    {
        Rec().log.clear();
        // Topology 0 becomes GL_TRIANGLES (4), with six 16-bit indices (0x1403). The recorder
        // prints pointers as "ptr", so the byte offset 12 is not checked here.
        m_GL.DrawElements(0, 12, 6, c.baseVertex, c.instances);
        EXPECT_EQ(Rec().log, (std::vector<std::string>{c.call}));
    }
    Rec().log.clear();
    m_GL.DrawArrays(5, 0, 4, 1);
    // With true as second argument the program makes later draws use patches: topology 0 is then
    // sent as mode 14 (GL_PATCHES) and not as 4.
    m_GL.UseProgram(7, true);
    m_GL.DrawArrays(0, 0, 3, 1);
    EXPECT_EQ(Rec().log, (std::vector<std::string>{"glDrawArrays(0, 0, 4)", "glUseProgram(7)", "glDrawArrays(14, 0, 3)"}));
}

TEST_F(WrapperStateTest, CullStencilAndAttributesAreCached)
{
    // Four calls leave three commands. The repeated mode 2 adds nothing, and modes 2 and 3 share a
    // single glCullFace.
    m_GL.SetCullMode(2);
    m_GL.SetCullMode(2);
    m_GL.SetCullMode(3);
    m_GL.SetCullMode(0);
    EXPECT_EQ(Rec().log, (std::vector<std::string>{"glCullFace(0x405)", "glEnable(0xB44)", "glDisable(0xB44)"}));

    Rec().log.clear();
    // After the masks come compare, pass, fail and depth fail, first for the front face and then
    // for the back. GL wants fail, depth fail, pass, so the front values 2, 0, 1 (replace, keep,
    // zero) arrive as 0x1E00, 0, 0x1E01. The read mask 0xF0 is logged as 240 and the write mask
    // 0x0F as 15.
    const GLStencilStateDesc stencil = {1, 0xF0, 0x0F, 0, 4, 2, 0, 1, 8, 3, 4, 5};
    m_GL.SetStencilState(&stencil, 3);
    m_GL.SetStencilState(&stencil, 3);
    EXPECT_EQ(Rec().log, (std::vector<std::string>{"glEnable(0xB90)", "glStencilFuncSeparate(0x404, 0x203, 3, 240)",
                                                   "glStencilOpSeparate(0x404, 0x1E00, 0, 0x1E01)",
                                                   "glStencilFuncSeparate(0x405, 0x207, 3, 240)",
                                                   "glStencilOpSeparate(0x405, 0x1E03, 0x150A, 0x1E02)",
                                                   "glStencilMask(15)"}));

    Rec().log.clear();
    // Format 2 is sent as normalized unsigned bytes through glVertexAttribPointer.
    m_GL.SetVertexAttribute(1, 5, 2, 4, 20, 8);
    m_GL.SetVertexAttribute(1, 5, 2, 4, 20, 8);
    // Format 11 is an integer format and needs glVertexAttribIPointer, since the other call would
    // convert the values to float. The array is already enabled and buffer 5 still bound, so
    // neither call is repeated.
    m_GL.SetVertexAttribute(1, 5, 11, 1, 20, 12);
    m_GL.DisableVertexAttribute(1);
    m_GL.DisableVertexAttribute(1);
    EXPECT_EQ(Rec().log,
              (std::vector<std::string>{"glEnableVertexAttribArray(1)", "glBindBuffer(0x8892, 5)",
                                        "glVertexAttribPointer(1, 4, 0x1401, 1, 20, ptr)",
                                        "glVertexAttribIPointer(1, 1, 0x1405, 20, ptr)",
                                        "glDisableVertexAttribArray(1)"}));
}

// A deleted name can be handed out again by GL, so a cached binding to it would wrongly suppress a
// later bind. Each unit holding texture 9 is cleared with the target it was bound to, 0xDE1 on
// unit 0 and 0x8513 on unit 3. Texture 4 on unit 5 is left alone.
TEST_F(WrapperStateTest, DeletingATextureUnbindsItOnEveryUnitAndKeepsTheActiveUnit)
{
    m_GL.BindTexture(0, 9, GL_TEXTURE_2D);
    m_GL.BindTexture(3, 9, GL_TEXTURE_CUBE_MAP);
    m_GL.BindTexture(5, 4, GL_TEXTURE_2D);
    Rec().log.clear();
    GLuint name = 9;
    m_GL.DeleteTexture(name);
    EXPECT_EQ(Rec().log, (std::vector<std::string>{"glActiveTexture(0x84C0)", "glBindTexture(0xDE1, 0)",
                                                   "glActiveTexture(0x84C3)", "glBindTexture(0x8513, 0)",
                                                   "glActiveTexture(0x84C5)", "glDeleteTextures(1, ptr)"}));
    EXPECT_EQ(name, kInvalidGLName);
    // The clearing had moved the active unit to 0 and 3, so unit 5 has to be selected again.
    EXPECT_EQ(m_GL.GetActiveTextureUnit(), 5);
}

// Buffer 7 sits on the array target, uniform slot 5 and storage slot 2, and each of them is
// cleared before the delete. Buffer 8 keeps its index and transform feedback bindings.
TEST_F(WrapperStateTest, DeletingABufferUnbindsItWhereItIsBound)
{
    GetGraphicsCapsGLES().buffersKeepOwnTarget = true;
    m_GL.BindBuffer(7, kGLArrayBuffer);
    m_GL.BindBuffer(8, kGLElementArrayBuffer);
    m_GL.BindUniformBuffer(5, 7);
    m_GL.BindUniformBuffer(5, 7);
    m_GL.BindShaderStorageBuffer(2, 7);
    m_GL.BindTransformFeedbackBuffer(1, 8);
    Rec().log.clear();
    GLuint name = 7;
    m_GL.DeleteBuffer(name);
    EXPECT_EQ(Rec().log, (std::vector<std::string>{"glBindBuffer(0x8892, 0)", "glBindBufferBase(0x8A11, 5, 0)",
                                                   "glBindBufferBase(0x90D2, 2, 0)", "glDeleteBuffers(1, ptr)"}));
    EXPECT_EQ(name, kInvalidGLName);
}

TEST_F(WrapperStateTest, DeletingTheBoundIndexBufferMarksTheDevicesVertexInput)
{
    DeviceStateGLES state;
    state.Init(m_GL);
    // The test registers the state here because DeleteBuffer is given only a name and reaches the
    // device's state through this global pointer.
    SetCurrentDeviceStateGLES(&state);
    m_GL.BindBuffer(7, kGLArrayBuffer);
    m_GL.BindElementArrayBuffer(8);
    // Lowered by hand, so that only the deletions below can raise it.
    state.vertexInputChanged = false;
    GLuint arrayName = 7;
    m_GL.DeleteBuffer(arrayName);
    EXPECT_FALSE(state.vertexInputChanged);
    GLuint indexName = 8;
    m_GL.DeleteBuffer(indexName);
    // The vertex input includes the index buffer, so losing it has to mark the input as changed,
    // whereas losing array buffer 7 did not.
    EXPECT_TRUE(state.vertexInputChanged);

    // Another wrapper's deletions leave this device alone.
    GLWrapperGLES other;
    other.SetFunctionLookup(&RecordingGL::Lookup);
    other.LoadEntryPoints(kGLContextLevelES30);
    other.SetCaching(true);
    // The buffer is the index buffer of the other wrapper only. The registered state was
    // initialised with m_GL, so this deletion must not touch its flag.
    other.BindElementArrayBuffer(9);
    state.vertexInputChanged = false;
    GLuint otherName = 9;
    other.DeleteBuffer(otherName);
    EXPECT_FALSE(state.vertexInputChanged);
    // The state is a local, so the global pointer is cleared before it goes away.
    SetCurrentDeviceStateGLES(nullptr);
}

TEST_F(WrapperStateTest, SamplersFallBackToMirrorWithoutMirrorOnce)
{
    // Wrap mode 3 is mirror once. Without the capability it becomes 33648 (GL_MIRRORED_REPEAT),
    // while mode 0 stays plain repeat (10497).
    m_GL.CreateSampler(1, 3, 0, 1, 4);
    EXPECT_EQ(Rec().LinesStartingWith("glSamplerParameteri"),
              (std::vector<std::string>{"glSamplerParameteri(1, 0x2802, 33648)", "glSamplerParameteri(1, 0x2803, 10497)",
                                        "glSamplerParameteri(1, 0x2800, 9729)", "glSamplerParameteri(1, 0x2801, 9729)"}));

    GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    caps.hasMirrorOnceWrap = true;
    caps.hasAnisoFilter = true;
    caps.maxAnisotropy = 8;
    caps.hasShadowSamplers = true;
    Rec().log.clear();
    // With the capability, wrap mode 3 turns into 34627 (mirror clamp to edge). The requested
    // anisotropy of 16 is cut to the limit of 8, and the shadow flag adds the compare mode and the
    // less-or-equal function (515).
    const GLSamplerDesc sampler = {2, 3, 1, 0, 16, 0.0f, true, 0};
    m_GL.TextureSampler(GL_TEXTURE_2D, sampler, 1);
    EXPECT_EQ(Rec().log, (std::vector<std::string>{
                             "glTexParameteri(0xDE1, 0x2802, 34627)", "glTexParameteri(0xDE1, 0x2803, 33071)",
                             "glTexParameteri(0xDE1, 0x2800, 9729)", "glTexParameteri(0xDE1, 0x2801, 9987)",
                             "glTexParameteri(0xDE1, 0x84FE, 8)", "glTexParameteri(0xDE1, 0x884C, 34894)",
                             "glTexParameteri(0xDE1, 0x884D, 515)"}));
}

TEST_F(WrapperStateTest, SparseTexturesMustBeWholeTiles)
{
    // Returning true means the hook has answered the call; for other calls it returns false and
    // the recorder goes on as usual.
    Rec().hook = [](const RecordingGL::Call& call, uint64_t&)
    {
        if (std::string(call.name) != "glGetInternalformativ")
            return false;
        *reinterpret_cast<GLint*>(uintptr_t(call.args[4])) = 256;
        return true;
    };
    int tileWidth = 0, tileHeight = 0, levels = 0;
    GfxLogCapture log;
    // 1000 is 3 * 256 + 232 and so not a whole number of tiles, whereas 1024 = 4 * 256 and 512 = 2
    // * 256 are.
    EXPECT_FALSE(m_GL.CreateSparseTexture(GL_TEXTURE_2D, 8, 1, 1000, 512, tileWidth, tileHeight, levels));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Sparse textures on OpenGL must be multiple of tile size. Tile "
                                                        "size for this format is 256x256; trying to create texture of "
                                                        "size 1000x512"}));
    // The size is checked before storage is made, so a refused texture has allocated none.
    EXPECT_TRUE(Rec().LinesStartingWith("glTexStorage2D").empty());
    EXPECT_TRUE(m_GL.CreateSparseTexture(GL_TEXTURE_2D, 8, 1, 1024, 512, tileWidth, tileHeight, levels));
}

TEST_F(WrapperStateTest, TargetDiscoveryWithOneCandidateMakesNoScratchTextures)
{
    EXPECT_EQ(m_GL.GetTextureTarget(4, 12), GLenum(GL_TEXTURE_CUBE_MAP));
    EXPECT_TRUE(Rec().LinesStartingWith("glGenTextures").empty());
    // 0 is not a texture target, so callers have to expect an answer that names none.
    EXPECT_EQ(m_GL.GetTextureTarget(9, 12), 0u);
}

TEST(GLStateTranslation, BlendingIsNeededOnlyWhenATargetDiffersFromReplace)
{
    // Eight targets of eight bytes each fill bytes 0 to 63, and byte 64 is the flag for separate
    // targets. Within a target, byte 0 is the write mask, 1 and 2 the colour factors, 3 and 4 the
    // alpha factors, 5 and 6 the colour and alpha operations.
    uint8_t source[72] = {};
    for (int i = 0; i < 8; ++i)
    {
        source[i * 8 + 0] = 15;
        source[i * 8 + 1] = 1; // one
        source[i * 8 + 3] = 1;
    }
    GLBlendStateDesc replace = TranslateBlendState(source);
    EXPECT_FALSE(replace.blendingNeeded);
    EXPECT_EQ(replace.targets[0].sourceColor, GL_ONE);
    // The flag alone asks for blending, although all eight targets still replace.
    source[64] = 1; // separate per target
    EXPECT_TRUE(TranslateBlendState(source).blendingNeeded);
    // Cleared again so that the result below comes from targets 3 and 5 and not from the flag.
    source[64] = 0;
    source[3 * 8 + 2] = 10; // one minus source alpha
    source[3 * 8 + 6] = 4;  // max
    source[5 * 8 + 5] = 21; // multiply
    const GLBlendStateDesc blend = TranslateBlendState(source);
    EXPECT_TRUE(blend.blendingNeeded);
    EXPECT_EQ(blend.targets[3].destinationColor, GL_ONE_MINUS_SRC_ALPHA);
    // Kind 1 is reported for the max operation, although only alpha uses it; the advanced multiply
    // equation of target 5 gives kind 2.
    EXPECT_EQ(blend.targets[3].equationKind, 1);
    EXPECT_EQ(blend.targets[5].colorEquation, GL_MULTIPLY_KHR);
    EXPECT_EQ(blend.targets[5].equationKind, 2);

    const GLStencilStateDesc stencil = {1, 255, 255, 0, 3, 2, 6, 7, 0, 0, 0, 0};
    const GLStencilStateGL gl = TranslateStencilState(stencil);
    EXPECT_EQ(gl.frontCompare, GL_EQUAL);
    EXPECT_EQ(gl.frontPass, GL_REPLACE);
    EXPECT_EQ(gl.frontFail, GL_INCR_WRAP);
    EXPECT_EQ(gl.frontDepthFail, GL_DECR_WRAP);
    // A compare value of 0 in the description becomes GL_ALWAYS, so a zeroed back face passes the
    // test.
    EXPECT_EQ(gl.backCompare, GL_ALWAYS);
}

TEST_F(WrapperStateTest, ClipDistancesChangeOnlyTheirBitsAndRenderbuffersUnbind)
{
    GetGraphicsCapsGLES().hasClipDistance = true;
    // Bits map to GL_CLIP_DISTANCE0 (0x3000) onwards: 0x5 enables 0 and 2. Going on to 0x6
    // disables 0 and enables 1, while 2 is set in both masks and gets no call.
    m_GL.SetClipDistances(0x5);
    m_GL.SetClipDistances(0x5);
    m_GL.SetClipDistances(0x6);
    EXPECT_EQ(Rec().log, (std::vector<std::string>{"glEnable(0x3000)", "glEnable(0x3002)", "glDisable(0x3000)",
                                                   "glEnable(0x3001)"}));
    Rec().log.clear();
    GLuint renderbuffer = m_GL.CreateRenderbuffer(4, 8, 16, 16);
    // Renderbuffer binds are not held back: creation ends by binding 0, and the delete binds 0
    // once more before it removes the name.
    m_GL.DeleteRenderbuffer(renderbuffer);
    EXPECT_EQ(renderbuffer, kInvalidGLName);
    EXPECT_EQ(Rec().Commands(), (std::vector<std::string>{"glGenRenderbuffers(1, ptr)", "glBindRenderbuffer(0x8D41, 1)",
                                                          "glRenderbufferStorage(0x8D41, 0x8058, 16, 16)",
                                                          "glBindRenderbuffer(0x8D41, 0)", "glBindRenderbuffer(0x8D41, 0)",
                                                          "glDeleteRenderbuffers(1, ptr)"}));
}
