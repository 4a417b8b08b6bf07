// The fuzzer's classes and environment.
#include "Runtime/Serialize/Persistence/Fuzz/FuzzClasses.h"

#include <cstdarg>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/SafeRead/TypeConversionRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/IdentifierTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

// Defines how the fuzz classes are transferred, filled and registered. A single Transfer per
// structure lists the fields in one order for all visitors, so writing, reading and building a
// type tree follow the same layout. Fill derives the fields from a seed alone, so equal seeds give
// equal objects. SetUpFuzzEnvironment registers both classes through the type records defined
// here.
ObjectTypeInfo FuzzObject::s_TypeRecord;
ObjectTypeInfo FuzzEmptyObject::s_TypeRecord;

template <class V> void FuzzPair::Transfer(V& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
}

INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(FuzzPair)

template <class V> void FuzzObject::Transfer(V& transfer)
{
    transfer.Transfer(m_Int, "m_Int");
    transfer.Transfer(m_Byte, "m_Byte");
    // Pads after the single byte before the wider m_Double. Readers and writers run through the
    // same call, so a change here alters the layout for both.
    transfer.Align();
    transfer.Transfer(m_Double, "m_Double");
    transfer.Transfer(m_Float, "m_Float");
    transfer.Transfer(m_Long, "m_Long");
    transfer.Transfer(m_Short, "m_Short");
    transfer.Align();
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Position, "m_Position");
    transfer.Transfer(m_Hash, "m_Hash");
    transfer.Transfer(m_Floats, "m_Floats");
    transfer.Transfer(m_Pairs, "m_Pairs");
    transfer.Transfer(m_Table, "m_Table");
    // Carries the count both ways: a writer stores the current size, while a reader overwrites it
    // with the stored count.
    uint32_t blobSize = uint32_t(m_Blob.size());
    transfer.TransferTypelessData(blobSize, "m_Blob");
    // Must come before data() is taken below, so that the buffer has room for the bytes read.
    if constexpr (V::IsReading())
        m_Blob.resize(blobSize);
    transfer.TransferTypelessDataBytes(blobSize, m_Blob.data());
    transfer.Transfer(m_Flag, "m_Flag");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(FuzzObject)

void FuzzObject::Fill(int seed)
{
    m_Int = seed * 7;
    m_Byte = uint8_t(seed);
    m_Double = seed / 3.0;
    m_Float = seed * 0.25f;
    // Seed 1 gives 2^40, which no 32-bit field could hold.
    m_Long = int64_t(seed) << 40;
    // Keeps the low 16 bits: seed 6000 gives 66000, stored as 464.
    m_Short = uint16_t(seed * 11);
    m_Name = FormatString("fuzz %d", seed);
    m_Position = Vector3f(float(seed), 2.0f, -3.0f);
    m_Hash = Hash128(uint64_t(seed), ~uint64_t(seed));
    // The containers are cleared first so that filling the same object again does not add to the
    // old content.
    m_Floats.clear();
    // Seed 7 gives 7 % 5 = 2 and so the three values 0, 1 and 2; a seed of zero or more yields at
    // least one.
    for (int i = 0; i <= seed % 5; ++i)
        m_Floats.push_back(float(i));
    m_Pairs.clear();
    for (int i = 0; i <= seed % 3; ++i)
    {
        FuzzPair pair;
        pair.first = int16_t(i);
        pair.second = FormatString("p%d", i);
        m_Pairs.push_back(pair);
    }
    m_Table.clear();
    m_Table[seed] = "key";
    m_Table[seed + 1] = "other";
    m_Blob.clear();
    // Seeds from zero up give 5 to 8 bytes, so the length is often not a multiple of four; seed 1
    // makes six.
    for (int i = 0; i < 5 + seed % 4; ++i)
        m_Blob.push_back(uint8_t(i * 31));
    m_Flag = seed % 2 == 0;
}

static bool QuietConsole(int, const char*, va_list)
{
    return false;
}

void SetUpFuzzEnvironment()
{
    // Installed first so that messages logged by the steps below already reach the hook.
    SetConsoleHook(&QuietConsole);
    InitializeObjectRegistry();
    CreateTypeConversionRegistry();
    RegisterStandardTypeConversions();
    ObjectTypeRegistry* registry = GetObjectTypeRegistry();
    registry->RegisterType(MakeClassRegistrationDesc(FuzzObject::s_TypeRecord, Object::GetClassTypeRecord(),
                                                     "FuzzObject", "", kFuzzObjectClassID, sizeof(FuzzObject),
                                                     &ProduceObjectOfClass<FuzzObject>, false));
    registry->RegisterType(MakeClassRegistrationDesc(
        FuzzEmptyObject::s_TypeRecord, Object::GetClassTypeRecord(), "FuzzEmptyObject", "", kFuzzEmptyObjectClassID,
        sizeof(FuzzEmptyObject), &ProduceObjectOfClass<FuzzEmptyObject>, false));
    // Runs after both registrations so that both classes are present when indices are given out.
    registry->AssignRuntimeTypeIndices();
}
