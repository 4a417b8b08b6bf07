#pragma once
// The memory layout of managed objects, strings and arrays as native code reads
// them, and the element-type codes of the runtime's type records.
#include <cstddef>
#include <cstdint>

struct KestromClass;

struct KestromObject
{
    KestromClass* klass;
    void* monitor;
};

struct KestromString
{
    KestromObject object;
    int32_t length;
    uint16_t chars[1];
};

struct KestromArray
{
    KestromObject object;
    void* bounds;
    uint64_t length;
    // Elements start here, 8-aligned for every element kind.
    alignas(8) unsigned char elements[1];
};

static_assert(sizeof(KestromObject) == 16, "object header is two pointers");
static_assert(offsetof(KestromString, length) == 16, "string length follows the header");
static_assert(offsetof(KestromString, chars) == 20, "string text follows the length");
static_assert(offsetof(KestromArray, length) == 24, "array length follows the bounds pointer");
static_assert(offsetof(KestromArray, elements) == 32, "array elements follow the length");

enum : size_t
{
    kKestromObjectHeaderSize = sizeof(KestromObject),
    kKestromArrayHeaderSize = offsetof(KestromArray, elements),
    kKestromStringHeaderSize = offsetof(KestromString, chars),
};

// Element-type codes as ECMA-335 numbers them.
enum KestromTypeCode : int32_t
{
    kKestromTypeEnd = 0,
    kKestromTypeVoid = 1,
    kKestromTypeBoolean = 2,
    kKestromTypeChar = 3,
    kKestromTypeI1 = 4,
    kKestromTypeU1 = 5,
    kKestromTypeI2 = 6,
    kKestromTypeU2 = 7,
    kKestromTypeI4 = 8,
    kKestromTypeU4 = 9,
    kKestromTypeI8 = 10,
    kKestromTypeU8 = 11,
    kKestromTypeR4 = 12,
    kKestromTypeR8 = 13,
    kKestromTypeString = 14,
    kKestromTypePtr = 15,
    kKestromTypeValueType = 17,
    kKestromTypeClass = 18,
    kKestromTypeVar = 19,
    kKestromTypeArray = 20,
    kKestromTypeGenericInst = 21,
    kKestromTypeI = 24,
    kKestromTypeU = 25,
    kKestromTypeObject = 28,
    kKestromTypeSZArray = 29,
    kKestromTypeMVar = 30,
};

// The array-element size of a type code; valueSize is used for value types.
int32_t KestromElementSizeForTypeCode(int32_t code, int32_t valueSize);
// Whether a slot of this type code holds a managed pointer.
bool KestromTypeCodeIsReference(int32_t code);
