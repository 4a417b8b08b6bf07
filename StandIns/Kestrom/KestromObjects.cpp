// Objects, strings, arrays, handles, invocation, threads and exceptions.
#include <exception>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHandles.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"

KestromClass* RuntimeObjectGetClass(KestromObject* object)
{
    return object != nullptr ? object->klass : nullptr;
}

KestromObject* RuntimeObjectNewNoThrow(KestromClass* klass)
{
    if (klass == nullptr || (klass->kind & (kKestromClassInterface | kKestromClassGenericDefinition)) != 0)
        return nullptr;
    return KestromAllocateObject(klass);
}

void RuntimeObjectInit(KestromObject* object, KestromObject** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    if (object == nullptr)
        return;
    // A class without a constructor of its own runs its base's.
    for (KestromClass* klass = object->klass; klass != nullptr; klass = klass->parent)
        for (KestromMethod* method : klass->methods)
            if (method->name == ".ctor" && method->parameters.empty() && method->invoker != nullptr)
            {
                RuntimeInvokeMethod(method, object, nullptr, exception);
                return;
            }
}

void* RuntimeObjectUnbox(KestromObject* boxed)
{
    return boxed != nullptr ? reinterpret_cast<char*>(boxed) + kKestromObjectHeaderSize : nullptr;
}

namespace
{
// The override of a class's virtual method on the object's class; the method itself when it is not
// virtual, is sealed, or the object is not of its class.
KestromMethod* OverrideOnObjectClass(KestromObject* object, KestromMethod* method)
{
    if ((method->flags & kKestromMethodVirtual) == 0 || (method->flags & kKestromMethodFinal) != 0 || method->slot < 0)
        return method;
    const std::vector<const KestromMethod*>& vtable = object->klass->vtable;
    if (method->slot < static_cast<int32_t>(vtable.size()) && RuntimeClassHasParent(object->klass, method->klass))
        return const_cast<KestromMethod*>(vtable[method->slot]);
    return method;
}
} // namespace

KestromMethod* RuntimeObjectGetVirtualMethod(KestromObject* object, KestromMethod* method)
{
    if (object == nullptr || method == nullptr)
        return method;
    if (method->klass != nullptr && (method->klass->kind & kKestromClassInterface) != 0)
    {
        // The implementing method, then its override when it is virtual: an interface implemented
        // by a base class's virtual method runs the object's own version of it.
        for (KestromClass* klass = object->klass; klass != nullptr; klass = klass->parent)
        {
            auto it = klass->interfaceMap.find(method);
            if (it != klass->interfaceMap.end() && it->second != nullptr)
                return OverrideOnObjectClass(object, const_cast<KestromMethod*>(it->second));
        }
        return method;
    }
    return OverrideOnObjectClass(object, method);
}

KestromString* RuntimeStringNew(const char* text)
{
    return KestromStringFromUTF8(text);
}

KestromString* RuntimeStringNewWithLength(const char* text, uint32_t length)
{
    return KestromStringFromUTF8Length(text, length);
}

int32_t RuntimeStringLength(KestromString* string)
{
    return string->length;
}

uint16_t* RuntimeStringChars(KestromString* string)
{
    return string->chars;
}

KestromClass* RuntimeArrayClassGet(KestromClass* elementClass, uint32_t rank)
{
    return KestromArrayClass(elementClass, static_cast<int32_t>(rank));
}

KestromArray* RuntimeArrayNew(KestromClass* elementClass, uint64_t length)
{
    if (length > 2147483647u)
        KestromThrowCorlib("OverflowException", "Arithmetic operation resulted in an overflow.");
    KestromArray* array = KestromAllocateArray(KestromArrayClass(elementClass, 1), length);
    if (array == nullptr)
        KestromThrowCorlib("OutOfMemoryException", "Out of memory.");
    return array;
}

uint64_t RuntimeArrayLength(KestromArray* array)
{
    return array->length;
}

uint32_t RuntimeGCHandleNew(KestromObject* object, bool pinned)
{
    // Objects never move, so every strong handle is pinned.
    (void)pinned;
    return KestromHandleNew(object);
}

uint32_t RuntimeGCHandleNewWeak(KestromObject* object, bool trackResurrection)
{
    (void)trackResurrection;
    return KestromHandleNewWeak(object);
}

KestromObject* RuntimeGCHandleGetTarget(uint32_t handle)
{
    return KestromHandleGetTarget(handle);
}

void RuntimeGCHandleFree(uint32_t handle)
{
    KestromHandleFree(handle);
}

KestromObject* RuntimeInvokeMethod(KestromMethod* method, void* target, void** arguments, KestromObject** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    if (KestromGetStressMode())
        KestromCollect();
    KestromShadowFrame frame(method);
    try
    {
        if (method == nullptr || method->invoker == nullptr)
            KestromThrowCorlib("MissingMethodException", method != nullptr ? method->name.c_str() : nullptr);
        return method->invoker(method, target, arguments);
    }
    catch (const KestromException& thrown)
    {
        if (exception == nullptr)
            throw;
        *exception = thrown.GetObject();
    }
    catch (const std::exception& native)
    {
        // A native failure inside a method body becomes a managed one rather
        // than unwinding through engine code.
        KestromObject* converted = KestromNewException(KestromCorlib().exceptionClass, native.what());
        if (exception == nullptr)
            KestromThrow(converted);
        *exception = converted;
    }
    return nullptr;
}

KestromThread* RuntimeThreadCurrent()
{
    return KestromThreadCurrent();
}

KestromThread* RuntimeThreadAttach(KestromDomain* domain)
{
    (void)domain;
    return KestromThreadAttach();
}

void RuntimeThreadDetach(KestromThread* thread)
{
    KestromThreadDetach(thread);
}

void RuntimeRaiseException(KestromObject* exception)
{
    KestromThrow(exception);
}

KestromObject* RuntimeExceptionFromNameMessage(KestromImage* image, const char* nameSpace, const char* name,
                                               const char* message)
{
    KestromClass* klass = RuntimeClassFromName(image, nameSpace, name);
    if (klass == nullptr)
        return nullptr;
    return KestromNewException(klass, message);
}

KestromObject* RuntimeGetArgumentNullException(const char* parameterName)
{
    KestromObject* exception = KestromNewException(KestromCorlib().argumentNullExceptionClass, "Value cannot be null.");
    if (exception != nullptr && parameterName != nullptr)
        *reinterpret_cast<KestromString**>(reinterpret_cast<char*>(exception) +
                                           kKestromArgumentExceptionParamNameOffset) =
            KestromStringFromUTF8(parameterName);
    return exception;
}
