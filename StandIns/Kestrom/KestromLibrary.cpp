/*
 * Native access to weak references, GUID text and managed streams. A weak reference holds its
 * target only through the handle it stores, with 0 for no target; creation, lookup and
 * finalisation share that rule. The stream functions go through CallStream, which finds the method
 * by name, resolves the override for the stream's own class, invokes it and unboxes the result.
 * GUID parsing and writing use the same byte order, so text survives a round trip apart from
 * braces and letter case.
 */
#include "StandIns/Kestrom/KestromLibrary.h"

#include <cstdio>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHandles.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"

KestromWeakReference* KestromWeakReferenceNew(KestromObject* target)
{
    auto* reference = static_cast<KestromWeakReference*>(KestromAllocateObject(KestromCorlib().weakReferenceClass));
    reference->handle = target != nullptr ? KestromHandleNewWeak(target) : 0;
    return reference;
}

KestromObject* KestromWeakReferenceTarget(const KestromWeakReference* reference)
{
    return reference != nullptr && reference->handle != 0 ? KestromHandleGetTarget(reference->handle) : nullptr;
}

void KestromWeakReferenceFinalize(KestromObject* reference)
{
    auto* weak = static_cast<KestromWeakReference*>(reference);
    if (weak->handle != 0)
        KestromHandleFree(weak->handle);
    // Cleared so that a second run frees nothing and a later lookup gives null.
    weak->handle = 0;
}

namespace
{
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

KestromMethod* StreamMethod(const char* name)
{
    for (KestromMethod* method : KestromCorlib().streamClass->methods)
        if (method->name == name)
            return method;
    return nullptr;
}

template <class R> R CallStream(KestromObject* stream, const char* name, void** arguments)
{
    if (stream == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    KestromMethod* method = RuntimeObjectGetVirtualMethod(stream, StreamMethod(name));
    KestromObject* result = RuntimeInvokeMethod(method, stream, arguments, nullptr);
    // The unboxed bytes are read as R without a check, so R must be the method's own return type.
    // A null result becomes false or 0.
    return result != nullptr ? *static_cast<R*>(RuntimeObjectUnbox(result)) : R();
}
} // namespace

bool KestromGuidParse(const std::string& text, KestromGuid& guid)
{
    std::string digits = text;
    if (digits.size() == 38 && digits.front() == '{' && digits.back() == '}')
        digits = digits.substr(1, 36);
    if (digits.size() != 36)
        return false;
    // Collected apart so that guid stays unchanged when the text is refused.
    uint8_t bytes[16];
    size_t at = 0;
    for (size_t i = 0; i < 36; ++i)
    {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen != (digits[i] == '-'))
            return false;
        if (hyphen)
            continue;
        // The groups have even lengths, so the last pair starts at 34 and i + 1 stays inside the
        // text. A hyphen as the second digit gives -1 and is refused.
        const int high = HexValue(digits[i]), low = HexValue(digits[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes[at++] = uint8_t(high * 16 + low);
        ++i;
    }
    // Most significant byte first: "0f8fad5b" becomes 0x0f8fad5b.
    guid.a = int32_t(uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3]);
    guid.b = int16_t(bytes[4] << 8 | bytes[5]);
    guid.c = int16_t(bytes[6] << 8 | bytes[7]);
    std::copy(bytes + 8, bytes + 16, guid.d);
    return true;
}

std::string KestromGuidText(const KestromGuid& guid)
{
    char text[37];
    // The unsigned casts stop sign extension: b = -9781 prints as d9cb, not ffffd9cb.
    snprintf(text, sizeof(text), "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", uint32_t(guid.a),
             uint16_t(guid.b), uint16_t(guid.c), guid.d[0], guid.d[1], guid.d[2], guid.d[3], guid.d[4], guid.d[5],
             guid.d[6], guid.d[7]);
    return text;
}

bool KestromStreamCanRead(KestromObject* stream)
{
    return CallStream<bool>(stream, "get_CanRead", nullptr);
}

bool KestromStreamCanSeek(KestromObject* stream)
{
    return CallStream<bool>(stream, "get_CanSeek", nullptr);
}

int64_t KestromStreamLength(KestromObject* stream)
{
    return CallStream<int64_t>(stream, "get_Length", nullptr);
}

int32_t KestromStreamRead(KestromObject* stream, KestromArray* buffer, int32_t offset, int32_t count)
{
    // The array is passed as the reference itself, the numbers by address; those addresses hold
    // only during this call.
    void* arguments[] = {buffer, &offset, &count};
    return CallStream<int32_t>(stream, "Read", arguments);
}

int64_t KestromStreamSeek(KestromObject* stream, int64_t offset, int32_t origin)
{
    void* arguments[] = {&offset, &origin};
    return CallStream<int64_t>(stream, "Seek", arguments);
}
