// The UI vertex stream calls (see UIVertexStreamBindings.h): every list is checked before any is
// written; the split and the rebuild themselves are the canvas module's.
#include "Modules/UI/Bindings/UIVertexStreamBindings.h"

#include "Modules/UI/Bindings/ManagedLists.h"
#include "Modules/UI/UIVertexStreams.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingSelf.h"
#include "Runtime/Mono/ScriptingWrappers.h"

namespace
{
// Views of the eight channel lists of one call, kept together so that all of them are checked
// before the first is read or written. The members are filled by position, and because they share
// one type the compiler would not notice two of them being swapped.
struct ChannelLists
{
    ManagedList positions, colors, uv0, uv1, uv2, uv3, normals, tangents;
};

ChannelLists ViewChannels(ScriptingObjectPtr positions, ScriptingObjectPtr colors, ScriptingObjectPtr uv0,
                          ScriptingObjectPtr uv1, ScriptingObjectPtr uv2, ScriptingObjectPtr uv3,
                          ScriptingObjectPtr normals, ScriptingObjectPtr tangents)
{
    // The entries follow the member order of ChannelLists. Braced initialisers run from left to
    // right, so when several lists are bad, the first in this order is the one that raises.
    return {ViewManagedList(positions, "positions"),
            ViewManagedList(colors, "colors"),
            ViewManagedList(uv0, "uv0S"),
            ViewManagedList(uv1, "uv1S"),
            ViewManagedList(uv2, "uv2S"),
            ViewManagedList(uv3, "uv3S"),
            ViewManagedList(normals, "normals"),
            ViewManagedList(tangents, "tangents")};
}

// The element size comes from the native vector's type, so T must have the layout of the managed
// list's elements. Five colours, for instance, pass a count of 5 and a size of 4 bytes.
template <class T> void Fill(const ManagedList& list, const std::vector<T>& values)
{
    FillManagedList(list, values.data(), int32_t(values.size()), int32_t(sizeof(T)));
}
} // namespace

void CanvasRenderer_CUSTOM_SplitUIVertexStreamsInternal(ScriptingObjectPtr verts, ScriptingObjectPtr positions,
                                                        ScriptingObjectPtr colors, ScriptingObjectPtr uv0S,
                                                        ScriptingObjectPtr uv1S, ScriptingObjectPtr uv2S,
                                                        ScriptingObjectPtr uv3S, ScriptingObjectPtr normals,
                                                        ScriptingObjectPtr tangents)
{
    // All nine lists are viewed before the split. A bad tangents list therefore raises while
    // positions and the others still hold their old contents.
    const ManagedList vertices = ViewManagedList(verts, "verts");
    const ChannelLists out = ViewChannels(positions, colors, uv0S, uv1S, uv2S, uv3S, normals, tangents);
    UI::UIVertexChannels channels;
    // The split goes into native vectors first, and managed lists are written only from the next
    // line on.
    UI::SplitUIVertexStreams(ReadManagedList<UI::UIVertex>(vertices), channels);
    Fill(out.positions, channels.positions);
    Fill(out.colors, channels.colors);
    Fill(out.uv0, channels.uv0);
    Fill(out.uv1, channels.uv1);
    Fill(out.uv2, channels.uv2);
    Fill(out.uv3, channels.uv3);
    Fill(out.normals, channels.normals);
    Fill(out.tangents, channels.tangents);
}

void CanvasRenderer_CUSTOM_SplitIndicesStreamsInternal(ScriptingObjectPtr verts, ScriptingObjectPtr indices)
{
    const ManagedList vertices = ViewManagedList(verts, "verts");
    // The output is viewed before any work is done, so a bad index list raises before the vertices
    // are read.
    const ManagedList out = ViewManagedList(indices, "indices");
    std::vector<int32_t> values;
    UI::SplitIndicesStreams(ReadManagedList<UI::UIVertex>(vertices), values);
    Fill(out, values);
}

void CanvasRenderer_CUSTOM_CreateUIVertexStreamInternal(ScriptingObjectPtr verts, ScriptingObjectPtr positions,
                                                        ScriptingObjectPtr colors, ScriptingObjectPtr uv0S,
                                                        ScriptingObjectPtr uv1S, ScriptingObjectPtr uv2S,
                                                        ScriptingObjectPtr uv3S, ScriptingObjectPtr normals,
                                                        ScriptingObjectPtr tangents, ScriptingObjectPtr indices)
{
    // The roles are reversed here: the vertex list is the only output, and the channel and index
    // lists are only read.
    const ManagedList out = ViewManagedList(verts, "verts");
    const ChannelLists in = ViewChannels(positions, colors, uv0S, uv1S, uv2S, uv3S, normals, tangents);
    const ManagedList indexList = ViewManagedList(indices, "indices");
    UI::UIVertexChannels channels;
    // Each type argument has to agree with both the managed element and the channel vector it is
    // assigned to. Colours travel as one 32-bit word per vertex, and tangents have four components
    // where normals have three.
    channels.positions = ReadManagedList<Vector3f>(in.positions);
    channels.colors = ReadManagedList<uint32_t>(in.colors);
    channels.uv0 = ReadManagedList<Vector2f>(in.uv0);
    channels.uv1 = ReadManagedList<Vector2f>(in.uv1);
    channels.uv2 = ReadManagedList<Vector2f>(in.uv2);
    channels.uv3 = ReadManagedList<Vector2f>(in.uv3);
    channels.normals = ReadManagedList<Vector3f>(in.normals);
    channels.tangents = ReadManagedList<Vector4f>(in.tangents);
    std::vector<UI::UIVertex> vertices;
    // A false result raises before the fill below, so the vertex list keeps its contents. There is
    // no else branch: the fill relies on the raise not returning.
    if (!UI::CreateUIVertexStream(channels, ReadManagedList<int32_t>(indexList), vertices))
        RaiseArgumentException("An index lies outside the channel lists");
    Fill(out, vertices);
}

void RegisterUIVertexStreamInternalCalls()
{
    // The casts drop the function signatures, so the compiler cannot check them against the
    // managed declarations. A changed parameter list must be changed on both sides, and the name
    // must match exactly.
    static const InternalCallEntry kCalls[] = {
        {"OrvixEngine.CanvasRenderer::SplitUIVertexStreamsInternal",
         reinterpret_cast<const void*>(&CanvasRenderer_CUSTOM_SplitUIVertexStreamsInternal)},
        {"OrvixEngine.CanvasRenderer::SplitIndicesStreamsInternal",
         reinterpret_cast<const void*>(&CanvasRenderer_CUSTOM_SplitIndicesStreamsInternal)},
        {"OrvixEngine.CanvasRenderer::CreateUIVertexStreamInternal",
         reinterpret_cast<const void*>(&CanvasRenderer_CUSTOM_CreateUIVertexStreamInternal)},
    };
    RegisterInternalCallTable(kCalls);
}
