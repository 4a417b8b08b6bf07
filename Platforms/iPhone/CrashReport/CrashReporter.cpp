// The start-up steps and the crash callback. The live report path is kept as a fixed NUL-terminated
// buffer so that the callback needs nothing but open, write, fsync and close.
#include "Platforms/iPhone/CrashReport/CrashReporter.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <string>
#include <sys/utsname.h>
#include <typeinfo>
#include <unistd.h>
#include <vector>

#include "Platforms/iPhone/CrashReport/CrashReportUpload.h"
#include "Platforms/iPhone/CrashReport/CrashReporterOutput.h"
#include "Platforms/iPhone/CrashReport/CrashReporterPackage.h"
#include "Platforms/iPhone/CrashReport/CrashTimeInfo.h"
#include "Platforms/iPhone/PlayerPrefs/AtomicFileWrite.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Player/FileSystem/DataFolders/DataFolderProvider.h"
#include "StandIns/Foundation/MainBundle.h"

namespace
{
// Connects the engine to the crash-reporting package, at start and at crash time.
// InitCrashReportFiles hands a pending report to the uploader; InitCrashReporter then prepares the
// record, enables the signal handlers, saves and purges that same report and installs the
// terminate handler. On a fatal signal the package calls WriteCrashTimeInfo, which appends the
// prepared record to the live report. s_CrashSetUp ties the two phases together: until
// InitCrashTimeInfo has set it, the callback does nothing. The refresh functions update the record
// while the process runs.
const char* const kPlaceholderLivePath = "/tmp/dummy.log";
const uint32_t kRuntimePlatform = 8;

std::atomic<bool> s_CrashSetUp{false};
char s_LivePath[4096] = "/tmp/dummy.log";
CrashReportServices s_Services;
// The .def list expands here to the catalogue entries and in CrashReporter.h to the members of
// CrashReportServices, so a service added there shows up in both.
const HookEntry kCrashReportServicesEntries[] = {
#define ENGINE_HOOK(returnType, name, parameters, requirement)                                                         \
    ENGINE_HOOK_CATALOG_ENTRY(s_Services, returnType, name, parameters, requirement)
#include "Platforms/iPhone/CrashReport/CrashReportServices.def"
#undef ENGINE_HOOK
};
HookTable s_CrashReportServicesCatalog("CrashReportServices", kCrashReportServicesEntries);
std::terminate_handler s_PreviousTerminate = nullptr;

// A missing key and a value that is not a string both give an empty text, so callers need no check
// of their own.
std::string InfoString(const char* key)
{
    const PropertyListValue* value = MainBundle::ObjectForInfoDictionaryKey(key);
    return value != nullptr && value->IsString() ? value->GetString() : std::string();
}

const char* ProcessorName()
{
#if defined(__x86_64__)
    return "x86_64";
#elif defined(__aarch64__)
    return "arm64";
#elif defined(__i386__)
    return "i386";
#elif defined(__arm__)
    return "armv7";
#else
    return "UNKNOWN";
#endif
}

uint64_t Now()
{
    if (s_Services.now != nullptr)
        return s_Services.now();
    return static_cast<uint64_t>(std::time(nullptr));
}

core::string ServiceText(core::string (*source)())
{
    return source != nullptr ? source() : core::string();
}

// The crash-time message goes to standard error: the system log's call may allocate.
void WriteCrashTimeMessage(const char* text)
{
    ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}
} // namespace

core::string GetCrashReportsPath()
{
    return PathJoin(GetDataFolderProvider().GetCachesFolder(), core::string("CrashReports"));
}

core::string GetLiveCrashReportPath()
{
    return CrashReporterPackage::Shared().GetLiveReportPath();
}

// Has to run before InitCrashReporter, which purges the pending report once it is saved and would
// leave nothing to upload. The report is read into memory here, and a refusal or failure leaves
// the file for the save that follows.
void InitCrashReportFiles()
{
    CrashReporterPackage& package = CrashReporterPackage::Shared();
    if (!package.HasPendingReport())
        return;
    const core::string documents = GetDataFolderProvider().GetDocumentsFolder();
    if (documents.empty() || !CreateDirectoryRecursive(documents))
    {
        CrashReporterPrint("CrashReporter: could not create documents directory: %s\n",
                           documents.empty() ? "no documents folder" : documents.c_str());
        return;
    }
    std::vector<uint8_t> report;
    core::string error;
    if (!package.LoadPendingReport(report, error))
    {
        CrashReporterPrint("CrashReporter: failed to load crash report data: %s\n", error.c_str());
        return;
    }
    // Only an application that names an https end point sends its reports, and only to a verified
    // peer; otherwise the report is kept in the crash-reports folder alone.
    const std::string url = InfoString("OrvixCrashSubmissionURL");
    if (!IsCrashReportUploadURL(url))
    {
        CrashReporterPrint("CrashReporter: not submitting: \"OrvixCrashSubmissionURL\" is not an https URL\n");
        return;
    }
    std::vector<uint8_t> compressed;
    if (!GzipCrashReport(report.data(), report.size(), compressed))
    {
        CrashReporterPrint("CrashReporter: failed to gzip crash report\n");
        return;
    }
    CrashReporterPrint("CrashReporter: sending submit request\n");
    SendCrashReportAsynchronously(BuildCrashReportRequest(url, compressed));
}

void InitCrashTimeInfo()
{
    // exchange tests and sets in one step, so the first call does the work and later ones stop
    // here. InitCrashReporter makes this call itself; a separate call after it just logs the
    // message.
    if (s_CrashSetUp.exchange(true))
    {
        CrashReporterSystemLog("Crash callback already added!");
        return;
    }
    const core::string live = GetLiveCrashReportPath();
    // The terminating NUL must fit too, so 4095 bytes is the longest path taken; a longer one
    // leaves the placeholder in the buffer.
    if (live.size() < sizeof(s_LivePath))
        std::memcpy(s_LivePath, live.c_str(), live.size() + 1);
    CrashReporterPackage::Shared().SetCrashCallbacks(CrashReporterCallbacks{0, nullptr, &WriteCrashTimeInfo});

    struct utsname system;
    std::string os, model;
    if (uname(&system) == 0)
    {
        os = std::string(system.sysname) + " " + system.release;
        model = system.machine;
    }
    const std::string bundleIdentifier = MainBundle::GetBundleIdentifier().c_str();
    const std::string displayName = InfoString("CFBundleDisplayName");
    const std::string shortVersion = InfoString("CFBundleShortVersionString");
    const std::string projectID = InfoString("OrvixCloudProjectID");
    const std::string bundleVersion = InfoString("CFBundleVersion");
    const std::string sdkVersion = std::string("u") + kEngineVersionString;
    // Several of these pointers refer to local strings, which is enough because SetText duplicates
    // what it is given.
    FillCrashTimeInfo(CrashTimeInfoValues{
        bundleIdentifier.c_str(), displayName.c_str(), shortVersion.c_str(), projectID.c_str(), bundleVersion.c_str(),
        sdkVersion.c_str(), kRuntimePlatform, kEngineVersionString, os.c_str(), model.c_str(), ProcessorName()});
}

void InitCrashReporter()
{
    // The record and the callback come before Enable, so that a crash right after the signal
    // handlers are installed already finds both.
    InitCrashTimeInfo();
    CrashReporterPackage& package = CrashReporterPackage::Shared();
    core::string error;
    if (package.Enable(error))
        CrashReporterPrint("CrashReporter: initialized\n");
    else
        CrashReporterSystemLog("CrashReporter: could not enable crash reporter: %s", error.c_str());

    // Runs even when Enable failed: saving an earlier crash does not depend on catching the next
    // one.
    if (package.HasPendingReport())
    {
        const core::string folder = GetCrashReportsPath();
        std::vector<uint8_t> report;
        if (!CreateDirectoryRecursive(folder))
            CrashReporterPrint("CrashReporter: could not create crash report directory: %s\n", folder.c_str());
        else if (!package.LoadPendingReport(report, error))
            CrashReporterPrint("CrashReporter: failed to load crash report data: %s\n", error.c_str());
        else
        {
            // The number is the time of saving, not of the crash, which stands in the report's own
            // header; 1700000000 gives crash-1700000000.tarbel.
            const core::string name = core::string("crash-") + std::to_string(Now()).c_str() + ".tarbel";
            if (WriteFileAtomically(PathJoin(folder, name), report.data(), report.size()))
            {
                CrashReporterPrint("CrashReporter: saved pending crash report.\n");
                // Purged once the copy is written and not before; when the write fails, this
                // function leaves the pending report in place.
                if (!package.PurgePendingReport(error))
                    CrashReporterPrint("CrashReporter: couldn't remove pending report: %s\n", error.c_str());
            }
            else
                CrashReporterPrint("CrashReporter: couldn't save crash report.\n");
        }
    }
    std::terminate_handler previous = std::set_terminate(&HandleUncaughtException);
    // On a repeated call set_terminate returns this same handler; storing it would make
    // HandleUncaughtException call itself without end.
    if (previous != &HandleUncaughtException)
        s_PreviousTerminate = previous;
}

void WriteCrashTimeInfo(siginfo_t*, void*, void*)
{
    if (!s_CrashSetUp.load(std::memory_order_acquire))
        return;
    // There is no O_CREAT: the record belongs behind the header HandleFatalSignal has just
    // written, so without that file open fails and a message is the outcome.
    const int fd = open(s_LivePath, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
    {
        WriteCrashTimeMessage("Could not open the crashlog output file\n");
        return;
    }
    WriteCrashTimeInfoRecord(fd);
    fsync(fd);
    close(fd);
}

void StoreManagedExceptionForCrash(const char* first, const char* second, const char* third)
{
    if (!Thread::CurrentThreadIsMainThread())
        return;
    SetCrashManagedException(first, second, third);
}

void ForceCrashAfterUpload()
{
    // The trap ends the process, upload thread included, hence the wait. It raises SIGILL on x86
    // and SIGTRAP on arm64; the package catches both, so a report is written.
    WaitForCrashReportUpload();
    __builtin_trap();
}

void HandleUncaughtException()
{
    std::string name = "unknown", reason;
    // There is no current exception when std::terminate was called directly; the name then stays
    // "unknown" and the reason empty.
    if (std::exception_ptr current = std::current_exception())
    {
        if (const std::type_info* type = abi::__cxa_current_exception_type())
        {
            int status = 0;
            // __cxa_demangle returns a malloc buffer the caller must free, or null on failure.
            // St13runtime_error becomes std::runtime_error; without a result the mangled name is
            // logged.
            char* demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
            name = status == 0 && demangled != nullptr ? demangled : type->name();
            free(demangled);
        }
        // Throwing it again is the way to reach what() through an exception_ptr. A thrown object
        // that is not a std::exception, such as an int, keeps an empty reason.
        try
        {
            std::rethrow_exception(current);
        }
        catch (const std::exception& exception)
        {
            reason = exception.what();
        }
        catch (...)
        {
        }
    }
    void* frames[64];
    const int count = backtrace(frames, 64);
    std::string stack;
    if (char** symbols = backtrace_symbols(frames, count))
    {
        for (int i = 0; i < count; ++i)
            stack += std::string(symbols[i]) + "\n";
        free(symbols);
    }
    CrashReporterSystemLog("Uncaught exception: %s: %s\n%s", name.c_str(), reason.c_str(), stack.c_str());
    // If the earlier handler returns, or there was none, abort raises SIGABRT, which the package
    // catches like the other fatal signals.
    if (s_PreviousTerminate != nullptr)
        s_PreviousTerminate();
    std::abort();
}

void RefreshCrashGraphicsInfo(const char* renderer)
{
    SetCrashGraphicsText(renderer);
}

void RefreshCrashSessionInfo(int32_t, uint64_t sessionID, double)
{
    // The temporary strings live until the end of this statement, long enough for the callee to
    // duplicate them.
    SetCrashSessionTexts(ServiceText(s_Services.buildGUID).c_str(), sessionID,
                         ServiceText(s_Services.cloudUserID).c_str(), ServiceText(s_Services.deviceID).c_str());
}

CrashReportServices& GetCrashReportServices()
{
    return s_Services;
}

void ResetCrashReporter()
{
    // Cleared first, so that from here on the callback returns before it uses the path or the
    // record.
    s_CrashSetUp.store(false);
    std::memcpy(s_LivePath, kPlaceholderLivePath, std::strlen(kPlaceholderLivePath) + 1);
    s_Services = CrashReportServices();
    ResetCrashTimeInfo();
    if (s_PreviousTerminate != nullptr)
    {
        std::set_terminate(s_PreviousTerminate);
        s_PreviousTerminate = nullptr;
    }
}
