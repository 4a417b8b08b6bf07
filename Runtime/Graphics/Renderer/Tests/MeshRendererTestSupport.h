// The mesh filter and renderer tests' fixture: a recording device, the object world with meshes,
// renderers, filters and their messages, and small builders of meshes and game objects.
#pragma once

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Camera/CameraMessages.h"
#include "Runtime/Graphics/Camera/TestSupport/RenderingTestWorld.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawCaps.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Graphics/Mesh/TestSupport/DrawRecordingDevice.h"
#include "Runtime/Graphics/Renderer/MeshFilter.h"
#include "Runtime/Graphics/Renderer/MeshRenderer.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/GameObjects/GameObjectMessages.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

// Gives each test a recording graphics device and an object world with the classes and messages
// that meshes, filters and renderers need, and takes both down afterwards. SetUp resets the device
// state, installs the device and only then registers classes and messages, so the builders may be
// used from the test body on. The builders stack: NewPiece uses NewGameObject and Add,
// NewTriangleMesh uses NewMesh, and they all make their objects through Produce. What they return
// belongs to the test, which frees it with Destroy.
extern MessageDescriptor kDidAddComponentMessage;

// gtest makes a new fixture object for each test, so the recorded draws start empty every time.
class MeshRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Hooks and capabilities are put back before the device is installed, so nothing an
        // earlier test changed carries over.
        ResetGfxDeviceHooks();
        ResetGraphicsCaps();
        ResetMeshDrawCaps();
        SetGfxDevice(&device);
        // The same device serves as front and backend, so a draw reaches the recorder through
        // either pointer.
        SetBackendGfxDevice(&device);
        // Direct mode keeps the device calls on the calling thread, so a test can read the
        // recorded draws right after drawing.
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        m_World.SetUp(
            []
            {
                // Renderer is registered ahead of MeshRenderer, which derives from it; keep a base
                // class before its derived classes when adding one.
                RegisterGameObjectClass();
                RegisterTransformClass();
                RegisterNamedObjectClass();
                RegisterMeshClass();
                RegisterRendererClass();
                RegisterMeshRendererClass();
                RegisterMeshFilterClass();
            },
            []
            {
                for (MessageDescriptor* message :
                     {&kBecameVisibleMessage, &kBecameInvisibleMessage, &kLayersChangedMessage,
                      &kWillRenderObjectMessage, &kDidModifyMeshMessage, &kDidModifyMeshBoundsMessage,
                      &kDidDeleteMeshMessage, &kMeshFilterChangedMessage, &kDidAddComponentMessage,
                      &kDidRemoveComponentMessage})
                    GetMessageDescriptorList().push_back(message);
                // IDs are assigned once the list is complete; a message added to the list later
                // would have none from this call.
                AssignMessageIDs();
            },
            [](MessageDispatchTable&) {});
        // Runs after the world has registered the classes, since the callbacks belong to
        // registered types.
        GetObjectTypeRegistry()->CallPostInitializeCallbacks();
    }
    void TearDown() override
    {
        // The world goes first, while a device is still installed, so objects that release
        // graphics resources still find one. The device pointers are cleared before the member
        // they point to is destroyed.
        m_World.TearDown();
        SetGfxDevice(nullptr);
        SetBackendGfxDevice(nullptr);
        ResetMeshDrawCaps();
        ResetGraphicsCaps();
    }

    template <class T> static T* Produce()
    {
        T* object = static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        // Only the default values are set. AwakeAfterLoad is not called here, so a test that reads
        // stored data into the object calls it itself when it needs the references resolved.
        object->SetDefaultValues();
        return object;
    }
    // An active game object with a transform at the position.
    static GameObject* NewGameObject(const Vector3f& position = Vector3f::zero)
    {
        GameObject* gameObject = Produce<GameObject>();
        gameObject->SetName("Piece");
        Transform* transform = Produce<Transform>();
        gameObject->AddComponentInternal(transform);
        transform->SetPosition(position);
        // Activated last, when the transform is attached and already at its position.
        gameObject->Activate();
        return gameObject;
    }
    // Goes through AddComponent, unlike the transform above, so the new component can take up what
    // the game object already has. The result may be tested for null by the caller.
    template <class T> static T* Add(GameObject& gameObject)
    {
        return static_cast<T*>(AddComponent(gameObject, T::GetClassTypeRecord(), nullptr));
    }
    // A game object with a filter showing the mesh and a renderer.
    static MeshRenderer* NewPiece(Mesh* mesh, const Vector3f& position = Vector3f::zero)
    {
        GameObject* gameObject = NewGameObject(position);
        // The filter comes first and gets its mesh before the renderer exists; the renderer then
        // picks the mesh up as it is added. A null mesh is allowed and gives a renderer that draws
        // nothing.
        Add<MeshFilter>(*gameObject)->SetMeshPointer(mesh);
        return Add<MeshRenderer>(*gameObject);
    }
    // Gives null once the filter has been destroyed, as the cast keeps a null pointer null.
    static MeshFilter* FilterOf(Renderer& renderer)
    {
        return static_cast<MeshFilter*>(renderer.GetGameObject().FindComponentOfType(MeshFilter::GetClassTypeRecord()));
    }
    static Transform* TransformOf(Renderer& renderer)
    {
        return static_cast<Transform*>(renderer.GetGameObject().GetTransformComponent());
    }

    static Mesh* NewMesh(const char* name = "Piece")
    {
        Mesh* mesh = Produce<Mesh>();
        mesh->SetName(name);
        return mesh;
    }
    // Triangles over the vertices; one sub-mesh per group of three indices when split.
    static Mesh* NewTriangleMesh(const std::vector<Vector3f>& positions, bool subMeshPerTriangle = false)
    {
        Mesh* mesh = NewMesh();
        mesh->SetVertices(positions.data(), positions.size());
        // Whole triangles only: 6 positions give 2, and 7 would also give 2 with the last vertex
        // unused.
        const size_t triangles = positions.size() / 3;
        if (subMeshPerTriangle)
        {
            // The sub-meshes must exist before SetTriangles can fill them by index.
            mesh->SetSubMeshCount(triangles);
            for (size_t t = 0; t < triangles; ++t)
            {
                // Triangle 1 takes vertices 3, 4 and 5; no vertex is shared between triangles.
                const int32_t indices[3] = {int32_t(3 * t), int32_t(3 * t + 1), int32_t(3 * t + 2)};
                mesh->SetTriangles(int(t), indices, 3);
            }
        }
        else
        {
            std::vector<int32_t> indices;
            for (size_t i = 0; i < triangles * 3; ++i)
                indices.push_back(int32_t(i));
            mesh->SetTriangles(0, indices.data(), indices.size());
        }
        // Comes after vertices and triangles, from which the bounds are made. No renderer uses the
        // mesh yet, so nobody has to be notified.
        mesh->RecalculateBounds();
        return mesh;
    }
    // The object is gone when this returns, so a test can check the effects on its very next line.
    static void Destroy(Object* object) { DestroyObjectImmediate(object, true); }

    DrawRecordingDevice device;
    GfxLogCapture log;

private:
    RenderingTestWorld m_World;
};
