// The standard conversions between stored and expected field types.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/Serialize/SafeRead/TypeConversionRegistry.h"

// Stored bools are read as their byte: any value may be stored.
template <class Stored> using StoredRepresentation = std::conditional_t<std::is_same_v<Stored, bool>, uint8_t, Stored>;

// The read covers the width of the stored type, not of the expected one, so ReadCurrentValue swaps
// exactly the bytes the field occupies in big-endian data.
template <class Stored> static StoredRepresentation<Stored> ReadStored(SafeReadTransfer& transfer)
{
    StoredRepresentation<Stored> value{};
    transfer.ReadCurrentValue(&value, sizeof(value));
    return value;
}

// Widened with sign extension from signed stored types, zero extension from
// the others, then truncated to the expected width; non-zero gives bool 1,
// except that bool to bool keeps the stored byte.
template <class Stored, class Expected> static bool ConvertInteger(void* data, SafeReadTransfer& transfer)
{
    // A stored UInt8 200 wanted as SInt8 widens to 200 and is cut to the byte 0xC8, which is -56.
    // A stored SInt8 -1 wanted as UInt64 sign-extends to sixteen F digits.
    const StoredRepresentation<Stored> stored = ReadStored<Stored>(transfer);
    uint64_t wide;
    if constexpr (std::is_signed_v<Stored>)
        wide = static_cast<uint64_t>(static_cast<int64_t>(stored));
    else
        wide = static_cast<uint64_t>(stored);
    // The test for zero runs on the widened value, so a stored 0x0100 gives 1 although its low
    // byte is 0.
    if constexpr (std::is_same_v<Expected, bool>)
    {
        const uint8_t byte = std::is_same_v<Stored, bool> ? uint8_t(wide) : uint8_t(wide != 0);
        memcpy(data, &byte, 1);
    }
    else
    {
        const Expected result = static_cast<Expected>(wide);
        memcpy(data, &result, sizeof(result));
    }
    return true;
}

template <class Stored, class Expected> static bool ConvertFloat(void* data, SafeReadTransfer& transfer)
{
    const Expected result = static_cast<Expected>(ReadStored<Stored>(transfer));
    memcpy(data, &result, sizeof(result));
    return true;
}

// A class ID; -1 (0xFFFF from 16-bit unsigned storage) is no type.
template <class Stored> static bool ConvertClassID(void* data, SafeReadTransfer& transfer)
{
    const Stored stored = ReadStored<Stored>(transfer);
    const void* type = nullptr;
    const ClassIDResolverFunction resolve = GetClassIDResolver();
    // For int16_t and int32_t the excluded value is -1, for uint16_t it is 65535 and for uint32_t
    // 0xFFFFFFFF. Without a resolver, or for an excluded value, null is still written and the
    // field counts as read.
    if (stored != static_cast<Stored>(-1) && resolve != nullptr)
        type = resolve(static_cast<int32_t>(stored));
    memcpy(data, &type, sizeof(type));
    return true;
}

// The fold over the comma operator registers one conversion per expected type. Nothing checks that
// storedName names Stored, so the caller must pair them correctly.
template <class Stored, class... Expected> static void RegisterIntegerRow(const char* storedName)
{
    (RegisterTypeConversion(storedName, SerializeTraits<Expected>::GetTypeString(), &ConvertInteger<Stored, Expected>),
     ...);
}

template <class Stored> static void RegisterIntegerRowForAll(const char* storedName)
{
    RegisterIntegerRow<Stored, uint64_t, int64_t, int32_t, uint32_t, uint16_t, int16_t, uint8_t, int8_t, bool>(
        storedName);
}

// The eight integer rows hold nine expected types each. There is no row for a stored SInt64, so
// such a field keeps its value unless it is wanted as SInt64 itself.
void RegisterStandardTypeConversions()
{
    RegisterTypeConversion("float", "double", &ConvertFloat<float, double>);
    RegisterTypeConversion("double", "float", &ConvertFloat<double, float>);
    RegisterTypeConversion("int", "float", &ConvertFloat<int32_t, float>);

    RegisterIntegerRowForAll<uint64_t>("UInt64");
    RegisterIntegerRowForAll<int32_t>("int");
    RegisterIntegerRowForAll<uint32_t>("unsigned int");
    RegisterIntegerRowForAll<uint16_t>("UInt16");
    RegisterIntegerRowForAll<int16_t>("SInt16");
    RegisterIntegerRowForAll<uint8_t>("UInt8");
    RegisterIntegerRowForAll<int8_t>("SInt8");
    RegisterIntegerRowForAll<bool>("bool");

    // The four storage types differ only in width and sign; each instantiation compares with its
    // own -1 before the ID is widened to int32_t for the resolver.
    RegisterTypeConversion("SInt16", "Type*", &ConvertClassID<int16_t>);
    RegisterTypeConversion("UInt16", "Type*", &ConvertClassID<uint16_t>);
    RegisterTypeConversion("int", "Type*", &ConvertClassID<int32_t>);
    RegisterTypeConversion("unsigned int", "Type*", &ConvertClassID<uint32_t>);
}
