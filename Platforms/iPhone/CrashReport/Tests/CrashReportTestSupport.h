/*
 * Gives each test a folder tree of its own under /tmp and routes the reporter's folders and
 * printed lines into the fixture. SetUp registers the fixture as data folder provider and Capture
 * as output hook; TearDown removes both and deletes the tree. Lines captured in the test process
 * land in s_Output, while those of a forked child go through a pipe that RunChild drains before it
 * collects the exit status. Provider, hook and bundle path are process-wide, so two of these
 * fixtures can't be alive at once.
 */
#pragma once
// A scratch bundle, caches and documents folder per test, the crash reporter's output captured (also
// from forked children, through a pipe), and helpers to run a child that is expected to crash.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Platforms/iPhone/CrashReport/CrashReporter.h"
#include "Platforms/iPhone/CrashReport/CrashReporterOutput.h"
#include "Platforms/iPhone/CrashReport/CrashReporterPackage.h"
#include "Runtime/Player/FileSystem/DataFolders/DataFolderProvider.h"
#include "StandIns/Foundation/MainBundle.h"

// SetUp creates the bundle folder but neither caches nor documents; a test that puts a file there
// makes the folder first.
class CrashReportTest : public ::testing::Test, public DataFolderProvider
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/crash-report-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
        mkdir((m_Root + "/bundle").c_str(), 0700);
        WriteInfoPlist("");
        m_PreviousBundle = MainBundle::GetPath().c_str();
        MainBundle::SetPath(core::string((m_Root + "/bundle").c_str()));
        SetDataFolderProvider(this);
        s_Output.clear();
        s_OutputPipe = -1;
        SetCrashReporterOutputHook(&Capture);
    }
    void TearDown() override
    {
        SetCrashReporterOutputHook(nullptr);
        ResetCrashReporter();
        CrashReporterPackage::ResetShared();
        SetDataFolderProvider(nullptr);
        MainBundle::SetPath(core::string(m_PreviousBundle.c_str()));
        const std::string command = "rm -rf '" + m_Root + "'";
        if (system(command.c_str()) != 0)
            ADD_FAILURE() << "could not remove " << m_Root;
    }

    core::string GetDocumentsFolder() override { return core::string((m_Root + "/documents").c_str()); }
    core::string GetCachesFolder() override { return core::string((m_Root + "/caches").c_str()); }

    // The bundle identifier holds a "/" on purpose: the live report path turns it into "_".
    void WriteInfoPlist(const std::string& submissionURL)
    {
        std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                            "<key>CFBundleIdentifier</key><string>org/test.game</string>"
                            "<key>CFBundleDisplayName</key><string>Game</string>"
                            "<key>CFBundleShortVersionString</key><string>1.2</string>"
                            "<key>CFBundleVersion</key><string>7</string>";
        if (!submissionURL.empty())
            plist += "<key>OrvixCrashSubmissionURL</key><string>" + submissionURL + "</string>";
        plist += "</dict></plist>\n";
        WriteBytes(m_Root + "/bundle/Info.plist", plist);
        MainBundle::SetPath(core::string((m_Root + "/bundle").c_str()));
    }

    // ASSERT_NE returns from this helper alone: a failed open marks the test as failed, but the
    // caller goes on. The parent folder has to exist.
    static void WriteBytes(const std::string& path, const std::string& bytes)
    {
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    // A file that can't be opened gives "<missing>" and an empty file gives "", so a test can tell
    // a purged report from an empty one.
    static std::string ReadBytes(const std::string& path)
    {
        std::string bytes;
        FILE* f = fopen(path.c_str(), "rb");
        if (f == nullptr)
            return "<missing>";
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
            bytes.append(buffer, n);
        fclose(f);
        return bytes;
    }

    struct ChildResult
    {
        // The raw value from waitpid, to be read with WIFEXITED, WIFSIGNALED and their companions;
        // it is not the exit code itself.
        int status;
        std::string output;
    };
    // Runs the body in a forked child whose output goes through a pipe; the child is killed by an
    // alarm if it outlives its bound, so the wait always ends.
    template <typename Body> ChildResult RunChild(const Body& body)
    {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        // The child inherits a copy of stdout's buffer. Text still in it would appear twice if the
        // child flushes too.
        fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0)
        {
            close(fds[0]);
            // Set in the child's copy of memory alone; the parent keeps -1 and goes on collecting
            // in s_Output.
            s_OutputPipe = fds[1];
            alarm(20);
            body();
            // Leaves without exit handlers or the fixture's TearDown, which would delete the
            // folders the parent still examines.
            _exit(0);
        }
        // The parent has to drop its own write end, or the read loop would never see the end of
        // the stream.
        close(fds[1]);
        ChildResult result{0, std::string()};
        char buffer[4096];
        ssize_t n;
        // Reading comes before waitpid: a child that fills the pipe would block in its write and
        // never exit.
        while ((n = read(fds[0], buffer, sizeof(buffer))) > 0)
            result.output.append(buffer, static_cast<size_t>(n));
        close(fds[0]);
        EXPECT_EQ(waitpid(pid, &result.status, 0), pid);
        return result;
    }

    std::string LivePath() const
    {
        return m_Root + "/caches/" + kCrashReporterPackageIdentifier + "/org_test.game/live_report.tarbel";
    }
    std::string PendingPath() const
    {
        return m_Root + "/caches/" + kCrashReporterPackageIdentifier + "/org_test.game/pending_report.tarbel";
    }

    // Writes to the pipe unbuffered, so lines printed before a crash still reach the parent.
    static void Capture(bool toSystemLog, const char* text)
    {
        const std::string line = std::string(toSystemLog ? "[syslog] " : "") + text;
        if (s_OutputPipe >= 0)
        {
            ssize_t ignored = write(s_OutputPipe, line.data(), line.size());
            (void)ignored;
        }
        else
            s_Output.push_back(line);
    }

    std::string m_Root;
    std::string m_PreviousBundle;
    // Static, because the hook is a plain function without access to the fixture object.
    static inline std::vector<std::string> s_Output;
    static inline int s_OutputPipe = -1;
};
