// The signal path uses only what was prepared at Enable (the live report path as a fixed buffer,
// the callbacks) and async-signal-safe calls; nothing is formatted or allocated once a signal came.
#include "Platforms/iPhone/CrashReport/CrashReporterPackage.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Core/Files/DataPath.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Player/FileSystem/DataFolders/DataFolderProvider.h"
#include "StandIns/Foundation/MainBundle.h"

// Turns a fatal signal into a report file and hands that file to the next run. Shared creates the
// reporter, whose constructor renames a live report left by an earlier run to the pending one;
// Enable then fixes the path, the alternate stack and the handlers. On a signal HandleFatalSignal
// writes the header, runs the registered callback and raises the signal again. The handler does
// not use the object: Enable and SetCrashCallbacks leave what it needs in static variables.
// Callers load the pending report and purge it when they are done.
const char* const kCrashReporterPackageIdentifier = "org.orvix.crashcapture";

namespace
{
const int kCaughtSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
const size_t kPathCapacity = 4096;
// Large enough for the handler and the crash callback's writer, whatever the fault left of the
// thread's own stack.
const size_t kAlternateStackSize = 128 * 1024;

CrashReporterPackage* s_Shared = nullptr;
char s_LiveReportPath[kPathCapacity];
CrashReporterCallbacks s_Callbacks;
std::atomic<bool> s_HasCallbacks{false};
// Stays 1 after the first signal, so later ones skip the report; ResetShared clears it.
std::atomic<int> s_Handling{0};
alignas(16) unsigned char s_AlternateStack[kAlternateStackSize];

#pragma pack(push, 1)
// Packed to 40 bytes. Natural alignment would put four bytes of padding before faultAddress and
// four before time, 48 in all, and a reader of the documented format would take both fields from
// the wrong place.
struct LiveReportHeader
{
    char magic[8];
    uint32_t version;
    int32_t signal;
    int32_t code;
    uint64_t faultAddress;
    uint32_t processID;
    uint64_t time;
};
#pragma pack(pop)

void WriteAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    // write may take fewer bytes than asked or stop with EINTR; the loop goes on from where it got
    // to. Another error ends it silently, since a crashing process can do nothing about it.
    while (size > 0)
    {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
}

void RaiseWithDefaultAction(int signal)
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    // The signal is blocked while its own handler runs, so this one stays pending and ends the
    // process when the handler returns.
    raise(signal);
}

void HandleFatalSignal(int signal, siginfo_t* info, void* machineContext)
{
    // A fault inside the handler itself (or a second thread crashing) goes straight to the default.
    if (s_Handling.exchange(1) != 0)
    {
        RaiseWithDefaultAction(signal);
        return;
    }
    const int fd = open(s_LiveReportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0)
    {
        LiveReportHeader header;
        std::memcpy(header.magic, "ORVXCRSH", 8);
        header.version = 1;
        header.signal = signal;
        header.code = info != nullptr ? info->si_code : 0;
        header.faultAddress = info != nullptr ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
        header.processID = static_cast<uint32_t>(getpid());
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        header.time = static_cast<uint64_t>(now.tv_sec);
        WriteAll(fd, &header, sizeof(header));
        fsync(fd);
        close(fd);
    }
    // Comes after the descriptor is closed, because WriteCrashTimeInfo opens the same file again
    // to append. It runs even when the file could not be opened.
    if (s_HasCallbacks.load(std::memory_order_acquire) && s_Callbacks.handleSignal != nullptr)
        s_Callbacks.handleSignal(info, machineContext, s_Callbacks.context);
    RaiseWithDefaultAction(signal);
}

bool FileExists(const core::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace

// Created without a lock, so the first call belongs to the start-up on the main thread.
CrashReporterPackage& CrashReporterPackage::Shared()
{
    if (s_Shared == nullptr)
        s_Shared = new CrashReporterPackage();
    return *s_Shared;
}

// References obtained from Shared before this call are invalid afterwards.
void CrashReporterPackage::ResetShared()
{
    delete s_Shared;
    s_Shared = nullptr;
    s_HasCallbacks.store(false, std::memory_order_release);
    s_Handling.store(0);
}

CrashReporterPackage::CrashReporterPackage()
{
    core::string bundle = MainBundle::GetBundleIdentifier();
    // A slash would split the name into several folders: org/app becomes org_app.
    for (size_t i = 0; i < bundle.size(); ++i)
        if (bundle[i] == '/')
            bundle[i] = '_';
    // The identifier comes from the bundle's information file; it names one folder inside the
    // reporter's own, or none (the reports are then not kept).
    core::string reason;
    if (!bundle.empty() && !IsPlainDataName(bundle, &reason))
    {
        ErrorString(FormatString("The bundle identifier '%s' in '%s' is refused as a folder name (%s); crash "
                                 "reports are not kept.",
                                 DescribeDataPath(bundle).c_str(),
                                 PathJoin(MainBundle::GetPath(), core::string("Info.plist")).c_str(), reason.c_str())
                        .c_str());
        return;
    }
    m_DataFolder = PathJoin(
        PathJoin(GetDataFolderProvider().GetCachesFolder(), core::string(kCrashReporterPackageIdentifier)), bundle);
    // The live report an earlier run left behind is that run's crash. A pending report not yet
    // purged is kept rather than replaced.
    const core::string live = GetLiveReportPath();
    // This must happen before Enable: the next crash opens the live path with O_TRUNC and would
    // erase the earlier report.
    if (FileExists(live) && !FileExists(GetPendingReportPath()))
        rename(live.c_str(), GetPendingReportPath().c_str());
}

// An empty folder means the constructor refused the identifier. The empty path then makes
// HasPendingReport false, as stat fails on it, and Enable stops with an error.
core::string CrashReporterPackage::GetLiveReportPath() const
{
    return m_DataFolder.empty() ? core::string() : PathJoin(m_DataFolder, core::string("live_report.tarbel"));
}

core::string CrashReporterPackage::GetPendingReportPath() const
{
    return m_DataFolder.empty() ? core::string() : PathJoin(m_DataFolder, core::string("pending_report.tarbel"));
}

bool CrashReporterPackage::Enable(core::string& error)
{
    if (m_DataFolder.empty())
    {
        error = "there is no folder for the reports";
        return false;
    }
    const core::string live = GetLiveReportPath();
    if (live.size() >= kPathCapacity)
    {
        error = "the live report path is too long";
        return false;
    }
    if (!CreateDirectoryRecursive(m_DataFolder))
    {
        error = core::string("could not create ") + m_DataFolder;
        return false;
    }
    std::memcpy(s_LiveReportPath, live.c_str(), live.size() + 1);

    stack_t stack;
    stack.ss_sp = s_AlternateStack;
    stack.ss_size = sizeof(s_AlternateStack);
    stack.ss_flags = 0;
    // A stack overflow leaves no room on the thread's own stack, so the handler needs this one.
    // sigaltstack registers it for the calling thread.
    if (sigaltstack(&stack, nullptr) != 0)
    {
        error = core::string("sigaltstack: ") + std::strerror(errno);
        return false;
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = &HandleFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kCaughtSignals)
        if (sigaction(signal, &action, nullptr) != 0)
        {
            error = core::string("sigaction: ") + std::strerror(errno);
            return false;
        }
    return true;
}

bool CrashReporterPackage::HasPendingReport() const
{
    return FileExists(GetPendingReportPath());
}

bool CrashReporterPackage::LoadPendingReport(std::vector<uint8_t>& bytes, core::string& error) const
{
    bytes.clear();
    FILE* file = std::fopen(GetPendingReportPath().c_str(), "rb");
    if (file == nullptr)
    {
        error = std::strerror(errno);
        return false;
    }
    uint8_t buffer[8192];
    size_t n;
    bool tooLarge = false;
    while (!tooLarge && (n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
    {
        // Comparing with the room left avoids a sum that could overflow. A file of exactly 16 MiB
        // fits in 2048 full reads, after which fread gives 0; one byte more makes n = 1 against a
        // room of 0 and is refused.
        tooLarge = n > kMaxPendingCrashReportBytes - bytes.size();
        if (!tooLarge)
            bytes.insert(bytes.end(), buffer, buffer + n);
    }
    // ferror has to be asked before fclose, which ends the stream.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLarge)
    {
        // Left where it is: nothing is lost, and the message names the file at every start.
        bytes.clear();
        error = "the report " + GetPendingReportPath() + " is larger than 16 MiB";
        return false;
    }
    if (failed)
        error = "read error";
    return !failed;
}

// A file already gone counts as purged, because both the save at start and a successful upload
// purge the same report.
bool CrashReporterPackage::PurgePendingReport(core::string& error)
{
    if (unlink(GetPendingReportPath().c_str()) != 0 && errno != ENOENT)
    {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

void CrashReporterPackage::SetCrashCallbacks(const CrashReporterCallbacks& callbacks)
{
    s_Callbacks = callbacks;
    // Release order makes the struct written above visible to a handler that sees the flag.
    s_HasCallbacks.store(true, std::memory_order_release);
}
