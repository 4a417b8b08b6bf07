#pragma once
// What the canvas fuzzer and its seed writer share: an object registry with the canvas, canvas
// group and canvas renderer classes, and the one-byte mode that picks the record and the reader.
#include <cstdint>

class Object;

enum CanvasFuzzKind : uint8_t
{
    kFuzzCanvas = 0,
    kFuzzCanvasGroup = 1,
    kFuzzCanvasRenderer = 2,
};

// Bit 0: read through the type tree; bits 1-2: the kind.
inline uint8_t CanvasFuzzMode(bool safe, CanvasFuzzKind kind)
{
    return uint8_t((safe ? 1 : 0) | (uint8_t(kind) << 1));
}

class CanvasFuzzScope
{
public:
    CanvasFuzzScope();
    ~CanvasFuzzScope();
    Object* NewRecord(CanvasFuzzKind kind);
    void Destroy(Object* object);
};
