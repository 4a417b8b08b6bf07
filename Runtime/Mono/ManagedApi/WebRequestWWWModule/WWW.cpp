// The WWW wrapper over one request.
#include "Runtime/Mono/ManagedApi/WebRequestWWWModule/WWW.h"

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace OrvixEngine
{
namespace
{
KestromImage* WWWModuleImage()
{
    return KestromDefineImage(kWebRequestWWWModuleImage);
}
} // namespace

WWW* WWW::New(KestromString* url, Networking::WWWForm* form)
{
    auto* www = static_cast<WWW*>(KestromAllocateObject(ManagedClass()));
    www->m_Request = Networking::OrvixWebRequest::Post(url, form);
    www->m_Request->SendWebRequest();
    return www;
}

bool WWW::get_isDone()
{
    return m_Request->get_isDone();
}

bool WWW::get_keepWaiting()
{
    return !m_Request->get_isDone();
}

void WWW::Dispose()
{
    m_Request->Dispose();
}

KestromClass* WWW::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<WWW>(WWWModuleImage(), "OrvixEngine", "WWW", ManagedClassOf<CustomWaitInstruction>())
            .Field<&WWW::m_Request>("_uwr", kKestromFieldPrivate)
            .Method<&WWW::get_isDone>("get_isDone")
            .Method<&WWW::get_keepWaiting>("get_keepWaiting", kKestromMethodVirtual)
            .Overriding()
            .Method<&WWW::Dispose>("Dispose")
            .Done();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_WWWRegistrar(
    []
    {
        WWWModuleImage();
        WWW::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
