#pragma once
// The light tests' fixture: each test runs in a fresh light world (see LightWorld).
#include <gtest/gtest.h>

#include "Runtime/Graphics/Lighting/Lights/TestSupport/LightWorld.h"

class LightTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_World = new LightWorld([this] { RegisterExtraClasses(); });
    }
    void TearDown() override
    {
        delete m_World;
        m_World = nullptr;
    }

    // Classes a test puts beside lights, registered before the classes are numbered.
    virtual void RegisterExtraClasses() {}

public:
    static Transform* TransformOf(GameObject* gameObject)
    {
        return static_cast<Transform*>(gameObject->GetTransformComponent());
    }
    template <class T> static T* NewObject() { return LightWorld::NewObject<T>(); }
    static GameObject* NewGameObject(const Vector3f& position = Vector3f::zero)
    {
        return LightWorld::NewGameObject(position);
    }
    static Light* NewLight(LightType type, const Vector3f& position = Vector3f::zero)
    {
        return LightWorld::NewLight(type, position);
    }

private:
    LightWorld* m_World = nullptr;
};
