#pragma once
// A GLES device initialised on the scripted driver: an ES 3.0 context with the
// handle 10, a headless shell that does nothing, and the call log cleared.
#include <gtest/gtest.h>

#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/ShellGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/RecordingGL.h"

class RecordingDeviceTest : public ::testing::Test
{
protected:
    static GLContextHandle CurrentContext() { return s_Context; }
    static bool NoShellContext(int) { return false; }
    static void NoShellCall() {}

    void SetUp() override
    {
        RecordingGL::Get().Reset();
        ResetGraphicsCaps();
        ResetGraphicsCapsGLES();
        s_Context = 0xA;
        SetGLCurrentContextQuery(&CurrentContext);
        ShellGLESHooks shell;
        shell.createMasterContext = &NoShellContext;
        shell.makeMasterContextCurrent = &NoShellCall;
        shell.releaseBackBufferBlitter = &NoShellCall;
        shell.present = &NoShellCall;
        SetShellGLESHooks(shell);
        RecordingGL& gl = RecordingGL::Get();
        gl.strings[GL_VENDOR] = "Acme";
        gl.strings[GL_RENDERER] = "Scripted";
        gl.strings[GL_VERSION] = "OpenGL ES 3.0 Scripted";
        gl.integers[GL_MAJOR_VERSION] = 3;
        gl.integers[GL_MINOR_VERSION] = 0;
        gl.integers[GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS] = 16;
        gl.integers[GL_MAX_VERTEX_ATTRIBS] = 16;
        gl.integers[GL_MAX_SAMPLES] = 4;
    }
    void TearDown() override
    {
        DestroyDevice();
        static const char* const noArguments[] = {"test"};
        CommandLine::Initialize(1, noArguments);
        ResetShellGLESHooks();
        SetGLCurrentContextQuery(nullptr);
        RecordingGL::Get().Reset();
        ResetGraphicsCaps();
        ResetGraphicsCapsGLES();
    }
    // Constructs the device on the scripted driver and runs Init; the device stays for the test.
    bool InitDevice(int level = kGLContextLevelES30)
    {
        m_Device = new GfxDeviceGLES();
        m_Device->GetGLWrapper().SetFunctionLookup(&RecordingGL::Lookup);
        return m_Device->Init(level);
    }
    // InitDevice without its start-up messages, then an empty call log.
    void InitDeviceWithEmptyLog()
    {
        GfxLogCapture quiet;
        ASSERT_TRUE(InitDevice());
        Rec().log.clear();
    }
    void DestroyDevice()
    {
        delete m_Device;
        m_Device = nullptr;
    }
    RecordingGL& Rec() { return RecordingGL::Get(); }
    size_t CountCalls(const std::string& prefix) { return Rec().LinesStartingWith(prefix).size(); }

    static inline GLContextHandle s_Context = 0xA;
    GfxDeviceGLES* m_Device = nullptr;
};
