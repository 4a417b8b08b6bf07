// The two old save forms' records.
#include "Game/Scripts/Flow/LegacySaves.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

// Describes the two old save forms to the managed runtime, so that LegacyImport can have
// JsonText::Deserialize build them. Each description is made on first request and reused
// afterwards, and the registrar at the end requests both.
KestromClass* AndroidLegacySave::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<AndroidLegacySave>(GameImage(), "", "AndroidLegacySave", nullptr)
            .Field<&AndroidLegacySave::version>("version")
            .Field<&AndroidLegacySave::currentLevel>("currentLevel")
            .Field<&AndroidLegacySave::record>("record")
            .Field<&AndroidLegacySave::unlockedJson>("unlockedJson")
            .Field<&AndroidLegacySave::completedJson>("completedJson")
            .Done();
    return s_Class;
}

// Differs from the Android form in its tail: one unlockedText, which the import merely searches
// for the last level's name, in place of two JSON texts that version 6 parses into flags.
KestromClass* IosLegacySave::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<IosLegacySave>(GameImage(), "", "IosLegacySave", nullptr)
                                       .Field<&IosLegacySave::version>("version")
                                       .Field<&IosLegacySave::currentLevel>("currentLevel")
                                       .Field<&IosLegacySave::record>("record")
                                       .Field<&IosLegacySave::unlockedText>("unlockedText")
                                       .Done();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_LegacySavesRegistrar(
    []
    {
        AndroidLegacySave::ManagedClass();
        IosLegacySave::ManagedClass();
    });
} // namespace
