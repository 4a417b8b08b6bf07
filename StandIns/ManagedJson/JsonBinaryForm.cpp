/*
 * Converts JSON values to BSON bytes and back. On writing, events arrive one by one and go into a
 * stack of open BSON documents: the bottom one is the root, starting a container pushes a level,
 * and ending it closes that level into its parent. Finish gives bytes only when the stack is back
 * at the root and a value has been written. On reading, the bytes are validated, the root member
 * is looked up, and two functions that call each other build the rapidjson tree.
 */
#include "StandIns/ManagedJson/JsonBinaryForm.h"

#include <string>

#include <bson/bson.h>

namespace
{
const char kValueKey[] = "v";
// Deeper documents are refused on reading, as the text reader's walk refuses them.
const int kMaxDepth = 64;

// Declared ahead because it and ReadContainer call each other, with depth growing by one for each
// nested container.
bool AppendIterated(bson_iter_t* iter, rapidjson::Value& out, rapidjson::Document::AllocatorType& allocator, int depth);

bool ReadContainer(bson_iter_t* iter, bool array, rapidjson::Value& out, rapidjson::Document::AllocatorType& allocator,
                   int depth)
{
    bson_iter_t child;
    // The outermost container has depth 0 and depth 64 still passes, so 65 nested containers are
    // read and a 66th fails the whole read. The test comes before the recursion, which bounds
    // stack use on hostile nesting.
    if (depth > kMaxDepth || !bson_iter_recurse(iter, &child))
        return false;
    if (array)
        out.SetArray();
    else
        out.SetObject();
    while (bson_iter_next(&child))
    {
        rapidjson::Value value;
        if (!AppendIterated(&child, value, allocator, depth + 1))
            return false;
        // BSON stores array elements under index keys. These are ignored here, and the elements
        // keep their stored order.
        if (array)
            out.PushBack(value, allocator);
        else
        {
            const char* key = bson_iter_key(&child);
            // The allocator makes rapidjson copy the key, which otherwise points into the BSON
            // bytes. AddMember does not look for duplicates, so a repeated key yields two members.
            out.AddMember(rapidjson::Value(key, rapidjson::SizeType(bson_iter_key_len(&child)), allocator), value,
                          allocator);
        }
    }
    return true;
}

bool AppendIterated(bson_iter_t* iter, rapidjson::Value& out, rapidjson::Document::AllocatorType& allocator, int depth)
{
    switch (bson_iter_type(iter))
    {
    case BSON_TYPE_NULL:
        out.SetNull();
        return true;
    case BSON_TYPE_BOOL:
        out.SetBool(bson_iter_bool(iter));
        return true;
    case BSON_TYPE_INT32:
        out.SetInt(bson_iter_int32(iter));
        return true;
    case BSON_TYPE_INT64:
        out.SetInt64(bson_iter_int64(iter));
        return true;
    case BSON_TYPE_DOUBLE:
        out.SetDouble(bson_iter_double(iter));
        return true;
    case BSON_TYPE_UTF8:
    {
        uint32_t length = 0;
        const char* text = bson_iter_utf8(iter, &length);
        // Copied as well, so the finished document does not depend on the input buffer.
        out.SetString(text, rapidjson::SizeType(length), allocator);
        return true;
    }
    case BSON_TYPE_DOCUMENT:
        return ReadContainer(iter, false, out, allocator, depth);
    case BSON_TYPE_ARRAY:
        return ReadContainer(iter, true, out, allocator, depth);
    default:
        // Binary data, dates, object IDs...: nothing this package writes.
        return false;
    }
}
} // namespace

// One open document or array. Levels are held by pointer because libbson links an open child to
// its parent's bson_t by address, which must not change when the vector grows.
struct JsonBinarySink::Level
{
    bson_t document;
    bool array = false;
    uint32_t nextIndex = 0;
    std::string key;
};

JsonBinarySink::JsonBinarySink()
{
    m_Levels.push_back(std::make_unique<Level>());
    bson_init(&m_Levels.back()->document);
    // The root's key is fixed from the start, so the outermost value needs no Key call.
    m_Levels.back()->key = kValueKey;
}

JsonBinarySink::~JsonBinarySink()
{
    // Children still open are ended into their parents first, as libbson requires.
    while (m_Levels.size() > 1)
    {
        Level& child = *m_Levels.back();
        Level& parent = *m_Levels[m_Levels.size() - 2];
        if (child.array)
            bson_append_array_end(&parent.document, &child.document);
        else
            bson_append_document_end(&parent.document, &child.document);
        m_Levels.pop_back();
    }
    // Only the root is destroyed: children write into its buffer and own no memory.
    bson_destroy(&m_Levels.back()->document);
}

JsonBinarySink::Level& JsonBinarySink::Top()
{
    return *m_Levels.back();
}

// Must be called exactly once for each value and before a child level is pushed, since it advances
// the array index and reads the innermost level.
std::string JsonBinarySink::NextKey()
{
    Level& top = Top();
    // BSON arrays take decimal keys in order: "0", "1", "2".
    if (top.array)
        return std::to_string(top.nextIndex++);
    if (m_Levels.size() == 1)
        m_Done = true;
    return top.key;
}

void JsonBinarySink::Null()
{
    const std::string key = NextKey();
    bson_append_null(&Top().document, key.c_str(), int(key.size()));
}

void JsonBinarySink::Bool(bool value)
{
    const std::string key = NextKey();
    bson_append_bool(&Top().document, key.c_str(), int(key.size()), value);
}

void JsonBinarySink::Int(int64_t value)
{
    const std::string key = NextKey();
    // 2147483647 is written as int32 and 2147483648 as int64, so the smaller form is used whenever
    // the value fits.
    if (value >= INT32_MIN && value <= INT32_MAX)
        bson_append_int32(&Top().document, key.c_str(), int(key.size()), int32_t(value));
    else
        bson_append_int64(&Top().document, key.c_str(), int(key.size()), value);
}

void JsonBinarySink::Double(double value)
{
    const std::string key = NextKey();
    bson_append_double(&Top().document, key.c_str(), int(key.size()), value);
}

void JsonBinarySink::String(const char* text, size_t length)
{
    const std::string key = NextKey();
    bson_append_utf8(&Top().document, key.c_str(), int(key.size()), text, int(length));
}

void JsonBinarySink::StartObject()
{
    const std::string key = NextKey();
    auto child = std::make_unique<Level>();
    // The begin call needs the parent as Top, so the push comes after it.
    bson_append_document_begin(&Top().document, key.c_str(), int(key.size()), &child->document);
    m_Levels.push_back(std::move(child));
}

void JsonBinarySink::StartArray()
{
    const std::string key = NextKey();
    auto child = std::make_unique<Level>();
    child->array = true;
    bson_append_array_begin(&Top().document, key.c_str(), int(key.size()), &child->document);
    m_Levels.push_back(std::move(child));
}

void JsonBinarySink::Key(const char* text, size_t length)
{
    // Stays in place until the next call, so each object member needs its own Key before its
    // value.
    Top().key.assign(text, length);
}

void JsonBinarySink::EndObject()
{
    // An end without a matching start is ignored, which keeps the root on the stack.
    if (m_Levels.size() < 2)
        return;
    // Taking the child off first makes Top the parent, while the local pointer keeps the child
    // alive until libbson has closed it.
    std::unique_ptr<Level> child = std::move(m_Levels.back());
    m_Levels.pop_back();
    bson_append_document_end(&Top().document, &child->document);
}

void JsonBinarySink::EndArray()
{
    if (m_Levels.size() < 2)
        return;
    std::unique_ptr<Level> child = std::move(m_Levels.back());
    m_Levels.pop_back();
    bson_append_array_end(&Top().document, &child->document);
}

std::vector<uint8_t> JsonBinarySink::Finish()
{
    // After only StartArray, m_Done is already true but two levels are open, so the result is
    // empty.
    if (!m_Done || m_Levels.size() != 1)
        return {};
    const uint8_t* data = bson_get_data(&Top().document);
    return std::vector<uint8_t>(data, data + Top().document.len);
}

bool JsonBinaryToDocument(const uint8_t* bytes, size_t count, rapidjson::Document& document)
{
    // Set first so that the early returns leave the document null.
    document.SetNull();
    bson_t root;
    // Views the caller's bytes without copying them, so they must stay unchanged during the call.
    if (bytes == nullptr || !bson_init_static(&root, bytes, count))
        return false;
    size_t offset = 0;
    if (!bson_validate(&root, BSON_VALIDATE_UTF8, &offset))
        return false;
    bson_iter_t iter;
    if (!bson_iter_init_find(&iter, &root, kValueKey))
        return false;
    rapidjson::Value value;
    if (!AppendIterated(&iter, value, document.GetAllocator(), 0))
    {
        document.SetNull();
        return false;
    }
    // The document receives the value only after all of it was read, so a failure halfway exposes
    // no partial tree.
    document.CopyFrom(value, document.GetAllocator());
    return true;
}
