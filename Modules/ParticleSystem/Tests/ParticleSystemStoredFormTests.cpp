// The particle system's stored form: the bytes of a default system written out from the field
// tables, the binary round trip, the settings' checks, and the conversions of older stored versions.
#include <string>
#include <vector>

#include "Modules/ParticleSystem/MinMaxCurveTransfer.h"
#include "Modules/ParticleSystem/MinMaxGradientTransfer.h"
#include "Modules/ParticleSystem/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

namespace
{
// Little-endian bytes of stored fields.
class StoredBytes
{
public:
    StoredBytes& Int(int32_t value) { return Raw(&value, 4); }
    StoredBytes& Int64(int64_t value) { return Raw(&value, 8); }
    StoredBytes& Short(uint16_t value) { return Raw(&value, 2); }
    StoredBytes& Float(float value) { return Raw(&value, 4); }
    StoredBytes& Byte(uint8_t value) { return Raw(&value, 1); }
    StoredBytes& Reference() { return Int(0).Int64(0); }
    StoredBytes& EmptyCurve() { return Int(0).Int(2).Int(2).Int(4); }
    StoredBytes& ConstantCurve(float scalar)
    {
        return Short(0).Short(0).Float(scalar).Float(scalar).EmptyCurve().EmptyCurve();
    }
    StoredBytes& Append(const ByteArray& more)
    {
        m_Bytes.insert(m_Bytes.end(), more.begin(), more.end());
        return *this;
    }
    StoredBytes& Align()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    StoredBytes& Raw(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
        return *this;
    }
    std::vector<uint8_t> m_Bytes;
};

// A default system's bytes with the given enabled flags of the 22 modules in stored order; with
// bursts, the emission module stores that many (burst i at 0.1 i s, 30 + i particles).
std::vector<uint8_t> DefaultSystemBytes(const std::vector<uint8_t>& moduleFlags, int32_t bursts = 0)
{
    StoredBytes bytes;
    bytes.Reference(); // m_GameObject
    bytes.Float(5.0f).Float(1.0f).Int(0);
    bytes.Byte(1).Byte(0).Byte(1).Byte(0).Byte(1).Byte(1).Align();
    bytes.ConstantCurve(0.0f).Align();
    bytes.Int(0).Align();
    bytes.Reference();
    bytes.Int(1).Int(0);
    for (size_t i = 0; i < moduleFlags.size(); ++i)
    {
        bytes.Byte(moduleFlags[i]).Align();
        if (i == 0)
        {
            // The initial module: lifetime 5, speed 5, the white colour, sizes 1, rotations 0, rotation
            // share 0, limit 1000, no 3D size or rotation, gravity modifier 0.
            MinMaxGradient white;
            bytes.ConstantCurve(5.0f).ConstantCurve(5.0f).Append(WriteToBytes(white));
            bytes.ConstantCurve(1.0f).ConstantCurve(1.0f).ConstantCurve(1.0f);
            bytes.ConstantCurve(0.0f).ConstantCurve(0.0f).ConstantCurve(0.0f);
            bytes.Float(0.0f).Int(1000).Byte(0).Byte(0).Align().ConstantCurve(0.0f);
        }
        if (i == 1)
        {
            // The shape module: a cone of 25 degrees, length 5, no box thickness, full radius
            // thickness, donut radius 0.2, no offset or rotation, unit scale, vertex placement, three
            // empty references, material index 0, no normal offset, mesh colours on, no alignment or
            // randomisation, radius 1 and arc 360 (random, no spread, speed 1).
            bytes.Int(4).Float(25.0f).Float(5.0f).Float(0.0f).Float(0.0f).Float(0.0f).Float(1.0f).Float(0.2f);
            bytes.Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f);
            bytes.Float(1.0f).Float(1.0f).Float(1.0f).Int(0).Reference().Reference().Reference();
            bytes.Int(0).Float(0.0f).Byte(0).Byte(1).Byte(0).Align().Float(0.0f).Float(0.0f).Float(0.0f);
            bytes.Float(1.0f).Int(0).Float(0.0f).ConstantCurve(1.0f);
            bytes.Float(360.0f).Int(0).Float(0.0f).ConstantCurve(1.0f);
        }
        if (i == 3 || i == 13)
        {
            // The size modules: three ramps from 0 to 1 (by speed then its range (0, 1)), one curve
            // for all axes.
            MinMaxCurve ramp;
            ramp.Initialize(kMinMaxCurveCurve, 1.0f);
            for (int c = 0; c < 3; ++c)
                bytes.Append(WriteToBytes(ramp));
            if (i == 13)
                bytes.Float(0.0f).Float(1.0f);
            bytes.Byte(0).Align();
        }
        if (i == 4 || i == 14)
        {
            // The rotation modules: none about x and y, a quarter turn per second about z, one axis
            // (by speed then its range (0, 1)).
            bytes.ConstantCurve(0.0f).ConstantCurve(0.0f).ConstantCurve(0.7853982f).Byte(0).Align();
            if (i == 14)
                bytes.Float(0.0f).Float(1.0f);
        }
        if (i == 5 || i == 15)
        {
            // The colour modules: one white gradient (by speed then its range (0, 1)).
            MinMaxGradient white;
            white.Initialize(kMinMaxGradientSingleGradient);
            bytes.Append(WriteToBytes(white));
            if (i == 15)
                bytes.Float(0.0f).Float(1.0f);
        }
        if (i == 7 || i == 9)
        {
            // Velocity and force over lifetime: three constant 0 curves in local space (force: seed
            // randoms).
            bytes.ConstantCurve(0.0f).ConstantCurve(0.0f).ConstantCurve(0.0f).Byte(0);
            if (i == 9)
                bytes.Byte(0);
            bytes.Align();
        }
        if (i == 8)
            // Inherit velocity: mode 0, share constant 0.
            bytes.Int(0).ConstantCurve(0.0f);
        if (i == 10)
            // External forces: multiplier 1.
            bytes.Float(1.0f);
        if (i == 11)
        {
            // Limit velocity: the four limits constant 1, one limit for the speed in local space, both
            // drag multipliers on, no damping, drag constant 0.
            for (int c = 0; c < 4; ++c)
                bytes.ConstantCurve(1.0f);
            bytes.Byte(0).Byte(0).Byte(1).Byte(1).Align().Float(0.0f).ConstantCurve(0.0f);
        }
        if (i == 12)
        {
            // Noise: strengths 1, one axis, frequency 0.5 with damping, one octave (0.5, 2), 3D, no
            // scroll, the remap ramps from -1 to 1 (off), position amount 1, rotation and size amounts 0.
            MinMaxCurve remap;
            remap.Initialize(kMinMaxCurveCurve, 1.0f);
            Keyframe keys[2] = {Keyframe(0.0f, -1.0f), Keyframe(1.0f, 1.0f)};
            for (Keyframe& key : keys)
                key.inSlope = key.outSlope = 2.0f;
            remap.GetOrCreateMaxCurve().Assign(keys, keys + 2);
            remap.BuildPolynomials();
            bytes.ConstantCurve(1.0f).ConstantCurve(1.0f).ConstantCurve(1.0f).Byte(0).Align();
            bytes.Float(0.5f).Byte(1).Align().Int(1).Float(0.5f).Float(2.0f).Int(2).ConstantCurve(0.0f);
            for (int c = 0; c < 3; ++c)
                bytes.Append(WriteToBytes(remap));
            bytes.Byte(0).Align().ConstantCurve(1.0f).ConstantCurve(0.0f).ConstantCurve(0.0f);
        }
        if (i == 16)
        {
            // Collision: planes, 3D, no force, the angle multiplier only, six empty planes, dampen 0,
            // bounce 1, no lifetime loss, kill window [0, 10000], radius scale 1, every layer, 256
            // shapes, high quality, voxels 0.5, no messages, dynamic colliders, no interior collisions.
            bytes.Int(0).Int(0).Float(0.0f).Byte(0).Byte(0).Byte(1).Align();
            for (int p = 0; p < 6; ++p)
                bytes.Reference();
            bytes.ConstantCurve(0.0f).ConstantCurve(1.0f).ConstantCurve(0.0f);
            bytes.Float(0.0f).Float(10000.0f).Float(1.0f).Int(-1).Int(256).Int(0).Float(0.5f);
            bytes.Byte(0).Byte(1).Byte(0).Align();
        }
        if (i == 17)
        {
            // Trigger: six empty shapes, kill inside, ignore the rest, radius scale 1.
            for (int p = 0; p < 6; ++p)
                bytes.Reference();
            bytes.Int(1).Int(0).Int(0).Int(0).Float(1.0f);
        }
        if (i == 18)
            // Sub-emitters: none.
            bytes.Int(0).Align();
        if (i == 6)
        {
            // The texture sheet: a grid of one tile, the age ramp to 0.9999 from frame 0, once, every
            // UV channel, no flips, a random row, one empty sprite.
            UVModule defaults;
            bytes.Int(0).Append(WriteToBytes(defaults.frameOverTime)).ConstantCurve(0.0f);
            bytes.Int(1).Int(1).Int(0).Int(0).Float(1.0f).Int(-1).Float(0.0f).Float(0.0f).Byte(1).Align();
            bytes.Int(1).Reference().Align();
        }
        if (i == 19)
        {
            // Lights: no share, no template, random choice, colour, range and intensity from the
            // particle, both curves 1, 20 lights.
            bytes.Float(0.0f).Reference().Byte(1).Byte(1).Byte(1).Byte(1).Align();
            bytes.ConstantCurve(1.0f).ConstantCurve(1.0f).Int(20);
        }
        if (i == 21)
        {
            // Custom data: both streams off with four constant 0 components and white.
            MinMaxGradient white;
            for (int k = 0; k < 2; ++k)
            {
                bytes.Int(0).Int(4).Append(WriteToBytes(white));
                for (int j = 0; j < 4; ++j)
                    bytes.ConstantCurve(0.0f);
            }
        }
        if (i == 20)
        {
            // Trails: every particle, points living their particle's life 0.2 apart, texture mode 0,
            // simulation space, dying with the particles, width by size, particle colour, no lighting
            // data, the white colours and width 1.
            MinMaxGradient white;
            bytes.Float(1.0f).ConstantCurve(1.0f).Float(0.2f).Int(0);
            bytes.Byte(0).Byte(1).Byte(1).Byte(0).Byte(1).Byte(0).Align();
            bytes.Append(WriteToBytes(white)).ConstantCurve(1.0f).Append(WriteToBytes(white));
        }
        if (i == 2)
        {
            // The emission module: 10 per second, none by distance, the bursts.
            bytes.ConstantCurve(10.0f).ConstantCurve(0.0f).Int(bursts).Align().Int(bursts);
            for (int32_t b = 0; b < bursts; ++b)
                bytes.Float(0.1f * float(b)).ConstantCurve(30.0f + float(b)).Int(1).Float(0.01f);
            bytes.Align();
        }
    }
    return bytes.Bytes();
}

// The stored order: initial, shape, emission, size, rotation, colour, UV, velocity, inherit velocity,
// force, external forces, clamp velocity, noise, size by speed, rotation by speed, colour by speed,
// collision, trigger, sub-emitters, lights, trail, custom data.
const std::vector<uint8_t> kDefaultModuleFlags = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
} // namespace

TEST_F(ParticleSystemTest, TheDefaultSystemsBytes)
{
    ParticleSystem* system = NewSystem();
    EXPECT_EQ(ToVector(WriteObjectBytes(*system)), DefaultSystemBytes(kDefaultModuleFlags));
    // The lights module is stored before the trail module although it comes after it in memory.
    system->GetModules().lights.enabled = true;
    std::vector<uint8_t> flags = kDefaultModuleFlags;
    flags[19] = 1;
    EXPECT_EQ(ToVector(WriteObjectBytes(*system)), DefaultSystemBytes(flags));
    system->GetModules().lights.enabled = false;
    system->GetModules().trail.enabled = true;
    flags[19] = 0;
    flags[20] = 1;
    EXPECT_EQ(ToVector(WriteObjectBytes(*system)), DefaultSystemBytes(flags));
    Destroy(system);
}

TEST_F(ParticleSystemTest, AStoredBurstArrayLongerThanTheSlotsReadsEight)
{
    // Ten stored bursts, and the size module on after them: the first eight fill the slots, the rest
    // are read past, and what follows is read in its place.
    std::vector<uint8_t> flags = kDefaultModuleFlags;
    flags[3] = 1;
    const std::vector<uint8_t> stored = DefaultSystemBytes(flags, 10);
    ByteArray bytes(kMemTempAlloc);
    bytes.assign(stored.data(), stored.data() + stored.size());
    ParticleSystem* system = NewSystem();
    ReadObjectBytes(*system, bytes);
    const EmissionModule& emission = system->GetModules().emission;
    EXPECT_EQ(emission.m_BurstCount, 10);
    EXPECT_EQ(emission.GetUsedBurstCount(), 8u);
    EXPECT_EQ(emission.m_Bursts[7].time, 0.1f * 7.0f);
    EXPECT_EQ(emission.m_Bursts[7].countCurve.scalar, 37.0f);
    EXPECT_TRUE(system->GetModules().size.enabled);
    Destroy(system);
}

TEST_F(ParticleSystemTest, ABinaryRoundTripKeepsSettingsAndModules)
{
    ParticleSystem* written = NewSystem();
    ParticleSystemSettings& settings = written->GetSettings();
    settings.lengthInSec = 3.0f;
    settings.simulationSpeed = 0.5f;
    settings.stopAction = kParticleStopActionDestroy;
    settings.looping = false;
    settings.useUnscaledTime = true;
    settings.autoRandomSeed = false;
    settings.startDelay.Initialize(kMinMaxCurveRandomBetweenConstants, 2.0f);
    settings.startDelay.minScalar = 1.0f;
    settings.moveWithTransform = kParticleSimulationWorld;
    settings.scalingMode = kParticleScalingHierarchy;
    settings.randomSeed = 0xDEADBEEFu;
    written->GetModules().trail.enabled = true;
    written->GetModules().emission.enabled = false;
    written->GetModules().customData.enabled = true;
    ByteArray bytes = WriteObjectBytes(*written);

    ParticleSystem* read = NewSystem();
    ReadObjectBytes(*read, bytes);
    const ParticleSystemSettings& back = read->GetSettings();
    EXPECT_EQ(back.lengthInSec, 3.0f);
    EXPECT_EQ(back.simulationSpeed, 0.5f);
    EXPECT_EQ(back.stopAction, kParticleStopActionDestroy);
    EXPECT_FALSE(back.looping);
    EXPECT_TRUE(back.useUnscaledTime);
    EXPECT_FALSE(back.autoRandomSeed);
    EXPECT_EQ(back.startDelay.GetMode(), kMinMaxCurveRandomBetweenConstants);
    EXPECT_EQ(back.startDelay.minScalar, 1.0f);
    EXPECT_EQ(back.moveWithTransform, kParticleSimulationWorld);
    EXPECT_EQ(back.randomSeed, 0xDEADBEEFu);
    EXPECT_TRUE(read->GetModules().trail.enabled);
    EXPECT_FALSE(read->GetModules().emission.enabled);
    EXPECT_TRUE(read->GetModules().customData.enabled);
    // A read marks the system as a possible sub-emitter and notes the changed scaling mode.
    EXPECT_TRUE(read->GetState().isSubEmitter);
    EXPECT_TRUE(read->GetState().transformDirty);
    EXPECT_EQ(ToVector(WriteObjectBytes(*read)), ToVector(bytes));

    // The type-tree reader of the current layout reads the same.
    TypeTree tree;
    BuildObjectTypeTree(*written, tree);
    ParticleSystem* safe = NewSystem();
    SafeReadObjectBytes(*safe, tree, bytes);
    EXPECT_EQ(ToVector(WriteObjectBytes(*safe)), ToVector(bytes));
    for (ParticleSystem* system : {written, read, safe})
        Destroy(system);
}

namespace
{
// A stored particle system of an older (or the current) layout, as the type-tree reader meets it.
struct StoredInitialModule
{
    bool enabled = true;
    float inheritVelocity = 0.0f;
    static const char* GetTypeString() { return "InitialModule"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(inheritVelocity, "inheritVelocity");
    }
};

// The emission module as versions 1 to 3 stored it: one typed rate (version 2 and older) and four
// bursts as separate fields.
struct StoredEmissionModule
{
    int version = 3;
    int32_t type = 0;
    float rate = 4.0f;
    int32_t counts[4] = {5, 2, 0, 0};
    int32_t maxCounts[4] = {5, 6, 0, 0};
    float times[4] = {0.5f, 1.0f, 0.0f, 0.0f};
    static const char* GetTypeString() { return "EmissionModule"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(version);
        bool enabled = true;
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        if (version <= 2)
        {
            transfer.Transfer(type, "m_Type");
            MinMaxCurve curve;
            curve.Initialize(kMinMaxCurveConstant, rate);
            transfer.Transfer(curve, "rate");
        }
        int32_t burstCount = 2;
        transfer.Transfer(burstCount, "m_BurstCount");
        static const char* const kCounts[4] = {"cnt0", "cnt1", "cnt2", "cnt3"};
        static const char* const kMaxCounts[4] = {"cntmax0", "cntmax1", "cntmax2", "cntmax3"};
        static const char* const kTimes[4] = {"time0", "time1", "time2", "time3"};
        for (int i = 0; i < 4; ++i)
        {
            transfer.Transfer(counts[i], kCounts[i]);
            if (version > 1)
                transfer.Transfer(maxCounts[i], kMaxCounts[i]);
            transfer.Transfer(times[i], kTimes[i]);
        }
    }
};

// The shape module as versions 2 to 4 stored it: the box size as three fields, plain radius and arc
// up to version 3, the random-direction switch up to version 2.
struct StoredShapeModule
{
    int version = 4;
    int32_t type = kShapeCone;
    float radiusThickness = 1.0f;
    float box[3] = {2.0f, 3.0f, 4.0f};
    float meshScale = 0.5f;
    float radius = 2.0f;
    float arc = 90.0f;
    bool withRandomDirection = false;
    bool randomDirection = false;
    static const char* GetTypeString() { return "ShapeModule"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(version);
        bool enabled = true;
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(type, "type");
        transfer.Transfer(radiusThickness, "radiusThickness");
        transfer.Transfer(box[0], "boxX");
        transfer.Transfer(box[1], "boxY");
        transfer.Transfer(box[2], "boxZ");
        transfer.Transfer(meshScale, "m_MeshScale");
        if (version <= 3)
        {
            transfer.Transfer(radius, "radius");
            transfer.Transfer(arc, "arc");
        }
        if (withRandomDirection)
        {
            transfer.Transfer(randomDirection, "randomDirection");
            transfer.Align();
        }
    }
};

struct StoredSystem
{
    int version = 5;
    const char* speedName = "simulationSpeed";
    float lengthInSec = 5.0f;
    float speed = 1.0f;
    bool looping = true;
    bool prewarm = false;
    bool autoRandomSeed = true;
    float delay = 0.0f;
    bool moveWithTransform = true;
    int32_t simulationSpace = 0;
    int32_t scalingMode = 1;
    int32_t randomSeed = 0;
    StoredInitialModule initial;
    bool withShape = false;
    StoredShapeModule shape;
    bool withEmission = false;
    StoredEmissionModule emission;

    static const char* GetTypeString() { return "ParticleSystem"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(version);
        int32_t stopAction = 0;
        bool flag = true;
        bool off = false;
        transfer.Transfer(lengthInSec, "lengthInSec");
        transfer.Transfer(speed, speedName);
        transfer.Transfer(stopAction, "stopAction");
        transfer.Transfer(looping, "looping");
        transfer.Transfer(prewarm, "prewarm");
        transfer.Transfer(flag, "playOnAwake");
        transfer.Transfer(off, "useUnscaledTime");
        transfer.Transfer(autoRandomSeed, "autoRandomSeed");
        transfer.Transfer(flag, "useRigidbodyForVelocity");
        transfer.Align();
        if (version <= 1)
            transfer.Transfer(delay, "startDelay");
        else
        {
            MinMaxCurve curve;
            curve.Initialize(kMinMaxCurveConstant, delay);
            transfer.Transfer(curve, "startDelay");
        }
        transfer.Align();
        if (version <= 4)
            transfer.Transfer(moveWithTransform, "moveWithTransform");
        else
            transfer.Transfer(simulationSpace, "moveWithTransform");
        transfer.Align();
        PPtr<Transform> custom;
        transfer.Transfer(custom, "moveWithCustomTransform");
        transfer.Transfer(scalingMode, "scalingMode");
        transfer.Transfer(randomSeed, "randomSeed");
        transfer.Transfer(initial, "InitialModule");
        if (withShape)
            transfer.Transfer(shape, "ShapeModule");
        if (withEmission)
            transfer.Transfer(emission, "EmissionModule");
    }
};

ParticleSystem* ReadStored(StoredSystem& stored, ParticleSystem* system)
{
    ByteArray bytes = WriteToBytes(stored);
    TypeTree tree;
    BuildTypeTree(stored, tree);
    SafeReadObjectBytes(*system, tree, bytes);
    return system;
}
} // namespace

TEST_F(ParticleSystemTest, SettingsAreCheckedAfterEveryRead)
{
    const struct
    {
        float length, speed;
        bool looping, prewarm;
        float delay;
        float expectedLength, expectedSpeed;
        bool expectedPrewarm;
        float expectedDelay;
    } cases[] = {
        {0.0f, -1.0f, true, false, 1.0f, 0.1f, 0.0f, false, 1.0f},
        {1e9f, 250.0f, true, false, 0.0f, 100000.0f, 100.0f, false, 0.0f},
        {2.0f, 1.0f, false, true, 4.0f, 2.0f, 1.0f, false, 4.0f},
        {2.0f, 1.0f, true, true, 3.0f, 2.0f, 1.0f, true, 0.0f},
        {2.0f, 1.0f, true, false, -3.0f, 2.0f, 1.0f, false, 0.0f},
    };
    for (const auto& c : cases)
    {
        StoredSystem stored;
        stored.lengthInSec = c.length;
        stored.speed = c.speed;
        stored.looping = c.looping;
        stored.prewarm = c.prewarm;
        stored.delay = c.delay;
        ParticleSystem* system = ReadStored(stored, NewSystem());
        const ParticleSystemSettings& settings = system->GetSettings();
        EXPECT_EQ(settings.lengthInSec, c.expectedLength) << c.length;
        EXPECT_EQ(settings.simulationSpeed, c.expectedSpeed) << c.speed;
        EXPECT_EQ(settings.prewarm, c.expectedPrewarm) << c.looping << c.prewarm;
        EXPECT_EQ(settings.startDelay.scalar, c.expectedDelay) << c.delay;
        EXPECT_EQ(settings.startDelay.GetMode(), kMinMaxCurveConstant);
        Destroy(system);
    }
}

TEST_F(ParticleSystemTest, OlderVersionsAreConverted)
{
    // Version 1: a plain float start delay and no scaling mode (2 whatever the data says).
    StoredSystem v1;
    v1.version = 1;
    v1.delay = 2.5f;
    v1.scalingMode = 0;
    ParticleSystem* system = ReadStored(v1, NewSystem());
    EXPECT_EQ(system->GetSettings().startDelay.GetMode(), kMinMaxCurveConstant);
    EXPECT_EQ(system->GetSettings().startDelay.scalar, 2.5f);
    EXPECT_EQ(system->GetSettings().scalingMode, kParticleScalingShape);
    Destroy(system);

    // Up to version 3 a seed of 0 meant an automatic seed.
    for (const auto& [seed, automatic] : {std::pair{0, true}, std::pair{1234, false}})
    {
        StoredSystem v3;
        v3.version = 3;
        v3.randomSeed = seed;
        v3.autoRandomSeed = !automatic;
        system = ReadStored(v3, NewSystem());
        EXPECT_EQ(system->GetSettings().autoRandomSeed, automatic) << seed;
        EXPECT_EQ(system->GetSettings().randomSeed, uint32_t(seed));
        Destroy(system);
    }

    // Up to version 4 the simulation space was a bool: true (moving with the transform) is local.
    for (const auto& [moves, space] : {std::pair{true, 0}, std::pair{false, 1}})
    {
        StoredSystem v4;
        v4.version = 4;
        v4.moveWithTransform = moves;
        ParticleSystem* fresh = NewSystem();
        fresh->GetSettings().moveWithTransform = 2;
        system = ReadStored(v4, fresh);
        EXPECT_EQ(system->GetSettings().moveWithTransform, space) << moves;
        Destroy(system);
    }

    // Version 5 reads the simulation space as it is.
    StoredSystem v5;
    v5.simulationSpace = kParticleSimulationCustom;
    system = ReadStored(v5, NewSystem());
    EXPECT_EQ(system->GetSettings().moveWithTransform, kParticleSimulationCustom);
    Destroy(system);
}

TEST_F(ParticleSystemTest, TheOldSpeedFieldIsReadAsSimulationSpeed)
{
    StoredSystem stored;
    stored.speedName = "speed";
    stored.speed = 3.0f;
    ParticleSystem* system = ReadStored(stored, NewSystem());
    EXPECT_EQ(system->GetSettings().simulationSpeed, 3.0f);
    Destroy(system);
}

TEST_F(ParticleSystemTest, VersionOneInheritVelocityEnablesItsModule)
{
    StoredSystem stored;
    stored.version = 1;
    stored.initial.inheritVelocity = 0.5f;
    ParticleSystem* system = ReadStored(stored, NewSystem());
    const InheritVelocityModule& inherit = system->GetModules().inheritVelocity;
    EXPECT_TRUE(inherit.enabled);
    EXPECT_EQ(inherit.m_Curve.GetMode(), kMinMaxCurveConstant);
    EXPECT_EQ(inherit.m_Curve.scalar, 0.5f);
    Destroy(system);

    // A converted share is held to the module's range as a stored one is.
    StoredSystem large;
    large.version = 1;
    large.initial.inheritVelocity = 250000.0f;
    system = ReadStored(large, NewSystem());
    EXPECT_EQ(system->GetModules().inheritVelocity.m_Curve.scalar, 100000.0f);
    Destroy(system);

    // An amount of 0, or a newer version, leaves the module as stored.
    for (int version : {1, 2})
    {
        StoredSystem other;
        other.version = version;
        other.initial.inheritVelocity = version == 1 ? 0.0f : 0.5f;
        system = ReadStored(other, NewSystem());
        EXPECT_FALSE(system->GetModules().inheritVelocity.enabled) << version;
        // The module's default share is constant 0.
        EXPECT_EQ(system->GetModules().inheritVelocity.m_Curve.scalar, 0.0f);
        Destroy(system);
    }
}

TEST_F(ParticleSystemTest, OlderEmissionModulesAreConverted)
{
    struct Case
    {
        int version;
        int32_t type;
        float rateOverTime;
        float rateOverDistance;
        int32_t burstCount;
    };
    const Case cases[] = {
        // Version 3: both rates as stored by name (the defaults here), bursts from the four fields.
        {3, 0, 10.0f, 0.0f, 2},
        // Version 2: the typed rate becomes one of the two; a distance rate has no bursts.
        {2, 0, 4.0f, 0.0f, 2},
        {2, 1, 0.0f, 4.0f, 0},
        // Version 1: a single count per burst.
        {1, 0, 4.0f, 0.0f, 2},
    };
    for (const Case& c : cases)
    {
        StoredSystem stored;
        stored.withEmission = true;
        stored.emission.version = c.version;
        stored.emission.type = c.type;
        ParticleSystem* system = ReadStored(stored, NewSystem());
        const EmissionModule& emission = system->GetModules().emission;
        EXPECT_EQ(emission.rateOverTime.scalar, c.rateOverTime) << c.version << " " << c.type;
        EXPECT_EQ(emission.rateOverDistance.scalar, c.rateOverDistance) << c.version << " " << c.type;
        EXPECT_EQ(emission.m_BurstCount, c.burstCount) << c.version << " " << c.type;
        const MinMaxCurve& first = emission.m_Bursts[0].countCurve;
        EXPECT_EQ(first.GetMode(), kMinMaxCurveConstant) << c.version;
        EXPECT_EQ(first.scalar, 5.0f) << c.version;
        EXPECT_EQ(emission.m_Bursts[0].time, 0.5f) << c.version;
        const MinMaxCurve& second = emission.m_Bursts[1].countCurve;
        if (c.version == 1)
        {
            EXPECT_EQ(second.GetMode(), kMinMaxCurveConstant);
            EXPECT_EQ(second.scalar, 2.0f);
            EXPECT_EQ(second.minScalar, 2.0f);
        }
        else
        {
            EXPECT_EQ(second.GetMode(), kMinMaxCurveRandomBetweenConstants) << c.version;
            EXPECT_EQ(second.minScalar, 2.0f) << c.version;
            EXPECT_EQ(second.scalar, 6.0f) << c.version;
        }
        Destroy(system);
    }
}

TEST_F(ParticleSystemTest, OlderShapeModulesAreConverted)
{
    struct Case
    {
        int version;
        int32_t type;
        bool withRandomDirection, randomDirection;
        int32_t expectedType;
        float expectedThickness;
        Vector3f expectedScale;
        float expectedRandomDirection;
    };
    const Case cases[] = {
        // Version 4: a surface-only cone volume becomes a cone volume without thickness; box kinds
        // take their size from the three fields, mesh kinds from the one mesh scale.
        {4, 9, false, false, kShapeConeVolume, 0.0f, {1, 1, 1}, 0.0f},
        {4, 1, false, false, kShapeSphere, 0.0f, {1, 1, 1}, 0.0f},
        {4, kShapeBox, false, false, kShapeBox, 1.0f, {2, 3, 4}, 0.0f},
        {4, kShapeBoxEdges, false, false, kShapeBoxEdges, 1.0f, {2, 3, 4}, 0.0f},
        {4, kShapeMesh, false, false, kShapeMesh, 1.0f, {0.5f, 0.5f, 0.5f}, 0.0f},
        // Version 3: plain radius and arc (checked below).
        {3, kShapeCone, false, false, kShapeCone, 1.0f, {1, 1, 1}, 0.0f},
        // Version 2: the random-direction switch, on when it is missing.
        {2, kShapeCone, false, false, kShapeCone, 1.0f, {1, 1, 1}, 1.0f},
        {2, kShapeCone, true, false, kShapeCone, 1.0f, {1, 1, 1}, 0.0f},
        {2, kShapeCone, true, true, kShapeCone, 1.0f, {1, 1, 1}, 1.0f},
    };
    for (const Case& c : cases)
    {
        StoredSystem stored;
        stored.withShape = true;
        stored.shape.version = c.version;
        stored.shape.type = c.type;
        stored.shape.withRandomDirection = c.withRandomDirection;
        stored.shape.randomDirection = c.randomDirection;
        ParticleSystem* system = ReadStored(stored, NewSystem());
        const ShapeModule& shape = system->GetModules().shape;
        EXPECT_EQ(shape.type, c.expectedType) << c.version << " " << c.type;
        EXPECT_EQ(shape.radiusThickness, c.expectedThickness) << c.version << " " << c.type;
        EXPECT_EQ(shape.m_Scale, c.expectedScale) << c.version << " " << c.type;
        EXPECT_EQ(shape.randomDirectionAmount, c.expectedRandomDirection) << c.version << " " << c.type;
        const float expectedRadius = c.version <= 3 ? 2.0f : 1.0f;
        const float expectedArc = c.version <= 3 ? 90.0f : 360.0f;
        EXPECT_EQ(shape.radius.value, expectedRadius) << c.version;
        EXPECT_EQ(shape.arc.value, expectedArc) << c.version;
        EXPECT_EQ(shape.radius.mode, kMultiModeRandom);
        EXPECT_EQ(shape.arc.spread, 0.0f);
        EXPECT_EQ(shape.arc.speed.GetMode(), kMinMaxCurveConstant);
        EXPECT_EQ(shape.arc.speed.scalar, 1.0f);
        Destroy(system);
    }
}
