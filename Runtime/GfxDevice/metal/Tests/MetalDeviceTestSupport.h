#pragma once
// Fixture of the Metal device tests: a headless display installed as the shell,
// the device created over it with its first frame started, and a failure for
// every Metal usage rule broken.
#include <gtest/gtest.h>

#include <memory>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/HeadlessMetalDisplay.h"
#include "StandIns/Metal/MTLRules.h"

class MetalDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MTLResetViolations();
        ResetGraphicsCaps();
        ResetMetalFrameNumbers();
        display = std::make_unique<HeadlessMetalDisplay>(8, 8);
        display->Install();
        device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
        ASSERT_NE(device, nullptr);
        device->StartFrame(&display->GetColorSurface(), &display->GetDepthSurface());
    }
    void TearDown() override
    {
        display->GetDevice().GetTimeline().Resume();
        DeleteGfxDeviceObject(device);
        display.reset();
        EXPECT_EQ(MTLGetViolationCount(), 0u) << MTLGetLastViolation();
        MTLResetViolations();
    }
    MTLDevice& Mtl() { return display->GetDevice(); }
    MTLGpuTimeline& Timeline() { return display->GetDevice().GetTimeline(); }
    // A program of the stage ("vertex" or "fragment") from a library that has the function.
    std::unique_ptr<GpuProgramMetal> MakeProgram(const char* function, const char* label = "")
    {
        MTLError error;
        MTLRef<MTLLibrary> library = Mtl().newLibraryWithSource(function, MTLCompileOptions(), &error);
        return std::make_unique<GpuProgramMetal>(library->newFunctionWithName(function), label);
    }
    void BindPrograms(GpuProgramMetal* vertex, GpuProgramMetal* fragment)
    {
        GpuProgram* programs[kShaderStageCount] = {};
        programs[kShaderVertex] = vertex;
        programs[kShaderFragment] = fragment;
        device->SetShadersThreadable(programs, nullptr, nullptr);
    }
    // Runs what was recorded and waits for the GPU.
    void Finish() { device->FinishRendering(); }

    std::unique_ptr<HeadlessMetalDisplay> display;
    GfxDeviceMetal* device = nullptr;
};
