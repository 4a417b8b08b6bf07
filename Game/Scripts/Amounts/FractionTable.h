#pragma once
// The table of allowed fractions, by set name, read once from the text asset "game/fractions":
//   <fractions><default name="..."/><set name="..."><entries><fraction numerator="1" denominator="2"/>
// Every set is sorted by value and holds 0 and 1 unless the document listed them (see Load).
#include "Game/Scripts/Amounts/Fraction.h"

struct KestromString;

struct AllowedSet : KestromObject
{
    KestromString* name;
    ManagedList<Fraction>* entries;

    static KestromClass* ManagedClass();
    static AllowedSet* New(KestromString* name);
};
static_assert(sizeof(AllowedSet) == 32, "name and entries follow the header");

struct FractionTable : KestromObject
{
    ManagedList<AllowedSet>* sets;
    KestromString* defaultSetName;

    static const char* const kResourcePath;
    // The set that the include-base option puts in front of a set's smallest entry.
    static const char* const kBaseSetName;

    static KestromClass* ManagedClass();
    static FractionTable* New();
    // Loaded on first use and published only once whole: a failed load raises again next time.
    static FractionTable* get_Instance();
    static void ClearInstance();

    // A copy of the named set (null or empty: the default set); an unknown name raises.
    ManagedList<Fraction>* GetSet(KestromString* name, bool includeBase);
    // From the text asset through the resources; a missing asset raises FileNotFoundException.
    void Load();
    // From the document's text; malformed XML, a missing element or attribute or a bad number raise.
    void LoadFromText(KestromString* text);
    static int32_t CompareByValue(Fraction* a, Fraction* b);

private:
    AllowedSet* FindSet(const KestromString* name) const;
};
static_assert(sizeof(FractionTable) == 32, "sets and the default set's name follow the header");
