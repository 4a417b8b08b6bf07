// The piece setting's record and the kind names of the allowed-fraction table.
#include "Game/Scripts/Pieces/PieceSpec.h"

#include <map>
#include <string>

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
// The index is the kind, so an entry's position matters as much as its text: inserting one in the
// middle would change the meaning of kind numbers already stored. Entries 12 and 13 are equal on
// purpose, which is why ParseKind handles 13 separately.
const char* const kKindNames[PieceSpec::kKindCount] = {
    "default",         "base",     "halves",        "thirds",
    "quarters",        "fifths",   "sixths",        "eighths",
    "tenths",          "twelfths", "halves-thirds", "thirds-sixths",
    "mixed",           "mixed",    "fifths-tenths", "quarters-eighths",
    "sixths-twelfths", "sevenths", "ninths",        "sixteenths",
    "wholes",          "all",
};
// The shared set's name before it was shared; only the parse knows it.
const char* const kOlderMixedName = "mixed-thirds";
// Names from index 18 on are written out by SetNameOfKind but not read back: "sevenths" parses to
// 17, while "ninths" gives the fallback, 7.
const int32_t kParsedKinds = 18;
// ECMA-335 type attributes: public, serializable, before-field-init.
const uint32_t kSerializableClass = 0x102001;
} // namespace

KestromClass* PieceSpec::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<PieceSpec>(GameImage(), "", "PieceSpec", nullptr, 0, kSerializableClass)
            .Field<&PieceSpec::numerator>("numerator")
            .Field<&PieceSpec::denominator>("denominator")
            .Field<&PieceSpec::cutLimit>("cutLimit")
            .Field<&PieceSpec::wholeAsDigit>("wholeAsDigit")
            .Field<&PieceSpec::includeBase>("includeBase")
            .Field<&PieceSpec::unusedSetting>("unusedSetting")
            .Field<&PieceSpec::showSymbol>("showSymbol")
            .Field<&PieceSpec::unusedScale>("unusedScale")
            .Field<&PieceSpec::anchorMode>("anchorMode")
            .Field<&PieceSpec::kind>("kind")
            .Method<&PieceSpec::Construct>(".ctor")
            .Method<&PieceSpec::GetSetName>("GetSetName")
            .Method<&PieceSpec::ParseKind>("ParseKind")
            .Done();
    return s_Class;
}

PieceSpec* PieceSpec::New()
{
    // Allocation does not set the defaults, so Construct has to run before the record is handed
    // out.
    auto* spec = static_cast<PieceSpec*>(KestromAllocateObject(ManagedClass()));
    spec->Construct();
    return spec;
}

void PieceSpec::Construct()
{
    numerator = 1;
    denominator = 1;
    // The largest int32_t, so no int32_t count can exceed the starting limit. Fields not written
    // here, kind among them, keep what the allocation gave them.
    cutLimit = 2147483647;
    wholeAsDigit = true;
    unusedScale = 1.0f;
}

const char* PieceSpec::SetNameOfKind(int32_t value)
{
    // The range test comes before the lookup, so any integer is accepted: both -1 and 25 give
    // entry 7, "eighths".
    return kKindNames[value >= 0 && value < kKindCount ? value : kFallbackKind];
}

KestromString* PieceSpec::GetSetName() const
{
    return KestromStringFromUTF8(SetNameOfKind(kind));
}

int32_t PieceSpec::ParseKind(KestromString* name)
{
    // The map is built once, on the first call, and lookups are exact and case-sensitive.
    static const std::map<std::string, int32_t> s_Kinds = []
    {
        std::map<std::string, int32_t> kinds;
        for (int32_t k = 0; k < kParsedKinds; ++k)
            if (k != 13)
                kinds[kKindNames[k]] = k;
        kinds[kOlderMixedName] = 13;
        return kinds;
    }();
    if (name == nullptr)
        return kFallbackKind;
    // An unknown name is not reported; the caller gets 7 and cannot tell it from a parsed
    // "eighths".
    const auto found = s_Kinds.find(KestromStringToUTF8(name));
    return found == s_Kinds.end() ? kFallbackKind : found->second;
}

namespace
{
const KestromImageRegistrar s_PieceSpecRegistrar([] { PieceSpec::ManagedClass(); });
} // namespace
