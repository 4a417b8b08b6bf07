#pragma once
// Managed exceptions travel through native frames as one C++ exception type. The
// managed object is held through a strong handle because the memory of a C++
// exception in flight is not scanned by the collector.
#include <cstdint>

struct KestromObject;
struct KestromClass;
struct KestromImage;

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
// Fills the exception's stack trace from the shadow stack when it has none and throws it.
[[noreturn]] void KestromThrow(KestromObject* exception);
// Throws a corlib exception of namespace System.
[[noreturn]] void KestromThrowCorlib(const char* name, const char* message);

// The per-thread shadow stack of managed methods being run, for traces.
struct KestromMethod;
class KestromShadowFrame
{
public:
    explicit KestromShadowFrame(const KestromMethod* method);
    ~KestromShadowFrame();
    KestromShadowFrame(const KestromShadowFrame&) = delete;
    KestromShadowFrame& operator=(const KestromShadowFrame&) = delete;
};

// The calling thread's managed frames, innermost first, one line each:
// "Namespace.Class:Method (ParameterTypes)".
KestromObject* KestromCaptureStackTrace();
int32_t KestromShadowStackDepth();
