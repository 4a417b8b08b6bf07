#pragma once
// Shared pieces of the device tests: a null device installed as the engine
// device, a capture of logged messages and console output, and a scene start.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

// Records every logged message and console line while alive; keeps the console quiet.
class GfxLogCapture
{
public:
    GfxLogCapture()
    {
        s_Messages.clear();
        s_Console.clear();
        m_PreviousHook = GetConsoleHook();
        SetConsoleHook(&Console);
        GetLogHandlerCallbacks().Register(&Record);
    }
    ~GfxLogCapture()
    {
        GetLogHandlerCallbacks().Unregister(&Record);
        SetConsoleHook(m_PreviousHook);
    }
    const std::vector<std::string>& Messages() const { return s_Messages; }
    const std::string& Console() const { return s_Console; }
    bool Contains(const std::string& text) const
    {
        for (const std::string& m : s_Messages)
            if (m.find(text) != std::string::npos)
                return true;
        return false;
    }
    void Clear()
    {
        s_Messages.clear();
        s_Console.clear();
    }

private:
    static bool Console(int level, const char* format, va_list args)
    {
        if (level == 5)
        {
            char text[1024];
            std::vsnprintf(text, sizeof(text), format, args);
            s_Console += text;
        }
        return false;
    }
    static void Record(const LogRecord& record, LogType, bool) { s_Messages.push_back(record.message); }
    static inline std::vector<std::string> s_Messages;
    static inline std::string s_Console;
    ConsoleHookFunc m_PreviousHook;
};

// Records the device events the backends send to plugins while alive: (native device given, renderer, event).
class PluginDeviceEventRecorder
{
public:
    struct Event
    {
        bool native;
        int renderer;
        int event;
        bool operator==(const Event& other) const
        {
            return native == other.native && renderer == other.renderer && event == other.event;
        }
    };
    PluginDeviceEventRecorder()
    {
        s_Events.clear();
        GetGfxDeviceHooks().sendDeviceEventToPlugins = [](void* native, int renderer, int event) {
            s_Events.push_back({native != nullptr, renderer, event});
        };
    }
    ~PluginDeviceEventRecorder() { GetGfxDeviceHooks().sendDeviceEventToPlugins = nullptr; }
    const std::vector<Event>& Events() const { return s_Events; }

private:
    static inline std::vector<Event> s_Events;
};

// A null device as engine and backend device, with fresh hooks and capabilities.
class NullDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGfxDeviceHooks();
        ResetGraphicsCaps();
        m_Device = static_cast<GfxDeviceNull*>(CreateGfxDeviceNull());
        SetGfxDevice(m_Device);
        SetBackendGfxDevice(m_Device);
        SetGfxThreadingMode(kGfxThreadingModeDirect);
    }
    void TearDown() override
    {
        DestroyGfxDevice();
        ResetGfxDeviceHooks();
        ResetGraphicsCaps();
    }

    GfxDeviceNull& Device() { return *m_Device; }
    GfxDeviceNull* m_Device = nullptr;
};

// Ready for passes drawn over a square target of that size: cleared to black, identity matrices.
inline void BeginIdentityScene(GfxDevice& device, int size)
{
    device.SetViewport(RectInt(0, 0, size, size));
    device.Clear(kGfxClearAll, ColorRGBA{0, 0, 0, 1}, 1.0f, 0);
    // The view-projection built-in is made when the view is set, so the projection goes first.
    device.SetProjectionMatrix(Matrix4x4f::identity);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
}
