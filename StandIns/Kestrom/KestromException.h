#pragma once
// Managed exceptions travel through native frames as one C++ exception type. The
// managed object is held through a strong handle because the memory of a C++
// exception in flight is not scanned by the collector.
#include <cstdint>

struct KestromObject;
struct KestromClass;
struct KestromImage;
struct KestromString;

class KestromException
{
public:
    explicit KestromException(KestromObject* exception);
    KestromException(const KestromException& other);
    KestromException& operator=(const KestromException& other) = delete;
    ~KestromException();

    KestromObject* GetObject() const;

private:
    uint32_t m_Handle;
};

// Builds an exception of a class with a UTF-8 message (null: no message).
KestromObject* KestromNewException(KestromClass* exceptionClass, const char* message);
// An exception's Message field (null when it has none).
KestromString* KestromExceptionMessage(KestromObject* exception);
// Fills the exception's stack trace from the shadow stack when it has none and throws it.
[[noreturn]] void KestromThrow(KestromObject* exception);
// Throws a corlib exception of namespace System.
[[noreturn]] void KestromThrowCorlib(const char* name, const char* message);
// Throws a corlib exception of another namespace ("System.IO", "System.Xml"); System.Exception when
// the class library has no such class.
[[noreturn]] void KestromThrowCorlibIn(const char* nameSpace, const char* name, const char* message);

// The per-thread shadow stack of managed methods being run, for traces. Pushed
// and popped around every invocation, so both are inline.
struct KestromMethod;
struct KestromShadowStack
{
    enum
    {
        kMaxDepth = 256,
    };
    const KestromMethod* frames[kMaxDepth] = {};
    // May exceed the capacity; frames beyond it are counted, not recorded.
    int32_t depth = 0;
};
inline constinit thread_local KestromShadowStack t_KestromShadowStack;

class KestromShadowFrame
{
public:
    explicit KestromShadowFrame(const KestromMethod* method)
    {
        KestromShadowStack& stack = t_KestromShadowStack;
        if (stack.depth < KestromShadowStack::kMaxDepth)
            stack.frames[stack.depth] = method;
        ++stack.depth;
    }
    ~KestromShadowFrame() { --t_KestromShadowStack.depth; }
    KestromShadowFrame(const KestromShadowFrame&) = delete;
    KestromShadowFrame& operator=(const KestromShadowFrame&) = delete;
};

// The calling thread's managed frames, innermost first, one line each:
// "Namespace.Class:Method (ParameterTypes)".
KestromObject* KestromCaptureStackTrace();
int32_t KestromShadowStackDepth();
