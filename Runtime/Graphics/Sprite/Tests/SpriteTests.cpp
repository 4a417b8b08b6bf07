// The sprite asset: bounds, texture-space values, the stored form byte for
// byte, the pixels-per-unit guard, IDs, users, atlas binding and readiness.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Sprite/SpriteIDGenerator.h"
#include "Runtime/Graphics/Sprite/TestSupport/SpriteTestSupport.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

namespace
{
class SpriteTest : public SpriteObjectTest
{
protected:
    // The binding is shared by the whole process. A test that installs its own functions would
    // otherwise leave them to later tests, still using textures that have been destroyed, so it is
    // put back to an empty one before the base class cleans up.
    void TearDown() override
    {
        GetSpriteAtlasBinding() = SpriteAtlasBinding();
        SpriteObjectTest::TearDown();
    }
};

// Records what a sprite tells it, into a log shared by several users.
class RecordingUser : public SpriteUser
{
public:
    // The log is kept by reference, so it has to outlive the user. Sharing one log between users
    // is what makes the order of their notifications visible.
    RecordingUser(const char* name, std::vector<std::string>& log) : m_Name(name), m_Log(log) {}
    void OnSpriteDestroyed() override { m_Log.push_back(m_Name + " destroyed"); }
    void OnSpriteChanged() override { m_Log.push_back(m_Name + " changed"); }
    // The tests here read just the two notifications above, so this one records nothing.
    void UpdateSprite(bool) override {}

private:
    std::string m_Name;
    std::vector<std::string>& m_Log;
};

// A sprite stored with nothing but its scale.
struct StoredScale
{
    float pixelsToUnits = 0.0f;
    static const char* GetTypeString() { return "Sprite"; }
    // Lists a single field, so reading this into a sprite leaves the sprite's other fields without
    // stored data.
    template <class V> void Transfer(V& transfer) { transfer.Transfer(pixelsToUnits, "m_PixelsToUnits"); }
};

// Compares each component with a small tolerance, because dividing by the scale gives values such
// as 0.8 and 1.9 that floats don't hold exactly.
void ExpectBox(const AABB& box, Vector3f center, Vector3f extent)
{
    EXPECT_FLOAT_EQ(center.x, box.GetCenter().x);
    EXPECT_FLOAT_EQ(center.y, box.GetCenter().y);
    EXPECT_FLOAT_EQ(center.z, box.GetCenter().z);
    EXPECT_FLOAT_EQ(extent.x, box.GetExtent().x);
    EXPECT_FLOAT_EQ(extent.y, box.GetExtent().y);
    EXPECT_FLOAT_EQ(extent.z, box.GetExtent().z);
}
} // namespace

TEST_F(SpriteTest, NewSpriteHasItsDefaults)
{
    Sprite* sprite = NewSprite();
    EXPECT_EQ(Rectf(), sprite->GetRect());
    EXPECT_EQ(100.0f, sprite->GetPixelsToUnits());
    EXPECT_EQ(0u, sprite->GetExtrude());
    EXPECT_FALSE(sprite->IsPolygon());
    // The key is a pair of a GUID and a 64-bit number, and a new sprite has an invalid GUID with
    // 0.
    EXPECT_FALSE(sprite->GetRenderDataKey().first.IsValid());
    EXPECT_EQ(0, sprite->GetRenderDataKey().second);
    EXPECT_TRUE(sprite->GetAtlasTags().empty());
    EXPECT_TRUE(sprite->GetSpriteAtlas().IsNull());
    EXPECT_TRUE(sprite->GetPhysicsShape().empty());
    EXPECT_TRUE(sprite->GetUserListHead().IsEmptyHead());
    // Zero stands for having no ID. Creating a sprite doesn't take one; that happens in
    // AwakeAfterLoad.
    EXPECT_EQ(0u, sprite->GetSpriteID());
    // Starts out dirty, so the first preparation has to build the data.
    EXPECT_TRUE(sprite->GetRenderData().uvsDirty);
    EXPECT_EQ(Sprite::GetClassTypeRecord(), sprite->GetTypeRecord());
    Destroy(sprite);
}

TEST_F(SpriteTest, BoundsFollowScaleOffsetPositionAndFlips)
{
    // Worked from the box formula: half size / scale, minus offset / scale, plus position.
    const struct
    {
        // Fifth case at the default scale of 100: half of 100 pixels is 50 / 100 = 0.5, and the
        // centre is 1 - 20 / 100 = 0.8 by 2 - 10 / 100 = 1.9. A flip turns the sign of the
        // offset's share, so an offset of -50 moves the centre by 0.5 normally and by -0.5 when
        // flipped. The depth stays 0.1 even for an empty rectangle.
        Rectf rect;
        Vector2f offset, position;
        bool flipX, flipY;
        Vector3f center, extent;
    } cases[] = {
        {{0, 0, 200, 100}, {0, 0}, {0, 0}, false, false, {0, 0, 0}, {1, 0.5f, 0.1f}},
        {{0, 0, 200, 100}, {-50, 0}, {0, 0}, false, false, {0.5f, 0, 0}, {1, 0.5f, 0.1f}},
        {{0, 0, 200, 100}, {-50, 0}, {0, 0}, true, false, {-0.5f, 0, 0}, {1, 0.5f, 0.1f}},
        {{0, 0, 200, 100}, {0, 30}, {0, 0}, false, true, {0, 0.3f, 0}, {1, 0.5f, 0.1f}},
        {{0, 0, 100, 100}, {20, 10}, {1, 2}, false, false, {0.8f, 1.9f, 0}, {0.5f, 0.5f, 0.1f}},
        {{0, 0, 0, 0}, {0, 0}, {0, 0}, false, false, {0, 0, 0}, {0, 0, 0.1f}},
    };
    Sprite* sprite = NewSprite();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y << " flips " << c.flipX << c.flipY);
        sprite->SetRect(c.rect);
        sprite->SetOffset(c.offset);
        // One sprite serves all the cases, so the box has to follow the rectangle and offset just
        // set.
        ExpectBox(sprite->GetBounds(c.position, c.flipX, c.flipY), c.center, c.extent);
    }
    Destroy(sprite);
}

TEST_F(SpriteTest, TextureSpaceValuesComeFromTheTextureRectangle)
{
    Sprite* sprite = NewSprite();
    sprite->SetRect(Rectf(0, 0, 32, 16));
    SpriteRenderData& data = sprite->GetRenderData();
    data.textureRect = Rectf(16, 8, 32, 16);
    // Without a texture there is no texel size.
    EXPECT_EQ(Vector4f(0, 0, 1, 1), sprite->GetOuterUV());
    EXPECT_EQ(Vector4f(0, 0, 1, 1), sprite->GetInnerUV());

    // Width and height differ, so dividing by the wrong one would show in the results.
    Texture2D* texture = NewTexture(64, 32);
    data.texture = texture;
    // (16 / 64, 8 / 32, 48 / 64, 24 / 32); no border and no trimming: inner equals outer.
    EXPECT_EQ(Vector4f(0.25f, 0.25f, 0.75f, 0.75f), sprite->GetOuterUV());
    EXPECT_EQ(sprite->GetOuterUV(), sprite->GetInnerUV());
    EXPECT_EQ(Vector4f(0, 0, 0, 0), sprite->GetPadding());

    // Borders of 4, 2, 8, 6 pixels and a rectangle trimmed by (2, 1) on the left and bottom.
    sprite->SetBorder(Vector4f(4, 2, 8, 6));
    // The 32 by 16 sprite keeps 28 by 14 pixels in the texture: with 2 cut from the left and 1
    // from the bottom, 2 and 1 remain for the right and top.
    data.textureRect = Rectf(16, 8, 28, 14);
    data.textureRectOffset = Vector2f(2, 1);
    data.downscaleMultiplier = 0.5f;
    // Inner: (16 - 2 + 4, 8 - 1 + 2, 16 - 2 + 32 - 8, 8 - 1 + 16 - 6) = (18, 9, 38, 17), halved.
    EXPECT_EQ(Vector4f(9.0f / 64, 4.5f / 32, 19.0f / 64, 8.5f / 32), sprite->GetInnerUV());
    // The outer corners follow the trimmed rectangle: (16, 8) to (16 + 28, 8 + 14) = (44, 22),
    // halved to (8, 4) and (22, 11) and divided by the texture size. The inner ones step back by
    // the trim first, since borders are measured from the full sprite rectangle.
    EXPECT_EQ(Vector4f(8.0f / 64, 4.0f / 32, 22.0f / 64, 11.0f / 32), sprite->GetOuterUV());
    // Padding: (2, 1, 32 - (2 + 28), 16 - (1 + 14)).
    EXPECT_EQ(Vector4f(2, 1, 2, 1), sprite->GetPadding());
    // The smallest size is what the borders take up, 4 + 8 across and 2 + 6 upwards. It stays in
    // sprite pixels, so the downscale multiplier has no part in it.
    EXPECT_EQ(Vector2f(12, 8), sprite->GetMinSize());
    Destroy(sprite);
    Destroy(texture);
}

TEST_F(SpriteTest, OnlyRectanglePackedOrUnpackedSpritesHaveATextureRect)
{
    const struct
    {
        // The lowest bit marks a packed sprite and the next one rectangle packing. The texture
        // rectangle is invalid just when the low two bits are 01. The last two cases, 13 and 11,
        // set higher bits as well and show that these don't affect the answer.
        uint32_t settings;
        bool valid;
    } cases[] = {{0, true}, {1, false}, {2, true}, {3, true}, {1 | (3u << 2), false}, {3 | (2u << 2), true}};
    Sprite* sprite = NewSprite();
    for (const auto& c : cases)
    {
        sprite->GetRenderData().settingsRaw = c.settings;
        EXPECT_EQ(c.valid, sprite->IsTextureRectValid()) << c.settings;
    }
    Destroy(sprite);
}

TEST_F(SpriteTest, BinaryLayoutFollowsTheFieldList)
{
    Sprite* sprite = NewSprite("s");
    sprite->SetRect(Rectf(1, 2, 3, 4));
    sprite->SetOffset(Vector2f(5, 6));
    sprite->SetBorder(Vector4f(7, 8, 9, 10));
    sprite->SetPixelsToUnits(50);
    sprite->SetPivot(Vector2f(0.5f, 0.25f));
    sprite->SetExtrude(3);
    sprite->SetIsPolygon(true);
    // A negative number shows that the second half of the key is stored with its sign across all
    // 64 bits.
    sprite->SetRenderDataKey(SpriteRenderDataKey(GUID(1, 2, 3, 4), -7));
    sprite->SetAtlasTags({"ab"});
    sprite->SetPhysicsShape({{Vector2f(1, 2), Vector2f(3, 4)}});
    MakeQuad(sprite->GetRenderData());
    sprite->GetRenderData().settingsRaw = 3;

    std::vector<uint8_t> expected;
    // The argument's type sets the number of bytes appended, which is why the calls below wrap
    // their literals in int32_t, uint32_t or int64_t.
    auto put = [&expected](auto value)
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        expected.insert(expected.end(), p, p + sizeof(value));
    };
    auto pad = [&expected]
    {
        // Fills up to a multiple of four counted from the start of the object, as the stored form
        // aligns its fields.
        while (expected.size() % 4 != 0)
            expected.push_back(0);
    };
    // A string is its length in four bytes, its characters without a terminator, and padding. The
    // name "s" takes 4 + 1 + 3 = 8 bytes.
    put(int32_t(1));
    expected.push_back('s');
    pad(); // m_Name
    // Thirteen floats in a row: rectangle, offset, border, pixels per unit and pivot, 4 + 2 + 4 +
    // 1 + 2. They fill bytes 8 to 59.
    for (float f : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f, 50.0f, 0.5f, 0.25f})
        put(f);
    put(uint32_t(3));
    // A bool takes one byte, and the three bytes after it bring the next field back to a multiple
    // of four.
    expected.push_back(1);
    pad(); // m_IsPolygon
    for (uint32_t word : {1u, 2u, 3u, 4u})
        put(word);
    // This 8-byte number begins at byte 84, which is a multiple of four but not of eight: values
    // wider than four bytes get no alignment of their own.
    put(int64_t(-7));
    // First the number of tags, then the length of the one tag, its two characters and two bytes
    // of padding.
    put(int32_t(1));
    put(int32_t(2));
    expected.push_back('a');
    expected.push_back('b');
    pad(); // m_AtlasTags
    put(int32_t(0));
    put(int64_t(0)); // m_SpriteAtlas
    // The render data's own form (checked with it).
    const ByteArray renderData = WriteToBytes(sprite->GetRenderData());
    expected.insert(expected.end(), renderData.begin(), renderData.end());
    pad();
    // Nested arrays each carry a count: one path, two points in it, then x and y of each point.
    put(int32_t(1));
    put(int32_t(2));
    for (float f : {1.0f, 2.0f, 3.0f, 4.0f})
        put(f);

    ByteArray written = WriteObjectBytes(*sprite);
    EXPECT_EQ(expected, std::vector<uint8_t>(written.begin(), written.end()));

    // The target starts under a different name, so finding "s" afterwards proves that the name
    // came from the bytes.
    Sprite* read = NewSprite("other");
    ReadObjectBytes(*read, written);
    EXPECT_STREQ("s", read->GetName());
    EXPECT_EQ(Rectf(1, 2, 3, 4), read->GetRect());
    EXPECT_EQ(Vector2f(5, 6), read->GetOffset());
    EXPECT_EQ(Vector4f(7, 8, 9, 10), read->GetBorder());
    EXPECT_EQ(50.0f, read->GetPixelsToUnits());
    EXPECT_EQ(Vector2f(0.5f, 0.25f), read->GetPivot());
    EXPECT_EQ(3u, read->GetExtrude());
    EXPECT_TRUE(read->IsPolygon());
    EXPECT_EQ(SpriteRenderDataKey(GUID(1, 2, 3, 4), -7), read->GetRenderDataKey());
    EXPECT_EQ(std::vector<core::string>{"ab"}, read->GetAtlasTags());
    EXPECT_EQ(sprite->GetPhysicsShape(), read->GetPhysicsShape());
    EXPECT_EQ(3u, read->GetRenderData().settingsRaw);
    EXPECT_EQ(4u, read->GetRenderData().GetGeometry().m_VertexData.GetVertexCount());

    // The same through the type tree.
    Sprite* safe = NewSprite("safe");
    // The tree is built from the source sprite and describes the bytes written above. The reader
    // looks fields up by it instead of relying on their order, and must reach the same values as
    // the direct reader.
    TypeTree tree;
    BuildObjectTypeTree(*sprite, tree);
    SafeReadObjectBytes(*safe, tree, written);
    EXPECT_EQ(SpriteRenderDataKey(GUID(1, 2, 3, 4), -7), safe->GetRenderDataKey());
    EXPECT_EQ(sprite->GetPhysicsShape(), safe->GetPhysicsShape());
    EXPECT_EQ(std::vector<core::string>{"ab"}, safe->GetAtlasTags());
    EXPECT_EQ(12u, safe->GetRenderData().GetGeometry().m_IndexBuffer.size());
    EXPECT_STREQ("PPtr<SpriteAtlas>", tree.Root().FindChild("m_SpriteAtlas").Type());
    EXPECT_STREQ("SpriteRenderData", tree.Root().FindChild("m_RD").Type());
    Destroy(sprite);
    Destroy(read);
    Destroy(safe);
}

TEST_F(SpriteTest, ScalesThatAreNotFiniteAndPositiveLoadAsTheDefault)
{
    const struct
    {
        // The limit is being finite and above zero, not some smallest useful scale, so the tiniest
        // positive float is kept as it is. NaN needs care because it compares false with
        // everything: a check written as "less than or equal to zero" would let it through.
        float stored, loaded;
    } cases[] = {
        {50.0f, 50.0f},
        {0.0f, 100.0f},
        {-4.0f, 100.0f},
        {std::numeric_limits<float>::infinity(), 100.0f},
        {std::numeric_limits<float>::quiet_NaN(), 100.0f},
        {std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::denorm_min()},
    };
    Sprite* sprite = NewSprite();
    sprite->SetRect(Rectf(0, 0, 200, 100));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        StoredScale stored;
        stored.pixelsToUnits = c.stored;
        // The scale arrives here by loading and below through the setter. Both ways have to apply
        // the same rule, or a stored zero would reach the divisions in the bounds.
        ReadThroughTypeTree(stored, *sprite, "Sprite");
        EXPECT_EQ(c.loaded, sprite->GetPixelsToUnits());
        sprite->SetPixelsToUnits(c.stored);
        EXPECT_EQ(c.loaded, sprite->GetPixelsToUnits());
    }
    // The refused zero leaves the default of 100, so the box is 100 / 100 = 1 by 50 / 100 = 0.5.
    // Dividing by the zero itself would give no finite box.
    sprite->SetPixelsToUnits(0.0f);
    ExpectBox(sprite->GetBounds(), Vector3f(0, 0, 0), Vector3f(1, 0.5f, 0.1f));
    Destroy(sprite);
}

TEST_F(SpriteTest, AnInMemoryCopyMarksTheRenderDataForRebuilding)
{
    Sprite* sprite = NewSprite();
    ByteArray bytes = WriteObjectBytes(*sprite);
    const struct
    {
        // The flags have to equal the live-object flag exactly. Adding one more bit, as in the
        // last case, turns the marking off again.
        TransferInstructionFlags flags;
        bool dirty;
    } cases[] = {{0, false}, {kTransferCopyLiveObject, true}, {kTransferCopyLiveObject | 0x1, false}};
    for (const auto& c : cases)
    {
        Sprite* read = NewSprite();
        // New sprites begin with uvsDirty set, so both marks are cleared first. Otherwise a mark
        // that was there already would pass for one set by the read.
        read->GetRenderData().uvsDirty = false;
        read->GetRenderData().buffersDirty = false;
        ReadObjectBytes(*read, bytes, c.flags);
        EXPECT_EQ(c.dirty, read->GetRenderData().uvsDirty) << c.flags;
        EXPECT_EQ(c.dirty, read->GetRenderData().buffersDirty) << c.flags;
        Destroy(read);
    }
    Destroy(sprite);
}

// The render data is no object of its own: the sprite reports damage to it, naming itself.
TEST_F(SpriteTest, DamagedRenderDataIsReportedByTheSpriteWithItsName)
{
    Sprite* sprite = NewSprite("crate");
    SharedGeometry* geometry = sprite->GetRenderData().AcquireUniqueGeometry();
    // Everything but the topology is zero, so the ranges are empty and within bounds, and the
    // topology is left as the one fault to report.
    SubMesh subMesh{};
    subMesh.topology = 6; // one past points, the last topology the device draws
    geometry->m_SubMeshes.push_back(subMesh);
    geometry->Release();
    ByteArray bytes = WriteObjectBytes(*sprite);
    // This sprite is not given the name "crate", so the name in the message has to come from the
    // loaded bytes. The name must therefore be read before the damage is reported.
    Sprite* read = NewSprite();
    LogCapture log;
    // The capture has to be in place before this read, as the message is logged during it.
    ReadObjectBytes(*read, bytes, 0);
    EXPECT_TRUE(log.Contains("Sprite 'crate' mesh data is damaged: a sub-mesh has an unknown topology. "
                             "The mesh is left empty."));
    EXPECT_TRUE(read->GetRenderData().GetGeometry().m_SubMeshes.empty());
    Destroy(read);
    Destroy(sprite);
}

TEST_F(SpriteTest, IDsAreTakenOnceAtAwakeAndGivenBackAtDestruction)
{
    Sprite* sprite = NewSprite();
    sprite->AwakeAfterLoad(0);
    const uint32_t id = sprite->GetSpriteID();
    EXPECT_NE(0u, id);
    // The ID has no bits outside the pool's index mask, so it can be used as a plain index.
    EXPECT_EQ(0u, id & ~uint32_t(IndexPool::kIndexMask));
    // Loading into the same object again keeps its ID.
    ByteArray bytes = WriteObjectBytes(*sprite);
    ReadObjectBytes(*sprite, bytes);
    // A second awake on the same object must keep the ID it has. Taking another would leave the
    // first one used up with no sprite to give it back.
    sprite->AwakeAfterLoad(0);
    EXPECT_EQ(id, sprite->GetSpriteID());

    Sprite* other = NewSprite();
    other->AwakeAfterLoad(0);
    EXPECT_NE(id, other->GetSpriteID());
    // The sprite goes before the next one wakes, and `other` still holds its own ID. The pool is
    // expected to hand out the freed index next, so the later sprite gets exactly the first ID.
    Destroy(sprite);
    // The freed index goes to the next sprite.
    Sprite* later = NewSprite();
    later->AwakeAfterLoad(0);
    EXPECT_EQ(id, later->GetSpriteID());
    Destroy(other);
    Destroy(later);
}

TEST_F(SpriteTest, DestructionTellsEveryUserAndUnlinksThem)
{
    // Declared ahead of the users because they keep a reference to it and are destroyed first.
    std::vector<std::string> log;
    RecordingUser first("first", log), second("second", log);
    Sprite* sprite = NewSprite();
    sprite->AddUser(first);
    sprite->AddUser(second);
    MakeQuad(sprite->GetRenderData());
    // The mesh is uploaded so that the sprite is destroyed while it owns device buffers, as well
    // as with users attached.
    sprite->GetRenderData().UploadToDevice();
    EXPECT_NE(nullptr, sprite->GetRenderData().GetBuffers().indexBuffer);
    Destroy(sprite);
    // Users are told in the order in which they were added.
    EXPECT_EQ((std::vector<std::string>{"first destroyed", "second destroyed"}), log);
    // The users outlive the sprite here. A node left in the list would still point into the
    // destroyed sprite when the user itself goes away.
    EXPECT_FALSE(first.GetSpriteUserNode().IsInList());
    EXPECT_FALSE(second.GetSpriteUserNode().IsInList());
}

TEST_F(SpriteTest, AtlasBindingCopiesThePlacementButNotTheMesh)
{
    // The functions installed below are lambdas without captures, so the state they share with the
    // test has to be static. It is assigned again on each run, which keeps a repeated run from
    // starting with an old count.
    static Texture2D* s_AtlasTexture;
    static int s_Lookups;
    static Object* s_Atlas;
    s_AtlasTexture = NewTexture(128, 128);
    s_Lookups = 0;
    // Any object stands in for the atlas: binding only passes it back to the atlas code.
    s_Atlas = NewTexture(1, 1);
    // Finding nothing stands for an atlas that isn't loaded yet. The count shows whether a lookup
    // was made at all.
    GetSpriteAtlasBinding().findAtlasForSprite = [](Sprite&) -> Object*
    {
        ++s_Lookups;
        return nullptr;
    };
    GetSpriteAtlasBinding().copyAtlasRenderData = [](Object& atlas, const Sprite& sprite, SpriteRenderData& target)
    {
        // Behaves as an atlas with a single entry, key number 42. Returning false says there is no
        // entry and leaves the target untouched.
        if (&atlas != s_Atlas || sprite.GetRenderDataKey().second != 42)
            return false;
        // Fills in placement fields and leaves the geometry alone, so the sprite must still have
        // its own mesh after binding.
        target.texture = s_AtlasTexture;
        target.textureRect = Rectf(64, 0, 32, 32);
        target.settingsRaw = 3;
        return true;
    };

    std::vector<std::string> log;
    RecordingUser first("first", log), second("second", log);
    Sprite* sprite = NewSprite();
    sprite->SetAtlasTags({"ui"});
    sprite->SetRenderDataKey(SpriteRenderDataKey(GUID(), 42));
    MakeQuad(sprite->GetRenderData());
    sprite->AddUser(first);
    sprite->AddUser(second);

    // No atlas yet: the lookup may queue a request, the sprite keeps its own data.
    sprite->AwakeAfterLoad(0);
    EXPECT_EQ(1, s_Lookups);
    EXPECT_TRUE(sprite->GetRenderData().texture.IsNull());
    // Awake modes that forbid lookups make none.
    sprite->AwakeAfterLoad(Sprite::kAwakeWithoutAtlasLookup);
    EXPECT_EQ(1, s_Lookups);

    // The atlas registers late.
    const SharedGeometry* mesh = &sprite->GetRenderData().GetGeometry();
    // Both marks are cleared so that finding them set afterwards can be put down to the binding.
    sprite->GetRenderData().uvsDirty = false;
    sprite->GetRenderData().buffersDirty = false;
    sprite->SetSpriteAtlas(PPtr<SpriteAtlas>(s_Atlas->GetInstanceID()));
    // The log holds these two entries and nothing before them, so neither of the awakes above told
    // the users of a change.
    EXPECT_EQ((std::vector<std::string>{"first changed", "second changed"}), log);
    EXPECT_EQ(s_AtlasTexture, sprite->GetRenderData().GetTexture());
    EXPECT_EQ(Rectf(64, 0, 32, 32), sprite->GetRenderData().textureRect);
    EXPECT_TRUE(sprite->GetRenderData().uvsDirty);
    EXPECT_TRUE(sprite->GetRenderData().buffersDirty);
    // The address is the same as before, so the mesh block was neither replaced nor copied.
    EXPECT_EQ(mesh, &sprite->GetRenderData().GetGeometry());
    EXPECT_EQ(4u, mesh->m_VertexData.GetVertexCount());

    // An atlas without an entry for the key changes nothing.
    Sprite* stranger = NewSprite();
    // This sprite has the default key number 0, which the copy function turns down, so its texture
    // reference stays empty.
    stranger->SetSpriteAtlas(PPtr<SpriteAtlas>(s_Atlas->GetInstanceID()));
    EXPECT_TRUE(stranger->GetRenderData().texture.IsNull());
    Destroy(stranger);
    Destroy(sprite);
    Destroy(s_Atlas);
    Destroy(s_AtlasTexture);
}

TEST_F(SpriteTest, PreparingNeedsATextureAndLeavesTheRenderDataReady)
{
    Sprite* sprite = NewSprite();
    MakeQuad(sprite->GetRenderData());
    // Without a texture the preparation reports failure, even though the mesh is there and an
    // upload was asked for.
    EXPECT_FALSE(sprite->PrepareRenderData(true));
    EXPECT_FALSE(sprite->IsRenderDataReady());

    Texture2D* texture = NewTexture(4, 4);
    sprite->GetRenderData().texture = texture;
    // The argument chooses whether to upload. With false the texture coordinates are brought up to
    // date, but the device buffers aren't made, so the sprite is still not ready to draw.
    EXPECT_TRUE(sprite->PrepareRenderData(false));
    EXPECT_FALSE(sprite->GetRenderData().uvsDirty);
    EXPECT_FALSE(sprite->IsRenderDataReady()); // not uploaded yet
    EXPECT_TRUE(sprite->PrepareRenderData(true));
    EXPECT_TRUE(sprite->IsRenderDataReady());
    EXPECT_NE(nullptr, sprite->GetRenderData().GetBuffers().indexBuffer);

    // Reloaded textures make every sprite stale.
    Sprite* other = NewSprite();
    // This sprite was never prepared, so its marks are cleared by hand. Seeing them set again
    // shows that the call reaches sprites with no texture too.
    other->GetRenderData().uvsDirty = false;
    other->GetRenderData().buffersDirty = false;
    MarkAllSpritesDirty();
    // The buffers uploaded earlier don't count as ready once the data is marked dirty; the sprite
    // has to be prepared again.
    EXPECT_FALSE(sprite->IsRenderDataReady());
    EXPECT_TRUE(sprite->GetRenderData().uvsDirty);
    EXPECT_TRUE(other->GetRenderData().buffersDirty);
    Destroy(other);
    Destroy(sprite);
    Destroy(texture);
}
