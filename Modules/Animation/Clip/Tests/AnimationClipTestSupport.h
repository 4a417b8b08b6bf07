#pragma once
// A world for clip tests: the clip classes, a stand-in for the animator's class record (95, which
// curves and bindings name before the animator itself exists), game objects that record the motion
// messages they receive as users of a clip, and a log capture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"

// A component with fields the animation can drive (a float, a bool, a vector's floats) and one it
// cannot (an object reference).
class AnimatedTestComponent : public Behaviour
{
    DECLARE_OBJECT_CLASS(AnimatedTestComponent)
public:
    AnimatedTestComponent(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    DECLARE_OBJECT_SERIALIZE()
    void RegisterWithManager() override {}
    void UnregisterFromManager() override {}

    float m_Speed = 1.0f;
    bool m_Visible = true;
    Vector3f m_Offset = Vector3f(0.0f, 0.0f, 0.0f);
    PPtr<Object> m_Target;

protected:
    ~AnimatedTestComponent() override = default;
};

// A renderer outside any scene: what the legacy animation culls by and writes material properties to.
class AnimatedTestRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(AnimatedTestRenderer)
public:
    AnimatedTestRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(kRendererType, label, mode) {}
    enum
    {
        kRendererType = 9,
    };

protected:
    ~AnimatedTestRenderer() override = default;
};

class AnimationClipTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    static AnimationClip* NewClip(const char* name = "clip");
    static const ObjectTypeInfo* AnimatorType();
    // "<game object name> <message name>" for every motion message a user received.
    static std::vector<std::string>& MotionMessages();
    size_t LogCount(const std::string& message) const;

protected:
    std::unique_ptr<PropertyNameRegistryTestScope> m_PropertyNames;
    std::unique_ptr<GameObjectWorld> m_World;
    std::unique_ptr<LogCapture> m_Log;
};

// A rotation curve of constant keys at the given times.
QuaternionCurve MakeRotationCurve(const char* path, std::initializer_list<float> times);
AnimationCurve MakeFloatCurve(std::initializer_list<std::pair<float, float>> keys);
FloatCurve MakeFloatCurveRecord(const char* attribute, const char* path, const ObjectTypeInfo* type,
                                std::initializer_list<std::pair<float, float>> keys);
