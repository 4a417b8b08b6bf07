// The trail renderer's fields as version 1 data stored them, two widths and five colours in place of
// the line settings, for the tests and the fuzz target to write such data.
#pragma once

#include "Runtime/Graphics/Renderer/TrailSettings.h"

struct StoredTrailVersion1
{
    float time = 5.0f, startWidth = 1.0f, endWidth = 1.0f, minVertexDistance = 0.1f;
    DeprecatedColors colors;
    bool autodestruct = false;
    static const char* GetTypeString() { return "TrailRenderer"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(time, "m_Time");
        transfer.Transfer(startWidth, "m_StartWidth");
        transfer.Transfer(endWidth, "m_EndWidth");
        transfer.Transfer(colors, "m_Colors");
        transfer.Transfer(minVertexDistance, "m_MinVertexDistance");
        transfer.Transfer(autodestruct, "m_Autodestruct");
        transfer.Align();
    }
};
