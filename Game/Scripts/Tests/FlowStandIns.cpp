// The recording platform calls of the saves and the scene flow.
#include "Game/Scripts/Tests/FlowStandIns.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Runtime/Mono/ManagedApi/AnalyticsModule/Analytics.h"
#include "Runtime/Mono/ManagedApi/CoreModule/SceneManagement.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

// Replaces the engine's internal calls for preferences, application facts, analytics and scene
// loading with plain functions that read and write the statics below. Install() binds each
// function to its call name, drops addresses resolved earlier, clears the records and makes the
// data folder; a test then sets the answers it wants and reads back what the game did. Analytics
// events are gathered in s_Pending under their data object and move to `events` when sent. The
// state is static, so one installation is live at a time, and Uninstall() has to run before the
// next Install() or the old folder stays on disk.
std::map<std::string, std::string> FlowStandIns::prefs;
int32_t FlowStandIns::prefSaves = 0;
std::string FlowStandIns::dataPath;
int32_t FlowStandIns::platform = 8;
std::vector<std::string> FlowStandIns::backupExcluded;
int32_t FlowStandIns::sleepTimeout = 0;
std::vector<FlowStandIns::Event> FlowStandIns::events;
std::vector<FlowStandIns::SceneLoad> FlowStandIns::sceneLoads;
std::string FlowStandIns::activeScene;
std::vector<std::string> FlowStandIns::missingScenes;
bool FlowStandIns::loadsDone = false;

namespace
{

namespace an = OrvixEngine::AnalyticsApi;

// Events created but not yet sent, keyed by the game's own data object. The key is only an
// address, so entries must not outlive the test that made them; Install() clears the map.
std::map<const KestromObject*, FlowStandIns::Event> s_Pending;

std::string Text(const KestromString* text)
{
    return KestromStringToUTF8(text);
}

bool SetString(KestromString* key, KestromString* value)
{
    FlowStandIns::prefs[Text(key)] = Text(value);
    return true;
}

// A missing key returns the caller's fallback object itself, null included, while a stored value
// comes back as a newly made string.
KestromString* GetString(KestromString* key, KestromString* fallback)
{
    const auto found = FlowStandIns::prefs.find(Text(key));
    return found != FlowStandIns::prefs.end() ? KestromStringFromUTF8(found->second.c_str()) : fallback;
}

void SavePrefs()
{
    ++FlowStandIns::prefSaves;
}

KestromString* DataPath()
{
    return KestromStringFromUTF8(FlowStandIns::dataPath.c_str());
}

int32_t Platform()
{
    return FlowStandIns::platform;
}

KestromString* Version()
{
    return KestromStringFromUTF8("1.0");
}

void NoBackup(KestromString* path)
{
    FlowStandIns::backupExcluded.push_back(Text(path));
}

void SleepTimeout(int32_t seconds)
{
    FlowStandIns::sleepTimeout = seconds;
}

// Starts with no values and replaces an entry left under the same address, so a reused address
// does not inherit old values.
void CreateEvent(an::CustomEventData* data, KestromString* name)
{
    s_Pending[data] = {Text(name), {}};
}
// Leaves s_Pending alone: a sent event was already erased by SendEvent, and one never sent stays
// until Install() clears the map.
void DestroyEvent(an::CustomEventData*) {}
bool AddString(an::CustomEventData* data, KestromString* key, KestromString* value)
{
    s_Pending[data].values[Text(key)] = Text(value);
    return true;
}
// Numbers are kept as decimal text, so a test compares with "7" rather than 7, whichever width the
// game sent.
bool AddInt32(an::CustomEventData* data, KestromString* key, int32_t value)
{
    s_Pending[data].values[Text(key)] = std::to_string(value);
    return true;
}
bool AddInt64(an::CustomEventData* data, KestromString* key, int64_t value)
{
    s_Pending[data].values[Text(key)] = std::to_string(value);
    return true;
}
void CreateHandler(an::OrvixAnalyticsHandler*) {}
an::AnalyticsResult SendName(an::OrvixAnalyticsHandler*, KestromString* name)
{
    FlowStandIns::events.push_back({Text(name), {}});
    return an::AnalyticsResult::Ok;
}
// Copies the gathered event into the record before erasing it. Sending the same data object twice
// would record a second event without name or values.
an::AnalyticsResult SendEvent(an::OrvixAnalyticsHandler*, an::CustomEventData* data)
{
    FlowStandIns::events.push_back(s_Pending[data]);
    s_Pending.erase(data);
    return an::AnalyticsResult::Ok;
}

// The load is recorded before the missing-scene check, so a test can see that the game asked even
// when it gets null back. The build index is ignored; scenes are told apart by name alone.
OrvixEngine::AsyncOperation* LoadScene(KestromString* name, int32_t, bool additive, bool mustCompleteNextFrame)
{
    FlowStandIns::sceneLoads.push_back({Text(name), additive, mustCompleteNextFrame});
    const std::vector<std::string>& missing = FlowStandIns::missingScenes;
    if (std::find(missing.begin(), missing.end(), Text(name)) != missing.end())
        return nullptr;
    return static_cast<OrvixEngine::AsyncOperation*>(
        KestromAllocateObject(ManagedClassOf<OrvixEngine::AsyncOperation>()));
}

// One flag answers for every operation, so a test finishes all loads at once by setting loadsDone.
bool IsDone(OrvixEngine::AsyncOperation*)
{
    return FlowStandIns::loadsDone;
}

// The handle is a fixed number, and SceneName ignores it, so whichever scene is asked about has
// the name in activeScene.
void ActiveScene(OrvixEngine::SceneManagement::Scene* scene)
{
    scene->m_Handle = 1;
}

KestromString* SceneName(int32_t)
{
    return KestromStringFromUTF8(FlowStandIns::activeScene.c_str());
}

template <class F> const void* Address(F* function)
{
    return reinterpret_cast<const void*>(function);
}
} // namespace

void FlowStandIns::Install()
{
    const struct
    {
        const char* name;
        const void* function;
    } calls[] = {
        {"OrvixEngine.PlayerPrefs::TrySetSetString", Address(&SetString)},
        {"OrvixEngine.PlayerPrefs::GetString", Address(&GetString)},
        {"OrvixEngine.PlayerPrefs::Save", Address(&SavePrefs)},
        {"OrvixEngine.Application::get_persistentDataPath", Address(&DataPath)},
        {"OrvixEngine.Application::get_platform", Address(&Platform)},
        {"OrvixEngine.Application::get_version", Address(&Version)},
        {"OrvixEngine.iOS.Device::SetNoBackupFlag", Address(&NoBackup)},
        {"OrvixEngine.Screen::set_sleepTimeout", Address(&SleepTimeout)},
        {"OrvixEngine.Analytics.CustomEventData::InternalCreate", Address(&CreateEvent)},
        {"OrvixEngine.Analytics.CustomEventData::InternalDestroy", Address(&DestroyEvent)},
        {"OrvixEngine.Analytics.CustomEventData::AddString", Address(&AddString)},
        {"OrvixEngine.Analytics.CustomEventData::AddInt32", Address(&AddInt32)},
        {"OrvixEngine.Analytics.CustomEventData::AddInt64", Address(&AddInt64)},
        {"OrvixEngine.Analytics.OrvixAnalyticsHandler::InternalCreate", Address(&CreateHandler)},
        {"OrvixEngine.Analytics.OrvixAnalyticsHandler::SendCustomEventName", Address(&SendName)},
        {"OrvixEngine.Analytics.OrvixAnalyticsHandler::SendCustomEvent", Address(&SendEvent)},
        {"OrvixEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal", Address(&LoadScene)},
        {"OrvixEngine.AsyncOperation::get_isDone", Address(&IsDone)},
        {"OrvixEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetActiveScene", Address(&ActiveScene)},
        {"OrvixEngine.SceneManagement.Scene::GetNameInternal", Address(&SceneName)},
    };
    for (const auto& call : calls)
        RegisterInternalCall(call.name, call.function);
    // Slots that resolved an earlier function would keep calling it, so they are made to look
    // their names up again, after the new functions are registered.
    InternalCallSlot::ForgetAllResolved();
    prefs.clear();
    prefSaves = 0;
    platform = 8;
    backupExcluded.clear();
    sleepTimeout = 0;
    events.clear();
    sceneLoads.clear();
    activeScene.clear();
    missingScenes.clear();
    loadsDone = false;
    s_Pending.clear();
    // mkdtemp fills in the X characters in place, so this has to be a writable array and not a
    // pointer to a literal. If it fails, dataPath is left empty.
    char folder[] = "/tmp/game-saves-XXXXXX";
    dataPath = mkdtemp(folder) != nullptr ? folder : "";
}

void FlowStandIns::Uninstall()
{
    // Removal errors are swallowed, so a failed cleanup does not throw out of a test's tear-down.
    // The empty check skips the removal when no folder was made.
    std::error_code ignored;
    if (!dataPath.empty())
        std::filesystem::remove_all(dataPath, ignored);
    dataPath.clear();
}

// A file that cannot be opened reads as empty text, the same as an empty file, so a test that must
// tell them apart has to check that the file exists.
std::string FlowStandIns::ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void FlowStandIns::WriteFile(const std::string& path, const std::string& bytes)
{
    // Creates the parent folders first, since opening a stream does not. The temporary stream
    // below is closed at the end of its statement, so the bytes are written out before the method
    // returns.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}
