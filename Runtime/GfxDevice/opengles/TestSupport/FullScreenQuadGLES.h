#pragma once
// Rendering tests: a quad over the whole clip space (position, then the first texture coordinates
// running 0..1), kept in device buffers and drawn as two indexed triangles through DrawBuffers.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"

class FullScreenQuadGLES
{
public:
    // clockwise: the triangles' winding on screen (the device takes clockwise faces as front faces).
    FullScreenQuadGLES(GfxDevice& device, bool clockwise) : m_Device(device)
    {
        const float vertices[] = {-1, -1, 0, 0, 0, 1, -1, 0, 1, 0, 1, 1, 0, 1, 1, -1, 1, 0, 0, 1};
        const uint16_t counterClockwise[] = {0, 1, 2, 0, 2, 3};
        const uint16_t clockwiseOrder[] = {0, 2, 1, 0, 3, 2};
        GfxBufferDesc desc;
        desc.size = sizeof(vertices);
        desc.target = kGfxBufferTargetVertex;
        m_VertexBuffer = m_Device.CreateBuffer(desc, vertices, 0);
        desc.size = sizeof(counterClockwise);
        desc.target = kGfxBufferTargetIndex;
        m_IndexBuffer = m_Device.CreateBuffer(desc, clockwise ? clockwiseOrder : counterClockwise, 0);
        VertexChannelsLayout layout;
        layout.channels[0] = {0, 0, kVertexFormatFloat32, 3};
        layout.channels[3] = {0, 12, kVertexFormatFloat32, 2};
        m_Declaration = m_Device.GetVertexDeclaration(layout);
    }
    ~FullScreenQuadGLES()
    {
        m_Device.DeleteBuffer(m_VertexBuffer);
        m_Device.DeleteBuffer(m_IndexBuffer);
    }
    FullScreenQuadGLES(const FullScreenQuadGLES&) = delete;
    FullScreenQuadGLES& operator=(const FullScreenQuadGLES&) = delete;

    void Draw()
    {
        const VertexStreamSource stream{m_VertexBuffer, 20};
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        range.instanceCount = 1;
        m_Device.DrawBuffers(m_IndexBuffer, &stream, 1, &range, 1, m_Declaration, 1);
    }

private:
    GfxDevice& m_Device;
    GfxBuffer* m_VertexBuffer = nullptr;
    GfxBuffer* m_IndexBuffer = nullptr;
    VertexDeclaration* m_Declaration = nullptr;
};
