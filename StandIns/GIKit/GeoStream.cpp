// The base string reader every stream inherits.
#include "StandIns/GIKit/GeoStream.h"

namespace Geo
{
bool IGeoInputStream::ReadString(char* text, size_t capacity)
{
    uint32_t length = 0;
    if (capacity == 0 || Read(&length, 4, 1) != 1 || length >= capacity)
        return false;
    if (length > 0 && Read(text, 1, length) != length)
        return false;
    text[length] = '\0';
    return IsOk();
}
} // namespace Geo
