// Named constant buffers with CPU copies and pooled GL storage.
#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"

#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"

// Keeps a CPU copy of each constant buffer and brings its GL storage up to date only when that
// copy has changed. Register finds or adds an entry by name and size and returns its index,
// SetBinding and SetStereoVariants set where it binds and what stands in for it per eye, SetData
// edits the copy and marks it dirty, and Update uploads and binds. m_Entries and m_Keys run in
// parallel, so an index serves both and stays good until Clear.
int ConstantBuffersGLES::Register(int name, int size, const void* data)
{
    const int existing = Find(name, size);
    if (existing >= 0)
    {
        Entry& entry = *m_Entries[existing];
        if (data != nullptr)
            std::memcpy(entry.data.data(), data, entry.data.size());
        entry.dirty = true;
        return existing;
    }
    Entry* entry = new Entry();
    entry->data.assign(size_t(size > 0 ? size : 0), 0);
    if (data != nullptr && size > 0)
        std::memcpy(entry->data.data(), data, size_t(size));
    entry->buffer = BufferManagerGLES::Get().Acquire(uint64_t(entry->data.size()), kDataBufferConstant, false);
    m_Entries.push_back(entry);
    m_Keys.push_back(Key(name, size));
    return int(m_Entries.size()) - 1;
}

int ConstantBuffersGLES::Find(int name, int size) const
{
    const uint32_t key = Key(name, size);
    for (size_t i = 0; i < m_Keys.size(); ++i)
        if (m_Keys[i] == key)
            return int(i);
    return -1;
}

// A negative binding leaves the current one alone but still returns the index, so the call can
// serve as a lookup.
int ConstantBuffersGLES::SetBinding(int name, int bindingIndex, int size)
{
    const int index = Find(name, size);
    if (index >= 0 && bindingIndex >= 0)
        m_Entries[index]->binding = int16_t(bindingIndex);
    return index;
}

void ConstantBuffersGLES::ResetBindings()
{
    for (Entry* entry : m_Entries)
        entry->binding = -1;
}

void ConstantBuffersGLES::SetData(int entryIndex, int offset, const void* data, int size)
{
    if (entryIndex < 0 || entryIndex >= int(m_Entries.size()))
        return;
    Entry& entry = *m_Entries[entryIndex];
    // The sum is taken in 64 bits so that large ints cannot wrap past the test. In a 64-byte
    // entry, 16 bytes at offset 48 fit, while 20 are refused.
    if (offset < 0 || size < 0 || uint64_t(offset) + uint64_t(size) > entry.data.size())
    {
        ErrorString(FormatString("Constant buffer write of %d bytes at offset %d is outside its %d bytes", size, offset,
                                 int(entry.data.size()))
                        .c_str());
        return;
    }
    uint8_t* target = entry.data.data() + offset;
    // Writing identical bytes leaves the entry as it was and saves an upload.
    if (std::memcmp(target, data, size_t(size)) == 0)
        return;
    std::memcpy(target, data, size_t(size));
    entry.dirty = true;
}

// Variants must be registered with the same size as the target. One that is not found is stored as
// null, and Update then uses the target itself for that eye.
void ConstantBuffersGLES::SetStereoVariants(int leftName, int rightName, int targetName, int size)
{
    const int target = Find(targetName, size);
    if (target < 0)
        return;
    const int left = Find(leftName, size), right = Find(rightName, size);
    m_Entries[target]->left = left >= 0 ? m_Entries[left] : nullptr;
    m_Entries[target]->right = right >= 0 ? m_Entries[right] : nullptr;
}

void ConstantBuffersGLES::Update(int eye, bool onlyStereo)
{
    for (Entry* entry : m_Entries)
    {
        Entry* source = entry;
        if (eye == 0 || eye == 1)
        {
            // Equal variants, including two nulls, mean the entry does not differ between eyes, so
            // a stereo-only pass leaves its binding as it is.
            if (onlyStereo && entry->left == entry->right)
                continue;
            Entry* variant = eye == 0 ? entry->left : entry->right;
            // The variant's storage is bound at the target's binding point. For eye 1, a target at
            // binding 2 gets its right variant's buffer at 2.
            if (variant != nullptr)
                source = variant;
        }
        if (source->dirty)
        {
            // The GPU may still read the old storage: write into another buffer rather than wait.
            if (source->buffer->IsInFlight())
            {
                // The size is read first because the buffer goes back to the pool on the next
                // line. Old contents need no copy, as the whole CPU copy is uploaded below.
                const uint64_t size = source->buffer->GetSize();
                source->buffer->Release();
                source->buffer = BufferManagerGLES::Get().Acquire(size, kDataBufferConstant, false);
            }
            source->buffer->Upload(0, source->data.size(), source->data.data());
            source->dirty = false;
        }
        if (entry->binding >= 0)
            GetCurrentGLWrapper()->BindUniformBuffer(entry->binding, source->buffer->GetName());
    }
}

void ConstantBuffersGLES::MarkUsed()
{
    for (Entry* entry : m_Entries)
        if (entry->buffer != nullptr && entry->binding >= 0)
            entry->buffer->MarkUsed();
}

// Deleting the entries also ends all indices handed out and the left and right pointers between
// entries.
void ConstantBuffersGLES::Clear()
{
    for (Entry* entry : m_Entries)
    {
        if (entry->buffer != nullptr)
            entry->buffer->Release();
        delete entry;
    }
    m_Entries.clear();
    m_Keys.clear();
}
