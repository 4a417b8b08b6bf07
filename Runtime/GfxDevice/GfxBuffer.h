#pragma once
// A device buffer: intrusive links of the device buffer list, its description
// and the compute-buffer ID compute shaders bind it by. Backends derive from it.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct GfxListLink
{
    GfxListLink* prev = nullptr;
    GfxListLink* next = nullptr;

    bool IsInList() const { return prev != nullptr; }
    void InsertAfter(GfxListLink& position);
    void RemoveFromList();
};

class GfxBuffer : public GfxListLink
{
public:
    explicit GfxBuffer(const GfxBufferDesc& desc) : m_Desc(desc) {}
    virtual ~GfxBuffer() = default;

    const GfxBufferDesc& GetDesc() const { return m_Desc; }
    uint64_t GetSize() const { return m_Desc.size; }
    ComputeBufferID GetComputeBufferID() const { return m_ComputeBufferID; }
    void SetComputeBufferID(ComputeBufferID id) { m_ComputeBufferID = id; }

protected:
    GfxBufferDesc m_Desc;
    ComputeBufferID m_ComputeBufferID = 0;
};

// Holds one buffer and deletes it on the engine device when it goes.
class GfxBufferHandle
{
public:
    GfxBufferHandle() = default;
    ~GfxBufferHandle();
    GfxBufferHandle(const GfxBufferHandle&) = delete;
    GfxBufferHandle& operator=(const GfxBufferHandle&) = delete;

    void Set(GfxBuffer* buffer) { m_Buffer = buffer; }
    GfxBuffer* Get() const { return m_Buffer; }

private:
    int32_t m_OwnerWord = 0;
    GfxBuffer* m_Buffer = nullptr;
};
