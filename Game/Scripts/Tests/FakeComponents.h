#pragma once
// Tests: stand-ins for the components the game's pieces use beyond the core bindings (mesh filters
// and meshes, polygon colliders, line and sprite renderers, 2D bodies and joints), attached to real game objects of the
// core world. Their calls record what the game wrote; component lookups and clones of game objects
// see them through wrapped core calls, which hand everything else to the real ones.
#include <map>
#include <vector>

#include "Runtime/Mono/ManagedApi/AudioModule/AudioSource.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Material.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mesh.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Sprite.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

struct FakeRecord
{
    OrvixEngine::GameObject* owner = nullptr;
    int32_t hideFlags = 0;
    // Meshes: the vertex and first texture-coordinate channels, the triangles, the clears.
    std::vector<OrvixEngine::Vector3> vertices;
    std::vector<OrvixEngine::Vector2> uv;
    std::vector<int32_t> triangles;
    int32_t clears = 0;
    bool normalsAndBounds = false;
    // Mesh filters: their mesh.
    OrvixEngine::Mesh* mesh = nullptr;
    // Polygon colliders: their paths.
    std::vector<std::vector<OrvixEngine::Vector2>> paths;
    // Line renderers: their points. Sprite renderers and materials: their colour.
    std::vector<OrvixEngine::Vector3> positions;
    OrvixEngine::Color color{0, 0, 0, 0};
    // Renderers: their world bounds; sprites: their local bounds.
    OrvixEngine::Bounds bounds{};
    // Sprite renderers: their sprite.
    KestromObject* sprite = nullptr;
    // Audio sources: volume, loop, clip, plays and stops; clips: their length.
    float volume = 1.0f;
    bool loop = false;
    KestromObject* clip = nullptr;
    int32_t plays = 0;
    int32_t stops = 0;
    float length = 0.0f;
    // Any fake: the delay it was destroyed with, negative while it is not; behaviours: enabled.
    float destroyedAfter = -1.0f;
    bool enabled = true;
    // Joints: the connected body, both anchors and the spring settings.
    KestromObject* connectedBody = nullptr;
    OrvixEngine::Vector2 anchor{0, 0};
    OrvixEngine::Vector2 connectedAnchor{0, 0};
    float distance = 0.0f;
    float frequency = 0.0f;
    float dampingRatio = 0.0f;
    // 2D bodies: velocities, mass, drags and body type (0 dynamic).
    OrvixEngine::Vector2 velocity{0, 0};
    float angularVelocity = 0.0f;
    float mass = 1.0f;
    int32_t bodyType = 0;
    int32_t wakes = 0;
    // (torque, force mode) of each AddTorque.
    std::vector<std::pair<float, int32_t>> torques;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    // Renderers: widths, material and sorting.
    float startWidth = 0.0f;
    float endWidth = 0.0f;
    KestromObject* material = nullptr;
    int32_t sortingLayerID = 0;
    int32_t sortingOrder = 0;
    // Line renderers: their colours and material array; materials: their main texture scale.
    OrvixEngine::Color startColor{0, 0, 0, 0};
    OrvixEngine::Color endColor{0, 0, 0, 0};
    std::vector<KestromObject*> materials;
    OrvixEngine::Vector2 textureScale{1, 1};
};

namespace OrvixEngine
{
struct Font;
}

class FakeComponents
{
public:
    // Installs the stand-in calls (after the core ones); the destructor forgets every fake.
    FakeComponents();
    ~FakeComponents();

    template <class T> T* Add(OrvixEngine::GameObject* owner)
    {
        return static_cast<T*>(AddOf(owner, T::ManagedClass()));
    }
    // A sprite whose bounds are width x height about its centre.
    static OrvixEngine::Sprite* NewSprite(float width, float height);
    static OrvixEngine::AudioClip* NewClip(float length);
    static OrvixEngine::Material* NewMaterial();
    static OrvixEngine::Font* NewFont();
    // The main camera, made on first use: ten pixels to a unit, screen origin at the world's.
    static constexpr float kPixelsPerUnit = 10.0f;
    static FakeRecord& Of(const KestromObject* fake);
    static bool IsFake(const KestromObject* object);
    // The fakes of the class (or derived) on the game object, in the order they were added.
    static std::vector<OrvixEngine::Component*> AttachedOf(OrvixEngine::GameObject* owner, KestromClass* klass);

private:
    static OrvixEngine::Component* AddOf(OrvixEngine::GameObject* owner, KestromClass* klass);
};
