#pragma once
// What the JSON text and binary fuzzers share: the input's first byte picks the declared type
// (a sample record, a list or dictionary of them) and whether type names are read; the rest is
// read with the package. Whatever comes back must hold objects of allowed classes only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct KestromObject;
struct ManagedSystemType;
struct JsonSerializerSettings;

enum class SampleReadForm
{
    kText,
    kBinary,
};

const int32_t kSampleReadTypes = 5;

void DefineSampleRecordClasses();
ManagedSystemType* SampleReadType(uint8_t selector);
JsonSerializerSettings* SampleReadSettings(uint8_t selector);
// Reads the input; aborts when an object of a class off the list comes back.
void ReadSampleRecords(SampleReadForm form, const uint8_t* data, size_t size);
// Seeds: each declared type written by the package's own writers, in the form.
std::vector<std::pair<std::string, std::string>> SampleRecordSeeds(SampleReadForm form);
