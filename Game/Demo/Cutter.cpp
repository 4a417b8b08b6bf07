/*
 * Builds a five-cornered mesh and a small checker texture in code and puts both on one scene
 * object. Start does all the work once: the corners in kOutline give the vertices and the texture
 * coordinates, a triangle fan joins them, and the finished mesh goes to the object's MeshFilter.
 * The renderer's material then takes the tint and the texture that Checker fills.
 */
#include "Game/Demo/Cutter.h"

#include "Game/Demo/DemoImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mesh.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Renderer.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Texture.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

using namespace OrvixEngine;

namespace
{
// The square's half side; the cut runs from the middle of the top edge to the middle of the right.
const float kHalf = 0.8f;
// Counter-clockwise from the bottom left. The shape is convex, which the fan in Start needs to
// cover it without overlaps.
const Vector3 kOutline[] = {
    {-kHalf, -kHalf, 0.0f}, {kHalf, -kHalf, 0.0f}, {kHalf, 0.0f, 0.0f}, {0.0f, kHalf, 0.0f}, {-kHalf, kHalf, 0.0f}};
// Must equal the number of corners in kOutline: it sizes the index array and ends the fan loop, so
// a corner added only to the outline would belong to no triangle.
const int32_t kCornerCount = 5;
const Color kTint{0.85f, 0.3f, 0.35f, 1.0f};
const int32_t kCheckerSide = 4;
const Color kCheckerLight{1.0f, 1.0f, 1.0f, 1.0f};
const Color kCheckerDark{0.5f, 0.5f, 0.5f, 1.0f};

ManagedArray<Color>* Checker()
{
    auto* colors = static_cast<ManagedArray<Color>*>(
        KestromAllocateArray(KestromArrayClass(Color::ManagedClass(), 1), uint64_t(kCheckerSide * kCheckerSide)));
    // Row by row, with pixel (x, y) at y * 4 + x. Neighbours differ by one in x + y and so
    // alternate: (0, 0) is light, (1, 0) and (0, 1) are dark.
    for (int32_t y = 0; y < kCheckerSide; ++y)
        for (int32_t x = 0; x < kCheckerSide; ++x)
            colors->Elements()[y * kCheckerSide + x] = (x + y) % 2 == 0 ? kCheckerLight : kCheckerDark;
    return colors;
}
} // namespace

KestromClass* Cutter::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Cutter>(DemoImage(), "", "Cutter", ManagedClassOf<MonoBehaviour>())
            .Method<&Cutter::Start>("Start")
            .Done();
    return s_Class;
}

void Cutter::Start()
{
    GameObject* piece = GameObject::Find(KestromStringFromUTF8("Piece"));
    // Without a "Piece" in the scene, Start ends here before making any mesh or texture.
    if (!Object::op_Implicit(piece))
        return;

    auto* vertices = ManagedValueList<Vector3>::New(kCornerCount);
    auto* uvs = ManagedValueList<Vector2>::New(kCornerCount);
    for (const Vector3& corner : kOutline)
    {
        vertices->Add(corner);
        // Maps -0.8..0.8 to 0..1, so the cut trims the texture instead of squeezing it: the corner
        // (0.8, 0) gets (1, 0.5).
        uvs->Add({corner.x / (2.0f * kHalf) + 0.5f, corner.y / (2.0f * kHalf) + 0.5f});
    }
    // A fan from the first corner, wound as the scene's other meshes are.
    auto* triangles = static_cast<ManagedArray<int32_t>*>(
        KestromAllocateArray(KestromArrayClass(KestromCorlib().int32Class, 1), uint64_t(3 * (kCornerCount - 2))));
    // Five corners make three triangles: (0, 2, 1), (0, 3, 2) and (0, 4, 3). Taking i + 1 before i
    // turns the outline's counter-clockwise order into clockwise triangles.
    for (int32_t i = 1; i + 1 < kCornerCount; ++i)
    {
        int32_t* triangle = triangles->Elements() + 3 * (i - 1);
        triangle[0] = 0;
        triangle[1] = i + 1;
        triangle[2] = i;
    }
    Mesh* mesh = Mesh::New();
    // The vertices go in first, because the triangles are indices into them and the bounds are
    // computed from them.
    mesh->SetVertices(vertices);
    mesh->SetUVs(0, uvs);
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();
    piece->GetComponent<MeshFilter>()->set_mesh(mesh);

    Texture2D* checker = Texture2D::New(kCheckerSide, kCheckerSide);
    checker->SetPixels(Checker());
    checker->Apply();
    Material* material = piece->GetComponent<Renderer>()->get_material();
    material->SetColor(KestromStringFromUTF8("_Color"), kTint);
    material->SetTexture(KestromStringFromUTF8("_MainTex"), checker);
}

namespace
{
const KestromImageRegistrar s_CutterRegistrar([] { Cutter::ManagedClass(); });
} // namespace
