#pragma once
// The classes the serialized-file fuzzer reads into and its seed writer writes:
// fields of every shape the binary layout and the safe reader know (values of
// each width, strings, arrays of values and of structures, maps, typeless data,
// identifiers, vectors), and a second class without fields.
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hashing/Hash128.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

const int32_t kFuzzObjectClassID = 9301;
const int32_t kFuzzEmptyObjectClassID = 9302;

struct FuzzPair
{
    int16_t first = 0;
    core::string second;
    static const char* GetTypeString() { return "FuzzPair"; }
    template <class V> void Transfer(V& transfer);
};

class FuzzObject : public Object
{
    DECLARE_OBJECT_CLASS(FuzzObject)
public:
    FuzzObject(MemoryLabel label, ObjectCreationMode) : Object(label) {}
    DECLARE_OBJECT_SERIALIZE()

    void Fill(int seed);

    int32_t m_Int = 0;
    uint8_t m_Byte = 0;
    double m_Double = 0.0;
    float m_Float = 0.0f;
    int64_t m_Long = 0;
    uint16_t m_Short = 0;
    core::string m_Name;
    Vector3f m_Position = Vector3f(0.0f, 0.0f, 0.0f);
    Hash128 m_Hash;
    dynamic_array<float> m_Floats = dynamic_array<float>(kMemSerialization);
    std::vector<FuzzPair> m_Pairs;
    std::map<int32_t, core::string> m_Table;
    dynamic_array<uint8_t> m_Blob = dynamic_array<uint8_t>(kMemSerialization);
    bool m_Flag = false;
};

class FuzzEmptyObject : public Object
{
    DECLARE_OBJECT_CLASS(FuzzEmptyObject)
public:
    FuzzEmptyObject(MemoryLabel label, ObjectCreationMode) : Object(label) {}
};

// The object registry with both classes registered and numbered, the standard
// type conversions, and a console that stays quiet (failed loads log on purpose).
void SetUpFuzzEnvironment();
