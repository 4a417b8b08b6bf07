#pragma once
// The on-screen view of the last log lines, for test builds.
#include "Managed/UI/Text/Text.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStringList.h"
#include "StandIns/Kestrom/KestromStrings.h"

struct LogConsole : OrvixEngine::MonoBehaviour
{
    bool enabled;
    OrvixEngine::Component* panel;
    OrvixEngine::UI::Text* text;
    int32_t maxLines;
    KestromStringBuilder* builder;
    // Oldest first.
    ManagedStringList* lines;

    static KestromClass* ManagedClass();
    void Construct();
    void OnEnable();
    void OnDisable();
    // The application's log handler: keeps the last maxLines lines and shows them, oldest first.
    void OnLog(KestromString* message, KestromString* stackTrace, OrvixEngine::LogType type);

private:
    void Listen(bool on);
};
