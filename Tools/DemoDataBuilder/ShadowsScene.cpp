// Authoring of the lit test scene: everything placed by the constants below.
#include "Tools/DemoDataBuilder/ShadowsScene.h"

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Lighting/Lights/Light.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettings.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"

const char kDemoShadowsScenePath[] = "Assets/Scenes/Shadows.orvix";

using namespace DemoAuthoring;

namespace
{
// The camera 2.5 up and 3.5 back, looking down at 30 degrees onto the cube at the origin; the light
// shines down at 50 degrees, turned 30 degrees to the right, so the cube's shadow falls onto the
// ground behind it and to its right.
const Vector3f kCameraPosition(0.0f, 2.5f, -3.5f);
const float kCameraPitch = 30.0f, kLightPitch = 50.0f, kLightYaw = 30.0f;
const float kDegrees = 0.017453292f;

// A unit cube round its centre: four vertices per face with the face's normal, two triangles each,
// wound clockwise as seen from outside (the front faces).
Mesh* MakeCubeMesh()
{
    std::vector<Vector3f> positions, normals;
    std::vector<int32_t> triangles;
    const Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f})
        {
            const Vector3f normal = axes[axis] * sign;
            const Vector3f u = axes[(axis + 1) % 3] * 0.5f, v = axes[(axis + 2) % 3] * 0.5f;
            const int32_t first = int32_t(positions.size());
            const Vector3f center = normal * 0.5f;
            for (const Vector3f& corner : {center - u - v, center + u - v, center + u + v, center - u + v})
            {
                positions.push_back(corner);
                normals.push_back(normal);
            }
            // Clockwise from outside: the cross product of the first two edges points outwards.
            const Vector3f edges =
                Cross(positions[first + 1] - positions[first], positions[first + 2] - positions[first]);
            const bool flip = Dot(edges, normal) < 0.0f;
            for (int32_t corner : {0, 1, 2, 0, 2, 3})
                triangles.push_back(first + corner);
            if (flip)
                for (size_t t = triangles.size() - 6; t < triangles.size(); t += 3)
                    std::swap(triangles[t + 1], triangles[t + 2]);
        }
    Mesh* mesh = Produce<Mesh>();
    mesh->SetName("Cube");
    mesh->SetVertices(positions.data(), positions.size());
    mesh->SetNormals(normals.data(), normals.size());
    mesh->SetTriangles(0, triangles.data(), triangles.size());
    mesh->RecalculateBounds();
    return mesh;
}

void AddCamera(DemoFile& file)
{
    Camera* camera = Produce<Camera>();
    camera->SetDefaultValues();
    camera->SetOrthographic(false);
    camera->SetFieldOfView(60.0f);
    camera->SetNear(0.3f);
    camera->SetFar(30.0f);
    camera->SetClearFlags(Camera::kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBA(0.1f, 0.1f, 0.3f, 1.0f));
    Transform* transform = nullptr;
    const Quaternionf rotation = EulerToQuaternion(Vector3f(kCameraPitch * kDegrees, 0.0f, 0.0f));
    GameObject* gameObject =
        MakeSceneObject("Main Camera", kCameraPosition, rotation, Vector3f::one, *camera, transform);
    AddMadeObjects(file, {{camera, 12}, {transform, 11}, {gameObject, 10}});
}

void AddLight(DemoFile& file)
{
    Light* light = Produce<Light>();
    light->SetDefaultValues();
    light->SetType(kLightDirectional);
    light->SetColor(ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f));
    light->SetIntensity(1.0f);
    light->SetShadowType(1); // hard
    Transform* transform = nullptr;
    const Quaternionf rotation = EulerToQuaternion(Vector3f(kLightPitch * kDegrees, kLightYaw * kDegrees, 0.0f));
    GameObject* gameObject =
        MakeSceneObject("Sun", Vector3f(0.0f, 5.0f, 0.0f), rotation, Vector3f::one, *light, transform);
    AddMadeObjects(file, {{light, 22}, {transform, 21}, {gameObject, 20}});
}
} // namespace

bool WriteShadowsScene(const std::string& path, int buildIndex)
{
    DemoFile file;
    AddSceneSettings(file, "level" + std::to_string(buildIndex),
                     [](RenderSettings& settings)
                     {
                         settings.m_AmbientMode = kAmbientFlat;
                         settings.m_AmbientSkyColor = ColorRGBA(0.4f, 0.4f, 0.4f, 1.0f); // ambient light 0.2
                     });
    AddCamera(file);
    AddLight(file);
    Shader* lit = MakeExtraResourcesShader(file, "Lit/Diffuse", "the shadows scene");
    if (lit == nullptr)
        return false;
    file.KeepUntilWritten(lit);
    Mesh* cube = MakeCubeMesh();
    s_FileReferences->AddMade(*cube, 30);
    file.Add(cube, 30);
    // Both boxes cast and receive shadows (the renderer's defaults).
    AddMeshObject(file, "Cube", *cube, *lit, ColorRGBA(0.9f, 0.3f, 0.2f, 1.0f), Vector3f(0.0f, 0.5f, 0.0f),
                  Vector3f::one, 40);
    AddMeshObject(file, "Ground", *cube, *lit, ColorRGBA(0.8f, 0.8f, 0.8f, 1.0f), Vector3f(0.0f, -0.05f, 0.0f),
                  Vector3f(8.0f, 0.1f, 8.0f), 50);
    return file.Write(path);
}
