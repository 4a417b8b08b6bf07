// The built-in time vectors: derived from the level time and the frame's delta times.
#include "Runtime/Graphics/Shaders/Runtime/ShaderTimeValues.h"

#include <algorithm>
#include <cmath>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Shaders/Runtime/BuiltinValueWriting.h"

namespace
{
// Turns one time and two frame lengths into five vectors and writes them into the device's
// built-in slots. UpdateShaderTimeValues settles which time applies, passes it to
// ComputeShaderTimeValues, which touches no shared state, and raises the dirty flag once the
// writes are done. The level time source is a file-wide pointer, consulted only for a negative
// time.
constexpr float kPi = 3.1415927f;
constexpr float kMinDeltaTime = 0.005f;
constexpr float kMaxDeltaTime = 0.2f;

float (*s_LevelTimeSource)() = nullptr;
} // namespace

void SetShaderLevelTimeSource(float (*source)())
{
    s_LevelTimeSource = source;
}

ShaderTimeValues ComputeShaderTimeValues(float t, float deltaTime, float smoothDeltaTime)
{
    // Clamping keeps the reciprocals below finite: a frame time of 0 becomes 0.005, giving 200,
    // and a one-second hitch becomes 0.2, giving 5.
    const float dt = std::clamp(deltaTime, kMinDeltaTime, kMaxDeltaTime);
    const float s = std::clamp(smoothDeltaTime, kMinDeltaTime, kMaxDeltaTime);
    ShaderTimeValues values;
    values.time = Vector4f(t / 20.0f, t, 2.0f * t, 3.0f * t);
    values.sinTime = Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t));
    values.cosTime = Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t));
    // Each component wraps at pi by itself: t = 2 gives about 2, 0.86, 2.86 and 1.72.
    values.piTime =
        Vector4f(std::fmod(t, kPi), std::fmod(2.0f * t, kPi), std::fmod(3.0f * t, kPi), std::fmod(4.0f * t, kPi));
    values.deltaTime = Vector4f(dt, 1.0f / dt, s, 1.0f / s);
    return values;
}

void UpdateShaderTimeValues(GfxDevice& device, float t, float deltaTime, float smoothDeltaTime)
{
    if (t < 0.0f)
        t = s_LevelTimeSource != nullptr ? s_LevelTimeSource() : 0.0f;
    const ShaderTimeValues values = ComputeShaderTimeValues(t, deltaTime, smoothDeltaTime);
    WriteBuiltinVector(device, "_Time", values.time);
    WriteBuiltinVector(device, "_SinTime", values.sinTime);
    WriteBuiltinVector(device, "_CosTime", values.cosTime);
    WriteBuiltinVector(device, "_PiTime", values.piTime);
    WriteBuiltinVector(device, "orvix_DeltaTime", values.deltaTime);
    device.GetBuiltinState().builtinsDirty = 1;
}
