// Reads the allowed-fraction document and answers copies of its sets.
#include "Game/Scripts/Amounts/FractionTable.h"

#include <string>

#include "Game/Scripts/Amounts/FloatCompare.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Resources.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TextAsset.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromParse.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/Kestrom/KestromXml.h"

const char* const FractionTable::kResourcePath = "game/fractions";
const char* const FractionTable::kBaseSetName = "base";

namespace
{
// The two paths with a leading slash select from the document root; the next two are relative, to
// a set node and to its entries container.
const char* const kDefaultSetPath = "/fractions/default";
const char* const kSetPath = "/fractions/set";
const char* const kEntriesPath = "entries";
const char* const kEntryPath = "fraction";
const char* const kNameAttribute = "name";
const char* const kNumeratorAttribute = "numerator";
const char* const kDenominatorAttribute = "denominator";

// Filled in when FractionTable::ManagedClass first builds the class and null until then.
KestromField* s_InstanceField = nullptr;

// An attribute the document must have: its absence is the null reference a script would hit.
KestromString* RequiredAttribute(const KestromXmlNode& node, const char* name)
{
    // Callers pass the result of a node lookup straight in, so a missing element ends in the same
    // exception as a missing attribute.
    if (node.IsNull())
        KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
    KestromString* value = node.GetAttribute(name);
    if (value == nullptr)
        KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
    return value;
}

// Compares the text and not the pointers, because equal names can be separate string objects. Case
// matters.
bool SameText(const KestromString* a, const KestromString* b)
{
    return KestromStringToUTF8(a) == KestromStringToUTF8(b);
}
} // namespace

KestromClass* AllowedSet::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<AllowedSet>(GameImage(), "", "AllowedSet", nullptr)
                                       .Field<&AllowedSet::name>("name", kKestromFieldPrivate)
                                       .Field<&AllowedSet::entries>("entries", kKestromFieldPrivate)
                                       .Done();
    return s_Class;
}

AllowedSet* AllowedSet::New(KestromString* name)
{
    auto* set = static_cast<AllowedSet*>(KestromAllocateObject(ManagedClass()));
    set->name = name;
    set->entries = ManagedList<Fraction>::New();
    return set;
}

KestromClass* FractionTable::ManagedClass()
{
    // The static field is added inside the same one-time initializer, so s_InstanceField is set
    // whenever the class exists.
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<FractionTable>(GameImage(), "", "FractionTable", nullptr)
                                  .Field<&FractionTable::sets>("sets", kKestromFieldPrivate)
                                  .Field<&FractionTable::defaultSetName>("defaultSetName", kKestromFieldPrivate)
                                  .Method<&FractionTable::get_Instance>("get_Instance")
                                  .Method<&FractionTable::GetSet>("GetSet")
                                  .Method<&FractionTable::Load>("Load")
                                  .Method<&FractionTable::CompareByValue>("CompareByValue")
                                  .Done();
        s_InstanceField = AddManagedStaticField<KestromObject*>(klass, "s_Instance");
        return klass;
    }();
    return s_Class;
}

FractionTable* FractionTable::New()
{
    auto* table = static_cast<FractionTable*>(KestromAllocateObject(ManagedClass()));
    table->sets = ManagedList<AllowedSet>::New();
    return table;
}

FractionTable* FractionTable::get_Instance()
{
    // Called for its side effect: the next line reads through s_InstanceField, which is null until
    // the class has been built.
    ManagedClass();
    KestromObject*& instance = ManagedStatic<KestromObject*>(s_InstanceField);
    if (instance == nullptr)
    {
        FractionTable* table = New();
        table->Load();
        // Stored only once Load has returned. If reading the document raises, the instance stays
        // null and the next call starts over with a new table.
        instance = table;
    }
    return static_cast<FractionTable*>(instance);
}

// Makes the next get_Instance read the document again. The test covers a call made before the
// class was built, when there is no static field to clear.
void FractionTable::ClearInstance()
{
    if (s_InstanceField != nullptr)
        ManagedStatic<KestromObject*>(s_InstanceField) = nullptr;
}

// A linear search that answers null when nothing matches. LoadFromText keeps the names unique, so
// the first match is the only one.
AllowedSet* FractionTable::FindSet(const KestromString* name) const
{
    for (int32_t i = 0; i < sets->Count(); ++i)
        if (SameText((*sets)[i]->name, name))
            return (*sets)[i];
    return nullptr;
}

ManagedList<Fraction>* FractionTable::GetSet(KestromString* name, bool includeBase)
{
    if (name == nullptr || KestromStringToUTF8(name).empty())
        name = defaultSetName;
    // New assigns no default name; that comes with LoadFromText. The name can therefore still be
    // null here and must not reach the text comparison.
    AllowedSet* set = name == nullptr ? nullptr : FindSet(name);
    if (set == nullptr)
        KestromThrowCorlib("Exception",
                           ("No allowed-fraction set is named " + (name ? KestromStringToUTF8(name) : "")).c_str());
    // Callers get a list of their own, so adding or removing entries leaves the table as it is.
    // The Fraction objects inside are still shared with it.
    auto* result = ManagedList<Fraction>::New();
    for (int32_t i = 0; i < set->entries->Count(); ++i)
        result->Add((*set->entries)[i]);
    if (includeBase)
    {
        Fraction* first = (*result)[0];
        AllowedSet* base = FindSet(KestromStringFromUTF8(kBaseSetName));
        if (base == nullptr)
            KestromThrowCorlib("Exception", (std::string("No allowed-fraction set is named ") + kBaseSetName).c_str());
        // The base entries below the set's smallest go in front, in base order.
        auto* merged = ManagedList<Fraction>::New();
        // With a base of 0, 1/8, 1/2 and a set that starts at 1/4, the result begins 0, 1/8, 1/4.
        // Stopping at the first base entry that is not smaller relies on the ascending order
        // LoadFromText leaves, and keeps an entry equal to the set's smallest from appearing
        // twice.
        for (int32_t i = 0; i < base->entries->Count() && (*base->entries)[i]->value < first->value; ++i)
            merged->Add((*base->entries)[i]);
        for (int32_t i = 0; i < result->Count(); ++i)
            merged->Add((*result)[i]);
        result = merged;
    }
    return result;
}

void FractionTable::Load()
{
    auto* asset = OrvixEngine::Resources::Load<OrvixEngine::TextAsset>(KestromStringFromUTF8(kResourcePath));
    if (asset == nullptr)
        KestromThrowCorlibIn("System.IO", "FileNotFoundException",
                             "The allowed-fraction table is missing: fractions.xml");
    LoadFromText(asset->get_text());
}

void FractionTable::LoadFromText(KestromString* text)
{
    KestromXmlDocument document;
    document.LoadXml(text);
    defaultSetName = RequiredAttribute(document.SelectSingleNode(kDefaultSetPath), kNameAttribute);
    // Cleared once for the whole document: a 0 or 1 listed by any set read so far means no later
    // set gets one added.
    bool hasZero = false;
    bool hasOne = false;
    for (const KestromXmlNode& setNode : document.SelectNodes(kSetPath))
    {
        AllowedSet* set = AllowedSet::New(RequiredAttribute(setNode, kNameAttribute));
        // A later set replaces an earlier one of the same name. The search has to run before the
        // new set is added, or it could find the new set itself.
        if (AllowedSet* earlier = FindSet(set->name))
            sets->Remove(earlier);
        sets->Add(set);
        const KestromXmlNode container = setNode.SelectSingleNode(kEntriesPath);
        if (container.IsNull())
            KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
        for (const KestromXmlNode& entry : container.SelectNodes(kEntryPath))
        {
            Fraction* fraction = Fraction::New(KestromParseInt32(RequiredAttribute(entry, kNumeratorAttribute)),
                                               KestromParseInt32(RequiredAttribute(entry, kDenominatorAttribute)));
            // Exact comparison is enough, because Fraction::Construct assigns exactly 0.0 to a
            // zero numerator and exactly 1.0 to equal parts; 4/4 therefore counts as a listed 1.
            hasZero = hasZero || fraction->value == 0.0;
            hasOne = hasOne || fraction->value == 1.0;
            set->entries->Add(fraction);
        }
        // Adding 0/1 does not set the flag, so each set gets its own zero until one is listed in
        // the document. The same holds for the added 1/1 below.
        if (!hasZero)
        {
            auto* withZero = ManagedList<Fraction>::New();
            withZero->Add(Fraction::New(0, 1));
            for (int32_t i = 0; i < set->entries->Count(); ++i)
                withZero->Add((*set->entries)[i]);
            set->entries = withZero;
        }
        if (!hasOne)
            set->entries->Add(Fraction::New(1, 1));
        // Fraction::NearestAllowed and the merge in GetSet both walk the entries in ascending
        // order, while the document may list them in any. Listed as 1/2, 1/4 with both ends added,
        // a set becomes 0, 1/4, 1/2, 1.
        set->entries->Sort(&FractionTable::CompareByValue);
    }
}

// Values less than 0.001 apart count as equal: 333/1000 and 1/3 differ by about 0.0003 and compare
// as 0, so this function does not settle which of them comes first.
int32_t FractionTable::CompareByValue(Fraction* a, Fraction* b)
{
    if (FloatCompare::NearlyEqual(a->value, b->value))
        return 0;
    return a->value < b->value ? -1 : 1;
}

namespace
{
// Building the table's class here also creates its static instance field; the document itself is
// not read until get_Instance is first called.
const KestromImageRegistrar s_FractionTableRegistrar(
    []
    {
        AllowedSet::ManagedClass();
        FractionTable::ManagedClass();
    });
} // namespace
