// Custom events: parameters with their sizes, and the JSON members of the three events.
#include "Modules/Web/Connect/UserCustomEvent.h"

#include "Runtime/Serialize/JSON/JSONWriteTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace OrvixEngine
{
namespace Analytics
{
// Collects named parameters of several types for a custom event and writes the events as JSON
// members. The typed adders pack their value into one parameter form and pass it to a common
// method, which refuses duplicates and keeps the running size, the count and the order. When the
// event is written, the base class's members come first, then the name, then the parameters as a
// nested object in the order of adding.
UserCustomEvent::UserCustomEvent(const core::string& customName)
    : CloudServiceEvent("custom", 0), m_CustomName(customName)
{
}

// Refuses a name that is already present: the first value stays, and size, count and order are
// unchanged. The size grows by the bytes of the name and the value, so AddInt32("level", 3) adds 5
// + 4 = 9.
bool UserCustomEvent::Add(const core::string& name, const CustomParameter& value, uint64_t size)
{
    if (m_Parameters.count(name) != 0)
        return false;
    m_TotalSize += name.size() + size;
    // Raised before it is used as the order key, so the keys run 1, 2, 3 without gaps.
    ++m_Count;
    m_Parameters.emplace(name, value);
    m_Order.emplace(int32_t(m_Count), name);
    return true;
}

// All whole-number kinds and bool share the 64-bit field; the kind records which type to turn it
// back into when writing.
bool UserCustomEvent::AddInteger(const core::string& name, int32_t kind, int64_t value, uint64_t size)
{
    CustomParameter parameter;
    parameter.kind = kind;
    parameter.integer = value;
    return Add(name, parameter, size);
}

bool UserCustomEvent::AddString(const core::string& name, const core::string& value)
{
    CustomParameter parameter;
    parameter.kind = CustomParameter::kString;
    parameter.text = value;
    // Counts the bytes of the text without a terminator, so "abc" adds 3 and an empty string adds
    // 0.
    return Add(name, parameter, value.size());
}

bool UserCustomEvent::AddInt32(const core::string& name, int32_t value)
{
    return AddInteger(name, CustomParameter::kInt32, value, 4);
}

bool UserCustomEvent::AddUInt32(const core::string& name, uint32_t value)
{
    // Widening to 64 bits keeps values above 2147483647 positive, and the writer's cast gives the
    // same number back.
    return AddInteger(name, CustomParameter::kUInt32, value, 4);
}

bool UserCustomEvent::AddInt64(const core::string& name, int64_t value)
{
    return AddInteger(name, CustomParameter::kInt64, value, 8);
}

bool UserCustomEvent::AddBool(const core::string& name, bool value)
{
    return AddInteger(name, CustomParameter::kBool, value ? 1 : 0, 1);
}

bool UserCustomEvent::AddDouble(const core::string& name, double value)
{
    CustomParameter parameter;
    parameter.kind = CustomParameter::kDouble;
    parameter.real = value;
    return Add(name, parameter, 8);
}

// The parameters as one object, in the order they were added.
struct UserCustomEvent::ParameterWriter
{
    // Borrowed: the writer lives only within the event's Transfer call.
    const UserCustomEvent* event;

    void Transfer(JSONWriteTransfer& transfer)
    {
        for (const auto& entry : event->m_Order)
        {
            const core::string& name = entry.second;
            // The result of find is used without a check because Add puts each name into both
            // containers or neither. Code that removes a parameter would have to keep them in
            // step.
            const CustomParameter& parameter = event->m_Parameters.find(name)->second;
            switch (parameter.kind)
            {
            case CustomParameter::kInt32:
            {
                int32_t value = int32_t(parameter.integer);
                transfer.Transfer(value, name.c_str());
                break;
            }
            case CustomParameter::kUInt32:
            {
                uint32_t value = uint32_t(parameter.integer);
                transfer.Transfer(value, name.c_str());
                break;
            }
            case CustomParameter::kInt64:
            {
                int64_t value = parameter.integer;
                transfer.Transfer(value, name.c_str());
                break;
            }
            case CustomParameter::kDouble:
            {
                double value = parameter.real;
                transfer.Transfer(value, name.c_str());
                break;
            }
            case CustomParameter::kBool:
            {
                bool value = parameter.integer != 0;
                transfer.Transfer(value, name.c_str());
                break;
            }
            // Text parameters are written here, as would be any kind without a case of its own; a
            // new kind needs its own case.
            default:
            {
                core::string value = parameter.text;
                transfer.Transfer(value, name.c_str());
                break;
            }
            }
        }
    }
};

void UserCustomEvent::Transfer(JSONWriteTransfer& transfer)
{
    CloudServiceEvent::Transfer(transfer);
    transfer.Transfer(m_CustomName, "name");
    // Without parameters the custom_params member is left out altogether, not written as an empty
    // object.
    if (m_Count == 0)
        return;
    ParameterWriter writer{this};
    transfer.Transfer(writer, "custom_params");
}

void CustomLimitReachedEvent::Transfer(JSONWriteTransfer& transfer)
{
    CloudServiceEvent::Transfer(transfer);
    transfer.Transfer(m_Limit, "limit");
    transfer.Transfer(m_Elapsed, "time_remaining_in_msec");
    transfer.Transfer(m_Remaining, "limit_reached_in_msec");
}

// The base class writes its members first, as it does for the other events, and the dropped count
// follows them.
void CustomLimitResumedEvent::Transfer(JSONWriteTransfer& transfer)
{
    CloudServiceEvent::Transfer(transfer);
    transfer.Transfer(m_Dropped, "dropped_events");
}
} // namespace Analytics
} // namespace OrvixEngine
