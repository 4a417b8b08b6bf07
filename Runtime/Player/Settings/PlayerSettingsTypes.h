#pragma once
// The value types inside the player settings record: splash logos, the
// supported aspect ratios and the VR device settings.
#include <cstdint>

#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/References/PPtr.h"

struct SplashScreenLogo
{
    PPtr<Object> logo;
    float duration = 0.0f;

    static const char* GetTypeString() { return "SplashScreenLogo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// In memory "Others" first; the stream puts it last.
struct AspectRatios
{
    bool others = true;
    bool ratio4x3 = true;
    bool ratio5x4 = true;
    bool ratio16x10 = true;
    bool ratio16x9 = true;

    static const char* GetTypeString() { return "AspectRatios"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct VRDeviceNone
{
    static const char* GetTypeString() { return "DeviceNone"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct VRCardboardSettings
{
    int32_t depthFormat = 0;
    bool enableTransitionView = false;

    static const char* GetTypeString() { return "Google"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct VRDaydreamSettings
{
    int32_t depthFormat = 0;
    bool useSustainedPerformanceMode = false;
    bool enableVideoLayer = false;
    bool useProtectedVideoMemory = false;

    static const char* GetTypeString() { return "Google"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct VRHoloLensSettings
{
    int32_t depthFormat = 0;

    static const char* GetTypeString() { return "HoloLens"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct VRSettings
{
    VRDeviceNone none;
    VRCardboardSettings cardboard;
    VRDaydreamSettings daydream;
    VRHoloLensSettings hololens;

    static const char* GetTypeString() { return "VRSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
