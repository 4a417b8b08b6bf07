// Reads any bytes as a stored controller constant (first byte: bit 0 picks the converting reader over
// the binary one), refuses what does not validate, and plays what was accepted: memory and workspace
// made, 60 rounds of transition tests and blend-tree evaluations.
#include "Modules/Animation/Motivra/TestSupport/ControllerConstantExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    motivra::testing::ExerciseStoredControllerConstant(data, size);
    return 0;
}
