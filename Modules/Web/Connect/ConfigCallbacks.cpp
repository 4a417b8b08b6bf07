// The configuration handlers by key and the "connect" handler.
#include "Modules/Web/Connect/ConfigCallbacks.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Serialize/JSON/JSONDocument.h"
#include "Runtime/Serialize/JSON/JSONReadTransfer.h"

namespace OrvixEngine
{
namespace Connect
{
ConfigCallbackTable::~ConfigCallbackTable() = default;

// The count starts at 1 for the creator. fetch_sub returns the value before the subtraction, so 1
// marks the last holder, and acquire-release ordering makes the other holders' writes visible
// before the delete.
void ConfigCallbackTable::Release()
{
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
        EngineDelete(this, kMemCloudService);
}

void ConfigCallbackTable::Register(const char* key, ConfigHandler handler, void* userData)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    ConfigHandlerArray& handlers = m_Handlers[core::string(key)];
    // The same handler and user data pair is kept once per key, so registering it twice still
    // gives one call per Dispatch.
    if (!handlers.IsRegistered(handler, userData))
        handlers.Register(nullptr, handler, userData);
}

void ConfigCallbackTable::Unregister(const char* key, ConfigHandler handler, void* userData)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    auto found = m_Handlers.find(core::string(key));
    // An unknown key is ignored. A list that becomes empty stays in the map.
    if (found != m_Handlers.end())
        found->second.Unregister(handler, userData);
}

bool ConfigCallbackTable::IsRegistered(const char* key, ConfigHandler handler, void* userData) const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    auto found = m_Handlers.find(core::string(key));
    return found != m_Handlers.end() && found->second.IsRegistered(handler, userData);
}

bool ConfigCallbackTable::Dispatch(const core::string& text)
{
    JSONReadTransfer reader(text.c_str(), 0);
    const JSONNode* root = reader.GetCurrentNode();
    // "[1]" returns false here, while "{}" returns true without calling a handler.
    if (root == nullptr || !AsValue(root)->IsObject())
        return false;
    // The lock is held while handlers run. Being recursive, it lets a handler call back into the
    // table on the same thread.
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    for (auto& entry : m_Handlers)
    {
        if (reader.GetMember(entry.first.c_str()) == nullptr)
            continue;
        // The reader still stands at the root, so a handler looks up its own key.
        entry.second.Invoke(entry.first, reader);
    }
    return true;
}

namespace
{
void OnConnectConfig(void* userData, const core::string& key, JSONReadTransfer& reader)
{
    if (key != "connect")
        return;
    const JSONNode* node = reader.GetMember("connect");
    // A value such as "connect": 5 leaves the holder as it was.
    if (node == nullptr || !AsValue(node)->IsObject())
        return;
    ConnectConfigHolder* holder = static_cast<ConnectConfigHolder*>(userData);
    reader.TransferWithTypeString(holder->value, "connect", "ConfigValue");
}
} // namespace

void RegisterConnectConfigCallback(ConnectConfigHolder& holder, ConfigCallbackTable& table)
{
    if (holder.registered)
        return;
    // The table keeps the holder's raw address, so the holder must stay alive and in place until
    // it is unregistered.
    table.Register("connect", &OnConnectConfig, &holder);
    holder.registered = true;
}

void UnregisterConnectConfigCallback(ConnectConfigHolder& holder, ConfigCallbackTable& table)
{
    if (!holder.registered)
        return;
    table.Unregister("connect", &OnConnectConfig, &holder);
    holder.registered = false;
}
} // namespace Connect
} // namespace OrvixEngine
