#pragma once
// Packs and unpacks network view state with one sequence of Serialize calls. In delta mode every
// field is compared with the last state: unchanged fields cost one change bit, and the new last
// state is built as it goes, so that both ends keep the same reference.
#include <cstdint>
#include <vector>

#include "Modules/Web/Networking/NetworkViewID.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

namespace NetKit
{
class BitStream;
}

class StatePacker
{
public:
    // `newState` null: no delta. `previous` may be null (all zeros).
    StatePacker(NetKit::BitStream& stream, const uint8_t* previous, std::vector<uint8_t>* newState,
                int32_t previousSize, bool reading);

    void Serialize(bool& value);
    void Serialize(uint8_t& value);
    void Serialize(int32_t& value);
    void Serialize(float& value, float maxDelta);
    void Serialize(Vector3f& value, float maxDelta);
    void Serialize(Quaternionf& value, float maxDelta);
    void Serialize(NetworkViewID& value);
    // A run of bytes whose length both ends know.
    void Serialize(uint8_t* bytes, int32_t length);

    bool IsReading() const { return m_Reading; }
    bool IsDelta() const { return m_NewState != nullptr; }
    bool HasWritten() const { return m_Written; }
    bool IsOk() const { return m_Ok; }
    // The bits a reader has not taken yet.
    uint32_t GetUnreadBits() const;
    int32_t GetNewStateLength() const { return m_NewStateLength; }

private:
    // The next `size` bytes of the previous state (zeros past its end); the position moves on.
    void ReadPrevious(void* value, int32_t size);
    void AppendNewState(const void* value, int32_t size);
    template <class T> void SerializeNumber(T& value, bool (*changed)(const T&, const T&, float), float maxDelta);

    NetKit::BitStream& m_Stream;
    int32_t m_PreviousPosition = 0;
    const uint8_t* m_Previous;
    int32_t m_PreviousSize;
    std::vector<uint8_t>* m_NewState;
    int32_t m_NewStateLength = 0;
    bool m_Written = false;
    bool m_Reading;
    bool m_Ok = true;
};
