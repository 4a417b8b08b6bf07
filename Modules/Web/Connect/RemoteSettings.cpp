// The "prefs" handler and the managed update call.
#include "Modules/Web/Connect/RemoteSettings.h"

#include <cmath>

#include "Modules/Web/Connect/ConfigCallbacks.h"
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Serialize/JSON/JSONDocument.h"
#include "Runtime/Serialize/JSON/JSONReadTransfer.h"

namespace OrvixEngine
{
namespace Connect
{
namespace
{
// The update used unless SetUpdateFunction installs another. With no method in the scripting class
// list it returns quietly, so the values are still replaced but no managed code hears of it.
void CallManagedOnUpdate()
{
    ScriptingInvocation invocation(GetOrvixConnectScriptingClasses().remoteSettingsCallOnUpdate);
    if (invocation.method != nullptr)
        invocation.Invoke(nullptr);
}

// Shared by every store. UpdateJob reads it when the job runs, not when it is scheduled, so a
// replacement also applies to jobs already queued.
RemoteSettingsStore::UpdateFunction s_Update = &CallManagedOnUpdate;

void UpdateJob(void*)
{
    s_Update();
}

// The table keeps a plain function and a pointer; userData is the store that Register passed as
// "this".
void OnPrefs(void* userData, const core::string& key, JSONReadTransfer& reader)
{
    static_cast<RemoteSettingsStore*>(userData)->OnPrefsConfig(key, reader);
}

// The value's kind, false for what the store does not hold.
bool ToSetting(const JSONValue& value, RemoteSettingValue& out)
{
    // Tested before IsNumber, which is true for integers too. So 3 becomes kInt, while 4294967296
    // fails IsInt and is stored as the double 4294967296.0.
    if (value.IsInt())
    {
        out.kind = RemoteSettingValue::kInt;
        out.intValue = value.GetInt();
        return true;
    }
    if (value.IsNumber())
    {
        out.kind = RemoteSettingValue::kFloat;
        out.floatValue = value.GetDouble();
        return true;
    }
    if (value.IsBool())
    {
        out.kind = RemoteSettingValue::kBool;
        out.boolValue = value.GetBool();
        return true;
    }
    if (value.IsString())
    {
        out.kind = RemoteSettingValue::kString;
        out.stringValue.assign(value.GetString(), size_t(value.GetStringLength()));
        return true;
    }
    return false;
}
} // namespace

void RemoteSettingsStore::Register(ConfigCallbackTable* table)
{
    // The flag keeps the handler in the table once, so a repeated call does not double the update
    // job.
    if (table == nullptr || m_Registered)
        return;
    table->Register("prefs", &OnPrefs, this);
    m_Registered = true;
}

void RemoteSettingsStore::Unregister(ConfigCallbackTable* table)
{
    if (table == nullptr || !m_Registered)
        return;
    // Name, function and user data must match those given in Register.
    table->Unregister("prefs", &OnPrefs, this);
    m_Registered = false;
}

void RemoteSettingsStore::OnPrefsConfig(const core::string& key, JSONReadTransfer& reader)
{
    if (key != "prefs")
        return;
    const JSONNode* node = reader.GetMember("prefs");
    // Leaving before the clear keeps the previous values and schedules no job.
    if (node == nullptr || !AsValue(node)->IsObject())
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        // Names absent from the new object must disappear, hence a clear and not a merge.
        m_Values.clear();
        const JSONValue& prefs = *AsValue(node);
        for (auto member = prefs.MemberBegin(); member != prefs.MemberEnd(); ++member)
        {
            RemoteSettingValue value;
            if (!ToSetting(member->value, value))
                continue;
            const core::string name(member->name.GetString(), size_t(member->name.GetStringLength()));
            // The first of two equal names wins.
            m_Values.emplace(name, value);
        }
    }
    // Scheduled after the lock is released. The job carries no pointer to the store, so it does
    // not depend on the store's lifetime. Without a queue the new values stay, unannounced.
    if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
        queue->ScheduleMainThreadJob(&UpdateJob, nullptr);
}

std::map<core::string, RemoteSettingValue> RemoteSettingsStore::GetValues() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_Values;
}

void RemoteSettingsStore::SetUpdateFunction(UpdateFunction function)
{
    s_Update = function != nullptr ? function : &CallManagedOnUpdate;
}
} // namespace Connect
} // namespace OrvixEngine
