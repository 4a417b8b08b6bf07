// Exception objects from names and formatted messages, and raising them.
#include "Runtime/Mono/ScriptingExceptions.h"

#include <cstdio>

#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
struct MessageBuffer
{
    char text[kScriptingExceptionMessageBufferSize];

    void Format(const char* format, va_list arguments) __attribute__((format(printf, 2, 0)))
    {
        if (format == nullptr)
            text[0] = '\0';
        else
            vsnprintf(text, sizeof(text), format, arguments);
    }
};

// A class that cannot be found still raises something the managed caller can catch.
ScriptingExceptionPtr ExceptionOfClassOrFallback(ScriptingClassPtr klass, const char* message)
{
    return KestromNewException(klass != nullptr ? klass : KestromCorlib().exceptionClass, message);
}
} // namespace

ScriptingExceptionPtr CreateCorlibException(const char* nameSpace, const char* className, const char* format,
                                            va_list arguments)
{
    MessageBuffer buffer;
    buffer.Format(format, arguments);
    ScriptingExceptionPtr exception =
        RuntimeExceptionFromNameMessage(GetCorlibImage(), nameSpace, className, buffer.text);
    return exception != nullptr ? exception : ExceptionOfClassOrFallback(nullptr, buffer.text);
}

ScriptingExceptionPtr CreateArgumentNullException(const char* parameterName)
{
    return RuntimeGetArgumentNullException(parameterName);
}

void RaiseScriptingException(ScriptingExceptionPtr exception)
{
    RuntimeRaiseException(exception);
}

void RaiseCorlibException(const char* nameSpace, const char* className, const char* format, va_list arguments)
{
    RaiseScriptingException(CreateCorlibException(nameSpace, className, format, arguments));
}

void RaiseSystemException(const char* className, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ScriptingExceptionPtr exception = CreateCorlibException("System", className, format, arguments);
    va_end(arguments);
    RaiseScriptingException(exception);
}

#define ENGINE_RAISE_SYSTEM_EXCEPTION(className)                                                                       \
    va_list arguments;                                                                                                 \
    va_start(arguments, format);                                                                                       \
    ScriptingExceptionPtr exception = CreateCorlibException("System", className, format, arguments);                   \
    va_end(arguments);                                                                                                 \
    RaiseScriptingException(exception)

void RaiseNullReferenceException(const char* format, ...)
{
    ENGINE_RAISE_SYSTEM_EXCEPTION("NullReferenceException");
}

void RaiseArgumentException(const char* format, ...)
{
    ENGINE_RAISE_SYSTEM_EXCEPTION("ArgumentException");
}

void RaiseInvalidOperationException(const char* format, ...)
{
    ENGINE_RAISE_SYSTEM_EXCEPTION("InvalidOperationException");
}

void RaiseArgumentNullException(const char* parameterName)
{
    RaiseScriptingException(CreateArgumentNullException(parameterName));
}

void RaiseNullReferenceExceptionForObject(ScriptingObjectPtr object)
{
    (void)object;
    RaiseNullReferenceException("%s", "");
}

void RaiseOrvixException(const char* format, ...)
{
    MessageBuffer buffer;
    va_list arguments;
    va_start(arguments, format);
    buffer.Format(format, arguments);
    va_end(arguments);
    // A short image list has no position 1, and an image may lack the class:
    // then the caller gets a System.Exception with the same message.
    ScriptingClassPtr klass = GetScriptingClassFromImage(GetScriptingManagerImage(1), "OrvixEngine", "OrvixException");
    RaiseScriptingException(ExceptionOfClassOrFallback(klass, buffer.text));
}

void RaiseNullReferenceForNullArgument()
{
    RaiseNullReferenceException("%s", "(null)");
}
