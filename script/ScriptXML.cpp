#include "script/ScriptXML.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Stream.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <memory>

namespace {

const char* const kInvalidFormat = "Invalid file format";
// Elements nested deeper than this make a file invalid: the reader, the writer and the
// destructor all recurse once per level, and a damaged file must not exhaust the stack.
constexpr Integer kMaxDepth = 10000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where one attribute stands in an attribute text: its name begins at start, its value
// runs from valueStart to valueEnd (the closing quote, or the end of a damaged text).
struct AttributeSpan {
    size_t start;
    size_t valueStart;
    size_t valueEnd;
};

// Walks the attribute text pair by pair (name="value") and finds the pair whose name
// equals name, ignoring case. Values are skipped whole, so a value holding text such as
// ` b="` is never taken for attribute b. Pieces that are not a name="value" pair are
// passed over up to the next blank.
bool FindAttribute(const String& text, const String& name, AttributeSpan& span)
{
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        while (i < n && IsBlank(text[i]))
            ++i;
        const size_t start = i;
        while (i < n && text[i] != '=' && !IsBlank(text[i]))
            ++i;
        const size_t nameEnd = i;
        if (i + 1 < n && text[i] == '=' && text[i + 1] == '"') {
            const size_t valueStart = i + 2;
            const size_t close = text.find('"', valueStart);
            const size_t valueEnd = close == String::npos ? n : close;
            if (nameEnd > start && SameText(text.substr(start, nameEnd - start), name)) {
                span = {start, valueStart, valueEnd};
                return true;
            }
            i = valueEnd < n ? valueEnd + 1 : n;
        } else {
            while (i < n && !IsBlank(text[i]))
                ++i;
        }
    }
    return false;
}

} // namespace

String EscapeScriptXMLText(const String& text)
{
    String out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\r': case '\n': case '"': case '<': case '>': case '&':
            out += "&#" + IntToStr(static_cast<Byte>(c)) + ";";
            break;
        default:
            out += c;
        }
    }
    return out;
}

String UnescapeScriptXMLText(const String& text)
{
    String out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '&') {
            if (text.compare(i, 6, "&quot;") == 0) {
                out += '"';
                i += 6;
                continue;
            }
            if (i + 1 < text.size() && text[i + 1] == '#') {
                size_t j = i + 2;
                while (j < text.size() && IsDigit(text[j]))
                    ++j;
                // Digits and a closing ';': an entity. Otherwise the text stays as it is.
                if (j > i + 2 && j < text.size() && text[j] == ';') {
                    // The digits are an integer (an EConvertError when they are not, e.g.
                    // too large); the character is its code mod 256.
                    const Integer code = StrToInt(text.substr(i + 2, j - i - 2));
                    out += static_cast<char>(code & 0xFF);
                    i = j + 1;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// TscXMLItem

TscXMLItem::~TscXMLItem()
{
    Clear();
    if (parent_)
        parent_->Detach(this);
}

void TscXMLItem::Detach(TscXMLItem* child)
{
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end())
        children_.erase(it);
}

TscXMLItem* TscXMLItem::Add()
{
    auto* item = new TscXMLItem;
    item->parent_ = this;
    children_.push_back(item);
    return item;
}

void TscXMLItem::AddItem(TscXMLItem* item)
{
    if (!item)
        throw EInvalidOperation("Cannot add a nil XML item");
    for (TscXMLItem* p = this; p; p = p->parent_)
        if (p == item)
            throw EInvalidOperation("An XML item cannot be added to itself or to one of its descendants");
    if (item->documentRoot_)
        throw EInvalidOperation("The root of an XML document cannot be added to another item");
    // Appended first, then taken from the former parent: a child of this item moves to
    // the end.
    TscXMLItem* former = item->parent_;
    children_.push_back(item);
    if (former) {
        auto& list = former->children_;
        auto it = std::find(list.begin(), list.end(), item);
        if (it != list.end())
            list.erase(it);
    }
    item->parent_ = this;
}

void TscXMLItem::InsertItem(Integer index, TscXMLItem* item)
{
    const Integer countAfter = GetCount() + (item && item->parent_ == this ? 0 : 1);
    if (index < 0 || index >= countAfter)
        throw EListError(Format("List index out of bounds (%d)", {index}));
    AddItem(item);
    children_.pop_back();
    children_.insert(children_.begin() + index, item);
}

void TscXMLItem::Clear()
{
    std::vector<TscXMLItem*> children;
    children.swap(children_);
    for (TscXMLItem* c : children) {
        c->parent_ = nullptr;
        delete c;
    }
}

Integer TscXMLItem::Find(const String& name) const
{
    for (size_t i = 0; i < children_.size(); ++i)
        if (SameText(children_[i]->Name, name))
            return static_cast<Integer>(i);
    return -1;
}

TscXMLItem* TscXMLItem::FindItem(const String& name)
{
    const Integer i = Find(name);
    if (i >= 0)
        return children_[i];
    TscXMLItem* item = Add();
    item->Name = name;
    return item;
}

TscXMLItem* TscXMLItem::Root()
{
    TscXMLItem* p = this;
    while (p->parent_)
        p = p->parent_;
    return p;
}

TscXMLItem* TscXMLItem::GetItems(Integer index) const
{
    if (index < 0 || index >= GetCount())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return children_[index];
}

String TscXMLItem::GetProp(const String& name) const
{
    AttributeSpan span;
    if (!FindAttribute(Text, name, span))
        return String();
    return UnescapeScriptXMLText(Text.substr(span.valueStart, span.valueEnd - span.valueStart));
}

void TscXMLItem::SetProp(const String& name, const String& value)
{
    String pair = name + "=\"" + EscapeScriptXMLText(value) + "\"";
    AttributeSpan span;
    size_t at = Text.size();
    if (FindAttribute(Text, name, span)) {
        at = span.start;
        Text.erase(at, std::min(span.valueEnd + 1, Text.size()) - at);
    }
    if (at > 0 && !IsBlank(Text[at - 1]))
        pair = " " + pair;
    Text.insert(at, pair);
}

void TscXMLItem::Assign(const TscXMLItem* source)
{
    if (!source) {
        Clear();
        return;
    }
    // The source may be this item or lie in its subtree: copy it completely before the
    // old children are destroyed.
    std::vector<std::unique_ptr<TscXMLItem>> copies;
    copies.reserve(source->children_.size());
    for (const TscXMLItem* c : source->children_) {
        copies.push_back(std::make_unique<TscXMLItem>());
        copies.back()->Assign(c);
    }
    String name = source->Name;
    String text = source->Text;
    const Integer data = source->Data;
    Clear();
    Name = std::move(name);
    Text = std::move(text);
    Data = data;
    children_.reserve(copies.size());
    for (auto& c : copies) {
        c->parent_ = this;
        children_.push_back(c.release());
    }
}

// ---------------------------------------------------------------------------------------
// Reader and writer

namespace {

class XMLReader {
public:
    explicit XMLReader(TStream& stream)
        : stream_(stream), position_(stream.GetPosition()), size_(stream.GetSize())
    {
    }

    // Leaves the stream just after the bytes consumed.
    ~XMLReader() { stream_.Seek(position_, soBeginning); }

    // Reads the header and the root element into root.
    void ReadDocument(TscXMLItem* root)
    {
        String name, attrs;
        ReadTag(name, attrs);
        if (name.compare(0, 4, "?xml") != 0)
            throw EParserError(kInvalidFormat);
        ReadTag(name, attrs);
        if (name.empty()) {
            // No root element: the root keeps nothing of a document read before.
            root->Name.clear();
            root->Text.clear();
            return;
        }
        if (name[0] == '/')
            throw EParserError(kInvalidFormat);
        if (OpenElement(root, name, attrs))
            ReadChildren(root);
    }

private:
    bool NextByte(char& c)
    {
        if (index_ >= fill_) {
            if (position_ >= size_)
                return false;
            fill_ = stream_.Read(buffer_, sizeof buffer_);
            index_ = 0;
            if (fill_ <= 0)
                return false;
        }
        c = buffer_[index_++];
        ++position_;
        return true;
    }

    // One tag: its name and attribute text; an empty name when the stream ends between
    // tags. Comments are skipped.
    void ReadTag(String& name, String& attrs)
    {
        for (;;) {
            char c;
            do {
                if (!NextByte(c)) {
                    name.clear();
                    attrs.clear();
                    return;
                }
            } while (c != '<');
            String tag;
            bool comment = false;
            for (;;) {
                if (!NextByte(c))
                    throw EParserError(kInvalidFormat);
                if (c == '<')
                    throw EParserError(kInvalidFormat);
                if (c == '>')
                    break;
                tag += c;
                if (tag.size() == 3 && tag == "!--") {
                    comment = true;
                    break;
                }
            }
            if (comment) {
                int dashes = 0;
                for (;;) {
                    if (!NextByte(c))
                        throw EParserError(kInvalidFormat);
                    if (c == '>' && dashes == 2)
                        break;
                    dashes = (c == '-' && dashes < 2) ? dashes + 1 : 0;
                }
                continue;
            }
            if (!tag.empty() && tag.back() == ' ')
                tag.pop_back();
            const size_t blank = tag.find(' ');
            if (blank == String::npos) {
                name = tag;
                attrs.clear();
            } else {
                name = tag.substr(0, blank);
                attrs = tag.substr(blank + 1);
            }
            return;
        }
    }

    // Fills item from a start tag; false for an empty element (no children follow).
    static bool OpenElement(TscXMLItem* item, String name, String attrs)
    {
        bool empty = false;
        if (!name.empty() && name.back() == '/') {
            name.pop_back();
            empty = true;
        } else if (!attrs.empty() && attrs.back() == '/') {
            attrs.pop_back();
            empty = true;
        }
        item->Name = name;
        item->Text = attrs;
        return !empty;
    }

    // Children until the element's closing tag, or until the stream ends.
    void ReadChildren(TscXMLItem* item)
    {
        if (++depth_ > kMaxDepth)
            throw EParserError(kInvalidFormat);
        for (;;) {
            String name, attrs;
            ReadTag(name, attrs);
            if (name.empty()) {
                --depth_;
                return;
            }
            if (name[0] == '/') {
                if (!SameText(name.substr(1), item->Name))
                    throw EParserError(kInvalidFormat);
                --depth_;
                return;
            }
            auto* child = new TscXMLItem;
            item->AddItem(child);
            if (OpenElement(child, name, attrs))
                ReadChildren(child);
        }
    }

    TStream& stream_;
    Int64 position_;
    Int64 size_;
    char buffer_[4096];
    Integer fill_ = 0;
    Integer index_ = 0;
    Integer depth_ = 0;
};

class XMLWriter {
public:
    XMLWriter(TStream& stream, bool indent) : stream_(stream), indent_(indent) {}

    void WriteDocument(const TscXMLItem* root)
    {
        Line(0, "<?xml version=\"1.0\"?>");
        WriteItem(root, 0);
        Flush();
    }

private:
    void WriteItem(const TscXMLItem* item, Integer level)
    {
        String tag = "<" + item->Name;
        if (!item->Text.empty())
            tag += item->Text[0] == ' ' ? item->Text : " " + item->Text;
        const bool children = item->GetCount() > 0;
        tag += children ? ">" : "/>";
        Line(level, tag);
        if (!children)
            return;
        for (Integer i = 0; i < item->GetCount(); ++i)
            WriteItem(item->GetItems(i), level + 1);
        Line(level, "</" + item->Name + ">");
    }

    void Line(Integer level, const String& text)
    {
        if (indent_)
            buffer_.append(static_cast<size_t>(level) * 2, ' ');
        buffer_ += text;
        if (indent_)
            buffer_ += "\r\n";
        if (buffer_.size() > 4096)
            Flush();
    }

    void Flush()
    {
        if (!buffer_.empty())
            stream_.WriteBuffer(buffer_.data(), static_cast<Integer>(buffer_.size()));
        buffer_.clear();
    }

    TStream& stream_;
    bool indent_;
    String buffer_;
};

} // namespace

// ---------------------------------------------------------------------------------------
// TscXMLDocument

TscXMLDocument::TscXMLDocument() : root_(new TscXMLItem)
{
    root_->documentRoot_ = true;
}

TscXMLDocument::~TscXMLDocument()
{
    delete root_;
}

void TscXMLDocument::LoadFromStream(TStream& stream)
{
    root_->Clear();
    XMLReader reader(stream);
    reader.ReadDocument(root_);
}

void TscXMLDocument::SaveToStream(TStream& stream) const
{
    XMLWriter writer(stream, IndentLines);
    writer.WriteDocument(root_);
}

void TscXMLDocument::LoadFromFile(const String& fileName)
{
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
}

void TscXMLDocument::SaveToFile(const String& fileName) const
{
    TFileStream stream(fileName, fmCreate);
    SaveToStream(stream);
}

String TscXMLDocument::SaveToString() const
{
    TStringStream stream;
    SaveToStream(stream);
    return stream.DataString();
}

void TscXMLDocument::LoadFromString(const String& text)
{
    TStringStream stream(text);
    LoadFromStream(stream);
}
