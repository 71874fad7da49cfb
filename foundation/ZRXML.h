#pragma once

#include "platform/Exceptions.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class QIODevice;

namespace zr {

// Failures of the XML reader: "Parse error", "End of the node ... not found", "Not implemented".
ZR_DECLARE_EXCEPTION(EZRXMLError, Exception)

// Attributes by name, compared case-sensitively; written in this map's (sorted) order.
using TZRXMLAttributes = std::map<QString, QString>;

// One element: name, first text run, attributes and owned children in document order.
class TZRXMLNode {
public:
    explicit TZRXMLNode(const QString& AName);
    TZRXMLNode(const TZRXMLNode&) = delete;
    TZRXMLNode& operator=(const TZRXMLNode&) = delete;
    ~TZRXMLNode();

    const QString& Name() const { return FName; }
    const QString& Text() const { return FText; }
    void SetText(const QString& AText) { FText = AText; }
    // None until the first attribute is set.
    const TZRXMLAttributes* Attrs() const { return FAttrs.get(); }

    QString GetAttribute(const QString& AttrName) const;
    void SetAttribute(const QString& AttrName, const QString& Value);
    bool HasAttribute(const QString& AName) const;
    // Adds an attribute the element does not have yet; a second one raises EListError.
    void AddAttribute(const QString& AttrName, const QString& Value);

    // Appends a new child owned by this node.
    TZRXMLNode* AddChild(const QString& AName);
    // First child with exactly this name, or none.
    TZRXMLNode* FindNode(const QString& AName) const;
    // The same asked of a node that may be none.
    static TZRXMLNode* FindNode(const TZRXMLNode* ANode, const QString& AName) {
        return ANode ? ANode->FindNode(AName) : nullptr;
    }
    // Index counted from 0; outside 0..NodesCount()-1 raises EArgumentOutOfRange.
    TZRXMLNode* GetNode(int AIndex) const;
    // Removes and destroys the child with its descendants.
    void DeleteNode(int AIndex);
    int NodesCount() const { return static_cast<int>(FNodes.size()); }
    static int NodesCount(const TZRXMLNode* ANode) { return ANode ? ANode->NodesCount() : 0; }
    bool HasChildNodes() const { return !FNodes.empty(); }

private:
    QString FName;
    QString FText;
    std::unique_ptr<TZRXMLAttributes> FAttrs;
    std::vector<std::unique_ptr<TZRXMLNode>> FNodes;
};

class TZRXMLDocument;
// Documents are shared; the last reference frees the tree.
using IZRXMLDocument = std::shared_ptr<TZRXMLDocument>;

// Nesting deeper than this is refused with "Parse error" so that outside input cannot
// exhaust the stack of a session thread.
inline constexpr int ZRXMLAdancimeMaxima = 256;

// Small XML reader and writer: elements, attributes, the first text run of an element and
// character references. Reading is lenient (unknown entities, a bare "&", anything after
// the document element); written text is UTF-8 without byte-order mark.
class TZRXMLDocument {
public:
    TZRXMLDocument();
    ~TZRXMLDocument();
    TZRXMLDocument(const TZRXMLDocument&) = delete;
    TZRXMLDocument& operator=(const TZRXMLDocument&) = delete;

    static IZRXMLDocument Create() { return std::make_shared<TZRXMLDocument>(); }

    bool Active() const { return FBaseNode != nullptr; }
    // False destroys the tree; true does nothing.
    void SetActive(bool AValue);
    // Unnamed holder whose only child is the document element.
    TZRXMLNode* Root() const { return FRoot.get(); }
    TZRXMLNode* DocumentElement() const { return FBaseNode; }

    // Replaces the tree by a new document element named TagName.
    TZRXMLNode* AddChild(const QString& TagName);
    // True without document element, or when it has neither attributes nor children.
    bool IsEmptyDoc() const;
    // The document element when its name is exactly AName.
    TZRXMLNode* FindNode(const QString& AName) const;

    // Each load replaces the tree; true when a document element was read to its end, false
    // when the input holds none. Malformed text raises and keeps the part built so far.
    bool LoadFromFile(const QString& AFileName);
    bool LoadFromStream(QIODevice& Stream);
    bool LoadFromXML(const QByteArray& XML);
    bool LoadFromXML(const QString& XML);
    void Refresh();

    // Writes at the device's position; nothing without a root.
    void SaveToStream(QIODevice& Stream, bool AUserFriedly);
    // Replaces the file atomically (temporary file in the same folder, then rename).
    void SaveToFile(const QString& AFileName, bool AUserFriedly);
    QString SaveToString(bool AUserFriedly) const;
    QByteArray SaveToBytes(bool AUserFriedly) const;

private:
    void Clear();

    std::unique_ptr<TZRXMLNode> FRoot;
    TZRXMLNode* FBaseNode = nullptr;
};

} // namespace zr
