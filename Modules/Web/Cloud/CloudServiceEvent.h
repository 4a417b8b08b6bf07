#pragma once
// Events for the analytics and connect service: the base every event derives from, the error
// event a block that cannot be deleted reports, the queued text form of an event, the common
// header every request carries and the request bodies (envelopes) a batch travels in.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"

class JSONWriteTransfer;

namespace OrvixEngine
{
namespace CloudWebService
{
struct DispatchConfig;

class CloudServiceEvent
{
public:
    enum Flags : uint32_t
    {
        kSendNow = 1,
        kPersistNow = 2,
    };

    CloudServiceEvent(const char* name, uint32_t flags);
    virtual ~CloudServiceEvent();
    CloudServiceEvent(const CloudServiceEvent&) = delete;
    CloudServiceEvent& operator=(const CloudServiceEvent&) = delete;

    // Writes "ts"; subclasses write it first, then their own members.
    virtual void Transfer(JSONWriteTransfer& transfer);

    // Compact JSON: with a version, {"type":"<prefix>.<name>.v<version>","msg":{members}} (no
    // prefix: "<name>.v<version>"); version 0 gives {"type":"<name>",members}.
    void ToJson(core::string& out, uint32_t version, const char* prefix);

    const core::string& GetName() const { return m_Name; }
    uint32_t GetFlags() const { return m_Flags; }
    uint64_t GetTimeStamp() const { return m_Ts; }
    void SetTimeStamp(uint64_t milliseconds) { m_Ts = milliseconds; }

private:
    core::string m_Name;
    uint32_t m_Flags;
    uint64_t m_Ts;
};

struct DeleteFileResult
{
    core::string name;
    int32_t result = 0;
    int32_t locked = 0;

    void Transfer(JSONWriteTransfer& transfer);
};

struct DeleteFailure
{
    core::string path;
    core::string folder;
    dynamic_array<DeleteFileResult> files;

    void Transfer(JSONWriteTransfer& transfer);
};

// A block folder that could not be removed: its path, name and the results for "e" and "s".
class DataErrorEvent : public CloudServiceEvent
{
public:
    DataErrorEvent();
    void Transfer(JSONWriteTransfer& transfer) override;

    DeleteFailure& GetDeleteFailure() { return m_DeleteFailure; }

private:
    DeleteFailure m_DeleteFailure;
};

// The queued form of one event, shared by reference between the main thread, the producer and
// the dispatcher; nothing but the producer changes after it was queued.
class SerializedEvent
{
public:
    // References start at 1.
    static SerializedEvent* Create(const core::string& text, uint32_t flags, int32_t protocol = 0,
                                   const core::string& url = core::string());
    void AddRef() { m_References.fetch_add(1, std::memory_order_relaxed); }
    // The release that reaches 0 frees the record.
    void Release();

    const core::string& GetText() const { return m_Text; }
    const core::string& GetUrl() const { return m_Url; }
    uint32_t GetFlags() const { return m_Flags; }
    int32_t GetProtocol() const { return m_Protocol; }
    void* GetProducer() const { return m_Producer; }
    void SetProducer(void* producer) { m_Producer = producer; }
    int32_t GetReferenceCount() const { return m_References.load(std::memory_order_relaxed); }

    // Use Create and Release.
    SerializedEvent(const core::string& text, uint32_t flags, int32_t protocol, const core::string& url);
    ~SerializedEvent() = default;
    SerializedEvent(const SerializedEvent&) = delete;
    SerializedEvent& operator=(const SerializedEvent&) = delete;

private:
    core::string m_Text;
    core::string m_Url;
    uint32_t m_Flags;
    void* m_Producer;
    int32_t m_Protocol;
    std::atomic<int32_t> m_References;
};

struct SessionHeader
{
    core::string appid;
    core::string userid;
    uint64_t sessionid = 0;
    core::string sdk_ver;
    bool debug_device = false;
    core::string platform;
    uint32_t platformid = 0;
    core::string clouduserid;
    core::string cloudprojectid;
    core::string organizationid;
    core::string localprojectid;
    core::string build_guid;
    core::string machineid;
    core::string deviceid;

    void Transfer(JSONWriteTransfer& transfer);
    // The header alone as one compact object: the text every data block stores.
    void ToJson(core::string& out);
    // {"<key>":{header}}.
    void ToWrappedJson(const char* key, core::string& out);
};

struct EnvelopeResult
{
    uint32_t written = 0;
    uint32_t skipped = 0;
};

// The body for the first count events: protocol 1 {"header":H,"events":[E1,E2]}, any other
// protocol {"common":H} LF, then each event and LF. Only texts that start with "{" and end with
// "}" are taken; the others are counted as skipped.
EnvelopeResult BuildEventEnvelope(int32_t protocol, SerializedEvent* const* events, size_t count,
                                  const core::string& header, const DispatchConfig& keys, core::string& body);
// The body for one error event: protocol 1 as above, otherwise the header line and the event
// text without a final line feed.
void BuildErrorEnvelope(int32_t protocol, const core::string& eventText, const core::string& header,
                        const DispatchConfig& keys, core::string& body);
} // namespace CloudWebService
} // namespace OrvixEngine
