// The two importers and their shared file checks.
#include "Game/Scripts/Flow/LegacyImport.h"

#include <string>

#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Flow/LegacySaves.h"
#include "Game/Scripts/Flow/LegacyTables.h"
#include "Game/Scripts/Flow/SaveKeys.h"
#include "Runtime/Mono/ManagedApi/ClassLibrary/FileFunctions.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/ManagedJson/JsonText.h"

using SystemIO::Directory;
using SystemIO::File;
using SystemIO::Path;

namespace
{
// Brings a save of the old release into a PlayerProgress. ImportAndroid and ImportIos share one
// path: ReadOldFile locates, checks and loads the file, then the matching text method parses it
// and tests its version. The current level is settled before the progress is written to;
// UnlockOldLevels or CopyLevelProgress then fills in the levels, and ApplyCommon finishes with the
// current level and the records. The two Import methods catch and log a KestromException, while a
// direct caller of a text method receives it.
typedef ManagedStringDictionary<bool> Flags;

const char kFirstFolder[] = "Legacy";
const char kSecondFolder[] = "Saved";

KestromString* OldFolder()
{
    KestromString* data = OrvixEngine::Application::get_persistentDataPath();
    if (GameText::IsNullOrEmpty(data))
        return nullptr;
    return Path::Combine(Path::Combine(data, GameText::Of(kFirstFolder)), GameText::Of(kSecondFolder));
}

// The old file's text, or null (logged) when there is none or it may not be read.
KestromString* ReadOldFile()
{
    KestromString* folder = OldFolder();
    if (folder == nullptr)
    {
        GameText::Log("Legacy import: no data folder");
        return nullptr;
    }
    GameText::Log("Legacy import: looking in " + GameText::Utf8(folder));
    if (!Directory::Exists(folder))
    {
        GameText::Log("Legacy import: no folder " + GameText::Utf8(folder));
        return nullptr;
    }
    KestromString* file = LegacyImport::OldFilePath();
    if (!File::Exists(file))
    {
        GameText::Log("Legacy import: no file " + GameText::Utf8(file));
        return nullptr;
    }
    // Both paths are resolved before they are compared, so a link is judged by where it ends and
    // not by how the path is spelled.
    KestromString* data = File::ResolveFinalPath(OrvixEngine::Application::get_persistentDataPath());
    KestromString* target = File::ResolveFinalPath(file);
    // The trailing slash makes the prefix test stop at a folder boundary: with the data folder
    // /a/data, /a/data/x passes and /a/database/x does not.
    const std::string inside = GameText::Utf8(data) + "/";
    if (data == nullptr || target == nullptr || GameText::Utf8(target).compare(0, inside.size(), inside) != 0)
    {
        GameText::LogWarning("Legacy import: the old file leads outside the data folder; not read");
        return nullptr;
    }
    // The limit is inclusive: 1048576 bytes are still read, 1048577 are not. The length is tested
    // before the text is loaded.
    if (File::GetLength(target) > LegacyImport::kMaxFileBytes)
    {
        GameText::LogWarning("Legacy import: the old file is too large; not read");
        return nullptr;
    }
    GameText::Log("Legacy import: reading " + GameText::Utf8(file));
    // Reads the resolved path, the one both checks above were made on, and not the path as first
    // spelled.
    return File::ReadAllText(target);
}

// The new current level of an old save of versions 1 to 4 (iOS 1 to 5); a name the table lacks
// raises KeyNotFoundException, before anything was changed.
KestromString* TranslatedLevel(KestromString* currentLevel, KestromString* unlocked)
{
    const std::string finished = LegacyTables::LastLevel();
    // A substring search is enough, since only the presence of legacy-112 matters; this lets the
    // Android JSON text and the iOS text share the test. The old name is returned unchanged,
    // because Translate has no entry for it.
    if (!GameText::IsNullOrEmpty(unlocked) && GameText::Utf8(unlocked).find(finished) != std::string::npos)
        return GameText::Of(finished);
    const std::string translated = LegacyTables::Translate(GameText::Utf8(currentLevel));
    // Translate reports an unknown name as an empty text. Both callers run this ahead of
    // UnlockOldLevels, so raising here leaves the progress untouched.
    if (translated.empty())
        KestromThrowCorlibIn("System.Collections.Generic", "KeyNotFoundException",
                             "The given key was not present in the dictionary.");
    return GameText::Of(translated);
}

// Unlocks all 112 old names whatever the save's own unlocked text held; that text serves only to
// recognise a finished game in TranslatedLevel.
void UnlockOldLevels(PlayerProgress* progress)
{
    progress->importedLegacy = true;
    for (int number = 1; number <= LegacyTables::kLevelCount; ++number)
        progress->SetLevelUnlocked(GameText::Of(LegacyTables::LevelName(number)), true);
}

void ApplyCommon(PlayerProgress* progress, KestromString* currentLevel, KestromString* record)
{
    progress->currentLevel = currentLevel;
    // An unknown record such as r16 becomes an empty selection. The loop below unlocks r1 to r15
    // regardless, so a known selection is also an unlocked one.
    progress->selectedRecord = LegacyTables::IsKnownRecord(GameText::Utf8(record)) ? record : GameText::Of("");
    for (int number = 1; number <= LegacyTables::kRecordCount; ++number)
        progress->SetRecordUnlocked(GameText::Of(LegacyTables::RecordId(number)), true);
}

// Version 6: the level progress as stored; true when a completed part end was among it.
bool CopyLevelProgress(PlayerProgress* progress, AndroidLegacySave* save)
{
    // The catch belongs to this step alone: unreadable level progress yields false, and
    // ApplyAndroid still goes on to carry over the current level and the record.
    try
    {
        if (!GameText::IsNullOrEmpty(save->unlockedJson))
            if (Flags* unlocked = JsonText::Deserialize<Flags>(save->unlockedJson))
                for (int32_t i = 0; i < unlocked->get_Count(); ++i)
                    progress->SetLevelUnlocked(unlocked->KeyAt(i), unlocked->ValueAt(i));
        if (GameText::IsNullOrEmpty(save->completedJson))
            return false;
        bool partEnded = false;
        if (Flags* completed = JsonText::Deserialize<Flags>(save->completedJson))
            for (int32_t i = 0; i < completed->get_Count(); ++i)
            {
                progress->SetLevelCompleted(completed->KeyAt(i), completed->ValueAt(i));
                // The flag must be true as well: legacy-028 stored as false is copied above but
                // does not count as a finished part.
                if (completed->ValueAt(i) && LegacyTables::IsPartEnd(GameText::Utf8(completed->KeyAt(i))))
                {
                    GameText::Log("Legacy import: a part of the old game was finished");
                    partEnded = true;
                }
            }
        return partEnded;
    }
    catch (const KestromException& error)
    {
        GameText::LogError("Legacy import: level progress not copied: " + GameText::MessageOf(error));
        return false;
    }
}

void ApplyAndroid(PlayerProgress* progress, AndroidLegacySave* save)
{
    // Versions 5 and 6 keep this stored name as it is; only versions 1 to 4 replace it with a
    // translated one.
    KestromString* currentLevel = save->currentLevel;
    if (save->version <= 4)
    {
        GameText::Log("Legacy import: Android save of version " + std::to_string(save->version));
        currentLevel = TranslatedLevel(save->currentLevel, save->unlockedJson);
        UnlockOldLevels(progress);
    }
    else if (save->version == 5)
    {
        GameText::Log("Legacy import: Android save of version 5");
        UnlockOldLevels(progress);
    }
    else
    {
        GameText::Log("Legacy import: Android save of version 6");
        // For version 6 the mark depends on a finished part, whereas UnlockOldLevels sets it
        // unconditionally for the versions before.
        progress->importedLegacy = CopyLevelProgress(progress, save);
    }
    ApplyCommon(progress, currentLevel, save->record);
}
} // namespace

KestromString* LegacyImport::OldFilePath()
{
    KestromString* folder = OldFolder();
    return folder != nullptr ? Path::Combine(folder, GameText::Of(SaveKeys::kProgress)) : nullptr;
}

void LegacyImport::ImportAndroid(PlayerProgress* progress)
{
    try
    {
        if (KestromString* text = ReadOldFile())
            ApplyAndroidText(progress, text);
    }
    catch (const KestromException& error)
    {
        GameText::LogError("Legacy import failed: " + GameText::MessageOf(error));
    }
}

void LegacyImport::ImportIos(PlayerProgress* progress)
{
    try
    {
        if (KestromString* text = ReadOldFile())
            ApplyIosText(progress, text);
    }
    catch (const KestromException& error)
    {
        GameText::LogError("Legacy import failed: " + GameText::MessageOf(error));
    }
}

void LegacyImport::ApplyAndroidText(PlayerProgress* progress, KestromString* text)
{
    AndroidLegacySave* save = JsonText::Deserialize<AndroidLegacySave>(text);
    if (save == nullptr)
    {
        GameText::Log("Legacy import: the old file holds no save");
        return;
    }
    // Has to be refused here, because the last branch of ApplyAndroid would treat a higher number
    // as version 6.
    if (save->version < 1 || save->version > 6)
    {
        GameText::Log("Legacy import: unknown version " + std::to_string(save->version));
        return;
    }
    ApplyAndroid(progress, save);
}

void LegacyImport::ApplyIosText(PlayerProgress* progress, KestromString* text)
{
    IosLegacySave* save = JsonText::Deserialize<IosLegacySave>(text);
    if (save == nullptr || save->version <= 0)
        return;
    // The iOS form ends at version 5, so 6 is refused here although Android accepts it. Zero and
    // negative versions have already left above, without a log line.
    if (save->version >= 6)
    {
        GameText::Log("Legacy import: unknown version " + std::to_string(save->version));
        return;
    }
    GameText::Log("Legacy import: iOS save of version " + std::to_string(save->version));
    // Must stay ahead of UnlockOldLevels: it can raise, and by then the progress may not have been
    // changed.
    KestromString* currentLevel = TranslatedLevel(save->currentLevel, save->unlockedText);
    UnlockOldLevels(progress);
    ApplyCommon(progress, currentLevel, save->record);
}
