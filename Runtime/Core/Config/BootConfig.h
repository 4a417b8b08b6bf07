#pragma once
// The boot configuration: "boot.config" key = value lines from the data folder,
// with the program arguments merged over them, kept as key -> list of values for
// the whole run.
#include <cstddef>

#include "Runtime/Core/Memory/MemoryLabel.h"

namespace BootConfig
{
// Nodes carry their text inline, right behind the node.
struct ValueNode
{
    ValueNode* next;
    const char* text;
};

struct KeyNode
{
    KeyNode* next;
    ValueNode* firstValue;
    const char* name;
};

class KeyIndex;

// Keys keep the order of their first appearance and compare byte for byte;
// values keep the order they were appended in. A hash index over the keys, with
// the end of each key's value list, keeps every lookup and append constant-time,
// so a file of many keys or values reads in time linear in its size.
class Data
{
public:
    Data() = default;
    ~Data();
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;

    KeyNode* GetFirstKey() const { return m_FirstKey; }
    MemoryLabel GetLabel() const { return m_Label; }

    // Reading back, for tools and tests: the start-up itself only fills the store.
    bool HasKey(const char* key) const;
    int GetValueCount(const char* key) const;
    // Null when the key or the value is absent.
    const char* GetValue(const char* key, int index = 0) const;

    // Frees every node.
    void Clear();

private:
    friend KeyNode** FindKey(Data& data, const char* name, size_t length);
    friend void AppendValue(Data& data, const char* key, size_t keyLength, const char* value, size_t valueLength);
    friend void SetValue(Data& data, const char* key, size_t keyLength, const char* value, size_t valueLength);

    // The key's node, appended at the end when it is new; null when memory runs out.
    KeyNode* FindOrAppendKey(const char* name, size_t length);
    const KeyNode* FindKeyNode(const char* name) const;
    // The link behind the key's last value.
    ValueNode** GetValueEnd(const KeyNode& key);
    void SetValueEnd(const KeyNode& key, ValueNode** end);

    KeyNode* m_FirstKey = nullptr;
    // The link a new key goes into.
    KeyNode** m_KeyEnd = &m_FirstKey;
    KeyIndex* m_Index = nullptr;
    MemoryLabel m_Label = kMemBootstrap;
};

// The process-wide store, created on first use and freed at exit.
Data& GetData();

// Formats the file path (printf-style) and reads it into the process-wide store
// together with the arguments. False when the path cannot be formatted or the
// file cannot be read; the store is untouched then.
bool InitFromFile(const char* const* argv, int argc, const char* pathFormat, ...) __attribute__((format(printf, 3, 4)));
// False when the file cannot be opened or read; the store is untouched then.
bool ReadFile(Data& data, const char* const* argv, int argc, const char* path);
// The store from the arguments alone (when there is no file).
void InitFromArguments(const char* const* argv, int argc);

// The file's key = value lines, then the arguments.
void ParseText(Data& data, const char* const* argv, int argc, const char* text);
void ParseText(Data& data, const char* const* argv, int argc, const char* text, size_t length);
// "-name" makes name the current key and clears its values; every other argument
// is appended to the current key, which starts as the empty key.
void ParseArguments(Data& data, const char* const* argv, int argc);

// Finds or appends the key, then appends the value unless it is null. A null key
// does nothing.
void AppendValue(Data& data, const char* key, size_t keyLength, const char* value, size_t valueLength);
// Finds or appends the key, drops its values, then appends the value unless it is null.
void SetValue(Data& data, const char* key, size_t keyLength, const char* value, size_t valueLength);
// The link that holds the matching key node, or the empty link at the end of the list.
KeyNode** FindKey(Data& data, const char* name, size_t length);
} // namespace BootConfig
