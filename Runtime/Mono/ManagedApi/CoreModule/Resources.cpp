// The resources class's record and its calls into the engine.
#include "Runtime/Mono/ManagedApi/CoreModule/Resources.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace
{
// Publishes resource loading to scripts and forwards the typed calls to engine functions bound by
// name. A path and a managed type go in, and the engine's object or array comes back untouched,
// with no caching or checking on this side. ManagedClass builds the class record once, and the
// registrar at the end triggers that.
const InternalCall<Object*(KestromString*, ManagedSystemType*)> s_Load("OrvixEngine.Resources::Load");
const InternalCall<ManagedArray<Object*>*(KestromString*, ManagedSystemType*)>
    s_LoadAll("OrvixEngine.Resources::LoadAll");
// The type comes first here and the path second, the reverse of the two loads above. The signature
// has to keep this order, as does the wrapper that calls it.
const InternalCall<Object*(ManagedSystemType*, KestromString*)>
    s_GetBuiltinResource("OrvixEngine.Resources::GetBuiltinResource");
} // namespace

KestromClass* Resources::ManagedClass()
{
    // Load has two overloads, so a bare member address would be ambiguous; these pointer types
    // select the one to register. Both go under the name "Load" and differ only in their
    // parameters.
    typedef Object* (*LoadOfType)(KestromString*, ManagedSystemType*);
    typedef Object* (*LoadAny)(KestromString*);
    typedef Object* (*BuiltinOfType)(ManagedSystemType*, KestromString*);
    static KestromClass* s_Class =
        ManagedClassDefinition<Resources>(CoreModuleImage(), "OrvixEngine", "Resources", nullptr, 0, 0x100101)
            .Method<static_cast<LoadOfType>(&Resources::Load)>("Load")
            .Method<static_cast<LoadAny>(&Resources::Load)>("Load")
            .Method<&Resources::LoadAll>("LoadAll")
            .Method<static_cast<BuiltinOfType>(&Resources::GetBuiltinResource)>("GetBuiltinResource")
            .Done();
    return s_Class;
}

Object* Resources::Load(KestromString* path, ManagedSystemType* type)
{
    return s_Load(path, type);
}

ManagedArray<Object*>* Resources::LoadAll(KestromString* path, ManagedSystemType* type)
{
    return s_LoadAll(path, type);
}

Object* Resources::GetBuiltinResource(ManagedSystemType* type, KestromString* path)
{
    return s_GetBuiltinResource(type, path);
}

namespace
{
const KestromImageRegistrar s_ResourcesRegistrar([] { Resources::ManagedClass(); });
} // namespace
} // namespace OrvixEngine
