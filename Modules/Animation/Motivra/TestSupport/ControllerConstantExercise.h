#pragma once
// A stored controller constant from any bytes (first byte: bit 0 picks the converting reader over
// the binary one), refused unless it reads in bounds and passes ValidateControllerConstant; an
// accepted one gets its memory and workspace and runs 60 rounds of transition tests and blend-tree
// evaluations. The fuzz target and its replay test share it.
#include "Modules/Animation/Motivra/Controller/Controller.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstddef>
#include <cstdint>

namespace motivra::testing
{

constexpr uint32_t kExercisedClipCount = 16;

// Whether the constant was accepted.
bool ExerciseStoredControllerConstant(const uint8_t* data, size_t size);
// The binary stream of a constant, as the readers above take it (without the selector byte).
dynamic_array<uint8_t> WriteControllerConstant(ControllerConstant& constant, memory::Allocator& allocator);

} // namespace motivra::testing
