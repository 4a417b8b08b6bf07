// The pieces' and ropes' textures and materials, and the digit atlas, made once per file that uses
// them: written by the shared assets, stood in for by the levels.
#include "Tools/GameContent/GameLooks.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Renderer/LineRenderer.h"
#include "Runtime/Graphics/Renderer/SpriteRenderer.h"
#include "Runtime/Graphics/Sprite/SpriteAtlas.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"

// Callers pass this name to AddExternal, and the index that comes back is the sharedFile that
// points their references here.
const char kGameSharedAssets[] = "sharedassets0.assets";

using namespace DemoAuthoring;

namespace
{
// Their local IDs in the shared assets.
const int64_t kDigitTextureLocalID = 10, kFirstDigitSpriteLocalID = 11, kDigitAtlasLocalID = 22,
              kDigitMaterialLocalID = 23, kPieceTextureLocalID = 24, kPieceMaterialLocalID = 25,
              kRopeTextureLocalID = 26, kRopeMaterialLocalID = 27, kDotTextureLocalID = 28, kDotMaterialLocalID = 30,
              kOutlineEdgeLocalID = 400, kOutlineCornerLocalID = 410;
// The outline: lines 0.08 wide in the rope's brown, and dots of a quarter unit at the corners,
// over the piece and under its label.
const float kOutlineWidth = 0.08f;
const int kDotSize = 16;
// At scale one the 16-texel dot is 16 / 96, about 0.17 units across, roughly twice the 0.08 line
// width, so it covers the joint where two edges meet.
const float kDotPixelsPerUnit = 96.0f;
const int16_t kOutlineSortingOrder = 1;
// The rope texture's brown as fractions: 92 / 255 is about 0.36, 64 / 255 about 0.25, 40 / 255
// about 0.16. The corner dots need it because their texture is white, while the edge lines get
// their brown from the rope material, so a change to one has to be made in both.
const ColorRGBA kOutlineColor(0.36f, 0.25f, 0.16f, 1.0f);

// The pieces' warm orange, a little lighter towards the top so the texture's use shows.
void FillPieceTexture(uint8_t* pixels, int size)
{
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            uint8_t* texel = pixels + 4 * (y * size + x);
            // Integer steps from 0 in the first row to 24 in the last: with size 16, row 7 gives
            // 168 / 15 = 11. The last row is then 238, 146, 70, so no channel overflows its byte.
            // The divisor needs a size above 1.
            const int lift = 24 * y / (size - 1);
            texel[0] = uint8_t(226 + lift / 2);
            texel[1] = uint8_t(122 + lift);
            texel[2] = uint8_t(46 + lift);
            texel[3] = 255;
        }
}

void FillRopeTexture(uint8_t* pixels, int size)
{
    // Every texel is the same, so neither the size nor the way the line stretches the texture
    // changes how a rope looks.
    for (int i = 0; i < size * size; ++i)
    {
        const uint8_t brown[4] = {92, 64, 40, 255};
        std::memcpy(pixels + 4 * i, brown, 4);
    }
}

// A white dot, its edge softened over a texel.
void FillDotTexture(uint8_t* pixels, int size)
{
    const float radius = 0.5f * float(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // Distances are taken from the texel's middle, hence the half, which keeps the dot
            // symmetric for an even size.
            const float dx = float(x) + 0.5f - radius, dy = float(y) + 0.5f - radius;
            // Cover is how far the texel's middle lies inside the radius, held to 0 to 1. With
            // size 16, texel (0, 7) is about 7.52 from the centre, so its cover is 0.48 and its
            // alpha 123; the corner texel is 10.6 away and is clamped to 0.
            const float cover = std::fmin(1.0f, std::fmax(0.0f, radius - std::sqrt(dx * dx + dy * dy)));
            uint8_t* texel = pixels + 4 * (y * size + x);
            // Transparent texels are white as well, so bilinear filtering at the rim blends alpha
            // only and draws no dark fringe.
            texel[0] = texel[1] = texel[2] = 255;
            texel[3] = uint8_t(255.0f * cover + 0.5f);
        }
}

Texture2D* MakeFilledTexture(const char* name, int size, void (*fill)(uint8_t*, int))
{
    uint8_t* pixels = nullptr;
    Texture2D* texture = MakeNearestTexture(name, size, pixels);
    if (texture == nullptr || pixels == nullptr)
        return texture;
    texture->SetFilterMode(kTexFilterBilinear);
    // The fill function writes size * size texels of four bytes each, straight into the texture's
    // pixels.
    fill(pixels, size);
    return texture;
}
} // namespace

Material* MakeTexturedMaterial(DemoFile& file, const char* shaderName, const char* name, Texture2D& texture)
{
    Shader* shader = MakeExtraResourcesShader(file, shaderName, name);
    if (shader == nullptr)
        return nullptr;
    // The material refers to the shader, so the shader has to live until the file has been
    // written.
    file.KeepUntilWritten(shader);
    Material* material = Material::CreateMaterial(shader, 0);
    material->SetName(name);
    // Both shaders used here, "Sprites/Default" and "Unlit/Texture", read their texture from this
    // property.
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    material->SetTexture(mainTex, &texture);
    return material;
}

namespace
{
// "Outline Edge": a two-point line the drawer places in the piece's own space; "Outline Corner": the
// dot. Written here at their local IDs (game object, transform, renderer).
void AddOutlinePrefabs(DemoFile& file, GameLooks& looks, Sprite& dot)
{
    // The rope and dot materials are used here without a check, so this runs only once
    // MakeGameLooks has found everything complete and given those objects their local IDs.
    LineRenderer* line = Produce<LineRenderer>();
    line->SetDefaultValues();
    line->SetUseWorldSpace(false);
    line->SetWidthMultiplier(kOutlineWidth);
    line->SetMaterialCount(1);
    line->SetMaterialID(0, looks.ropeMaterial->GetInstanceID());
    line->SetSortingOrder(kOutlineSortingOrder);
    Transform* edgeTransform = nullptr;
    looks.outlineEdgePrefab = MakeSceneObject("Outline Edge", Vector3f::zero, Vector3f::one, *line, edgeTransform);
    SpriteRenderer* corner = Produce<SpriteRenderer>();
    corner->SetDefaultValues();
    corner->SetMaterialCount(1);
    corner->SetMaterialID(0, looks.dotMaterial->GetInstanceID());
    corner->SetSprite(dot.GetInstanceID());
    corner->SetColor(kOutlineColor);
    corner->SetSortingOrder(kOutlineSortingOrder);
    Transform* cornerTransform = nullptr;
    looks.outlineCornerPrefab =
        MakeSceneObject("Outline Corner", Vector3f::zero, Vector3f::one, *corner, cornerTransform);
    AddMadeObjects(file, {{line, kOutlineEdgeLocalID + 2},
                          {edgeTransform, kOutlineEdgeLocalID + 1},
                          {looks.outlineEdgePrefab, kOutlineEdgeLocalID},
                          {corner, kOutlineCornerLocalID + 2},
                          {cornerTransform, kOutlineCornerLocalID + 1},
                          {looks.outlineCornerPrefab, kOutlineCornerLocalID}});
}

// Elsewhere the prefabs are only named: bare game objects standing in for the shared ones.
GameObject* PrefabStandIn(DemoFile& file, int32_t sharedFile, int64_t localID)
{
    // The object needs no components, since a reference to it is written as the shared file's
    // index and local ID. The file keeps it until then because it is never added to the file
    // itself.
    GameObject* gameObject = Produce<GameObject>();
    gameObject->SetDefaultValues();
    s_FileReferences->AddStandIn(*gameObject, sharedFile, localID);
    file.KeepUntilWritten(gameObject);
    return gameObject;
}
} // namespace

bool MakeGameLooks(DemoFile& file, int32_t sharedFile, GameLooks& looks)
{
    // The same textures, sprites and materials are made for either kind of file, as live objects
    // are needed to refer to; the two cases part only where the objects are registered and handed
    // over.
    DigitSheet sheet;
    if (!DrawDigitSheet(kDigitFontPath, sheet))
        return false;
    looks.digits = MakeDigitAtlas(sheet);
    Texture2D* pieceTexture = MakeFilledTexture("Piece", 16, &FillPieceTexture);
    Texture2D* ropeTexture = MakeFilledTexture("Rope", 4, &FillRopeTexture);
    Texture2D* dotTexture = MakeFilledTexture("Dot", kDotSize, &FillDotTexture);
    Sprite* dot = dotTexture == nullptr
                      ? nullptr
                      : MakeTextureSprite("Dot", PPtr<Texture2D>(dotTexture->GetInstanceID()),
                                          Rectf(0, 0, float(kDotSize), float(kDotSize)), kDotPixelsPerUnit);
    std::vector<std::pair<Object*, int64_t>> objects = {{looks.digits.texture, kDigitTextureLocalID},
                                                        {looks.digits.atlas, kDigitAtlasLocalID},
                                                        {pieceTexture, kPieceTextureLocalID},
                                                        {ropeTexture, kRopeTextureLocalID},
                                                        {dotTexture, kDotTextureLocalID},
                                                        {dot, kGameDotSpriteLocalID}};
    // The digit sprites count up from 11 and the atlas sits at 22, so there is room for eleven
    // cells before the IDs collide.
    for (int i = 0; i < kDigitCellCount; ++i)
        objects.push_back({looks.digits.sprites[size_t(i)], kFirstDigitSpriteLocalID + i});
    // The materials take their textures by reference, so one missing texture leaves all four
    // materials null, and the loop below then counts the looks as incomplete.
    if (looks.digits.texture != nullptr && pieceTexture != nullptr && ropeTexture != nullptr && dotTexture != nullptr)
    {
        looks.dotMaterial = MakeTexturedMaterial(file, "Sprites/Default", "Dot", *dotTexture);
        looks.digitMaterial = MakeTexturedMaterial(file, "Sprites/Default", "Digits", *looks.digits.texture);
        looks.pieceMaterial = MakeTexturedMaterial(file, "Unlit/Texture", "Piece", *pieceTexture);
        looks.ropeMaterial = MakeTexturedMaterial(file, "Sprites/Default", "Rope", *ropeTexture);
    }
    // The list copies the pointers, so the materials can join it only after they have been made;
    // earlier, it would hold nulls.
    objects.insert(objects.end(), {{looks.digitMaterial, kDigitMaterialLocalID},
                                   {looks.pieceMaterial, kPieceMaterialLocalID},
                                   {looks.ropeMaterial, kRopeMaterialLocalID},
                                   {looks.dotMaterial, kDotMaterialLocalID}});
    bool complete = true;
    // All objects are registered before the first is handed to the file, so that whatever a
    // material or sprite refers to already has its place. A null entry marks the looks incomplete,
    // but the loop goes on so that the rest still get an owner below.
    for (const auto& [object, localID] : objects)
    {
        if (object == nullptr)
        {
            complete = false;
            continue;
        }
        // The rope material, for example, becomes local ID 27 of this file when sharedFile is 0,
        // and a reference to ID 27 of external file 1 when sharedFile is 1.
        if (sharedFile == 0)
            s_FileReferences->AddMade(*object, localID);
        else
            s_FileReferences->AddStandIn(*object, sharedFile, localID);
    }
    // A file takes what it writes; stand-ins go when it has been written.
    for (const auto& [object, localID] : objects)
        if (object != nullptr && sharedFile == 0)
            file.Add(object, localID);
        else if (object != nullptr)
            file.KeepUntilWritten(object);
    if (complete)
        looks.dot = dot;
    if (complete && sharedFile == 0)
        AddOutlinePrefabs(file, looks, *dot);
    else if (complete)
    {
        looks.outlineEdgePrefab = PrefabStandIn(file, sharedFile, kOutlineEdgeLocalID);
        looks.outlineCornerPrefab = PrefabStandIn(file, sharedFile, kOutlineCornerLocalID);
    }
    else
        PrintConsole("GameContentBuilder: the pieces' looks could not all be made\n");
    // The short circuit matters: dot and dotMaterial may be null when something is missing, and
    // they are dereferenced for the call.
    return complete && MakeCutLooks(file, sharedFile, *dot, *looks.dotMaterial, looks.cut);
}
