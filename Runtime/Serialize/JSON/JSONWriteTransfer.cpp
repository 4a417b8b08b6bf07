// The JSON writer: one temporary node per field, moved into its parent, and
// the compact and pretty renderings.
#include "Runtime/Serialize/JSON/JSONWriteTransfer.h"

#include <cstdio>
#include <cstring>
#include <new>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Serialize/JSON/JSONDocument.h"
#include "Runtime/Serialize/JSON/JSONNumberText.h"

// Defined here so that the header can hold a pointer to it without including rapidjson.
struct JSONWriteTransfer::Document
{
    JSONDocument document;
};

JSONWriteTransfer::JSONWriteTransfer(TransferInstructionFlags flags)
    : TransferBase(flags), m_MetaFlagStack(kMemTempAlloc), m_CurrentNode(nullptr), m_Document(nullptr)
{
    m_MetaFlagStack.reserve(64);
    // BeginField and EndField push and pop in pairs, so this base entry stays and back() can be
    // read even outside a field.
    m_MetaFlagStack.push_back(0);
    // The root starts as an object: the first fields become its members, and a writer given no
    // fields renders {}.
    m_Document = EngineNew<Document>(kMemTempAlloc);
    m_Document->document.SetObject();
    m_CurrentNode = AsNode(static_cast<JSONValue*>(&m_Document->document));
}

JSONWriteTransfer::~JSONWriteTransfer()
{
    EngineDelete(m_Document, kMemTempAlloc);
}

JSONNode* JSONWriteTransfer::GetRootNode()
{
    return AsNode(static_cast<JSONValue*>(&m_Document->document));
}

// Nodes to be linked into this document must take their memory from this allocator, because the
// document goes on pointing at it.
JSONAllocator& JSONWriteTransfer::GetAllocator()
{
    return m_Document->document.GetAllocator();
}

JSONNode* JSONWriteTransfer::BeginField(TransferMetaFlags metaFlags, JSONNodeStorage& temporary)
{
    // Flags are inherited: a field marked kTransferAsHexString that holds an array passes the flag
    // on, though its elements are transferred with flags 0.
    m_MetaFlagStack.push_back(metaFlags | m_MetaFlagStack.back());
    JSONNode* parent = m_CurrentNode;
    // An empty object lets a class add members at once; scalars and arrays replace the kind. The
    // node lives in the caller's storage, so EndField must run before that storage goes.
    JSONValue* node = new (temporary.bytes) JSONValue(rapidjson::kObjectType);
    m_CurrentNode = AsNode(node);
    return parent;
}

// Attaches the finished node by the parent's kind: a named member of an object, or an unnamed
// element of an array. rapidjson moves the value and leaves the temporary null, so nested content
// isn't copied.
void JSONWriteTransfer::EndField(JSONNode* parent, const char* name, JSONNodeStorage& temporary)
{
    JSONValue* node = reinterpret_cast<JSONValue*>(temporary.bytes);
    JSONValue& target = *AsValue(parent);
    JSONAllocator& allocator = GetAllocator();
    if (target.IsObject())
    {
        // The name is copied, so it need not outlive the call. AddMember doesn't look for an equal
        // name: a field written twice appears twice.
        JSONValue key(name != nullptr ? name : "", allocator);
        target.AddMember(key, *node, allocator);
    }
    else if (target.IsArray())
        target.PushBack(*node, allocator);
    else
        LogMessage("Unexpected node type.", 0, "", 0, kLogModeError);
    // Placement new needs this explicit destructor call. It and the two restores below run for
    // every parent kind, which keeps the stack balanced after an error too.
    node->~JSONValue();
    m_MetaFlagStack.pop_back();
    m_CurrentNode = parent;
}

// Must come before the elements, since EndField appends only when the parent is already an array.
// Members added earlier are dropped.
void JSONWriteTransfer::BeginArray()
{
    AsValue(m_CurrentNode)->SetArray();
}

void JSONWriteTransfer::SetVersion(int version)
{
    // The longest int, -2147483648, takes 11 characters and a terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", version);
    JSONValue& node = *AsValue(m_CurrentNode);
    if (!node.IsObject())
        return;
    JSONAllocator& allocator = GetAllocator();
    // The key literal is only referenced, but text is a local buffer and has to be copied. The
    // member lands where the call is made, so classes call SetVersion before their fields to have
    // it first.
    node.AddMember("serializedVersion", JSONValue(text, allocator), allocator);
}

void JSONWriteTransfer::WriteScalar(bool data)
{
    AsValue(m_CurrentNode)->SetBool(data);
}
void JSONWriteTransfer::WriteScalar(char data)
{
    AsValue(m_CurrentNode)->SetInt(data);
}
void JSONWriteTransfer::WriteScalar(int8_t data)
{
    AsValue(m_CurrentNode)->SetInt(data);
}
void JSONWriteTransfer::WriteScalar(int16_t data)
{
    AsValue(m_CurrentNode)->SetInt(data);
}
void JSONWriteTransfer::WriteScalar(int32_t data)
{
    AsValue(m_CurrentNode)->SetInt(data);
}
void JSONWriteTransfer::WriteScalar(uint16_t data)
{
    AsValue(m_CurrentNode)->SetUint(data);
}
void JSONWriteTransfer::WriteScalar(uint32_t data)
{
    AsValue(m_CurrentNode)->SetUint(data);
}

void JSONWriteTransfer::WriteScalar(uint8_t data)
{
    if ((m_MetaFlagStack.back() & kTreatIntegerValueAsBoolean) != 0)
        AsValue(m_CurrentNode)->SetBool(data != 0);
    else
        AsValue(m_CurrentNode)->SetUint(data);
}

// Takes raw bytes so that both signs share the hexadecimal path, where the sign plays no part: 16
// digits, two per byte.
void JSONWriteTransfer::WriteInteger64(const void* bytes8, bool isSigned)
{
    JSONValue& node = *AsValue(m_CurrentNode);
    if ((m_MetaFlagStack.back() & kTransferAsHexString) != 0)
    {
        char text[17];
        FormatJSONHex64(bytes8, text);
        node.SetString(text, 16, GetAllocator());
        return;
    }
    if (isSigned)
    {
        int64_t value;
        std::memcpy(&value, bytes8, 8);
        node.SetInt64(value);
    }
    else
    {
        uint64_t value;
        std::memcpy(&value, bytes8, 8);
        node.SetUint64(value);
    }
}

void JSONWriteTransfer::WriteScalar(int64_t data)
{
    WriteInteger64(&data, true);
}
void JSONWriteTransfer::WriteScalar(uint64_t data)
{
    WriteInteger64(&data, false);
}

void JSONWriteTransfer::WriteScalar(float data)
{
    // Widening is exact, so narrowing on reading restores the same float; 0.1f is written as
    // 0.10000000149011612.
    WriteScalar(double(data));
}

// StringRef stores the pointer without copying, so the text from JSONNonFiniteText has to outlive
// the document.
void JSONWriteTransfer::WriteScalar(double data)
{
    // JSON has no non-finite numbers, and the text writer stops at one: they
    // travel as strings, which the reader turns back into numbers.
    if (const char* text = JSONNonFiniteText(data))
        AsValue(m_CurrentNode)->SetString(rapidjson::StringRef(text));
    else
        AsValue(m_CurrentNode)->SetDouble(data);
}

void JSONWriteTransfer::WriteScalar(const core::string& data)
{
    // The length runs to the first zero byte, so "a", a zero and "b" are written as "a".
    const char* text = data.c_str();
    AsValue(m_CurrentNode)->SetString(text, rapidjson::SizeType(std::strlen(text)), GetAllocator());
}

// Replaces the contents of output and leaves the document as it was, so it can be called again
// after more fields. A field still open is missing, as it isn't linked to its parent yet.
void JSONWriteTransfer::OutputToString(core::string& output, bool pretty) const
{
    typedef rapidjson::GenericStringBuffer<rapidjson::UTF8<>, JSONAllocator> Buffer;
    // Starts large enough for typical documents: growing copies the text each time.
    Buffer buffer(nullptr, 64 * 1024);
    if (pretty)
    {
        rapidjson::PrettyWriter<Buffer, rapidjson::UTF8<>, rapidjson::UTF8<>, JSONAllocator> writer(buffer);
        writer.SetIndent(' ', 4);
        m_Document->document.Accept(writer);
    }
    else
    {
        rapidjson::Writer<Buffer, rapidjson::UTF8<>, rapidjson::UTF8<>, JSONAllocator> writer(buffer);
        m_Document->document.Accept(writer);
    }
    output.assign(buffer.GetString(), buffer.GetSize());
}
