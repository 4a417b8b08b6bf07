#pragma once
// The error reporter: listens to the log, and at the first script exception of its life posts one
// report (an HTML form) to its endpoint and shows the error panel; optionally it keeps an on-screen
// console of every line. The endpoint is a setting: empty (no report) unless a scene names an https
// address.
#include "Managed/UI/InputField/InputField.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "Runtime/Mono/ManagedApi/WebRequestWWWModule/WWW.h"
#include "StandIns/Kestrom/KestromDateTime.h"

#include <string>

struct ErrorReporter;

// The console prefab's component: the field that shows the text.
struct ErrorConsole : OrvixEngine::MonoBehaviour
{
    OrvixEngine::UI::InputField* field;

    static KestromClass* ManagedClass();
};

struct ErrorPanel : OrvixEngine::MonoBehaviour
{
    // The panel's text that names the exception type, and the panel's link.
    static constexpr const char* kTypeTextName = "ErrorType";
    static constexpr const char* kLink = "https://example.org/support";

    static KestromClass* ManagedClass();
    void ShowError(KestromString* condition);
    // Button handlers.
    void ConfirmQuit();
    void OpenLink();
    static void Quit();
    // The text before the first ':' when that colon is at index 1 or later, else the whole text.
    static KestromString* TypePrefix(KestromString* condition);
};

// One report, sent over frames by the reporter's coroutine.
struct ErrorReportSender : KestromObject
{
    KestromString* condition;
    KestromString* stackTrace;
    ErrorReporter* reporter;
    OrvixEngine::WWW* request;
    bool send;
    KestromObject* current;
    bool disposed;
    int32_t state;

    static KestromClass* ManagedClass();
    static ErrorReportSender* New(ErrorReporter* owner, KestromString* condition, KestromString* stackTrace);
    bool MoveNext();
    KestromObject* get_Current() { return current; }
    // Not supported: a report is sent once.
    void Reset();
    void Dispose() { disposed = true; }
    // The form the report posts; send is cleared for the ignored type.
    OrvixEngine::Networking::WWWForm* BuildForm();
};

struct ErrorReporter : OrvixEngine::MonoBehaviour
{
    static constexpr const char* kConsoleOnLine = "The error console is on";
    static constexpr const char* kConsoleHeader = "\nBuild ";
    static constexpr const char* kConsoleHeaderEnd = "\n";
    static constexpr const char* kTypeSeparator = ":";
    // Exceptions of this type are shown but never reported: the player's own way out of a level.
    static constexpr const char* kIgnoredType = "OperationCanceledException";
    static constexpr const char* kUnknownType = "(none)";
    static constexpr int32_t kMaxMessageLength = 170;
    static constexpr const char* kBadEndpoint =
        "ErrorReporter: the report endpoint is not an https address; no report is sent";

    OrvixEngine::GameObject* consolePrefab;
    OrvixEngine::GameObject* panelPrefab;
    bool showConsole;
    ErrorConsole* console;
    int32_t exceptionCount;
    // Where reports go: an https address, or empty for none.
    KestromString* endpoint;

    static KestromClass* ManagedClass();
    void Start();
    void OnDestroy();
    void OnLog(KestromString* condition, KestromString* stackTrace, OrvixEngine::LogType type);
    void CreateConsole();
    void AppendToConsole(KestromString* condition, KestromString* stackTrace);
    void StartSend(KestromString* condition, KestromString* stackTrace);

    // 1 January 2000 plus build days plus twice revision seconds.
    static KestromDateTime BuildDate();
    static KestromDateTime BuildDateOf(int32_t build, int32_t revision);
    // "yyyy-MM-dd HH:mm:ss" and "yyyyMMdd.HHmm".
    static KestromString* BuildDateText();
    static KestromString* BuildStamp();
    static std::string DateText(KestromDateTime date, bool stamp);
    // An endpoint a report may go to: https with a host.
    static bool IsReportEndpoint(const KestromString* url);

private:
    OrvixEngine::Application::LogCallback* Handler();
};
