#pragma once
// The table of configuration handlers: for each top-level key of the service's configuration the
// handlers that read it, called in registration order with (user data, key, reader over the whole
// document). Shared by reference: analytics keeps one while it runs. The "connect" key's handler
// fills the client's ConfigValue.
#include <atomic>
#include <map>
#include <mutex>

#include "Modules/Web/Cloud/ConnectValues.h"
#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Strings/CoreString.h"

class JSONReadTransfer;

namespace OrvixEngine
{
namespace Connect
{
typedef CallbackArray<void(const core::string& key, JSONReadTransfer& reader)> ConfigHandlerArray;
typedef ConfigHandlerArray::FunctionWithUserDataType ConfigHandler;

class ConfigCallbackTable
{
public:
    ConfigCallbackTable() = default;
    ~ConfigCallbackTable();
    ConfigCallbackTable(const ConfigCallbackTable&) = delete;
    ConfigCallbackTable& operator=(const ConfigCallbackTable&) = delete;

    void AddRef() { m_References.fetch_add(1, std::memory_order_relaxed); }
    // The last release frees the table.
    void Release();

    void Register(const char* key, ConfigHandler handler, void* userData);
    void Unregister(const char* key, ConfigHandler handler, void* userData);
    bool IsRegistered(const char* key, ConfigHandler handler, void* userData) const;

    // Parses the text; for every key the document has as a top-level member, in ascending byte
    // order of the keys, calls its handlers. False when the text is not a JSON object.
    bool Dispatch(const core::string& text);

private:
    mutable std::recursive_mutex m_Mutex;
    std::map<core::string, ConfigHandlerArray> m_Handlers;
    std::atomic<int> m_References{1};
};

// The "connect" value and whether its handler is in a table.
struct ConnectConfigHolder
{
    ConfigValue value;
    bool registered = false;
};

// Once each: adds or removes the handler that reads "connect" into the holder's value.
void RegisterConnectConfigCallback(ConnectConfigHolder& holder, ConfigCallbackTable& table);
void UnregisterConnectConfigCallback(ConnectConfigHolder& holder, ConfigCallbackTable& table);
} // namespace Connect
} // namespace OrvixEngine
