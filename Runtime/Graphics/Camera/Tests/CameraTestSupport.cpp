// The camera tests' fixture.
#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/Runtime/ShaderObject.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
Vector2f TestScreenSize()
{
    // Read on each call, so a test can change the size after SetUp and cameras asking later get
    // the new one. The hook is a plain function pointer without a context, which is why the size
    // is static.
    return CameraTest::s_ScreenSize;
}

bool TestDisplaySize(int32_t display, Vector2f& size)
{
    // Display 0 is refused like any unknown number, and size is then left untouched; the camera
    // falls back to the screen size.
    if (display < 1 || display > 2)
        return false;
    size = Vector2f(320.0f, 200.0f);
    return true;
}
} // namespace

void CameraTest::SetUp()
{
    // The size is static and outlives the fixture, so a test that changed it would otherwise pass
    // its value on to the next.
    s_ScreenSize = Vector2f(100.0f, 100.0f);
    m_World.SetUp(
        [this]
        {
            RegisterBehaviourClass();
            RegisterGameObjectClass();
            RegisterTransformClass();
            RegisterCameraClass();
            // Runs after the four basic classes, so a derived fixture can rely on them being
            // registered.
            RegisterExtraClasses();
        },
        [this] { AddExtraMessages(); }, [this](MessageDispatchTable&) { RegisterMessageCallbacks(); });

    CameraHooks hooks;
    hooks.screenSize = &TestScreenSize;
    hooks.displaySize = &TestDisplaySize;
    // The earlier hooks are kept for TearDown to put back, since the hooks are global and not part
    // of the test world.
    m_PreviousHooks = SetCameraHooks(hooks);
}

void CameraTest::TearDown()
{
    // Undoes SetUp in reverse: the hooks were installed last, so they go first.
    SetCameraHooks(m_PreviousHooks);
    m_World.TearDown();
}

Camera* CameraTest::NewCamera()
{
    Camera* camera = static_cast<Camera*>(Object::Produce(Camera::GetClassTypeRecord(), Camera::GetClassTypeRecord(), 0,
                                                          kMemBaseObject, kCreateObjectDefault));
    camera->SetDefaultValues();
    return camera;
}

Camera* CameraTest::NewCameraOnGameObject(const Vector3f& position, const Quaternionf& rotation)
{
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(
        GameObject::GetClassTypeRecord(), GameObject::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->SetDefaultValues();
    gameObject->SetName("Camera");
    Transform* transform = static_cast<Transform*>(Object::Produce(
        Transform::GetClassTypeRecord(), Transform::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    transform->SetDefaultValues();
    // Both components are attached before Activate, so the object becomes active complete, with
    // its transform already there for the camera. The position is set only afterwards, on the
    // active object.
    gameObject->AddComponentInternal(transform);
    Camera* camera = NewCamera();
    gameObject->AddComponentInternal(camera);
    gameObject->Activate();
    transform->SetPositionAndRotation(position, rotation);
    return camera;
}

Transform* CameraTest::TransformOf(Camera& camera)
{
    // Needs a camera that is on a game object, as NewCameraOnGameObject makes it; one from
    // NewCamera alone does not qualify.
    return static_cast<Transform*>(camera.GetGameObject().GetTransformComponent());
}

Shader* CameraTest::NewOnePassShader(const char* name, const char* queue)
{
    ShaderTagList tags;
    if (queue != nullptr)
        tags.push_back({"Queue", queue});
    // Without a queue the tag list is empty, but the braces still pass one list, so the shader
    // gets its single sub-shader.
    return NewTaggedShader(name, {tags});
}

Shader* CameraTest::NewTaggedShader(const char* name, const std::vector<ShaderTagList>& subShaders)
{
    Shader* shader = static_cast<Shader*>(Object::Produce(Shader::GetClassTypeRecord(), Shader::GetClassTypeRecord(), 0,
                                                          kMemBaseObject, kCreateObjectDefault));
    // A reference into the shader itself: the form is filled in place and must be complete before
    // PrepareOnLoadThread and AwakeAfterLoad, which run in the order of a load.
    SerializedShader& form = shader->GetParsedForm();
    form.m_Name = name;
    for (const ShaderTagList& tags : subShaders)
    {
        SerializedSubShader subShader;
        // Names and values go through the same ID table. If a list repeats a tag, the later value
        // replaces the earlier one.
        for (const auto& [tag, value] : tags)
            subShader.m_Tags.tags[GetShaderTagID(tag)] = GetShaderTagID(value);
        subShader.m_Passes.push_back(MaterialTestScope::Pass());
        form.m_SubShaders.push_back(subShader);
    }
    shader->PrepareOnLoadThread();
    shader->AwakeAfterLoad(0);
    return shader;
}

void CameraTest::RegisterDrawingClasses()
{
    RegisterNamedObjectClass();
    RegisterShaderClass();
    RegisterMaterialClass();
}

void CameraTest::StartDrawing(GfxDevice& device)
{
    // The device is set before the global pass state is built, and StopDrawing cleans that state
    // up while the device is still set.
    SetGfxDevice(&device);
    InitializeGlobalPassState();
}

void CameraTest::StopDrawing()
{
    CleanupGlobalPassState();
    SetGfxDevice(nullptr);
    ClearPendingShaderChanges();
    CleanupShaderDefaults();
}

void CameraTest::Destroy(Object* object)
{
    DestroyObjectImmediate(object, true);
}
