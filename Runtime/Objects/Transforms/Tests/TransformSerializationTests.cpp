// The serialized form of transforms and rect transforms: golden bytes, the
// type tree's shape, links resolved on read and remapped, the current
// placement written, live-object copies without links, and old rect data.
#include <cstring>
#include <vector>

#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Transforms/Tests/RectTransformTestSupport.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

namespace
{
// Checks what a transform writes to and reads from a byte stream by comparing it with streams
// assembled by hand. Golden appends fields in stream order and WriteObjectBytes supplies the
// actual bytes. The transfer flags decide how much is covered: a full transfer carries the game
// object, the children and the parent around the placement, while a live-object copy leaves those
// links out. Reading goes the other way through ReadObjectBytes into a bare transform, whose
// placement is then inspected through the staging getters. Tests that point links at foreign
// objects by hand have to restore or drop them where the fixture's tear-down would walk them.
typedef RectTransformTest TransformSerializationTest;

// Little-endian stream assembly for golden data.
struct Golden
{
    std::vector<uint8_t> bytes;
    // Copies the bytes as they lie in memory, so the result is little-endian on a little-endian
    // host. Returning the object lets a test chain the calls in the order of the stream.
    Golden& Raw(const void* data, size_t size)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
        return *this;
    }
    Golden& I32(int32_t v) { return Raw(&v, 4); }
    // A reference takes 12 bytes: the 4-byte instance ID, then an 8-byte path ID that is zero for
    // these in-memory objects. The type tree test expects the same 12 for a PPtr field.
    Golden& Ref(int32_t instanceID)
    {
        const int64_t pathID = 0;
        return I32(instanceID).Raw(&pathID, 8);
    }
    Golden& Floats(std::initializer_list<float> values)
    {
        for (float v : values)
            Raw(&v, 4);
        return *this;
    }
};

// Gives a read a target that belongs to no game object. Its placement is therefore checked through
// the staging getters, and links it picks up from a stream are one-sided: the objects named there
// do not know about it.
Transform* NewLoadedTransform()
{
    Transform* transform = RectTransformTest::Produce<Transform>();
    transform->SetDefaultValues();
    return transform;
}
} // namespace

TEST_F(TransformSerializationTest, BinaryLayoutOfATransformWithItsLinks)
{
    GameObject* parent = NewGameObject("Parent");
    GameObject* gameObject = NewGameObject("Node", parent);
    GameObject* child = NewGameObject("Child", gameObject);
    Transform* transform = TransformOf(gameObject);
    transform->SetLocalPositionRotationScale(Vector3f(1, 2, 3), Quaternionf(0, 0, 1, 0), Vector3f(4, 5, 6));

    // The rotation comes before the position and the scale. The full stream adds up to 80 bytes:
    // 12 for the game object, 40 for ten floats, 4 for the child count, 12 for the one child and
    // 12 for the parent, which comes last.
    Golden expected;
    expected.Ref(gameObject->GetInstanceID())
        .Floats({0, 0, 1, 0, 1, 2, 3, 4, 5, 6})
        .I32(1)
        .Ref(TransformOf(child)->GetInstanceID())
        .Ref(TransformOf(parent)->GetInstanceID());
    EXPECT_EQ(ToVector(WriteObjectBytes(*transform)), expected.bytes);

    // A live-object copy holds only the placement: no game object, children or parent.
    Golden placement;
    placement.Floats({0, 0, 1, 0, 1, 2, 3, 4, 5, 6});
    EXPECT_EQ(ToVector(WriteObjectBytes(*transform, kTransferCopyLiveObject)), placement.bytes);
}

TEST_F(TransformSerializationTest, BinaryLayoutOfARectTransformAppendsTheLayout)
{
    GameObject* gameObject = NewRectGameObject("Rect");
    UI::RectTransform* rect = RectOf(gameObject);
    rect->SetAnchorMin(Vector2f(0.0f, 0.25f));
    rect->SetAnchorMax(Vector2f(1.0f, 0.75f));
    rect->SetAnchoredPosition(Vector2f(3.0f, 4.0f));
    rect->SetSizeDelta(Vector2f(-8.0f, 16.0f));
    rect->SetPivot(Vector2f(0.0f, 1.0f));
    // Taken after the layout setters have run, so the expected placement holds whatever local
    // position the rect has at that point and the test does not depend on how it is derived.
    const Vector3f position = rect->GetLocalPosition();

    Golden expected;
    expected.Floats({0, 0, 0, 1, position.x, position.y, position.z, 1, 1, 1})
        .Floats({0, 0.25f, 1, 0.75f, 3, 4, -8, 16, 0, 1});
    EXPECT_EQ(ToVector(WriteObjectBytes(*rect, kTransferCopyLiveObject)), expected.bytes);
    // In stream order: game object 12, placement 40, child count 4 with no entries behind it,
    // parent 12, layout 40, so 108 bytes. The live-object copy above keeps just the two blocks of
    // 40.
    EXPECT_EQ(WriteObjectBytes(*rect).size(), 12u + 40u + 4u + 12u + 40u);
}

TEST_F(TransformSerializationTest, WritingStoresTheCurrentPlacementNotTheLoadedOne)
{
    Transform* transform = TransformOf(NewGameObject("Moved"));
    transform->SetLocalPositionAndNotify(Vector3f(9.0f, 8.0f, 7.0f));
    // The staging position must still differ here. If it already held (9, 8, 7), the test would
    // pass even when the writer stored the staged value instead of the current one.
    ASSERT_NE(transform->GetStagingPosition(), Vector3f(9.0f, 8.0f, 7.0f));

    ByteArray bytes = WriteObjectBytes(*transform, kTransferCopyLiveObject);
    Transform* loaded = NewLoadedTransform();
    ReadObjectBytes(*loaded, bytes, kTransferCopyLiveObject);
    EXPECT_EQ(loaded->GetStagingPosition(), Vector3f(9.0f, 8.0f, 7.0f));
}

TEST_F(TransformSerializationTest, ReadLinksAreResolvedAndKeptOnlyForTransforms)
{
    GameObject* parent = NewGameObject("Parent");
    GameObject* child = NewGameObject("Child");
    Golden stream;
    // The leading zero reference stands for no game object. The count of 3 has to match the
    // references that follow it, because the reader takes the next reference after them as the
    // parent.
    stream.Ref(0)
        .Floats({0, 0, 0, 1, 1, 2, 3, 1, 1, 1})
        .I32(3)
        .Ref(TransformOf(child)->GetInstanceID())
        .Ref(child->GetInstanceID()) // a game object is not a transform
        .Ref(0)
        .Ref(TransformOf(parent)->GetInstanceID());
    ByteArray bytes(kMemTempAlloc);
    bytes.assign(stream.bytes.data(), stream.bytes.data() + stream.bytes.size());

    Transform* loaded = NewLoadedTransform();
    ReadObjectBytes(*loaded, bytes);
    EXPECT_EQ(loaded->GetStagingPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(loaded->GetParent(), TransformOf(parent));
    // An entry that does not resolve to a transform keeps its slot as null instead of being
    // dropped, so the count stays 3 and the indices still line up with the stream.
    ASSERT_EQ(loaded->GetChildrenCount(), 3u);
    EXPECT_EQ(loaded->GetChildrenInternal()[0], TransformOf(child));
    EXPECT_EQ(loaded->GetChildrenInternal()[1], nullptr);
    EXPECT_EQ(loaded->GetChildrenInternal()[2], nullptr);
}

TEST_F(TransformSerializationTest, RemapVisitsTheLinksAndStoresTheResolvedAnswers)
{
    GameObject* first = NewGameObject("First");
    GameObject* second = NewGameObject("Second");
    GameObject* node = NewGameObject("Node", first);
    GameObject* child = NewGameObject("Child", node);
    Transform* transform = TransformOf(node);

    // Every reference is answered with the second tree's transform.
    struct ToSecond : GenerateIDFunctor
    {
        std::vector<std::pair<int32_t, TransferMetaFlags>> seen;
        int32_t answer = 0;
        int32_t GenerateInstanceID(int32_t id, TransferMetaFlags metaFlags) override
        {
            seen.push_back({id, metaFlags});
            return answer;
        }
    } functor;
    functor.answer = TransformOf(second)->GetInstanceID();

    // With false as the second argument the functor is asked about each link but its answer is not
    // stored, which is why the parent is still the first object's transform afterwards. The
    // visiting order is that of the stream: game object, children, parent. The parent lacks the
    // strong-reference flag that the other two carry.
    InstanceIDRemapTransfer lookOnly(&functor, false);
    transform->TransferInstanceIDRemap(lookOnly);
    const std::vector<std::pair<int32_t, TransferMetaFlags>> expected = {
        {node->GetInstanceID(), kFieldHiddenFlag | kStrongReferenceFlag},
        {TransformOf(child)->GetInstanceID(), kFieldHiddenFlag | kStrongReferenceFlag},
        {TransformOf(first)->GetInstanceID(), kFieldHiddenFlag},
    };
    EXPECT_EQ(functor.seen, expected);
    EXPECT_EQ(transform->GetParent(), TransformOf(first));

    // Writing back resolves the answers; a live-object remap leaves the links out.
    functor.seen.clear();
    // Storing is switched on here, so the empty list is due to the live-object flag alone and not
    // to a look-only pass.
    InstanceIDRemapTransfer liveCopy(&functor, true, kTransferCopyLiveObject);
    transform->TransferInstanceIDRemap(liveCopy);
    EXPECT_TRUE(functor.seen.empty());

    InstanceIDRemapTransfer writeBack(&functor, true);
    transform->TransferInstanceIDRemap(writeBack);
    EXPECT_EQ(transform->GetParent(), TransformOf(second));
    EXPECT_EQ(transform->GetChildrenInternal()[0], TransformOf(second));
    // Put the links back so that tear-down finds a consistent tree.
    transform->SetParentInternal(TransformOf(first));
    transform->GetChildrenInternal()[0] = TransformOf(child);
}

// One expected row of the type tree. A byte size of -1 marks a field of variable length, here the
// child vector.
struct TreeField
{
    const char* name;
    const char* type;
    int32_t byteSize;
    uint32_t metaFlags;
};

TEST_F(TransformSerializationTest, TypeTreeDescribesTheFieldsInOrder)
{
    const TreeField fields[] = {
        {"m_GameObject", "PPtr<GameObject>", 12, kFieldHiddenFlag | kStrongReferenceFlag},
        {"m_LocalRotation", "Quaternionf", 16, kSmallFixedVectorFlag},
        {"m_LocalPosition", "Vector3f", 12, kSmallFixedVectorFlag},
        {"m_LocalScale", "Vector3f", 12, kSmallFixedVectorFlag},
        {"m_Children", "vector", -1, kFieldHiddenFlag | kStrongReferenceFlag | kAlignBytesFlag},
        {"m_Father", "PPtr<Transform>", 12, kFieldHiddenFlag},
        {"m_AnchorMin", "Vector2f", 8, kSmallFixedVectorFlag},
        {"m_AnchorMax", "Vector2f", 8, kSmallFixedVectorFlag},
        {"m_AnchoredPosition", "Vector2f", 8, kSmallFixedVectorFlag},
        {"m_SizeDelta", "Vector2f", 8, kSmallFixedVectorFlag},
        {"m_Pivot", "Vector2f", 8, kSmallFixedVectorFlag},
    };
    // A plain transform stops after its parent; a rect transform appends its layout.
    const struct
    {
        bool rect;
        const char* type;
        size_t fieldCount;
    } classes[] = {{false, "Transform", 6}, {true, "RectTransform", 11}};
    for (const auto& cls : classes)
    {
        SCOPED_TRACE(cls.type);
        Object& transform = *TransformOf(NewGameObject(cls.type, nullptr, cls.rect));
        TypeTree tree(kMemTempAlloc);
        BuildObjectTypeTree(transform, tree);

        const TypeTreeIterator root = tree.Root();
        EXPECT_STREQ(root.Name(), "Base");
        EXPECT_STREQ(root.Type(), cls.type);
        TypeTreeIterator node = root.Children();
        // Both classes are checked against the same table. The plain transform uses its first 6
        // rows and the rect transform all 11, so a new base field must be inserted before the
        // anchor rows and both counts raised.
        for (size_t f = 0; f < cls.fieldCount; ++f)
        {
            const TreeField& field = fields[f];
            SCOPED_TRACE(field.name);
            ASSERT_FALSE(node.IsNull());
            EXPECT_STREQ(node.Name(), field.name);
            EXPECT_STREQ(node.Type(), field.type);
            EXPECT_EQ(node->m_ByteSize, field.byteSize);
            // The child-aligns flag is masked out because it tells something about nested nodes,
            // not about the field itself; the table lists the field's own flags.
            EXPECT_EQ(node->m_MetaFlag & ~uint32_t(kAnyChildAlignsFlag), field.metaFlags);
            node = node.Next();
        }
        // Running out of siblings exactly here proves that the class has no further field beyond
        // those listed.
        EXPECT_TRUE(node.IsNull());
        const TypeTreeIterator element = root.FindChild("m_Children").Children().FindChild("data");
        ASSERT_FALSE(element.IsNull());
        EXPECT_STREQ(element.Type(), "PPtr<Transform>");
    }
}

TEST_F(TransformSerializationTest, APlainTransformRoundTripsThroughItsObjectEntryPoints)
{
    GameObject* parent = NewGameObject("Parent");
    GameObject* node = NewGameObject("Node", parent);
    GameObject* child = NewGameObject("Child", node);
    Transform* transform = TransformOf(node);
    transform->SetLocalPositionRotationScale(Vector3f(1, -2, 3), Quaternionf(0, 1, 0, 0), Vector3f(2, 2, 0.5f));

    // Writing and reading go through Object references, so the calls are dispatched from the base
    // class as they are for code that does not know the concrete type.
    Object& source = *transform;
    ByteArray bytes = WriteObjectBytes(source);
    Transform* loaded = NewLoadedTransform();
    Object& target = *loaded;
    ReadObjectBytes(target, bytes);

    EXPECT_EQ(loaded->GetGameObjectPtr(), node);
    EXPECT_EQ(loaded->GetStagingPosition(), Vector3f(1, -2, 3));
    EXPECT_EQ(loaded->GetStagingRotation(), Quaternionf(0, 1, 0, 0));
    EXPECT_EQ(loaded->GetStagingScale(), Vector3f(2, 2, 0.5f));
    EXPECT_EQ(loaded->GetParent(), TransformOf(parent));
    ASSERT_EQ(loaded->GetChildrenCount(), 1u);
    EXPECT_EQ(&loaded->GetChild(0), TransformOf(child));
    // What was read is written again unchanged.
    EXPECT_EQ(ToVector(WriteObjectBytes(target)), ToVector(bytes));
    // Neither the game object nor the parent lists the loaded copy: drop its links before tear-down.
    loaded->SetGameObjectInternal(nullptr);
    loaded->SetParentInternal(nullptr);
    loaded->GetChildrenInternal().clear();
}

// The rect transform as older data stored it: the anchored position under its old name.
struct OldRectLayout
{
    Vector2f m_Position;
    Vector2f m_Pivot;
    // The same template serves the type tree builder and the binary writer, so the stored tree and
    // the stored bytes cannot disagree about order or size.
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(m_Position, "m_Position");
        transfer.Transfer(m_Pivot, "m_Pivot");
    }
};

TEST_F(TransformSerializationTest, SafeReadFindsTheAnchoredPositionUnderItsOldName)
{
    OldRectLayout old{Vector2f(12.0f, -7.0f), Vector2f(0.0f, 1.0f)};
    TypeTree stored(kMemTempAlloc);
    TypeTreeBuildTransfer build(stored);
    build.TransferRoot(old, "RectTransform");
    ByteArray bytes(kMemTempAlloc);
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer write;
        write.GetCachedWriter().Init(&sink);
        write.TransferRoot(old, "RectTransform");
        // The writer is finished before the scope closes, as the reader below takes its range from
        // the final size of the array.
        write.GetCachedWriter().FinishWriting();
    }

    UI::RectTransform* rect = RectOf(NewRectGameObject("Rect"));
    // Computing the rectangle clears the dirty state, so the check at the end shows that the read
    // set it again.
    rect->GetRect();
    MemoryCacheReader source(bytes);
    SafeReadTransfer read(stored.Root(), 0, rect->GetMemoryLabel());
    read.InitReader(&source, 0, bytes.size());
    rect->TransferSafeRead(read);

    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(12.0f, -7.0f));
    EXPECT_EQ(rect->GetPivot(), Vector2f(0.0f, 1.0f));
    // Fields the data does not hold keep their values.
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(100.0f, 100.0f));
    EXPECT_EQ(rect->GetParent(), nullptr);
    EXPECT_TRUE(rect->IsDirty());
}

TEST_F(TransformSerializationTest, BinaryReadOfARectTransformMarksItDirty)
{
    UI::RectTransform* source = RectOf(NewRectGameObject("Source"));
    source->SetSizeDelta(Vector2f(30.0f, 40.0f));
    ByteArray bytes = WriteObjectBytes(*source, kTransferCopyLiveObject);
    UI::RectTransform* target = RectOf(NewRectGameObject("Target"));
    // Clears the dirty state left by creation; the assertion after it makes sure that a later
    // dirty state comes from the read.
    target->GetRect();
    ASSERT_FALSE(target->IsDirty());

    ReadObjectBytes(*target, bytes, kTransferCopyLiveObject);
    EXPECT_TRUE(target->IsDirty());
    EXPECT_EQ(target->GetSizeDelta(), Vector2f(30.0f, 40.0f));
    // Asking for the rectangle again works it out from the values just read. Without a parent the
    // anchors span nothing, so the width equals the size delta's x, 30.
    EXPECT_FLOAT_EQ(target->GetRect().width, 30.0f);
}
