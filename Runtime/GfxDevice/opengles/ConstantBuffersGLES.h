#pragma once
// The device's named constant (uniform) buffers: a CPU copy each, uploaded into
// a pooled GL buffer when it changed and bound to its uniform binding for draws.
#include <cstddef>
#include <cstdint>
#include <vector>

class DataBufferGLES;

class ConstantBuffersGLES
{
public:
    ConstantBuffersGLES() = default;
    ~ConstantBuffersGLES() { Clear(); }
    ConstantBuffersGLES(const ConstantBuffersGLES&) = delete;
    ConstantBuffersGLES& operator=(const ConstantBuffersGLES&) = delete;

    int Register(int name, int size, const void* data);
    int Find(int name, int size) const;
    int SetBinding(int name, int bindingIndex, int size);
    void ResetBindings();
    // Copies only what changes and marks the buffer dirty then. A range outside
    // the buffer is refused with an error.
    void SetData(int entryIndex, int offset, const void* data, int size);
    void SetStereoVariants(int leftName, int rightName, int targetName, int size);
    // eye: 0 left, 1 right, 2 none.
    void Update(int eye, bool onlyStereo);
    void MarkUsed();
    void Clear();

    size_t GetCount() const { return m_Entries.size(); }
    bool IsDirty(int entryIndex) const { return m_Entries[entryIndex]->dirty; }
    const uint8_t* GetData(int entryIndex) const { return m_Entries[entryIndex]->data.data(); }
    DataBufferGLES* GetBuffer(int entryIndex) const { return m_Entries[entryIndex]->buffer; }

private:
    struct Entry
    {
        Entry* left = nullptr;
        Entry* right = nullptr;
        std::vector<uint8_t> data;
        DataBufferGLES* buffer = nullptr;
        int16_t binding = -1;
        bool dirty = true;
    };
    static uint32_t Key(int name, int size) { return (uint32_t(name) & 0xFFFFu) | (uint32_t(size) << 16); }

    std::vector<uint32_t> m_Keys;
    std::vector<Entry*> m_Entries;
};
