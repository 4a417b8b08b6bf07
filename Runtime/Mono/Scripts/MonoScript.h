#pragma once
// MonoScript (class ID 115): the script asset naming one managed class
// (assembly, namespace, class) and its execution order. After loading it
// resolves the class through the scripting manager and holds the class's
// shared script cache.
#include <cstdint>

#include "Runtime/Core/Hashing/Hash128.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Mono/Scripts/TextAsset.h"

struct MonoScriptCache;

class MonoScript : public TextAsset
{
    DECLARE_OBJECT_CLASS(MonoScript)
public:
    MonoScript(MemoryLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    void PrepareOnLoadThread() override;
    bool SkipReferenceTracking() const override { return true; }
    virtual const core::string& GetScriptClassName() const { return m_ClassName; }

    ScriptingClassPtr GetClass() const;
    int32_t GetScriptType() const;
    core::string GetScriptFullClassName() const;
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    const core::string& GetNamespace() const { return m_Namespace; }
    const core::string& GetAssemblyName() const { return m_AssemblyName; }
    bool IsEditorScript() const { return m_IsEditorScript; }

    void Rebuild();
    void ReleaseScriptCache();
    // Also enters the script into the scripting manager's script list.
    void Init(const core::string& text, const core::string& className, const core::string& nameSpace,
              const core::string& assemblyName, bool isEditorScript);
    void InitFromClass(ScriptingClassPtr klass);

protected:
    ~MonoScript() override;

private:
    int32_t m_ExecutionOrder = 0;
    Hash128 m_PropertiesHash;
    MonoScriptCache* m_ScriptCache = nullptr;
    core::string m_ClassName;
    core::string m_Namespace;
    core::string m_AssemblyName;
    bool m_IsEditorScript = false;
};

// A script asset for a class that has none, resolved at once.
MonoScript* CreateMonoScriptForClass(ScriptingClassPtr klass);
// Over the scripting manager's script list, in order; IDs that do not resolve are skipped.
MonoScript* FindMonoScriptForClass(ScriptingClassPtr klass);
// "C" matches a class C in any namespace; "A.B.C" class C in namespace A.B.
MonoScript* FindMonoScriptByClassName(const core::string& name);
// "Outer/Inner" for nested classes, from the outermost down.
core::string GetNestedClassPath(ScriptingClassPtr klass);

void RegisterMonoScriptClass();
