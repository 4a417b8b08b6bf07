// The engine's GPU requirement check on what Mesa really gives: OpenGL ES 2 and 3 contexts at the
// levels the player asks for pass it, with the version the backend copied into the record.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "StandIns/EAGL/EAGLContext.h"

TEST(GLMesa, ContextsThePlayerMakesPassTheGpuCheck)
{
    struct Case
    {
        EAGLContext::RenderingAPI api;
        int level;
        int rendererKind;
        int major; // what the record then holds
    };
    const Case cases[] = {
        {EAGLContext::kRenderingAPIOpenGLES2, kGLContextLevelES20, kGfxRendererOpenGLES20, 2},
        {EAGLContext::kRenderingAPIOpenGLES3, kGLContextLevelES30, kGfxRendererOpenGLES3x, 3},
        {EAGLContext::kRenderingAPIOpenGLES3, kGLContextLevelES31AEP, kGfxRendererOpenGLES3x, 3},
    };
    for (const Case& c : cases)
    {
        EAGLContext* context = EAGLContext::Create(c.api);
        if (context == nullptr)
            GTEST_SKIP() << "no OpenGL ES context through EGL here: " << EAGLContext::GetLastError();
        ASSERT_TRUE(EAGLContext::SetCurrentContext(context));
        ResetGraphicsCaps();
        ResetGraphicsCapsGLES();
        {
            GLWrapperGLES gl;
            int level = c.level;
            GfxLogCapture quiet;
            gl.Init(level);
            const GraphicsCaps& caps = GetGraphicsCaps();
            EXPECT_EQ(caps.glesLevel, c.level);
            EXPECT_EQ(caps.glMajorVersion, c.major) << c.level;
            EXPECT_EQ(std::string(caps.CheckGPUSupported(c.rendererKind, 0).c_str()), "") << c.level;
            // ES 3 contexts read and write sRGB, so a linear project runs on them too.
            if (c.level != kGLContextLevelES20)
            {
                EXPECT_TRUE(caps.hasLinearRendering);
                EXPECT_EQ(std::string(caps.CheckGPUSupported(c.rendererKind, 1).c_str()), "") << c.level;
            }
        }
        EAGLContext::SetCurrentContext(nullptr);
        delete context;
    }
    ResetGraphicsCaps();
    ResetGraphicsCapsGLES();
}
