// The boot configuration store and the merge of the program arguments into it.
#include "Runtime/Core/Config/BootConfig.h"

#include <cstring>
#include <functional>
#include <new>
#include <string_view>
#include <unordered_map>

#include "Runtime/Core/Config/CommandLine.h"
#include "Runtime/Core/Containers/stl_allocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace BootConfig
{
// Per key: the link that holds its node and the link behind its last value. The names are the
// nodes' own texts, which live as long as the nodes.
struct KeyIndexEntry
{
    // Points at the pointer that leads to the node, not at the node itself. It stays valid because
    // nodes never move and keys are never removed singly, only all together in Clear.
    KeyNode** link;
    // For a key without values this is the address of its own firstValue; otherwise it is the
    // address of the last value's next. Either way the pointer it leads to is null, so appending
    // is one store through it.
    ValueNode** valueEnd;
};

// Hashes and compares the viewed characters, so a lookup works straight from the caller's bytes
// without building a node or a string.
class KeyIndex
    : public std::unordered_map<std::string_view, KeyIndexEntry, std::hash<std::string_view>,
                                std::equal_to<std::string_view>,
                                stl_allocator<std::pair<const std::string_view, KeyIndexEntry>, kMemBootstrap>>
{
};

Data::~Data()
{
    Clear();
    // Clear only empties the index. Its storage came from ENGINE_MALLOC with placement new, so it
    // is destroyed by hand and then freed under the same label.
    if (m_Index != nullptr)
    {
        m_Index->~KeyIndex();
        ENGINE_FREE(m_Label, m_Index);
    }
}

const KeyNode* Data::FindKeyNode(const char* name) const
{
    if (name == nullptr || m_Index == nullptr)
        return nullptr;
    const auto found = m_Index->find(std::string_view(name));
    return found != m_Index->end() ? *found->second.link : nullptr;
}

ValueNode** Data::GetValueEnd(const KeyNode& key)
{
    // operator[] would insert an entry with null links for an unknown name, so the node must
    // already be in the index.
    return (*m_Index)[std::string_view(key.name)].valueEnd;
}

void Data::SetValueEnd(const KeyNode& key, ValueNode** end)
{
    (*m_Index)[std::string_view(key.name)].valueEnd = end;
}

// Allocates a node with room for the text behind it and copies the text in.
// Null when memory runs out (the memory manager has reported it).
template <typename Node> static Node* NewNodeWithText(MemoryLabel label, const char* text, size_t length)
{
    // One block holds the node, its text and a NUL, so freeing the node frees the text too. With
    // 8-byte pointers, a ValueNode for "abc" takes 16 + 3 + 1 = 20 bytes.
    char* memory = static_cast<char*>(ENGINE_MALLOC(label, sizeof(Node) + length + 1));
    if (memory == nullptr)
        return nullptr;
    Node* node = reinterpret_cast<Node*>(memory);
    char* inlineText = memory + sizeof(Node);
    memcpy(inlineText, text, length);
    inlineText[length] = '\0';
    // Zeroes the node only, not the text behind it. The null next is what ends a list once the
    // node is linked in; callers set the text pointer themselves.
    memset(node, 0, sizeof(Node));
    return node;
}

static void FreeValues(ValueNode* value, MemoryLabel label)
{
    while (value != nullptr)
    {
        // Read before the free, since the link lives inside the block being released.
        ValueNode* next = value->next;
        ENGINE_FREE(label, value);
        value = next;
    }
}

bool Data::HasKey(const char* key) const
{
    return FindKeyNode(key) != nullptr;
}

int Data::GetValueCount(const char* key) const
{
    const KeyNode* node = FindKeyNode(key);
    int count = 0;
    // An absent key and a key without values both give 0; HasKey tells them apart.
    for (const ValueNode* value = node ? node->firstValue : nullptr; value != nullptr; value = value->next)
        ++count;
    return count;
}

const char* Data::GetValue(const char* key, int index) const
{
    const KeyNode* node = FindKeyNode(key);
    if (node == nullptr || index < 0)
        return nullptr;
    // Walks the list, so the cost grows with the index. With two values, index 1 gives the second
    // and index 2 runs off the end to null.
    const ValueNode* value = node->firstValue;
    for (int i = 0; value != nullptr && i < index; ++i)
        value = value->next;
    return value != nullptr ? value->text : nullptr;
}

void Data::Clear()
{
    KeyNode* key = m_FirstKey;
    m_FirstKey = nullptr;
    m_KeyEnd = &m_FirstKey;
    // The entries view names stored in the nodes, so they go before the nodes are freed. The
    // emptied index is kept for later keys.
    if (m_Index != nullptr)
        m_Index->clear();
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
    // The index is created before the first node, so without one the list is empty and m_KeyEnd
    // leads to null.
    if (data.m_Index == nullptr)
        return data.m_KeyEnd;
    const auto found = data.m_Index->find(std::string_view(name, length));
    return found != data.m_Index->end() ? found->second.link : data.m_KeyEnd;
}

KeyNode* Data::FindOrAppendKey(const char* name, size_t length)
{
    KeyNode** link = FindKey(*this, name, length);
    if (*link != nullptr)
        return *link;
    // Created before the node is linked, so running out of memory here or at the node leaves the
    // list as it was.
    if (m_Index == nullptr)
    {
        void* memory = ENGINE_MALLOC(m_Label, sizeof(KeyIndex));
        if (memory == nullptr)
            return nullptr;
        m_Index = new (memory) KeyIndex();
    }
    KeyNode* node = NewNodeWithText<KeyNode>(m_Label, name, length);
    if (node == nullptr)
        return nullptr;
    node->name = reinterpret_cast<const char*>(node + 1);
    *link = node;
    m_KeyEnd = &node->next;
    // The view must be over the node's own copy of the name, as the caller's text may not outlive
    // the call. The value list starts empty, so its end is firstValue.
    m_Index->emplace(std::string_view(node->name, length), KeyIndexEntry{link, &node->firstValue});
    return node;
}

// Links a new value in at the end and moves the end behind it.
static void AppendValueAt(ValueNode**& end, MemoryLabel label, const char* value, size_t valueLength)
{
    ValueNode* node = NewNodeWithText<ValueNode>(label, value, valueLength);
    if (node == nullptr)
        return;
    node->text = reinterpret_cast<const char*>(node + 1);
    *end = node;
    end = &node->next;
}

void AppendValue(Data& data, const char* key, size_t keyLength, const char* value, size_t valueLength)
{
    if (key == nullptr)
        return;
    KeyNode* node = data.FindOrAppendKey(key, keyLength);
    // The key is already recorded by now, so a null value leaves a key with no values.
    if (node == nullptr || value == nullptr)
        return;
    ValueNode** end = data.GetValueEnd(*node);
    // If the allocation fails, end is unchanged and the same link is written back.
    AppendValueAt(end, data.GetLabel(), value, valueLength);
    data.SetValueEnd(*node, end);
}

void SetValue(Data& data, const char* key, size_t keyLength, const char* value, size_t valueLength)
{
    if (key == nullptr)
        return;
    KeyNode* node = data.FindOrAppendKey(key, keyLength);
    if (node == nullptr)
        return;
    // The stored end may point into a node freed here, so it restarts at firstValue and is written
    // back even when no value follows.
    FreeValues(node->firstValue, data.GetLabel());
    node->firstValue = nullptr;
    ValueNode** end = &node->firstValue;
    if (value != nullptr)
        AppendValueAt(end, data.GetLabel(), value, valueLength);
    data.SetValueEnd(*node, end);
}

void ParseArguments(Data& data, const char* const* argv, int argc)
{
    // Example: "x -a 1 2 -a 3" puts "x" under the empty key and leaves "a" with only "3", because
    // the second "-a" clears "1" and "2".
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
