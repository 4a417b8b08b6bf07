// Stored values and the "connect" configuration: their JSON keys, defaults and the rules by which
// configuration values replace defaults.
#include "Modules/Web/Cloud/ConnectValues.h"

#include "Runtime/Serialize/JSON/JSONDocument.h"
#include "Runtime/Serialize/JSON/JSONReadTransfer.h"
#include "Runtime/Serialize/JSON/JSONWriteTransfer.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace OrvixEngine
{
namespace Connect
{
namespace
{
// Lists of the configuration take at most this many entries.
constexpr size_t kMaxListEntries = 20;

// The non-zero entries among the first twenty replace the list; a list without any keeps its value.
void ReadNonZeroList(JSONReadTransfer& transfer, const char* name, dynamic_array<int32_t>& field)
{
    dynamic_array<int32_t> read(kMemTempAlloc);
    transfer.TransferWithTypeString(read, name, "vector");
    dynamic_array<int32_t> kept(kMemTempAlloc);
    for (size_t i = 0; i < read.size() && i < kMaxListEntries; ++i)
        if (read[i] != 0)
            kept.push_back(read[i]);
    if (!kept.empty())
        field.assign(kept.begin(), kept.end());
}

bool IsObjectMember(JSONReadTransfer& transfer, const char* name)
{
    const JSONNode* node = transfer.GetMember(name);
    return node != nullptr && AsValue(node)->IsObject();
}
} // namespace

void BasePersistentValues::Reset()
{
    appInfoHash = 0;
    appInstalled = false;
    configEtag.clear();
}

template <class T> void BasePersistentValues::TransferBase(T& transfer)
{
    transfer.Transfer(configEtag, "config_etag");
    transfer.Transfer(appInfoHash, "app_info_hash");
    transfer.Transfer(appInstalled, "app_installed");
    transfer.Transfer(engineVersion, "engine_ver");
    transfer.Transfer(appVersion, "app_ver");
}

void BasePersistentValues::Transfer(JSONReadTransfer& transfer)
{
    TransferBase(transfer);
}

void BasePersistentValues::Transfer(JSONWriteTransfer& transfer)
{
    TransferBase(transfer);
}

void PersistentValues::Reset()
{
    BasePersistentValues::Reset();
    customEventTime = 0;
    customEventCount = 0;
}

template <class T> void PersistentValues::TransferAll(T& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(customEventTime, "custom_event_time");
    transfer.Transfer(customEventCount, "custom_event_count");
}

void PersistentValues::Transfer(JSONReadTransfer& transfer)
{
    TransferAll(transfer);
}

void PersistentValues::Transfer(JSONWriteTransfer& transfer)
{
    TransferAll(transfer);
}

void PersistentValues::ToJsonString(core::string& out)
{
    JSONWriteTransfer writer;
    Transfer(writer);
    out.clear();
    writer.OutputToString(out, false);
}

bool PersistentValues::FromJsonString(const core::string& text)
{
    if (text.empty())
        return false;
    JSONReadTransfer reader(text.c_str(), 0);
    // A text that does not parse is not a stored record: reporting it read would hide the loss.
    if (reader.GetCurrentNode() == nullptr || !AsValue(reader.GetCurrentNode())->IsObject())
        return false;
    Transfer(reader);
    return true;
}

void GroupingConfig::Transfer(JSONReadTransfer& transfer)
{
    transfer.Transfer(maxNumInQueue, "max_num_in_queue");
    transfer.Transfer(maxNumInGroup, "max_num_in_group");
    transfer.Transfer(minWaitNumInGroup, "min_wait_num_in_group");
    transfer.Transfer(maxTimeoutInSec, "max_timeout_in_sec");
    transfer.Transfer(archivedSessionExpiryTimeInSec, "archived_session_expiry_time_in_sec");
    transfer.Transfer(maxContinuousRequest, "max_continuous_request");
    transfer.Transfer(maxContinuousRequestTimeoutInSec, "max_continuous_request_timeout_in_sec");
}

SessionConfig::SessionConfig() : dispatchRetryInSec({1, 2, 30, 60, 120, 300}, kMemCloudService) {}

void SessionConfig::Transfer(JSONReadTransfer& transfer)
{
    int32_t resumeTimeout = 0;
    transfer.Transfer(resumeTimeout, "resume_timeout_in_sec");
    if (resumeTimeout != 0)
        resumeTimeoutInSec = resumeTimeout;
    ReadNonZeroList(transfer, "dispatch_retry_in_sec", dispatchRetryInSec);
    transfer.TransferWithTypeString(grouping, "grouping", "GroupingConfig");
}

ConfigValue::ConfigValue() : appRunningTimeoutInSec({60, 120, 120, 300, 600, 900}, kMemCloudService) {}

void ConfigValue::Transfer(JSONReadTransfer& transfer)
{
    transfer.Transfer(enabled, "enabled");
    transfer.Transfer(eventsEndPoint, "events_end_point");
    transfer.Transfer(eventsNewEndPoint, "events_new_end_point");
    transfer.Transfer(protocolVersion, "protocol_version");
    ReadNonZeroList(transfer, "app_running_timeout_in_sec", appRunningTimeoutInSec);
    if (IsObjectMember(transfer, "session"))
        transfer.TransferWithTypeString(session, "session", "SessionConfig");
}

bool ReadConnectConfigValue(const char* configText, ConfigValue& value)
{
    JSONReadTransfer reader(configText, 0);
    if (reader.GetCurrentNode() == nullptr)
        return false;
    if (IsObjectMember(reader, "connect"))
        reader.TransferWithTypeString(value, "connect", "ConfigValue");
    return true;
}
} // namespace Connect
} // namespace OrvixEngine
