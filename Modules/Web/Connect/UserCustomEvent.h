#pragma once
// A script's named analytics event with typed parameters ("custom" on the wire: "name" and, when
// there are parameters, "custom_params" in the order of addition), and the two events by which the
// hourly budget reports itself.
#include <cstdint>
#include <map>

#include "Modules/Web/Cloud/CloudServiceEvent.h"
#include "Runtime/Core/Strings/CoreString.h"

namespace OrvixEngine
{
namespace Analytics
{
using CloudWebService::CloudServiceEvent;

struct CustomParameter
{
    enum Kind : int32_t
    {
        kInt32 = 0,
        kUInt32 = 1,
        kInt64 = 2,
        kDouble = 3,
        kBool = 4,
        kString = 5,
    };
    int32_t kind = kInt32;
    int64_t integer = 0;
    double real = 0.0;
    core::string text;
};

class UserCustomEvent : public CloudServiceEvent
{
public:
    explicit UserCustomEvent(const core::string& customName);
    void Transfer(JSONWriteTransfer& transfer) override;

    // False, and nothing changes, when a parameter of that name exists.
    bool AddString(const core::string& name, const core::string& value);
    bool AddInt32(const core::string& name, int32_t value);
    bool AddUInt32(const core::string& name, uint32_t value);
    bool AddInt64(const core::string& name, int64_t value);
    bool AddBool(const core::string& name, bool value);
    bool AddDouble(const core::string& name, double value);

    const core::string& GetCustomName() const { return m_CustomName; }
    uint64_t GetParameterCount() const { return m_Count; }
    uint64_t GetTotalSize() const { return m_TotalSize; }

private:
    bool Add(const core::string& name, const CustomParameter& value, uint64_t size);
    bool AddInteger(const core::string& name, int32_t kind, int64_t value, uint64_t size);
    struct ParameterWriter;

    core::string m_CustomName;
    std::map<core::string, CustomParameter> m_Parameters;
    std::map<int32_t, core::string> m_Order;
    uint64_t m_Count = 0;
    uint64_t m_TotalSize = 0;
};

class CustomLimitReachedEvent : public CloudServiceEvent
{
public:
    CustomLimitReachedEvent(uint32_t limit, uint64_t elapsed, uint64_t remaining)
        : CloudServiceEvent("customLimitReached", 0), m_Limit(limit), m_Elapsed(elapsed), m_Remaining(remaining)
    {
    }
    // The service reads the elapsed time under "time_remaining_in_msec" and the remaining time under
    // "limit_reached_in_msec".
    void Transfer(JSONWriteTransfer& transfer) override;

private:
    uint32_t m_Limit;
    uint64_t m_Elapsed;
    uint64_t m_Remaining;
};

class CustomLimitResumedEvent : public CloudServiceEvent
{
public:
    explicit CustomLimitResumedEvent(uint32_t dropped) : CloudServiceEvent("customLimitResumed", 0), m_Dropped(dropped)
    {
    }
    void Transfer(JSONWriteTransfer& transfer) override;

private:
    uint32_t m_Dropped;
};
} // namespace Analytics
} // namespace OrvixEngine
