// The XML document reader over pugixml, with its failures raised as the class library's exceptions.
#include "StandIns/Kestrom/KestromXml.h"

#include <pugixml.hpp>

#include <sstream>
#include <string>

#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
pugi::xml_node NodeOf(pugi::xml_node_struct* node)
{
    return pugi::xml_node(node);
}

// A malformed expression is reported the same way whether pugixml was built to throw (its own
// exception, which must not cross into managed code) or to leave a failed result.
pugi::xpath_query Query(const char* path)
{
    std::string failure;
    try
    {
        pugi::xpath_query query(path);
        if (query.result())
            return query;
        failure = query.result().description();
    }
    catch (const pugi::xpath_exception& error)
    {
        failure = error.what();
    }
    KestromThrowCorlibIn("System.Xml.XPath", "XPathException",
                         (std::string("Invalid path expression ") + path + ": " + failure).c_str());
}
} // namespace

std::vector<KestromXmlNode> KestromXmlNode::SelectNodes(const char* path) const
{
    if (m_Node == nullptr)
        KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
    std::vector<KestromXmlNode> nodes;
    for (const pugi::xpath_node& found : NodeOf(m_Node).select_nodes(Query(path)))
        if (found.node())
            nodes.emplace_back(found.node().internal_object());
    return nodes;
}

KestromXmlNode KestromXmlNode::SelectSingleNode(const char* path) const
{
    std::vector<KestromXmlNode> nodes = SelectNodes(path);
    return nodes.empty() ? KestromXmlNode() : nodes.front();
}

std::vector<KestromXmlNode> KestromXmlNode::GetElementsByTagName(const char* name) const
{
    std::vector<KestromXmlNode> nodes;
    struct Collector : pugi::xml_tree_walker
    {
        const char* name;
        std::vector<KestromXmlNode>* nodes;
        bool for_each(pugi::xml_node& node) override
        {
            if (node.type() == pugi::node_element && std::string(node.name()) == name)
                nodes->emplace_back(node.internal_object());
            return true;
        }
    } collector;
    collector.name = name;
    collector.nodes = &nodes;
    if (m_Node != nullptr)
        NodeOf(m_Node).traverse(collector);
    return nodes;
}

std::vector<KestromXmlNode> KestromXmlNode::ChildNodes() const
{
    std::vector<KestromXmlNode> nodes;
    if (m_Node != nullptr)
        for (pugi::xml_node child : NodeOf(m_Node).children())
            nodes.emplace_back(child.internal_object());
    return nodes;
}

bool KestromXmlNode::HasAttribute(const char* name) const
{
    return m_Node != nullptr && bool(NodeOf(m_Node).attribute(name));
}

KestromString* KestromXmlNode::GetAttribute(const char* name) const
{
    if (!HasAttribute(name))
        return nullptr;
    return KestromStringFromUTF8(NodeOf(m_Node).attribute(name).value());
}

KestromString* KestromXmlNode::get_Name() const
{
    return KestromStringFromUTF8(m_Node == nullptr ? "" : NodeOf(m_Node).name());
}

KestromString* KestromXmlNode::get_InnerText() const
{
    return KestromStringFromUTF8(m_Node == nullptr ? "" : NodeOf(m_Node).text().get());
}

KestromString* KestromXmlNode::WriteIndented(int32_t indentation) const
{
    if (m_Node == nullptr)
        return KestromStringFromUTF8("");
    std::ostringstream out;
    const std::string indent(size_t(indentation < 0 ? 0 : indentation), ' ');
    NodeOf(m_Node).print(out, indent.c_str(), pugi::format_indent);
    std::string text = out.str();
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return KestromStringFromUTF8(text.c_str());
}

KestromXmlDocument::KestromXmlDocument() : m_Document(new pugi::xml_document()) {}

KestromXmlDocument::~KestromXmlDocument() = default;

void KestromXmlDocument::LoadXml(const KestromString* text)
{
    if (text == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.");
    const std::string utf8 = KestromStringToUTF8(text);
    const pugi::xml_parse_result result = m_Document->load_buffer(utf8.data(), utf8.size());
    if (!result)
    {
        m_Document->reset();
        KestromThrowCorlibIn(
            "System.Xml", "XmlException",
            (std::string("Malformed XML: ") + result.description() + " at offset " + std::to_string(result.offset))
                .c_str());
    }
}

KestromXmlNode KestromXmlDocument::Root() const
{
    return KestromXmlNode(m_Document->internal_object());
}
