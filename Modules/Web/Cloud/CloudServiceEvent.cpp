// Event texts, the common header and the envelopes a batch of event texts is posted in.
#include "Modules/Web/Cloud/CloudServiceEvent.h"

#include "Modules/Web/Cloud/DispatchConfig.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Serialize/JSON/JSONWriteTransfer.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace OrvixEngine
{
namespace CloudWebService
{
namespace
{
// Lets an event's members fill the nested "msg" object.
struct EventMembers
{
    CloudServiceEvent* event;
    template <class T> void Transfer(T& transfer) { event->Transfer(transfer); }
};

struct HeaderMembers
{
    SessionHeader* header;
    template <class T> void Transfer(T& transfer) { header->Transfer(transfer); }
};

bool IsObjectText(const core::string& text)
{
    return text.size() >= 2 && text[0] == '{' && text[text.size() - 1] == '}';
}

void AppendQuoted(core::string& body, const core::string& key)
{
    body += '"';
    body += key;
    body += "\":";
}
} // namespace

CloudServiceEvent::CloudServiceEvent(const char* name, uint32_t flags)
    : m_Name(name != nullptr ? name : ""), m_Flags(flags), m_Ts(0)
{
}

CloudServiceEvent::~CloudServiceEvent() = default;

void CloudServiceEvent::Transfer(JSONWriteTransfer& transfer)
{
    transfer.Transfer(m_Ts, "ts");
}

void CloudServiceEvent::ToJson(core::string& out, uint32_t version, const char* prefix)
{
    JSONWriteTransfer writer;
    if (version != 0)
    {
        core::string type = prefix != nullptr ? FormatString("%s.%s.v%u", prefix, m_Name.c_str(), version)
                                              : FormatString("%s.v%u", m_Name.c_str(), version);
        writer.Transfer(type, "type");
        EventMembers members{this};
        writer.Transfer(members, "msg");
    }
    else
    {
        core::string type = m_Name;
        writer.Transfer(type, "type");
        Transfer(writer);
    }
    out.clear();
    writer.OutputToString(out, false);
}

void DeleteFileResult::Transfer(JSONWriteTransfer& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(result, "result");
    transfer.Transfer(locked, "locked");
}

void DeleteFailure::Transfer(JSONWriteTransfer& transfer)
{
    transfer.Transfer(path, "path");
    transfer.Transfer(folder, "folder");
    transfer.Transfer(files, "files");
}

DataErrorEvent::DataErrorEvent() : CloudServiceEvent("error", kSendNow)
{
    m_DeleteFailure.files.resize(2);
    m_DeleteFailure.files[0].name = "e";
    m_DeleteFailure.files[1].name = "s";
}

void DataErrorEvent::Transfer(JSONWriteTransfer& transfer)
{
    CloudServiceEvent::Transfer(transfer);
    core::string name("delete_failed");
    transfer.Transfer(name, "name");
    transfer.Transfer(m_DeleteFailure, "custom_params");
}

SerializedEvent::SerializedEvent(const core::string& text, uint32_t flags, int32_t protocol, const core::string& url)
    : m_Text(text, kMemCloudService), m_Url(url, kMemCloudService), m_Flags(flags), m_Producer(nullptr),
      m_Protocol(protocol), m_References(1)
{
}

SerializedEvent* SerializedEvent::Create(const core::string& text, uint32_t flags, int32_t protocol,
                                         const core::string& url)
{
    return EngineNew<SerializedEvent>(kMemCloudService, text, flags, protocol, url);
}

void SerializedEvent::Release()
{
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
        EngineDelete(this, kMemCloudService);
}

void SessionHeader::Transfer(JSONWriteTransfer& transfer)
{
    transfer.Transfer(appid, "appid");
    transfer.Transfer(userid, "userid");
    transfer.Transfer(sessionid, "sessionid");
    transfer.Transfer(platform, "platform");
    transfer.Transfer(platformid, "platformid");
    transfer.Transfer(sdk_ver, "sdk_ver");
    if (debug_device)
        transfer.Transfer(debug_device, "debug_device");
    struct Optional
    {
        core::string* value;
        const char* name;
    };
    const Optional optional[] = {{&clouduserid, "clouduserid"},
                                 {&cloudprojectid, "cloudprojectid"},
                                 {&organizationid, "organizationid"},
                                 {&localprojectid, "localprojectid"},
                                 {&build_guid, "build_guid"},
                                 {&machineid, "machineid"},
                                 {&deviceid, "deviceid"}};
    for (const Optional& member : optional)
        if (!member.value->empty())
            transfer.Transfer(*member.value, member.name);
}

void SessionHeader::ToJson(core::string& out)
{
    JSONWriteTransfer writer;
    Transfer(writer);
    out.clear();
    writer.OutputToString(out, false);
}

void SessionHeader::ToWrappedJson(const char* key, core::string& out)
{
    JSONWriteTransfer writer;
    HeaderMembers members{this};
    writer.Transfer(members, key);
    out.clear();
    writer.OutputToString(out, false);
}

namespace
{
// Protocol 1: {"header":H, and the opening of the events array; otherwise the {"common":H} line.
void AppendEnvelopeStart(int32_t protocol, const core::string& header, const DispatchConfig& keys, core::string& body)
{
    body.clear();
    if (protocol == 1)
    {
        body += '{';
        if (!header.empty())
        {
            AppendQuoted(body, keys.headerKey);
            body += header;
            body += ',';
        }
        AppendQuoted(body, keys.eventsKey);
        body += '[';
    }
    else if (!header.empty())
    {
        body += '{';
        AppendQuoted(body, keys.commonKey);
        body += header;
        body += "}\n";
    }
}
} // namespace

EnvelopeResult BuildEventEnvelope(int32_t protocol, SerializedEvent* const* events, size_t count,
                                  const core::string& header, const DispatchConfig& keys, core::string& body)
{
    EnvelopeResult result;
    AppendEnvelopeStart(protocol, header, keys, body);
    for (size_t i = 0; i < count; ++i)
    {
        const core::string& text = events[i]->GetText();
        if (!IsObjectText(text))
        {
            ++result.skipped;
            continue;
        }
        if (protocol == 1 && result.written != 0)
            body += ',';
        body += text;
        if (protocol != 1)
            body += '\n';
        ++result.written;
    }
    if (protocol == 1)
        body += "]}";
    return result;
}

void BuildErrorEnvelope(int32_t protocol, const core::string& eventText, const core::string& header,
                        const DispatchConfig& keys, core::string& body)
{
    AppendEnvelopeStart(protocol, header, keys, body);
    body += eventText;
    if (protocol == 1)
        body += "]}";
}
} // namespace CloudWebService
} // namespace OrvixEngine
