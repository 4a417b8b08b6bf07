#pragma once
// The remote settings: the flat "prefs" object of the service's configuration, replaced whole on
// every configuration that has one, after which managed code is told on the main thread
// ("CallOnUpdate" of "RemoteSettings"). Kinds: 0 signed 32-bit, 1 double (also integers wider
// than 32 bits), 2 bool, 3 text; null, arrays and objects are skipped.
#include <cstdint>
#include <map>
#include <mutex>

#include "Runtime/Core/Strings/CoreString.h"

class JSONReadTransfer;

namespace OrvixEngine
{
namespace Connect
{
class ConfigCallbackTable;

struct RemoteSettingValue
{
    enum Kind : int32_t
    {
        kInt = 0,
        kFloat = 1,
        kBool = 2,
        kString = 3,
    };
    int32_t kind = kInt;
    int32_t intValue = 0;
    double floatValue = 0.0;
    bool boolValue = false;
    core::string stringValue;
};

class RemoteSettingsStore
{
public:
    typedef void (*UpdateFunction)();

    void Register(ConfigCallbackTable* table);
    void Unregister(ConfigCallbackTable* table);
    bool IsRegistered() const { return m_Registered; }

    // Worker thread: the handler of "prefs".
    void OnPrefsConfig(const core::string& key, JSONReadTransfer& reader);

    // A copy of the values, taken under the lock.
    std::map<core::string, RemoteSettingValue> GetValues() const;

    // Tests: what the main-thread job calls instead of the managed method (null restores it).
    static void SetUpdateFunction(UpdateFunction function);

private:
    mutable std::recursive_mutex m_Mutex;
    std::map<core::string, RemoteSettingValue> m_Values;
    bool m_Registered = false;
};
} // namespace Connect
} // namespace OrvixEngine
