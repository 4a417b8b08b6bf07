// Records of the legacy networking's managed types; BitStream's calls go to the networking module.
#include "Runtime/Mono/ManagedApi/CoreModule/NetworkTypes.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace
{
// Binds the legacy networking types to the script runtime. Three value types contribute only field
// records, while BitStream, a reference type, also publishes methods that forward to engine calls
// bound by name in the constants below. A script's call reaches a BitStream member, which passes
// itself and the caller's pointer straight to the matching engine call and keeps no state of its
// own. Each ManagedClass builds its record on the first call and returns the same pointer
// afterwards; the registrar at the end requests all four.
const InstanceInternalCall<bool(BitStream*)> s_IsReading("OrvixEngine.BitStream::get_isReading");
const InstanceInternalCall<bool(BitStream*)> s_IsWriting("OrvixEngine.BitStream::get_isWriting");
const InstanceInternalCall<void(BitStream*, bool*)> s_SerializeBool("OrvixEngine.BitStream::Serializeb");
const InstanceInternalCall<void(BitStream*, int32_t*)> s_SerializeInt("OrvixEngine.BitStream::Serializei");
const InstanceInternalCall<void(BitStream*, float*, float)> s_SerializeFloat("OrvixEngine.BitStream::Serializef");
// The vector, quaternion and view ID forms bind to names with the INTERNAL_CALL_ prefix, unlike
// the bool, int and float forms. The strings are the lookup keys, so a changed suffix letter would
// bind a different call or none.
const InstanceInternalCall<void(BitStream*, Vector3*, float)>
    s_SerializeVector("OrvixEngine.BitStream::INTERNAL_CALL_Serializev");
const InstanceInternalCall<void(BitStream*, Quaternion*, float)>
    s_SerializeQuaternion("OrvixEngine.BitStream::INTERNAL_CALL_Serializeq");
const InstanceInternalCall<void(BitStream*, NetworkViewID*)>
    s_SerializeViewID("OrvixEngine.BitStream::INTERNAL_CALL_Serializen");
} // namespace

KestromClass* NetworkPlayer::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<NetworkPlayer>(CoreModuleImage(), "OrvixEngine", "NetworkPlayer", nullptr,
                                              kKestromClassValueType, 0x102109)
            .Field<&NetworkPlayer::index>("index")
            .Done();
    return s_Class;
}

KestromClass* NetworkViewID::ManagedClass()
{
    // The recorded field names are a, b and c, not the C++ member names. Code that looks a field
    // up by name has to use the recorded ones.
    static KestromClass* s_Class =
        ManagedClassDefinition<NetworkViewID>(CoreModuleImage(), "OrvixEngine", "NetworkViewID", nullptr,
                                              kKestromClassValueType, 0x102109)
            .Field<&NetworkViewID::m_LevelPrefix>("a")
            .Field<&NetworkViewID::m_ID>("b")
            .Field<&NetworkViewID::m_Type>("c")
            .Done();
    return s_Class;
}

KestromClass* NetworkMessageInfo::ManagedClass()
{
    // The sender and view ID are stored inline, not as references: 8 bytes of time stamp, 4 of
    // sender and 12 of view ID make the 24 bytes the header asserts, with the view ID at offset
    // 12.
    static KestromClass* s_Class =
        ManagedClassDefinition<NetworkMessageInfo>(CoreModuleImage(), "OrvixEngine", "NetworkMessageInfo", nullptr,
                                                   kKestromClassValueType, 0x102109)
            .Field<&NetworkMessageInfo::m_TimeStamp>("m_TimeStamp")
            .Field<&NetworkMessageInfo::m_Sender>("m_Sender")
            .Field<&NetworkMessageInfo::m_ViewID>("m_ViewID")
            .Done();
    return s_Class;
}

KestromClass* BitStream::ManagedClass()
{
    // Serialize has six overloads, so its bare address is ambiguous as a template argument. Each
    // typedef picks one by its exact signature, and a new overload needs its own typedef and
    // Method line. All six are recorded under one managed name and differ only in their
    // parameters.
    typedef void (BitStream::*SerializeBool)(bool*);
    typedef void (BitStream::*SerializeInt)(int32_t*);
    typedef void (BitStream::*SerializeFloat)(float*, float);
    typedef void (BitStream::*SerializeVector)(Vector3*, float);
    typedef void (BitStream::*SerializeQuaternion)(Quaternion*, float);
    typedef void (BitStream::*SerializeViewID)(NetworkViewID*);
    static KestromClass* s_Class =
        ManagedClassDefinition<BitStream>(CoreModuleImage(), "OrvixEngine", "BitStream", nullptr)
            .Field<&BitStream::m_Ptr>("m_Ptr")
            .Method<&BitStream::get_isReading>("get_isReading")
            .Method<&BitStream::get_isWriting>("get_isWriting")
            .Method<static_cast<SerializeBool>(&BitStream::Serialize)>("Serialize")
            .Method<static_cast<SerializeInt>(&BitStream::Serialize)>("Serialize")
            .Method<static_cast<SerializeFloat>(&BitStream::Serialize)>("Serialize")
            .Method<static_cast<SerializeVector>(&BitStream::Serialize)>("Serialize")
            .Method<static_cast<SerializeQuaternion>(&BitStream::Serialize)>("Serialize")
            .Method<static_cast<SerializeViewID>(&BitStream::Serialize)>("Serialize")
            .Done();
    return s_Class;
}

bool BitStream::get_isReading()
{
    return s_IsReading(this);
}

bool BitStream::get_isWriting()
{
    return s_IsWriting(this);
}

// The value travels by pointer in every overload, so one script routine can serve both directions:
// the engine call works on the caller's own variable.
void BitStream::Serialize(bool* value)
{
    s_SerializeBool(this, value);
}

void BitStream::Serialize(int32_t* value)
{
    s_SerializeInt(this, value);
}

// maxDelta goes to the engine unchanged, here and in the vector and quaternion forms; no range
// check happens on this side.
void BitStream::Serialize(float* value, float maxDelta)
{
    s_SerializeFloat(this, value, maxDelta);
}

void BitStream::Serialize(Vector3* value, float maxDelta)
{
    s_SerializeVector(this, value, maxDelta);
}

void BitStream::Serialize(Quaternion* value, float maxDelta)
{
    s_SerializeQuaternion(this, value, maxDelta);
}

void BitStream::Serialize(NetworkViewID* value)
{
    s_SerializeViewID(this, value);
}

namespace
{
// Requesting the classes here records them even if no native code ever asks for one.
const KestromImageRegistrar s_NetworkTypesRegistrar(
    []
    {
        NetworkPlayer::ManagedClass();
        NetworkViewID::ManagedClass();
        NetworkMessageInfo::ManagedClass();
        BitStream::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
