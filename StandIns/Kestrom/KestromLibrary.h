#pragma once
// Class library types the managed API needs: weak references
// (System.WeakReference over a weak GC handle, freed with the object), System.Guid (16 bytes,
// parsed from and written as the 32 hex digits with hyphens, optionally braced) and System.IO.Stream
// (abstract: CanRead, CanSeek, Length, Read, Seek, called through its virtual table).
#include <algorithm>
#include <cstdint>
#include <string>

#include "StandIns/Kestrom/KestromLayout.h"

struct KestromWeakReference : KestromObject
{
    uint32_t handle;
};

KestromWeakReference* KestromWeakReferenceNew(KestromObject* target);
// Null once the target was collected.
KestromObject* KestromWeakReferenceTarget(const KestromWeakReference* reference);
void KestromWeakReferenceFinalize(KestromObject* reference);

struct KestromGuid
{
    int32_t a;
    int16_t b;
    int16_t c;
    uint8_t d[8];
};
static_assert(sizeof(KestromGuid) == 16, "the class library's Guid");
inline bool operator==(const KestromGuid& x, const KestromGuid& y)
{
    return x.a == y.a && x.b == y.b && x.c == y.c && std::equal(x.d, x.d + 8, y.d);
}

// "0f8fad5b-d9cb-469f-a165-70867728950e" or the same in braces; false for anything else.
bool KestromGuidParse(const std::string& text, KestromGuid& guid);
// The hyphenated lower-case form.
std::string KestromGuidText(const KestromGuid& guid);

// Stream calls through the stream's class; managed exceptions pass through.
bool KestromStreamCanRead(KestromObject* stream);
bool KestromStreamCanSeek(KestromObject* stream);
int64_t KestromStreamLength(KestromObject* stream);
int32_t KestromStreamRead(KestromObject* stream, KestromArray* buffer, int32_t offset, int32_t count);
int64_t KestromStreamSeek(KestromObject* stream, int64_t offset, int32_t origin);
