#pragma once
// Shared pieces of the projector and reflection probe fuzzer and its seed writer: the class registry
// the readers need and the production of fresh components.
#include <cstdint>

class Object;
class Projector;
class ReflectionProbe;

// The first input byte: bit 0 picks the safe reader, bit 1 the other byte order, bit 2 the record.
enum ProbeFuzzRecord
{
    kProbeFuzzProjector = 0,
    kProbeFuzzReflectionProbe = 1,
};

class ProbeFuzzScope
{
public:
    ProbeFuzzScope();
    ~ProbeFuzzScope();
    Projector* NewProjector();
    ReflectionProbe* NewReflectionProbe();
    void Destroy(Object* object);
};
