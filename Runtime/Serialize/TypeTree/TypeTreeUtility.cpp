// Layout comparison and path lookup over type trees.
#include "Runtime/Serialize/TypeTree/TypeTreeUtility.h"

#include <cstring>

#include "Runtime/Serialize/Transfer/TransferFlags.h"

bool TypeTreesEqual(const TypeTreeIterator& a, const TypeTreeIterator& b)
{
    if (a.IsNull() || b.IsNull())
        return a.IsNull() && b.IsNull();
    const TypeTreeNode& na = a.GetNode();
    const TypeTreeNode& nb = b.GetNode();
    if (na.m_ByteSize != nb.m_ByteSize || na.m_Version != nb.m_Version ||
        (na.m_MetaFlag & kAlignBytesFlag) != (nb.m_MetaFlag & kAlignBytesFlag) || strcmp(a.Type(), b.Type()) != 0 ||
        strcmp(a.Name(), b.Name()) != 0)
        return false;
    TypeTreeIterator ca = a.Children();
    TypeTreeIterator cb = b.Children();
    for (; !ca.IsNull() && !cb.IsNull(); ca = ca.Next(), cb = cb.Next())
        if (!TypeTreesEqual(ca, cb))
            return false;
    return ca.IsNull() && cb.IsNull();
}

bool TypeTreesEqual(const TypeTree& a, const TypeTree& b)
{
    return TypeTreesEqual(a.Root(), b.Root());
}

TypeTreeIterator FindNodeByPath(const TypeTreeIterator& node, const char* path)
{
    TypeTreeIterator current = node;
    const char* segment = path;
    while (!current.IsNull())
    {
        const char* dot = strchr(segment, '.');
        const size_t length = dot ? static_cast<size_t>(dot - segment) : strlen(segment);
        TypeTreeIterator match;
        for (TypeTreeIterator child = current.Children(); !child.IsNull(); child = child.Next())
        {
            const char* name = child.Name();
            if (strncmp(name, segment, length) == 0 && name[length] == '\0')
            {
                match = child;
                break;
            }
        }
        current = match;
        if (dot == nullptr)
            return current;
        segment = dot + 1;
    }
    return TypeTreeIterator();
}
