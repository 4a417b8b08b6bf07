#pragma once
// MonoBehaviour (class ID 114): the engine object behind every managed script,
// a component on a game object or the native side of a scriptable object. It
// refers to its script asset, shares the class's script cache, owns the
// managed instance (its wrapper) and serializes its own fields followed by the
// script's managed fields.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Behaviours/BehaviourListNode.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

struct MonoScriptCache;
class AudioCustomFilter;
class MonoScript;
namespace FMOD
{
class DSP;
}
struct Coroutine;
struct MessageData;

class MonoBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(MonoBehaviour)
public:
    MonoBehaviour(MemoryLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    // Object.
    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    void ResetFromContext() override;
    bool IsScriptInstanceWrapper() const override { return true; }
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool HasPerInstanceLayout() const override { return true; }
    // Component and Behaviour.
    void WillDestroy() override;
    void Deactivate(int32_t mode) override;
    void Update() override { CallUpdateMethod(0); }
    void LateUpdate() override { CallUpdateMethod(1); }
    void FixedUpdate() override { CallUpdateMethod(2); }

    // The managed instance (null without one) and whether its native side is
    // still this behaviour: a script may destroy its own object in any call.
    ScriptingObjectPtr GetInstance() const;
    bool IsInstanceAlive() const;

    ScriptingClassPtr GetClass() const;
    int32_t GetScriptType() const;
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    ScriptingMethodPtr GetMethod(int32_t slot) const;
    int32_t GetScriptInstanceID() const { return m_Script; }
    core::string GetScriptFullClassName() const;
    core::string GetScriptClassName() const;
    bool IsScriptableObject() const;
    bool IsStateMachineBehaviour() const;

    void SetScript(int32_t scriptID, ScriptingObjectPtr existingInstance);
    void SetScriptFromClass(ScriptingClassPtr klass, ScriptingObjectPtr existingInstance);
    void CopyScriptFrom(const MonoBehaviour& source);
    void RebuildInstance(ScriptingClassPtr klass, ScriptingObjectPtr existingInstance, MonoScript* script);
    void RebuildFromScript(ScriptingClassPtr klass, ScriptingObjectPtr existingInstance);
    // Produced from a file whose type names the script (null while it is not loaded): the
    // behaviour takes the ID and, with a script, its instance, which reading its data keeps.
    void TakeStoredScript(int32_t scriptID, MonoScript* script);
    bool IsScriptUsable(int32_t scriptID) const;
    void ReportMissingScript() const;

    // Life cycle.
    void CallAwake();
    void StartIfNeeded();
    void CallUpdateMethod(int32_t slot);
    bool WillUnloadScriptableObject();
    bool DidAwake() const { return m_DidAwake != 0; }
    bool DidStart() const { return m_DidStart != 0; }
    static int DelayedStartCall(Object* object, void* userData);
    // Called by the render manager for each entry of its render-object list.
    void CallOnRenderObject();
    // Called by the immediate-mode GUI module; false without instance or OnGUI.
    virtual bool DoGUI(int32_t useLayout, ScriptingObjectPtr skin, int32_t display);
    int32_t GetUseGUILayout() const { return m_UseGUILayout; }
    // Whether the behaviour's GUI calls get the automatic layout (on at construction); no managed
    // property sets it yet, so only tests turn it off.
    void SetUseGUILayout(bool use) { m_UseGUILayout = use ? 1 : 0; }
    int32_t GetGUITargetDisplayMask() const { return m_GUITargetDisplayMask; }
    // The render manager's list this behaviour's render-object node joins while
    // registered; installed by the rendering layer (null: no render manager).
    static void SetRenderObjectList(BehaviourListNode* head);

    // Calls a parameterless method with this behaviour as the log context;
    // true when it ran without a managed exception.
    bool CallMethodInactive(ScriptingMethodPtr method);
    // A parameterless method of that name in the class or its bases; true when found.
    bool CallMethodInactiveByName(const char* name);
    ScriptingMethodPtr FindMethod(const char* name) const;
    // One argument, converted where a conversion is known (see the calls file).
    ScriptingObjectPtr InvokeMethodWithArgument(ScriptingMethodPtr method, ScriptingObjectPtr argument,
                                                ScriptingExceptionPtr* exception);
    uint32_t GetSupportedMessages() override;
    static void HandleNotifyMessage(Object* receiver, int32_t messageID, MessageData& data);
    static bool CanHandleNotifyMessage(Object* receiver, int32_t messageID, MessageData& data);
    // Calls the method (with the argument when it takes one); an enumerator it
    // returns is started as a coroutine (its record, when still running, in started).
    ScriptingObjectPtr InvokeMethodOrCoroutineChecked(ScriptingMethodPtr method, ScriptingObjectPtr argument,
                                                      Coroutine** started = nullptr);

    // Coroutines. The list runs newest first; stopping walks from the oldest.
    bool CreateCoroutine(ScriptingObjectPtr enumerator, ScriptingMethodPtr method, Coroutine*& coroutine);
    ScriptingObjectPtr StartCoroutineByName(const char* name, ScriptingObjectPtr argument);
    ScriptingObjectPtr StartCoroutineFromEnumerator(ScriptingObjectPtr enumerator);
    void StopCoroutineByName(const char* name);
    void StopCoroutineByEnumerator(ScriptingObjectPtr enumerator);
    void StopCoroutine(Coroutine* coroutine);
    void StopAllCoroutines();
    Coroutine*& GetCoroutineListHead() { return m_Coroutines; }
    void LinkCoroutine(Coroutine* coroutine);
    void UnlinkCoroutine(Coroutine* coroutine);

    // Script audio filters, through the audio module: the DSP is made the first time it is asked for
    // while the class has "OnAudioFilterRead" and the game object is active; it is bypassed while
    // the behaviour is not active and enabled, and the filter goes with the behaviour's cleanup.
    FMOD::DSP* GetOrCreateAudioFilterDSP();
    FMOD::DSP* GetAudioFilterDSP() const;
    void SetAudioFilterBypass(bool bypass);
    AudioCustomFilter* GetAudioCustomFilter() const { return m_AudioCustomFilter; }

protected:
    ~MonoBehaviour() override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;

private:
    void AddToManagerLists();
    void CallWhileGameObjectActive(ScriptingMethodPtr method);
    void UnlinkNodes();
    void ReleaseInstanceAndCache();
    void DestroyAudioFilter();

    int32_t m_Script = 0;
    core::string m_Name;
    MonoScriptCache* m_ScriptCache = nullptr;
    const ScriptingMethodPtr* m_Methods = nullptr;
    Coroutine* m_Coroutines = nullptr;
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    BehaviourListNode m_GUINode;
    BehaviourListNode m_RenderObjectNode;
    int32_t m_GUITargetDisplayMask = 1;
    uint8_t m_DidAwake = 0;
    uint8_t m_DidStart = 0;
    uint8_t m_UseGUILayout = 1;
    uint8_t m_DidDestroy = 0;
    AudioCustomFilter* m_AudioCustomFilter = nullptr;
};

// SetDefaultValues, ResetFromContext, then AwakeAfterLoad(4) when asked.
void ResetAndAwakeObject(Object& object, bool awake);

void RegisterMonoBehaviourClass();
