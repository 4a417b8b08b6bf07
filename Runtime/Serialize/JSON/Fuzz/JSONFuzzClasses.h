/*
 * Lets one templated Transfer body per class serve reading and writing, so both directions share
 * the same field names and order. A root transfer of Everything goes down into Inner, which in
 * turn holds an array of Leaf, so a single call covers objects in objects and arrays of objects.
 * The containers that take a memory label get it from their member initializers, which makes a
 * default-constructed instance ready to fill. Field names are part of the text format, and the
 * hand-written seeds spell them out, so a rename here must be repeated there.
 */
#pragma once
// The classes the JSON reader's fuzzer reads and its seed writer writes: every
// kind of field (scalars, strings, 64-bit hexadecimal values, containers, nested
// and versioned classes, and the value forms with fix-ups after reading).
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Serialize/JSON/JSONMetaFlags.h"
#include "Runtime/Serialize/ValueTransfers/AnimationCurveTransfer.h"
#include "Runtime/Serialize/ValueTransfers/BitFieldTransfer.h"
#include "Runtime/Serialize/ValueTransfers/ColorTransfers.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/GeometryTransfers.h"
#include "Runtime/Serialize/ValueTransfers/GradientTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

struct Leaf
{
    dynamic_array<int32_t> numbers = dynamic_array<int32_t>(kMemTempAlloc);
    static const char* GetTypeString() { return "Leaf"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(numbers, "numbers"); }
};

struct Inner
{
    int32_t number = 0;
    core::string text;
    dynamic_array<Leaf> children{kMemTempAlloc};
    static const char* GetTypeString() { return "Inner"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(3);
        // Data of version 2 or lower may carry the string as oldText. Both names fill the same
        // member and text comes second, so it wins when a document holds both.
        if (transfer.IsVersionAtMost(2))
            transfer.Transfer(text, "oldText");
        transfer.Transfer(number, "number");
        transfer.Transfer(text, "text");
        transfer.Transfer(children, "children");
    }
};

struct Everything
{
    // The scalars start at zero because a field absent from the input keeps its value.
    bool flag = false;
    int8_t i8 = 0;
    uint8_t u8 = 0;
    uint8_t u8Bool = 0;
    int16_t i16 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    int64_t i64 = 0;
    uint64_t hex = 0;
    float f = 0;
    double d = 0;
    core::string s;
    dynamic_array<float> floats = dynamic_array<float>(kMemTempAlloc);
    dynamic_array<core::string> strings{kMemTempAlloc};
    Inner inner;
    Vector3f vector;
    Rectf rect;
    Matrix4x4f matrix;
    ColorRGBA color;
    PackedColorRGBA packed;
    BitField mask;
    Gradient gradient;
    AnimationCurve curve;

    static const char* GetTypeString() { return "Everything"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(flag, "flag");
        transfer.Transfer(i8, "i8");
        transfer.Transfer(u8, "u8");
        // Without the flag a JSON true would take the integer path and give 0; with it, true gives
        // 1.
        transfer.Transfer(u8Bool, "u8Bool", kTreatIntegerValueAsBoolean);
        transfer.Transfer(i16, "i16");
        transfer.Transfer(u16, "u16");
        transfer.Transfer(i32, "i32");
        transfer.Transfer(u32, "u32");
        transfer.Transfer(i64, "i64");
        // The digits are the bytes in memory order: on a little-endian machine "0100000000000000"
        // reads as 1.
        transfer.Transfer(hex, "hex", kTransferAsHexString);
        transfer.Transfer(f, "f");
        transfer.Transfer(d, "d");
        transfer.Transfer(s, "s");
        transfer.Transfer(floats, "floats");
        transfer.Transfer(strings, "strings");
        transfer.Transfer(inner, "inner");
        transfer.Transfer(vector, "vector");
        transfer.Transfer(rect, "rect");
        transfer.Transfer(matrix, "matrix");
        transfer.Transfer(color, "color");
        transfer.Transfer(packed, "packed");
        transfer.Transfer(mask, "mask");
        // The read fuzzer evaluates the gradient afterwards by its key counts, so these must be in
        // range once the transfer returns.
        transfer.Transfer(gradient, "gradient");
        transfer.Transfer(curve, "curve");
    }
};
