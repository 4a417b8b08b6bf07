/*
 * Appends bytes to an array the caller owns through small chained writers, from which the
 * whole-record methods are built. A record opens with Begin, which pads the stream and writes the
 * kind; its fields then follow in call order with no automatic padding, so a record method must
 * write its own gaps as zeros. The writer keeps no position of its own: alignment comes from the
 * stream's current size, so offsets count from the start of the stream and writing can continue
 * after bytes already there.
 */
#pragma once
// Lays command records out in a buffer's stream byte for byte as the executor reads them: the
// tests', fuzz seeds' and benchmarks' recorder. Records are written field by field at the offsets
// of the stream layout, never as structs, so that the layout is what the bytes show.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Graphics/Camera/RenderCommandStream.h"

class RenderCommandStreamWriter
{
public:
    // Keeps a reference and does not clear the array, so the stream must outlive the writer and
    // existing records stay in front.
    explicit RenderCommandStreamWriter(dynamic_array<uint8_t>& stream) : m_Stream(stream) {}

    // The kind at the next 4-byte boundary and the payload at its boundary.
    RenderCommandStreamWriter& Begin(int32_t kind)
    {
        // The previous record may end off a boundary: a stream of 13 bytes is padded to 16 and the
        // kind takes bytes 16 to 19.
        Align(4);
        Int(kind);
        // After a kind at 16 to 19, an address kind pads from 20 to 24, while one at 20 to 23
        // needs no padding. The range test comes before the lookup, so a kind outside the table
        // can still be written; it gets 4, which adds nothing here.
        Align(kind >= 0 && kind < kRenderCommandKindCount && IsAddressRenderCommand(kind) ? 8 : 4);
        return *this;
    }
    // Copies the value as it lies in memory, so the byte order is the machine's own. Like the
    // other scalar writers it does not align first.
    RenderCommandStreamWriter& Int(int32_t value) { return Bytes(&value, 4); }
    RenderCommandStreamWriter& Float(float value) { return Bytes(&value, 4); }
    RenderCommandStreamWriter& Short(int16_t value) { return Bytes(&value, 2); }
    RenderCommandStreamWriter& Byte(uint8_t value) { return Bytes(&value, 1); }
    // Relies on Begin for the 8-byte boundary.
    RenderCommandStreamWriter& Address(uint64_t value) { return Bytes(&value, 8); }
    // Sixteen floats of 4 bytes, in the matrix's storage order.
    RenderCommandStreamWriter& Matrix(const Matrix4x4f& matrix) { return Bytes(matrix.GetPtr(), 64); }
    RenderCommandStreamWriter& Floats(std::initializer_list<float> values)
    {
        for (float value : values)
            Float(value);
        return *this;
    }
    RenderCommandStreamWriter& Ints(std::initializer_list<int32_t> values)
    {
        for (int32_t value : values)
            Int(value);
        return *this;
    }
    RenderCommandStreamWriter& Zeros(size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            m_Stream.push_back(0);
        return *this;
    }
    // The typed writers end here. The data is copied before the call returns, but it must not
    // point into the stream itself, because push_back may move the array's storage.
    RenderCommandStreamWriter& Bytes(const void* data, size_t count)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < count; ++i)
            m_Stream.push_back(bytes[i]);
        return *this;
    }
    // Adds nothing when the size is already a multiple. The alignment must not be zero, as it is
    // the divisor.
    RenderCommandStreamWriter& Align(size_t alignment)
    {
        while (m_Stream.size() % alignment != 0)
            m_Stream.push_back(0);
        return *this;
    }

    // Whole records of the common kinds.
    RenderCommandStreamWriter& DrawRenderer(int32_t material, int16_t subMesh, uint16_t pass, int32_t entry)
    {
        // The cast keeps the 16 bits, so pass 65535 is stored as the bytes of -1. The two shorts
        // fill 4 bytes together, which keeps the entry on a 4-byte boundary.
        Begin(kRenderCommandDrawRenderer).Int(material).Short(subMesh).Short(int16_t(pass));
        return Int(entry);
    }
    RenderCommandStreamWriter& DrawMesh(const Matrix4x4f& world, int32_t material, uint16_t subMesh, int16_t pass,
                                        int32_t block, int32_t entry)
    {
        // Signedness is the reverse of DrawRenderer: here the sub-mesh is unsigned and the pass
        // signed. The payload is 64 + 4 + 2 + 2 + 4 + 4 = 80 bytes.
        Begin(kRenderCommandDrawMesh).Matrix(world).Int(material).Short(int16_t(subMesh)).Short(pass);
        return Int(block).Int(entry);
    }
    RenderCommandStreamWriter& SetRenderTarget(int32_t texture, int32_t builtinType, int32_t nameID, int32_t mip = 0,
                                               int32_t face = -1, int32_t layer = 0)
    {
        return Begin(kRenderCommandSetRenderTarget).Ints({texture, builtinType, nameID, mip, face, layer});
    }
    // Width, height, colour format and filter mode; the descriptor's other fields at their defaults.
    RenderCommandStreamWriter& GetTempRT(int32_t nameID, int32_t width, int32_t height, int32_t colorFormat = 0,
                                         int32_t filterMode = 1)
    {
        Begin(kRenderCommandGetTempRT).Int(nameID);
        // Eleven integers whose order is the layout; the colour format is the fifth. With the
        // name, the filter mode, one byte and three zeros the payload is 56 bytes.
        Ints({width, height, 1, 1, colorFormat, 2, 2, 2, 0, 0, 0});
        return Int(filterMode).Byte(0).Zeros(3);
    }
    RenderCommandStreamWriter& ReleaseTempRT(int32_t nameID) { return Begin(kRenderCommandReleaseTempRT).Int(nameID); }
    RenderCommandStreamWriter& SetGlobalFloat(int32_t nameID, float value)
    {
        return Begin(kRenderCommandSetGlobalFloat).Int(nameID).Float(value);
    }
    RenderCommandStreamWriter& SetGlobalVector(int32_t nameID, float x, float y, float z, float w)
    {
        return Begin(kRenderCommandSetGlobalVector).Int(nameID).Floats({x, y, z, w});
    }
    RenderCommandStreamWriter& SetGlobalMatrix(int32_t nameID, const Matrix4x4f& value)
    {
        return Begin(kRenderCommandSetGlobalMatrix).Int(nameID).Matrix(value);
    }
    RenderCommandStreamWriter& SetGlobalTexture(int32_t nameID, int32_t texture, int32_t builtinType, int32_t tempID)
    {
        return Begin(kRenderCommandSetGlobalTexture).Ints({nameID, texture, builtinType, tempID});
    }
    RenderCommandStreamWriter& SetGlobalFloatArray(int32_t nameID, std::initializer_list<float> values)
    {
        // The count precedes the values, so three floats make 4 + 4 + 12 = 20 bytes and an empty
        // list writes a count of 0 and nothing after it.
        return Begin(kRenderCommandSetGlobalFloatArray).Int(nameID).Int(int32_t(values.size())).Floats(values);
    }
    RenderCommandStreamWriter& SetKeyword(int32_t keyword, bool enable)
    {
        return Begin(kRenderCommandSetKeyword).Int(keyword).Byte(enable ? 1 : 0).Zeros(3);
    }
    RenderCommandStreamWriter& SetViewProjectionMatrices(const Matrix4x4f& projection, const Matrix4x4f& view,
                                                         bool projectionGiven, bool viewGiven)
    {
        Begin(kRenderCommandSetViewProjectionMatrices).Matrix(projection).Matrix(view);
        // Two flag bytes and two zeros bring the payload to 132 bytes, a multiple of 4.
        return Byte(projectionGiven ? 1 : 0).Byte(viewGiven ? 1 : 0).Zeros(2);
    }
    RenderCommandStreamWriter& SetDepthBias(float bias, float slopeBias)
    {
        return Begin(kRenderCommandSetDepthBias).Float(bias).Float(slopeBias);
    }
    RenderCommandStreamWriter& SetViewport(int32_t x, int32_t y, int32_t width, int32_t height)
    {
        return Begin(kRenderCommandSetViewport).Ints({x, y, width, height});
    }
    RenderCommandStreamWriter& PluginEvent(uint64_t callback, int32_t eventID)
    {
        // The closing zeros round 8 + 4 bytes up to 16, so the payload ends on an 8-byte boundary
        // if it began on one.
        return Begin(kRenderCommandPluginEvent).Address(callback).Int(eventID).Zeros(4);
    }

private:
    dynamic_array<uint8_t>& m_Stream;
};
