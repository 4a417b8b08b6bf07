// Player preferences: key mapping, typed reads, the quality clamp, the file round trip, a corrupt
// file set aside, and saves that are never torn even when the process is killed mid-save.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "Platforms/iPhone/PlayerPrefs/PlayerPrefs.h"
#include "Platforms/iPhone/TestSupport/ShellTestSupport.h"
#include "Runtime/Core/Files/TestSupport/EndedProcess.h"

namespace
{
// Runs the PlayerPrefs functions against real files in a scratch folder. The store is one per
// process, so the fixture resets it before and after each test, and a further SetStoragePath
// stands for a new run because it loads from disk again. Tests write the file text by hand or let
// Save write it, then read through the typed getters or compare the raw bytes. One test forks a
// child and kills it to interrupt real saves.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Passing the size keeps NUL bytes inside the text, which a plain C string conversion would cut
// off.
core::string C(const std::string& text)
{
    return core::string(text.c_str(), text.size());
}

void WriteText(const std::string& path, const std::string& text)
{
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the caller goes on to load it.
    std::ofstream(path, std::ios::binary) << text;
}

class PlayerPrefsTest : public ::testing::Test
{
protected:
    void SetUp() override { PlayerPrefs::Reset(); }
    void TearDown() override { PlayerPrefs::Reset(); }
    // The Preferences folder does not exist at first, so a save to this path also has to create
    // it.
    std::string PrefsPath() const { return m_Folder.Path() + "/Preferences/com.example.game.json"; }

    ScopedTempFolder m_Folder;
};

TEST_F(PlayerPrefsTest, KeyWithAtSignIsTheSamePreferenceAsWithUnderscore)
{
    EXPECT_TRUE(PlayerPrefs::SetString("player@name", "Ada"));
    EXPECT_EQ(PlayerPrefs::GetString("player_name", "none"), "Ada");
    PlayerPrefs::SetString("player_name", "Bea");
    EXPECT_EQ(PlayerPrefs::GetString("player@name", "none"), "Bea");
}

TEST_F(PlayerPrefsTest, ReadsGiveTheDefaultForAbsentKeysAndValuesOfAnotherKind)
{
    // A file as another run (or a hand edit) left it: each JSON kind is kept apart.
    WriteText(m_Folder.Path() + "/p.json",
              R"({"text":"7","whole":7,"negative":-3,"fraction":1.5,"wholeFraction":2.0,"flag":true,"list":[1]})");
    // Set only after the file is written, because setting the path loads it at once.
    PlayerPrefs::SetStoragePath(C(m_Folder.Path() + "/p.json"));

    struct IntCase
    {
        const char* key;
        int32_t expected;
    };
    // 42 is the default passed below, so expecting 42 means the value was refused. 2.0 is refused
    // too: it is parsed as floating point although its value is whole.
    const IntCase intCases[] = {{"whole", 7},     {"negative", -3},      {"flag", 1},  {"text", 42},
                                {"fraction", 42}, {"wholeFraction", 42}, {"list", 42}, {"absent", 42}};
    for (const IntCase& c : intCases)
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, 42), c.expected) << c.key;

    EXPECT_EQ(PlayerPrefs::GetString("text", "d"), "7");
    for (const char* key : {"whole", "fraction", "flag", "list", "absent"})
        EXPECT_EQ(PlayerPrefs::GetString(key, "d"), "d") << key;
}

TEST_F(PlayerPrefsTest, StoredGraphicsQualityIsClampedToTheLevelsThatExist)
{
    struct Case
    {
        int32_t stored;
        int32_t expected;
    };
    // With three levels the valid range is 0 to 2, so 99 becomes 2 and -5 becomes 0.
    for (const Case& c : {Case{99, 2}, Case{-5, 0}, Case{1, 1}, Case{0, 0}})
    {
        PlayerPrefs::SetInt("OrvixGraphicsQuality", c.stored);
        EXPECT_EQ(PlayerPrefs::ReadGraphicsQuality(1, 3), c.expected) << c.stored;
    }
    PlayerPrefs::Reset();
    EXPECT_EQ(PlayerPrefs::ReadGraphicsQuality(1, 3), 1) << "nothing stored keeps the current level";
    // With no levels the answer is 0 before any clamp, whose upper bound would be -1.
    EXPECT_EQ(PlayerPrefs::ReadGraphicsQuality(1, 0), 0);
}

TEST_F(PlayerPrefsTest, SavedValuesComeBackInTheNextRunWithTheirKinds)
{
    PlayerPrefs::SetStoragePath(C(PrefsPath()));
    PlayerPrefs::SetString("orvix.cloud_userid", "a\"b\\c\n\xC3\xA9");
    PlayerPrefs::SetInt("OrvixGraphicsQuality", 2);
    ASSERT_TRUE(PlayerPrefs::Save());

    // Reset clears memory but not the file. The empty read that follows proves that the values
    // checked later come from disk.
    PlayerPrefs::Reset();
    EXPECT_EQ(PlayerPrefs::GetString("orvix.cloud_userid", ""), "");
    PlayerPrefs::SetStoragePath(C(PrefsPath()));
    EXPECT_EQ(PlayerPrefs::GetString("orvix.cloud_userid", ""), "a\"b\\c\n\xC3\xA9");
    EXPECT_EQ(PlayerPrefs::GetInt("OrvixGraphicsQuality", 0), 2);
    EXPECT_EQ(PlayerPrefs::GetString("OrvixGraphicsQuality", "d"), "d");
}

TEST_F(PlayerPrefsTest, CorruptFileIsSetAsideWithAWarningAndTheStoreStartsEmpty)
{
    const std::string path = m_Folder.Path() + "/p.json";
    // Three ways to be unreadable: an object cut short, valid JSON whose root is an array, and
    // bytes that are not JSON.
    for (const char* bytes : {"{\"a\":\"b\"", "[1,2]", "\xFF\xFE garbage"})
    {
        WriteText(path, bytes);
        ShellLogRecord log;
        PlayerPrefs::SetStoragePath(C(path));
        EXPECT_TRUE(ShellLogRecord::Has("could not be read")) << bytes;
        // Each round's rename replaces the .corrupt file of the round before, so the bytes must
        // match the current input.
        EXPECT_EQ(ReadText(path + ".corrupt"), bytes);
        EXPECT_EQ(PlayerPrefs::GetString("a", "d"), "d");

        PlayerPrefs::SetString("a", "fresh");
        ASSERT_TRUE(PlayerPrefs::Save());
        // The exact text shows that nothing of the unreadable file survived; the final newline is
        // added by Save.
        EXPECT_EQ(ReadText(path), "{\"a\":\"fresh\"}\n");
        unlink(path.c_str());
    }
}

TEST_F(PlayerPrefsTest, DeepNestingIsSetAsideInsteadOfOverflowingTheStack)
{
    const std::string path = m_Folder.Path() + "/p.json";
    // Four million open brackets: parsed level by level, they took the whole stack.
    for (const std::string& bytes :
         {"{\"a\":" + std::string(4000000, '['), std::string(2000000, '[') + std::string(2000000, ']')})
    {
        WriteText(path, bytes);
        ShellLogRecord log;
        // Both texts go far beyond the limit of 256 levels, so the loader sets them aside without
        // handing them to the parser.
        PlayerPrefs::SetStoragePath(C(path));
        EXPECT_TRUE(ShellLogRecord::Has("could not be read"));
        EXPECT_EQ(PlayerPrefs::GetString("a", "d"), "d");
        unlink((path + ".corrupt").c_str());
    }
    // Nesting a file may reasonably hold is read, brackets inside strings do not count.
    const std::string nested =
        "{\"a\":" + std::string(200, '[') + std::string(200, ']') + ",\"b\":\"" + std::string(1000, '[') + "\\\"{\"}";
    // The object and its 200 arrays stay below 256 levels, while the 1000 brackets in "b" would
    // exceed that if they were counted. The escaped quote checks that the scan does not take it
    // for the end of the string.
    WriteText(path, nested);
    PlayerPrefs::SetStoragePath(C(path));
    EXPECT_EQ(PlayerPrefs::GetString("b", "d"), C(std::string(1000, '[') + "\"{"));
}

TEST_F(PlayerPrefsTest, FailedSaveIsReportedAndKeepsTheValuesToSaveAgain)
{
    // A regular file where the folder should be: the folder cannot be made.
    WriteText(m_Folder.Path() + "/Preferences", "not a folder");
    PlayerPrefs::SetStoragePath(C(PrefsPath()));
    PlayerPrefs::SetString("k", "v");
    {
        ShellLogRecord log;
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_TRUE(ShellLogRecord::Has("Could not write"));
    }
    unlink((m_Folder.Path() + "/Preferences").c_str());
    // The failed save left the store marked as changed, so this call writes the value without
    // another SetString.
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(ReadText(PrefsPath()), "{\"k\":\"v\"}\n");
}

TEST_F(PlayerPrefsTest, KillDuringSavesLeavesTheOldOrTheNewFileNeverATornOne)
{
    const std::string path = PrefsPath();
    // The child reports its first finished save through this pipe, so a complete file exists
    // before the kill.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Large values make each write take many system calls, so the kill lands inside one.
        PlayerPrefs::SetStoragePath(C(path));
        const std::string big(256 * 1024, 'x');
        for (int round = 0; round < 100000; ++round)
        {
            PlayerPrefs::SetString("round", C(big + std::to_string(round)));
            PlayerPrefs::Save();
            if (round == 0)
                (void)!write(ready[1], "r", 1);
        }
        // Ends the child here, so it neither returns into the test framework nor runs the
        // fixture's cleanup.
        _exit(0);
    }
    // With the parent's copy of the write end closed, the read below returns 0 instead of blocking
    // forever if the child dies before reporting.
    close(ready[1]);
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    // Until it is reaped, the killed child's pid still exists, and its temporary could be taken
    // for that of a running writer.
    waitpid(child, &status, 0);

    PlayerPrefs::SetStoragePath(C(path));
    const std::string value = PlayerPrefs::GetString("round", "").c_str();
    ASSERT_GT(value.size(), 256u * 1024u);
    // The first character that is not an x must be the first digit of the round number, directly
    // after the 262144 filler bytes.
    EXPECT_EQ(value.find_first_not_of('x'), 256u * 1024u);
    EXPECT_FALSE(std::ifstream(path + ".corrupt").good());
    // The killed save's temporary (when the kill came before its rename) is gone with the next start.
    EXPECT_FALSE(std::ifstream(path + ".tmp-" + std::to_string(child)).good());
}

// The next start removes what earlier killed saves of this file left, and nothing else: not another
// file's temporaries, not those of a writer that still runs (this process, pid 1).
TEST_F(PlayerPrefsTest, StartRemovesTheStaleTemporariesOfItsOwnFileOnly)
{
    const std::string path = PrefsPath();
    ASSERT_EQ(mkdir((m_Folder.Path() + "/Preferences").c_str(), 0700), 0);
    WriteText(path, "{\"k\":\"v\"}");
    const pid_t ended = EndedProcessId();
    const std::string stale = path + ".tmp-" + std::to_string(ended);
    const std::string folder = m_Folder.Path() + "/Preferences/";
    // Names that must survive: temporaries of two live processes, one belonging to another file,
    // and two whose text after the pid does not fit the naming that Save uses.
    const std::string kept[] = {path + ".tmp-" + std::to_string(getpid()), path + ".tmp-1",
                                folder + "other.json.tmp-" + std::to_string(ended), stale + "-1-ab", stale + ".bak"};
    WriteText(stale, "{\"half");
    for (const std::string& name : kept)
        WriteText(name, "x");
    PlayerPrefs::SetStoragePath(C(path));
    EXPECT_FALSE(std::ifstream(stale).good());
    for (const std::string& name : kept)
        EXPECT_TRUE(std::ifstream(name).good()) << name;
    // The sweep must also leave the preferences file itself alone, and it is still loaded
    // afterwards.
    EXPECT_EQ(PlayerPrefs::GetString("k", ""), "v");
}

TEST(PlayerPrefsPath, DefaultPathIsUnderTheUsersDataFolderAndRefusesFolderNames)
{
    const core::string path = DefaultPlayerPrefsPath("com.example.game");
    // The path is empty where the environment offers no absolute data folder, so its form is
    // checked only when there is one.
    if (!path.empty())
    {
        EXPECT_EQ(path[0], '/');
        EXPECT_NE(path.find("/Preferences/com.example.game.json"), core::string::npos);
    }
    // These names are refused before the environment is read, so the result is empty on every
    // machine.
    for (const char* bad : {"", ".", "..", "a/../../b"})
        EXPECT_EQ(DefaultPlayerPrefsPath(bad), "") << bad;
}
} // namespace
