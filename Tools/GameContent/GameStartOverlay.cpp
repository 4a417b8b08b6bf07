// The start overlay: a white sprite drawn in the paper colour by its material, whose main colour
// the host's fade tints.
#include "Tools/GameContent/GameStartOverlay.h"

#include "Game/Scripts/Flow/SceneHost.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Renderer/SpriteRenderer.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"

using namespace DemoAuthoring;

namespace
{
// The levels' cameras clear to this paper colour; the overlay starts as the empty sheet.
const ColorRGBA kPaperColor(0.93f, 0.9f, 0.82f, 1.0f);
// A unit square scaled past the widest view (10 units high, up to 2.4 times as wide), in front of
// the pieces and over them in the sorting.
const Vector3f kOverlayPosition(0.0f, 0.0f, -5.0f), kOverlayScale(30.0f, 14.0f, 1.0f);
const int16_t kOverlaySortingOrder = 100;
} // namespace

bool AddStartOverlayResource(DemoFile& resources)
{
    Shader* shader = MakeExtraResourcesShader(resources, "Sprites/Default", "the start overlay");
    Texture2D* texture = MakeWhiteTexture();
    if (shader == nullptr || texture == nullptr)
        return false;
    resources.KeepUntilWritten(shader);
    Material* material = Material::CreateMaterial(shader, 0);
    material->SetName("Start Overlay");
    FastPropertyName mainTex, color;
    mainTex.Init("_MainTex");
    color.Init("_Color");
    material->SetTexture(mainTex, texture);
    material->SetColor(color, kPaperColor);
    Sprite* sprite =
        MakeTextureSprite("Start Overlay", PPtr<Texture2D>(texture->GetInstanceID()), Rectf(0, 0, 4, 4), 4.0f);
    const int64_t id = kStartOverlayLocalID;
    AddMadeObjects(resources, {{texture, id + 3}, {sprite, id + 4}, {material, id + 5}});
    SpriteRenderer* renderer = Produce<SpriteRenderer>();
    renderer->SetDefaultValues();
    renderer->SetMaterialCount(1);
    renderer->SetMaterialID(0, material->GetInstanceID());
    renderer->SetSprite(sprite->GetInstanceID());
    renderer->SetSortingOrder(kOverlaySortingOrder);
    Transform* transform = nullptr;
    GameObject* overlay = MakeSceneObject("Start Overlay", kOverlayPosition, kOverlayScale, *renderer, transform);
    AddMadeObjects(resources, {{renderer, id + 2}, {transform, id + 1}, {overlay, id}});
    return true;
}

void AppendStartOverlayPath(std::vector<std::pair<std::string, int64_t>>& paths)
{
    paths.push_back({SceneHost::kStartOverlay, kStartOverlayLocalID});
}
