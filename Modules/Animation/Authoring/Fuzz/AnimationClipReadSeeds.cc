// Writes the clip reader's seeds: an empty clip, an authored generic clip with events, a legacy
// clip with packed rotation curves, and a looping clip with motion, root and foot curves, each for
// every reader mode. Usage: AnimationClipReadSeeds <folder>.
#include <cstdio>

#include "Modules/Animation/Authoring/ClipAuthoring.h"
#include "Modules/Animation/Authoring/ClipClassesWorld.h"
#include "Modules/Animation/Authoring/Fuzz/AnimationClipFuzzSupport.h"
#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

// Authors four kinds of clip and stores each one once for every mode from 0 to 15, 64 seeds in
// all. A fresh clip is made per kind: kind 0 stays as created, kinds 1 and 2 share one authoring
// branch, kind 3 has its own, and kind 2 then gains a rotation curve. Failures gather in one flag,
// and since &= always runs its right side, the remaining seeds are still attempted before the exit
// code reports 1.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: AnimationClipReadSeeds <folder>\n");
        return 2;
    }
    EnsureClipFuzzWorld();
    bool ok = true;
    const char* names[4] = {"empty", "generic", "legacy", "motion"};
    for (int kind = 0; kind < 4; ++kind)
    {
        AnimationClip* clip = NewFuzzClip();
        if (kind == 3)
        {
            AuthoredClip authored;
            authored.loop = true;
            const struct
            {
                const char* attribute;
                float from, to;
            } curves[] = {{"MotionT.z", 0.0f, 1.5f}, {"MotionQ.y", 0.0f, 0.38268343f}, {"MotionQ.w", 1.0f, 0.92387953f},
                          {"RootT.y", 1.0f, 0.9f},   {"RootQ.x", 0.0f, 0.1f},         {"RootQ.w", 1.0f, 0.99f},
                          {"LeftFootT.y", 0.1f, 0.3f}};
            for (const auto& c : curves)
            {
                AuthoredCurve curve;
                curve.attribute = c.attribute;
                curve.type = GetAnimatorStandInType();
                // Two keys with zero slopes ease each curve from its first value to its last; the
                // two MotionQ curves together end at a 45 degree turn about y.
                curve.keys = {{0.0f, c.from, 0.0f, 0.0f}, {1.0f, c.to, 0.0f, 0.0f}};
                authored.curves.push_back(curve);
            }
            ok &= AuthorAnimationClip(authored, *clip, nullptr);
        }
        else if (kind >= 1)
        {
            AuthoredClip authored;
            authored.legacy = kind == 2;
            authored.loop = kind == 1;
            AuthoredCurve curve;
            curve.path = "body";
            curve.attribute = kind == 1 ? "RootT.y" : "m_LocalPosition.x";
            curve.type = kind == 1 ? GetAnimatorStandInType() : Transform::GetClassTypeRecord();
            // The middle key has two different slopes, -1 and 3, so the curve has a corner at 0.5,
            // where the event also sits.
            curve.keys = {{0.0f, 0.0f, 0.0f, 1.0f}, {0.5f, 2.0f, -1.0f, 3.0f}, {1.0f, 0.0f, 0.0f, 0.0f}};
            authored.curves.push_back(curve);
            AnimationEvent event;
            event.time = 0.5f;
            event.functionName = "Step";
            authored.events.push_back(event);
            ok &= AuthorAnimationClip(authored, *clip, nullptr);
        }
        if (kind == 2)
        {
            // The flag in mode bit 1 concerns packed rotation curves, so this kind is given one to
            // keep or leave out.
            clip->m_Compressed = true;
            QuaternionCurve rotation;
            rotation.path = "body/arm";
            for (float time : {0.0f, 0.5f, 1.0f})
            {
                AnimationCurveQuat::Keyframe key;
                key.time = time;
                key.value = Quaternionf(0.0f, 0.38268343f, 0.0f, 0.92387953f);
                // The value is the same at all three keys, but the y slope grows with time (0,
                // 0.5, 1), so the curve still bends between them.
                key.inSlope = key.outSlope = Quaternionf(0.0f, time, 0.0f, 0.0f);
                rotation.curve.AddKey(key);
            }
            clip->m_RotationCurves.push_back(rotation);
        }
        // Bits 0, 2 and 3 do not change the bytes, only how they will be read.
        for (uint8_t mode = 0; mode < 16; ++mode)
        {
            // The flag modes (bit 1) are written with the flag, so their bytes match their reader.
            const dynamic_array<uint8_t> bytes = WriteObjectBytes(*clip, FuzzTransferFlags(mode));
            ok &= WriteSelectedFuzzSeed(argv[1], names[kind], mode, 0, bytes);
        }
    }
    return ok ? 0 : 1;
}
