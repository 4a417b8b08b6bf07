#pragma once
// Robert Jenkins' 32-bit integer mix: the hash of the instance-ID map and the
// class-ID tables, where keys are small, dense or regularly spaced integers.
#include <cstdint>

inline uint32_t JenkinsIntegerHash32(uint32_t a)
{
    a = (a + 0x7ed55d16u) + (a << 12);
    a = (a ^ 0xc761c23cu) ^ (a >> 19);
    a = (a + 0x165667b1u) + (a << 5);
    a = (a + 0xd3a2646cu) ^ (a << 9);
    a = (a + 0xfd7046c5u) + (a << 3);
    a = (a ^ 0xb55a4f09u) ^ (a >> 16);
    return a;
}

struct JenkinsIntegerHasher
{
    size_t operator()(int32_t key) const { return JenkinsIntegerHash32(static_cast<uint32_t>(key)); }
};
