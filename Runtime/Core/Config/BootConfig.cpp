// The boot configuration store and the merge of the program arguments into it.
#include "Runtime/Core/Config/BootConfig.h"

#include <cstring>

#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace BootConfig
{
static bool NameEquals(const char* name, const char* other, size_t length)
{
    return strncmp(name, other, length) == 0 && name[length] == '\0';
}

static const KeyNode* FindKeyNode(const KeyNode* node, const char* name, size_t length)
{
    for (; node != nullptr; node = node->next)
    {
        if (NameEquals(node->name, name, length))
            return node;
    }
    return nullptr;
}

// Allocates a node with room for the text behind it and copies the text in.
// Null when memory runs out (the memory manager has reported it).
template <typename Node> static Node* NewNodeWithText(MemoryLabel label, const char* text, size_t length)
{
    char* memory = static_cast<char*>(ENGINE_MALLOC(label, sizeof(Node) + length + 1));
    if (memory == nullptr)
        return nullptr;
    Node* node = reinterpret_cast<Node*>(memory);
    char* inlineText = memory + sizeof(Node);
    memcpy(inlineText, text, length);
    inlineText[length] = '\0';
    memset(node, 0, sizeof(Node));
    return node;
}

static void FreeValues(ValueNode* value, MemoryLabel label)
{
    while (value != nullptr)
    {
        ValueNode* next = value->next;
        ENGINE_FREE(label, value);
        value = next;
    }
}

bool Data::HasKey(const char* key) const
{
    return key != nullptr && FindKeyNode(m_FirstKey, key, strlen(key)) != nullptr;
}

int Data::GetValueCount(const char* key) const
{
    const KeyNode* node = key != nullptr ? FindKeyNode(m_FirstKey, key, strlen(key)) : nullptr;
    int count = 0;
    for (const ValueNode* value = node ? node->firstValue : nullptr; value != nullptr; value = value->next)
        ++count;
    return count;
}

const char* Data::GetValue(const char* key, int index) const
{
    const KeyNode* node = key != nullptr ? FindKeyNode(m_FirstKey, key, strlen(key)) : nullptr;
    if (node == nullptr || index < 0)
        return nullptr;
    const ValueNode* value = node->firstValue;
    for (int i = 0; value != nullptr && i < index; ++i)
        value = value->next;
    return value != nullptr ? value->text : nullptr;
}

void Data::Clear()
{
    KeyNode* key = m_FirstKey;
    m_FirstKey = nullptr;
    while (key != nullptr)
    {
        KeyNode* next = key->next;
        FreeValues(key->firstValue, m_Label);
        ENGINE_FREE(m_Label, key);
        key = next;
    }
}

Data& GetData()
{
    static Data s_Data;
    return s_Data;
}

KeyNode** FindKey(Data& data, const char* name, size_t length)
{
    KeyNode** link = &data.m_FirstKey;
    while (*link != nullptr && !NameEquals((*link)->name, name, length))
        link = &(*link)->next;
    return link;
}

// The key's node, appended at the end when it is new; null when memory runs out.
static KeyNode* FindOrAppendKey(Data& data, const char* key, size_t keyLength)
{
    KeyNode** link = FindKey(data, key, keyLength);
    if (*link != nullptr)
        return *link;
    KeyNode* node = NewNodeWithText<KeyNode>(data.GetLabel(), key, keyLength);
    if (node == nullptr)
        return nullptr;
    node->name = reinterpret_cast<const char*>(node + 1);
    *link = node;
    return node;
}

static void AppendValueToKey(KeyNode& key, MemoryLabel label, const char* value, size_t valueLength)
{
    ValueNode* node = NewNodeWithText<ValueNode>(label, value, valueLength);
    if (node == nullptr)
        return;
    node->text = reinterpret_cast<const char*>(node + 1);
    ValueNode** link = &key.firstValue;
    while (*link != nullptr)
        link = &(*link)->next;
    *link = node;
}

void AppendValue(Data& data, const char* key, size_t keyLength, const char* value, size_t valueLength)
{
    if (key == nullptr)
        return;
    KeyNode* node = FindOrAppendKey(data, key, keyLength);
    if (node != nullptr && value != nullptr)
        AppendValueToKey(*node, data.GetLabel(), value, valueLength);
}

void SetValue(Data& data, const char* key, size_t keyLength, const char* value, size_t valueLength)
{
    if (key == nullptr)
        return;
    KeyNode* node = FindOrAppendKey(data, key, keyLength);
    if (node == nullptr)
        return;
    FreeValues(node->firstValue, data.GetLabel());
    node->firstValue = nullptr;
    if (value != nullptr)
        AppendValueToKey(*node, data.GetLabel(), value, valueLength);
}

void ParseArguments(Data& data, const char* const* argv, int argc)
{
    const char* currentKey = "";
    for (int i = 0; argv != nullptr && i < argc; ++i)
    {
        const char* argument = argv[i];
        if (argument == nullptr)
            continue;
        if (IsCommandLineSwitch(argument))
        {
            currentKey = argument + 1;
            SetValue(data, currentKey, strlen(currentKey), nullptr, 0);
        }
        else
        {
            AppendValue(data, currentKey, strlen(currentKey), argument, strlen(argument));
        }
    }
}

void InitFromArguments(const char* const* argv, int argc)
{
    ParseArguments(GetData(), argv, argc);
}
} // namespace BootConfig
