#pragma once
// Fixture of the stand-in's tests: a device, a queue, and a failure for every
// Metal rule broken that a test did not expect.
#include <gtest/gtest.h>

#include "StandIns/Metal/MTLDevice.h"
#include "StandIns/Metal/MTLRules.h"

class MetalKitTest : public ::testing::Test
{
protected:
    void SetUp() override { MTLResetViolations(); }
    void TearDown() override
    {
        EXPECT_EQ(MTLGetViolationCount(), m_ExpectedViolations) << MTLGetLastViolation();
        MTLResetViolations();
    }
    // The test breaks a rule on purpose; returns the text of the report.
    std::string ExpectViolation()
    {
        ++m_ExpectedViolations;
        EXPECT_EQ(MTLGetViolationCount(), m_ExpectedViolations);
        return MTLGetLastViolation();
    }
    void Run(const MTLRef<MTLCommandBuffer>& commandBuffer)
    {
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();
    }

    MTLDevice device;
    MTLRef<MTLCommandQueue> queue = device.newCommandQueue();
    size_t m_ExpectedViolations = 0;
};
