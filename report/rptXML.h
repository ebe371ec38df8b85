// The report library's XML document: a tree of items, each with a tag name and the raw
// text of its attributes, read from and written to byte streams. The model neither
// encodes nor decodes character sets; values pass through the attribute accessors, which
// escape and unescape. Report files, prepared reports, string resources and the
// designer's clipboard all use it.
//
// Large documents: an item marked unloadable can be written to the document's temporary
// file and dropped from memory (UnloadItem) and read back on demand (LoadItem); a
// partial load leaves the children of items whose start tag carries ld="0" in the source
// stream.
#pragma once

#include "platform/core/Exceptions.h"
#include "platform/core/Object.h"

#include <memory>
#include <string_view>
#include <vector>

class TStream;
class Variant;

// Every syntax error of a document.
TALO_EXCEPTION(TrptInvalidXMLException, Exception, "Invalid file format");

// The six characters LF, CR, '"', '&', '<', '>' as decimal character references; the
// six characters "&quot;" become "&#34;" as a whole. All other bytes pass unchanged.
String EscapeReportXMLText(const String& Text);
// The same, appended to Out.
void AppendReportXMLText(String& Out, std::string_view Text);
// UTF-16 text as UTF-8 (a lone surrogate as '?', as WideToUtf8 writes it), escaped the
// same way and appended to Out.
void AppendReportXMLText(String& Out, std::u16string_view Text);
// Decimal references "&#NNN;" (code modulo 256), "&quot;", "&amp;", "&lt;", "&gt;".
// The text between "&#" and the next ';' must be an integer (EConvertError otherwise);
// "&#" without a ';' after it, and other names, stay as they are.
String UnescapeXMLText(std::string_view Text);
// The value of the attribute Name in an element's attribute text (its name compared in
// upper case), unescaped; empty when the text has none.
String AttributeValue(const String& Text, const String& Name);
// Numbers with '.' as the decimal separator whatever the locale: the shortest text of
// up to 15 significant digits.
String FloatToXMLText(Extended Value);
// The same, appended to Out.
void AppendFloatXMLText(String& Out, Extended Value);
// Attribute text of a value: integers in decimal, floats in their shortest text with the
// locale's decimal separator, dates as the locale's short date, texts escaped, Booleans
// "1" or "0"; anything else empty.
String ValueToXMLText(const Variant& Value);

class TrptXMLItem : public TObject {
    TALO_CLASS(TrptXMLItem, TObject)
public:
    TrptXMLItem() = default;
    // Frees the children and leaves the parent.
    ~TrptXMLItem() override;

    // Frees every child; an unloadable item becomes not loaded.
    void Clear();
    Integer Count() const { return Integer(items_.size()); }
    TrptXMLItem* GetItem(Integer Index) const;
    TrptXMLItem* operator[](Integer Index) const { return GetItem(Index); }
    // A new last child.
    TrptXMLItem* Add();
    // Appends Item, taking it out of its previous parent.
    void AddItem(TrptXMLItem* Item);
    void InsertItem(Integer Index, TrptXMLItem* Item);
    // The first child with that name (ignoring case), -1 when none.
    Integer Find(const String& AName) const;
    // The first child with that name, or a new last child named so.
    TrptXMLItem* FindOrAddItem(const String& AName);
    Integer IndexOf(const TrptXMLItem* Item) const;

    // The value of the attribute (ignoring the case of its name), unescaped; empty when
    // absent. Attributes are found only after a blank.
    String GetProp(const String& AName) const;
    // Replaces the attribute in place or appends it.
    void SetProp(const String& AName, const String& AValue);

    const String& GetName() const { return name_; }
    void SetName(const String& Value) { name_ = Value; }
    // The attribute text as read or built, without the tag name.
    const String& GetText() const { return text_; }
    void SetText(String Value) { text_ = std::move(Value); }
    // Text content written between the tags of a childless item (never read back).
    const String& GetValue() const { return value_; }
    void SetValue(const String& Value) { value_ = Value; }
    TrptXMLItem* GetParent() const { return parent_; }
    void* GetData() const { return data_; }
    void SetData(void* Value) { data_ = Value; }
    // Where the element starts in the document's temporary or source stream.
    Int64 GetOffset() const { return offset_; }
    void SetOffset(Int64 Value) { offset_ = Value; }
    // Whether the offset of an unloaded item is in the source stream of a partial load
    // (it was never loaded) rather than in the temporary file.
    bool GetInSource() const { return inSource_; }
    void SetInSource(bool Value) { inSource_ = Value; }
    bool GetLoaded() const { return loaded_; }
    void SetLoaded(bool Value) { loaded_ = Value; }
    bool GetUnloadable() const { return unloadable_; }
    void SetUnloadable(bool Value) { unloadable_ = Value; }

private:
    void Detach(TrptXMLItem* Item);

    String name_;
    String text_;
    String value_;
    TrptXMLItem* parent_ = nullptr;
    std::vector<TrptXMLItem*> items_;
    void* data_ = nullptr;
    Int64 offset_ = 0;
    bool loaded_ = true;
    bool unloadable_ = false;
    bool inSource_ = false;
};

// Reads elements from a stream, 4096 bytes at a time. Destroying the reader puts the
// stream's position just after the last character it consumed.
class TrptXMLReader {
public:
    explicit TrptXMLReader(TStream* Stream);
    ~TrptXMLReader();
    TrptXMLReader(const TrptXMLReader&) = delete;
    TrptXMLReader& operator=(const TrptXMLReader&) = delete;

    // Reads the declaration; "Invalid file format" unless the first tag is one.
    void ReadHeader();
    // Reads the next element into Item (its children only when the element is not
    // marked ld="0" during a partial read).
    void ReadRootItem(TrptXMLItem* Item, bool Partial = false);

    // The declaration names version 1.0 and no "standalone=".
    bool LegacyFormat = false;

private:
    enum class Outcome { Element, Closing, End };
    // Refills the buffer from the stream; false at its end.
    bool Fill();
    // Count bytes of the buffer read.
    void Consume(size_t Count);
    Integer NextChar();
    bool ReadTag(String& Tag, Int64& Start);
    void SkipComment();
    // Reads the next tag into tag_: an element's start, a closing tag, or the end (the
    // stream's, or a tag without a name).
    Outcome NextTag(Int64& Start);
    // The element whose start tag is in tag_, with its children.
    void ReadElement(TrptXMLItem* Item, Int64 Start, bool Partial, Integer Depth);

    TStream* stream_;
    Int64 size_;
    Int64 position_;   // the logical position: the next byte to consume
    std::vector<char> buffer_;
    size_t fill_ = 0;
    size_t next_ = 0;
    String tag_;   // the tag read last
};

// Writes elements into a string handed to the stream in blocks of 64 KiB.
class TrptXMLWriter {
public:
    // TempStream and SourceStream: where unloaded items are read back from while writing
    // (either may be nil), by where each item's offset lies.
    TrptXMLWriter(TStream* Stream, bool Indented, TStream* TempStream = nullptr, TStream* SourceStream = nullptr);
    ~TrptXMLWriter();
    TrptXMLWriter(const TrptXMLWriter&) = delete;
    TrptXMLWriter& operator=(const TrptXMLWriter&) = delete;

    // The declaration line; Legacy writes the one without "standalone=", whose readers take
    // string values as the bytes they are.
    void WriteHeader(bool Legacy = true);
    void WriteItem(TrptXMLItem* Item, Integer Level = 0);
    // An element written as it is made, without an item: BeginElement opens the start tag,
    // the attribute text is appended to Text() (each attribute after a blank), EndStartTag
    // closes the tag ("/>" without children), EndElement writes the end tag after the
    // children.
    void BeginElement(const String& Name, Integer Level);
    String& Text() { return buffer_; }
    void EndStartTag(bool HasChildren);
    void EndElement(const String& Name, Integer Level);
    void Flush();

private:
    void EndLine();
    void Put(std::string_view Text);
    // Hands the buffer to the stream once it holds more than a block.
    void FlushFull();

    TStream* stream_;
    bool indented_;
    TStream* temp_;
    TStream* source_;
    String buffer_;
};

class TrptXMLDocument : public TObject {
    TALO_CLASS(TrptXMLDocument, TObject)
public:
    TrptXMLDocument();
    ~TrptXMLDocument() override;

    // Clears the root and removes the temporary file.
    void Clear();
    // Reads the declaration and the first element (the root). With Partial the document
    // keeps Stream, and owns it from then on, to read marked items back from; items
    // unloaded later go to the temporary file beside it.
    void LoadFromStream(TStream* Stream, bool Partial = false);
    void SaveToStream(TStream* Stream);
    // Reads an unloaded item back from the temporary or the source stream.
    void LoadItem(TrptXMLItem* Item);
    // Writes a loaded, unloadable item to the temporary file and frees its children.
    void UnloadItem(TrptXMLItem* Item);
    void CreateTempFile();
    void DeleteTempFile();

    TrptXMLItem* GetRoot() const { return root_.get(); }
    bool GetIndented() const { return indented_; }
    void SetIndented(bool Value) { indented_ = Value; }
    // Whether the declaration asks for the legacy string format (values as raw bytes)
    // rather than UTF-8 values: set by loading, and the declaration saving writes.
    bool GetLegacyHeader() const { return legacyHeader_; }
    void SetLegacyHeader(bool Value) { legacyHeader_ = Value; }
    const String& GetTempDir() const { return tempDir_; }
    void SetTempDir(const String& Value) { tempDir_ = Value; }
    const String& GetTempFileName() const { return tempFileName_; }

private:
    std::unique_ptr<TrptXMLItem> root_;
    bool indented_ = false;
    bool legacyHeader_ = true;
    String tempDir_;
    String tempFileName_;
    std::unique_ptr<TStream> tempStream_;
    bool tempFileCreated_ = false;
    // The stream of a partial load, which items never loaded are read back from.
    std::unique_ptr<TStream> sourceStream_;
};
