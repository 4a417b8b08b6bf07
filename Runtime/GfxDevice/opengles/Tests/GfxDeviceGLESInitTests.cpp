// Creating the GLES device: context levels, the start-up log line, refusing a
// device without a usable context, and native plug-in error reporting.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceCreation.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESBackend.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/RecordingDeviceGLES.h"

namespace
{
using DeviceInitTest = RecordingDeviceTest;

// The device's creation line among what capability detection printed before it.
std::string CreationLine(const std::string& console)
{
    // Capability detection prints to the same console first, so the search goes by the fixed
    // prefix. An absent line gives an empty string, which fails a comparison readably, where
    // substr with npos as its start would throw.
    const size_t start = console.find("OPENGL LOG: Creating");
    if (start == std::string::npos)
        return "";
    const size_t end = console.find('\n', start);
    // The count includes the newline, so expected texts end in \n: a start of 40 and a newline at
    // 100 give 61 characters. A line without a newline is returned up to the end of the console
    // text.
    return console.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
}

TEST(GfxDeviceGLESLevels, RendererAndShellSelectionPickTheContextLevel)
{
    struct Case
    {
        // For renderer 11 the api number decides: 2 gives ES 2.0, 3 gives ES 3.0, and 0, 5 and 7
        // all give ES 3.1 AEP. Renderer 16 gives no level even with api 3, which suits renderer
        // 11.
        int renderer, api, level;
    } const cases[] = {
        {8, 0, kGLContextLevelES20},     {17, 0, kGLContextLevelGL45}, {11, 3, kGLContextLevelES30},
        {11, 7, kGLContextLevelES31AEP}, {11, 2, kGLContextLevelES20}, {11, 5, kGLContextLevelES31AEP},
        {11, 0, kGLContextLevelES31AEP}, {16, 3, kGLContextLevelNone}, {4, 0, kGLContextLevelNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GLContextLevelForRenderer(c.renderer, c.api), c.level) << c.renderer << " api " << c.api;
}

TEST(GfxDeviceGLESLevels, DisplayNames)
{
    // Each name carries its own leading blank, which is why the creation line shows two blanks
    // after "Context level".
    EXPECT_STREQ(GLContextLevelDisplayName(kGLContextLevelES30, false), " <OpenGL ES 3.0>");
    EXPECT_STREQ(GLContextLevelDisplayName(kGLContextLevelES30, true), " <OpenGL ES 3.0 (no extensions)>");
    EXPECT_STREQ(GLContextLevelDisplayName(kGLContextLevelES31AEP, true), " <OpenGL ES 3.1 AEP (no extensions)>");
    EXPECT_STREQ(GLContextLevelDisplayName(kGLContextLevelGL45, false), " <OpenGL 4.5>");
    // The fallback name takes no "(no extensions)" suffix even with the flag set, and an unknown
    // level such as 99 shares it.
    EXPECT_STREQ(GLContextLevelDisplayName(kGLContextLevelNone, true), " <OpenGL>");
    EXPECT_STREQ(GLContextLevelDisplayName(99, false), " <OpenGL>");
}

TEST_F(DeviceInitTest, InitPrintsTheCreationLineWithTheContextHandleAsInt)
{
    GfxLogCapture log;
    ASSERT_TRUE(InitDevice());
    EXPECT_EQ(CreationLine(log.Console()),
              "OPENGL LOG: Creating OpenGL ES 3.0 graphics device ; Context level  <OpenGL ES 3.0> ; "
              "Context handle 10\n");
    EXPECT_EQ(m_Device->GetNativeAPILevel(), kGLContextLevelES30);
    EXPECT_EQ(m_Device->GetRenderer(), kGfxRendererOpenGLES3x);
    // Init publishes the device's own wrapper and state as the current ones, hence the comparison
    // of addresses. Destroying the device has to clear both again, or later callers would reach
    // into a dead object.
    EXPECT_EQ(GetCurrentGLWrapper(), &m_Device->GetGLWrapper());
    EXPECT_EQ(GetCurrentDeviceStateGLES(), &m_Device->GetDeviceState());
    ASSERT_NE(m_Device->GetContextTable()->GetActive(), nullptr);
    EXPECT_EQ(m_Device->GetContextTable()->GetActive()->key, ContextTableGLES::kMasterKey);
    DestroyDevice();
    EXPECT_EQ(GetCurrentGLWrapper(), nullptr);
    EXPECT_EQ(GetCurrentDeviceStateGLES(), nullptr);
}

TEST_F(DeviceInitTest, ForceClampedAndDesktopLevelsNameTheContextSo)
{
    static const char* const arguments[] = {"player", "-force-clamped"};
    CommandLine::Initialize(2, arguments);
    {
        // The capture is scoped to the first device. CreationLine returns the first match, so one
        // capture shared by both devices would yield the ES line again for the desktop check.
        GfxLogCapture log;
        ASSERT_TRUE(InitDevice());
        EXPECT_EQ(CreationLine(log.Console()), "OPENGL LOG: Creating OpenGL ES 3.0 graphics device ; Context level  "
                                               "<OpenGL ES 3.0 (no extensions)> ; Context handle 10\n");
    }
    DestroyDevice();
    static const char* const noArguments[] = {"player"};
    // The command line outlives the device, so the flag is dropped before the second device is
    // made and before other tests run.
    CommandLine::Initialize(1, noArguments);
    // The version string and the two integers must agree on 4.5, and must be in place before
    // InitDevice reads the driver.
    Rec().strings[GL_VERSION] = "4.5.0 Scripted";
    Rec().integers[GL_MAJOR_VERSION] = 4;
    Rec().integers[GL_MINOR_VERSION] = 5;
    GfxLogCapture log;
    ASSERT_TRUE(InitDevice(kGLContextLevelGL45));
    // A single blank between the word OpenGL and the version on desktop levels.
    EXPECT_EQ(CreationLine(log.Console()),
              "OPENGL LOG: Creating OpenGL 4.5 graphics device ; Context level  <OpenGL 4.5> ; Context handle 10\n");
}

// Init used to claim success whatever the driver offered; a device without a
// context or a working driver must not be handed to the engine.
TEST_F(DeviceInitTest, InitRefusesWithoutContextVersionOrCoreEntryPoints)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing: the recording
        // comes in as an argument and s_Context is static.
        void (*breakDriver)(RecordingGL&);
    } const cases[] = {
        {"no current context", [](RecordingGL&) { s_Context = kNoContext; }},
        {"no GL_VERSION", [](RecordingGL& gl) { gl.strings.erase(GL_VERSION); }},
        {"no glClear", [](RecordingGL& gl) { gl.missing.insert("glClear"); }},
        {"no glGetString", [](RecordingGL& gl) { gl.missing.insert("glGetString"); }},
    };
    for (const Case& c : cases)
    {
        // The framework has already run SetUp once, but each case needs a fresh recording.
        // Otherwise damage from an earlier case would remain, and a later one could be refused for
        // the wrong reason.
        SetUp();
        c.breakDriver(Rec());
        GfxLogCapture log;
        EXPECT_FALSE(InitDevice()) << c.what;
        EXPECT_TRUE(log.Contains("the device cannot be created")) << c.what;
        // The refusal must come before the creation line is printed, so the log never announces a
        // device that failed.
        EXPECT_EQ(log.Console().find("Creating OpenGL"), std::string::npos) << c.what;
        DestroyDevice();
    }
}

TEST_F(DeviceInitTest, CreationGivesNullWhenInitFails)
{
    s_Context = kNoContext;
    GfxLogCapture log;
    EXPECT_EQ(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x), nullptr);
    // A failed creation must also leave no current state behind, since the caller gets no device
    // to destroy.
    EXPECT_EQ(GetCurrentDeviceStateGLES(), nullptr);
}

TEST_F(DeviceInitTest, PluginErrorsAreReportedAndStateIsReapplied)
{
    GfxLogCapture log;
    ASSERT_TRUE(InitDevice());
    const DeviceDepthState* depth = m_Device->CreateDepthState(GfxDepthState());
    // This first set makes the depth state the device's current one, so that the identical set
    // after the plug-in call is a real test of reapplying.
    m_Device->SetDepthState(depth);
    Rec().errors.push_back(GL_INVALID_OPERATION);
    Rec().log.clear();
    m_Device->AfterPluginRender();
    // The message is evaluated only on failure, and the check for an empty list keeps the index
    // valid when nothing was logged.
    EXPECT_TRUE(log.Contains("OPENGL NATIVE PLUG-IN ERROR")) << (log.Messages().empty() ? "" : log.Messages()[0]);
    // The next state set goes to GL again, since native code may have changed anything.
    Rec().log.clear();
    m_Device->SetDepthState(depth);
    EXPECT_EQ(CountCalls("glDepthFunc"), 1u);
}

TEST_F(DeviceInitTest, FrameAndPresentationAnswers)
{
    GfxLogCapture log;
    ASSERT_TRUE(InitDevice());
    EXPECT_EQ(m_Device->ShouldPresentAtEndOfFrame(), 1);
    EXPECT_TRUE(m_Device->HandleInvalidState());
    EXPECT_EQ(m_Device->QueryBackendValue(), 0);
    EXPECT_EQ(m_Device->CreateGPUSkinPoseBuffer(), nullptr);
    m_Device->BeginFrame();
    EXPECT_TRUE(m_Device->IsInsideFrame());
    m_Device->EndFrame();
    EXPECT_FALSE(m_Device->IsInsideFrame());
    // Clearing the log first means that any entry found afterwards comes from the projection call,
    // which must make no GL call.
    Rec().log.clear();
    m_Device->SetInvertProjectionMatrix(true);
    EXPECT_TRUE(Rec().log.empty());
}

using GfxDeviceGLESMesa = MesaDeviceTest;

TEST_F(GfxDeviceGLESMesa, CreatesOnMesaAndNamesTheDriverVersion)
{
    GfxLogCapture log;
    ASSERT_NE(CreateDevice(), nullptr);
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    char expected[160];
    // The version is taken from the detected capabilities because it depends on the installed
    // driver. A 3.2 driver would print "OpenGL ES 3.2" while the context level stays at 3.0.
    std::snprintf(
        expected, sizeof(expected),
        "OPENGL LOG: Creating OpenGL ES %d.%d graphics device ; Context level  <OpenGL ES 3.0> ; Context handle ",
        caps.majorVersion, caps.minorVersion);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The handle after the prefix differs between runs and is left out.
    EXPECT_EQ(CreationLine(log.Console()).rfind(expected, 0), 0u) << CreationLine(log.Console());
    EXPECT_GE(caps.majorVersion, 3);
    EXPECT_EQ(m_Device->GetNativeAPILevel(), kGLContextLevelES30);
}

TEST_F(GfxDeviceGLESMesa, TheShellEntryPointsCreateOnlyForOpenGLES)
{
    // The selection's probe: ES 3 works here (the fixture checked), Metal's API number never does.
    EXPECT_TRUE(CanCreateGLESContext(3));
    EXPECT_FALSE(CanCreateGLESContext(4));
    EXPECT_EQ(CreateGfxDeviceGLESForRenderer(kGfxRendererMetal), nullptr);

    // Through the device core, as the shell would run it with the factory installed.
    GfxLogCapture quiet;
    GetGfxDeviceHooks().createBackend = &CreateGfxDeviceGLESForRenderer;
    GetGfxDeviceHooks().getSelectedRenderingAPI = []() { return 3; };
    GfxDevice* device = CreateBackendGfxDevice(kGfxRendererOpenGLES3x);
    // The hooks are global, so they are reset before the ASSERT, which would leave the test on
    // failure and keep them installed for later tests.
    GetGfxDeviceHooks().createBackend = nullptr;
    GetGfxDeviceHooks().getSelectedRenderingAPI = nullptr;
    ASSERT_NE(device, nullptr);
    EXPECT_NE(dynamic_cast<GfxDeviceGLES*>(device), nullptr);
    EXPECT_EQ(device->GetRenderer(), kGfxRendererOpenGLES3x);
    DeleteGfxDeviceObject(device);
}

TEST_F(GfxDeviceGLESMesa, DevicesTellPluginsWhenTheyAreMadeAndWhenTheyGo)
{
    using Event = PluginDeviceEventRecorder::Event;
    struct Case
    {
        int renderer;
        int expected;
    };
    // The ES 2 device reports renderer 8, an ES 3 one 11; OpenGL ES has no native device to give.
    for (const Case c : {Case{kGfxRendererOpenGLES20, 8}, Case{kGfxRendererOpenGLES3x, 11}})
    {
        // The recorder has to exist before the device to see its creation, and a new one each
        // round starts with an empty list.
        PluginDeviceEventRecorder events;
        GfxLogCapture quiet;
        GfxDevice* device = CreateGfxDeviceGLES(c.renderer);
        ASSERT_NE(device, nullptr) << c.renderer;
        EXPECT_EQ(events.Events(), (std::vector<Event>{{false, c.expected, 0}}));
        DeleteGfxDeviceObject(device);
        // Events accumulate, so the creation entry is still expected first. The last number tells
        // the two apart: 0 on creation, 1 on deletion.
        EXPECT_EQ(events.Events(), (std::vector<Event>{{false, c.expected, 0}, {false, c.expected, 1}}));
    }
}
} // namespace
