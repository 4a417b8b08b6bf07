#pragma once
// Stand-in for the crash-reporting package: fatal signals are caught on an alternate stack, the live
// report is written with plain descriptor calls, the registered crash callback runs, then the signal
// is raised again with its default action. At the next start the live report of the earlier run is
// the pending report until it is purged. Our live-report format:
//   "ORVXCRSH" (8 bytes), format version (uint32 = 1), signal number (int32), signal code (int32),
//   fault address (uint64), process ID (uint32), seconds since 1970 at the crash (uint64);
//   little-endian, packed; the crash callback appends after it.
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Strings/CoreString.h"

struct CrashReporterCallbacks
{
    uint16_t version;
    void* context;
    // Called in the crash-handling context after the live report was written.
    void (*handleSignal)(siginfo_t* info, void* machineContext, void* context);
};

// The package's own folder name inside the caches folder.
extern const char* const kCrashReporterPackageIdentifier;

// A pending report larger than this is not read (a report of the format above is a few kilobytes);
// loading it fails with a reason that names the file, and the file stays.
const size_t kMaxPendingCrashReportBytes = size_t(16) << 20;

class CrashReporterPackage
{
public:
    // The one shared reporter; made on first use, when an earlier run's live report becomes pending.
    static CrashReporterPackage& Shared();

    bool Enable(core::string& error);
    bool HasPendingReport() const;
    bool LoadPendingReport(std::vector<uint8_t>& bytes, core::string& error) const;
    bool PurgePendingReport(core::string& error);
    void SetCrashCallbacks(const CrashReporterCallbacks& callbacks);

    // "<caches>/<package identifier>/<bundle identifier, '/' as '_'>".
    const core::string& GetDataFolder() const { return m_DataFolder; }
    core::string GetLiveReportPath() const;
    core::string GetPendingReportPath() const;

    // Tests: forgets the shared reporter (its signal handlers stay as they are).
    static void ResetShared();

private:
    CrashReporterPackage();

    core::string m_DataFolder;
};
