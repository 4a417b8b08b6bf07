#pragma once
// Exception reports while an analytics session runs. The project-wide manager (class 304, manager
// slot 22) makes one reporter per started session (with a cloud project identifier, crash
// reporting enabled and a usable report address), flushes it at a pause and destroys it at the
// stop. The reporter keys every logged exception by its message and stack trace: the first
// occurrence is posted at once, repeats are counted and posted at the next flush; more than 100
// keys, or more than 10000 repeats of one, end reporting for the session.
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class JSONWriteTransfer;

namespace OrvixEngine
{
namespace Connect
{
// The longest prefix of at most maxBytes bytes that does not end inside a UTF-8 sequence.
core::string CutOnUtf8Boundary(const char* text, size_t length, size_t maxBytes);

struct ExceptionReport
{
    core::string projectId, deviceId, cloudUserId, sdkVersion;
    uint32_t platformId = 8;
    uint64_t sessionId = 0;
    core::string message, stackTrace, version, buildGuid, os, cpu, gfx;
    uint32_t counter = 1;

    void Transfer(JSONWriteTransfer& transfer);
    core::string ToJson();
};

class ExceptionReporter
{
public:
    static constexpr size_t kMaxReports = 100;
    static constexpr uint32_t kMaxRepeats = 10000;
    static constexpr size_t kMessageKeyBytes = 255;
    static constexpr size_t kStackKeyBytes = 4096;
    static constexpr size_t kMaxStackTraceBytes = 65535;

    ExceptionReporter(const core::string& eventUrl, const core::string& projectId, uint64_t sessionId);
    ~ExceptionReporter();
    ExceptionReporter(const ExceptionReporter&) = delete;
    ExceptionReporter& operator=(const ExceptionReporter&) = delete;

    void Register();
    void Unregister();
    // Any thread.
    void OnLogMessage(const LogRecord& record, LogType type);
    // Posts every counted repeat, then empties the table; the number posted.
    int32_t Flush();
    void Disable();

    bool IsEnabled() const { return m_Enabled; }
    const core::string& GetReportUrl() const { return m_ReportUrl; }
    size_t GetReportCount();

private:
    typedef std::pair<uint64_t, uint64_t> Key;
    void SendReport(ExceptionReport& report);

    bool m_Enabled = true;
    bool m_Registered = false;
    core::string m_ReportUrl;
    core::string m_ProjectId;
    uint64_t m_SessionId;
    std::recursive_mutex m_Mutex;
    std::map<Key, ExceptionReport> m_Reports;
};

class CrashReportManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(CrashReportManager)
public:
    CrashReportManager(MemoryLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    void OnConnectSessionStateChanged(int32_t state, uint64_t sessionId);
    ExceptionReporter* GetReporter() { return m_Reporter; }

protected:
    ~CrashReportManager() override;

private:
    void CreateReporter(const core::string& eventUrl, const core::string& projectId, uint64_t sessionId);
    void DestroyReporter();

    ExceptionReporter* m_Reporter = nullptr;
};

// The manager of slot 22; null while none is loaded.
CrashReportManager* GetCrashReportManager();
} // namespace Connect
} // namespace OrvixEngine

void RegisterCrashReportManagerClass();
