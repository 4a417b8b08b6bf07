// The camera tests' fixture: a fresh object registry with the game object, transform and camera
// classes, the runtime statics up (the render manager, the camera list) and a 100 x 100 screen.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Camera/TestSupport/RenderingTestWorld.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Transforms/Transform.h"

class GfxDevice;
class Shader;

class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override;
    // For fixtures with classes and messages of their own: called before the classes are numbered,
    // before the messages are, and once the message table exists.
    virtual void RegisterExtraClasses() {}
    virtual void AddExtraMessages() {}
    virtual void RegisterMessageCallbacks() {}
    void TearDown() override;

    // A camera as a new component gets it: produced, then given the default values.
    static Camera* NewCamera();
    // The same on an active game object whose transform sits at the position with the rotation.
    static Camera* NewCameraOnGameObject(const Vector3f& position = Vector3f::zero,
                                         const Quaternionf& rotation = Quaternionf::identity);
    static Transform* TransformOf(Camera& camera);
    // A loaded shader of one sub-shader with one plain pass, its "Queue" tag set when one is given
    // (the fixture registers the shader class).
    static Shader* NewOnePassShader(const char* name, const char* queue = nullptr);
    // The same with a sub-shader per tag list, each tag a (name, value) pair.
    typedef std::vector<std::pair<const char*, const char*>> ShaderTagList;
    static Shader* NewTaggedShader(const char* name, const std::vector<ShaderTagList>& subShaders);
    // For fixtures that draw: the named object, shader and material classes (from
    // RegisterExtraClasses), and the device with the global pass state around each test.
    static void RegisterDrawingClasses();
    static void StartDrawing(GfxDevice& device);
    static void StopDrawing();
    static void Destroy(Object* object);

public:
    // What the screen hook answers; displays 1 and 2 exist at 320 x 200.
    static inline Vector2f s_ScreenSize = Vector2f(100.0f, 100.0f);

private:
    RenderingTestWorld m_World;
    CameraHooks m_PreviousHooks;
};
