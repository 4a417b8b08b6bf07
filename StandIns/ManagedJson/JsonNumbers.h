#pragma once
// Numbers as this package writes them: finite ones as JSON numbers, and the three values JSON has
// no number for as the texts "NaN", "Infinity" and "-Infinity", which reading takes back.
#include <cmath>

#include "StandIns/ManagedJson/JsonSink.h"

inline void JsonWriteNumber(JsonSink& sink, double value)
{
    if (std::isfinite(value))
        sink.Double(value);
    else if (std::isnan(value))
        sink.String("NaN", 3);
    else if (value > 0)
        sink.String("Infinity", 8);
    else
        sink.String("-Infinity", 9);
}
