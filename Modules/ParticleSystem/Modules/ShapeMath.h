// The shape module's fast functions of four values: sine and cosine of an angle in turns, the cube
// root, the arc tangent of a quotient. The SSE2 forms are what placement uses; the scalar twins
// give the same bits and are the reference the vector forms are checked against.
#pragma once

// sin(2 pi x) and cos(2 pi x) from one polynomial on the distance of x to its nearest whole number.
void ShapeSinCos4(const float turns[4], float sine[4], float cosine[4]);
void ShapeSinCos4Scalar(const float turns[4], float sine[4], float cosine[4]);
// 2 ^ max(log2(x) / 3, -127) with the fast base-2 logarithm and power; x above 0.
void ShapeCubeRoot4(const float x[4], float out[4]);
void ShapeCubeRoot4Scalar(const float x[4], float out[4]);
// atan2(y, x) from an odd polynomial on the smaller-over-larger ratio with the quadrant corrections;
// 0 for (0, 0).
void ShapeAtan2_4(const float y[4], const float x[4], float out[4]);
void ShapeAtan2_4Scalar(const float y[4], const float x[4], float out[4]);
