#pragma once
// The consumer end of a playable graph: it names a source playable, starts the preparation pass from
// it each time the graph is evaluated, and tells the graph manager which processor consumes it in
// which phase. Subclasses decide which playables they accept and what their processor does.
#include <cstdint>

#include "Modules/Animation/Director/DirectorHandles.h"
#include "Modules/Animation/Director/ListElement.h"
#include "Modules/Animation/Director/PlayableFrameData.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Objects/Services/ScriptingGCHandle.h"

class Playable;
class PlayableGraph;
class PlayableOutput;

// Consumes the outputs of one processor kind in one phase, on the main thread.
typedef void (*OutputProcessor)(const dynamic_array<PlayableOutput*>& outputs);

struct OutputProcessorPhase
{
    OutputProcessor processor;
    int32_t phase;
};

// The CRC-32 of the name's bytes.
int32_t PlayableOutputNameHash(const char* name);

class PlayableOutput : public ListElement
{
public:
    PlayableOutput(int32_t nameHash, PlayableGraph* graph);
    virtual ~PlayableOutput();
    PlayableOutput(const PlayableOutput&) = delete;
    PlayableOutput& operator=(const PlayableOutput&) = delete;

    virtual void OnDestroy() {}
    virtual ScriptingClassPtr GetScriptClass() const;
    virtual bool IsOfScriptClass(ScriptingClassPtr klass) const { return klass == GetScriptClass(); }
    virtual int32_t GetAcceptedKind() const = 0;
    virtual void CollectProcessors(dynamic_array<OutputProcessorPhase>& processors) const = 0;
    // A playable of another kind than the accepted one (or Any) is refused and changes nothing.
    virtual bool SetSourcePlayable(Playable* playable);
    virtual void OnTargetDestroyed() {}
    virtual void SetSourceOutputPort(int32_t port) { m_SourceOutputPort = port; }
    virtual void OnTopologyChanged() = 0;
    // Before each pass, with the pass's frame data.
    virtual void PrepareFrame(const PlayableFrameData& frame) { (void)frame; }

    PlayableOutputHandle GetHandle();
    // The source when its handle is valid and it is not marked for destruction.
    Playable* GetSourcePlayable() const;
    void Evaluate(const PlayableFrameData& frame);
    void ProcessTopologyChange();
    // The node back to its pool and the managed reference released (before the output is freed).
    void ReleaseHandleAndReference();

    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    int32_t GetNameHash() const { return m_NameHash; }
    int32_t GetSourceOutputPort() const { return m_SourceOutputPort; }
    bool IsTopologyChanged() const { return m_TopologyChanged; }
    PlayableGraph* GetGraph() const { return m_Graph; }
    ScriptingGCHandle& GetReference() { return m_Reference; }

private:
    HandleNode* m_HandleNode = nullptr;
    PlayableGraph* m_Graph;
    PlayableHandle m_Source;
    float m_Weight = 1.0f;
    int32_t m_NameHash;
    int32_t m_SourceOutputPort = -1;
    ScriptingGCHandle m_Reference;
    bool m_TopologyChanged = false;
};
