#pragma once
// What every seed writer of the fuzz build shares: one file of the seed corpus
// written into the folder the fuzz script gives (cmake/EngineFuzz.cmake adds the
// source to each seed program).
#include <cstddef>
#include <string>

// Prints why on failure.
bool WriteFuzzSeed(const std::string& folder, const std::string& name, const void* data, size_t size);

template <class Bytes> bool WriteFuzzSeed(const std::string& folder, const std::string& name, const Bytes& bytes)
{
    return WriteFuzzSeed(folder, name, bytes.data(), bytes.size() * sizeof(bytes.data()[0]));
}
