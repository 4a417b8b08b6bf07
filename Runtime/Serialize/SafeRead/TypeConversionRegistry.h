#pragma once
// Conversions for fields whose stored type differs from the one asked for:
// (stored type name, expected type name) -> function. The standard set covers
// the numeric types and class IDs stored where type records are expected.
#include <cstdint>

#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"

void CreateTypeConversionRegistry();
void DestroyTypeConversionRegistry();

// Sets (or replaces) the function of a pair; creates the registry when needed.
void RegisterTypeConversion(const char* storedType, const char* expectedType, ConversionFunction function);
// Null when the pair has none (or before the registry exists).
ConversionFunction FindTypeConversion(const char* storedType, const char* expectedType);

// The 79 standard pairs: float <-> double, int -> float, every pair among the
// integer types and bool, and class IDs to "Type*".
void RegisterStandardTypeConversions();

// Turns a stored class ID into the running class's type record. The type
// registry lives above serialization, so the record is opaque here and the
// object layer installs the resolver at start-up; until then (or with null)
// class IDs convert to no type.
typedef const void* (*ClassIDResolverFunction)(int32_t classID);
void SetClassIDResolver(ClassIDResolverFunction resolver);
ClassIDResolverFunction GetClassIDResolver();
