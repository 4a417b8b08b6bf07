// The game's stored texts: preference values and their store, text files of the data folder, the
// progress's save and load, the old release's import and the settings record, over recording
// platform calls and a fresh data folder per test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Flow/LegacyImport.h"
#include "Game/Scripts/Flow/PrefStore.h"
#include "Game/Scripts/Flow/ProgressService.h"
#include "Game/Scripts/Flow/SettingsStore.h"
#include "Game/Scripts/Flow/TextFileStore.h"
#include "Game/Scripts/Flow/TextRecords.h"
#include "Game/Scripts/Tests/FlowStandIns.h"
#include "Game/Scripts/Tests/GameWorld.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"

namespace
{
namespace fs = std::filesystem;

KestromString* T(const std::string& text)
{
    return GameText::Of(text);
}

std::string U(const KestromString* text)
{
    return GameText::Utf8(text);
}

class SavesTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        FlowStandIns::Install();
    }
    void TearDown() override
    {
        FlowStandIns::Uninstall();
        GameWorld::TearDown();
    }
};

TEST_F(SavesTest, PreferenceValuesAreReadOnceSharedAndWrittenWithASave)
{
    PrefStore* store = PrefStore::New();
    KestromObject* progress = ITextStore::Get(store, T("progress"));
    EXPECT_EQ(U(ITextRecord::GetValue(progress)), "") << "never written";
    // Get has already loaded the value, without a call to Load, and a key that was never written
    // counts as loaded with the empty text.
    EXPECT_TRUE(ITextRecord::IsLoaded(progress));
    // Contains answers for registered names, whether or not their value has been fetched; "scores"
    // below is not one of them.
    EXPECT_TRUE(ITextStore::Contains(store, T("progress-extra")));

    ITextRecord::SetValue(progress, T("kept"));
    EXPECT_EQ(FlowStandIns::prefs.count("progress"), 0u) << "setting writes nothing";
    EXPECT_EQ(ITextStore::Get(store, T("progress")), progress) << "one shared value, not read again";
    EXPECT_EQ(U(ITextRecord::GetValue(progress)), "kept");
    ITextRecord::Save(progress);
    EXPECT_EQ(FlowStandIns::prefs["progress"], "kept");
    EXPECT_EQ(FlowStandIns::prefSaves, 1);

    // Changes the preferences behind the value's back; the value takes up the new text only
    // through Reload.
    FlowStandIns::prefs["progress"] = "changed elsewhere";
    ITextRecord::Reload(progress);
    EXPECT_EQ(U(ITextRecord::GetValue(progress)), "changed elsewhere");

    const RaisedException unknown = CatchRaised([&] { ITextStore::Get(store, T("scores")); });
    EXPECT_EQ(unknown.className, "InvalidOperationException");
    EXPECT_NE(unknown.message.find("scores"), std::string::npos) << unknown.message;
    // The store has registered "progress" itself, so registering the name again is refused.
    EXPECT_EQ(CatchRaised([&] { ITextStore::Register(store, T("progress")); }).className, "ArgumentException");
}

TEST_F(SavesTest, TextFilesAreWrittenOnlyOnceReadAndThenReplacedWhole)
{
    const std::string folder = FlowStandIns::dataPath + "/saves";
    TextFile* file = TextFile::New(T(folder), T("progress"));
    // Set before any load, so a Save here could replace a file whose contents nobody has seen.
    ITextRecord::SetValue(file, T("early"));
    ITextRecord::Save(file);
    EXPECT_FALSE(fs::exists(folder)) << "a save before any load writes nothing";

    ITextRecord::Load(file);
    EXPECT_TRUE(file->loaded) << "a missing file loads as the empty text";
    // The early text is gone: Load puts what it read, here nothing, in its place.
    EXPECT_EQ(U(file->text), "");
    ITextRecord::SetValue(file, T("first"));
    ITextRecord::Save(file);
    EXPECT_EQ(FlowStandIns::ReadFile(folder + "/progress"), "first");
    ASSERT_EQ(FlowStandIns::backupExcluded.size(), 1u);
    // The mark goes on the saved file itself and not on its folder.
    EXPECT_EQ(FlowStandIns::backupExcluded[0], folder + "/progress");

    ITextRecord::SetValue(file, T("second, longer"));
    ITextRecord::Save(file);
    EXPECT_EQ(FlowStandIns::ReadFile(folder + "/progress"), "second, longer");
    // Counts the folder's entries: however the text gets written, `progress` must be the only file
    // left.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "no partial file is left beside it";

    // A hex escape runs on as long as hex digits follow. It ends here because m is not one; a text
    // that began with a letter from a to f would be swallowed by the last escape.
    FlowStandIns::WriteFile(folder + "/progress", "\xEF\xBB\xBFmarked");
    ITextRecord::Reload(file);
    EXPECT_EQ(U(file->text), "marked") << "a UTF-8 byte-order mark is not part of the text";
}

TEST_F(SavesTest, AFileThatCannotBeReadStaysUnloadedAndIsNotSavedOver)
{
    // The kernel lists this file as a regular one, and reading it at offset 0 fails.
    TextFile* file = TextFile::New(T("/proc/self"), T("mem"));
    // A failed read leaves `loaded` false, unlike a missing file, which counts as an empty text
    // and may be saved over.
    ITextRecord::Load(file);
    EXPECT_FALSE(file->loaded);
    EXPECT_EQ(CoreApiWorld::CountLogged("Could not read the save file"), 1);
    // Save goes by that flag: it logs instead of writing, and no path is marked for backup
    // exclusion.
    ITextRecord::Save(file);
    EXPECT_EQ(CoreApiWorld::CountLogged("it was never read"), 1);
    EXPECT_TRUE(FlowStandIns::backupExcluded.empty());
}

TEST_F(SavesTest, TheFileStoreNamesItsRecordsInTheDataFolder)
{
    // The instance is a static that outlives a test, so it is cleared before the first store is
    // made and again at the end.
    TextFileStore::ClearInstance();
    TextFileStore* store = NewObject("files")->AddComponent<TextFileStore>();
    EXPECT_EQ(TextFileStore::get_Instance(), store);
    EXPECT_EQ(U(store->get_Directory()), FlowStandIns::dataPath + "/saves");
    TextFile* progress = static_cast<TextFile*>(ITextStore::Get(store, T("progress")));
    EXPECT_TRUE(progress->loaded);
    // The file store raises another exception class than the preference store does for an unknown
    // name, but here too the message names it.
    const RaisedException unknown = CatchRaised([&] { ITextStore::Get(store, T("scores")); });
    EXPECT_EQ(unknown.className, "FileLoadException");
    EXPECT_NE(unknown.message.find("scores"), std::string::npos);
    // The second component only logs; the first one stays the instance.
    NewObject("more files")->AddComponent<TextFileStore>();
    EXPECT_EQ(TextFileStore::get_Instance(), store);
    EXPECT_EQ(CoreApiWorld::CountLogged("A second text file store"), 1);
    TextFileStore::ClearInstance();
}

TEST_F(SavesTest, AFreshInstallStartsAtTheFirstLevelAndSavesIt)
{
    ProgressService* service = ProgressService::New(PrefStore::New());
    PlayerProgress* progress = service->get_Progress();
    EXPECT_TRUE(progress->isNew);
    EXPECT_EQ(U(progress->currentLevel), "L01");
    EXPECT_EQ(progress->unlockedLevels->get_Count(), 1);
    EXPECT_TRUE(progress->IsLevelUnlocked(T("L01")));
    EXPECT_FALSE(progress->importedLegacy);
    // The test never calls Save, so this text shows that get_Progress stored the fresh progress on
    // its own.
    const std::string saved = FlowStandIns::prefs["progress"];
    // Position 0 makes this a prefix check: the version comes first, then the current level, with
    // no spaces between.
    EXPECT_EQ(saved.find("{\"version\":100,\"currentLevel\":\"L01\""), 0u) << saved;
    // The new service and store share only the preferences with the first pair, so isNew can be
    // false only if the saved text was read.
    EXPECT_FALSE(ProgressService::New(PrefStore::New())->get_Progress()->isNew) << "the second run reads it back";
}

TEST_F(SavesTest, ASavedProgressComesBackWithAllItsMembers)
{
    // Platform 1 has no old release to import (see kImportCases), so what comes back stems from
    // the save alone.
    FlowStandIns::platform = 1;
    ProgressService* service = ProgressService::New(PrefStore::New());
    PlayerProgress* progress = service->get_Progress();
    progress->currentLevel = T("L04");
    // A false entry is stored and not dropped. L01 is there from the fresh start, so with L02 the
    // list must come back with two entries, of which one is unlocked.
    progress->SetLevelUnlocked(T("L02"), false);
    progress->SetLevelCompleted(T("L01"), true);
    progress->SetLevelCompleted(T("L03"), false);
    progress->selectedRecord = T("r2");
    progress->SetRecordUnlocked(T("r2"), true);
    progress->importedLegacy = true;
    progress->flagB = true;
    // A negative number, so that losing the sign would show.
    progress->counter = -7;
    service->Save();

    PlayerProgress* back = ProgressService::New(PrefStore::New())->get_Progress();
    EXPECT_FALSE(back->isNew);
    EXPECT_EQ(U(back->currentLevel), "L04");
    EXPECT_TRUE(back->IsLevelUnlocked(T("L01")));
    EXPECT_FALSE(back->IsLevelUnlocked(T("L02"))) << "held with false";
    EXPECT_EQ(back->unlockedLevels->get_Count(), 2);
    EXPECT_TRUE(back->IsLevelCompleted(T("L01")));
    EXPECT_FALSE(back->IsLevelCompleted(T("L03")));
    EXPECT_EQ(back->completedLevels->get_Count(), 2);
    EXPECT_EQ(U(back->selectedRecord), "r2");
    EXPECT_TRUE(back->IsRecordUnlocked(T("r2")));
    EXPECT_FALSE(back->IsRecordUnlocked(T("r3")));
    EXPECT_TRUE(back->importedLegacy);
    EXPECT_TRUE(back->flagB);
    EXPECT_EQ(back->counter, -7);
}

// However the stored text is broken, the outcome is the same: a fresh progress in memory, the old
// text copied to "progress.unreadable", and the shared value emptied.
TEST_F(SavesTest, AnUnusableSaveIsKeptAsideBeforeAFreshProgressReplacesIt)
{
    // Only version 100 is accepted, so 99 and 101 are both refused. The last case is sound JSON on
    // the outside: its unlockedLevels is a text that holds JSON of its own, here a lone brace, and
    // a failure there refuses the whole save.
    const struct
    {
        const char* what;
        const char* stored;
    } cases[] = {
        {"another version", "{\"version\":99,\"currentLevel\":\"L05\"}"},
        {"a newer version", "{\"version\":101,\"currentLevel\":\"L05\"}"},
        {"torn", "{\"version\":100,\"currentLe"},
        {"JSON null", "null"},
        {"not an object", "[1, 2]"},
        {"a dictionary text that is no JSON", "{\"version\":100,\"unlockedLevels\":\"{\"}"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FlowStandIns::platform = 1;
        // Also removes the copy that the previous case set aside, so each case has to make its
        // own.
        FlowStandIns::prefs.clear();
        FlowStandIns::prefs["progress"] = c.stored;
        PrefStore* prefs = PrefStore::New();
        ProgressService* service = ProgressService::New(prefs);
        // The first get_Progress does the reading and the setting aside, so it has to come before
        // the checks on the preferences.
        EXPECT_TRUE(service->get_Progress()->isNew);
        EXPECT_EQ(U(service->get_Progress()->currentLevel), "L01");
        EXPECT_EQ(FlowStandIns::prefs["progress.unreadable"], c.stored);
        // The store hands out the same value object that the service uses, so its emptied text
        // shows here while the preferences still hold the old one. Unlike on a first install, the
        // fresh progress is not written at once.
        EXPECT_EQ(U(ITextRecord::GetValue(ITextStore::Get(prefs, T("progress")))), "");
        EXPECT_EQ(FlowStandIns::prefs["progress"], c.stored) << "emptied, not saved, until the next save";
    }
}

TEST_F(SavesTest, AProgressTheWriterRefusesLeavesTheStoredTextAsItWas)
{
    FlowStandIns::platform = 1;
    ProgressService* service = ProgressService::New(PrefStore::New());
    // A good save comes first, to give a text and a save count to compare with.
    service->Save();
    const std::string saved = FlowStandIns::prefs["progress"];
    const int32_t saves = FlowStandIns::prefSaves;
    // A dictionary of native pointers in the unlocked levels' place: the JSON writer refuses its values.
    auto* pointers = ManagedStringDictionary<void*>::New();
    pointers->Add(T("L01"), nullptr);
    // The cast changes only the static type; the object is still a dictionary of pointers, and
    // that is what the writer meets.
    service->get_Progress()->unlockedLevels = reinterpret_cast<ManagedStringDictionary<bool>*>(pointers);
    service->Save();
    // The refusal is logged and not raised. The unchanged text and save count show that nothing is
    // stored unless the whole progress could be written.
    EXPECT_EQ(CoreApiWorld::CountLogged("Progress not saved"), 1);
    EXPECT_EQ(FlowStandIns::prefs["progress"], saved);
    EXPECT_EQ(FlowStandIns::prefSaves, saves);
}

// The old save is read from "<data>/Legacy/Saved/progress". The level names and their translation
// are the game's own rule (LegacyTables.h): no earlier release exists to take them from.
struct ImportCase
{
    const char* what;
    // 11 selects the Android rules and 8 the iOS ones; with 1 nothing is imported.
    int32_t platform;
    const char* file;
    // The level to expect afterwards; L01 where the import is refused and the progress starts
    // fresh.
    const char* current;
    // Not the same as whether anything was taken over: "Android 6 without completions" keeps its
    // level and record, yet expects false.
    bool imported;
    const char* unlocked;
    const char* notUnlocked;
    // nullptr expects no selected and no unlocked record. Other values are the selected record, ""
    // standing for none, and they also expect r1 and r15 to be unlocked.
    const char* record;
};

// Accepted saves may have their level translated: on Android, version 1 turns legacy-030 into L02,
// while version 5 keeps L04 but drops the record r99. Android 0 and 7, iOS 0 and 6, torn texts and
// levels the table lacks all end in a fresh start. The unlockedJson and completedJson members are
// JSON texts inside JSON, hence their escaped quotes.
const ImportCase kImportCases[] = {
    {"Android 1 translates", 11, R"({"version":1,"currentLevel":"legacy-030","record":"r3"})", "L02", true,
     "legacy-001", "L03", "r3"},
    {"Android 4, finished", 11,
     R"({"version":4,"currentLevel":"legacy-002","record":"r15","unlockedJson":"{\"legacy-112\":true}"})", "legacy-112",
     true, "legacy-112", "L02", "r15"},
    {"Android 5 keeps the level", 11, R"({"version":5,"currentLevel":"L04","record":"r99"})", "L04", true, "legacy-112",
     "L04", ""},
    {"Android 6 without completions", 11,
     R"({"version":6,"currentLevel":"L03","record":"r1","unlockedJson":"{\"L02\":true,\"L03\":false}","completedJson":""})",
     "L03", false, "L02", "L03", "r1"},
    {"Android 6 with a part finished", 11,
     R"({"version":6,"currentLevel":"L02","unlockedJson":"","completedJson":"{\"legacy-028\":true}"})", "L02", true,
     "L01", "legacy-028", ""},
    {"Android 7", 11, R"({"version":7,"currentLevel":"L02"})", "L01", false, "L01", "L02", nullptr},
    {"Android 0", 11, R"({"version":0,"currentLevel":"L02"})", "L01", false, "L01", "L02", nullptr},
    {"Android torn", 11, R"({"version":1,"curr)", "L01", false, "L01", "legacy-001", nullptr},
    {"Android level the table lacks", 11, R"({"version":2,"currentLevel":"legacy-112","record":"r2"})", "L01", false,
     "L01", "legacy-001", nullptr},
    {"iOS 3 translates", 8, R"({"version":3,"currentLevel":"legacy-111","record":"r4"})", "L05", true, "legacy-050",
     "L05", "r4"},
    {"iOS 5, finished", 8, R"({"version":5,"currentLevel":"legacy-001","unlockedText":"x,legacy-112"})", "legacy-112",
     true, "legacy-001", "L02", ""},
    {"iOS 6", 8, R"({"version":6,"currentLevel":"legacy-001"})", "L01", false, "L01", "legacy-001", nullptr},
    {"iOS 0", 8, R"({"version":0,"currentLevel":"legacy-001"})", "L01", false, "L01", "legacy-001", nullptr},
    {"iOS torn", 8, R"({"version":3,"cur)", "L01", false, "L01", "legacy-001", nullptr},
    {"iOS level the table lacks", 8, R"({"version":1,"currentLevel":"nowhere"})", "L01", false, "L01", "legacy-001",
     nullptr},
    {"another platform", 1, R"({"version":1,"currentLevel":"legacy-030"})", "L01", false, "L01", "legacy-001", nullptr},
};

TEST_F(SavesTest, TheOldSaveIsImportedOnAFreshInstallByItsVersion)
{
    for (const ImportCase& c : kImportCases)
    {
        SCOPED_TRACE(c.what);
        // Without this the progress saved by the previous case would be read back, and the import,
        // which belongs to a fresh install, would not run.
        FlowStandIns::prefs.clear();
        FlowStandIns::platform = c.platform;
        fs::remove_all(FlowStandIns::dataPath + "/Legacy");
        FlowStandIns::WriteFile(FlowStandIns::dataPath + "/Legacy/Saved/progress", c.file);
        PlayerProgress* progress = ProgressService::New(PrefStore::New())->get_Progress();
        EXPECT_EQ(U(progress->currentLevel), c.current);
        EXPECT_EQ(progress->importedLegacy, c.imported);
        EXPECT_TRUE(progress->IsLevelUnlocked(T(c.unlocked))) << c.unlocked;
        EXPECT_FALSE(progress->IsLevelUnlocked(T(c.notUnlocked))) << c.notUnlocked;
        // Handled apart, because a std::string must not be compared with a null char pointer.
        if (c.record == nullptr)
        {
            EXPECT_EQ(progress->selectedRecord, nullptr);
            EXPECT_EQ(progress->unlockedRecords->get_Count(), 0);
        }
        else
        {
            EXPECT_EQ(U(progress->selectedRecord), c.record);
            // These two are unlocked whichever record the old save had selected.
            EXPECT_TRUE(progress->IsRecordUnlocked(T("r1")));
            EXPECT_TRUE(progress->IsRecordUnlocked(T("r15")));
        }
    }
}

TEST_F(SavesTest, TheImportReadsNothingOutsideTheDataFolderOrOverOneMebibyte)
{
    const std::string file = FlowStandIns::dataPath + "/Legacy/Saved/progress";
    const std::string save = R"({"version":5,"currentLevel":"L03"})";
    FlowStandIns::platform = 11;
    // No folder at all: fresh.
    EXPECT_EQ(U(ProgressService::New(PrefStore::New())->get_Progress()->currentLevel), "L01");
    EXPECT_EQ(CoreApiWorld::CountLogged("Legacy import: no folder"), 1);

    // The name begins with the data folder's whole path, so a check that merely compared prefixes
    // would take this file for one inside the folder.
    const std::string outside = FlowStandIns::dataPath + "-outside";
    FlowStandIns::WriteFile(outside, save);
    fs::create_directories(fs::path(file).parent_path());
    // The link leads to a valid save, so its location is the only reason to refuse it.
    fs::create_symlink(outside, file);
    // The load above has saved a fresh progress, which would be read back in place of an import.
    FlowStandIns::prefs.clear();
    EXPECT_EQ(U(ProgressService::New(PrefStore::New())->get_Progress()->currentLevel), "L01");
    EXPECT_EQ(CoreApiWorld::CountLogged("leads outside the data folder"), 1);
    // Removes the link and not its target, so the file written to this path next is a real one
    // inside the data folder.
    fs::remove(file);
    fs::remove(outside);

    std::string large = save;
    // Trailing spaces keep the JSON valid, so the size alone decides. The save has 34 characters,
    // and the padding brings the total to one byte over the limit.
    large.append(size_t(LegacyImport::kMaxFileBytes) + 1 - large.size(), ' ');
    FlowStandIns::WriteFile(file, large);
    FlowStandIns::prefs.clear();
    EXPECT_EQ(U(ProgressService::New(PrefStore::New())->get_Progress()->currentLevel), "L01");
    EXPECT_EQ(CoreApiWorld::CountLogged("too large"), 1);

    // One byte less is exactly the limit, which is still accepted. That L03 arrives now also shows
    // that the text itself was not what kept the larger file out.
    large.pop_back();
    FlowStandIns::WriteFile(file, large);
    FlowStandIns::prefs.clear();
    EXPECT_EQ(U(ProgressService::New(PrefStore::New())->get_Progress()->currentLevel), "L03") << "exactly 1 MiB";
}

TEST_F(SavesTest, SettingsOfAnotherFormAreKeptAsideAndNeverRaise)
{
    // An empty text means that no settings were stored, so there is nothing to keep aside. The
    // text "null" is valid JSON but holds no record, so it is treated like version 2 and like
    // broken JSON: defaults in use, old text kept.
    const struct
    {
        const char* stored;
        bool option;
        bool keptAside;
    } cases[] = {
        {"", false, false},
        {R"({"version":1,"option":true})", true, false},
        {R"({"version":2,"option":true})", false, true},
        {"null", false, true},
        {"{not json", false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        FlowStandIns::prefs.clear();
        FlowStandIns::prefs["settings"] = c.stored;
        PrefValue* storage = PrefValue::New(T("settings"));
        PrefValue* aside = PrefValue::New(T("settings.unreadable"));
        // The value is made directly and not fetched from a PrefStore, whose Get would have loaded
        // it, so it is loaded here before the settings are read from it.
        storage->Load();
        SettingsStore* store = SettingsStore::New(storage, aside);
        // The version is 1 in every case, also where the stored text said 2, since a refused text
        // leaves nothing of itself in the record.
        EXPECT_EQ(store->get_Record()->version, 1);
        EXPECT_EQ(store->get_Record()->option, c.option);
        // Uses count, because the [] operator would create the key it is asked about.
        EXPECT_EQ(FlowStandIns::prefs.count("settings.unreadable"), c.keptAside ? 1u : 0u);
        // Each case sets the option, so all of them must end in the same text: the first Save
        // after a refusal replaces the unusable one.
        store->get_Record()->set_Option(true);
        store->Save();
        EXPECT_EQ(FlowStandIns::prefs["settings"], R"({"version":1,"option":true})");
    }
}
} // namespace
