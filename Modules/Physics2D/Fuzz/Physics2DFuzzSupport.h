#pragma once
// What the 2D physics reader fuzzer and its seed writer share: an object world with the 2D
// physics classes, the manager and its world, and the records the fuzzer reads (first input
// byte: bit 0 the safe reader, bit 1 the other byte order, the bits above it the record).
#include <cstdint>

class Physics2DSettings;
struct ObjectTypeInfo;

enum Physics2DFuzzRecord : uint8_t
{
    kFuzzPhysicsMaterial2D = 0,
    kFuzzBoxCollider2D = 1,
    kFuzzCircleCollider2D = 2,
    kFuzzPolygonCollider2D = 3,
    kFuzzRigidbody2D = 4,
    kFuzzPhysics2DSettings = 5,
    kFuzzHingeJoint2D = 6,
    kFuzzSpringJoint2D = 7,
    kFuzzRecordCount = 8,
};

inline uint8_t Physics2DFuzzMode(Physics2DFuzzRecord record, bool safe)
{
    return uint8_t((uint8_t(record) << 2) | (safe ? 1 : 0));
}

class Physics2DFuzzScope
{
public:
    Physics2DFuzzScope();
    ~Physics2DFuzzScope();
    Physics2DFuzzScope(const Physics2DFuzzScope&) = delete;
    Physics2DFuzzScope& operator=(const Physics2DFuzzScope&) = delete;

    // The class a record number reads (numbers past the known ones wrap).
    static const ObjectTypeInfo* RecordType(uint8_t record);
    // The settings the world was made with, installed in their manager slot.
    static Physics2DSettings& WorldSettings();
};
