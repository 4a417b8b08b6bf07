#pragma once
// The engine's static buffer of common type and field names and the registry
// that finds a name in it. Serialized type trees refer to these names by their
// byte offset in the buffer.
#include <cstddef>
#include <cstdint>

// 104 NUL-terminated names back to back (1093 bytes), plus the literal's own NUL.
extern const char kCommonNameBuffer[];
const size_t kCommonNameBufferSize = 1093;
const int kCommonNameCount = 104;

// 32-bit FNV-1a (offset basis 0x811C9DC5, prime 16777619).
uint32_t HashFNV1a32(const char* text, size_t length);

bool IsCommonNamePointer(const char* text);
// Null and pointers into the buffer come back unchanged; other texts give the
// buffer's copy of the same name, or null when it is not a common name.
const char* FindCommonName(const char* text);
// Byte offset of a common name in the buffer, or -1.
int32_t GetCommonNameOffset(const char* text);
// The name starting at a byte offset, or null when no name starts there.
const char* GetCommonNameAtOffset(int32_t offset);

// Start-up and shutdown steps (run by the runtime-initialize hooks).
void CreateCommonNameRegistry();
void DestroyCommonNameRegistry();
bool IsCommonNameRegistryCreated();
