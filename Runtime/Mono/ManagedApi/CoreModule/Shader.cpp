// The shader's and the sorting layer's calls into the engine.
#include "Runtime/Mono/ManagedApi/CoreModule/Shader.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace
{
// Support is asked of one shader, so this is an instance call; the other three take only a name or
// an ID and need no object.
const InstanceInternalCall<bool(Shader*)> s_GetIsSupported("OrvixEngine.Shader::get_isSupported");
const InternalCall<int32_t(KestromString*)> s_PropertyToID("OrvixEngine.Shader::PropertyToID");
const InternalCall<int32_t(int32_t)> s_GetLayerValueFromID("OrvixEngine.SortingLayer::GetLayerValueFromID");
const InternalCall<int32_t(KestromString*)> s_NameToID("OrvixEngine.SortingLayer::NameToID");
} // namespace

bool Shader::get_isSupported()
{
    return s_GetIsSupported(this);
}

// The name is passed on untested, so the -1 for null is the engine's answer, not a check made
// here.
int32_t Shader::PropertyToID(KestromString* name)
{
    return s_PropertyToID(name);
}

int32_t SortingLayer::GetLayerValueFromID(int32_t id)
{
    return s_GetLayerValueFromID(id);
}

// As with PropertyToID, the 0 for an empty or unknown name comes from the engine call.
int32_t SortingLayer::NameToID(KestromString* name)
{
    return s_NameToID(name);
}

// Shader derives from Object, whose class is requested first as the parent.
KestromClass* Shader::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Shader>(CoreModuleImage(), "OrvixEngine", "Shader", ManagedClassOf<Object>())
            .Method<&Shader::get_isSupported>("get_isSupported")
            .Method<&Shader::PropertyToID>("PropertyToID")
            .Done();
    return s_Class;
}

// A value type holding just the layer's ID. Both registered methods are static and take their
// input as a parameter, so neither reads m_Id.
KestromClass* SortingLayer::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<SortingLayer>(CoreModuleImage(), "OrvixEngine", "SortingLayer", nullptr,
                                             kKestromClassValueType, 0x102109)
            .Field<&SortingLayer::m_Id>("m_Id", kKestromFieldPrivate)
            .Method<&SortingLayer::GetLayerValueFromID>("GetLayerValueFromID")
            .Method<&SortingLayer::NameToID>("NameToID")
            .Done();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_ShaderRegistrar(
    []
    {
        Shader::ManagedClass();
        SortingLayer::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
