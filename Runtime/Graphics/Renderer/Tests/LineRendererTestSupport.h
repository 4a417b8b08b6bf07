// The line renderer tests' fixture: a recording null device, the object world with line renderers on
// active game objects, and the log.
#pragma once

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Camera/TestSupport/RenderingTestWorld.h"
#include "Runtime/Graphics/Mesh/MeshDrawCaps.h"
#include "Runtime/Graphics/Mesh/TestSupport/DrawRecordingDevice.h"
#include "Runtime/Graphics/Renderer/LineRenderer.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/GameObjects/GameObjectMessages.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

// Declared here because SetUp needs its address for the message list.
extern MessageDescriptor kDidAddComponentMessage;

// Each test runs between SetUp, which installs the recording device and then builds the world, and
// TearDown, which undoes this in the opposite order. Tests make lines with NewLine or
// NewDetachedLine and must destroy each with the matching call, DestroyLine or Destroy.
class LineRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hooks and caps are global, so whatever an earlier test left is cleared before the
        // device goes in.
        ResetGfxDeviceHooks();
        ResetGraphicsCaps();
        ResetMeshDrawCaps();
        // Both global device pointers refer to the same recorder.
        SetGfxDevice(&device);
        SetBackendGfxDevice(&device);
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        m_World.SetUp(
            []
            {
                RegisterGameObjectClass();
                RegisterTransformClass();
                RegisterRendererClass();
                RegisterLineRendererClass();
            },
            []
            {
                for (MessageDescriptor* message :
                     {&kBecameVisibleMessage, &kBecameInvisibleMessage, &kLayersChangedMessage,
                      &kDidAddComponentMessage, &kDidRemoveComponentMessage})
                    GetMessageDescriptorList().push_back(message);
                // Comes after the loop so that the messages just added to the list are there when
                // IDs are given out.
                AssignMessageIDs();
            },
            [](MessageDispatchTable&) {});
        GetObjectTypeRegistry()->CallPostInitializeCallbacks();
    }
    void TearDown() override
    {
        // The chunk is ended first, and the device pointers are cleared only after the world is
        // gone, so objects destroyed on the way still find a device.
        device.EndDynamicGeometryChunk();
        m_World.TearDown();
        SetGfxDevice(nullptr);
        SetBackendGfxDevice(nullptr);
        ResetMeshDrawCaps();
        ResetGraphicsCaps();
    }

    // Makes an object and then applies its default values as a separate step; NewDetachedLine
    // leaves that second step out. The cast holds because T's own type record is what gets
    // produced.
    template <class T> static T* Produce()
    {
        T* object = static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        object->SetDefaultValues();
        return object;
    }
    // A line renderer (with its defaults: world space, (0, 0, 0) to (0, 0, 1)) on an active game
    // object at the position.
    static LineRenderer* NewLine(const Vector3f& position = Vector3f::zero)
    {
        GameObject* gameObject = Produce<GameObject>();
        gameObject->SetName("Line");
        Transform* transform = Produce<Transform>();
        gameObject->AddComponentInternal(transform);
        transform->SetPosition(position);
        gameObject->Activate();
        // The line is added last, so it joins an object that already has its transform, its
        // position and its active state.
        return static_cast<LineRenderer*>(AddComponent(*gameObject, LineRenderer::GetClassTypeRecord(), nullptr));
    }
    // A line that belongs to no game object, as loading makes it.
    static LineRenderer* NewDetachedLine()
    {
        return static_cast<LineRenderer*>(Object::Produce(LineRenderer::GetClassTypeRecord(),
                                                          LineRenderer::GetClassTypeRecord(), 0, kMemBaseObject,
                                                          kCreateObjectDefault));
    }
    static Transform* TransformOf(Renderer& renderer)
    {
        return static_cast<Transform*>(renderer.GetGameObject().GetTransformComponent());
    }
    static void Destroy(Object* object) { DestroyObjectImmediate(object, true); }
    // Destroys the game object, and its components go with it. A detached line has no game object
    // to go through, so it is passed to Destroy instead.
    static void DestroyLine(LineRenderer* line) { Destroy(&line->GetGameObject()); }

    // The global device pointers refer to this member, so TearDown must clear them before the
    // fixture ends.
    DrawRecordingDevice device;
    // Collects messages throughout the test; call Clear just before the step under test so that
    // earlier messages do not match.
    GfxLogCapture log;

private:
    RenderingTestWorld m_World;
};
