#pragma once
// Vertex formats declared by engine units at static-initialisation time and
// filled in once the graphics device exists.
#include <cstdint>

class MeshVertexFormat;

class StaticVertexFormat
{
public:
    // Declared as a static object; joins the global holder list.
    explicit StaticVertexFormat(uint32_t channelMask);
    StaticVertexFormat(const StaticVertexFormat&) = delete;
    StaticVertexFormat& operator=(const StaticVertexFormat&) = delete;

    uint32_t GetChannelMask() const { return m_ChannelMask; }
    // Null before graphics start.
    MeshVertexFormat* GetVertexFormat() const { return m_Format; }

private:
    friend void InitializeStaticVertexFormats();
    friend void ResetStaticVertexFormats();
    uint32_t m_ChannelMask;
    MeshVertexFormat* m_Format = nullptr;
    StaticVertexFormat* m_Next = nullptr;
};

// Graphics start: one single-stream default-format layout per holder.
void InitializeStaticVertexFormats();
// Every holder back to null (manager cleanup, tests).
void ResetStaticVertexFormats();
