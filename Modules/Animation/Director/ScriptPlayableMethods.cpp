// The script method cache of playables and the callback call.
#include "Modules/Animation/Director/ScriptPlayableMethods.h"

#include "Modules/Animation/Director/DirectorHandles.h"
#include "Modules/Animation/Director/PlayableFrameData.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingClassLookup.h"
#include "Runtime/Mono/ScriptingInvocation.h"

// Finds which callbacks a behaviour class defines, stores them as a method set and hands out a
// 16-bit id for it, then calls single callbacks on the managed object. GetScriptMethods searches
// once and caches the id by class; GetMethods turns the id back into the set, and Clear outdates
// the ids by moving the generation on. The names must keep the order of ScriptPlayableCallback, as
// the position here is the index into the set.
static const char* const kCallbackNames[kScriptPlayableCallbackCount] = {
    "PrepareFrame",    "ProcessFrame",     "OnPlayableDestroy", "OnPlayableCreate",
    "OnBehaviourPlay", "OnBehaviourPause", "OnGraphStart",      "OnGraphStop",
};

// Ids are 16-bit: (index + 1) * 4 + generation must stay below 32768.
static const size_t kMaxMethodSets = 8190;

int16_t ScriptPlayableMethodCache::GetScriptMethods(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return -1;
    std::map<ScriptingClassPtr, int16_t>::const_iterator found = m_Classes.find(klass);
    if (found != m_Classes.end())
        return found->second;

    // The behaviour base defines every method as an empty virtual; only what derived classes
    // define counts.
    ScriptingClassPtr behaviour = GetCoreScriptingClasses().playableBehaviour;
    ScriptingClassPtr stop = klass;
    // Ends at the behaviour base, or at null when the class does not derive from it.
    while (stop != nullptr && stop != behaviour)
        stop = GetScriptingClassParent(stop);

    ScriptingClassPtr normalised = SkipGenericDefinitionBases(klass, stop);
    found = m_Classes.find(normalised);
    if (found != m_Classes.end())
        return found->second;

    ScriptPlayableMethods set;
    bool any = false;
    for (int32_t i = 0; i < kScriptPlayableCallbackCount; ++i)
    {
        set.methods[i] = FindScriptingMethodUpTo(kCallbackNames[i], normalised, stop);
        any = any || set.methods[i] != nullptr;
    }
    int16_t id = -1;
    if (any && m_Sets.size() < kMaxMethodSets)
    {
        m_Sets.push_back(set);
        // The size is read after the push, so it already is index + 1. The first set in generation
        // 2 gets 1 * 4 + 2 = 6, and the largest id is 8190 * 4 + 3 = 32763.
        id = int16_t(int32_t(m_Sets.size()) * 4 + m_Generation);
    }
    // An id of -1 is stored as well, so a class without callbacks is not searched again.
    m_Classes[klass] = id;
    return id;
}

const ScriptPlayableMethods& ScriptPlayableMethodCache::GetMethods(int16_t id) const
{
    // The sign test is needed because -1 & 3 is 3 and would pass as generation 3. For id 6 the low
    // bits give generation 2, and 6 >> 2 minus 1 gives index 0.
    if (id <= 0 || (id & 3) != m_Generation)
        return m_Empty;
    const size_t index = size_t(id >> 2) - 1;
    return index < m_Sets.size() ? m_Sets[index] : m_Empty;
}

void ScriptPlayableMethodCache::Clear()
{
    m_Classes.clear();
    m_Sets.clear();
    // Kept within 0 to 3 because an id has just two bits for it.
    m_Generation = (m_Generation + 1) & 3;
}

void InvokeScriptPlayableMethod(ScriptingMethodPtr method, ScriptingObjectPtr target, const PlayableHandle& handle,
                                const ScriptFrameData* frame, bool withPlayerData, ScriptingObjectPtr playerData)
{
    if (method == nullptr || target == nullptr)
        return;
    // The arguments are passed by address, so these copies must live until Invoke returns; the
    // caller's own records are never handed out.
    PlayableHandle handleArgument = handle;
    ScriptFrameData frameArgument = frame != nullptr ? *frame : ScriptFrameData{};
    ScriptingInvocation invocation(target, method);
    invocation.arguments.AddStruct(&handleArgument);
    if (frame != nullptr)
        invocation.arguments.AddStruct(&frameArgument);
    if (withPlayerData)
        invocation.arguments.AddObject(playerData);
    invocation.logException = true;
    invocation.Invoke(nullptr);
}
