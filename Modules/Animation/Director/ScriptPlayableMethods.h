#pragma once
// The script callbacks of playables bound to managed behaviours: the eight methods a behaviour class
// may define, resolved once per class into a method set whose id the playable keeps, and the call.
#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/ScriptingTypes.h"

struct PlayableHandle;
struct ScriptFrameData;

enum ScriptPlayableCallback : int32_t
{
    kScriptPlayablePrepareFrame = 0,
    kScriptPlayableProcessFrame,
    kScriptPlayableOnPlayableDestroy,
    kScriptPlayableOnPlayableCreate,
    kScriptPlayableOnBehaviourPlay,
    kScriptPlayableOnBehaviourPause,
    kScriptPlayableOnGraphStart,
    kScriptPlayableOnGraphStop,
    kScriptPlayableCallbackCount,
};

struct ScriptPlayableMethods
{
    ScriptingMethodPtr methods[kScriptPlayableCallbackCount] = {};
};

// Method-set ids: 0 not resolved, -1 a class with none of the methods, else (index + 1) * 4 plus the
// cache generation, so a clear makes every id held before stale.
class ScriptPlayableMethodCache
{
public:
    ScriptPlayableMethodCache() : m_Sets(kMemDirector) {}

    int16_t GetScriptMethods(ScriptingClassPtr klass);
    // The empty set for 0, -1 and stale ids.
    const ScriptPlayableMethods& GetMethods(int16_t id) const;
    void Clear();
    int32_t GetGeneration() const { return m_Generation; }

private:
    std::map<ScriptingClassPtr, int16_t> m_Classes;
    dynamic_array<ScriptPlayableMethods> m_Sets;
    ScriptPlayableMethods m_Empty;
    int32_t m_Generation = 0;
};

// The call of one callback on the behaviour object: the playable's handle, then the frame record
// when given, then the player data when asked. A managed exception is logged and the call returns.
void InvokeScriptPlayableMethod(ScriptingMethodPtr method, ScriptingObjectPtr target, const PlayableHandle& handle,
                                const ScriptFrameData* frame, bool withPlayerData, ScriptingObjectPtr playerData);
