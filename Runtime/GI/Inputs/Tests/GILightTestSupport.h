#pragma once
// GI light tests: each test in a fresh light world (lights on game objects, the light manager running).
#include <gtest/gtest.h>

#include "Runtime/Graphics/Lighting/Lights/TestSupport/LightWorld.h"

class GILightWorldTest : public ::testing::Test
{
protected:
    void SetUp() override { m_World = new LightWorld(); }
    void TearDown() override
    {
        delete m_World;
        m_World = nullptr;
    }
    static Light* NewLight(LightType type, const Vector3f& position = Vector3f::zero)
    {
        return LightWorld::NewLight(type, position);
    }

private:
    LightWorld* m_World = nullptr;
};
