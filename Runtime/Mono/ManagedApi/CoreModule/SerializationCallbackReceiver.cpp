/*
 * Defines the managed interface for serialization callbacks once, on first request, and has the
 * image registrar ask for it so that it exists without any script naming it.
 */
#include "Runtime/Mono/ManagedApi/CoreModule/SerializationCallbackReceiver.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
KestromClass* SerializationCallbackReceiverInterface()
{
    static KestromClass* s_Class = [] {
        KestromClass* klass = KestromDefineClass(CoreModuleImage(), "OrvixEngine", "ISerializationCallbackReceiver",
                                                 nullptr, kKestromClassInterface | kKestromClassAbstract, 0xA1);
        // An interface method has no body, so both are marked virtual and abstract and get a null
        // function pointer; the implementing class supplies the code.
        const uint32_t interfaceMethod = kKestromMethodVirtual | kKestromMethodAbstract;
        KestromAddMethod(klass, "OnBeforeSerialize", nullptr, {}, interfaceMethod, nullptr);
        KestromAddMethod(klass, "OnAfterDeserialize", nullptr, {}, interfaceMethod, nullptr);
        return klass;
    }();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_SerializationCallbackReceiverRegistrar([] { SerializationCallbackReceiverInterface(); });
} // namespace
} // namespace OrvixEngine
