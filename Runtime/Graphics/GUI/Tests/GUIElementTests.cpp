// Legacy GUI elements: GUI texture rectangles, the layer's hit tests through its camera, the
// element manager's pending list, the bordered grid and DrawGUITexture's geometry and errors.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/GUI/DrawGUITexture.h"
#include "Runtime/Graphics/GUI/GUIElement.h"
#include "Runtime/Graphics/GUI/GUILayer.h"
#include "Runtime/Graphics/GUI/GUITexture.h"
#include "Runtime/Graphics/GUI/GUITextureGeometry.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
// An element that records its draws, to see the order and the layer mask of a render.
class RecordingElement : public GUIElement
{
    DECLARE_OBJECT_CLASS(RecordingElement)
public:
    RecordingElement(MemoryLabel label, ObjectCreationMode mode) : GUIElement(label, mode)
    {
        // Elements start enabled, so that activating their game object is enough to queue them
        // with the manager.
        SetEnabledByteForLoading(1);
    }
    // Stores only the pointer, so draw order can be compared without a device or a material.
    void Render(const Rectf&, uint32_t) override { s_Draws.push_back(this); }
    Rectf GetScreenRect(const Rectf& screenRect) override { return screenRect; }

    // Shared by all instances and kept between tests, which is why the fixture clears it during
    // class registration.
    static inline std::vector<RecordingElement*> s_Draws;

protected:
    ~RecordingElement() override = default;
};
ObjectTypeInfo RecordingElement::s_TypeRecord;

// Extends the camera fixture with the GUI classes and with helpers that assemble cameras, layers
// and elements by hand. New elements are only queued when a helper returns; a test that wants to
// hit them must call RenderLayer first, since rendering is what moves them into the manager's set.
class GUIElementTest : public CameraTest
{
protected:
    void RegisterExtraClasses() override
    {
        RegisterDrawingClasses();
        RegisterTextureClass();
        RegisterTexture2DClass();
        // The base goes before the classes whose descriptions refer to its type record, GUITexture
        // and RecordingElement.
        RegisterGUIElementClass();
        RegisterGUILayerClass();
        RegisterGUITextureClass();
        // Unlike its abstract base, the recording class gets a producer, which NewElement needs to
        // create it through Object::Produce.
        GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
            RecordingElement::s_TypeRecord, GUIElement::GetClassTypeRecord(), "RecordingElement", "", 100001,
            sizeof(RecordingElement), &ProduceObjectOfClass<RecordingElement>, false));
        RecordingElement::s_Draws.clear();
    }

    // A camera at the origin with a GUI layer; the fixture's screen is 100 x 100.
    GUILayer* NewCameraWithLayer()
    {
        Camera* camera = NewCameraOnGameObject();
        GUILayer* layer = static_cast<GUILayer*>(Object::Produce(
            GUILayer::GetClassTypeRecord(), GUILayer::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        layer->SetDefaultValues();
        // The layer must sit on the camera's own game object, because GUILayer::HitTest looks for
        // the camera there.
        camera->GetGameObject().AddComponentInternal(layer);
        // RenderLayer reads this pointer, so a test has to create the camera before it renders.
        m_Camera = camera;
        return layer;
    }

    // An enabled GUI texture on its own active game object at the position and scale.
    GUITexture* NewTexture(const Vector3f& position, const Vector3f& scale, uint32_t layer = 0)
    {
        return NewElement<GUITexture>(position, scale, layer);
    }

    // Builds the game object, then the transform, then the element, and activates last, when both
    // components are attached. The element type is a parameter so that real textures and recording
    // elements go through the same steps.
    template <class T> T* NewElement(const Vector3f& position, const Vector3f& scale, uint32_t layer = 0)
    {
        GameObject* gameObject =
            static_cast<GameObject*>(Object::Produce(GameObject::GetClassTypeRecord(), GameObject::GetClassTypeRecord(),
                                                     0, kMemBaseObject, kCreateObjectDefault));
        gameObject->SetDefaultValues();
        gameObject->SetLayer(layer);
        Transform* transform = static_cast<Transform*>(Object::Produce(
            Transform::GetClassTypeRecord(), Transform::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        transform->SetDefaultValues();
        gameObject->AddComponentInternal(transform);
        T* texture = static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->SetDefaultValues();
        gameObject->AddComponentInternal(texture);
        // Activation makes the enabled element queue itself, so from here the manager holds a
        // pending add but not yet the element.
        gameObject->Activate();
        // Setting the placement after activation is fine because rectangle and z are read from the
        // transform at each use, not stored at registration.
        transform->SetLocalPosition(position);
        transform->SetLocalScale(scale);
        return texture;
    }

    // What the camera does after drawing: applies the pending list and draws (nothing without textures).
    void RenderLayer(GUILayer& layer)
    {
        // Calls RenderGUIElements directly with the camera's mask and rectangle, so the enabled
        // check in RenderCameraGUILayer is not part of these tests.
        RenderGUIElements(layer, m_Camera->GetCullingMask(), 0, m_Camera->GetPixelRect());
    }

    Camera* m_Camera = nullptr;
};

TEST_F(GUIElementTest, ScreenRectFollowsPositionScaleAndInset)
{
    struct Case
    {
        Vector3f position, scale;
        Rectf inset, expected;
    };
    const Case cases[] = {
        // Centred at full scale: the whole camera rectangle.
        {Vector3f(0.5f, 0.5f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), Rectf(0, 0, 0, 0), Rectf(0, 0, 100, 100)},
        // No scale, a centred 64-pixel inset: a 64-pixel square in the middle of the screen.
        {Vector3f(0.5f, 0.5f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f), Rectf(-32, -32, 64, 64), Rectf(18, 18, 64, 64)},
        // Bottom-left corner with a 16-pixel panel.
        {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f), Rectf(4, 8, 16, 16), Rectf(4, 8, 16, 16)},
    };
    for (const Case& c : cases)
    {
        GUITexture* texture = NewTexture(c.position, c.scale);
        texture->m_PixelInset = c.inset;
        // No render is needed, as the rectangle comes straight from the transform and inset. In
        // the second case x is 50 - 32 = 18 and the right edge 50 - 32 + 64 = 82, hence a width of
        // 64.
        const Rectf r = texture->GetScreenRect(Rectf(0, 0, 100, 100));
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.width, c.expected.width);
        EXPECT_FLOAT_EQ(r.height, c.expected.height);
    }
}

TEST_F(GUIElementTest, HitTestEdgesAreHalfOpen)
{
    // Zero scale at the origin leaves the inset alone to define the rectangle, from 10 up to 30 on
    // both axes.
    GUITexture* texture = NewTexture(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f));
    texture->m_PixelInset = Rectf(10, 10, 20, 20);
    const Rectf screen(0, 0, 100, 100);
    EXPECT_TRUE(texture->HitTest(Vector2f(10, 10), screen));
    EXPECT_TRUE(texture->HitTest(Vector2f(29.9f, 29.9f), screen));
    // Here and in the next two checks one coordinate is out while the other stays inside, so each
    // check depends on a single edge.
    EXPECT_FALSE(texture->HitTest(Vector2f(30, 20), screen));
    EXPECT_FALSE(texture->HitTest(Vector2f(20, 30), screen));
    EXPECT_FALSE(texture->HitTest(Vector2f(9.9f, 20), screen));
}

TEST_F(GUIElementTest, LayerHitTestPicksGreatestZThenLowerIDAndSkipsLayerTwo)
{
    GUILayer* layer = NewCameraWithLayer();
    // Full scale around the centre covers the whole screen, so every element contains the tested
    // point and only z, ID and layer decide.
    const Vector3f full(1.0f, 1.0f, 1.0f);
    GUITexture* a = NewTexture(Vector3f(0.5f, 0.5f, 1.0f), full);
    GUITexture* b = NewTexture(Vector3f(0.5f, 0.5f, 1.0f), full);
    // At z = 0 this one must lose to both elements at z = 1, whatever its ID.
    NewTexture(Vector3f(0.5f, 0.5f, 0.0f), full);
    // Objects made at run time count their IDs downwards: order the pair by ID.
    GUITexture* first = a->GetInstanceID() < b->GetInstanceID() ? a : b;
    GUITexture* second = first == a ? b : a;
    // Without this render the three adds would still be pending and the hit test would return
    // null.
    RenderLayer(*layer);
    EXPECT_EQ(layer->HitTest(Vector2f(50, 50)), first);

    // Layer 2 takes no part even when the camera renders it, at any z.
    NewTexture(Vector3f(0.5f, 0.5f, 5.0f), full, 2);
    RenderLayer(*layer);
    // Makes sure the camera's mask does include layer 2; otherwise the next check could pass just
    // because the camera leaves the layer out.
    ASSERT_NE(m_Camera->GetCullingMask() & (1u << 2), 0u);
    EXPECT_EQ(layer->HitTest(Vector2f(50, 50)), first);

    // Strictly greater z wins over the lower ID.
    static_cast<Transform*>(second->GetGameObject().GetTransformComponent())
        ->SetLocalPosition(Vector3f(0.5f, 0.5f, 2.0f));
    // No render is needed after the move, since the hit test reads z from the transform each time.
    EXPECT_EQ(layer->HitTest(Vector2f(50, 50)), second);
    // Outside the camera's viewport: nothing.
    EXPECT_EQ(layer->HitTest(Vector2f(100, 50)), nullptr);
    EXPECT_EQ(layer->HitTest(Vector2f(-1, 50)), nullptr);
}

TEST_F(GUIElementTest, ElementEnabledThisFrameIsFoundOnlyAfterTheNextRender)
{
    GUILayer* layer = NewCameraWithLayer();
    GUITexture* texture = NewTexture(Vector3f(0.5f, 0.5f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    // Shows that the element did queue itself, so the null below comes from the pending add and
    // not from a missing registration.
    ASSERT_GT(GetGUIElementManager()->GetPendingCount(), 0u);
    EXPECT_EQ(layer->HitTest(Vector2f(50, 50)), nullptr);
    RenderLayer(*layer);
    EXPECT_EQ(layer->HitTest(Vector2f(50, 50)), texture);
    // Disabling queues the removal: still found until the next render.
    texture->SetEnabled(false);
    EXPECT_EQ(layer->HitTest(Vector2f(50, 50)), texture);
    // Applies the queued removal, after which the ID is no longer in the set that the hit test
    // walks.
    RenderLayer(*layer);
    EXPECT_EQ(layer->HitTest(Vector2f(50, 50)), nullptr);
}

TEST_F(GUIElementTest, RenderDrawsByAscendingZThenInstanceIDInsideTheMask)
{
    GUILayer* layer = NewCameraWithLayer();
    const Vector3f full(1.0f, 1.0f, 1.0f);
    // The elements are made in an order unlike the expected one, so drawing in creation order
    // would fail the test.
    RecordingElement* front = NewElement<RecordingElement>(Vector3f(0, 0, 3.0f), full);
    RecordingElement* a = NewElement<RecordingElement>(Vector3f(0, 0, 1.0f), full);
    RecordingElement* b = NewElement<RecordingElement>(Vector3f(0, 0, 1.0f), full);
    RecordingElement* back = NewElement<RecordingElement>(Vector3f(0, 0, -2.0f), full);
    // On layer 5 with z = 0, between the back element and the equal pair, so its place shows
    // clearly once the mask admits it.
    RecordingElement* hidden = NewElement<RecordingElement>(Vector3f(0, 0, 0.0f), full, 5);
    // The pair shares z = 1, so the expected order is taken from the actual IDs and does not
    // assume which way they count.
    RecordingElement* lower = a->GetInstanceID() < b->GetInstanceID() ? a : b;
    RecordingElement* higher = lower == a ? b : a;
    // The mask has every bit but 5. This call also applies the pending adds, so no earlier render
    // is required.
    RenderGUIElements(*layer, ~(1u << 5), 0, Rectf(0, 0, 100, 100));
    EXPECT_EQ(RecordingElement::s_Draws, (std::vector<RecordingElement*>{back, lower, higher, front}));
    // The camera's own mask draws layer 5 too.
    RecordingElement::s_Draws.clear();
    RenderLayer(*layer);
    // The z values run -2, 0, 1, 1, 3: the hidden element takes its sorted place and the others
    // keep their order.
    EXPECT_EQ(RecordingElement::s_Draws, (std::vector<RecordingElement*>{back, hidden, lower, higher, front}));
}

TEST_F(GUIElementTest, ManagerAppliesPendingOperationsInOrder)
{
    // A local manager, separate from the shared one. The numbers need not belong to objects,
    // because the manager stores IDs without resolving them.
    GUIElementManager manager;
    manager.QueueAdd(5);
    manager.QueueAdd(3);
    manager.QueueRemove(5);
    manager.QueueAdd(9);
    // Queueing alone must not touch the set.
    EXPECT_TRUE(manager.GetElementIDs().empty());
    manager.ApplyPending();
    // 5 is added and then removed, so it is absent; 3 and 9 come out ascending because the set is
    // ordered.
    EXPECT_EQ(std::vector<int32_t>(manager.GetElementIDs().begin(), manager.GetElementIDs().end()),
              (std::vector<int32_t>{3, 9}));
    EXPECT_EQ(manager.GetPendingCount(), 0u);
}

TEST(GUITextureGeometryTest, BorderedGridSnapsOuterEdgesAndCutsCellsAtTheBorders)
{
    GUITextureMesh mesh;
    // The four borders differ, as do the image's width and height, so swapped arguments would
    // show. The order is left, right, top, bottom: bottom 5 gives the row at 21 + 5 = 26 and top 4
    // the one at 61 - 4 = 57.
    BuildBorderedGUITexture(Rectf(10.4f, 20.6f, 31.2f, 40.0f), 2, 3, 4, 5, 16, 32, PackedColorRGBA(1, 2, 3, 4), mesh);
    ASSERT_EQ(mesh.vertexCount, 16);
    ASSERT_EQ(mesh.indexCount, 54);
    // x0 = floor(10.9) = 10, x3 = floor(42.1) = 42; y0 = floor(21.1) = 21, y3 = floor(61.1) = 61.
    const float xs[4] = {10, 12, 39, 42};
    const float ys[4] = {21, 26, 57, 61};
    const float us[4] = {0.0f, 2.0f / 16.0f, 1.0f - 3.0f / 16.0f, 1.0f};
    const float vs[4] = {0.0f, 5.0f / 32.0f, 1.0f - 4.0f / 32.0f, 1.0f};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            // Vertices lie row by row from the lowest y, four to a row.
            const GUITextureVertex& v = mesh.vertices[4 * r + c];
            EXPECT_FLOAT_EQ(v.position.x, xs[c]);
            EXPECT_FLOAT_EQ(v.position.y, ys[r]);
            EXPECT_FLOAT_EQ(v.uv.x, us[c]);
            EXPECT_FLOAT_EQ(v.uv.y, vs[r]);
            EXPECT_EQ(v.color, PackedColorRGBA(1, 2, 3, 4));
        }
    // The first cell and the last one.
    const uint16_t firstCell[6] = {0, 4, 1, 1, 4, 5};
    // The last cell has r = 2 and c = 2, so it starts at vertex 4 * 2 + 2 = 10.
    const uint16_t lastCell[6] = {10, 14, 11, 11, 14, 15};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(mesh.indices[i], firstCell[i]);
        // Eight cells of six indices come before the last one, so it begins at index 48.
        EXPECT_EQ(mesh.indices[48 + i], lastCell[i]);
    }
}

TEST(GUITextureGeometryTest, BordersPastHalfTheSizeInvertTheCells)
{
    GUITextureMesh mesh;
    // Borders of 8 on a width of 10 put the left inner edge at 8 and the right one at 10 - 8 = 2.
    // The edges cross because the builder does not clamp them.
    BuildBorderedGUITexture(Rectf(0, 0, 10, 10), 8, 8, 0, 0, 16, 16, PackedColorRGBA(), mesh);
    EXPECT_FLOAT_EQ(mesh.vertices[1].position.x, 8.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[2].position.x, 2.0f);
}

TEST(GUITextureGeometryTest, DrawTextureQuadAndBorderedGrid)
{
    DrawGUITextureArgs args;
    args.screenRect = Rectf(0.4f, 1.6f, 10.0f, 20.0f);
    args.sourceRect = Rectf(0.25f, 0.5f, 0.5f, 0.5f);
    GUITextureMesh quad;
    // A 16 x 16 image in a 32 x 32 GPU copy: the image covers half of each axis.
    BuildDrawGUITextureMesh(args, 1.0f / 32.0f, 1.0f / 32.0f, 16, 16, quad);
    // With no border set, the builder makes a plain quad instead of the grid.
    ASSERT_EQ(quad.vertexCount, 4);
    // x = 0, y = 2, width = floor(10.9) - 0 = 10, height = floor(22.1) - 2 = 20.
    EXPECT_FLOAT_EQ(quad.vertices[0].position.x, 0.0f);
    // The quad starts with the larger y, 2 + 20 = 22, which is the lower edge when y points down.
    EXPECT_FLOAT_EQ(quad.vertices[0].position.y, 22.0f);
    EXPECT_FLOAT_EQ(quad.vertices[3].position.x, 10.0f);
    EXPECT_FLOAT_EQ(quad.vertices[3].position.y, 2.0f);
    // The image spans 16 / 32 = 0.5 of the copy, which scales the source rectangle: u runs from
    // 0.25 * 0.5 = 0.125 to 0.75 * 0.5 = 0.375, and v from 0.25 to 0.5.
    EXPECT_FLOAT_EQ(quad.vertices[0].uv.x, 0.125f);
    EXPECT_FLOAT_EQ(quad.vertices[0].uv.y, 0.25f);
    EXPECT_FLOAT_EQ(quad.vertices[3].uv.x, 0.375f);
    EXPECT_FLOAT_EQ(quad.vertices[3].uv.y, 0.5f);
    const uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(quad.indices[i], indices[i]);

    args.sourceRect = Rectf(0, 0, 1, 1);
    // A left and a top border are enough to switch to the sixteen-vertex grid; the other two stay
    // 0.
    args.leftBorder = 2;
    args.topBorder = 3;
    args.borderScale = 2.0f;
    GUITextureMesh grid;
    BuildDrawGUITextureMesh(args, 1.0f / 16.0f, 1.0f / 16.0f, 16, 16, grid);
    ASSERT_EQ(grid.vertexCount, 16);
    // Rows Y3, Y2, Y1, Y0: the first row is the bottom edge of the y-down space.
    EXPECT_FLOAT_EQ(grid.vertices[0].position.y, 22.0f);
    // Vertex 8 opens the third row, at the top edge plus the border: 2 + 3 = 5. The border scale
    // of 2 affects the uvs below but not these positions.
    EXPECT_FLOAT_EQ(grid.vertices[8].position.y, 5.0f);
    EXPECT_FLOAT_EQ(grid.vertices[12].position.y, 2.0f);
    EXPECT_FLOAT_EQ(grid.vertices[1].position.x, 2.0f);
    // uA = 0 + 2 / 16 * 2; vC = 1 - 3 / 16 * 2.
    EXPECT_FLOAT_EQ(grid.vertices[1].uv.x, 0.25f);
    EXPECT_FLOAT_EQ(grid.vertices[8].uv.y, 1.0f - 0.375f);
}

TEST(GUITextureGeometryTest, BorderWidthsDefaultToTheSizeAndAreCapped)
{
    // With no widths and no radius the result is the rectangle's size, in the order width, height,
    // width, height.
    const Vector4f none = ComputeGUIBorderWidths(Vector4f(0, 0, 0, 0), 40, 20, 0);
    EXPECT_EQ(none, Vector4f(40, 20, 40, 20));
    // e = min(30, 20, 10) = 10: caps 30 across, 10 up; negative widths become 0.
    const Vector4f capped = ComputeGUIBorderWidths(Vector4f(50, 50, -1, 5), 40, 20, 30);
    // The last width, 5, is below its cap of 10 and passes unchanged.
    EXPECT_EQ(capped, Vector4f(30, 10, 0, 5));
}

TEST_F(GUIElementTest, DrawTextureErrors)
{
    GfxDeviceNull device;
    // Paired with StopDrawing at the end, which has to run while the local device still exists.
    StartDrawing(device);
    {
        LogCapture log;
        // The null texture must be reported by itself, with exactly one message, although the
        // material is null as well.
        DrawGUITexture(Rectf(0, 0, 10, 10), nullptr, PackedColorRGBA(128, 128, 128, 128), nullptr, -1);
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0], "DrawGUITexture: texture is null");
    }
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(
        Texture2D::GetClassTypeRecord(), Texture2D::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(texture->InitTexture(4, 4, 4, 0, 1, -1, 0));
    Material* material = Material::CreateMaterial(NewOnePassShader("Test/OnePass"), 0);
    // Fixes the pass count that the checks below rely on: pass 5 is out of range, pass 0 is the
    // only valid index.
    ASSERT_EQ(material->GetPassCount(), 1);
    {
        LogCapture log;
        // The one expected message names the rejected pass, the material and its pass count.
        DrawGUITexture(Rectf(0, 0, 10, 10), texture, PackedColorRGBA(128, 128, 128, 128), material, 5);
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0], std::string("Invalid pass number (5) for Graphics.DrawTexture. Material=") +
                                         material->GetName() + ", npasses=1");
    }
    {
        LogCapture log;
        // Negative means every pass and 0 is the existing one, so neither call may log anything.
        DrawGUITexture(Rectf(0, 0, 10, 10), texture, PackedColorRGBA(128, 128, 128, 128), material, -1);
        DrawGUITexture(Rectf(0, 0, 10, 10), texture, PackedColorRGBA(128, 128, 128, 128), material, 0);
        EXPECT_TRUE(log.Messages().empty());
    }
    Destroy(material);
    Destroy(texture);
    StopDrawing();
}

// A tool has no player teardown to destroy every object: it destroys the built-in material itself,
// and a later use makes a new one.
TEST_F(GUIElementTest, DestroyedBuiltinMaterialIsGoneAndRemadeOnNextUse)
{
    // Other materials may exist already, so the test compares counts before and after instead of
    // expecting none.
    dynamic_array<Object*> before;
    Object::FindObjectsOfType(Material::GetClassTypeRecord(), before, false);
    Material* first = GetGUITextureMaterial();
    ASSERT_NE(first, nullptr);
    // Kept because the pointer must not be used once the material is destroyed; the ID can still
    // be looked up.
    const int32_t firstID = first->GetInstanceID();
    // A second request returns the same object, so the material is made once and then reused.
    EXPECT_EQ(GetGUITextureMaterial(), first);

    DestroyGUITextureMaterials();
    // The lookup by ID shows that the object itself is gone, not merely that its pointer was
    // forgotten.
    EXPECT_EQ(Object::IDToPointer(firstID), nullptr);
    dynamic_array<Object*> after;
    Object::FindObjectsOfType(Material::GetClassTypeRecord(), after, false);
    EXPECT_EQ(after.size(), before.size());
    DestroyGUITextureMaterials(); // nothing left to destroy

    Material* second = GetGUITextureMaterial();
    ASSERT_NE(second, nullptr);
    // Compares IDs and not addresses, since a new object may be given the memory of the old one.
    EXPECT_NE(second->GetInstanceID(), firstID);
    // Cleans up the second material, so the test leaves no built-in material behind.
    DestroyGUITextureMaterials();
}
} // namespace
