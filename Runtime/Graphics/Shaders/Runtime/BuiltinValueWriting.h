#pragma once
// Writing the device's built-in shader values by name, for the code that feeds them once a frame or
// once a camera. Names the device does not know are passed over; the caller marks the values changed.
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"

class GfxDevice;

void WriteBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value);
void WriteBuiltinMatrix(GfxDevice& device, const char* name, const Matrix4x4f& value);
