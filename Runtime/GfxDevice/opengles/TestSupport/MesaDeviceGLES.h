#pragma once
// A GLES device created as the engine creates it (shader renderer 11, the
// shell asking for ES 3) on Mesa through the headless shell.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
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
    // The device, or null when creation failed.
    GfxDeviceGLES* CreateDevice()
    {
        GetGfxDeviceHooks().getSelectedRenderingAPI = []() { return 3; };
        m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        GetGfxDeviceHooks().getSelectedRenderingAPI = nullptr;
        return m_Device;
    }
    GfxDeviceGLES* m_Device = nullptr;
};
