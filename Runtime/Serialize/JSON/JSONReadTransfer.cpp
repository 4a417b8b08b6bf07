// The JSON reader: parsing, member lookup with old field names, versions and
// the scalar conversions.
#include "Runtime/Serialize/JSON/JSONReadTransfer.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/JSONNesting.h"
#include "Runtime/Core/Strings/NumberConversion.h"
#include "Runtime/Serialize/JSON/JSONDocument.h"
#include "Runtime/Serialize/JSON/JSONNumberText.h"
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"

// Wraps the RapidJSON document so that the class can hold it by pointer without its header naming
// RapidJSON types.
struct JSONReadTransfer::Document
{
    JSONDocument document;
};

// Parses the whole text up front. Null text, too deep nesting and a parse error all leave
// m_CurrentNode null, and the scalar reads then keep the values their fields already have.
JSONReadTransfer::JSONReadTransfer(const char* text, TransferInstructionFlags flags, MemoryLabel label, bool inSitu)
    : TransferBase(flags), m_MemoryLabel(label), m_DeclaredVersion(1), m_CurrentTypeName(nullptr), m_DidRead(false),
      m_CurrentNode(nullptr), m_VersionStack(kMemTempAlloc), m_ElementCursor(0), m_Document(nullptr)
{
    m_VersionStack.reserve(64);
    // The bottom entry stands for the root, so the stack has a top before any field begins.
    // Version -1 means "not looked up yet".
    m_VersionStack.push_back(VersionEntry{-1, 0});
    m_Document = EngineNew<Document>(kMemTempAlloc);
    // The depth check has to come before parsing, because RapidJSON's default parser recurses for
    // each nested level and deep input could exhaust the stack.
    if (text == nullptr || JSONNestsDeeperThan(text, strlen(text), kMaxNestingDepth))
        return;
    JSONDocument& document = m_Document->document;
    const unsigned kFlags = rapidjson::kParseNanAndInfFlag;
    // In-situ parsing decodes strings inside the caller's buffer and lets nodes point into it. The
    // buffer must therefore be writable despite the const parameter, must outlive the reader, and
    // no longer holds the original text afterwards.
    if (inSitu)
        document.ParseInsitu<kFlags>(const_cast<char*>(text));
    else
        document.Parse<kFlags>(text);
    if (!document.HasParseError())
        m_CurrentNode = AsNode(static_cast<JSONValue*>(&document));
    else
        document.SetNull();
}

JSONReadTransfer::~JSONReadTransfer()
{
    // Frees the whole node tree, so nodes handed out by GetMember must not be used after this.
    EngineDelete(m_Document, kMemTempAlloc);
}

// Objects are searched by name, arrays are read by position with the name ignored, and other kinds
// have no children. With duplicate names the first member wins.
const JSONNode* JSONReadTransfer::FindChild(const JSONNode* node, const char* name)
{
    if (node == nullptr)
        return nullptr;
    const JSONValue& value = *AsValue(node);
    if (value.IsObject())
    {
        if (name == nullptr)
            return nullptr;
        const size_t length = std::strlen(name);
        for (JSONValue::ConstMemberIterator it = value.MemberBegin(); it != value.MemberEnd(); ++it)
        {
            // The lengths are compared first because a JSON name may contain a null character,
            // which strcmp would take as its end.
            if (it->name.GetStringLength() == length && std::memcmp(it->name.GetString(), name, length) == 0)
                return AsNode(&it->value);
        }
        return nullptr;
    }
    if (value.IsArray())
    {
        if (m_ElementCursor >= value.Size())
            return nullptr;
        // Each hit advances the cursor, so for a three-element array successive calls give
        // elements 0, 1, 2 and then null.
        return AsNode(&value[m_ElementCursor++]);
    }
    return nullptr;
}

// The present name has priority; old names are tried only when it is missing. They are looked up
// under m_CurrentTypeName, which at this point is still the type that owns the field, not the
// field's own type.
const JSONNode* JSONReadTransfer::FindField(const JSONNode* parent, const char* name)
{
    if (const JSONNode* found = FindChild(parent, name))
        return found;
    if (m_CurrentTypeName == nullptr || name == nullptr)
        return nullptr;
    const RenamedFieldRegistry* registry = GetRenamedFieldRegistry();
    if (registry == nullptr)
        return nullptr;
    const RenamedFieldRegistry::OldNameSet* oldNames = registry->FindOldNames(m_CurrentTypeName, name);
    if (oldNames == nullptr)
        return nullptr;
    for (const char* oldName : *oldNames)
        if (const JSONNode* found = FindChild(parent, oldName))
            return found;
    return nullptr;
}

// Looks up the exact name only, without old names, and leaves the current node as it is.
const JSONNode* JSONReadTransfer::GetMember(const char* name)
{
    return FindChild(m_CurrentNode, name);
}

// On true the field's node is current and the caller must pair the call with EndField, passing the
// same state. On false nothing was pushed or replaced, so EndField must not be called.
bool JSONReadTransfer::BeginField(const char* name, const char* typeName, TransferMetaFlags metaFlags,
                                  FieldState& state)
{
    m_DidRead = false;
    if ((metaFlags & kExcludeFromJSONFlag) != 0 && HasFlag(kTransferSkipJSONExcluded))
        return false;
    const JSONNode* parent = m_CurrentNode;
    // A named field needs an object around it. A null name passes, which lets FindChild take the
    // next element of an array.
    if (name != nullptr && (parent == nullptr || !AsValue(parent)->IsObject()))
        return false;
    const JSONNode* node = FindField(parent, name);
    if (node == nullptr)
        return false;
    state.parent = parent;
    state.typeName = m_CurrentTypeName;
    m_CurrentNode = node;
    m_CurrentTypeName = typeName;
    // Flags are combined with those of the enclosing field, so a flag such as kTransferAsHexString
    // set on a container also reaches the values inside it. The new entry starts without a
    // version, since each node may have its own.
    m_VersionStack.push_back(VersionEntry{-1, metaFlags | TopMetaFlags()});
    return true;
}

void JSONReadTransfer::EndField(const FieldState& state)
{
    m_VersionStack.pop_back();
    m_CurrentNode = state.parent;
    m_CurrentTypeName = state.typeName;
    // Set last, because fields nested in this one have changed the flag in the meantime; after a
    // missing optional member it would otherwise still be false.
    m_DidRead = true;
}

// Sets count only when it returns kArrayElements. A null or absent node is reported apart from a
// node of the wrong kind, and only the latter logs an error.
JSONReadTransfer::ArrayKind JSONReadTransfer::BeginArray(size_t& count)
{
    const JSONValue* value = AsValue(m_CurrentNode);
    if (value == nullptr || value->IsNull())
        return kArrayNull;
    if (!value->IsArray())
    {
        LogMessage("Unexpected node type.", 0, "", 0, kLogModeError);
        return kArrayInvalid;
    }
    count = value->Size();
    return kArrayElements;
}

void JSONReadTransfer::EnterElement(const ArrayState& state, size_t index, const char* typeName)
{
    // Indexes from the saved array and not from the current node, so a loop can go from one
    // element to the next without restoring in between. The index must be below the count from
    // BeginArray.
    m_CurrentNode = AsNode(&(*AsValue(state.array))[rapidjson::SizeType(index)]);
    m_CurrentTypeName = typeName;
}

void JSONReadTransfer::RestoreArrayState(const ArrayState& state)
{
    m_CurrentNode = state.array;
    m_CurrentTypeName = state.typeName;
}

// The version is looked up once per field and kept in the top stack entry. A missing
// serializedVersion means 1, while one that is neither number nor string, such as null, means 0;
// "2" and 2.9 both give 2.
int32_t JSONReadTransfer::GetDataVersion()
{
    VersionEntry& top = m_VersionStack.back();
    if (top.version != -1)
        return top.version;
    int32_t version = 1;
    if (const JSONNode* node = FindChild(m_CurrentNode, "serializedVersion"))
    {
        const JSONValue& value = *AsValue(node);
        if (value.IsInt())
            version = value.GetInt();
        else if (value.IsNumber())
            version = int32_t(JSONDoubleToUInt32(value.GetDouble()));
        else if (value.IsString())
            version = int32_t(ParseJSONDecimalInteger(value.GetString()));
        else
            version = 0;
    }
    top.version = version;
    return version;
}

// Integers narrower than 64 bits: the exact value when the node holds one in
// the field's signedness, else the unsigned 32-bit conversion cut to width.
template <class T> void JSONReadTransfer::ReadIntegerScalar(T& data, bool unsignedField)
{
    const JSONValue* value = AsValue(m_CurrentNode);
    if (value == nullptr)
        return;
    // An int32 field takes -7 here, while 3.7 is no integer node and becomes 3 through the double
    // branch. For an unsigned field -5 fails IsUint and is clamped to 0 by that same branch. Null,
    // booleans, arrays and objects give 0.
    if (!unsignedField && value->IsInt())
        data = T(value->GetInt());
    else if (unsignedField && value->IsUint())
        data = T(value->GetUint());
    else if (value->IsNumber())
        data = T(JSONDoubleToUInt32(value->GetDouble()));
    else if (value->IsString())
        data = T(ParseJSONDecimalInteger(value->GetString()));
    else
        data = T(0);
}

void JSONReadTransfer::ReadScalar(int32_t& data)
{
    ReadIntegerScalar(data, false);
}
void JSONReadTransfer::ReadScalar(int16_t& data)
{
    ReadIntegerScalar(data, false);
}
void JSONReadTransfer::ReadScalar(int8_t& data)
{
    ReadIntegerScalar(data, false);
}
void JSONReadTransfer::ReadScalar(char& data)
{
    ReadIntegerScalar(data, false);
}
void JSONReadTransfer::ReadScalar(uint32_t& data)
{
    ReadIntegerScalar(data, true);
}
void JSONReadTransfer::ReadScalar(uint16_t& data)
{
    ReadIntegerScalar(data, true);
}

void JSONReadTransfer::ReadScalar(uint8_t& data)
{
    const JSONValue* value = AsValue(m_CurrentNode);
    // The flag only adds the boolean form; numbers and strings still take the integer path.
    if (value != nullptr && value->IsBool() && (TopMetaFlags() & kTreatIntegerValueAsBoolean) != 0)
        data = value->GetBool() ? 1 : 0;
    else
        ReadIntegerScalar(data, true);
}

void JSONReadTransfer::ReadScalar(bool& data)
{
    const JSONValue* value = AsValue(m_CurrentNode);
    if (value == nullptr)
        return;
    // Only "true" in any letter case counts as true among strings, so "1" gives false, whereas the
    // number 1 gives true. Null, arrays and objects give false.
    if (value->IsBool())
        data = value->GetBool();
    else if (value->IsString())
        data = strcasecmp(value->GetString(), "true") == 0;
    else if (value->IsNumber())
        data = value->GetDouble() != 0.0;
    else
        data = false;
}

// A string holds either a non-finite value's text or a short decimal number.
static double StringToJSONDouble(const char* text, bool& isFloatResult)
{
    double value = 0.0;
    // The non-finite texts are tried first; whatever does not match goes to the number parser.
    isFloatResult = !ParseJSONNonFiniteText(text, value);
    if (isFloatResult)
        value = double(SimpleStringToFloat(text));
    return value;
}

void JSONReadTransfer::ReadScalar(float& data)
{
    const JSONValue* value = AsValue(m_CurrentNode);
    if (value == nullptr)
        return;
    // This also covers bare NaN and Infinity, which the parse flag lets through as numbers.
    if (value->IsNumber())
        data = float(value->GetDouble());
    else if (value->IsString())
    {
        bool isFloatResult = false;
        data = float(StringToJSONDouble(value->GetString(), isFloatResult));
    }
    else
        data = 0.0f;
}

void JSONReadTransfer::ReadScalar(double& data)
{
    const JSONValue* value = AsValue(m_CurrentNode);
    if (value == nullptr)
        return;
    if (value->IsNumber())
        data = value->GetDouble();
    else if (value->IsString())
    {
        bool isFloatResult = false;
        data = StringToJSONDouble(value->GetString(), isFloatResult);
    }
    else
        data = 0.0;
}

// 64-bit values: the hexadecimal form under its meta flag, else an integer.
// Anything else (and malformed hexadecimal text) leaves the field unchanged.
template <class T> static void ReadInteger64(const JSONValue* value, TransferMetaFlags metaFlags, T& data)
{
    if (value == nullptr)
        return;
    if ((metaFlags & kTransferAsHexString) != 0 && value->IsString())
    {
        // Parsed into a local, so text that is not 16 hexadecimal digits cannot leave a
        // half-written field.
        T parsed;
        if (ParseJSONHex64(value->GetString(), value->GetStringLength(), &parsed))
            data = parsed;
        return;
    }
    // The signed test comes first and takes negative values, which wrap in an unsigned field: -1
    // becomes 18446744073709551615. The unsigned test adds the values above the int64 maximum. A
    // number written as 1.0 is a double and matches neither.
    if (value->IsInt64())
        data = T(value->GetInt64());
    else if (value->IsUint64())
        data = T(value->GetUint64());
}

void JSONReadTransfer::ReadScalar(int64_t& data)
{
    ReadInteger64(AsValue(m_CurrentNode), TopMetaFlags(), data);
}

void JSONReadTransfer::ReadScalar(uint64_t& data)
{
    ReadInteger64(AsValue(m_CurrentNode), TopMetaFlags(), data);
}

// Scalars of other kinds are turned into their text, so 12 reads as "12"; null, arrays and objects
// clear the string.
void JSONReadTransfer::ReadScalar(core::string& data)
{
    const JSONValue* value = AsValue(m_CurrentNode);
    if (value == nullptr)
        return;
    char buffer[64];
    // The length comes from strlen, so text with an escaped null character ends there.
    if (value->IsString())
        data.assign(value->GetString(), std::strlen(value->GetString()));
    else if (value->IsBool())
        data = value->GetBool() ? "true" : "false";
    else if (value->IsInt())
    {
        // RapidJSON lets a small number pass several integer tests, so the narrowest goes first:
        // 12 prints here, 3000000000 as unsigned and 5000000000 as 64-bit. The longest 64-bit text
        // has 20 characters, well within the buffer.
        std::snprintf(buffer, sizeof(buffer), "%i", value->GetInt());
        data = buffer;
    }
    else if (value->IsUint())
    {
        std::snprintf(buffer, sizeof(buffer), "%u", value->GetUint());
        data = buffer;
    }
    else if (value->IsInt64())
    {
        std::snprintf(buffer, sizeof(buffer), "%lli", static_cast<long long>(value->GetInt64()));
        data = buffer;
    }
    else if (value->IsUint64())
    {
        std::snprintf(buffer, sizeof(buffer), "%llu", static_cast<unsigned long long>(value->GetUint64()));
        data = buffer;
    }
    else if (value->IsDouble())
    {
        // Wide enough for "%f" of any double.
        char wide[400];
        // The largest double has 309 digits before the point; sign, point, six decimals and the
        // terminator bring that to 318 bytes. 1.5 becomes "1.500000".
        std::snprintf(wide, sizeof(wide), "%f", value->GetDouble());
        data = wide;
    }
    else
        data.clear();
}
