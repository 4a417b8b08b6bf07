// Exception objects, raising, and the shadow stack behind managed traces.
#include "StandIns/Kestrom/KestromException.h"

#include <string>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromHandles.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
// Builds managed exception objects and throws them through native code as one C++ type that owns a
// strong handle to the object. KestromThrowCorlib goes through KestromThrowCorlibIn, which looks
// the class up, builds the object and passes it to KestromThrow. The trace is taken from the
// calling thread's shadow stack before the C++ throw, because unwinding destroys the shadow frames
// and pops the stack. Message and trace are reached by byte offset into the object.
KestromObject*& FieldAt(KestromObject* object, int32_t offset)
{
    return *reinterpret_cast<KestromObject**>(reinterpret_cast<char*>(object) + offset);
}

void AppendTypeName(std::string& out, const KestromType* type)
{
    if (type == nullptr || type->klass == nullptr)
        return;
    if (!type->klass->nameSpace.empty())
        out += type->klass->nameSpace + ".";
    out += type->klass->name;
}
} // namespace

KestromException::KestromException(KestromObject* exception) : m_Handle(KestromHandleNew(exception)) {}

// Each copy takes a handle of its own, so every destructor frees just the handle it made and the
// object stays rooted until the last copy is gone.
KestromException::KestromException(const KestromException& other) : m_Handle(KestromHandleNew(other.GetObject())) {}

KestromException::~KestromException()
{
    KestromHandleFree(m_Handle);
}

KestromObject* KestromException::GetObject() const
{
    return KestromHandleGetTarget(m_Handle);
}

KestromString* KestromExceptionMessage(KestromObject* exception)
{
    return exception != nullptr ? reinterpret_cast<KestromString*>(FieldAt(exception, kKestromExceptionMessageOffset))
                                : nullptr;
}

KestromObject* KestromNewException(KestromClass* exceptionClass, const char* message)
{
    KestromObject* exception = KestromAllocateObject(exceptionClass);
    if (exception != nullptr && message != nullptr)
        FieldAt(exception, kKestromExceptionMessageOffset) = &KestromStringFromUTF8(message)->object;
    return exception;
}

void KestromThrow(KestromObject* exception)
{
    if (exception == nullptr)
        exception = KestromNewException(KestromCorlib().nullReferenceExceptionClass, nullptr);
    // A reference to the field itself, so the assignment below writes into the object. A trace
    // already there is kept: an exception thrown again still shows where it was first raised.
    KestromObject*& trace = FieldAt(exception, kKestromExceptionStackTraceOffset);
    if (trace == nullptr)
        trace = KestromCaptureStackTrace();
    throw KestromException(exception);
}

void KestromThrowCorlib(const char* name, const char* message)
{
    KestromThrowCorlibIn("System", name, message);
}

void KestromThrowCorlibIn(const char* nameSpace, const char* name, const char* message)
{
    const KestromCorlibClasses& corlib = KestromCorlib();
    auto it = corlib.image->byName.find(std::make_pair(std::string(nameSpace), std::string(name)));
    KestromClass* klass = it != corlib.image->byName.end() ? it->second : corlib.exceptionClass;
    KestromThrow(KestromNewException(klass, message));
}

int32_t KestromShadowStackDepth()
{
    return t_KestromShadowStack.depth;
}

KestromObject* KestromCaptureStackTrace()
{
    const KestromShadowStack& stack = t_KestromShadowStack;
    std::string text;
    // The depth can pass the capacity. At depth 300 only the outermost 256 frames were recorded,
    // so the trace starts at frame 255 and leaves out the 44 innermost.
    const int32_t recorded = stack.depth < KestromShadowStack::kMaxDepth ? stack.depth : KestromShadowStack::kMaxDepth;
    for (int32_t i = recorded - 1; i >= 0; --i)
    {
        const KestromMethod* method = stack.frames[i];
        AppendTypeName(text, &method->klass->type);
        text += ":" + method->name + " (";
        for (size_t p = 0; p < method->parameters.size(); ++p)
        {
            if (p != 0)
                text += ",";
            AppendTypeName(text, method->parameters[p]);
        }
        text += ")\n";
    }
    return &KestromStringFromUTF8(text.c_str())->object;
}
