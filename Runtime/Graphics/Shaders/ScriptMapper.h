#pragma once
// ScriptMapper (manager slot 4): the project's shaders by name, for lookups by scripts,
// materials, the GUI default materials and pass reuse. Old built-in names are translated.
#include <cstring>
#include <map>

#include "Runtime/Core/Containers/stl_allocator.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class Shader;

// Byte-wise; a prefix sorts before the longer name.
struct ShaderNameLess
{
    bool operator()(const core::string& a, const core::string& b) const
    {
        const size_t common = a.size() < b.size() ? a.size() : b.size();
        const int order = std::memcmp(a.c_str(), b.c_str(), common);
        return order != 0 ? order < 0 : a.size() < b.size();
    }
};

struct ShaderReferenceLess
{
    bool operator()(const PPtr<Shader>& a, const PPtr<Shader>& b) const
    {
        return a.GetInstanceID() < b.GetInstanceID();
    }
};

// The stored shader list, and the lookup by name derived from it whenever it is read.
struct NameToObjectMap
{
    typedef std::map<PPtr<Shader>, core::string, ShaderReferenceLess,
                     stl_allocator<std::pair<const PPtr<Shader>, core::string>, kMemShader>>
        ObjectToName;
    typedef std::multimap<core::string, PPtr<Shader>, ShaderNameLess,
                          stl_allocator<std::pair<const core::string, PPtr<Shader>>, kMemShader>>
        NameToObject;

    ObjectToName m_ObjectToName;
    NameToObject m_NameToObject;

    void Add(const PPtr<Shader>& shader, const core::string& name);
    void Rebuild();
    // The shader registered under exactly this name; see ScriptMapper::FindShader.
    Shader* FindByExactName(const core::string& name) const;

    static const char* GetTypeString() { return "NameToObjectMap"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class ScriptMapper : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(ScriptMapper)
public:
    ScriptMapper(MemoryLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    // Registers a shader under a name (several may share one).
    void AddShader(const PPtr<Shader>& shader, const core::string& name) { m_Shaders.Add(shader, name); }
    // The shader registered under the name, else under its translation as an old built-in name,
    // else null. Among shaders sharing a name the last in reference order wins, except that a
    // shader with all of the hide flags 61 never replaces one already found.
    Shader* FindShader(const core::string& name) const;

    const NameToObjectMap::ObjectToName& GetShaders() const { return m_Shaders.m_ObjectToName; }
    bool GetPreloadShaders() const { return m_PreloadShaders; }
    void SetPreloadShaders(bool preload) { m_PreloadShaders = preload; }

protected:
    ~ScriptMapper() override;

private:
    NameToObjectMap m_Shaders;
    bool m_PreloadShaders = false;
};

// The manager in slot 4; null before it is loaded.
ScriptMapper* GetScriptMapper();
void RegisterScriptMapperClass();
