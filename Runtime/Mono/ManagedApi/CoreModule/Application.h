#pragma once
// OrvixEngine.Application: the player's state (playing, platform, quitting, frame rate) and scripts'
// handlers of its events. Log handlers of the main list hear records logged on the main thread,
// threaded handlers hear every record; the engine calls CallLogCallback once its callback is
// registered, which the first added handler does. Low-memory and before-render handlers run when the
// engine calls CallLowMemory and InvokeOnBeforeRender.
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/SystemInfo.h"
#include "StandIns/Kestrom/KestromDelegates.h"

namespace OrvixEngine
{
struct Application
{
    static KestromClass* ManagedClass();

    // OrvixEngine.Application/LogCallback: (message, stack trace, log type).
    struct LogCallback : KestromDelegate
    {
        static KestromClass* ManagedClass();
    };

    // OrvixEngine.Application/LowMemoryHandler and OrvixEngine.Events.OrvixAction: no parameters.
    struct LowMemoryHandler : KestromDelegate
    {
        static KestromClass* ManagedClass();
    };
    struct OrvixAction : KestromDelegate
    {
        static KestromClass* ManagedClass();
    };

    static void Quit();
    static bool get_isPlaying();
    static bool get_isEditor();
    static int32_t get_platform();
    static void set_targetFrameRate(int32_t frameRate);
    // The application's documents folder ("" when the platform cannot give one), its version and
    // the device language.
    static KestromString* get_persistentDataPath();
    static KestromString* get_version();
    static SystemLanguage get_systemLanguage();
    // The address in the user's browser or mail program (ApplicationOpenURL.cpp).
    static void OpenURL(KestromString* url);

    static void add_lowMemory(LowMemoryHandler* handler);
    static void remove_lowMemory(LowMemoryHandler* handler);
    static void add_onBeforeRender(OrvixAction* handler);
    static void remove_onBeforeRender(OrvixAction* handler);
    static void CallLowMemory();
    static void InvokeOnBeforeRender();

    static void AddLogHandler(LogCallback* handler);
    static void RemoveLogHandler(LogCallback* handler);
    static void AddThreadedLogHandler(LogCallback* handler);
    static void RemoveThreadedLogHandler(LogCallback* handler);
    static void SetLogCallbackDefined(bool defined);
    static void CallLogCallback(KestromString* message, KestromString* stackTrace, LogType type,
                                bool invokedOnMainThread);
};
} // namespace OrvixEngine
