#pragma once
// One start-up for every benchmark of this program: the main thread's
// allocators, the object registry and the classes each benchmark file
// registers, numbered together once.
typedef void (*BenchmarkClassRegistration)();

// Static initialisers of the benchmark files add their classes here.
struct BenchmarkClassRegistrar
{
    explicit BenchmarkClassRegistrar(BenchmarkClassRegistration registration);
};

// Idempotent.
void SetUpSerializeBenchmarks();
