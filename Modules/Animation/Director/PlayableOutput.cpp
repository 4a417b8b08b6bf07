// Playable outputs: the source, the pass they start and their release.
#include "Modules/Animation/Director/PlayableOutput.h"

#include "Modules/Animation/Director/Playable.h"
#include "Modules/Animation/Director/PlayableGraph.h"
#include "Modules/Animation/Director/PlayableGraphManager.h"
#include "Modules/Animation/Director/PlayableTraversal.h"
#include "Runtime/Core/Hashing/CRC32.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"

#include <cstring>

// Ties a graph's output to the playable it reads from and starts the preparation pass there. The
// source is kept as a handle, not a pointer, so each evaluation can find out that the playable is
// gone. Evaluate raises m_TopologyChanged when the walk reports a change, and
// ProcessTopologyChange later passes that on to the subclass and lowers the flag.
int32_t PlayableOutputNameHash(const char* name)
{
    return int32_t(ComputeCRC32(name, name != nullptr ? std::strlen(name) : 0));
}

PlayableOutput::PlayableOutput(int32_t nameHash, PlayableGraph* graph) : m_Graph(graph), m_NameHash(nameHash) {}

PlayableOutput::~PlayableOutput()
{
    ReleaseHandleAndReference();
}

void PlayableOutput::ReleaseHandleAndReference()
{
    // Nulling the node lets the destructor run this again after an explicit release without giving
    // the same node back twice.
    if (m_HandleNode != nullptr)
    {
        GetPlayableGraphManager()->GetOutputNodes().Release(m_HandleNode);
        m_HandleNode = nullptr;
    }
    m_Reference.ReleaseAndClear();
}

ScriptingClassPtr PlayableOutput::GetScriptClass() const
{
    return GetCoreScriptingClasses().playableOutput;
}

bool PlayableOutput::SetSourcePlayable(Playable* playable)
{
    if (playable == nullptr)
    {
        m_Source = PlayableHandle::Null();
        return true;
    }
    if (playable->GetKind() != kPlayableKindAny && playable->GetKind() != GetAcceptedKind())
        return false;
    m_Source = playable->GetHandle();
    m_TopologyChanged = true;
    return true;
}

PlayableOutputHandle PlayableOutput::GetHandle()
{
    return MakeDirectorHandle<PlayableOutputHandle>(m_HandleNode, GetPlayableGraphManager()->GetOutputNodes(), this);
}

Playable* PlayableOutput::GetSourcePlayable() const
{
    Playable* source = m_Source.Resolve();
    return source != nullptr && !source->IsMarkedForDestruction() ? source : nullptr;
}

void PlayableOutput::Evaluate(const PlayableFrameData& frame)
{
    Playable* source = GetSourcePlayable();
    PrepareFrame(frame);
    if (source == nullptr)
        return;
    // The traversal rewrites weight, speed and play state for each edge, so it gets a copy and the
    // caller's frame data stays as it was.
    PlayableFrameData pass = frame;
    PlayableTraversalContext context{&pass, source, nullptr, 1.0f, false};
    PrepareFrameVisitor visitor;
    PlayableTraversal::Visit(context, visitor);
    // On the main thread jobSafe can end up false too, but there the walk simply went on. Only a
    // pass inside a job was cut short and has to ask for its graph to be moved.
    if (!visitor.jobSafe && frame.inJob != 0)
        m_Graph->LeaveJobList();
    if (context.topologyChanged)
        m_TopologyChanged = true;
}

void PlayableOutput::ProcessTopologyChange()
{
    if (!m_TopologyChanged)
        return;
    OnTopologyChanged();
    m_TopologyChanged = false;
}
