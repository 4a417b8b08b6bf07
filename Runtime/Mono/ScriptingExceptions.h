#pragma once
// Raising managed exceptions from internal calls into their managed callers.
// Messages are printf-formatted into 5120 bytes (longer ones are cut); none of
// the raising functions returns.
#include <cstdarg>
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

enum : int32_t
{
    kScriptingExceptionMessageBufferSize = 5120,
};

ScriptingExceptionPtr CreateCorlibException(const char* nameSpace, const char* className, const char* format,
                                            va_list arguments) __attribute__((format(printf, 3, 0)));
ScriptingExceptionPtr CreateArgumentNullException(const char* parameterName);

[[noreturn]] void RaiseScriptingException(ScriptingExceptionPtr exception);
[[noreturn]] void RaiseCorlibException(const char* nameSpace, const char* className, const char* format,
                                       va_list arguments) __attribute__((format(printf, 3, 0)));
[[noreturn]] void RaiseSystemException(const char* className, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
[[noreturn]] void RaiseNullReferenceException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseInvalidOperationException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentNullException(const char* parameterName);
// The native object behind the managed target is gone.
[[noreturn]] void RaiseNullReferenceExceptionForObject(ScriptingObjectPtr object);
// OrvixEngine.OrvixException from the engine's module image.
[[noreturn]] void RaiseOrvixException(const char* format, ...) __attribute__((format(printf, 1, 2)));

[[noreturn]] void RaiseNullReferenceForNullArgument();
// The value when it is not null; otherwise NullReferenceException "(null)".
template <typename T> T* ScriptingCheckNotNull(T* value)
{
    if (value == nullptr)
        RaiseNullReferenceForNullArgument();
    return value;
}
inline int64_t ScriptingCheckNotNull(int64_t value)
{
    if (value == 0)
        RaiseNullReferenceForNullArgument();
    return value;
}
