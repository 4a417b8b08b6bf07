#pragma once
// A GLES device created as the engine creates it (shader renderer 11, the
// shell asking for ES 3) on Mesa through the headless shell.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "StandIns/EAGL/EAGLContext.h"

// Empty when an OpenGL ES 3 context can be made through EGL here; else why not (a test skips).
inline std::string MesaContextMissing()
{
    EAGLContext* probe = EAGLContext::Create(EAGLContext::kRenderingAPIOpenGLES3, nullptr, 16, 16);
    if (probe == nullptr)
        return std::string("no OpenGL ES 3 context through EGL here: ") + EAGLContext::GetLastError();
    delete probe;
    return std::string();
}

inline int s_MesaRequestedAPI = 3;

// The device, or null when creation failed; `api` is the shell's choice (3 ES 3.0, 4 ES 3.1).
inline GfxDeviceGLES* CreateMesaDeviceGLES(int api = 3)
{
    s_MesaRequestedAPI = api;
    GetGfxDeviceHooks().getSelectedRenderingAPI = []() { return s_MesaRequestedAPI; };
    auto* device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
    GetGfxDeviceHooks().getSelectedRenderingAPI = nullptr;
    return device;
}

class MesaDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string missing = MesaContextMissing();
        if (!missing.empty())
            GTEST_SKIP() << missing;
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
        m_Device = CreateMesaDeviceGLES(api);
        return m_Device;
    }
    GfxDeviceGLES* m_Device = nullptr;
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
