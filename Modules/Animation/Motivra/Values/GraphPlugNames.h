#pragma once
// The runtime's fixed table of 103 graph plug names and their IDs (the CRC-32 of each name, the same
// hash as every other name ID), so value tables are searched by ID, never by text.
#include <cstdint>

namespace motivra
{

struct GraphPlugName
{
    uint32_t m_ID;
    const char* m_Name;
};

constexpr uint32_t kGraphPlugNameCount = 103;

// The first of the table's entries, built once on the first call from any thread, never freed.
const GraphPlugName* GetGraphPlugNameTable();
// The ID at a position below kGraphPlugNameCount (not checked).
uint32_t GetGraphPlugID(uint32_t position);

} // namespace motivra
