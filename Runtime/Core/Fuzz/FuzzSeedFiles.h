#pragma once
// What every seed writer of the fuzz build shares: one file of the seed corpus
// written into the folder the fuzz script gives (cmake/EngineFuzz.cmake adds the
// source to each seed program).
#include <cstddef>
#include <cstdint>
#include <string>

// Prints why on failure.
bool WriteFuzzSeed(const std::string& folder, const std::string& name, const void* data, size_t size);

template <class Bytes> bool WriteFuzzSeed(const std::string& folder, const std::string& name, const Bytes& bytes)
{
    return WriteFuzzSeed(folder, name, bytes.data(), bytes.size() * sizeof(bytes.data()[0]));
}

// A seed whose first byte picks what the fuzzer does with the bytes that follow: the reader mode in the
// low bits and the record above them. Named "<name>-<mode>".
bool WriteSelectedFuzzSeed(const std::string& folder, const std::string& name, uint8_t mode, uint8_t record,
                           const uint8_t* bytes, size_t size);
template <class Bytes>
bool WriteSelectedFuzzSeed(const std::string& folder, const std::string& name, uint8_t mode, uint8_t record,
                           const Bytes& bytes)
{
    return WriteSelectedFuzzSeed(folder, name, mode, record, bytes.data(), bytes.size());
}
