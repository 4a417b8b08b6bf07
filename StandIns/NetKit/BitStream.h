#pragma once
// The kit's bit stream: bits written and read most significant bit first within each byte, a final
// partial byte of a field taken from (and given back in) its low bits, and the engine's integers
// and floats in network byte order on top.
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace NetKit
{
class BitStream
{
public:
    BitStream() = default;
    // A copy of the bytes, ready to be read from the start.
    BitStream(const uint8_t* data, uint32_t byteLength) { SetData(data, byteLength); }

    // Empties the stream.
    void Reset();
    // Replaces the content with a copy of the bytes and rewinds the reader.
    void SetData(const uint8_t* data, uint32_t byteLength);
    void ResetReadPointer() { m_ReadBits = 0; }
    void ResetWritePointer() { m_WriteBits = 0; }

    // `bitCount` bits from `input`: whole bytes in memory order, then the low bits of a last
    // partial byte (its high bits when not `rightAligned`, as in a stream's own data).
    void WriteBits(const uint8_t* input, uint32_t bitCount, bool rightAligned = true);
    // The reverse: whole bytes, then a last partial byte into its low bits (its high bits when not
    // `rightAligned`), the other bits zero. False, with nothing consumed, when fewer bits remain.
    bool ReadBits(uint8_t* output, uint32_t bitCount, bool rightAligned = true);
    void WriteBit(bool bit);
    bool ReadBit(bool& bit);
    // Moves the reader on; past the end it stops there.
    void IgnoreBits(uint32_t bitCount);
    void WriteBytes(const void* input, uint32_t byteCount)
    {
        WriteBits(static_cast<const uint8_t*>(input), byteCount * 8);
    }
    bool ReadBytes(void* output, uint32_t byteCount) { return ReadBits(static_cast<uint8_t*>(output), byteCount * 8); }

    // Integers and floats in network byte order; bool as one bit.
    template <class T> void Write(T value)
    {
        if constexpr (std::is_same_v<T, bool>)
            WriteBit(value);
        else
        {
            static_assert(std::is_arithmetic_v<T>, "numbers only");
            uint8_t bytes[sizeof(T)];
            ToNetworkOrder(&value, bytes, sizeof(T));
            WriteBits(bytes, sizeof(T) * 8);
        }
    }
    template <class T> bool Read(T& value)
    {
        if constexpr (std::is_same_v<T, bool>)
            return ReadBit(value);
        else
        {
            static_assert(std::is_arithmetic_v<T>, "numbers only");
            uint8_t bytes[sizeof(T)];
            if (!ReadBits(bytes, sizeof(T) * 8))
                return false;
            ToNetworkOrder(bytes, &value, sizeof(T));
            return true;
        }
    }

    // The kit's strings: a 16-bit length, then the bytes (not entropy-coded here). A text longer
    // than `maxLength` goes out cut to it; a read refuses a length above `maxLength` or beyond the
    // stream, consuming nothing.
    void WriteCompressedString(const std::string& text, uint32_t maxLength);
    bool ReadCompressedString(std::string& text, uint32_t maxLength);

    uint32_t GetNumberOfBitsUsed() const { return m_WriteBits; }
    uint32_t GetNumberOfBytesUsed() const { return (m_WriteBits + 7) / 8; }
    uint32_t GetNumberOfUnreadBits() const { return m_WriteBits > m_ReadBits ? m_WriteBits - m_ReadBits : 0; }
    uint32_t GetReadOffset() const { return m_ReadBits; }
    void SetReadOffset(uint32_t bits) { m_ReadBits = bits < m_WriteBits ? bits : m_WriteBits; }
    const uint8_t* GetData() const { return m_Data.data(); }

private:
    // Reverses the bytes on this little-endian host (network order is big-endian).
    static void ToNetworkOrder(const void* from, void* to, size_t size);

    std::vector<uint8_t> m_Data;
    uint32_t m_WriteBits = 0;
    uint32_t m_ReadBits = 0;
};
} // namespace NetKit
