// Stale temporaries: the two name patterns exactly, and removal only of regular files directly in
// the folder whose writer no longer runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Core/Files/StaleTemporaryFiles.h"
#include "Runtime/Core/Files/TestSupport/EndedProcess.h"

namespace
{
// Tests the temporary-file cleanup in two halves: a table puts accepted and rejected names through
// IsTemporaryFileName, and a second test runs RemoveStaleTemporaryFiles on a real folder under
// /tmp. The folder test builds its names from an ended process's id, its own id and pid 1, so
// equal patterns differ just in the state of their writer. Its removal calls run in order on the
// same folder, and the count of the second depends on what the first left there.
bool Exists(const std::string& path)
{
    struct stat status;
    // lstat examines a link itself, so the check on the symbolic link below does not depend on the
    // link's target.
    return lstat(path.c_str(), &status) == 0;
}

// A failed assertion leaves just this helper, not the calling test; gtest allows ASSERT here
// because the return type is void.
void Touch(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr) << path;
    fclose(file);
}

TEST(StaleTemporaryFiles, NamesFollowEachWritersPatternExactly)
{
    struct Case
    {
        const char* name;
        // An empty target accepts any target name, yet ".tmp-12" is still rejected because nothing
        // stands before the marker.
        const char* target;
        TemporaryNaming naming;
        bool matches;
        // Compared only in rows that match; the 0 in the others is a filler.
        long pid;
    };
    const Case cases[] = {
        {"prefs.json.tmp-4321", "prefs.json", TemporaryNaming::kProcess, true, 4321},
        {"prefs.json.tmp-4321", "", TemporaryNaming::kProcess, true, 4321},
        {"prefs.json.tmp-", "prefs.json", TemporaryNaming::kProcess, false, 0},
        {"prefs.json.tmp-0", "prefs.json", TemporaryNaming::kProcess, false, 0},
        {"prefs.json.tmp-12a", "prefs.json", TemporaryNaming::kProcess, false, 0},
        {"prefs.json.tmp-12-1-ab", "prefs.json", TemporaryNaming::kProcess, false, 0},
        {"prefs.json.tmp-1234567890", "prefs.json", TemporaryNaming::kProcess, false, 0},
        {"xprefs.json.tmp-12", "prefs.json", TemporaryNaming::kProcess, false, 0},
        {"other.json.tmp-12", "prefs.json", TemporaryNaming::kProcess, false, 0},
        {"prefs.json", "prefs.json", TemporaryNaming::kProcess, false, 0},
        {".tmp-12", "", TemporaryNaming::kProcess, false, 0},
        {"shot.png.tmp-812-3-676f1a2b", "shot.png", TemporaryNaming::kProcessCountTime, true, 812},
        {"shot.png.tmp-812-0-0", "", TemporaryNaming::kProcessCountTime, true, 812},
        {"shot.png.tmp-812-3", "shot.png", TemporaryNaming::kProcessCountTime, false, 0},
        {"shot.png.tmp-812-3-", "shot.png", TemporaryNaming::kProcessCountTime, false, 0},
        {"shot.png.tmp-812-x-6f", "shot.png", TemporaryNaming::kProcessCountTime, false, 0},
        {"shot.png.tmp-812-3-6G", "shot.png", TemporaryNaming::kProcessCountTime, false, 0},
        {"shot.png.tmp-812-3-6f.png", "shot.png", TemporaryNaming::kProcessCountTime, false, 0},
        {"shot.png.tmp-812", "shot.png", TemporaryNaming::kProcessCountTime, false, 0},
    };
    for (const Case& c : cases)
    {
        // Reset for each row, so an id parsed from an earlier name cannot satisfy this one.
        long pid = 0;
        EXPECT_EQ(IsTemporaryFileName(c.name, c.target, c.naming, pid), c.matches) << c.name << " of " << c.target;
        if (c.matches)
        {
            EXPECT_EQ(pid, c.pid) << c.name;
        }
    }
}

TEST(StaleTemporaryFiles, RemovesOnlyRegularFilesOfEndedWritersInTheFolderItself)
{
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array.
    char pattern[] = "/tmp/orvix-stale-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string ended = std::to_string(EndedProcessId());
    const std::string self = std::to_string(getpid());
    // pid 1 always runs (under another user: kill answers EPERM, which is no proof it ended).
    const std::string removed[] = {"prefs.json.tmp-" + ended};
    // Each name is kept for its own reason: a running writer, pid 1, another target, the other
    // naming's pattern, and the target file itself.
    const std::string kept[] = {"prefs.json.tmp-" + self, "prefs.json.tmp-1", "other.json.tmp-" + ended,
                                "prefs.json.tmp-" + ended + "-1-ab", "prefs.json"};
    for (const std::string& name : removed)
        Touch(folder + "/" + name);
    for (const std::string& name : kept)
        Touch(folder + "/" + name);
    // Named like a temporary, but a folder, a link, and a file one folder down.
    const std::string folderNamed = folder + "/shot.png.tmp-" + ended + "-1-ff";
    ASSERT_EQ(mkdir(folderNamed.c_str(), 0700), 0);
    Touch(folderNamed + "/shot.png.tmp-" + ended + "-2-ff");
    const std::string linked = folder + "/shot.png.tmp-" + ended + "-3-ff";
    // The link points to an existing regular file, so a check that followed links would wrongly
    // accept it.
    ASSERT_EQ(symlink((folder + "/prefs.json").c_str(), linked.c_str()), 0);
    const std::string capture = folder + "/shot.png.tmp-" + ended + "-4-5f0a";
    Touch(capture);

    EXPECT_EQ(RemoveStaleTemporaryFiles(folder.c_str(), "prefs.json", TemporaryNaming::kProcess), 1);
    for (const std::string& name : removed)
        EXPECT_FALSE(Exists(folder + "/" + name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(Exists(folder + "/" + name)) << name;
    // Any name in the other naming: the capture and the one kept above as no process-only temporary.
    EXPECT_EQ(RemoveStaleTemporaryFiles(folder.c_str(), "", TemporaryNaming::kProcessCountTime), 2);
    EXPECT_FALSE(Exists(capture));
    EXPECT_FALSE(Exists(folder + "/prefs.json.tmp-" + ended + "-1-ab"));
    EXPECT_TRUE(Exists(folder + "/prefs.json.tmp-" + self));
    EXPECT_TRUE(Exists(folderNamed + "/shot.png.tmp-" + ended + "-2-ff"));
    EXPECT_TRUE(Exists(linked));
    // A folder that does not exist counts as zero removals.
    EXPECT_EQ(RemoveStaleTemporaryFiles((folder + "/missing").c_str(), "", TemporaryNaming::kProcess), 0);
    // Reached only when no ASSERT above has failed in this body; otherwise the folder stays behind
    // for inspection.
    EXPECT_EQ(system(("rm -rf '" + folder + "'").c_str()), 0);
}
} // namespace
