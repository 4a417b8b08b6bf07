#pragma once
// What the class fuzzer and its seed writer share: the engine started the way the player starts it
// before loading (its modules, registries and a null graphics device), and the classes loading can make.
#include <cstddef>
#include <cstdint>

struct ObjectTypeInfo;

// Registered, concrete and not stripped, in runtime type order. Starts the engine on first use.
const ObjectTypeInfo* const* GetFuzzClasses(size_t& count);

// The first two input bytes: the class (low 15 bits, modulo the count) and the reader (the top
// bit: through the class's own type tree).
const size_t kFuzzClassHeaderSize = 2;
const ObjectTypeInfo* PickFuzzClass(const uint8_t* header, bool& safe);
void MakeFuzzClassHeader(size_t index, bool safe, uint8_t* header);
