// Records of the vector value types.
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
KestromClass* Vector3::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<Vector3>(CoreModuleImage(), "OrvixEngine", "Vector3", nullptr,
                                                                   kKestromClassValueType, 0x102109)
                                       .Field<&Vector3::x>("x")
                                       .Field<&Vector3::y>("y")
                                       .Field<&Vector3::z>("z")
                                       .Done();
    return s_Class;
}

KestromClass* Quaternion::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<Quaternion>(CoreModuleImage(), "OrvixEngine", "Quaternion",
                                                                      nullptr, kKestromClassValueType, 0x102109)
                                       .Field<&Quaternion::x>("x")
                                       .Field<&Quaternion::y>("y")
                                       .Field<&Quaternion::z>("z")
                                       .Field<&Quaternion::w>("w")
                                       .Done();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_Registrar(
    []
    {
        Vector3::ManagedClass();
        Quaternion::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
