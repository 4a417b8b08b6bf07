// ScriptMapper: its serialized form and the lookup of shaders by name.
#include "Runtime/Graphics/Shaders/ScriptMapper.h"

#include "Runtime/Graphics/Shaders/OldShaderNames.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
// A shader whose hide flags hold all of these never replaces a shader already found by name:
// it is an internal copy that must not shadow the one the project registered.
const uint32_t kHiddenShaderFlags = 61;
// With this transfer option the shader list is left out unless the shaders are preloaded.
const TransferInstructionFlags kShaderListOnlyWhenPreloading = 0x2;
} // namespace

void NameToObjectMap::Add(const PPtr<Shader>& shader, const core::string& name)
{
    m_ObjectToName[shader] = name;
    Rebuild();
}

void NameToObjectMap::Rebuild()
{
    m_NameToObject.clear();
    for (const auto& entry : m_ObjectToName)
        m_NameToObject.insert(std::make_pair(entry.second, entry.first));
}

Shader* NameToObjectMap::FindByExactName(const core::string& name) const
{
    Shader* found = nullptr;
    auto range = m_NameToObject.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        Shader* shader = it->second;
        if (shader == nullptr)
            continue;
        if (found != nullptr && (shader->GetHideFlags() & kHiddenShaderFlags) == kHiddenShaderFlags)
            continue;
        found = shader;
    }
    return found;
}

template <class TransferFunction> void NameToObjectMap::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ObjectToName, "m_ObjectToName");
}

INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(NameToObjectMap)

ObjectTypeInfo ScriptMapper::s_TypeRecord;

ScriptMapper::ScriptMapper(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

ScriptMapper::~ScriptMapper() = default;

template <class TransferFunction> void ScriptMapper::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    // Decided on the value held before m_PreloadShaders itself is transferred: a read decides on
    // the manager's own value (false after construction), not on the one it is about to read.
    const bool skipShaders = (transfer.GetFlags() & kShaderListOnlyWhenPreloading) != 0 && !m_PreloadShaders;
    if (!skipShaders)
    {
        transfer.Transfer(m_Shaders, "m_Shaders");
        if constexpr (TransferFunction::IsReading())
            m_Shaders.Rebuild();
    }
    transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
}

IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)

Shader* ScriptMapper::FindShader(const core::string& name) const
{
    if (Shader* shader = m_Shaders.FindByExactName(name))
        return shader;
    const char* translated = TranslateOldShaderName(name.c_str());
    return translated != nullptr ? m_Shaders.FindByExactName(core::string(translated)) : nullptr;
}

ScriptMapper* GetScriptMapper()
{
    return static_cast<ScriptMapper*>(GetManagerFromTable(kScriptMapperSlot));
}

void RegisterScriptMapperClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        ScriptMapper::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), "ScriptMapper", "", kClassIDScriptMapper,
        sizeof(ScriptMapper), &ProduceObjectOfClass<ScriptMapper>, false, true));
}

static ClassRegistrar s_ScriptMapperRegistrar(&RegisterScriptMapperClass);
