// Scale-kind bits of a transform: how a matrix scales, so renderers can pick cheap paths.
#pragma once

#include <cstdint>

enum TransformType : int32_t
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1 << 0,
    kNonUniformScaleTransform = 1 << 1,
    kOddNegativeScaleTransform = 1 << 2,
};

inline TransformType operator|(TransformType a, TransformType b)
{
    return static_cast<TransformType>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
inline TransformType operator&(TransformType a, TransformType b)
{
    return static_cast<TransformType>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
