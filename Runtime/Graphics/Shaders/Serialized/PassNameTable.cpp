// The per-pass name table: index to name after reading, name to index before writing. Both walk
// the present stages and their records in one order, so a rewritten table numbers names as a
// reader meets them.
#include "Runtime/Graphics/Shaders/Serialized/PassNameTable.h"

#include <algorithm>

#include "Runtime/Graphics/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"

namespace
{
// Calls visit(name, nameIndex) for every named record of the sub-program, in table order.
template <class Visit> void ForEachParameterName(SerializedSubProgram& sub, Visit&& visit)
{
    for (VectorParameter& p : sub.m_VectorParams)
        visit(p.m_Name, p.m_NameIndex);
    for (MatrixParameter& p : sub.m_MatrixParams)
        visit(p.m_Name, p.m_NameIndex);
    for (TextureParameter& p : sub.m_TextureParams)
        visit(p.m_Name, p.m_NameIndex);
    for (UAVParameter& p : sub.m_UAVParams)
        visit(p.m_Name, p.m_NameIndex);
    for (ConstantBuffer& block : sub.m_ConstantBuffers)
    {
        visit(block.m_Name, block.m_NameIndex);
        for (VectorParameter& p : block.m_VectorParams)
            visit(p.m_Name, p.m_NameIndex);
        for (MatrixParameter& p : block.m_MatrixParams)
            visit(p.m_Name, p.m_NameIndex);
    }
    for (BufferBinding& p : sub.m_ConstantBufferBindings)
        visit(p.m_Name, p.m_NameIndex);
    for (BufferBinding& p : sub.m_BufferParams)
        visit(p.m_Name, p.m_NameIndex);
}

template <class Visit> void ForEachPresentSubProgram(SerializedPass& pass, Visit&& visit)
{
    for (int slot = SerializedPass::kProgramVertex; slot < SerializedPass::kProgramSlotCount; ++slot)
        if ((pass.m_ProgramMask & (1u << slot)) != 0)
            for (SerializedSubProgram& sub : pass.m_Programs[slot].m_SubPrograms)
                visit(sub);
}

int32_t IndexOfName(std::map<core::string, int32_t>& table, const core::string& name)
{
    const auto found = table.find(name);
    if (found != table.end())
        return found->second;
    const int32_t index = int32_t(table.size());
    table.emplace(name, index);
    return index;
}
} // namespace

void ResolvePassNameIndices(SerializedPass& pass)
{
    // Sorted by index for lookups: one temporary block per pass, where a hash map would allocate
    // per name. An index stored twice finds the first of its names in name order. Variants share
    // their keywords, so each entry asks the keyword registry once.
    struct IndexedName
    {
        int32_t index;
        const core::string* name;
        int keywordBit;
    };
    const int kKeywordNotLookedUp = -2;
    dynamic_array<IndexedName> names(kMemTempAlloc);
    names.reserve(pass.m_NameIndices.size());
    for (const auto& entry : pass.m_NameIndices)
        names.push_back(IndexedName{entry.second, &entry.first, kKeywordNotLookedUp});
    std::sort(names.begin(), names.end(),
              [](const IndexedName& a, const IndexedName& b)
              { return a.index != b.index ? a.index < b.index : *a.name < *b.name; });
    const auto find = [&names](int32_t index) -> IndexedName*
    {
        IndexedName* found =
            std::lower_bound(names.begin(), names.end(), index,
                             [](const IndexedName& entry, int32_t wanted) { return entry.index < wanted; });
        return found != names.end() && found->index == index ? found : nullptr;
    };
    ForEachPresentSubProgram(pass,
                             [&find](SerializedSubProgram& sub)
                             {
                                 ForEachParameterName(sub,
                                                      [&find](core::string& name, int32_t& index)
                                                      {
                                                          if (index == -1)
                                                              return;
                                                          if (const IndexedName* stored = find(index))
                                                              name = *stored->name;
                                                      });
                                 sub.m_KeywordSet.Reset();
                                 for (uint16_t index : sub.m_KeywordIndices)
                                     if (IndexedName* keyword = find(index))
                                     {
                                         if (keyword->keywordBit == kKeywordNotLookedUp)
                                             keyword->keywordBit = GetOrAddShaderKeyword(keyword->name->c_str());
                                         // A full registry has no bit for a new name.
                                         if (keyword->keywordBit != kNoShaderKeyword)
                                             sub.m_KeywordSet.Enable(keyword->keywordBit);
                                     }
                             });
}

void RebuildPassNameIndices(SerializedPass& pass)
{
    std::map<core::string, int32_t>& table = pass.m_NameIndices;
    table.clear();
    ForEachPresentSubProgram(pass,
                             [&table](SerializedSubProgram& sub)
                             {
                                 ForEachParameterName(sub, [&table](core::string& name, int32_t& index)
                                                      { index = name.empty() ? -1 : IndexOfName(table, name); });
                                 sub.m_KeywordIndices.clear();
                                 for (int bit = 0; bit < ShaderKeywordSet::kMaxKeywords; ++bit)
                                     if (sub.m_KeywordSet.IsEnabled(bit))
                                         sub.m_KeywordIndices.push_back(
                                             uint16_t(IndexOfName(table, GetShaderKeywordName(bit))));
                             });
}
