// The generic curve name table, built once from the humanoid's body tables.
#include "Modules/Animation/Clip/GenericCurveNames.h"

#include <string>
#include <vector>

#include "Modules/Animation/Motivra/Human/HumanBody.h"
#include "Runtime/Core/Hashing/CRC32.h"

namespace
{
// Builds the table that turns a generic curve slot into its name and a CRC-32 back into its slot.
// The constructor appends names group by group, and the position where a name lands is its slot,
// so the order of the Add calls is the index layout. The table is built on the first lookup and
// only read after that.
struct GenericCurveTable
{
    std::vector<std::string> names;
    std::vector<uint32_t> hashes;

    // Both lists grow together, so one index serves the name and its hash.
    void Add(const std::string& name)
    {
        names.push_back(name);
        hashes.push_back(ComputeCRC32(name.data(), name.size()));
    }
    void AddVector(const std::string& stem, bool withW)
    {
        for (const char* axis : {".x", ".y", ".z", ".w"})
            if (withW || axis[1] != 'w')
                Add(stem + axis);
    }

    GenericCurveTable()
    {
        using namespace motivra::human;
        AddVector("MotionT", false);
        AddVector("MotionQ", true);
        AddVector("RootT", false);
        AddVector("RootQ", true);
        // Each goal takes 3 + 4 slots, so the four start at 14, 21, 28 and 35.
        for (int32_t bone : {kLeftFoot, kRightFoot, kLeftHand, kRightHand})
        {
            AddVector(std::string(GetBodyBoneName(uint32_t(bone))) + "T", false);
            AddVector(std::string(GetBodyBoneName(uint32_t(bone))) + "Q", true);
        }
        for (int32_t muscle = 0; muscle < kBodyMuscleCount; ++muscle)
            Add(GetBodyMuscleName(uint32_t(muscle)));
        // The hand is the outermost loop: the left hand's slots all come before the right hand's.
        for (const char* hand : {"LeftHand.", "RightHand."})
            for (int32_t finger = 0; finger < kFingerCount; ++finger)
                for (int32_t muscle = 0; muscle < kFingerMuscleCount; ++muscle)
                    Add(std::string(hand) + GetFingerName(uint32_t(finger)) + "." +
                        GetFingerMuscleName(uint32_t(muscle)));
        for (int32_t dof = 0; dof < kTranslationDoFCount; ++dof)
            AddVector(std::string(GetBodyBoneName(uint32_t(GetTranslationDoFBone(dof)))) + "TDOF", false);
    }
};

const GenericCurveTable& GetTable()
{
    static const GenericCurveTable table;
    return table;
}
} // namespace

const char* GetGenericCurveName(int32_t index)
{
    const GenericCurveTable& table = GetTable();
    // The sign is tested before the cast, which would turn -1 into a huge index.
    return index >= 0 && size_t(index) < table.names.size() ? table.names[size_t(index)].c_str() : nullptr;
}

int32_t FindGenericCurveIndex(uint32_t hash)
{
    const GenericCurveTable& table = GetTable();
    // A linear search: the first slot with the hash wins.
    for (size_t i = 0; i < table.hashes.size(); ++i)
        if (table.hashes[i] == hash)
            return int32_t(i);
    return -1;
}
