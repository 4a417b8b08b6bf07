#pragma once
// What procedural materials share of their package: the package's assembly (counted, shared by every
// material of the package), and the linked result that materials of one linking share with their
// engine handle (counted). No package class is loaded in this engine, so a package is found through
// a resolver that nothing installs but tests.
#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "Runtime/Core/Strings/CoreString.h"

struct SubstanceHandle;

struct SubstancePackageData
{
    std::atomic<int32_t> references{1};
    std::vector<uint8_t> assembly;
    // Set while its assembly is in the current linker handle.
    bool pushed = false;
    std::set<core::string> pushedPrototypes;
    // Linked results kept for clones, by prototype name.
    std::map<core::string, std::vector<uint8_t>> savedLinkedData;

    void AddRef() { references.fetch_add(1); }
    void Release();
};

SubstancePackageData* CreateSubstancePackageData(const void* assembly, size_t size);
// Stores a copy of the linked data under the name; false (with a warning) when the name has one.
bool SaveLinkedBinary(SubstancePackageData& package, const core::string& prototypeName, const uint8_t* data,
                      size_t size);

// Finds the package data of a package object: a borrowed pointer, or null when it is missing.
typedef SubstancePackageData* (*SubstancePackageResolver)(int32_t instanceID);
void SetSubstancePackageResolver(SubstancePackageResolver resolver);
SubstancePackageData* ResolveSubstancePackage(int32_t instanceID);

struct SubstanceLinkedData
{
    const uint8_t* linkedData = nullptr;
    size_t linkedSize = 0;
    SubstanceHandle* handle = nullptr;
    std::atomic<int32_t> references{1};
    std::atomic<int32_t> awaitingFirstResults{0};
    // The linked data belongs to the package's saved data and is not freed here.
    bool packageOwned = false;
    int32_t activeLevel = 0;
    int32_t idleLevel = 4;
    std::vector<uint8_t> ownCopy;

    void AddRef() { references.fetch_add(1); }
    // The last release lets the handle go (through the processor) and frees the record.
    void Release();
};
