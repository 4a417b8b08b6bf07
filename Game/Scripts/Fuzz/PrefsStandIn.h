/*
 * Registers native functions under managed call names, so that preference writes land in a map
 * held for the whole process and reads come back from it. InstallPrefsStandIn has to run before
 * the code that saves or loads; calling it again does nothing. Entries stay from one input to the
 * next until someone clears StoredPrefs().
 */
#pragma once
// Fuzz programs: the preferences' three platform calls over one map, so the game's stores can save,
// and the log's call, which drops the lines the stores log.
#include <map>
#include <string>

#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "StandIns/Kestrom/KestromStrings.h"

inline std::map<std::string, std::string>& StoredPrefs()
{
    // Built on first use, so a caller running during static initialisation still finds a
    // constructed map.
    static std::map<std::string, std::string> s_Stored;
    return s_Stored;
}

inline void InstallPrefsStandIn()
{
    struct Calls
    {
        static bool Set(KestromString* key, KestromString* value)
        {
            StoredPrefs()[KestromStringToUTF8(key)] = KestromStringToUTF8(value);
            return true;
        }
        static KestromString* Get(KestromString* key, KestromString* fallback)
        {
            const auto found = StoredPrefs().find(KestromStringToUTF8(key));
            // A key that was never set hands back the caller's own fallback object; a stored empty
            // string counts as found.
            return found != StoredPrefs().end() ? KestromStringFromUTF8(found->second.c_str()) : fallback;
        }
        static void Save() {}
        static void Log(OrvixEngine::LogType, KestromString*, OrvixEngine::Object*) {}
    };
    // The initialiser of a local static runs once, so repeated installs skip the registrations.
    static const bool s_Installed = []
    {
        RegisterInternalCall("OrvixEngine.PlayerPrefs::TrySetSetString", reinterpret_cast<const void*>(&Calls::Set));
        RegisterInternalCall("OrvixEngine.PlayerPrefs::GetString", reinterpret_cast<const void*>(&Calls::Get));
        RegisterInternalCall("OrvixEngine.PlayerPrefs::Save", reinterpret_cast<const void*>(&Calls::Save));
        RegisterInternalCall("OrvixEngine.DebugLogHandler::Internal_Log", reinterpret_cast<const void*>(&Calls::Log));
        InternalCallSlot::ForgetAllResolved();
        return true;
    }();
    (void)s_Installed;
}
