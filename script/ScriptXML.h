// The script engine's own small XML model: a tree of items, each with a name, the raw
// attribute text of its start tag and its children. It holds the grammar documents, the
// intermediate program between parser and builder, and XML files that scripts open.
// There is no character data, no encoding handling (8-bit bytes in and out), no
// namespaces and no DTD; attribute values are escaped as numeric entities.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Types.h"

#include <vector>

class TStream;

// Replaces CR, LF, '"', '<', '>' and '&' by numeric entities ("&#60;"), so that a value
// survives the way through an attribute text unchanged.
String EscapeScriptXMLText(const String& text);
// Turns every numeric entity "&#NN;" into the character NN mod 256 (EConvertError when NN
// is not a valid integer) and "&quot;" into '"'; everything else (other named entities
// too) stays as it is.
String UnescapeScriptXMLText(const String& text);

class TscXMLItem : public TObject {
    TALO_CLASS(TscXMLItem, TObject)
public:
    TscXMLItem() = default;
    // Destroys the children first, then leaves the parent's child list.
    ~TscXMLItem() override;

    // A new empty child at the end.
    TscXMLItem* Add();
    // Makes item the last child, taking it from its former parent (a child of this item
    // moves to the end). Raises EInvalidOperation when item is this item or one of its
    // ancestors (the tree would become a cycle), or the root of a document, which its
    // document keeps: an item has one owner.
    void AddItem(TscXMLItem* item);
    // As AddItem, then the item is moved to index (0 .. Count - 1).
    void InsertItem(Integer index, TscXMLItem* item);
    // Destroys all children; Name, Text and Data stay.
    void Clear();
    // Index of the first child named name (ignoring case), or -1.
    Integer Find(const String& name) const;
    // The first child named name; a new child of that name is added when there is none.
    TscXMLItem* FindItem(const String& name);
    TscXMLItem* Root();
    // Child by index; EListError outside 0 .. Count - 1.
    TscXMLItem* GetItems(Integer index) const;
    TscXMLItem* operator[](Integer index) const { return GetItems(index); }
    Integer GetCount() const { return static_cast<Integer>(children_.size()); }
    Integer Count() const { return GetCount(); }

    // Value of an attribute of the attribute text (ignoring case); '' when absent.
    String GetProp(const String& name) const;
    // Replaces the attribute in place or appends it; the value is stored escaped.
    void SetProp(const String& name, const String& value);
    // Deep copy of source's name, attribute text, data and children (source may be this
    // item or one of its descendants); with no source the children are cleared only.
    void Assign(const TscXMLItem* source);

    const String& GetName() const { return Name; }
    void SetName(const String& v) { Name = v; }
    const String& GetText() const { return Text; }
    void SetText(const String& v) { Text = v; }
    TscXMLItem* GetParent() const { return parent_; }
    // The root item of a document: its document frees it, nothing else may.
    bool IsDocumentRoot() const { return documentRoot_; }

    String Name;
    // The raw attribute text of the start tag (blank-separated name="value" pairs).
    String Text;
    // For the owner's use; the reader and writer leave it alone.
    Integer Data = 0;

private:
    friend class TscXMLDocument;
    void Detach(TscXMLItem* child);

    TscXMLItem* parent_ = nullptr;
    bool documentRoot_ = false;
    std::vector<TscXMLItem*> children_;
};

class TscXMLDocument : public TObject {
    TALO_CLASS(TscXMLDocument, TObject)
public:
    TscXMLDocument();
    ~TscXMLDocument() override;

    TscXMLItem* GetRoot() const { return root_; }
    bool GetIndentLines() const { return IndentLines; }
    void SetIndentLines(bool v) { IndentLines = v; }

    // Reads the header and the root element. Errors (also elements nested more than
    // 10000 deep) raise EParserError "Invalid file format"; what was read so far stays
    // in the tree. The stream is left
    // just after the last byte consumed.
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;
    void LoadFromFile(const String& fileName);
    void SaveToFile(const String& fileName) const;
    // The document as text (as SaveToStream writes it), and read from a text.
    String SaveToString() const;
    void LoadFromString(const String& text);

    // With true every tag stands on its own line, indented by two blanks per level.
    bool IndentLines = false;

private:
    TscXMLItem* root_;
};
