// The session keeper against a settable wall clock and in-memory preferences: session states
// through pauses and restarts, the order of its announcements, the session identifier and the
// cloud user identifier with its earlier-installation file.
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Modules/Web/Connect/OrvixConnectService.h"
#include "Platforms/iPhone/PlayerPrefs/PlayerPrefs.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Player/FileSystem/DataFolders/ApplicationDataFolders.h"
#include "Runtime/Player/FileSystem/DataFolders/DataFolderProvider.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/TestSupport/InstalledManagers.h"

namespace
{
// Runs the connect service against recording listeners and a clock that the tests move by hand. A
// native and a managed listener append to the same list, so an entry's position tells which was
// called first. The fixture installs the clock and the listeners before a test makes its service,
// and takes them away afterwards. Preferences outlive a service object, which is how a case
// imitates a restart of the application. The cloud user cases build on the same fixture and add
// player settings and a temporary documents folder.
struct Notice
{
    char from; // 'n' native, 'm' managed
    int32_t state;
    uint64_t id;
    uint64_t elapsed;
    bool changed;
};

// Shared by both listeners and static, so it has to be emptied before each test and before each
// session case; otherwise front() would be a notice from an earlier session.
std::vector<Notice> s_Notices;
// Milliseconds. Time stands still unless a test adds to it, so elapsed times can be compared
// exactly, without a tolerance.
uint64_t s_Now = 0;

uint64_t ReadClock()
{
    return s_Now;
}

// The native callback carries no flag for a changed session, so false is stored in its place; a
// check of that flag has to look at an 'm' entry. The elapsed time arrives as a double and is cut
// to whole milliseconds.
void NativeListener(int32_t state, uint64_t id, double elapsed)
{
    s_Notices.push_back({'n', state, id, uint64_t(elapsed), false});
}

void ManagedListener(int32_t state, uint64_t id, uint64_t elapsed, bool changed)
{
    s_Notices.push_back({'m', state, id, elapsed, changed});
}

class ConnectServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlayerPrefs::Reset();
        s_Notices.clear();
        // Set again for each test, so advances made by an earlier test do not carry over.
        s_Now = 1700000000000ull;
        OrvixConnectService::SetWallClock(&ReadClock);
        OrvixConnectService::SetManagedNotify(&ManagedListener);
        GetGlobalCallbackRegistry().analyticsSessionStateChanged.Register(&NativeListener);
    }
    void TearDown() override
    {
        // The registry is global: a listener left in it would go on recording while later tests
        // run. It is found again by the same function pointer that was registered.
        GetGlobalCallbackRegistry().analyticsSessionStateChanged.Unregister(&NativeListener);
        OrvixConnectService::SetWallClock(nullptr);
        OrvixConnectService::SetManagedNotify(nullptr);
        PlayerPrefs::Reset();
    }
};

// Steps: a state, a clock advance in milliseconds, or a restart (the keeper made anew).
struct Step
{
    enum Kind
    {
        kState,
        kAdvance,
        kRestart,
    } kind;
    // The state number for kState and milliseconds for kAdvance; a kRestart step does not read it.
    uint64_t value;
};

struct SessionCase
{
    const char* name;
    std::vector<Step> steps;
    // The last managed announcement; state -1: no announcement after the first one.
    int32_t state;
    // Compares the last announced identifier with the first one of the case, not with the one just
    // before it.
    bool sameId;
    bool changed;
    uint64_t elapsed;
};

// States are 0 stopped, 1 started, 2 paused and 3 resumed. Elapsed time counts play only: in the
// last case 1000 ms, a five-minute pause and 2000 ms more give 3000. A pause of 10 minutes keeps
// the identifier, one of 31 minutes replaces it and sets the elapsed time back to 0. A quit and
// restart follow the same rule, with the earlier time carried over when the session continues.
TEST_F(ConnectServiceTest, SessionStatesThroughPausesAndRestarts)
{
    const uint64_t kMinute = 60000;
    const std::vector<SessionCase> cases = {
        {"ten-minute pause keeps the session",
         {{Step::kState, 1},
          {Step::kAdvance, kMinute},
          {Step::kState, 2},
          {Step::kAdvance, 10 * kMinute},
          {Step::kState, 3}},
         3,
         true,
         false,
         kMinute},
        {"31-minute pause begins a new session",
         {{Step::kState, 1},
          {Step::kAdvance, kMinute},
          {Step::kState, 2},
          {Step::kAdvance, 31 * kMinute},
          {Step::kState, 3}},
         3,
         false,
         true,
         0},
        {"restart five minutes after a quit continues the session",
         {{Step::kState, 1},
          {Step::kAdvance, 120000},
          {Step::kState, 2},
          {Step::kState, 0},
          {Step::kRestart, 0},
          {Step::kAdvance, 5 * kMinute},
          {Step::kState, 1}},
         1,
         true,
         false,
         120000},
        {"a stop after a pause adds no more time",
         {{Step::kState, 1},
          {Step::kAdvance, 1000},
          {Step::kState, 2},
          {Step::kAdvance, 5 * kMinute},
          {Step::kState, 0}},
         0,
         true,
         false,
         1000},
        {"restart after 31 minutes begins a new session",
         {{Step::kState, 1},
          {Step::kAdvance, 120000},
          {Step::kState, 0},
          {Step::kRestart, 0},
          {Step::kAdvance, 31 * kMinute},
          {Step::kState, 1}},
         1,
         false,
         true,
         0},
        {"a second resume changes nothing",
         {{Step::kState, 1},
          {Step::kAdvance, 1000},
          {Step::kState, 2},
          {Step::kState, 3},
          {Step::kAdvance, 1000},
          {Step::kState, 3}},
         3,
         true,
         false,
         1000},
        {"a session with no time played yet begins anew on resume",
         {{Step::kState, 1}, {Step::kState, 2}, {Step::kState, 3}},
         3,
         false,
         true,
         0},
        {"background time does not count",
         {{Step::kState, 1},
          {Step::kAdvance, 1000},
          {Step::kState, 2},
          {Step::kAdvance, 5 * kMinute},
          {Step::kState, 3},
          {Step::kAdvance, 2000},
          {Step::kState, 2}},
         2,
         true,
         false,
         3000},
    };
    // The clock is not set back between cases, so each one starts where the previous one stopped;
    // the steps and expectations are therefore relative to the start of the case.
    for (const SessionCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Without this a case would find the session stored by the previous case and might
        // continue it.
        PlayerPrefs::Reset();
        s_Notices.clear();
        auto service = std::make_unique<OrvixConnectService>();
        // On a restart the new service is constructed before the assignment destroys the old one.
        // What it knows of the earlier session comes from the preferences, as no state is handed
        // over.
        for (const Step& step : test.steps)
        {
            if (step.kind == Step::kState)
                service->SetSessionState(int32_t(step.value));
            else if (step.kind == Step::kAdvance)
                s_Now += step.value;
            else
                service = std::make_unique<OrvixConnectService>();
        }
        // One announcement makes two notices, native and managed. The check also guards front()
        // and back(), which must not be called on an empty list.
        ASSERT_GE(s_Notices.size(), 2u);
        const Notice& first = s_Notices.front();
        const Notice& last = s_Notices.back();
        // The managed call comes last in an announcement, so the final notice is the one that
        // holds a meaningful changed flag.
        EXPECT_EQ(last.from, 'm');
        EXPECT_EQ(last.state, test.state);
        EXPECT_EQ(last.id == first.id, test.sameId);
        EXPECT_EQ(last.changed, test.changed);
        EXPECT_EQ(last.elapsed, test.elapsed);
        EXPECT_EQ(service->GetSessionId(), last.id);
        // The top bit stays clear, so the identifier keeps its value when it is read as a signed
        // 64-bit number.
        EXPECT_LT(last.id, 1ull << 63);
        EXPECT_NE(last.id, 0u);
    }
}

TEST_F(ConnectServiceTest, NativeListenersRunBeforeTheManagedCallAndStoppedIgnoresAllButStart)
{
    OrvixConnectService service;
    // A new service is stopped, and pause and resume have no meaning before a start: the state
    // stays 0 and neither listener hears of them.
    service.SetSessionState(2);
    service.SetSessionState(3);
    EXPECT_TRUE(s_Notices.empty());
    EXPECT_EQ(service.GetSessionState(), 0);

    service.SetSessionState(1);
    ASSERT_EQ(s_Notices.size(), 2u);
    EXPECT_EQ(s_Notices[0].from, 'n');
    EXPECT_EQ(s_Notices[1].from, 'm');
    EXPECT_EQ(s_Notices[0].state, 1);
    EXPECT_EQ(s_Notices[0].id, s_Notices[1].id);
    // The preferences were empty, so there was no earlier session to continue and the first start
    // counts as a change.
    EXPECT_TRUE(s_Notices[1].changed);

    // The preferences hold the session as decimal text.
    EXPECT_EQ(PlayerPrefs::GetString("orvix.player_sessionid", ""),
              core::string(std::to_string(service.GetSessionId()).c_str()));
    s_Now += 4500;
    // While the session runs, the elapsed time follows the clock at each call, with no state
    // change needed in between.
    EXPECT_EQ(service.GetSessionElapsedTime(), 4500u);
    service.SetSessionState(2);
    EXPECT_EQ(PlayerPrefs::GetString("orvix.player_session_elapsed_time", ""), "4500");
    // The moment of the pause is stored next to the elapsed time, because the length of a pause
    // can be worked out later only if its beginning is known, even after a restart.
    EXPECT_EQ(GetPrefsUInt64("orvix.player_session_background_time", 0), s_Now);
    s_Now += 1000;
    // The clock has moved 1000 ms since the pause, yet the answer stays at the 4500 ms counted up
    // to it.
    EXPECT_EQ(service.GetSessionElapsedTime(), 4500u);
}

TEST_F(ConnectServiceTest, NotificationsDriveTheGlobalService)
{
    // Creating the service also hooks it to the player's callbacks; from here on the test speaks
    // to the registry and does not set a state itself.
    CreateOrvixConnectService();
    ASSERT_NE(GetOrvixConnectService(), nullptr);
    GlobalCallbackRegistry& registry = GetGlobalCallbackRegistry();
    // An additive load does not start the session; the first scene does.
    registry.sceneLoadedBeforeAwake.Invoke(7, 1);
    EXPECT_EQ(GetOrvixConnectService()->GetSessionState(), 0);
    // The second argument is what decides: 1 left the service stopped just above, 2 starts it.
    registry.sceneLoadedBeforeAwake.Invoke(7, 2);
    EXPECT_EQ(GetOrvixConnectService()->GetSessionState(), 1);
    registry.playerPause.Invoke(true);
    EXPECT_EQ(GetOrvixConnectService()->GetSessionState(), 2);
    registry.playerPause.Invoke(false);
    EXPECT_EQ(GetOrvixConnectService()->GetSessionState(), 3);
    registry.playerQuit.Invoke();
    EXPECT_EQ(GetOrvixConnectService()->GetSessionState(), 0);
    DestroyOrvixConnectService();
    EXPECT_EQ(GetOrvixConnectService(), nullptr);
    // The native listener of the fixture is still registered, so a callback left behind by the
    // destroyed service would make this count grow.
    const size_t seen = s_Notices.size();
    registry.sceneLoadedBeforeAwake.Invoke(7, 2);
    registry.playerPause.Invoke(true);
    EXPECT_EQ(s_Notices.size(), seen);
}

TEST(ConnectSessionIdTest, IdentifiersArePositiveAndFollowTheClockWord)
{
    // Worked example: the upper half is 1543501226 and the lower half 3690984874, which is the
    // same number with its top bit (2147483648) added.
    EXPECT_EQ(OrvixConnectService::NewSessionIdFromClockWord(1), 6629287290696889770ull);
    // The words lie at both ends of the range and on either side of the sign bit, where signed
    // arithmetic or a shift would show a difference.
    for (uint32_t word : {0u, 1u, 0x7fffffffu, 0x80000000u, 0xdeadbeefu, 0xffffffffu})
    {
        const uint64_t id = OrvixConnectService::NewSessionIdFromClockWord(word);
        EXPECT_LT(id, 1ull << 63) << word;
        // Both halves come from one 32-bit result, and the upper one loses its top bit, which is
        // what keeps the whole identifier below 2^63.
        EXPECT_EQ(id >> 32, (id & 0xffffffffu) & 0x7fffffffu) << word;
    }
    EXPECT_LT(OrvixConnectService::NewSessionId(), 1ull << 63);
}

// Reading stops at the first character that is no digit, so "42x" gives 42 and "-5" gives 0. The
// largest 64-bit value is still read in full; one more gives 0 and does not stay at the maximum.
TEST(ConnectPrefsNumberTest, DecimalTextReadsAsItsLeadingDigits)
{
    const struct
    {
        const char* text;
        uint64_t value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"42", 42},
        {"42x", 42},
        {"-5", 0},
        {"18446744073709551615", 18446744073709551615ull},
        {"18446744073709551616", 0},
    };
    for (const auto& test : cases)
        EXPECT_EQ(ParsePrefsUInt64(test.text), test.value) << test.text;
}

// A documents folder of the test's own, removed afterwards.
class TemporaryDocuments : public DataFolderProvider
{
public:
    TemporaryDocuments()
    {
        // A writable array, because mkdtemp puts the name it chose over the X characters.
        char pattern[] = "/tmp/connect-tests-XXXXXX";
        m_Root = mkdtemp(pattern);
        // The earlier provider is kept so that the destructor can put it back; the object must
        // stay alive for as long as it is installed.
        m_Previous = SetDataFolderProvider(this);
    }
    ~TemporaryDocuments() override
    {
        // The provider is restored first, so nothing is directed to the folder once it is deleted.
        SetDataFolderProvider(m_Previous);
        DeletePathIfExists(core::string(m_Root.c_str()), true);
    }
    core::string GetDocumentsFolder() override { return core::string((m_Root + "/Documents").c_str()); }
    core::string GetCachesFolder() override { return core::string((m_Root + "/Caches").c_str()); }

private:
    std::string m_Root;
    DataFolderProvider* m_Previous;
};

class CloudUserIdTest : public ConnectServiceTest
{
protected:
    void SetUp() override
    {
        ConnectServiceTest::SetUp();
        // The class has to be registered before Install can make an object of it.
        RegisterManagerClasses(&RegisterPlayerSettingsClass);
        m_Settings = m_Managers.Install<PlayerSettings>(kPlayerSettingsSlot);
    }

    // Writes the file where an earlier installation would have left it: with project p1 and folder
    // Analytics that is Orvix/p1/Analytics/values below the persistent data path. A second call
    // for the same names replaces the text.
    void WriteLegacy(const char* project, const char* folder, const char* text)
    {
        const core::string dir = FormatString("%s/Orvix/%s/%s", GetPersistentDataPath().c_str(), project, folder);
        CreateDirectoryRecursive(dir);
        FILE* file = fopen((dir + "/values").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fputs(text, file);
        fclose(file);
    }

    // Members are destroyed in reverse order: the managers go first, then the temporary folder,
    // and the registry scope last.
    ObjectRegistryTestScope m_Registry;
    TemporaryDocuments m_Folders;
    InstalledManagers m_Managers;
    PlayerSettings* m_Settings = nullptr;
};

// The order of preference is the stored value, then the legacy file, then a new random identifier.
// Files stay on disk from case to case, so the cases use separate project names; the first two
// share p1, and the second overwrites the file of the first. For the two refused project names the
// file really is written, so finding a new identifier shows that the name was turned down and not
// that the file was absent.
TEST_F(CloudUserIdTest, StoredLegacyOrNew)
{
    const struct
    {
        const char* name;
        const char* stored;  // null: none
        const char* project; // the player settings' cloud project identifier
        const char* folder;  // where the legacy file lies; null: none
        const char* legacy;
        const char* expected; // null: a new random identifier
    } cases[] = {
        {"stored value wins", "feedc0de", "p1", "Analytics", "{\"userid\":\"abc\"}", "feedc0de"},
        {"legacy file", nullptr, "p1", "Analytics", "{\"x\":1,\"userid\":\"abc\",\"y\":\"z\"}", "abc"},
        {"legacy file in the cloud folder", nullptr, "p2", "Cloud/Analytics", "\"userid\":\"def\"", "def"},
        {"32 zeros are replaced", "00000000000000000000000000000000", "p3", "Analytics", "{\"userid\":\"abc\"}", "abc"},
        {"32 zeros without a legacy file", "00000000000000000000000000000000", "p4", nullptr, "", nullptr},
        {"no closing quote", nullptr, "p5", "Analytics", "{\"userid\":\"abc", nullptr},
        {"project naming a parent folder is not used", nullptr, "..", "Analytics", "{\"userid\":\"abc\"}", nullptr},
        {"project with a separator is not used", nullptr, "a/b", "Analytics", "{\"userid\":\"abc\"}", nullptr},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        PlayerPrefs::Reset();
        if (test.stored != nullptr)
            PlayerPrefs::SetString("orvix.cloud_userid", test.stored);
        m_Settings->cloudProjectId = test.project;
        if (test.folder != nullptr)
            WriteLegacy(test.project, test.folder, test.legacy);
        // A new service for each case, since one service caches its first answer and would repeat
        // it for the cases that follow.
        OrvixConnectService service;
        const core::string id = service.GetCloudUserId();
        if (test.expected != nullptr)
            EXPECT_EQ(id, test.expected);
        else
        {
            ASSERT_EQ(id.size(), 32u);
            EXPECT_EQ(std::string(id.c_str()).find_first_not_of("0123456789abcdef"), std::string::npos);
            EXPECT_NE(id, "00000000000000000000000000000000");
        }
        // Whichever source supplied the identifier, it is written back, so the next start finds it
        // as the stored value.
        EXPECT_EQ(PlayerPrefs::GetString("orvix.cloud_userid", ""), id);
        // Asked again, the cached answer.
        EXPECT_EQ(service.GetCloudUserId(), id);
    }
}
} // namespace
