// The graph plug-name table.
#include "Modules/Animation/Motivra/Values/GraphPlugNames.h"

#include "Runtime/Core/Hashing/CRC32.h"

#include <cstring>

namespace motivra
{
namespace
{

// Each name's place here is its position in the finished table, and its exact spelling decides its
// ID, because PlugTable hashes these strings in this order on the first lookup. "T" is position 0,
// "Result" is 12 and "DynamicCurve" is 102. Inserting or moving a name shifts the positions after
// it without changing their IDs, while respelling one, even in case, changes its ID and leaves its
// position alone. The initializer has to supply exactly kGraphPlugNameCount strings: an extra one
// does not compile, but a short list leaves null pointers at the end, which the constructor would
// pass to strlen.
const char* const kPlugNames[kGraphPlugNameCount] = {"T",
                                                     "Q",
                                                     "S",
                                                     "A",
                                                     "B",
                                                     "C",
                                                     "D",
                                                     "E",
                                                     "X",
                                                     "Y",
                                                     "Z",
                                                     "W",
                                                     "Result",
                                                     "Min",
                                                     "Max",
                                                     "Value",
                                                     "MinMin",
                                                     "MinMax",
                                                     "MaxMin",
                                                     "MaxMax",
                                                     "In",
                                                     "Out",
                                                     "RangeA",
                                                     "RangeB",
                                                     "RangeC",
                                                     "RangeD",
                                                     "RangeE",
                                                     "WeightA",
                                                     "WeightB",
                                                     "WeightC",
                                                     "WeightD",
                                                     "WeightE",
                                                     "OutA",
                                                     "OutB",
                                                     "OutC",
                                                     "OutD",
                                                     "OutE",
                                                     "Num",
                                                     "Den",
                                                     "Rem",
                                                     "DampTime",
                                                     "DeltaTime",
                                                     "PreviousValue",
                                                     "GravityWeight",
                                                     "SrcRefX",
                                                     "DstRefX",
                                                     "SrcPivotX",
                                                     "DstPivotX",
                                                     "RefWeight",
                                                     "PivotWeight",
                                                     "XI",
                                                     "XO",
                                                     "Condition",
                                                     "StateTime",
                                                     "StateSpeed",
                                                     "StateExitTime",
                                                     "DoTransition",
                                                     "NextStateStartTime",
                                                     "TransitionDuration",
                                                     "TransitionOffset",
                                                     "TransitionStartTime",
                                                     "StateMachineWeight",
                                                     "TransitionTime",
                                                     "BlendWeight",
                                                     "StateWeight",
                                                     "StabilizeFeet",
                                                     "RootX",
                                                     "LeftFoot.WeightT",
                                                     "LeftFoot.WeightR",
                                                     "RightFoot.WeightT",
                                                     "RightFoot.WeightR",
                                                     "ComputeSource",
                                                     "LookAt",
                                                     "LeftFootX",
                                                     "RightFootX",
                                                     "LeftFootSpeedT",
                                                     "LeftFootSpeedQ",
                                                     "RightFootSpeedT",
                                                     "RightFootSpeedQ",
                                                     "LeftFootStableT",
                                                     "LeftFootStableQ",
                                                     "RightFootStableT",
                                                     "RightFootStableQ",
                                                     "RootSpeedT",
                                                     "RootSpeedQ",
                                                     "RootStableT",
                                                     "RootStableQ",
                                                     "LeftFootProjX",
                                                     "RightFootProjX",
                                                     "PlantFeet",
                                                     "LeftFootSafeX",
                                                     "RightFootSafeX",
                                                     "PositionX",
                                                     "PositionY",
                                                     "PositionZ",
                                                     "QuaternionX",
                                                     "QuaternionY",
                                                     "QuaternionZ",
                                                     "QuaternionW",
                                                     "ScaleX",
                                                     "ScaleY",
                                                     "ScaleZ",
                                                     "DynamicCurve"};

// Pairs each name with its hash inside a constructor, so a single static object of this type is
// enough to build the table. It owns no heap memory and has a trivial destructor, so pointers into
// it stay usable even while other statics are being destroyed at exit.
struct PlugTable
{
    // Holds names by pointer, not by copy. They point at the string literals above, which live as
    // long as the program, so nothing has to be released.
    GraphPlugName entries[kGraphPlugNameCount];
    // Hashing happens here at run time, once per constructed object. The name array needs no
    // run-time setup, since it holds only addresses of literals, so it is ready even when the
    // first lookup comes from another static's initializer.
    PlugTable()
    {
        // GraphPlugName has no default member values, so the array starts out indeterminate. This
        // pass gives each entry the ID 0 and a null name before the real pairs are written.
        for (GraphPlugName& entry : entries)
            entry = GraphPlugName{0u, nullptr};
        // The same index reads the name and writes the entry, which keeps table positions equal to
        // name positions. strlen leaves out the terminating zero, so "T" is hashed as one byte and
        // "Min" as three; an ID computed elsewhere matches only if it covers the same bytes. Two
        // equal names would get equal IDs at two positions, so the names need to stay distinct.
        for (uint32_t i = 0; i < kGraphPlugNameCount; ++i)
            entries[i] = GraphPlugName{ComputeCRC32(kPlugNames[i], std::strlen(kPlugNames[i])), kPlugNames[i]};
    }
};

} // namespace

// Hands out a pointer to the first of kGraphPlugNameCount entries without passing the length
// along, so a caller has to bound its own loop with that constant. Entries are in name order, not
// sorted by ID, which rules out a binary search.
const GraphPlugName* GetGraphPlugNameTable()
{
    // The one-time guard of a function-local static makes concurrent first calls wait for the builder.
    static const PlugTable table;
    // The array decays to a pointer into the static object, so repeated calls return the same
    // address and callers may keep it.
    return table.entries;
}

// Turns a position into an ID by direct indexing, with no search and no hashing after the first
// call.
uint32_t GetGraphPlugID(uint32_t position)
{
    // Going through the getter, not the static itself, means a first call made here builds the
    // table too. Position 12 yields the ID of "Result"; 102 is the last valid position, and 103
    // would read beyond the array.
    return GetGraphPlugNameTable()[position].m_ID;
}

} // namespace motivra
