/*
 * Gives managed code delegate creation and delegate-to-method lookup as a static class. Both
 * creation calls go through one helper, which checks the type and the method before asking the
 * runtime to bind them; the lookup goes the other way, from a delegate back to its reflection
 * method. The class record is built on the first request for it, and the registrar at the end
 * makes such a request.
 */
#include "Runtime/Mono/ManagedApi/CoreModule/DelegateHelper.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace OrvixEngine
{
namespace
{
KestromObject* Create(ManagedSystemType* delegateType, KestromObject* target, KestromMethodInfo* method)
{
    // The type is tested first, so a call with both arguments null reports "type".
    if (delegateType == nullptr)
        KestromThrow(RuntimeGetArgumentNullException("type"));
    // Must come before the bind below, which reads method->method.
    if (method == nullptr)
        KestromThrow(RuntimeGetArgumentNullException("method"));
    // The target is passed on unchecked, because null is a legitimate value here:
    // CreateStaticDelegate always sends it.
    return KestromCreateDelegate(RuntimeClassFromSystemType(delegateType), target, method->method, true);
}
} // namespace

KestromClass* DelegateHelper::ManagedClass()
{
    // Abstract and sealed: a static class.
    static KestromClass* s_Class =
        ManagedClassDefinition<DelegateHelper>(CoreModuleImage(), "OrvixEngine", "DelegateHelper", nullptr, 0, 0x100180)
            .Method<&DelegateHelper::CreateDelegate>("CreateDelegate")
            .Method<&DelegateHelper::CreateStaticDelegate>("CreateStaticDelegate")
            .Method<&DelegateHelper::GetMethodInformation>("GetMethodInformation")
            .Done();
    return s_Class;
}

KestromObject* DelegateHelper::CreateDelegate(KestromMethodInfo* method, ManagedSystemType* delegateType,
                                              KestromObject* target)
{
    // The managed signature puts the method first and the target last, so the arguments are
    // reordered for the helper.
    return Create(delegateType, target, method);
}

KestromObject* DelegateHelper::CreateStaticDelegate(ManagedSystemType* delegateType, KestromMethodInfo* method)
{
    return Create(delegateType, nullptr, method);
}

KestromMethodInfo* DelegateHelper::GetMethodInformation(KestromObject* delegate)
{
    // The cast below checks nothing and the member read needs a real object, so null has to be
    // stopped here.
    if (delegate == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    return KestromMethodInfoOf(static_cast<KestromDelegate*>(delegate)->method);
}

namespace
{
const KestromImageRegistrar s_DelegateHelperRegistrar([] { DelegateHelper::ManagedClass(); });
} // namespace
} // namespace OrvixEngine
