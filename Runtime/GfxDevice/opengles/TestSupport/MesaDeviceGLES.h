#pragma once
// A GLES device created as the engine creates it (shader renderer 11, the
// shell asking for ES 3) on Mesa through the headless shell.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "StandIns/EAGL/EAGLContext.h"

class MesaDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EAGLContext* probe = EAGLContext::Create(EAGLContext::kRenderingAPIOpenGLES3, nullptr, 16, 16);
        if (probe == nullptr)
            GTEST_SKIP() << "no OpenGL ES 3 context through EGL here: " << EAGLContext::GetLastError();
        delete probe;
        ResetGraphicsCaps();
        ResetGraphicsCapsGLES();
    }
    void TearDown() override
    {
        if (m_Device != nullptr)
            DeleteGfxDeviceObject(m_Device);
        m_Device = nullptr;
        ResetGraphicsCaps();
        ResetGraphicsCapsGLES();
    }
    // The device, or null when creation failed; `api` is the shell's choice (3 ES 3.0, 4 ES 3.1).
    GfxDeviceGLES* CreateDevice(int api = 3)
    {
        s_RequestedAPI = api;
        GetGfxDeviceHooks().getSelectedRenderingAPI = []() { return s_RequestedAPI; };
        m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        GetGfxDeviceHooks().getSelectedRenderingAPI = nullptr;
        return m_Device;
    }
    GfxDeviceGLES* m_Device = nullptr;

private:
    static inline int s_RequestedAPI = 3;
};

// The same with an OpenGL ES 3.1 context, which compute needs; skipped where it offers no compute.
class MesaComputeDeviceTest : public MesaDeviceTest
{
protected:
    void SetUp() override
    {
        MesaDeviceTest::SetUp();
        if (IsSkipped())
            return;
        {
            GfxLogCapture quiet;
            ASSERT_NE(CreateDevice(4), nullptr);
        }
        if ((GetGraphicsCaps().shaderCaps & kShaderCapsCompute) == 0)
            GTEST_SKIP() << "the context offers no compute shaders";
    }
};
