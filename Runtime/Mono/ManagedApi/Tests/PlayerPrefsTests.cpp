// The managed preferences over recording platform calls: a refused value raises PlayerPrefsError,
// and the one-argument GetString asks with the empty string as its default.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Runtime/Mono/ManagedApi/CoreModule/PlayerPrefs.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
using OrvixEngine::PlayerPrefs;

// A map stands in for the platform's preference store, with Store and Read registered as the
// internal calls behind PlayerPrefs. Keys and values cross as managed strings and are held as
// UTF-8. While s_Refuses is set Store reports failure, which the managed SetString turns into an
// exception.
std::map<std::string, std::string> s_Stored;
bool s_Refuses = false;

std::string Text(KestromString* string)
{
    // The result is copied into a std::string before the converted temporary dies. A null string
    // gets its own text, so it cannot pass for an empty one.
    return string != nullptr ? ScriptingStringToUTF8(string).c_str() : "(null)";
}

bool Store(KestromString* key, KestromString* value)
{
    if (s_Refuses)
        return false;
    s_Stored[Text(key)] = Text(value);
    return true;
}

KestromString* Read(KestromString* key, KestromString* defaultValue)
{
    auto found = s_Stored.find(Text(key));
    // A missing key hands back the caller's own default object, without making a new string.
    return found != s_Stored.end() ? KestromStringFromUTF8(found->second.c_str()) : defaultValue;
}

TEST(PlayerPrefsTest, RefusedValuesRaiseAndMissingKeysReadTheDefault)
{
    RegisterInternalCall("OrvixEngine.PlayerPrefs::TrySetSetString", reinterpret_cast<const void*>(&Store));
    RegisterInternalCall("OrvixEngine.PlayerPrefs::GetString", reinterpret_cast<const void*>(&Read));
    PlayerPrefs::SetString(KestromStringFromUTF8("runs"), KestromStringFromUTF8("1"));
    EXPECT_EQ(Text(PlayerPrefs::GetString(KestromStringFromUTF8("runs"))), "1");
    EXPECT_EQ(Text(PlayerPrefs::GetString(KestromStringFromUTF8("never set"))), "");
    EXPECT_EQ(Text(PlayerPrefs::GetString(KestromStringFromUTF8("never set"), KestromStringFromUTF8("fallback"))),
              "fallback");
    s_Refuses = true;
    const RaisedException refused =
        CatchRaised([] { PlayerPrefs::SetString(KestromStringFromUTF8("runs"), KestromStringFromUTF8("2")); });
    s_Refuses = false;
    EXPECT_EQ(refused.className, "PlayerPrefsError");
    EXPECT_EQ(refused.message, "Could not store the preference value.");
    // Store returns before it touches the map when refusing, so the first value survives the
    // failed "2".
    EXPECT_EQ(Text(PlayerPrefs::GetString(KestromStringFromUTF8("runs"))), "1");
}
} // namespace
