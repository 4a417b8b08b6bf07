// Type records added while a file is opened: records that objects move to when
// their class differs from their record's, and the classes that old data names
// under retired class IDs.
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Serialize/Persistence/SerializedFile.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

static const int64_t kBuiltinExtraScriptPathID = 12000;

static int32_t ClassIDOf(const ObjectTypeInfo* type)
{
    return type != nullptr ? type->classID : -1;
}

uint32_t SerializedFile::AppendTypeRecord(const FileTypeRecord& record, int32_t source)
{
    m_Types.push_back(record);
    m_TypeRecordSources.push_back(source);
    return uint32_t(m_Types.size() - 1);
}

// A record derived from a source of another class is never shared with records
// of other origins; it is shared with the records derived from the same source
// for the same values, so that every migrated object does not add (and copy a
// tree into) a record of its own.
uint32_t SerializedFile::FindOrAddTypeRecord(const ObjectTypeInfo* type, bool isStripped, int16_t scriptTypeIndex,
                                             int64_t sourceRecord)
{
    const int32_t classID = ClassIDOf(type);
    const bool otherClassSource = sourceRecord >= 0 && ClassIDOf(m_Types[sourceRecord].type) != classID;
    for (size_t i = 0; i < m_Types.size(); ++i)
    {
        const FileTypeRecord& candidate = m_Types[i];
        if (ClassIDOf(candidate.type) != classID || candidate.isStripped != isStripped ||
            candidate.scriptTypeIndex != scriptTypeIndex)
            continue;
        if (otherClassSource && m_TypeRecordSources[i] != int32_t(sourceRecord))
            continue;
        return uint32_t(i);
    }

    FileTypeRecord record;
    record.type = type;
    record.isStripped = isStripped;
    record.layoutCheckPending = true;
    record.scriptTypeIndex = scriptTypeIndex;
    record.typeTree = nullptr;
    record.layoutState = kSerializedFileLayoutUnknown;
    if (sourceRecord >= 0 && m_Types[sourceRecord].oldTypeHash.IsValid())
    {
        const FileTypeRecord& source = m_Types[sourceRecord];
        record.oldTypeHash = source.oldTypeHash;
        if (source.typeTree != nullptr)
            record.typeTree = EngineNew<TypeTree>(kMemTypeTree, *source.typeTree);
    }
    return AppendTypeRecord(record, int32_t(sourceRecord));
}

// Behaviours whose script is the built-in extra resources' script 12000 are
// objects of the class that replaced them.
static bool IsBuiltinExtraBehaviour(const FileTypeRecord& record, const dynamic_array<ScriptTypeRef>& scripts,
                                    const SerializedFile::ExternalRefs& externals)
{
    if (record.scriptTypeIndex < 0 || size_t(record.scriptTypeIndex) >= scripts.size())
        return false;
    const ScriptTypeRef& script = scripts[record.scriptTypeIndex];
    if (script.fileIndex < 1 || size_t(script.fileIndex) > externals.size() ||
        script.pathID != kBuiltinExtraScriptPathID)
        return false;
    const FileIdentifier& external = externals[size_t(script.fileIndex) - 1];
    return external.pathName == core::string("library/orvix default resources") || external.guid == GUID(0, 0, 14, 0);
}

static int32_t MigratedClassID(int32_t classID)
{
    switch (classID)
    {
    case 241:
        return 240;
    case 243:
        return 273;
    case 245:
        return 272;
    case 1011:
    case 1012:
        return 319;
    case 1046:
    case 1052:
    case 1053:
    case 1054:
        return 1055;
    default:
        return 0;
    }
}

void SerializedFile::ApplyClassMigrations()
{
    for (FileObjectRecord& object : m_Objects)
    {
        // Copies: adding a record may move the table.
        const FileTypeRecord record = m_Types[object.typeIndex];
        if (record.type == nullptr)
            continue;
        const int32_t classID = record.type->classID;
        int32_t newClassID = MigratedClassID(classID);
        if (classID == kMonoBehaviourClassID && IsBuiltinExtraBehaviour(record, m_ScriptTypes, m_ExternalRefs))
            newClassID = kBuiltinExtraBehaviourClassID;
        if (newClassID != 0)
            object.typeIndex =
                FindOrAddTypeRecord(TypeFromClassID(newClassID), record.isStripped, -1, object.typeIndex);
        else if (classID < -1)
            object.typeIndex = FindOrAddTypeRecord(nullptr, record.isStripped, -1, object.typeIndex);
    }
}
