#pragma once
// What the demo bundle's writers share: making objects, a file of them written with the engine's
// serialized-file writer, and the references between the objects of one file and of others.
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Services/ObjectPersistence.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"

class Material;
class MeshFilter;
class MeshRenderer;
class RenderSettings;
class MonoManager;
class MonoBehaviour;
class Camera;

namespace DemoAuthoring
{
template <class T> T* Produce()
{
    return static_cast<T*>(
        Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
}

// Objects handed to a writer are destroyed with it.
class DemoFile
{
public:
    ~DemoFile()
    {
        for (Object* object : m_Objects)
            DestroyAndFreeObject(object);
        for (Object* object : m_Helpers)
            DestroyAndFreeObject(object);
    }

    // An object the written ones need while they are written, not written itself.
    void KeepUntilWritten(Object* object) { m_Helpers.push_back(object); }

    void Add(Object* object, int64_t localID)
    {
        if (object == nullptr)
            return;
        m_Objects.push_back(object);
        m_Writer.AddObject(*object, localID);
    }

    // Objects of other files are referenced by (file index, local ID): the index of the file's
    // external reference, from 1.
    int32_t AddExternal(const char* path)
    {
        FileIdentifier identifier;
        identifier.pathName = path;
        m_Writer.AddExternalReference(identifier);
        return ++m_ExternalCount;
    }

    bool Write(const std::string& path)
    {
        m_Writer.SetEngineVersion(kEngineVersionString);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        if (!m_Writer.WriteToBytes(bytes))
            return false;
        // Plain stdio: the tool runs without the engine's file system.
        FILE* file = fopen(path.c_str(), "wb");
        const bool written = file != nullptr && fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (file == nullptr || fclose(file) != 0 || !written)
        {
            PrintConsole("DemoDataBuilder: could not write %s\n", path.c_str());
            return false;
        }
        return true;
    }

private:
    SerializedFileWriter m_Writer;
    std::vector<Object*> m_Objects;
    std::vector<Object*> m_Helpers;
    int32_t m_ExternalCount = 0;
};

// The built-in resource files as other files name them; the player maps both to its data folder.
const char kDefaultResourcesReference[] = "Library/orvix default resources";
const char kExtraResourcesReference[] = "Resources/orvix_builtin_extra";

// The project-wide managers' assets file, and the demo's scripts in it (after the splash
// background), which the scripting manager lists and the scripts scene's behaviours run.
const char kGlobalManagerAssets[] = "globalgamemanagers.assets";
const int64_t kSpawnerScriptLocalID = 3;
const int64_t kClockScriptLocalID = 4;
const int64_t kOrbitScriptLocalID = 5;
const int64_t kTouchLoggerScriptLocalID = 6;

// Objects of other files (the built-in shaders in the shader list, the splash background in the
// player settings) are referenced by file and local ID. The tool runs without a persistent
// manager, so made-up instance IDs stand for those objects while the referring file is written,
// and this answers their file references.
class FileObjectReferences : public ObjectPersistence
{
public:
    void MakeObjectUnpersistent(int32_t, int32_t) override {}
    Object* ReadObject(int32_t) override { return nullptr; }
    Object* ReadObjectThreadSafe(int32_t) override { return nullptr; }
    Object* FindLoadedUnintegratedObject(int32_t) override { return nullptr; }
    bool IsObjectInFile(int32_t instanceID) override { return m_References.count(instanceID) != 0; }
    int32_t LocalFileReferenceToInstanceID(int32_t, int64_t) override { return 0; }
    LocalFileReference InstanceIDToLocalFileReference(int32_t instanceID) override
    {
        auto found = m_References.find(instanceID);
        return found != m_References.end() ? found->second : LocalFileReference{0, 0};
    }
    // A stand-in instance ID for the object; positive, as file objects' IDs are.
    int32_t Add(int32_t fileIndex, int64_t localID)
    {
        const int32_t instanceID = 2 * int32_t(m_References.size() + 1);
        m_References[instanceID] = LocalFileReference{fileIndex, localID};
        return instanceID;
    }
    // An object the tool made that objects of the same file refer to (a game object and its
    // components refer to each other).
    void AddMade(const Object& object, int64_t localID)
    {
        m_References[object.GetInstanceID()] = LocalFileReference{0, localID};
    }
    // An object the tool made in place of one of another file (a built-in shader that a material of
    // this file names): written as that file's object.
    void AddStandIn(const Object& object, int32_t fileIndex, int64_t localID)
    {
        m_References[object.GetInstanceID()] = LocalFileReference{fileIndex, localID};
    }

private:
    std::map<int32_t, LocalFileReference> m_References;
};

extern FileObjectReferences* s_FileReferences;

// The built-in font's local IDs: its material, the material's shader, the font and its texture.
const int64_t kBuiltinFontMaterialLocalID = 10100;
const int64_t kBuiltinFontShaderLocalID = 10101;
const int64_t kBuiltinFontLocalID = 10102;
const int64_t kBuiltinFontTextureLocalID = 10103;

// A built-in shader of the extra resources, made here to give materials its properties; the file
// refers to the extra resources' own. Null (reported) when the list has none of that name.
Shader* MakeExtraResourcesShader(DemoFile& file, const char* name, const char* user);
// A flat piece in the z = 0 plane: vertices, then triangles, then bounds.
Mesh* MakePieceMesh(const char* name, const std::vector<Vector3f>& positions, const std::vector<int32_t>& triangles);
// A rectangle of a texture as a sprite of that many pixels per unit, pivot in the centre.
Sprite* MakeTextureSprite(const char* name, PPtr<Texture2D> texture, const Rectf& rect, float pixelsPerUnit);
// An active game object at the position with its transform, then the component; the second form
// also turns it (a transform's values are taken when it joins its game object).
GameObject* MakeSceneObject(const char* name, const Vector3f& position, const Vector3f& scale,
                            Orvix::Component& element, Transform*& transformOut);
GameObject* MakeSceneObject(const char* name, const Vector3f& position, const Quaternionf& rotation,
                            const Vector3f& scale, Orvix::Component& element, Transform*& transformOut);
// What MakeMeshObject made besides the game object.
struct MeshObjectParts
{
    Material* material = nullptr;
    MeshFilter* filter = nullptr;
    MeshRenderer* renderer = nullptr;
    Transform* transform = nullptr;
};
// A game object at the position with a mesh filter showing the mesh and a mesh renderer drawing it
// with a material of the shader, its "_Color" the colour.
GameObject* MakeMeshObject(const char* name, Mesh* mesh, Shader& shader, const ColorRGBA& color,
                           const Vector3f& position, const Vector3f& scale, MeshObjectParts& parts);
// A scene's first objects: its preload data named for the level, lightmap settings and render
// settings without fog or skybox, with the scene's own changes (local IDs 1, 2 and 6). A file
// takes an object as it is added, so the changes come first.
void AddSceneSettings(DemoFile& file, const std::string& levelName, void (*adjust)(RenderSettings&) = nullptr);
// Objects the tool made, answered as this file's own and written at their local IDs; a game object's
// components come before it (its destruction leaves them to their own).
void AddMadeObjects(DemoFile& file, std::initializer_list<std::pair<Object*, int64_t>> objects);
// The demo's assembly names in the scripting manager's lists.
void SetDemoAssemblyNames(MonoManager& manager);
// MakeMeshObject's game object written at local IDs from the first: the game object, its transform,
// filter, renderer and material; components set up detached (a collider, a body) join it first.
GameObject* AddMeshObject(DemoFile& file, const char* name, Mesh& mesh, Shader& shader, const ColorRGBA& color,
                          const Vector3f& position, const Vector3f& scale, int64_t firstID,
                          std::initializer_list<std::pair<Orvix::Component*, int64_t>> detached = {});
// Components set up detached, put in the game object's list without the awakening an addition brings.
void AttachDetached(DemoFile& file, GameObject& gameObject,
                    std::initializer_list<std::pair<Orvix::Component*, int64_t>> components);
// A size x size RGBA texture, clamped and drawn texel for texel, with its pixels for the caller to
// fill (null when it has none); null when it could not be made.
Texture2D* MakeNearestTexture(const char* name, int size, uint8_t*& pixels);
// An active "Canvas" game object with its rect transform and an overlay canvas.
GameObject* MakeOverlayCanvas(UI::RectTransform*& canvasRect, UI::Canvas*& canvas);
// An active child of the canvas's rect transform, with its rect transform and canvas renderer.
GameObject* MakeCanvasChild(const char* name, UI::RectTransform& canvasRect, UI::RectTransform*& rect,
                            UI::CanvasRenderer*& renderer);
// A 4 x 4 opaque white texture.
Texture2D* MakeWhiteTexture();
// A camera showing 5 units above and below its centre orthographically, clearing to the colour.
Camera* MakeOrthographicCamera(const ColorRGBA& background);
// A behaviour running one of the demo's scripts, which live in the global managers' assets.
MonoBehaviour* MakeScriptBehaviour(DemoFile& file, int64_t scriptLocalID);
// A script of the demo's assembly (or another image), by its class name, in the file at the local ID.
void AddDemoScriptAsset(DemoFile& file, const char* className, int64_t localID, const char* image = nullptr);
// One sprite renderer drawing the sprite with the material, at local IDs from the first: the game
// object, its transform and the renderer.
struct SceneSprite
{
    const char* name;
    Sprite* sprite;
    Vector3f position;
    int32_t drawMode;
    Vector2f size;
    bool flip;
    ColorRGBA color;
};
// Components set up detached (scripts) join the game object before it is written.
void AddSceneSprite(DemoFile& file, const SceneSprite& entry, Material& material, int64_t localID,
                    std::initializer_list<std::pair<Orvix::Component*, int64_t>> detached = {});
// The first scene's disc (radius 0.6, a fan of 24 triangles) and its ground strip, flat meshes.
Mesh* MakeDiscMesh();
Mesh* MakeGroundMesh();
} // namespace DemoAuthoring
