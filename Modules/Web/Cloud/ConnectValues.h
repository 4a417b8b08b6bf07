#pragma once
// What the connect client keeps between runs (PersistentValues, one compact JSON text) and the
// "connect" value of the remote configuration with its session and grouping settings.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"

class JSONReadTransfer;
class JSONWriteTransfer;

namespace OrvixEngine
{
namespace Connect
{
class BasePersistentValues
{
public:
    virtual ~BasePersistentValues() = default;
    // Clears the hash, the installed flag and the entity tag; the two versions stay.
    virtual void Reset();
    virtual void Transfer(JSONReadTransfer& transfer);
    virtual void Transfer(JSONWriteTransfer& transfer);

    core::string configEtag;
    core::string engineVersion;
    core::string appVersion;
    uint32_t appInfoHash = 0;
    bool appInstalled = false;

protected:
    template <class T> void TransferBase(T& transfer);
};

class PersistentValues : public BasePersistentValues
{
public:
    void Reset() override;
    void Transfer(JSONReadTransfer& transfer) override;
    void Transfer(JSONWriteTransfer& transfer) override;

    void ToJsonString(core::string& out);
    // False for an empty or unreadable text, which leaves the record as it was.
    bool FromJsonString(const core::string& text);

    uint64_t customEventTime = 0;
    uint32_t customEventCount = 0;

private:
    template <class T> void TransferAll(T& transfer);
};

struct GroupingConfig
{
    uint32_t maxNumInQueue = 300;
    uint32_t maxNumInGroup = 30;
    uint32_t minWaitNumInGroup = 1;
    uint32_t maxTimeoutInSec = 300;
    uint32_t archivedSessionExpiryTimeInSec = 2592000;
    uint32_t maxContinuousRequest = 20;
    uint32_t maxContinuousRequestTimeoutInSec = 60;

    void Transfer(JSONReadTransfer& transfer);
};

struct SessionConfig
{
    SessionConfig();
    int32_t resumeTimeoutInSec = 1800;
    dynamic_array<int32_t> dispatchRetryInSec;
    GroupingConfig grouping;

    void Transfer(JSONReadTransfer& transfer);
};

// The end points and the configuration address are settings: empty until the service's
// configuration or the project's settings name them.
struct ConfigValue
{
    ConfigValue();
    bool enabled = true;
    core::string eventsEndPoint;
    core::string eventsNewEndPoint;
    core::string configAddress;
    int32_t protocolVersion = -1;
    dynamic_array<int32_t> appRunningTimeoutInSec;
    SessionConfig session;

    // Reads the members of the node the reader stands on; what is absent or unusable keeps its value.
    void Transfer(JSONReadTransfer& transfer);
};

// Reads the "connect" member of a configuration text into value; false when the text does not parse.
bool ReadConnectConfigValue(const char* configText, ConfigValue& value);
} // namespace Connect
} // namespace OrvixEngine
