#pragma once
// What the fuzz targets that read engine objects from bytes share: the object's
// transfer read from a byte range, binary or through the object's own type tree,
// and the bytes the object's binary writer makes for the seed corpora.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class Object;
struct ObjectTypeInfo;

// An object of the type, made the way loading makes one.
Object* ProduceFuzzObject(const ObjectTypeInfo* type);
// Reads bytes into the object: binary when safe is false, else through its type tree.
void ReadObjectBytes(Object& object, const uint8_t* bytes, size_t size, bool safe, uint32_t flags);
dynamic_array<uint8_t> WriteObjectBytes(Object& object, uint32_t flags);
