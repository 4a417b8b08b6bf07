// The crash report manager and its exception reporter.
#include "Modules/Web/Connect/CrashReportManager.h"

#include "Modules/Web/Connect/ConnectEvents.h"
#include "Modules/Web/Connect/DeviceValues.h"
#include "Modules/Web/Connect/OrvixConnectClient.h"
#include "Modules/Web/Connect/OrvixConnectService.h"
#include "Modules/Web/Connect/OrvixConnectSettings.h"
#include "Modules/Web/Connect/ServiceAddress.h"
#include "Modules/Web/OrvixWebRequest.h"
#include "Modules/Web/OrvixWebRequestManager.h"
#include "Modules/Web/UploadHandler.h"
#include "Modules/Web/WebRequestTransport.h"
#include "Platforms/iPhone/Device/DeviceIdentification.h"
#include "Runtime/Core/Hashing/CityHash.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Serialize/JSON/JSONWriteTransfer.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace OrvixEngine
{
namespace Connect
{
// Cuts to at most maxBytes without splitting a character. The byte just after the cut decides: if
// it is a continuation byte, the cut moves back to that character's lead byte. With maxBytes 2,
// "a" followed by a two-byte character becomes "a", while the two-byte character followed by "a"
// keeps its two bytes. Text that fits is returned whole.
core::string CutOnUtf8Boundary(const char* text, size_t length, size_t maxBytes)
{
    if (length <= maxBytes)
        return core::string(text, length);
    size_t end = maxBytes;
    // Back over continuation bytes to the lead byte of the sequence the cut falls into; that
    // sequence is dropped whole unless it ends exactly at the cut.
    size_t lead = end;
    // Reading text[lead] is within the text at the start because length is greater than maxBytes
    // here. The test for 0 stops the walk when the text has nothing but continuation bytes up to
    // the cut, and the result is then empty.
    while (lead > 0 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80)
        --lead;
    if (lead < end || (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        end = lead;
    return core::string(text, end);
}

void ExceptionReport::Transfer(JSONWriteTransfer& transfer)
{
    transfer.Transfer(projectId, "project_id");
    transfer.Transfer(deviceId, "deviceid");
    transfer.Transfer(cloudUserId, "clouduserid");
    transfer.Transfer(sdkVersion, "sdk_ver");
    transfer.Transfer(platformId, "platformid");
    transfer.Transfer(sessionId, "sessionid");
    transfer.Transfer(message, "message");
    transfer.Transfer(stackTrace, "stack_trace");
    transfer.Transfer(version, "version");
    transfer.Transfer(buildGuid, "build_guid");
    transfer.Transfer(os, "os");
    transfer.Transfer(cpu, "cpu");
    transfer.Transfer(gfx, "gfx");
    transfer.Transfer(counter, "counter");
}

core::string ExceptionReport::ToJson()
{
    JSONWriteTransfer writer;
    Transfer(writer);
    core::string out;
    writer.OutputToString(out, false);
    return out;
}

namespace
{
// The registry calls plain functions, so the reporter travels as the user data given in Register.
void OnLogEntry(void* userData, const LogRecord& record, LogType type, bool)
{
    static_cast<ExceptionReporter*>(userData)->OnLogMessage(record, type);
}

void OnQuitEntry(void* userData)
{
    static_cast<ExceptionReporter*>(userData)->Flush();
}

// Falls back to the vendor identifier when no connect client exists.
core::string DeviceIdentifier()
{
    if (OrvixConnectClient* client = GetOrvixConnectClient())
        return client->GetDeviceIdentifierForPayload();
    return core::string(VendorIdentifier());
}
} // namespace

// Hooks up no callbacks. That is left to Register, so the owner can check the finished report URL
// first.
ExceptionReporter::ExceptionReporter(const core::string& eventUrl, const core::string& projectId, uint64_t sessionId)
    : m_ReportUrl(FormatString("%s/%s", eventUrl.c_str(), projectId.c_str())), m_ProjectId(projectId),
      m_SessionId(sessionId)
{
}

// Removes the callbacks, which hold this object's address, and posts repeats not yet sent. After
// an earlier Disable there is nothing left to do.
ExceptionReporter::~ExceptionReporter()
{
    Disable();
}

void ExceptionReporter::Register()
{
    // A second registration would make one logged exception count twice.
    if (m_Registered)
        return;
    GlobalCallbackRegistry& registry = GetGlobalCallbackRegistry();
    registry.playerQuit.Register(nullptr, &OnQuitEntry, this);
    registry.logHandlers().Register(nullptr, &OnLogEntry, this);
    m_Registered = true;
}

void ExceptionReporter::Unregister()
{
    if (!m_Registered)
        return;
    GlobalCallbackRegistry& registry = GetGlobalCallbackRegistry();
    registry.playerQuit.Unregister(&OnQuitEntry, this);
    registry.logHandlers().Unregister(&OnLogEntry, this);
    m_Registered = false;
}

// Posts an exception at its first appearance and then just counts its repeats, which go out as one
// report at the next Flush. Other log types are ignored.
void ExceptionReporter::OnLogMessage(const LogRecord& record, LogType type)
{
    if (type != kLogTypeException || !m_Enabled)
        return;
    const char* message = record.message != nullptr ? record.message : "";
    const char* stack = record.strippedStackTrace != nullptr ? record.strippedStackTrace : "";
    const size_t messageLength = strlen(message);
    const size_t stackLength = strlen(stack);
    // Identity is the pair of hashes over the start of the message and the start of the stack. Two
    // exceptions that differ only beyond those key lengths count as the same one.
    const Key key(CityHash64(message, std::min(messageLength, kMessageKeyBytes)),
                  CityHash64(stack, std::min(stackLength, kStackKeyBytes)));
    // The mutex must be recursive: Disable, called below with the lock held, reaches Flush, which
    // locks again.
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    auto found = m_Reports.find(key);
    if (found == m_Reports.end())
    {
        ExceptionReport report;
        report.projectId = m_ProjectId;
        // A message of exactly kMessageKeyBytes bytes goes out whole; one byte more and it is cut.
        report.sessionId = m_SessionId;
        // The service cuts at 255 and 65535 bytes; the cut keeps the text valid UTF-8.
        report.message = messageLength >= kMessageKeyBytes + 1
                             ? CutOnUtf8Boundary(message, messageLength, kMessageKeyBytes)
                             : core::string(message, messageLength);
        report.stackTrace = CutOnUtf8Boundary(stack, stackLength, kMaxStackTraceBytes);
        report.counter = 1;
        SendReport(report);
        // The stored copy starts at 0 because this appearance has been posted. If the same
        // exception comes four times, the first is posted with counter 1 and the next Flush posts
        // counter 3, so the sum is 4.
        report.counter = 0;
        m_Reports.emplace(key, report);
        // The report that goes over the limit has already been posted; after it the reporter turns
        // itself off.
        if (m_Reports.size() > kMaxReports)
            Disable();
        return;
    }
    ++found->second.counter;
    // Disable clears the map, so found must not be used after this call. Its Flush still posts the
    // count that went over the limit.
    if (found->second.counter > kMaxRepeats || m_Reports.size() > kMaxReports)
        Disable();
}

// Posts the reports that have repeats and returns how many it handed to SendReport. Clearing the
// map also restarts the count against kMaxReports, and an exception seen before is then new again
// and is posted at once.
int32_t ExceptionReporter::Flush()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    int32_t posted = 0;
    for (auto& entry : m_Reports)
    {
        if (entry.second.counter == 0)
            continue;
        SendReport(entry.second);
        entry.second.counter = 0;
        ++posted;
    }
    m_Reports.clear();
    return posted;
}

void ExceptionReporter::Disable()
{
    if (!m_Enabled)
        return;
    // Cleared before the flush so that an exception logged while the last reports go out is
    // ignored, and so that a nested call returns at once.
    m_Enabled = false;
    Unregister();
    Flush();
}

size_t ExceptionReporter::GetReportCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_Reports.size();
}

// Fills in the device, build and user values at the time of sending. The caller has already set
// the project, session, texts and counter.
void ExceptionReporter::SendReport(ExceptionReport& report)
{
    report.deviceId = DeviceIdentifier();
    report.cloudUserId = GetCloudUserIdForPayload();
    report.sdkVersion = core::string("u") + kConnectEngineVersion;
    report.platformId = 8;
    PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    report.version = settings != nullptr ? settings->bundleVersion : core::string();
    report.buildGuid = GetBuildGuidText();
    report.os = GetOperatingSystemText();
    report.cpu = GetProcessorText();
    report.gfx = GetGraphicsRendererText();
    const core::string text = report.ToJson();

    OrvixWebRequestManager* manager = GetWebRequestManager();
    OrvixWebRequest* request = manager != nullptr ? manager->CreateRequest() : nullptr;
    // Without a manager or a request the report is dropped; it is not queued for later.
    if (request == nullptr)
        return;
    UploadHandlerRaw* upload = EngineNew<UploadHandlerRaw>(kMemWebRequest, text.c_str(), uint64_t(text.size()));
    upload->SetContentType("application/json");
    if (request->IsConfigurable())
    {
        request->SetUrl(m_ReportUrl.c_str());
        request->SetMethod(kWebMethodPost);
    }
    request->SetRequestHeader("Content-Type", "application/json");
    request->SetUploadHandler(upload);
    // Gives up the local reference only after the request has been handed the handler; released
    // earlier, the handler could be freed before use.
    upload->Release();
    request->Begin();
    // The answer is neither waited for nor read here.
    request->Release();
}

ObjectTypeInfo CrashReportManager::s_TypeRecord;

namespace
{
// Registered without user data, so it finds the manager through the manager table and does nothing
// when there is none.
void OnManagerSessionState(int32_t state, uint64_t sessionId, double)
{
    if (CrashReportManager* manager = GetCrashReportManager())
        manager->OnConnectSessionStateChanged(state, sessionId);
}
} // namespace

CrashReportManager::CrashReportManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    GetGlobalCallbackRegistry().analyticsSessionStateChanged.Register(&OnManagerSessionState);
}

CrashReportManager::~CrashReportManager()
{
    // Comes first so that a session change cannot create a new reporter while this object is going
    // away.
    GetGlobalCallbackRegistry().analyticsSessionStateChanged.Unregister(&OnManagerSessionState);
    DestroyReporter();
}

// Ties the reporter's life to the session: start creates it, pause posts its counted repeats but
// keeps it, stop destroys it.
void CrashReportManager::OnConnectSessionStateChanged(int32_t state, uint64_t sessionId)
{
    switch (state)
    {
    case kSessionStarted:
    {
        // A start that follows a pause keeps the existing reporter, along with the session
        // identifier it was created with.
        if (m_Reporter != nullptr)
            return;
        PlayerSettings* settings = GetPlayerSettingsIfLoaded();
        const core::string project = settings != nullptr ? settings->cloudProjectId : core::string();
        CrashReportingSettings* crash = GetCrashReportingSettings();
        // When a condition fails no reporter is made, and the next start tests them again.
        if (project.empty() || crash == nullptr || !crash->m_Enabled || crash->m_EventUrl.empty())
            return;
        CreateReporter(crash->m_EventUrl, project, sessionId);
        return;
    }
    case kSessionPaused:
        if (m_Reporter != nullptr)
            m_Reporter->Flush();
        return;
    case kSessionStopped:
        DestroyReporter();
        return;
    default:
        return;
    }
}

// Checks the URL the reporter has built, before it is stored or registered. A refused reporter is
// deleted with no reports in it, so the flush in its destructor sends nothing.
void CrashReportManager::CreateReporter(const core::string& eventUrl, const core::string& projectId, uint64_t sessionId)
{
    ExceptionReporter* reporter = EngineNew<ExceptionReporter>(kMemCloudService, eventUrl, projectId, sessionId);
    // The reports carry device identifiers: only https, or http to this machine.
    if (!CheckServiceUrl(reporter->GetReportUrl(), "exception report"))
    {
        EngineDelete(reporter, kMemCloudService);
        return;
    }
    m_Reporter = reporter;
    m_Reporter->Register();
}

void CrashReportManager::DestroyReporter()
{
    if (m_Reporter == nullptr)
        return;
    EngineDelete(m_Reporter, kMemCloudService);
    // Cleared so that the next session start creates a new reporter.
    m_Reporter = nullptr;
}

// Adds no fields of its own: the reporter exists at run time only and is not serialized.
template <class TransferFunction> void CrashReportManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(CrashReportManager)

CrashReportManager* GetCrashReportManager()
{
    // The cast is unchecked, so this slot must hold a CrashReportManager or null.
    return static_cast<CrashReportManager*>(GetManagerFromTable(kCrashReportManagerSlot));
}
} // namespace Connect
} // namespace OrvixEngine

void RegisterCrashReportManagerClass()
{
    using OrvixEngine::Connect::CrashReportManager;
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(CrashReportManager::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(),
                                  "CrashReportManager", "", kClassIDCrashReportManager, sizeof(CrashReportManager),
                                  &ProduceObjectOfClass<CrashReportManager>, false, true));
}

// Built during static initialization, which hands over the registration function without an
// explicit call elsewhere.
static ClassRegistrar s_CrashReportManagerRegistrar(&RegisterCrashReportManagerClass);
