// The kit's bit stream.
#include "StandIns/NetKit/BitStream.h"

namespace NetKit
{
void BitStream::Reset()
{
    m_Data.clear();
    m_WriteBits = 0;
    m_ReadBits = 0;
}

void BitStream::SetData(const uint8_t* data, uint32_t byteLength)
{
    m_Data.assign(data, data + byteLength);
    m_WriteBits = byteLength * 8;
    m_ReadBits = 0;
}

void BitStream::WriteBit(bool bit)
{
    const uint32_t byte = m_WriteBits / 8;
    if (byte >= m_Data.size())
        m_Data.resize(byte + 1, 0);
    const uint8_t mask = static_cast<uint8_t>(0x80u >> (m_WriteBits % 8));
    if (bit)
        m_Data[byte] |= mask;
    else
        m_Data[byte] &= static_cast<uint8_t>(~mask);
    ++m_WriteBits;
}

bool BitStream::ReadBit(bool& bit)
{
    if (GetNumberOfUnreadBits() < 1)
        return false;
    bit = (m_Data[m_ReadBits / 8] & (0x80u >> (m_ReadBits % 8))) != 0;
    ++m_ReadBits;
    return true;
}

void BitStream::WriteBits(const uint8_t* input, uint32_t bitCount, bool rightAligned)
{
    const uint32_t wholeBytes = bitCount / 8;
    if (m_WriteBits % 8 == 0)
    {
        // Byte-aligned whole bytes go in at once.
        m_Data.resize(m_WriteBits / 8);
        m_Data.insert(m_Data.end(), input, input + wholeBytes);
        m_WriteBits += wholeBytes * 8;
    }
    else
    {
        for (uint32_t i = 0; i < wholeBytes; ++i)
            for (int b = 7; b >= 0; --b)
                WriteBit(((input[i] >> b) & 1u) != 0);
    }
    const uint32_t rest = bitCount % 8;
    const int shift = rightAligned ? 0 : static_cast<int>(8 - rest);
    for (int b = static_cast<int>(rest) - 1; b >= 0; --b)
        WriteBit(((input[wholeBytes] >> (b + shift)) & 1u) != 0);
}

bool BitStream::ReadBits(uint8_t* output, uint32_t bitCount, bool rightAligned)
{
    if (GetNumberOfUnreadBits() < bitCount)
        return false;
    const uint32_t wholeBytes = bitCount / 8;
    for (uint32_t i = 0; i < wholeBytes; ++i)
    {
        uint8_t value = 0;
        for (int b = 0; b < 8; ++b)
        {
            bool bit = false;
            ReadBit(bit);
            value = static_cast<uint8_t>((value << 1) | (bit ? 1u : 0u));
        }
        output[i] = value;
    }
    const uint32_t rest = bitCount % 8;
    if (rest != 0)
    {
        uint8_t value = 0;
        for (uint32_t b = 0; b < rest; ++b)
        {
            bool bit = false;
            ReadBit(bit);
            value = static_cast<uint8_t>((value << 1) | (bit ? 1u : 0u));
        }
        output[wholeBytes] = rightAligned ? value : static_cast<uint8_t>(value << (8 - rest));
    }
    return true;
}

void BitStream::WriteCompressedString(const std::string& text, uint32_t maxLength)
{
    uint32_t length = static_cast<uint32_t>(text.size());
    length = length < maxLength ? length : maxLength;
    length = length < 0xFFFFu ? length : 0xFFFFu;
    Write<uint16_t>(static_cast<uint16_t>(length));
    WriteBytes(text.data(), length);
}

bool BitStream::ReadCompressedString(std::string& text, uint32_t maxLength)
{
    const uint32_t start = m_ReadBits;
    uint16_t length = 0;
    if (!Read(length) || length > maxLength || length > GetNumberOfUnreadBits() / 8)
    {
        m_ReadBits = start;
        return false;
    }
    text.resize(length);
    ReadBytes(text.data(), length);
    return true;
}

void BitStream::IgnoreBits(uint32_t bitCount)
{
    SetReadOffset(m_ReadBits + bitCount);
}

void BitStream::ToNetworkOrder(const void* from, void* to, size_t size)
{
    const uint8_t* source = static_cast<const uint8_t*>(from);
    uint8_t* target = static_cast<uint8_t*>(to);
    for (size_t i = 0; i < size; ++i)
        target[i] = source[size - 1 - i];
}
} // namespace NetKit
