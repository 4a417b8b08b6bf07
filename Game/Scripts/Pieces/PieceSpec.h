#pragma once
// The designer's setting of a piece's amount: numerator over denominator, the set of allowed
// fractions it snaps to (one of 22 kinds), and how its label shows it. Serializable, edited with
// the piece.
#include <cstdint>

#include "StandIns/Kestrom/KestromLayout.h"

struct PieceSpec : KestromObject
{
    int32_t numerator;
    int32_t denominator;
    int32_t cutLimit;
    bool wholeAsDigit;
    bool includeBase;
    int32_t unusedSetting;
    bool showSymbol;
    float unusedScale;
    int32_t anchorMode;
    int32_t kind;

    static constexpr int32_t kKindCount = 22;
    // Kind 7's name stands for a kind outside 0..21.
    static constexpr int32_t kFallbackKind = 7;

    static KestromClass* ManagedClass();
    static PieceSpec* New();
    void Construct();

    // The allowed set's name in the fraction table; kinds 12 and 13 share one, kind 1 names the base.
    KestromString* GetSetName() const;
    static const char* SetNameOfKind(int32_t kind);
    // The kind of a set name: 12 for the shared name, 13 for the older name of that set, 7 for any
    // other (kinds 18 to 21 included).
    static int32_t ParseKind(KestromString* name);
};
static_assert(sizeof(PieceSpec) == 56, "the settings follow the header in order");
