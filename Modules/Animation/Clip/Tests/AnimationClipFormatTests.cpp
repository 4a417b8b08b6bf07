// The clip's stored form: packed rotation curves (times in hundredths, shifted to start at 0, slopes
// with out-slopes only where they differ), the transfer flag that leaves the packed curves out, the
// conversions of older data, the muscle clip a writer creates, and damaged streams.
#include <gtest/gtest.h>

#include <cmath>

#include "Modules/Animation/Clip/Tests/AnimationClipTestSupport.h"
#include "Modules/Animation/Motivra/Clip/MuscleClip.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"
#include "Runtime/Serialize/Transfer/InstanceIDRemapTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

namespace
{
// Checks the clip's serialized form by writing clips to bytes, reading them into fresh ones and
// comparing the result. Older layouts are imitated by small structs that carry the old field
// names: each is written with its own type tree, and the converting reader matches that tree
// against the current clip. Other tests look at the type tree itself, at the order in which
// references are visited, and at streams cut short. The log is part of the results: some tests
// expect an exact message, others none.
AnimationCurveQuat MakeSlopedCurve(const Quaternionf& in, const Quaternionf& out)
{
    AnimationCurveQuat curve;
    for (float time : {0.0f, 1.0f})
    {
        AnimationCurveQuat::Keyframe key;
        key.time = time;
        key.value = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        key.inSlope = in;
        key.outSlope = out;
        curve.AddKey(key);
    }
    return curve;
}

// Looks only at the root's direct children; a field nested inside a list is not found.
bool TreeHasField(const TypeTree& tree, const char* name)
{
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
        if (std::strcmp(child.Name(), name) == 0)
            return true;
    return false;
}

// What version 5 and older stored of a clip, as far as the conversions look at it.
struct OldBinding
{
    // Distinct non-zero defaults, so a test can tell a value that was carried over from one that
    // was never read.
    uint32_t path = 7;
    uint32_t attribute = 9;
    PPtr<Object> script;
    int32_t classID = 0;
    static const char* GetTypeString() { return "GenericBinding"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(path, "path");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(script, "script");
        // The class is stored as a plain number under the type name "Type*"; turning it into a
        // type is left to the reader.
        transfer.TransferWithTypeString(classID, "classID", "Type*");
    }
};

struct OldBindingConstant
{
    dynamic_array<OldBinding> genericBindings;
    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(genericBindings, "genericBindings"); }
};

struct OldFloatCurve
{
    AnimationCurve curve;
    core::string attribute;
    core::string path;
    int32_t classID = 0;
    static const char* GetTypeString() { return "FloatCurve"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.TransferWithTypeString(classID, "classID", "Type*");
    }
};

// Holds only the fields the conversions need. The current clip's other fields, the muscle clip
// among them, are absent from the tree, so reading also covers missing properties. The version is
// a member, so one struct can stand for version 4 and version 5 data.
struct OldClip
{
    int version = 5;
    core::string m_Name = "old";
    dynamic_array<OldFloatCurve> m_FloatCurves;
    bool hasAnimationType = false;
    int32_t m_AnimationType = 0;
    OldBindingConstant m_ClipBindingConstant;
    static const char* GetTypeString() { return "AnimationClip"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_FloatCurves, "m_FloatCurves");
        // When the flag is off the field is missing from both tree and bytes, not stored as 0. The
        // reader tells these apart: a missing type means legacy, while a stored 0 would not.
        if (hasAnimationType)
            transfer.Transfer(m_AnimationType, "m_AnimationType");
        transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    }
};

// Reads the old layout into a fresh clip through the layout's own tree.
AnimationClip* ReadOldClip(OldClip& old)
{
    // The tree and the bytes must come from the same values of the record, since its field list
    // depends on hasAnimationType.
    TypeTree tree;
    BuildTypeTree(old, tree);
    ByteArray bytes = WriteToBytes(old);
    AnimationClip* clip = AnimationClipTest::NewClip();
    SafeReadObjectBytes(*clip, tree, bytes);
    return clip;
}
} // namespace

TEST_F(AnimationClipTest, CompressedRoundTripKeepsCurvesPathsAndWrapModesWithTimesInHundredths)
{
    AnimationClip* clip = NewClip();
    clip->m_Compressed = true;
    clip->m_RotationCurves.push_back(MakeRotationCurve("root/arm", {0.0f, 0.256f, 1.0f}));
    clip->m_RotationCurves.push_back(MakeRotationCurve("root/leg", {-0.5f, 0.5f}));
    // Only the first curve gets its own wrap modes; the second keeps the defaults, which shows
    // that the modes are stored per curve.
    clip->m_RotationCurves[0].curve.SetPreInfinityInternal(2);
    clip->m_RotationCurves[0].curve.SetPostInfinityInternal(8);
    ByteArray bytes = WriteObjectBytes(*clip);

    AnimationClip* copy = NewClip();
    ReadObjectBytes(*copy, bytes);
    ASSERT_EQ(copy->m_RotationCurves.size(), 2u);
    // For the first curve, 0.256 is 25.6 hundredths and is cut to 25, giving 0.25. For the second,
    // -0.5 and 0.5 are both moved up by 0.5, giving 0 and 1.
    const struct
    {
        const char* path;
        std::vector<float> times;
        int pre, post;
    } expected[] = {
        // Times are cut to whole hundredths; the second curve's shift to 0 does not come back.
        {"root/arm", {0.0f, 0.25f, 1.0f}, 2, 8},
        {"root/leg",
         {0.0f, 1.0f},
         AnimationCurveQuat().GetPreInfinityInternal(),
         AnimationCurveQuat().GetPostInfinityInternal()},
    };
    for (size_t c = 0; c < 2; ++c)
    {
        const QuaternionCurve& record = copy->m_RotationCurves[c];
        SCOPED_TRACE(record.path.c_str());
        EXPECT_STREQ(record.path.c_str(), expected[c].path);
        EXPECT_EQ(record.curve.GetPreInfinityInternal(), expected[c].pre);
        EXPECT_EQ(record.curve.GetPostInfinityInternal(), expected[c].post);
        ASSERT_EQ(size_t(record.curve.GetKeyCount()), expected[c].times.size());
        for (size_t k = 0; k < expected[c].times.size(); ++k)
        {
            // The expected time is formed as a whole number of hundredths in double and then
            // narrowed to float, so it can be compared exactly.
            EXPECT_EQ(record.curve.GetKey(int(k)).time, float(double(std::lround(expected[c].times[k] * 100)) * 0.01));
            // Zero components quantised to 9 and 10 bits leave w a few millionths below 1.
            EXPECT_NEAR(record.curve.GetKey(int(k)).value.w, 1.0f, 1e-5f);
        }
    }
    // One warning, though two curves were packed: only "root/leg" has a key before 0.
    EXPECT_EQ(LogCount("Animation Clip clip contains negative time keys. This may cause your animation to look "
                       "wrong, as negative time keys are not supported in compressed animation clips!"),
              1u);
}

TEST_F(AnimationClipTest, PackedSlopesKeepOutSlopesOnlyWhereTheyDiffer)
{
    // Two keys of four components give 8 in-slopes, and storing out-slopes as well doubles that to
    // 16. At 6 bits each, 8 items are 48 bits or 6 bytes, and 16 items are 96 bits or 12 bytes.
    // One differing component, here x, is enough to store all the out-slopes.
    const struct
    {
        const char* name;
        Quaternionf in, out;
        uint32_t items;
        uint8_t bits;
        size_t bytes;
    } cases[] = {
        // Every slope the same value: no bits, no bytes, every slope reads as the start.
        {"all equal", {0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}, 8, 0, 0},
        {"in equals out", {0.5f, -1.0f, 0.25f, 0.0f}, {0.5f, -1.0f, 0.25f, 0.0f}, 8, 6, 6},
        {"out differs", {0.5f, -1.0f, 0.25f, 0.0f}, {1.0f, -1.0f, 0.25f, 0.0f}, 16, 6, 12},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CompressedAnimationCurve packed;
        packed.CompressQuaternionCurve(MakeSlopedCurve(c.in, c.out));
        EXPECT_EQ(packed.m_Slopes.m_NumItems, c.items);
        EXPECT_EQ(packed.m_Slopes.m_BitSize, c.bits);
        EXPECT_EQ(packed.m_Slopes.m_Data.size(), c.bytes);
        AnimationCurveQuat decoded;
        ASSERT_TRUE(packed.DecompressQuaternionCurve(decoded));
        // Six bits over the range of all slopes: within a 63rd of it.
        const float tolerance = 2.0f / 63.0f;
        // The last case has the widest range, -1 to 1, hence the 2 in the tolerance. That is about
        // 0.03, far less than the 0.5 between its in and out x, so mixing the two up would still
        // fail.
        EXPECT_NEAR(decoded.GetKey(1).inSlope.x, c.in.x, tolerance);
        EXPECT_NEAR(decoded.GetKey(1).outSlope.x, c.out.x, tolerance);
        EXPECT_NEAR(decoded.GetKey(1).outSlope.y, c.out.y, tolerance);
    }
}

TEST_F(AnimationClipTest, SkipFlagLeavesThePackedCurvesOutOfTreeStreamAndRead)
{
    AnimationClip* clip = NewClip();
    // The skip flag acts only on a compressed clip; with this false, the packed list would be
    // written in spite of the flag.
    clip->m_Compressed = true;
    clip->m_RotationCurves.push_back(MakeRotationCurve("a", {0.0f, 1.0f}));
    TypeTree full, skipped;
    BuildObjectTypeTree(*clip, full);
    BuildObjectTypeTree(*clip, skipped, kTransferSkipCompressedRotationCurves);
    EXPECT_TRUE(TreeHasField(full, "m_CompressedRotationCurves"));
    EXPECT_FALSE(TreeHasField(skipped, "m_CompressedRotationCurves"));
    // The plain list stays in the tree and is written empty for a compressed clip, so it takes up
    // just its count.
    EXPECT_TRUE(TreeHasField(skipped, "m_RotationCurves"));

    ByteArray withCurves = WriteObjectBytes(*clip);
    ByteArray without = WriteObjectBytes(*clip, kTransferSkipCompressedRotationCurves);
    clip->m_Compressed = false;
    clip->m_RotationCurves.clear();
    ByteArray uncompressedEmpty = WriteObjectBytes(*clip);
    // Uncompressed and empty writes two zero counts; with the flag one count is left out.
    EXPECT_EQ(without.size() + 4, uncompressedEmpty.size());
    EXPECT_GT(withCurves.size(), uncompressedEmpty.size());

    AnimationClip* target = NewClip();
    // The target starts with a curve of its own to show what a read with the flag does to it. The
    // reader takes the stored plain list into a temporary and returns before unpacking, so the
    // existing curve survives.
    target->m_RotationCurves.push_back(MakeRotationCurve("kept", {0.0f, 0.5f, 2.0f}));
    ReadObjectBytes(*target, without, kTransferSkipCompressedRotationCurves);
    ASSERT_EQ(target->m_RotationCurves.size(), 1u);
    EXPECT_STREQ(target->m_RotationCurves[0].path.c_str(), "kept");
    EXPECT_EQ(target->m_RotationCurves[0].curve.GetKeyCount(), 3);
    // The compressed flag is read ahead of the curve lists, because it decides how they are read.
    EXPECT_TRUE(target->m_Compressed);
}

TEST_F(AnimationClipTest, OlderDataConvertsLegacyFlagRootCurvesAndBindingClasses)
{
    const struct
    {
        // In data up to version 5 the legacy flag follows from the animation type: a missing type
        // or type 1 gives legacy, any other value does not.
        const char* name;
        int version;
        bool hasAnimationType;
        int32_t animationType;
        bool legacy;
    } legacyCases[] = {
        {"version 5 without the type", 5, false, 0, true},
        {"version 5 of type 1", 5, true, 1, true},
        {"version 5 of type 2", 5, true, 2, false},
    };
    for (const auto& c : legacyCases)
    {
        SCOPED_TRACE(c.name);
        OldClip old;
        old.version = c.version;
        old.hasAnimationType = c.hasAnimationType;
        old.m_AnimationType = c.animationType;
        EXPECT_EQ(ReadOldClip(old)->m_Legacy, c.legacy);
    }

    const struct
    {
        // The renaming needs both conditions: data of version 4 or older, and a curve on the
        // animator. Each of the last two rows breaks one of them and must keep its stored name. It
        // runs after the float curves are read, since it edits them in place.
        const char* name;
        int version;
        int32_t classID;
        const char* stored;
        const char* read;
    } renameCases[] = {
        {"version 4 on the animator", 4, kClassIDAnimator, "MotionQ.w", "RootQ.w"},
        {"version 4, translation", 4, kClassIDAnimator, "MotionT.x", "RootT.x"},
        {"version 4 on another class", 4, kClassIDTransform, "MotionQ.w", "MotionQ.w"},
        {"version 5 on the animator", 5, kClassIDAnimator, "MotionQ.w", "MotionQ.w"},
    };
    for (const auto& c : renameCases)
    {
        SCOPED_TRACE(c.name);
        OldClip old;
        old.version = c.version;
        OldFloatCurve curve;
        curve.curve = MakeFloatCurve({{0.0f, 1.0f}});
        curve.attribute = c.stored;
        curve.classID = c.classID;
        old.m_FloatCurves.push_back(curve);
        AnimationClip* clip = ReadOldClip(old);
        ASSERT_EQ(clip->m_FloatCurves.size(), 1u);
        EXPECT_STREQ(clip->m_FloatCurves[0].attribute.c_str(), c.read);
        // The class number from the old data must have been resolved to a type for both classes
        // used above.
        EXPECT_EQ(clip->m_FloatCurves[0].classID.type != nullptr, true);
    }

    OldClip old;
    old.m_ClipBindingConstant.genericBindings.resize(2);
    old.m_ClipBindingConstant.genericBindings[0].classID = 424242; // no such class
    old.m_ClipBindingConstant.genericBindings[1].classID = kClassIDTransform;
    AnimationClip* clip = ReadOldClip(old);
    ASSERT_EQ(clip->m_ClipBindingConstant.genericBindings.size(), 2u);
    // An unknown class becomes -1, but the binding stays in the list with its other fields, so the
    // positions of later bindings do not shift.
    EXPECT_EQ(clip->m_ClipBindingConstant.genericBindings[0].typeID, -1);
    EXPECT_EQ(clip->m_ClipBindingConstant.genericBindings[0].path, 7u);
    EXPECT_EQ(clip->m_ClipBindingConstant.genericBindings[1].typeID, kClassIDTransform);
    // The reader creates a record before it knows whether the data holds one, and drops it again
    // when the property turns out to be missing.
    EXPECT_EQ(clip->m_MuscleClip, nullptr) << "data without a muscle clip leaves none";
    // None of these conversions, not even the unknown class, may log anything.
    EXPECT_TRUE(m_Log->Messages().empty());
}

TEST_F(AnimationClipTest, WritingCreatesTheMissingMuscleClipAndTheBytesReadBack)
{
    AnimationClip* clip = NewClip();
    clip->m_FloatCurves.push_back(
        MakeFloatCurveRecord("m_Alpha", "child", Transform::GetClassTypeRecord(), {{0.0f, 1.0f}, {2.0f, 3.0f}}));
    clip->m_Events.push_back(AnimationEvent());
    clip->m_Events[0].functionName = "Step";
    ASSERT_EQ(clip->m_MuscleClip, nullptr);
    // Writing changes the clip: a missing muscle clip record is created so that the stream has its
    // full layout. The size field is written before that and stays 0.
    ByteArray bytes = WriteObjectBytes(*clip);
    ASSERT_NE(clip->m_MuscleClip, nullptr);
    EXPECT_FALSE(clip->HasMuscleClip()) << "size 0: created, yet not counted as present";

    AnimationClip* copy = NewClip();
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(m_Log->Messages().size(), 0u);
    ASSERT_EQ(copy->m_FloatCurves.size(), 1u);
    EXPECT_STREQ(copy->m_FloatCurves[0].attribute.c_str(), "m_Alpha");
    EXPECT_STREQ(copy->m_FloatCurves[0].path.c_str(), "child");
    EXPECT_EQ(copy->m_FloatCurves[0].classID.type, Transform::GetClassTypeRecord());
    EXPECT_EQ(copy->m_FloatCurves[0].curve.GetKeyCount(), 2);
    ASSERT_EQ(copy->m_Events.size(), 1u);
    EXPECT_STREQ(copy->m_Events[0].functionName.c_str(), "Step");
    // Here the stream does contain the record, so the copy keeps the one it created, unlike a clip
    // read from data without it.
    EXPECT_NE(copy->m_MuscleClip, nullptr);
    // Writing the copy again must give the same length, which would expose a list that grew or was
    // lost on the way; the contents are checked only by the fields above.
    EXPECT_EQ(WriteObjectBytes(*copy).size(), bytes.size());
}

// Mended: a stream that ends early used to read as zeros without a word; the clip now loads empty
// and says so.
TEST_F(AnimationClipTest, TruncatedStreamLoadsEmptyWithAnError)
{
    AnimationClip* clip = NewClip("walk");
    clip->m_FloatCurves.push_back(MakeFloatCurveRecord("m_Alpha", "child", nullptr, {{0.0f, 1.0f}, {2.0f, 3.0f}}));
    clip->m_PositionCurves.resize(1);
    ByteArray bytes = WriteObjectBytes(*clip);
    // Three cuts: just the last byte, the second half, and all but the first 12 bytes. The first
    // matters most, as nearly everything has been read by the time the data runs out.
    for (size_t keep : {bytes.size() - 1, bytes.size() / 2, size_t(12)})
    {
        SCOPED_TRACE(keep);
        // A fresh capture for each cut, so that the count of 1 below covers this read alone.
        m_Log = std::make_unique<LogCapture>();
        ByteArray cut(kMemTempAlloc);
        cut.assign(bytes.begin(), bytes.begin() + keep);
        AnimationClip* copy = NewClip("walk");
        ReadObjectBytes(*copy, cut);
        // The reader checks for running out only once all fields are read, so curves that arrived
        // whole before the cut are thrown away too.
        EXPECT_TRUE(copy->m_FloatCurves.empty());
        EXPECT_TRUE(copy->m_PositionCurves.empty());
        EXPECT_EQ(copy->m_MuscleClip, nullptr);
        EXPECT_EQ(LogCount("Animation clip 'walk' is damaged and loads empty: its data ends early"), 1u);
    }
}

TEST_F(AnimationClipTest, RemapVisitsReferencesInOrderWithTheirFlags)
{
    // The ids are grouped by tens, one group per place that holds references, so a wrong order
    // shows at once which list was visited out of turn.
    AnimationClip* clip = NewClip();
    FloatCurve floatCurve = MakeFloatCurveRecord("m_A", "", nullptr, {{0.0f, 0.0f}});
    floatCurve.script = PPtr<Object>(11);
    clip->m_FloatCurves.push_back(floatCurve);
    PPtrCurve referenceCurve;
    referenceCurve.curve.push_back({0.0f, PPtr<Object>(21)});
    referenceCurve.curve.push_back({1.0f, PPtr<Object>(22)});
    referenceCurve.script = PPtr<Object>(23);
    clip->m_PPtrCurves.push_back(referenceCurve);
    GenericBinding binding;
    // A binding holds its script as a bare instance id, not as a PPtr, yet it must be remapped
    // like the others.
    binding.script = 31;
    clip->m_ClipBindingConstant.genericBindings.push_back(binding);
    clip->m_ClipBindingConstant.pptrCurveMapping.push_back(PPtr<Object>(41));
    clip->m_Events.resize(1);
    clip->m_Events[0].objectReferenceParameter = PPtr<Object>(51);

    RecordingIDFunctor functor(1000);
    InstanceIDRemapTransfer remap(&functor, true);
    clip->TransferInstanceIDRemap(remap);
    // The order is that of the fields in the clip's transfer; within a reference curve the keys
    // come before its script, hence 21, 22, 23. Flag 1 comes from lists transferred as hidden. The
    // binding table is not, so its two references carry 0.
    const std::vector<std::pair<int32_t, TransferMetaFlags>> expected = {{11, 1}, {21, 1}, {22, 1}, {23, 1},
                                                                         {31, 0}, {41, 0}, {51, 1}};
    EXPECT_EQ(functor.seen, expected);
    // The functor adds 1000 to each id it sees, so 22 becomes 1022 in the clip itself.
    EXPECT_EQ(clip->m_PPtrCurves[0].curve[1].value.GetInstanceID(), 1022) << "written back";
    EXPECT_EQ(clip->m_ClipBindingConstant.genericBindings[0].script, 1031);
}

TEST_F(AnimationClipTest, TypeTreeNamesTypesVersionsAndFlags)
{
    AnimationClip* clip = NewClip();
    // The clip is empty, yet the tree must still describe the elements of each list and the muscle
    // clip, which is laid out from a default record.
    TypeTree tree;
    BuildObjectTypeTree(*clip, tree);
    EXPECT_EQ(tree.Root()->m_Version, 6);
    const struct
    {
        const char* path;
        const char* type;
        uint32_t metaFlags;
        int version;
    } cases[] = {
        {"m_Legacy", "bool", 0, 1},
        {"m_Compressed", "bool", 0x10, 1},
        {"m_UseHighQualityCurve", "bool", 0x10, 1},
        {"m_FloatCurves", "vector", 0x1, 1},
        {"m_FloatCurves/Array/data/classID", "Type*", 0x1, 1},
        {"m_FloatCurves/Array/data/script", "PPtr<MonoScript>", 0x1, 1},
        {"m_PPtrCurves/Array/data/curve/Array/data", "PPtrKeyframe", 0x1, 1},
        {"m_CompressedRotationCurves/Array/data/m_Values", "PackedBitVector", 0x1, 1},
        {"m_Bounds", "AABB", 0, 1},
        {"m_MuscleClip", "ClipMuscleConstant", 0, 3},
        {"m_ClipBindingConstant/genericBindings/Array/data", "GenericBinding", 0, 2},
        {"m_ClipBindingConstant/genericBindings/Array/data/script", "PPtr<Object>", 0, 1},
        {"m_Events/Array/data/objectReferenceParameter", "PPtr<Object>", 0x1, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        TypeTreeIterator node = tree.Root();
        std::string rest = c.path;
        // Walks down one path segment at a time: "m_FloatCurves/Array/data/classID" takes four
        // steps. A segment that is not found leaves a null node, which ends the loop and fails the
        // assertion below.
        while (!node.IsNull() && !rest.empty())
        {
            const size_t slash = rest.find('/');
            node = node.FindChild(rest.substr(0, slash).c_str());
            rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        }
        ASSERT_FALSE(node.IsNull());
        EXPECT_STREQ(node.Type(), c.type);
        // The hidden flag of the lists reaches the fields inside them, as the tree builder passes it down.
        EXPECT_EQ(node->m_MetaFlag & 0x11u, c.metaFlags);
        EXPECT_EQ(node->m_Version, c.version);
    }
}

namespace
{
// Stores the compression flag under its older name but with the current version, so no
// version-based conversion applies and only the renamed-field registry can link the two names.
struct ClipWithOldCompressionName
{
    core::string m_Name = "renamed";
    bool m_UseCompression = true;
    static const char* GetTypeString() { return "AnimationClip"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(6);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_UseCompression, "m_UseCompression");
    }
};
} // namespace

TEST_F(AnimationClipTest, OldCompressionFieldNameReadsAsCompressed)
{
    ClipWithOldCompressionName old;
    TypeTree tree;
    BuildTypeTree(old, tree);
    ByteArray bytes = WriteToBytes(old);
    AnimationClip* clip = NewClip();
    MemoryCacheReader source(bytes);
    SafeReadTransfer transfer(tree.Root(), 0, clip->GetMemoryLabel());
    // The registry must be in place before the transfer starts, because names are looked up as
    // each field is requested.
    transfer.SetRenamedFieldRegistry(GetRenamedFieldRegistry());
    transfer.InitReader(&source, 0, bytes.size());
    clip->TransferSafeRead(transfer);
    transfer.GetCachedReader().End();
    // With the flag on, the clip goes on to ask for packed curves. This tree has none, so the
    // reader skips the unpacking and no rotation curves are made.
    EXPECT_TRUE(clip->m_Compressed);
    EXPECT_STREQ(clip->GetName(), "renamed");
}
