// The text mesh component: where anchor and alignment put the text, the scale by character size
// and pixel scale, the hand-over to the mesh renderer (mesh and material), regeneration only on a
// changed text, no font at all, its own mesh's life and its stored form.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Modules/TextRendering/Tests/TextTestSupport.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Camera/CameraMessages.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawCaps.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Graphics/Renderer/MeshFilter.h"
#include "Runtime/Graphics/Renderer/MeshRenderer.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Behaviours/TestSupport/SettableFrameClock.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/GameObjects/GameObjectMessages.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Serialize/TypeTree/TypeTreeUtility.h"
#include "Runtime/Serialize/ValueTransfers/ColorTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

using TextRendering::Font;

// These tests run the text mesh component inside a small world of game objects on a null graphics
// device. Most of them make a label with NewLabel, change its public fields or the font, call
// ApplyToMesh and then read the vertices or the bounds of the label's own mesh. Others watch the
// mesh and material IDs that reach the MeshRenderer beside it, or use the number of cache entries
// to tell whether a layout was requested. The last ones work on components without a game object,
// to compare the stored bytes with a layout written out by hand.
extern MessageDescriptor kDidAddComponentMessage;

namespace
{
// Owns the device, the clock and the world that the engine's globals point to while a test runs.
// The device and the clock are members, so they are still alive when TearDown clears those
// globals.
class TextMeshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetMeshDrawCaps();
        // Devices and clock are installed before the initialisers and the world, so that code run
        // by either already finds them.
        SetGfxDevice(&m_Device);
        SetBackendGfxDevice(&m_Device);
        SetFrameClock(&m_Clock);
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        // The world gets the messages and classes these tests rely on. A new test that adds
        // another component type or depends on another message has to extend these lists.
        m_World = new GameObjectWorld(
            {&kBecameVisibleMessage, &kBecameInvisibleMessage, &kLayersChangedMessage, &kWillRenderObjectMessage,
             &kDidModifyMeshMessage, &kDidModifyMeshBoundsMessage, &kDidDeleteMeshMessage, &kMeshFilterChangedMessage,
             &kDidAddComponentMessage, &kDidRemoveComponentMessage},
            nullptr, &RegisterNamedObjectClass, &RegisterTextureClass, &RegisterTexture2DClass, &RegisterMeshClass,
            &RegisterRendererClass, &RegisterMeshRendererClass, &RegisterMeshFilterClass,
            &TextRendering::RegisterFontClass, &RegisterTextMeshClass);
        m_Font = NewTestStaticFont();
        // Only the ID matters here: the tests compare it with the renderer's slot and do not
        // create a material for it.
        m_Font->SetMaterialInstanceID(kFontMaterialID);
    }
    void TearDown() override
    {
        // TearDown undoes SetUp roughly backwards: cached meshes go while the world still exists,
        // then the world, then the registered cleanups, and the globals are cleared last because
        // the earlier steps may still use them.
        FlushTextMeshCache();
        delete m_World;
        m_World = nullptr;
        RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
        SetFrameClock(nullptr);
        SetGfxDevice(nullptr);
        SetBackendGfxDevice(nullptr);
        ResetMeshDrawCaps();
    }

    // The cast is sound because the component is created from T's own class record. Adding a
    // TextMesh this way also brings its MeshRenderer; AddComponentUnchecked, used further down,
    // does not.
    template <class T> static T* Add(GameObject& gameObject)
    {
        return static_cast<T*>(AddComponent(gameObject, T::GetClassTypeRecord(), nullptr));
    }
    static GameObject* NewGameObject() { return GameObjectWorld::NewGameObject("Label"); }
    // A text mesh in the test font, with its renderer, already showing the text.
    TextMesh* NewLabel(const char* text, int16_t anchor = 0, int16_t alignment = 0)
    {
        GameObject* gameObject = NewGameObject();
        TextMesh* label = Add<TextMesh>(*gameObject);
        label->SetFont(m_Font->GetInstanceID());
        // Anchor and alignment are plain fields, and writing them lays nothing out. SetText skips
        // a text that is already set, so the explicit ApplyToMesh is what makes sure the mesh
        // reflects every argument.
        label->m_Anchor = anchor;
        label->m_Alignment = alignment;
        label->SetText(text);
        label->ApplyToMesh();
        return label;
    }
    // Looks the renderer up on the game object at each call and gives null if there is none, which
    // one test relies on.
    static MeshRenderer* RendererOf(TextMesh& label)
    {
        return static_cast<MeshRenderer*>(
            label.GetGameObject().FindComponentOfType(MeshRenderer::GetClassTypeRecord()));
    }
    // The drawn corners (the closing quad left out) of the label's mesh.
    static void DrawnExtent(TextMesh& label, Vector3f& lo, Vector3f& hi)
    {
        Mesh& mesh = *label.GetMesh();
        // The mesh needs at least the closing quad: the count is unsigned, so 0 - 4 would wrap to
        // a huge number. A label without any font has an empty mesh and must not be passed here.
        const uint32_t drawn = mesh.GetVertexCount() - 4;
        // Starting from an inverted box lets the first vertex replace both corners, with no
        // special case for it.
        lo = Vector3f(1e9f, 1e9f, 1e9f);
        hi = -lo;
        // The iterator steps by the stride of the vertex layout, so the positions need not lie
        // next to each other.
        StrideIterator<Vector3f> it = mesh.GetChannelIterator<Vector3f>(kShaderChannelVertex);
        for (uint32_t k = 0; k < drawn; ++k, ++it)
        {
            lo = Vector3f(std::min(lo.x, it->x), std::min(lo.y, it->y), std::min(lo.z, it->z));
            hi = Vector3f(std::max(hi.x, it->x), std::max(hi.y, it->y), std::max(hi.z, it->z));
        }
    }

    static const int32_t kFontMaterialID = 4242;
    GameObjectWorld* m_World = nullptr;
    GfxDeviceNull m_Device;
    SettableFrameClock m_Clock;
    Font* m_Font = nullptr;
};

TEST_F(TextMeshTest, AddingTheComponentBringsARendererThatShowsItsOwnMesh)
{
    TextMesh* label = NewLabel("ab");
    MeshRenderer* renderer = RendererOf(*label);
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(label->GetMesh()->GetInstanceID(), renderer->GetMeshID());
    // A quad per character plus the closing one.
    EXPECT_EQ(12u, label->GetMesh()->GetVertexCount());
    EXPECT_EQ(61u, label->GetMesh()->GetHideFlags());
    EXPECT_EQ(1u, GetTextMeshCacheSize());
    // The renderer holds bounds of its own, so applying a layout has to hand them over along with
    // the mesh ID; otherwise the renderer would go on using old ones.
    EXPECT_EQ(label->GetMesh()->GetLocalAABB(), renderer->GetRendererData().m_LocalBounds);
    DestroyObjectImmediate(&label->GetGameObject(), true);
}

// The block is w wide and h high in layout units; the font's pixel scale is 0.1.
TEST_F(TextMeshTest, AnchorAndAlignmentPlaceTheBlockAroundTheOrigin)
{
    // The anchor alone decides where the block sits, and y points up. Anchor 4 is row 4 / 3 = 1
    // and column 4 % 3 = 1, so the block starts half a width left of the origin and half a height
    // above it. Anchor 0 with alignment 2 still starts at the origin, because alignment only moves
    // lines inside the block.
    struct Case
    {
        int16_t anchor, alignment;
        float left, top; // of the block, in block sizes
    } cases[] = {
        {0, 0, 0.0f, 0.0f}, {4, 1, -0.5f, 0.5f}, {8, 2, -1.0f, 1.0f},
        {0, 2, 0.0f, 0.0f}, {2, 0, -1.0f, 0.0f}, {6, 1, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchor << " alignment " << c.alignment);
        // Two lines of different widths, so that aligning the shorter one could shift the block if
        // it were placed by that line instead of by its full width.
        TextMesh* label = NewLabel("ab\nabab", c.anchor, c.alignment);
        const AABB& box = label->GetMesh()->GetLocalAABB();
        const Vector3f extent = box.GetExtent();
        // With an empty block both sides of the checks below would be zero and every anchor would
        // pass.
        ASSERT_GT(extent.x, 0.0f);
        // The extent is half the size, hence the factor 2: the left edge is the centre minus the
        // extent, and the expected value is a fraction of the full width.
        EXPECT_NEAR(box.GetCenter().x - extent.x, c.left * 2.0f * extent.x, 1e-5f);
        EXPECT_NEAR(box.GetCenter().y + extent.y, c.top * 2.0f * extent.y, 1e-5f);
        DestroyObjectImmediate(&label->GetGameObject(), true);
    }
}

TEST_F(TextMeshTest, RightAlignedLinesShareTheRightEdgeAndAreRaggedOnTheLeft)
{
    TextMesh* label = NewLabel("ab\nabab", 0, 2);
    Mesh& mesh = *label->GetMesh();
    StrideIterator<Vector3f> v = mesh.GetChannelIterator<Vector3f>(kShaderChannelVertex);
    std::vector<Vector3f> positions;
    for (uint32_t k = 0; k < mesh.GetVertexCount(); ++k, ++v)
        positions.push_back(*v);
    // Takes the extreme of all four corners, so the check does not depend on the order in which a
    // quad's corners are stored.
    auto quadMaxX = [&](int q) {
        return std::max({positions[4 * q].x, positions[4 * q + 1].x, positions[4 * q + 2].x, positions[4 * q + 3].x});
    };
    auto quadMinX = [&](int q) {
        return std::min({positions[4 * q].x, positions[4 * q + 1].x, positions[4 * q + 2].x, positions[4 * q + 3].x});
    };
    // "ab" ends at quad 1, "abab" at quad 6 (quad 2 is the line break); both end on the same edge.
    EXPECT_FLOAT_EQ(quadMaxX(1), quadMaxX(6));
    // Quads 0 and 3 are the first letters of the two lines; each code unit, the line break
    // included, has one quad.
    EXPECT_GT(quadMinX(0), quadMinX(3)) << "the shorter line starts further right";
    // Right alignment lays the lines out to the left of zero, so the component has to shift them
    // back by the block's width for anchor 0. The small tolerance allows for rounding in that
    // shift.
    EXPECT_GE(quadMinX(3), -1e-6f) << "the block's left edge is at the origin";
    DestroyObjectImmediate(&label->GetGameObject(), true);
}

TEST_F(TextMeshTest, CharacterSizeAndPixelScaleScaleTheMesh)
{
    TextMesh* label = NewLabel("ab");
    // Copied by value, because the next ApplyToMesh changes the bounds of the same mesh.
    const Vector3f base = label->GetMesh()->GetLocalAABB().GetExtent();
    Vector3f lo, hi;
    DrawnExtent(*label, lo, hi);
    // The drawn width is compared with its own starting value rather than with the bounds, since
    // glyphs need not fill the whole block.
    const float baseWidth = hi.x - lo.x;
    // Writing the field has no effect on the mesh until ApplyToMesh runs, and the same holds for
    // the pixel scale and the offset below.
    label->m_CharacterSize = 2.0f;
    label->ApplyToMesh();
    const Vector3f doubled = label->GetMesh()->GetLocalAABB().GetExtent();
    EXPECT_FLOAT_EQ(2.0f * base.x, doubled.x);
    EXPECT_FLOAT_EQ(2.0f * base.y, doubled.y);
    m_Font->GetImpl().m_PixelScale = 0.3f;
    label->ApplyToMesh();
    // The character size is still 2, so the two factors multiply: 2 * (0.3 / 0.1) = 6 times the
    // starting size.
    const Vector3f tripled = label->GetMesh()->GetLocalAABB().GetExtent();
    EXPECT_NEAR(6.0f * base.x, tripled.x, 1e-5f);
    DrawnExtent(*label, lo, hi);
    EXPECT_NEAR(hi.x - lo.x, 6.0f * baseWidth, 1e-4f) << "the vertices scale with the bounds";
    // The depth is added as it stands, outside the scaling: the text is drawn at six times its
    // first size, but z is 1.5 and not 9. Equal minimum and maximum show that the text stays flat.
    label->m_OffsetZ = 1.5f;
    label->ApplyToMesh();
    DrawnExtent(*label, lo, hi);
    EXPECT_FLOAT_EQ(1.5f, lo.z);
    EXPECT_FLOAT_EQ(1.5f, hi.z);
    DestroyObjectImmediate(&label->GetGameObject(), true);
}

// Stored values the component never writes itself still lay out without a fault (the sanitizers
// watch); anchors outside the grid place the text at the origin.
TEST_F(TextMeshTest, OutOfRangeStoredValuesLayOutWithoutFault)
{
    struct Case
    {
        const char* what;
        int16_t anchor, alignment;
        float characterSize, lineSpacing, tabSize;
        int32_t fontSize, fontStyle;
    } cases[] = {
        {"anchor and alignment off the grid", 77, -3, 1.0f, 1.0f, 4.0f, 0, 0},
        {"anchor 9, alignment 3", 9, 3, 1.0f, 1.0f, 4.0f, 0, 0},
        {"negative sizes and style", -1, 7, -2.0f, -1.0f, -4.0f, -5, -1},
        {"not finite", 0, 0, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
         std::numeric_limits<float>::quiet_NaN(), 1 << 30, 1 << 30},
        {"tab size 0", 0, 0, 1.0f, 1.0f, 0.0f, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TextMesh* label = NewLabel("a\tb\nab");
        // The values go straight into the fields, as loading stored data would put them there, and
        // ApplyToMesh has to cope with whatever it finds.
        label->m_Anchor = c.anchor;
        label->m_Alignment = c.alignment;
        label->m_CharacterSize = c.characterSize;
        label->m_LineSpacing = c.lineSpacing;
        label->m_TabSize = c.tabSize;
        label->m_FontSize = c.fontSize;
        label->m_FontStyle = c.fontStyle;
        label->ApplyToMesh();
        // Six code units, tab and line break included, give 6 * 4 + 4 = 28 vertices. Bad settings
        // may move or scale the quads but must not drop one.
        EXPECT_EQ(28u, label->GetMesh()->GetVertexCount());
        DestroyObjectImmediate(&label->GetGameObject(), true);
    }
}

TEST_F(TextMeshTest, TheSameTextAgainDoesNotRegenerate)
{
    TextMesh* label = NewLabel("ab");
    // Emptying the cache turns it into a detector: any new layout leaves an entry behind. The
    // label keeps its own mesh, so the flush does not touch what it shows.
    FlushTextMeshCache();
    label->SetText("ab");
    // Still empty, so SetText returned without asking for a layout; the changed text below does
    // ask for one.
    EXPECT_EQ(0u, GetTextMeshCacheSize());
    label->SetText("ba");
    EXPECT_EQ(1u, GetTextMeshCacheSize());
    DestroyObjectImmediate(&label->GetGameObject(), true);
}

// A rebuilt font texture moves the glyphs: the old layouts go and every label is laid out again.
TEST_F(TextMeshTest, ARefreshLaysEveryLabelOutAgain)
{
    TextMesh* first = NewLabel("ab");
    TextMesh* second = NewLabel("ba");
    // Both widths are read before the refresh, which updates the meshes in place.
    const float width = first->GetMesh()->GetLocalAABB().GetExtent().x;
    const float secondWidth = second->GetMesh()->GetLocalAABB().GetExtent().x;
    // Changing the font directly notifies no label. The doubled widths can therefore only come
    // from RefreshTextMeshes reaching both of them, not just the first.
    m_Font->GetImpl().m_PixelScale = 0.2f;
    RefreshTextMeshes();
    EXPECT_FLOAT_EQ(2.0f * width, first->GetMesh()->GetLocalAABB().GetExtent().x);
    EXPECT_FLOAT_EQ(2.0f * secondWidth, second->GetMesh()->GetLocalAABB().GetExtent().x);
    // The two texts differ, so they need an entry each; labels with equal text and settings would
    // share one.
    EXPECT_EQ(2u, GetTextMeshCacheSize()) << "one fresh entry per label";
    DestroyObjectImmediate(&first->GetGameObject(), true);
    DestroyObjectImmediate(&second->GetGameObject(), true);
}

TEST_F(TextMeshTest, TheRendererGetsTheFontMaterialOnlyInAnEmptyFirstSlot)
{
    // An empty slot, ID 0, takes the font's material; a slot already set to 77 keeps it. With no
    // slots at all none is added, and reading slot 0 gives 0.
    struct Case
    {
        int32_t slots, material, expected;
    } cases[] = {{1, 0, kFontMaterialID}, {1, 77, 77}, {0, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.slots << " slots, material " << c.material);
        GameObject* gameObject = NewGameObject();
        // The renderer is added and filled before the text mesh exists, so the label meets the
        // slots exactly as the case describes them.
        MeshRenderer* renderer = Add<MeshRenderer>(*gameObject);
        renderer->SetMaterialCount(c.slots);
        if (c.slots > 0)
            renderer->SetMaterialID(0, c.material);
        TextMesh* label = Add<TextMesh>(*gameObject);
        label->SetFont(m_Font->GetInstanceID());
        label->SetupMeshRenderer();
        EXPECT_EQ(c.expected, renderer->GetMaterialID(0));
        // The mesh is handed over in all three cases, whatever happens to the material.
        EXPECT_EQ(label->GetMesh()->GetInstanceID(), renderer->GetMeshID());
        DestroyObjectImmediate(gameObject, true);
    }
}

TEST_F(TextMeshTest, ARendererAddedLaterIsHookedUpAtOnce)
{
    GameObject* gameObject = NewGameObject();
    // The unchecked way adds the component alone, and the assertion below confirms that no
    // renderer came with it.
    TextMesh* label = static_cast<TextMesh*>(AddComponentUnchecked(*gameObject, TextMesh::GetClassTypeRecord()));
    ASSERT_NE(nullptr, label);
    label->SetFont(m_Font->GetInstanceID());
    ASSERT_EQ(nullptr, RendererOf(*label));
    MeshRenderer* renderer = Add<MeshRenderer>(*gameObject);
    ASSERT_NE(nullptr, renderer);
    // Nothing was called on the label after the renderer was added, so adding it has to trigger
    // the hand-over by itself.
    EXPECT_EQ(label->GetMesh()->GetInstanceID(), renderer->GetMeshID());
    DestroyObjectImmediate(gameObject, true);
}

TEST_F(TextMeshTest, AnInactiveGameObjectLeavesItsRendererAlone)
{
    GameObject* gameObject = NewGameObject();
    MeshRenderer* renderer = Add<MeshRenderer>(*gameObject);
    // Deactivated before the label is added, so that no earlier hand-over could have set the mesh
    // ID. It must still be 0 after the explicit call below.
    gameObject->Deactivate(kNormalDeactivate);
    TextMesh* label = static_cast<TextMesh*>(AddComponentUnchecked(*gameObject, TextMesh::GetClassTypeRecord()));
    label->SetupMeshRenderer();
    EXPECT_EQ(0, renderer->GetMeshID());
    DestroyObjectImmediate(gameObject, true);
}

// No font given and no built-in font (the tests have no resources): nothing to draw, no entry.
TEST_F(TextMeshTest, WithoutAnyFontNothingIsDrawn)
{
    GameObject* gameObject = NewGameObject();
    TextMesh* label = Add<TextMesh>(*gameObject);
    EXPECT_EQ(nullptr, label->GetFont());
    label->SetText("ab");
    // Not even the closing quad is made, whereas an empty text in a real font still has one.
    EXPECT_EQ(0u, label->GetMesh()->GetVertexCount());
    EXPECT_EQ(0u, GetTextMeshCacheSize());
    // The renderer is given the empty mesh all the same, so having no font does not break the link
    // between the two components.
    EXPECT_EQ(label->GetMesh()->GetInstanceID(), RendererOf(*label)->GetMeshID());
    DestroyObjectImmediate(gameObject, true);
}

TEST_F(TextMeshTest, DestroyingTheComponentDestroysItsOwnMesh)
{
    TextMesh* label = NewLabel("ab");
    // The ID is saved first, because the label and its mesh are gone after the next line. Looking
    // the ID up afterwards finds nothing if the mesh was destroyed along with its owner.
    const int32_t meshID = label->GetMesh()->GetInstanceID();
    DestroyObjectImmediate(&label->GetGameObject(), true);
    EXPECT_EQ(nullptr, Object::IDToPointer(meshID));
}

// The stored form as written down for the component: its fields after the component's, in this
// order and with these type names.
struct StoredTextMesh
{
    core::string text;
    float offsetZ = 0, characterSize = 1, lineSpacing = 1;
    int16_t anchor = 0, alignment = 0;
    float tabSize = 4;
    int32_t fontSize = 0, fontStyle = 0;
    bool richText = true;
    int32_t fontID = 0;
    uint32_t rgba = 0xFFFFFFFF;
    static const char* GetTypeString() { return "TextMesh"; }
    template <class V> void Transfer(V& transfer)
    {
        // Left null, which matches a component that was produced without a game object.
        PPtr<GameObject> gameObject;
        transfer.Transfer(gameObject, "m_GameObject", kFieldHiddenFlag | kStrongReferenceFlag);
        transfer.Transfer(text, "m_Text");
        // A string can end at any byte, so the stream is padded before the next float. The same is
        // needed after the single-byte bool further down. The two 16-bit fields add up to four
        // bytes and need no padding.
        transfer.Align();
        transfer.Transfer(offsetZ, "m_OffsetZ");
        transfer.Transfer(characterSize, "m_CharacterSize");
        transfer.Transfer(lineSpacing, "m_LineSpacing");
        transfer.Transfer(anchor, "m_Anchor");
        transfer.Transfer(alignment, "m_Alignment");
        transfer.Transfer(tabSize, "m_TabSize");
        transfer.Transfer(fontSize, "m_FontSize");
        transfer.Transfer(fontStyle, "m_FontStyle");
        transfer.Transfer(richText, "m_RichText");
        transfer.Align();
        PPtr<Font> font(fontID);
        transfer.Transfer(font, "m_Font");
        PackedColorRGBA color = PackedColorRGBA::FromUInt32(rgba);
        transfer.Transfer(color, "m_Color");
    }
};

TEST_F(TextMeshTest, TheStoredFormHasTheFieldsInOrderWithTheirTypeNames)
{
    // Produced directly, without a game object, so the stored m_GameObject is null on both sides
    // of the comparison.
    TextMesh* label = static_cast<TextMesh*>(Object::Produce(
        TextMesh::GetClassTypeRecord(), TextMesh::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    label->SetDefaultValues();
    TypeTree tree;
    BuildObjectTypeTree(*label, tree);
    // Paired by index with types. The first 13 are the direct children of the root, in stored
    // order; the last one lies inside m_Color and is checked for its type only.
    const char* paths[] = {"m_GameObject", "m_Text",      "m_OffsetZ", "m_CharacterSize", "m_LineSpacing",
                           "m_Anchor",     "m_Alignment", "m_TabSize", "m_FontSize",      "m_FontStyle",
                           "m_RichText",   "m_Font",      "m_Color",   "m_Color.rgba"};
    const char* types[] = {"PPtr<GameObject>", "string",      "float", "float", "float", "SInt16",
                           "SInt16",           "float",       "int",   "int",   "bool",  "PPtr<Font>",
                           "ColorRGBA",        "unsigned int"};
    std::vector<std::string> order;
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
        order.push_back(child.Name());
    // Only the direct children are collected above, so the nested path is cut off here.
    EXPECT_EQ(std::vector<std::string>(std::begin(paths), std::begin(paths) + 13), order);
    for (size_t k = 0; k < std::size(paths); ++k)
    {
        const TypeTreeIterator node = FindNodeByPath(tree.Root(), paths[k]);
        ASSERT_FALSE(node.IsNull()) << paths[k];
        EXPECT_STREQ(types[k], node.Type()) << paths[k];
    }

    // Every value differs from the default in StoredTextMesh, so a field that was skipped or reset
    // when writing cannot pass unnoticed.
    label->SetText("Hi");
    label->m_OffsetZ = 0.5f;
    label->m_CharacterSize = 2.0f;
    label->m_LineSpacing = 1.25f;
    label->m_Anchor = 4;
    label->m_Alignment = 1;
    label->m_TabSize = 8.0f;
    label->m_FontSize = 20;
    label->m_FontStyle = 1;
    label->m_RichText = false;
    label->SetFont(m_Font->GetInstanceID());
    label->m_Color = PackedColorRGBA(1, 2, 3, 4);
    ByteArray bytes = WriteObjectBytes(*label);
    // The colour (1, 2, 3, 4) packs with red in the lowest byte and alpha in the highest, which
    // gives 0x04030201.
    StoredTextMesh stored{"Hi", 0.5f, 2.0f, 1.25f, 4, 1, 8.0f, 20, 1, false, m_Font->GetInstanceID(), 0x04030201u};
    ByteArray expected = WriteToBytes(stored);
    EXPECT_EQ(std::vector<uint8_t>(expected.begin(), expected.end()), std::vector<uint8_t>(bytes.begin(), bytes.end()));

    TextMesh* copy = static_cast<TextMesh*>(Object::Produce(
        TextMesh::GetClassTypeRecord(), TextMesh::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    // The copy gets no defaults beforehand, so the values checked below come from the bytes.
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(core::string("Hi"), copy->GetText());
    EXPECT_EQ(4, copy->m_Anchor);
    EXPECT_EQ(1, copy->m_Alignment);
    EXPECT_EQ(m_Font->GetInstanceID(), copy->GetFontID());
    EXPECT_EQ(4, copy->m_Color.a);
    EXPECT_FALSE(copy->m_RichText);
    // Neither object belongs to a game object, so each has to be destroyed by itself.
    DestroyObjectImmediate(label, true);
    DestroyObjectImmediate(copy, true);
}

TEST_F(TextMeshTest, DefaultsAreThoseOfANewLabel)
{
    TextMesh* label = static_cast<TextMesh*>(Object::Produce(
        TextMesh::GetClassTypeRecord(), TextMesh::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    // Some fields are changed first, so that the checks show SetDefaultValues writing them and not
    // merely values left from construction.
    label->m_OffsetZ = 3.0f;
    label->m_Anchor = 5;
    label->m_TabSize = 1.0f;
    label->SetDefaultValues();
    EXPECT_EQ(0.0f, label->m_OffsetZ);
    EXPECT_EQ(0, label->m_Anchor);
    EXPECT_EQ(0, label->m_Alignment);
    EXPECT_EQ(1.0f, label->m_CharacterSize);
    EXPECT_EQ(1.0f, label->m_LineSpacing);
    EXPECT_EQ(4.0f, label->m_TabSize);
    EXPECT_EQ(0, label->m_FontSize);
    EXPECT_TRUE(label->m_RichText);
    // All four bytes are 255: opaque white.
    EXPECT_EQ(0xFFFFFFFFu, label->m_Color.AsUInt32());
    DestroyObjectImmediate(label, true);
}
} // namespace
