// Authoring of the demo's busy scene. Everything is placed by formula from the constants below, so the
// same bytes come out every run; the level (about 1.1 MB for its 10,000 objects) is written by the
// tool and never checked in.
#include "Tools/DemoDataBuilder/StressScene.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/SpringJoint2D.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Lighting/Lightmaps/LightmapSettings.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettings.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Renderer/MeshFilter.h"
#include "Runtime/Graphics/Renderer/MeshRenderer.h"
#include "Runtime/Graphics/Renderer/SpriteRenderer.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Tags/TagManager.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Runtime/Player/Loading/PreloadData.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"

const char kDemoStressScenePath[] = "Assets/Scenes/Stress.orvix";

using namespace DemoAuthoring;

namespace
{
// The sorting layers by unique ID, back to front; "Default" (ID 0) is the second.
const SortingLayerEntry kSortingLayers[] = {{"Back", 11}, {"Default", 0}, {"Middle", 12}, {"Front", 13}};
const int kSortingLayerCount = 4;

// The atlas: a 64 x 64 texture of four 32 x 32 cells at 64 pixels per unit (half a unit each), one
// per piece outline: box, disc, pentagon, notched square.
const int kAtlasSize = 64, kCellSize = 32;
const float kPixelsPerUnit = 64.0f, kPieceSize = 0.5f;
enum PieceShape
{
    kShapeBox,
    kShapeDisc,
    kShapePentagon,
    kShapeNotched,
    kShapeCount
};

// What the scene holds.
const int kBackgroundColumns = 50, kBackgroundRows = 30; // 1,500 sprites behind the pieces
const int kPieceColumns = 25, kPieceRows = 20;           // 500 falling bodies, each with a sprite
const int kRopeCount = 50, kLinksPerRope = 8;
const int kLabelCount = 100, kCanvasImageCount = 50;

// The container the pieces fall into: a floor and two walls, 18 units apart inside.
const float kFloorTop = -9.0f, kWallInside = 9.0f, kWallTop = 2.0f, kWallThickness = 1.0f;

// The pentagon's corners at that radius round its centre, one corner up, counter-clockwise.
void PentagonCorners(float radius, Vector2f corners[5])
{
    for (int i = 0; i < 5; ++i)
    {
        const float angle = 1.5707964f + float(i) * 1.2566371f;
        corners[i] = Vector2f(radius * std::cos(angle), radius * std::sin(angle));
    }
}

// The notched square of side `side`: a notch of a third of the side cut from the middle of its top
// edge, counter-clockwise from the bottom left corner.
void NotchedSquareCorners(float side, Vector2f corners[8])
{
    const float h = 0.5f * side, t = side / 6.0f;
    const Vector2f outline[8] = {{-h, -h}, {h, -h}, {h, h}, {t, h}, {t, h - 2 * t}, {-t, h - 2 * t}, {-t, h}, {-h, h}};
    std::memcpy(corners, outline, sizeof(outline));
}

// Whether the point (in units round a cell's centre) is inside a convex polygon given
// counter-clockwise.
bool InsideConvex(const Vector2f* corners, int count, const Vector2f& point)
{
    for (int i = 0; i < count; ++i)
    {
        const Vector2f& a = corners[i];
        const Vector2f& b = corners[(i + 1) % count];
        if ((b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x) < 0.0f)
            return false;
    }
    return true;
}

bool InsidePiece(PieceShape shape, const Vector2f& point)
{
    const float h = 0.5f * kPieceSize;
    switch (shape)
    {
    case kShapeBox:
        return std::fabs(point.x) <= h && std::fabs(point.y) <= h;
    case kShapeDisc:
        return point.x * point.x + point.y * point.y <= h * h;
    case kShapePentagon:
    {
        Vector2f corners[5];
        PentagonCorners(h, corners);
        return InsideConvex(corners, 5, point);
    }
    case kShapeNotched:
    default:
    {
        const float t = kPieceSize / 6.0f;
        const bool inNotch = std::fabs(point.x) < t && point.y > h - 2 * t;
        return std::fabs(point.x) <= h && std::fabs(point.y) <= h && !inNotch;
    }
    }
}

// Each cell white inside its piece's outline (the sprite renderers tint it) and clear outside, with
// a darker rim one texel wide, drawn texel for texel.
Texture2D* MakeAtlasTexture()
{
    uint8_t* pixels = nullptr;
    Texture2D* texture = MakeNearestTexture("Stress Atlas", kAtlasSize, pixels);
    if (texture == nullptr)
        return nullptr;
    const float unitsPerTexel = 1.0f / kPixelsPerUnit;
    for (int y = 0; pixels != nullptr && y < kAtlasSize; ++y)
        for (int x = 0; x < kAtlasSize; ++x)
        {
            const PieceShape shape = PieceShape((x / kCellSize) + 2 * (y / kCellSize));
            const auto at = [&](int dx, int dy)
            {
                const float u = (float((x + dx) % kCellSize) + 0.5f - 0.5f * kCellSize) * unitsPerTexel;
                const float v = (float((y + dy) % kCellSize) + 0.5f - 0.5f * kCellSize) * unitsPerTexel;
                return (x + dx) / kCellSize == x / kCellSize && (y + dy) / kCellSize == y / kCellSize &&
                       InsidePiece(shape, Vector2f(u, v));
            };
            uint8_t* pixel = pixels + 4 * (y * kAtlasSize + x);
            const bool inside = at(0, 0);
            const bool rim = inside && !(at(-1, 0) && at(1, 0) && at(0, -1) && at(0, 1));
            const uint8_t shade = rim ? 150 : 255;
            pixel[0] = pixel[1] = pixel[2] = inside ? shade : 0;
            pixel[3] = inside ? 255 : 0;
        }
    return texture;
}

// Objects made for the file get consecutive local IDs; a group (components first, their game object
// last) is known to the file before any of it is written, since its members refer to each other.
class StressFile
{
public:
    DemoFile file;

    void AddGroup(std::initializer_list<Object*> group) { AddGroup(std::vector<Object*>(group)); }
    void AddGroup(const std::vector<Object*>& group)
    {
        std::vector<std::pair<Object*, int64_t>> numbered;
        for (Object* object : group)
        {
            if (object == nullptr)
                continue;
            numbered.push_back({object, m_NextID++});
            s_FileReferences->AddMade(*object, numbered.back().second);
        }
        for (const auto& object : numbered)
            file.Add(object.first, object.second);
    }

private:
    int64_t m_NextID = 10;
};

const ColorRGBA kPieceColors[kShapeCount] = {
    ColorRGBA(0.95f, 0.6f, 0.15f, 1.0f), // box: orange
    ColorRGBA(0.2f, 0.8f, 0.3f, 1.0f),   // disc: green
    ColorRGBA(0.9f, 0.2f, 0.2f, 1.0f),   // pentagon: red
    ColorRGBA(0.25f, 0.4f, 0.95f, 1.0f), // notched square: blue
};
const ColorRGBA kBackgroundColors[3] = {ColorRGBA(0.3f, 0.3f, 0.42f, 1.0f), ColorRGBA(0.4f, 0.32f, 0.3f, 1.0f),
                                        ColorRGBA(0.3f, 0.42f, 0.32f, 1.0f)};

SpriteRenderer* MakeSpriteRenderer(Sprite& sprite, Material& material, const ColorRGBA& color, int sortingLayer,
                                   int16_t order)
{
    SpriteRenderer* renderer = Produce<SpriteRenderer>();
    renderer->SetDefaultValues();
    renderer->SetMaterialCount(1);
    renderer->SetMaterialID(0, material.GetInstanceID());
    renderer->SetSprite(sprite.GetInstanceID());
    renderer->SetColor(color);
    renderer->SetSortingLayerID(int32_t(kSortingLayers[sortingLayer].uniqueID));
    renderer->SetSortingOrder(order);
    return renderer;
}

// A 50 x 30 grid of small tiles over the whole view, at 0.6 of a piece's size, in the three back
// sorting layers by turns, so that neighbours belong to different layers.
void AddBackground(StressFile& out, Sprite& tile, Material& material)
{
    for (int row = 0; row < kBackgroundRows; ++row)
        for (int column = 0; column < kBackgroundColumns; ++column)
        {
            const int layer = (row + column) % 3;
            SpriteRenderer* renderer =
                MakeSpriteRenderer(tile, material, kBackgroundColors[layer], layer, int16_t(column % 7));
            Transform* transform = nullptr;
            const Vector3f position(-17.15f + 0.7f * float(column), -9.57f + 0.66f * float(row), 0.0f);
            GameObject* gameObject =
                MakeSceneObject("Tile", position, Vector3f(0.6f, 0.6f, 1.0f), *renderer, transform);
            out.AddGroup({renderer, transform, gameObject});
        }
}

// A body of the piece's outline: a box, a disc or a polygon collider (the notched square's outline
// is cut into convex pieces by the collider).
Orvix::Component* MakePieceCollider(PieceShape shape)
{
    const float h = 0.5f * kPieceSize;
    switch (shape)
    {
    case kShapeBox:
    {
        BoxCollider2D* box = Produce<BoxCollider2D>();
        box->SetDefaultValues();
        box->SetSize(Vector2f(kPieceSize, kPieceSize));
        return box;
    }
    case kShapeDisc:
    {
        CircleCollider2D* circle = Produce<CircleCollider2D>();
        circle->SetDefaultValues();
        circle->SetRadius(h);
        return circle;
    }
    case kShapePentagon:
    case kShapeNotched:
    default:
    {
        PolygonCollider2D* outline = Produce<PolygonCollider2D>();
        outline->SetDefaultValues();
        Vector2f corners[8];
        int count = 5;
        if (shape == kShapePentagon)
            PentagonCorners(h, corners);
        else
        {
            NotchedSquareCorners(kPieceSize, corners);
            count = 8;
        }
        outline->GetPolygonForEditing().SetPath(0, corners, size_t(count));
        return outline;
    }
    }
}

// 500 pieces in a 25 x 20 grid above the container, 0.7 apart, every other row shifted by half a
// step, the four outlines by turns; each a dynamic body drawn by its sprite in the front layer.
void AddPieces(StressFile& out, Sprite* const sprites[kShapeCount], Material& material)
{
    int index = 0;
    for (int row = 0; row < kPieceRows; ++row)
        for (int column = 0; column < kPieceColumns; ++column, ++index)
        {
            const PieceShape shape = PieceShape(index % kShapeCount);
            SpriteRenderer* renderer =
                MakeSpriteRenderer(*sprites[shape], material, kPieceColors[shape], 3, int16_t(index % 5));
            Transform* transform = nullptr;
            const float shift = (row % 2) * 0.35f;
            const Vector3f position(-8.55f + shift + 0.7f * float(column), -1.0f + 0.7f * float(row), 0.0f);
            const std::string name = "Piece " + std::to_string(index);
            GameObject* gameObject = MakeSceneObject(name.c_str(), position, Vector3f::one, *renderer, transform);
            Rigidbody2D* body = Produce<Rigidbody2D>();
            body->SetDefaultValues();
            Orvix::Component* collider = MakePieceCollider(shape);
            gameObject->AddComponentToList(body);
            gameObject->AddComponentToList(collider);
            out.AddGroup({collider, body, renderer, transform, gameObject});
        }
}

// The container: a floor and two walls without bodies (they join the world's static ground body),
// each a grey quad.
void AddContainer(StressFile& out, Shader& unlitColor)
{
    Material* grey = Material::CreateMaterial(&unlitColor, 0);
    grey->SetName("Container");
    FastPropertyName colorName;
    colorName.Init("_Color");
    grey->SetColor(colorName, ColorRGBA(0.45f, 0.45f, 0.45f, 1.0f));
    Mesh* quad = MakePieceMesh(
        "Container Part", {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}}, {0, 2, 1, 0, 3, 2});
    out.AddGroup({quad, grey});
    const float wallHeight = kWallTop - kFloorTop + kWallThickness;
    const float wallX = kWallInside + 0.5f * kWallThickness;
    struct Part
    {
        const char* name;
        Vector3f centre, size;
    };
    const Part parts[] = {
        {"Floor", Vector3f(0.0f, kFloorTop - 0.5f * kWallThickness, 0.0f),
         Vector3f(2.0f * (kWallInside + kWallThickness), kWallThickness, 1.0f)},
        {"Left Wall", Vector3f(-wallX, kFloorTop - kWallThickness + 0.5f * wallHeight, 0.0f),
         Vector3f(kWallThickness, wallHeight, 1.0f)},
        {"Right Wall", Vector3f(wallX, kFloorTop - kWallThickness + 0.5f * wallHeight, 0.0f),
         Vector3f(kWallThickness, wallHeight, 1.0f)},
    };
    for (const Part& part : parts)
    {
        MeshFilter* filter = Produce<MeshFilter>();
        filter->SetDefaultValues();
        filter->SetMeshPointer(quad);
        Transform* transform = nullptr;
        // The quad is scaled to the part; the box collider's unit size scales with it.
        GameObject* gameObject = MakeSceneObject(part.name, part.centre, part.size, *filter, transform);
        MeshRenderer* renderer = Produce<MeshRenderer>();
        renderer->SetDefaultValues();
        renderer->SetMaterialCount(1);
        renderer->SetMaterialID(0, grey->GetInstanceID());
        gameObject->AddComponentInternal(renderer);
        BoxCollider2D* box = Produce<BoxCollider2D>();
        box->SetDefaultValues();
        box->SetSize(Vector2f(1.0f, 1.0f));
        gameObject->AddComponentToList(box);
        out.AddGroup({box, renderer, filter, transform, gameObject});
    }
}

// 50 ropes of 8 links, 25 on each side of the container, hung from fixed points along the top of
// the view; each link a small disc body on a spring to the one above (the first to its fixed point),
// 0.45 apart as they start, damped, each rope a little stiffer than the one before.
void AddRopes(StressFile& out)
{
    for (int rope = 0; rope < kRopeCount; ++rope)
    {
        const int side = rope < kRopeCount / 2 ? -1 : 1;
        const int slot = rope % (kRopeCount / 2);
        const Vector2f fixedPoint(float(side) * (10.6f + 0.28f * float(slot)), 9.5f);
        Rigidbody2D* previous = nullptr;
        for (int link = 0; link < kLinksPerRope; ++link)
        {
            GameObject* gameObject = Produce<GameObject>();
            gameObject->SetDefaultValues();
            const std::string name = "Rope " + std::to_string(rope) + " Link " + std::to_string(link);
            gameObject->SetName(name.c_str());
            Transform* transform = Produce<Transform>();
            transform->SetDefaultValues();
            transform->SetStagingValues(Vector3f(fixedPoint.x, fixedPoint.y - 0.45f * float(link + 1), 0.0f),
                                        Quaternionf::identity, Vector3f::one);
            Rigidbody2D* body = Produce<Rigidbody2D>();
            body->SetDefaultValues();
            body->SetLinearDrag(1.0f);
            body->SetAngularDrag(0.5f);
            CircleCollider2D* disc = Produce<CircleCollider2D>();
            disc->SetDefaultValues();
            disc->SetRadius(0.1f);
            SpringJoint2D* spring = Produce<SpringJoint2D>();
            spring->SetDefaultValues();
            spring->SetFrequency(3.0f + 0.05f * float(rope));
            spring->SetDampingRatio(0.3f);
            if (previous != nullptr)
                spring->SetConnectedBody(PPtr<Rigidbody2D>(previous));
            else
                spring->SetConnectedAnchor(fixedPoint);
            for (Orvix::Component* component : std::initializer_list<Orvix::Component*>{transform, body, disc, spring})
                gameObject->AddComponentToList(component);
            gameObject->SetSelfActiveForLoading(true);
            out.AddGroup({spring, disc, body, transform, gameObject});
            previous = body;
        }
    }
}

// 100 labels "Label N" in the built-in font, in five rows of twenty across the top of the view.
void AddLabels(StressFile& out)
{
    const int32_t builtinFile = out.file.AddExternal(kDefaultResourcesReference);
    const int32_t fontMaterialID = s_FileReferences->Add(builtinFile, kBuiltinFontMaterialLocalID);
    const int32_t fontID = s_FileReferences->Add(builtinFile, kBuiltinFontLocalID);
    for (int i = 0; i < kLabelCount; ++i)
    {
        MeshRenderer* renderer = Produce<MeshRenderer>();
        renderer->SetDefaultValues();
        renderer->SetMaterialCount(1);
        renderer->SetMaterialID(0, fontMaterialID);
        Transform* transform = nullptr;
        const Vector3f position(-16.15f + 1.7f * float(i % 20), 4.6f + 1.1f * float(i / 20), 0.0f);
        GameObject* gameObject = MakeSceneObject("Label", position, Vector3f::one, *renderer, transform);
        TextMesh* label = Produce<TextMesh>();
        label->SetDefaultValues();
        label->SetStoredText(("Label " + std::to_string(i)).c_str());
        label->SetFont(fontID);
        label->m_CharacterSize = 0.2f;
        label->m_Anchor = 4;
        label->m_Alignment = 1;
        gameObject->AddComponentInternal(label);
        out.AddGroup({label, renderer, transform, gameObject});
    }
}

// An overlay canvas of 50 images in a row along the bottom of the screen, each with its canvas
// renderer (the managed UI package's graphics give them their geometry).
void AddCanvas(StressFile& out)
{
    UI::RectTransform* canvasRect = nullptr;
    UI::Canvas* canvas = nullptr;
    GameObject* canvasObject = MakeOverlayCanvas(canvasRect, canvas);
    // The children refer to the canvas's rect transform and it to them: one group, the children's
    // components first, then the canvas's, then the game objects.
    std::vector<Object*> components, gameObjects = {canvasObject};
    for (int i = 0; i < kCanvasImageCount; ++i)
    {
        UI::RectTransform* rect = nullptr;
        UI::CanvasRenderer* renderer = nullptr;
        GameObject* child = MakeCanvasChild(("Image " + std::to_string(i)).c_str(), *canvasRect, rect, renderer);
        rect->SetAnchorMin(Vector2f(0.0f, 0.0f));
        rect->SetAnchorMax(Vector2f(0.0f, 0.0f));
        rect->SetSizeDelta(Vector2f(20.0f, 20.0f));
        rect->SetAnchoredPositionWithoutUpdate(Vector2f(14.0f + 24.0f * float(i), 14.0f));
        components.insert(components.end(), {renderer, rect});
        gameObjects.push_back(child);
    }
    components.insert(components.end(), {canvas, canvasRect});
    components.insert(components.end(), gameObjects.begin(), gameObjects.end());
    out.AddGroup(components);
}

// The camera: orthographic with a half height of 10 units round the origin, 10 units in front of the
// plane z = 0, clearing to its background colour.
void AddCamera(StressFile& out)
{
    Camera* camera = Produce<Camera>();
    camera->SetDefaultValues();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(10.0f);
    camera->SetClearFlags(Camera::kClearSolidColor);
    Transform* transform = nullptr;
    GameObject* gameObject = MakeSceneObject("Main Camera", Vector3f(0, 0, -10), Vector3f::one, *camera, transform);
    out.AddGroup({camera, transform, gameObject});
}

bool AddSprites(StressFile& out)
{
    Texture2D* atlas = MakeAtlasTexture();
    if (atlas == nullptr)
        return false;
    Shader* shader = MakeExtraResourcesShader(out.file, "Sprites/Default", "the stress scene's sprites");
    if (shader == nullptr)
    {
        DestroyAndFreeObject(atlas);
        return false;
    }
    out.file.KeepUntilWritten(shader);
    Material* material = Material::CreateMaterial(shader, 0);
    material->SetName("Stress Sprites");
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    material->SetTexture(mainTex, atlas);
    const PPtr<Texture2D> reference(atlas->GetInstanceID());
    const char* names[kShapeCount] = {"Box", "Disc", "Pentagon", "Notched Square"};
    Sprite* sprites[kShapeCount];
    for (int shape = 0; shape < kShapeCount; ++shape)
        sprites[shape] = MakeTextureSprite(
            names[shape], reference,
            Rectf(float((shape % 2) * kCellSize), float((shape / 2) * kCellSize), float(kCellSize), float(kCellSize)),
            kPixelsPerUnit);
    out.AddGroup({atlas, material, sprites[0], sprites[1], sprites[2], sprites[3]});
    AddBackground(out, *sprites[kShapeBox], *material);
    AddPieces(out, sprites, *material);
    return true;
}
} // namespace

void SetStressSortingLayers(TagManager& tags)
{
    tags.GetTables().SetSortingLayers(kSortingLayers, size_t(kSortingLayerCount));
}

bool WriteStressScene(const std::string& path)
{
    // The sprite renderers take their sorting layers' values from the tag manager of the moment.
    TagManager* tags = Produce<TagManager>();
    tags->SetDefaultValues();
    SetStressSortingLayers(*tags);
    Object* previousTags = GetManagerFromTable(kTagManagerSlot);
    SetManagerInTable(kTagManagerSlot, tags);
    bool written = false;
    {
        StressFile out;
        PreloadData* preload = Produce<PreloadData>();
        preload->SetName("level1");
        out.file.Add(preload, 1);
        LightmapSettings* lightmaps = Produce<LightmapSettings>();
        lightmaps->SetDefaultValues();
        out.file.Add(lightmaps, 2);
        RenderSettings* settings = Produce<RenderSettings>();
        settings->SetDefaultValues();
        settings->m_AmbientMode = kAmbientFlat;
        settings->m_Fog = false;
        settings->m_SkyboxMaterial = PPtr<Object>();
        out.file.Add(settings, 6);
        AddCamera(out);
        Shader* unlitColor = MakeExtraResourcesShader(out.file, "Unlit/Color", "the stress scene's container");
        if (unlitColor != nullptr && AddSprites(out))
        {
            out.file.KeepUntilWritten(unlitColor);
            AddContainer(out, *unlitColor);
            AddRopes(out);
            AddLabels(out);
            AddCanvas(out);
            written = out.file.Write(path);
        }
        else if (unlitColor != nullptr)
            DestroyAndFreeObject(unlitColor);
    }
    SetManagerInTable(kTagManagerSlot, previousTags);
    DestroyAndFreeObject(tags);
    return written;
}
