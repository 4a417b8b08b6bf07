// Crash capture: the engine record's bytes, the crash callback before and after set-up, and real
// crashes of forked children: the live report they leave and what the next start does with it.
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <sys/mman.h>
#include <thread>

#include "Platforms/iPhone/Bindings/CrashReportBindings.h"
#include "Platforms/iPhone/CrashReport/CrashTimeInfo.h"
#include "Platforms/iPhone/CrashReport/Tests/CrashReportTestSupport.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Mono/ScriptingObjectApi.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks (its allocator interface; GCC ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

namespace
{
// Derived by hand from the record's wire format (varints, tag = field * 8 + wire type, tag 8002 as
// C2 3E, lengths before bodies): application 1-10 and 12, engine, device; no managed exception.
const unsigned char kRecordAtSetUp[] = {
    0xC2, 0x3E, 0x6F, 0x0A, 0x39, 0x0A, 0x0D, 0x6F, 0x72, 0x67, 0x2E, 0x74, 0x65, 0x73, 0x74, 0x2E, 0x67, 0x61,
    0x6D, 0x65, 0x12, 0x04, 0x47, 0x61, 0x6D, 0x65, 0x1A, 0x03, 0x31, 0x2E, 0x32, 0x22, 0x03, 0x70, 0x2D, 0x31,
    0x2A, 0x01, 0x37, 0x32, 0x00, 0x38, 0x00, 0x42, 0x00, 0x4A, 0x00, 0x52, 0x0B, 0x75, 0x33, 0x30, 0x31, 0x36,
    0x2E, 0x34, 0x2E, 0x31, 0x66, 0x35, 0x60, 0x08, 0x12, 0x0C, 0x0A, 0x0A, 0x33, 0x30, 0x31, 0x36, 0x2E, 0x34,
    0x2E, 0x31, 0x66, 0x35, 0x22, 0x24, 0x0A, 0x09, 0x4C, 0x69, 0x6E, 0x75, 0x78, 0x20, 0x36, 0x2E, 0x31, 0x12,
    0x06, 0x78, 0x38, 0x36, 0x5F, 0x36, 0x34, 0x1A, 0x06, 0x78, 0x38, 0x36, 0x5F, 0x36, 0x34, 0x22, 0x07, 0x55,
    0x6E, 0x6B, 0x6E, 0x6F, 0x77, 0x6E};

// The same after the refreshes (GUID, session 300 as AC 02, user, device, renderer) and a managed
// exception whose third text was null: sub-record 3 between 2 and 4, a two-byte body length A4 01.
const unsigned char kRecordAfterRefreshes[] = {
    0xC2, 0x3E, 0xA4, 0x01, 0x0A, 0x61, 0x0A, 0x0D, 0x6F, 0x72, 0x67, 0x2E, 0x74, 0x65, 0x73, 0x74, 0x2E, 0x67,
    0x61, 0x6D, 0x65, 0x12, 0x04, 0x47, 0x61, 0x6D, 0x65, 0x1A, 0x03, 0x31, 0x2E, 0x32, 0x22, 0x03, 0x70, 0x2D,
    0x31, 0x2A, 0x01, 0x37, 0x32, 0x20, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x61, 0x62,
    0x63, 0x64, 0x65, 0x66, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x61, 0x62, 0x63, 0x64,
    0x65, 0x66, 0x38, 0xAC, 0x02, 0x42, 0x03, 0x64, 0x65, 0x76, 0x4A, 0x04, 0x75, 0x73, 0x65, 0x72, 0x52, 0x0B,
    0x75, 0x33, 0x30, 0x31, 0x36, 0x2E, 0x34, 0x2E, 0x31, 0x66, 0x35, 0x60, 0x08, 0x12, 0x0C, 0x0A, 0x0A, 0x33,
    0x30, 0x31, 0x36, 0x2E, 0x34, 0x2E, 0x31, 0x66, 0x35, 0x1A, 0x0A, 0x0A, 0x01, 0x45, 0x12, 0x03, 0x6D, 0x73,
    0x67, 0x1A, 0x00, 0x22, 0x25, 0x0A, 0x09, 0x4C, 0x69, 0x6E, 0x75, 0x78, 0x20, 0x36, 0x2E, 0x31, 0x12, 0x06,
    0x78, 0x38, 0x36, 0x5F, 0x36, 0x34, 0x1A, 0x06, 0x78, 0x38, 0x36, 0x5F, 0x36, 0x34, 0x22, 0x08, 0x6C, 0x6C,
    0x76, 0x6D, 0x70, 0x69, 0x70, 0x65};

// The live report's own header ahead of the record: magic, version, signal, code, address, pid, time.
const size_t kLiveHeaderSize = 40;

// Runs prepare, then returns the bytes the record writer puts into a temporary file. The writer
// uses the bare descriptor and leaves its offset at the end, hence the rewind before reading.
// Values set by prepare are process-wide and outlast the call, so a following call adds to them.
std::string RecordOf(void (*prepare)())
{
    FILE* file = tmpfile();
    prepare();
    EXPECT_TRUE(WriteCrashTimeInfoRecord(fileno(file)));
    std::string bytes;
    rewind(file);
    char buffer[1024];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.append(buffer, n);
    fclose(file);
    return bytes;
}

// Both expected byte arrays are built from these values. A change here also changes the lengths
// that stand ahead of the text in the record and its sub-records.
void FillFixtureValues()
{
    FillCrashTimeInfo(CrashTimeInfoValues{"org.test.game", "Game", "1.2", "p-1", "7", "u3016.4.1f5", 8, "3016.4.1f5",
                                          "Linux 6.1", "x86_64", "x86_64"});
}

// Takes the size separately because the arrays contain zero bytes, where a C string would end.
std::string Bytes(const unsigned char* bytes, size_t size)
{
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

// The second record builds on the first: its lambda makes the refreshes alone and relies on the
// fixture values still being set. The array's null third text has to come out as an empty field,
// not as a missing one.
TEST(CrashTimeInfoTest, RecordBytesFollowTheWireFormat)
{
    EXPECT_EQ(RecordOf(&FillFixtureValues), Bytes(kRecordAtSetUp, sizeof(kRecordAtSetUp)));
    const std::string refreshed = RecordOf([] {
        // 300 is 2 * 128 + 44, so the varint takes two bytes: 44 with the continuation bit set
        // (AC), then 02.
        SetCrashSessionTexts("0123456789abcdef0123456789abcdef", 300, "user", "dev");
        SetCrashGraphicsText("llvmpipe");
        SetCrashManagedException("E", "msg", nullptr);
    });
    EXPECT_EQ(refreshed, Bytes(kRecordAfterRefreshes, sizeof(kRecordAfterRefreshes)));
    // The texts are process-wide; without this they would still be set in the tests that follow.
    ResetCrashTimeInfo();
}

TEST(CrashTimeInfoTest, RefreshesOnOtherThreadsSwapWholeTexts)
{
    // Has to precede the thread, since set-up puts the graphics text back to "Unknown".
    FillFixtureValues();
    const std::string a(300, 'a'), b(300, 'b');
    std::thread refresher([&] {
        for (int i = 0; i < 2000; ++i)
            SetCrashGraphicsText(i % 2 == 0 ? a.c_str() : b.c_str());
    });
    // Every record read meanwhile holds one whole text or the other, never a mix.
    for (int i = 0; i < 200; ++i)
    {
        const std::string record = RecordOf([] {});
        const size_t as = std::count(record.begin(), record.end(), 'a');
        const size_t bs = std::count(record.begin(), record.end(), 'b');
        // The counts compare with 300, not with zero, because other fields contain an "a" too, as
        // in "Game". The last case is a record read before the first refresh. A text of 150 of
        // each letter would reach neither count and hold no "Unknown", so it would fail.
        const bool whole = (as >= 300 && bs < 300) || (bs >= 300 && as < 300) ||
                           (as < 300 && bs < 300 && record.find("Unknown") != std::string::npos);
        EXPECT_TRUE(whole) << i;
    }
    // The thread uses a and b by reference and still sets texts, so it has to end before the reset
    // and before the strings go.
    refresher.join();
    ResetCrashTimeInfo();
}

TEST_F(CrashReportTest, PathsAndTheCallbackBeforeSetUp)
{
    EXPECT_EQ(std::string(GetLiveCrashReportPath().c_str()), LivePath());
    EXPECT_EQ(std::string(GetCrashReportsPath().c_str()), m_Root + "/caches/CrashReports");

    // A crash before set-up appends nothing.
    mkdir((m_Root + "/caches").c_str(), 0700);
    CrashReporterPackage::Shared();
    WriteCrashTimeInfo(nullptr, nullptr, nullptr);
    EXPECT_EQ(ReadBytes(LivePath()), "<missing>");

    InitCrashTimeInfo();
    InitCrashTimeInfo();
    // The first call is silent; the second finds the callback registered and reports that in the
    // system log.
    EXPECT_EQ(s_Output, std::vector<std::string>{"[syslog] Crash callback already added!"});
    // Opened for appending, never created.
    WriteCrashTimeInfo(nullptr, nullptr, nullptr);
    // Set-up has been done by now, so the missing file is the reason why nothing is written this
    // time.
    EXPECT_EQ(ReadBytes(LivePath()), "<missing>");
}

#if defined(__SANITIZE_ADDRESS__)
std::atomic<int> s_CrashTimeAllocations{0};

// Runs within the allocator, so it does no more than count: an allocation in here would call the
// hook again.
void CountCrashTimeAllocation(const volatile void*, size_t)
{
    s_CrashTimeAllocations.fetch_add(1);
}

void IgnoreCrashTimeFree(const volatile void*) {}

TEST_F(CrashReportTest, TheCrashCallbackAllocatesNothing)
{
    // In a child, since the allocation hook stays for the life of the process.
    const ChildResult child = RunChild([] {
        // Everything that may allocate, from set-up to the path and its folder, is done before the
        // hook goes in, so the count covers the callback alone.
        InitCrashTimeInfo();
        SetCrashManagedException("E", "message", "trace");
        const core::string live = GetLiveCrashReportPath();
        // Cuts the file name and its slash, 19 characters, off the live path to get the folder.
        CreateDirectoryRecursive(core::string(live.c_str(), live.size() - std::strlen("/live_report.tarbel")));
        // The callback appends to an existing file, so without this one it would write nothing and
        // the test would prove little.
        close(open(live.c_str(), O_WRONLY | O_CREAT, 0600));
        __sanitizer_install_malloc_and_free_hooks(&CountCrashTimeAllocation, &IgnoreCrashTimeFree);
        WriteCrashTimeInfo(nullptr, nullptr, nullptr);
        // Read before the print below, because Capture builds strings and could add to the count.
        const int allocations = s_CrashTimeAllocations.load();
        CrashReporterPrint("allocations %d\n", allocations);
    });
    EXPECT_TRUE(WIFEXITED(child.status));
    EXPECT_EQ(child.output, "allocations 0\n");
    EXPECT_GT(ReadBytes(LivePath()).size(), 100u) << "the record was written";
}
#endif

// With nothing pending, a start stays silent about submitting and saving and doesn't even create
// the folder for saved reports.
TEST_F(CrashReportTest, NoPendingReportMeansOnlyEnableAndHandler)
{
    const ChildResult child = RunChild([] {
        InitCrashReportFiles();
        InitCrashReporter();
    });
    EXPECT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0);
    EXPECT_EQ(child.output, "CrashReporter: initialized\n");
    struct stat info;
    EXPECT_NE(stat((m_Root + "/caches/CrashReports").c_str(), &info), 0) << "nothing saved";
}

TEST_F(CrashReportTest, ACrashLeavesALiveReportThatTheNextStartSavesAndPurges)
{
    const ChildResult crash = RunChild([] {
        InitCrashReportFiles();
        InitCrashReporter();
        // A real fault on a page that may not be touched.
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
    });
    ASSERT_TRUE(WIFSIGNALED(crash.status)) << crash.status;
    // The status shows the original signal, not an exit code: the handler writes its report and
    // then lets the process die of the same fault.
    EXPECT_EQ(WTERMSIG(crash.status), SIGSEGV) << "raised again with the default action";

    const std::string live = ReadBytes(LivePath());
    // Two bytes beyond the header, so that the record's tag can be indexed below.
    ASSERT_GT(live.size(), kLiveHeaderSize + 2);
    EXPECT_EQ(live.substr(0, 8), "ORVXCRSH");
    int32_t signal = 0;
    // The signal follows 8 bytes of magic and 4 of version, hence offset 12. The copy avoids
    // reading an integer through a pointer that may be misaligned.
    std::memcpy(&signal, live.data() + 12, 4);
    EXPECT_EQ(signal, SIGSEGV);
    EXPECT_EQ(static_cast<unsigned char>(live[kLiveHeaderSize]), 0xC2);
    EXPECT_EQ(static_cast<unsigned char>(live[kLiveHeaderSize + 1]), 0x3E);
    // Seven bytes precede the text: two of record tag, one of record length, then tag and length
    // of the sub-record and of its first field. A record body of 128 bytes or more would need a
    // second length byte and move the text to 8.
    EXPECT_EQ(live.find("org/test.game"), kLiveHeaderSize + 7) << "application sub-record first";
    EXPECT_EQ(live.find("\x1A\x0A\x0A"), std::string::npos) << "no managed-exception sub-record";

    // The next start: no submission URL, so the report is only saved.
    const ChildResult next = RunChild([] {
        // A fixed clock makes the name of the saved file predictable. It is replaced in the child
        // alone and ends with it.
        GetCrashReportServices().now = [] { return static_cast<uint64_t>(1765900000); };
        InitCrashReportFiles();
        InitCrashReporter();
    });
    EXPECT_TRUE(WIFEXITED(next.status) && WEXITSTATUS(next.status) == 0);
    EXPECT_EQ(next.output, "CrashReporter: not submitting: \"OrvixCrashSubmissionURL\" is not an https URL\n"
                           "CrashReporter: initialized\n"
                           "CrashReporter: saved pending crash report.\n");
    // The saved copy has to equal, byte for byte, what the crashed process left, header included.
    EXPECT_EQ(ReadBytes(m_Root + "/caches/CrashReports/crash-1765900000.tarbel"), live);
    EXPECT_EQ(ReadBytes(PendingPath()), "<missing>") << "purged once saved";
    EXPECT_EQ(ReadBytes(LivePath()), "<missing>");
}

TEST_F(CrashReportTest, AnUnhandledManagedExceptionStopsTheProcessWithItsTexts)
{
    const ChildResult crash = RunChild([] {
        InitCrashReporter();
        std::thread other([] { StoreManagedExceptionForCrash("Other", "thread", "ignored"); });
        other.join();
        StoreManagedExceptionForCrash(CreateScriptingString("NullReferenceException"),
                                      CreateScriptingString("Object reference not set"), ScriptingStringPtr());
        // Doesn't return. If it did, RunChild would end the child with exit code 0 and the signal
        // check below would fail.
        ForceCrashAfterUpload();
    });
    ASSERT_TRUE(WIFSIGNALED(crash.status));
    EXPECT_EQ(WTERMSIG(crash.status), SIGILL) << "the trap instruction";
    const std::string live = ReadBytes(LivePath());
    // The body is 2 + 22 for the first text, 2 + 24 for the second and 2 for the empty third, 52
    // or hex 34; tag and length in front make 54. The size is passed because the last byte is zero
    // and a C string would lose it.
    const std::string managed = std::string("\x1A\x34\x0A\x16NullReferenceException\x12\x18Object reference not set\x1A\x00", 54);
    EXPECT_NE(live.find(managed), std::string::npos);
    EXPECT_EQ(live.find("Other"), std::string::npos) << "another thread's report stores nothing";
}

TEST_F(CrashReportTest, AnUncaughtExceptionIsLoggedBeforeTheEarlierHandlerRuns)
{
    const ChildResult child = RunChild([] {
        // Installed ahead of InitCrashReporter, so that the reporter finds it as the earlier
        // handler. The exit code 42 shows that it was reached.
        std::set_terminate([] {
            fflush(stdout);
            _exit(42);
        });
        InitCrashReporter();
        // Out of a function that may not throw: nothing above can catch it.
        static void (*volatile thrower)() = [] { throw std::runtime_error("level file damaged"); };
        // The noexcept turns the throw into a call of the terminate handler; otherwise the
        // exception would travel up into the test framework, which may catch it.
        []() noexcept { thrower(); }();
    });
    ASSERT_TRUE(WIFEXITED(child.status));
    EXPECT_EQ(WEXITSTATUS(child.status), 42) << "the handler installed before runs after the log";
    // Searched for rather than compared whole, because the child's output also holds the line from
    // InitCrashReporter.
    EXPECT_NE(child.output.find("[syslog] Uncaught exception: std::runtime_error: level file damaged\n"),
              std::string::npos)
        << child.output;
}
} // namespace
