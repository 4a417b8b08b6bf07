#pragma once
// The class library's XML document reader (System.Xml.XmlDocument as the game's readers use it):
// a document loaded from text, nodes selected by path expression in document order, attributes by
// name and text content. Over pugixml; the document owns every node it hands out, so nodes live as
// long as it does. Malformed text raises System.Xml.XmlException and a malformed path expression
// System.Xml.XPath.XPathException, as managed exceptions.
#include <cstdint>
#include <memory>
#include <vector>

struct KestromString;
namespace pugi
{
class xml_document;
struct xml_node_struct;
} // namespace pugi

class KestromXmlNode
{
public:
    KestromXmlNode() = default;
    explicit KestromXmlNode(pugi::xml_node_struct* node) : m_Node(node) {}

    bool IsNull() const { return m_Node == nullptr; }
    // XmlNode.SelectNodes and SelectSingleNode (null node when nothing matches).
    std::vector<KestromXmlNode> SelectNodes(const char* path) const;
    KestromXmlNode SelectSingleNode(const char* path) const;
    // XmlElement.GetElementsByTagName: every descendant element of the name, in document order.
    std::vector<KestromXmlNode> GetElementsByTagName(const char* name) const;
    std::vector<KestromXmlNode> ChildNodes() const;
    // XmlElement.HasAttribute and the attribute's value (null when it has none).
    bool HasAttribute(const char* name) const;
    KestromString* GetAttribute(const char* name) const;
    KestromString* get_Name() const;
    KestromString* get_InnerText() const;
    // The node written as an XmlTextWriter with indented formatting writes it: one level per
    // indentation spaces, empty elements as "<a />", no line break after the last tag.
    KestromString* WriteIndented(int32_t indentation) const;

private:
    pugi::xml_node_struct* m_Node = nullptr;
};

class KestromXmlDocument
{
public:
    KestromXmlDocument();
    ~KestromXmlDocument();
    KestromXmlDocument(const KestromXmlDocument&) = delete;
    KestromXmlDocument& operator=(const KestromXmlDocument&) = delete;

    // XmlDocument.LoadXml: null text raises ArgumentNullException, malformed text XmlException.
    void LoadXml(const KestromString* text);
    // The document node: paths from it start at the root.
    KestromXmlNode Root() const;
    std::vector<KestromXmlNode> SelectNodes(const char* path) const { return Root().SelectNodes(path); }
    KestromXmlNode SelectSingleNode(const char* path) const { return Root().SelectSingleNode(path); }

private:
    std::unique_ptr<pugi::xml_document> m_Document;
};
