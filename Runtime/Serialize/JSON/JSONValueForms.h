#pragma once
// Values whose JSON form differs from their binary one. JSONValueForm<T>
// replaces the type's SerializeTraits transfer inside the JSON visitors;
// JSONTypeName<T> gives the type name under which the reader looks up old
// member names when it differs from the binary type name.
#include <cstdint>
#include <type_traits>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Utilities/RectInt.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

class Gradient;

template <class T> struct JSONValueForm
{
    static constexpr bool kDefined = false;
};

template <class T> struct JSONTypeName
{
    static const char* Get(const T& data) { return SerializeTraits<T>::GetTypeString(&data); }
};

// The binary layout keeps the key type's historical name; JSON knows it as "Gradient".
template <> struct JSONTypeName<Gradient>
{
    static const char* Get(const Gradient&) { return "Gradient"; }
};

// The 32-bit colour: four byte members instead of one packed word.
template <> struct JSONValueForm<PackedColorRGBA>
{
    static constexpr bool kDefined = true;
    template <class V> static void Transfer(PackedColorRGBA& data, V& transfer)
    {
        transfer.Transfer(data.r, "r");
        transfer.Transfer(data.g, "g");
        transfer.Transfer(data.b, "b");
        transfer.Transfer(data.a, "a");
    }
};

template <> struct JSONValueForm<RectInt>
{
    static constexpr bool kDefined = true;
    template <class V> static void Transfer(RectInt& data, V& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.width, "width");
        transfer.Transfer(data.height, "height");
    }
};
template <> struct JSONTypeName<RectInt>
{
    static const char* Get(const RectInt&) { return "RectInt"; }
};

// Values the JSON visitors convert themselves instead of running a transfer function.
template <class T>
inline constexpr bool kIsJSONScalar =
    std::is_same_v<T, bool> || std::is_same_v<T, char> || std::is_same_v<T, int8_t> || std::is_same_v<T, uint8_t> ||
    std::is_same_v<T, int16_t> || std::is_same_v<T, uint16_t> || std::is_same_v<T, int32_t> ||
    std::is_same_v<T, uint32_t> || std::is_same_v<T, int64_t> || std::is_same_v<T, uint64_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, core::string>;
