#pragma once
// A real OpenGL ES 3 context on Mesa through the EAGL stand-in, with a wrapper
// initialised on it; tests skip where EGL cannot make one.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "StandIns/EAGL/EAGLContext.h"

class MesaContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Context = EAGLContext::Create(EAGLContext::kRenderingAPIOpenGLES3, nullptr, 32, 32);
        if (m_Context == nullptr)
            GTEST_SKIP() << "no OpenGL ES 3 context through EGL here: " << EAGLContext::GetLastError();
        ASSERT_TRUE(EAGLContext::SetCurrentContext(m_Context));
        ResetGraphicsCaps();
        ResetGraphicsCapsGLES();
        GfxLogCapture quiet;
        int level = kGLContextLevelES31AEP;
        m_GL.Init(level);
        m_GL.Invalidate();
    }
    void TearDown() override
    {
        if (m_Context == nullptr)
            return;
        SetCurrentGLWrapper(nullptr);
        EAGLContext::SetCurrentContext(nullptr);
        delete m_Context;
        ResetGraphicsCaps();
        ResetGraphicsCapsGLES();
    }
    EAGLContext* m_Context = nullptr;
    GLWrapperGLES m_GL;
};
