#pragma once
// Bone matrices of a skinned mesh on the GPU; backends derive from it.
#include "Runtime/GfxDevice/GfxBuffer.h"

class GPUSkinPoseBuffer
{
public:
    virtual ~GPUSkinPoseBuffer() = default;
    GfxBuffer* GetBuffer() const { return m_Buffer; }
    void SetBuffer(GfxBuffer* buffer) { m_Buffer = buffer; }

private:
    GfxBuffer* m_Buffer = nullptr;
};
