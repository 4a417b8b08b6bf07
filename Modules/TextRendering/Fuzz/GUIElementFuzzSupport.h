#pragma once
// What the GUI element fuzzer and its seed writer share: an object registry with the behaviour,
// GUI layer, GUI texture and GUI text classes and the font classes, and the one-byte mode that
// picks the record kind and the reader.
#include <cstdint>

class Object;

enum GUIElementFuzzKind : uint8_t
{
    kFuzzGUITexture = 0,
    kFuzzGUIText = 1,
    kFuzzGUILayer = 2,
};

// Bit 0: read through the type tree; bits 1-2: the kind.
inline uint8_t GUIElementFuzzMode(bool safe, GUIElementFuzzKind kind)
{
    return uint8_t((safe ? 1 : 0) | (uint8_t(kind) << 1));
}

class GUIElementFuzzScope
{
public:
    GUIElementFuzzScope();
    ~GUIElementFuzzScope();
    // A new object of the kind, made the way loading makes one.
    Object* NewElement(GUIElementFuzzKind kind);
    void Destroy(Object* object);
};
