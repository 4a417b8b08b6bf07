// The audio source's stored settings: the record's bytes, the repairs after loading, the defaults of
// a new and of a reset source, and the conversion of records of versions 1 and 2.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/InstanceIDRemapTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTreeUtility.h"
#include "Runtime/Serialize/ValueTransfers/AnimationCurveTransfer.h"

namespace
{
// Little-endian fields as the record lays them out.
struct Bytes
{
    std::vector<uint8_t> data;
    // Each writer returns the object itself, so a record reads as one chain in its stored order.
    Bytes& I32(int32_t v) { return Raw(&v, 4); }
    Bytes& I64(int64_t v) { return Raw(&v, 8); }
    Bytes& F32(float v) { return Raw(&v, 4); }
    Bytes& U8(uint8_t v) { return Raw(&v, 1); }
    Bytes& Pad() // to a 4-byte boundary
    {
        // Adds 0 to 3 zero bytes: 13 bytes grow to 16, while 16 stay as they are.
        while (data.size() % 4 != 0)
            data.push_back(0);
        return *this;
    }
    // Takes 12 bytes, a 32-bit file number followed by a 64-bit identifier that is always 0 here.
    Bytes& PPtr(int32_t fileID) { return I32(fileID).I64(0); }
    // A curve of single keys (time, value) with slopes 0 and clamped ends.
    Bytes& Curve(std::initializer_list<std::pair<float, float>> keys)
    {
        // The key count comes first, then 16 bytes for each key and 12 bytes of closing settings,
        // so an empty curve takes 16 bytes and a single-key one 32.
        I32(int32_t(keys.size()));
        for (const auto& key : keys)
            F32(key.first).F32(key.second).F32(0.0f).F32(0.0f);
        return I32(2).I32(2).I32(4);
    }
    Bytes& Raw(const void* p, size_t n)
    {
        // Copies the value as it lies in memory, so the fields come out little-endian on a
        // little-endian machine.
        const uint8_t* b = static_cast<const uint8_t*>(p);
        data.insert(data.end(), b, b + n);
        return *this;
    }
};

// Records of the older versions, written by hand with the fields those versions stored after the
// behaviour's.
struct StoredBehaviour
{
    PPtr<Object> gameObject;
    uint8_t enabled = 1;
    // The record bears the name of the class that will read it, though it is a separate struct.
    static const char* GetTypeString() { return "AudioSource"; }
    template <class V> void TransferBehaviour(V& transfer, int version)
    {
        // The version goes in ahead of the fields and ends up in the type tree, which is how the
        // reader can tell an older record from a current one.
        transfer.SetVersion(version);
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        // The enabled flag is a single byte, so the fields of the derived records start on the
        // next 4-byte boundary.
        transfer.Align();
    }
};

struct StoredSourceVersion2 : StoredBehaviour
{
    PPtr<Object> clip;
    // Stored along with the curve because the curve's times are absolute distances, and turning
    // them into fractions needs this maximum.
    float maxDistance = 100.0f;
    AnimationCurve panLevel;
    template <class V> void Transfer(V& transfer)
    {
        TransferBehaviour(transfer, 2);
        transfer.Transfer(clip, "m_audioClip");
        transfer.Transfer(maxDistance, "MaxDistance");
        transfer.Transfer(panLevel, "panLevelCustomCurve");
    }
};

struct StoredSourceVersion1 : StoredBehaviour
{
    float volume = 1.0f;
    float minVolume = 0.0f;
    float maxVolume = 1.0f;
    // The conversion to a custom curve depends on this value; its absence from the partial record
    // below is what that record tests.
    float rolloffFactor = 0.1f;
    template <class V> void Transfer(V& transfer)
    {
        TransferBehaviour(transfer, 1);
        transfer.Transfer(volume, "m_Volume");
        transfer.Transfer(minVolume, "m_MinVolume");
        transfer.Transfer(maxVolume, "m_MaxVolume");
        transfer.Transfer(rolloffFactor, "m_RolloffFactor");
    }
};

// A version-1 record that lost two of its legacy values.
struct StoredSourceVersion1Partial : StoredBehaviour
{
    float minVolume = 0.0f;
    template <class V> void Transfer(V& transfer)
    {
        TransferBehaviour(transfer, 1);
        transfer.Transfer(minVolume, "m_MinVolume");
    }
};

class AudioSourceSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Base classes come before the classes derived from them: component, behaviour, audio
        // behaviour, then the audio source. The runtime indices follow once all are known.
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterComponentClass();
        RegisterBehaviourClass();
        RegisterGameManagerClasses();
        RegisterAudioManagerClass();
        RegisterSampleClipClass();
        RegisterAudioClipClass();
        RegisterAudioBehaviourClass();
        RegisterAudioSourceClass();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    }

    static AudioSource* NewSource()
    {
        return static_cast<AudioSource*>(Object::Produce(AudioSource::GetClassTypeRecord(),
                                                         AudioSource::GetClassTypeRecord(), 0, kMemBaseObject,
                                                         kCreateObjectDefault));
    }

    // Reads `stored` into a fresh source through its own type tree, as an older file is read.
    template <class Stored> AudioSource* ReadOlder(Stored& stored)
    {
        // The bytes and the tree must come from the same struct, since the tree is what tells the
        // reader where each field lies. Fields the record lacks keep the values of the fresh
        // source.
        ByteArray bytes = WriteToBytes(stored);
        TypeTree tree;
        BuildTypeTree(stored, tree);
        AudioSource* source = NewSource();
        SafeReadObjectBytes(*source, tree, bytes);
        return source;
    }

    // Being a member, the scope exists before SetUp registers the first class and lasts until the
    // fixture is destroyed.
    ObjectRegistryTestScope m_Scope;
};
} // namespace

TEST_F(AudioSourceSettingsTest, TheRecordIsWrittenInTheStoredOrderAndWidths)
{
    AudioSource* source = NewSource();
    // These five settings are changed so that they stand out in the bytes; everything else in the
    // expected record is a new source's default.
    source->SetVolume(0.5f);
    source->SetPriority(7);
    source->SetMinDistance(2.0f);
    source->SetRolloffMode(AudioSource::kRolloffLinear);
    source->SetBypassReverbZones(true);
    ByteArray written = WriteObjectBytes(*source);
    // The behaviour's fields, then the table's: padding after m_PlayOnAwake, SpatializePostEffects and
    // BypassReverbZones; a new source's rolloff curve is still empty.
    Bytes expected;
    // The behaviour part is 16 bytes: 12 for the game object, one for the enabled flag and three
    // of padding.
    expected.PPtr(0).U8(1).Pad();
    expected.PPtr(0).PPtr(0).U8(1).Pad().F32(0.5f).F32(1.0f);
    // Four one-byte flags already fill the boundary, so this Pad adds nothing.
    expected.U8(0).U8(0).U8(0).U8(0).Pad();
    expected.I32(7).F32(1.0f).F32(2.0f).F32(500.0f).F32(0.0f).I32(1);
    // The third flag is the bypass of reverb zones set above; one byte of padding follows the
    // three.
    expected.U8(0).U8(0).U8(1).Pad();
    expected.Curve({}).Curve({{0.0f, 1.0f}}).Curve({{0.0f, 0.0f}}).Curve({{0.0f, 1.0f}});
    // The whole record, 196 bytes, is compared at once, so a field with a wrong width or place
    // shows up even if its own value is right.
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), expected.data);

    AudioSource* copy = NewSource();
    ReadObjectBytes(*copy, written);
    EXPECT_EQ(copy->GetPriority(), 7);
    EXPECT_EQ(copy->GetRolloffMode(), AudioSource::kRolloffLinear);
    EXPECT_EQ(copy->GetVolume(), 0.5f);

    TypeTree tree;
    BuildObjectTypeTree(*source, tree);
    // The version belongs to the type tree and not to the bytes, so it is checked separately.
    EXPECT_EQ(tree.Root()->m_Version, 4);
}

TEST_F(AudioSourceSettingsTest, RemappingVisitsTheMixerGroupThenTheClipAndWritesBackOnlyWhenAsked)
{
    AudioSource* source = NewSource();
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce(
        AudioClip::GetClassTypeRecord(), AudioClip::GetClassTypeRecord(), 0, kMemAudio, kCreateObjectDefault));
    source->SetAudioClip(clip);
    // The order matters. The pass without writing must leave the clip's ID alone, or the second
    // pass would not see the same ID; a writing pass placed first would change what the other one
    // finds.
    for (bool write : {false, true})
    {
        RecordingIDFunctor functor(100);
        InstanceIDRemapTransfer remap(&functor, write);
        source->TransferInstanceIDRemap(remap);
        // The behaviour's game object, the mixer group, the clip.
        ASSERT_EQ(functor.seen.size(), 3u);
        // No mixer group is set, so its reference is visited with ID 0 and not skipped.
        EXPECT_EQ(functor.seen[1].first, 0);
        EXPECT_EQ(functor.seen[2].first, clip->GetInstanceID());
    }
    // The writing pass stored the clip's ID plus 100. No object has that ID, so the reference
    // resolves to null.
    EXPECT_EQ(source->GetAudioClip(), nullptr) << "moved by 100 once";
}

TEST_F(AudioSourceSettingsTest, CheckConsistencyKeepsEverySettingInItsRange)
{
    // Priority is held within 0 to 256 and the minimum distance at 0 or more. The maximum must
    // stay strictly above the minimum: floats near 10 are about 0.00000095 apart, so 10.000001f is
    // simply the next float after 10.
    struct Case
    {
        const char* name;
        int32_t priority;
        float minDistance, maxDistance;
        int32_t expectedPriority;
        float expectedMin, expectedMax;
    } cases[] = {
        {"priority above the range", 300, 1.0f, 500.0f, 256, 1.0f, 500.0f},
        {"negative priority", -5, 1.0f, 500.0f, 0, 1.0f, 500.0f},
        {"maximum below the minimum", 128, 10.0f, 5.0f, 128, 10.0f, 10.000001f},
        {"negative minimum", 128, -3.0f, 500.0f, 128, 0.0f, 500.0f},
    };
    for (const Case& c : cases)
    {
        AudioSource* source = NewSource();
        source->SetPriority(c.priority);
        source->SetMinDistance(c.minDistance);
        source->SetMaxDistance(c.maxDistance);
        source->CheckConsistency();
        // Compared exactly, because the tiny gap between the corrected maximum and the minimum
        // would vanish within a tolerance.
        EXPECT_EQ(source->GetPriority(), c.expectedPriority) << c.name;
        EXPECT_EQ(source->GetMinDistance(), c.expectedMin) << c.name;
        EXPECT_EQ(source->GetMaxDistance(), c.expectedMax) << c.name;
    }
}

TEST_F(AudioSourceSettingsTest, SingleKeyCurvesAreClampedAndLongerOnesLeftAlone)
{
    // The accessor is held as a member function pointer, so one loop covers all four curves. A
    // lone key is clamped to the curve's own range, whose upper end is 1.1 for the reverb mix and
    // 1 for the others tested. Two keys outside the range stay untouched, and a rolloff without
    // keys is given a default fall from 1 to 0.
    struct Case
    {
        const char* name;
        AnimationCurve& (AudioSource::*curve)();
        std::vector<float> values;
        std::vector<float> expected;
    } cases[] = {
        {"rolloff, one key", &AudioSource::GetCustomRolloffCurve, {1.7f}, {1.0f}},
        {"reverb mix, one key", &AudioSource::GetReverbZoneMixCurve, {1.5f}, {1.1f}},
        {"reverb mix, two keys", &AudioSource::GetReverbZoneMixCurve, {1.5f, 2.0f}, {1.5f, 2.0f}},
        {"pan level, one key", &AudioSource::GetPanLevelCurve, {-0.5f}, {0.0f}},
        {"spread, one key", &AudioSource::GetSpreadCurve, {3.0f}, {1.0f}},
        {"rolloff, no keys", &AudioSource::GetCustomRolloffCurve, {}, {1.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        AudioSource* source = NewSource();
        AnimationCurve& curve = (source->*c.curve)();
        std::vector<AnimationCurve::Keyframe> keys;
        // Key i sits at time i. The default rolloff has its keys at 0 and 1, so the same time
        // check below fits it too.
        for (size_t i = 0; i < c.values.size(); ++i)
            keys.emplace_back(float(i), c.values[i]);
        // With no values the range is empty, which leaves the curve without keys.
        curve.Assign(keys.data(), keys.data() + keys.size());
        source->CheckConsistency();
        // Asserted, not just expected, because the loop below indexes keys up to this count.
        ASSERT_EQ(curve.GetKeyCount(), int(c.expected.size())) << c.name;
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_EQ(curve.GetKey(int(i)).value, c.expected[i]) << c.name;
            EXPECT_EQ(curve.GetKey(int(i)).time, float(i)) << c.name;
        }
    }
}

TEST_F(AudioSourceSettingsTest, ANewSourceIsThreeDimensionalAndAResetOneFlat)
{
    AudioSource* source = NewSource();
    EXPECT_TRUE(source->GetPlayOnAwake());
    ASSERT_EQ(source->GetPanLevelCurve().GetKeyCount(), 1);
    EXPECT_EQ(source->GetPanLevelCurve().GetKey(0).value, 1.0f);
    // A new source has no rolloff keys; the two-key curve appears only after the reset further
    // down.
    EXPECT_EQ(source->GetCustomRolloffCurve().GetKeyCount(), 0);
    // Both are moved away from their defaults first, so that the checks after the reset show they
    // were really restored.
    source->SetMaxDistance(20.0f);
    source->SetLoop(true);
    source->SetDefaultValues();
    ASSERT_EQ(source->GetPanLevelCurve().GetKeyCount(), 1);
    EXPECT_EQ(source->GetPanLevelCurve().GetKey(0).value, 0.0f);
    EXPECT_EQ(source->GetMaxDistance(), 500.0f);
    EXPECT_FALSE(source->GetLoop());
    const AnimationCurve& rolloff = source->GetCustomRolloffCurve();
    ASSERT_EQ(rolloff.GetKeyCount(), 2);
    EXPECT_EQ(rolloff.GetKey(0).time, 0.0f);
    EXPECT_EQ(rolloff.GetKey(0).value, 1.0f);
    EXPECT_EQ(rolloff.GetKey(1).time, 1.0f);
    EXPECT_EQ(rolloff.GetKey(1).value, 0.0f);
}

TEST_F(AudioSourceSettingsTest, VersionTwoCurvesRunOverAbsoluteDistances)
{
    StoredSourceVersion2 stored;
    // With the record's maximum of 100, time 50 becomes 50 / 100 = 0.5. Squeezing the time axis
    // makes slopes steeper by the same factor, so 0.02 becomes 0.02 * 100 = 2.
    AnimationCurve::Keyframe key(50.0f, 0.5f);
    key.inSlope = key.outSlope = 0.02f;
    stored.panLevel.Assign(&key, &key + 1);
    AudioSource* source = ReadOlder(stored);
    const AnimationCurve& pan = source->GetPanLevelCurve();
    ASSERT_EQ(pan.GetKeyCount(), 1);
    EXPECT_FLOAT_EQ(pan.GetKey(0).time, 0.5f);
    EXPECT_FLOAT_EQ(pan.GetKey(0).inSlope, 2.0f);
    EXPECT_FLOAT_EQ(pan.GetKey(0).outSlope, 2.0f);
    EXPECT_EQ(source->GetMaxDistance(), 100.0f);
}

// Older records played clips without their legacy 3D switch flat: a single-key spatial blend and the
// reverb send go to 0 for them, and stay for clips with it or for a current record.
TEST_F(AudioSourceSettingsTest, AnOlderRecordOfAClipWithoutLegacy3DIsFlat)
{
    for (bool legacy3D : {false, true})
    {
        AudioClip* clip = static_cast<AudioClip*>(Object::Produce(
            AudioClip::GetClassTypeRecord(), AudioClip::GetClassTypeRecord(), 0, kMemAudio, kCreateObjectDefault));
        clip->SetLegacy3D(legacy3D);
        StoredSourceVersion2 stored;
        // The reference is stored by instance ID, so reading the record finds this very clip and
        // its legacy switch.
        stored.clip = PPtr<Object>(clip->GetInstanceID());
        AnimationCurve::Keyframe key(0.0f, 1.0f);
        stored.panLevel.Assign(&key, &key + 1);
        AudioSource* source = ReadOlder(stored);
        // Without the clip, the blend checked below would say nothing about the switch, so the
        // test stops here if the reference did not resolve.
        ASSERT_EQ(source->GetAudioClip(), clip);
        // The values are looked at only after this call, so the test fixes the joint result of
        // reading and checking, not which of the two flattens the source.
        source->CheckConsistency();
        EXPECT_EQ(source->GetPanLevelCurve().GetKey(0).value, legacy3D ? 1.0f : 0.0f) << legacy3D;
        // The stored record has no reverb curve: the 1 is the new source's default, and the 0 can
        // only come from the flattening.
        EXPECT_EQ(source->GetReverbZoneMixCurve().GetKey(0).value, legacy3D ? 1.0f : 0.0f) << legacy3D;
    }
    AudioClip* flat = static_cast<AudioClip*>(Object::Produce(
        AudioClip::GetClassTypeRecord(), AudioClip::GetClassTypeRecord(), 0, kMemAudio, kCreateObjectDefault));
    AudioSource* current = NewSource();
    current->SetAudioClip(flat);
    ByteArray bytes = WriteObjectBytes(*current);
    // The source reads back its own bytes in the current layout, so it passes through loading
    // without counting as an older record.
    ReadObjectBytes(*current, bytes);
    current->CheckConsistency();
    EXPECT_EQ(current->GetPanLevelCurve().GetKey(0).value, 1.0f) << "a current record keeps its blend";
}

TEST_F(AudioSourceSettingsTest, VersionOneRolloffBecomesACustomCurve)
{
    StoredSourceVersion1 stored;
    // The record holds no maximum distance, so the conversion works with the new source's 500.
    AudioSource* source = ReadOlder(stored);
    EXPECT_EQ(source->GetRolloffMode(), AudioSource::kRolloffCustom);
    const AnimationCurve& rolloff = source->GetCustomRolloffCurve();
    // 0, then 0.1 doubling while below the maximum of 500 (up to 409.6), then the maximum itself.
    ASSERT_EQ(rolloff.GetKeyCount(), 1 + 13 + 1);
    EXPECT_EQ(rolloff.GetKey(0).time, 0.0f);
    float t = 0.1f;
    // Key i stands at distance 0.1 * 2^(i - 1), stored as a fraction of the maximum. Key 13 is 0.1
    // * 4096 = 409.6; the next doubling, 819.2, would pass 500.
    for (int i = 1; i <= 13; ++i, t *= 2.0f)
        EXPECT_NEAR(rolloff.GetKey(i).time, t / 500.0f, 1e-7f) << i;
    EXPECT_NEAR(rolloff.GetKey(1).time, 0.0002f, 1e-9f);
    EXPECT_NEAR(rolloff.GetKey(13).time, 409.6f / 500.0f, 1e-6f);
    // The closing key lies at the maximum distance itself, which is exactly 1 as a fraction.
    EXPECT_EQ(rolloff.GetKey(14).time, 1.0f);
    // The legacy gain 1 / ((d - 1) r + 1) with r = 0.1, within [0, 1].
    EXPECT_FLOAT_EQ(rolloff.GetKey(0).value, 1.0f);
    // At distance 0 the formula gives 1 / 0.9, about 1.11, which the limit cuts to 1. At 500 it
    // gives 1 / 50.9, about 0.02.
    EXPECT_FLOAT_EQ(rolloff.GetKey(14).value, 1.0f / (499.0f * 0.1f + 1.0f));
}

TEST_F(AudioSourceSettingsTest, AVersionOneRecordWithoutItsLegacyValuesKeepsItsRolloff)
{
    StoredSourceVersion1Partial stored;
    AudioSource* source = ReadOlder(stored);
    // The version number alone does not trigger the conversion: with the volume limits incomplete
    // and no rolloff factor, the source keeps its logarithmic mode and its empty curve.
    EXPECT_EQ(source->GetRolloffMode(), AudioSource::kRolloffLogarithmic);
    EXPECT_EQ(source->GetCustomRolloffCurve().GetKeyCount(), 0);
}
