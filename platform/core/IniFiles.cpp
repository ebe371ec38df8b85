/*
 * Reads and edits INI files as lines grouped by section, so that lines no change touches keep
 * their text. IniDocument does the parsing, lookup and editing, and the typed reads and writes of
 * TCustomIniFile convert to and from text through ReadString and WriteString. TIniFile loads the
 * file afresh for each call and writes it back after each change, while TMemIniFile keeps one
 * document from construction on and writes it in UpdateFile. TIniFile drops quotes around values
 * when reading; TMemIniFile keeps them. In both, a file that exists but could not be read blocks
 * writing back, in TMemIniFile until its contents are replaced or cleared.
 */
#include "platform/core/IniFiles.h"

#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace plat {

// The lines of an INI file, grouped by section. Lines before the first section header
// form a section without a header. Every line keeps its text so that comments, blank
// lines and lines that are not keys come back unchanged when the file is rewritten.
class IniDocument {
public:
    explicit IniDocument(bool stripQuotes) : stripQuotes_(stripQuotes) { Clear(); }

    // Leaves one section without a header at index 0. The other methods count on it:
    // sections_.back() exists even in an empty document, and named sections start at index 1.
    void Clear()
    {
        sections_.clear();
        sections_.push_back(Section{});
    }

    // Accepts CR, LF and CR LF as line breaks. A break at the very end adds no blank line: "a\r\n"
    // gives one line, while "a\n\nb" gives three, the middle one blank.
    void Parse(const String& text)
    {
        Clear();
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find_first_of("\r\n", at);
            if (end == String::npos)
                end = text.size();
            AddLine(text.substr(at, end - at));
            // CR LF is one break; without this step its LF would add a blank line after each line.
            if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
                ++end;
            at = end + 1;
        }
    }

    // A line whose first character after blanks is '[' opens a section, and any other line joins
    // the section opened last, so lines must be added in file order.
    void AddLine(const String& text)
    {
        String t = Trim(text);
        if (!t.empty() && t[0] == '[') {
            // The last ']' ends the name, so "[a]b]" names the section "a]b". Without a ']' the
            // rest of the line is the name: "[abc" gives "abc". The header keeps the line as it
            // was read.
            size_t close = t.rfind(']');
            String name = close == String::npos ? t.substr(1) : t.substr(1, close - 1);
            sections_.push_back(Section{Trim(name), text, true, {}});
            return;
        }
        sections_.back().lines.push_back(MakeLine(text));
    }

    // Ends each line, the last one included, with CR LF, whatever break it was read with.
    String Text() const
    {
        String out;
        for (const Section& s : sections_) {
            if (s.hasHeader)
                out += s.header + "\r\n";
            for (const Line& l : s.lines)
                out += l.text + "\r\n";
        }
        return out;
    }

    std::vector<String> Lines() const
    {
        std::vector<String> out;
        for (const Section& s : sections_) {
            if (s.hasHeader)
                out.push_back(s.header);
            for (const Line& l : s.lines)
                out.push_back(l.text);
        }
        return out;
    }

    bool HasSection(const String& name) const { return Find(name) != nullptr; }

    // The value as read, or nullptr when the key is missing.
    const String* Value(const String& section, const String& ident) const
    {
        // Only the first section of the name is searched, and in it the first key of the name
        // wins. The result points into the document and holds only until the document changes.
        const Section* s = Find(section);
        if (!s)
            return nullptr;
        for (const Line& l : s->lines)
            if (l.isKey && SameText(l.name, ident))
                return &l.value;
        return nullptr;
    }

    // A key that is present with an empty value gives the empty text, not def. def itself is
    // returned as passed, with its quotes.
    String Read(const String& section, const String& ident, const String& def) const
    {
        const String* v = Value(section, ident);
        return v ? Unquote(*v) : def;
    }

    // Changes the first key of the name where it stands, or adds the key to the section. A missing
    // section is created at the end of the document.
    void Write(const String& section, const String& ident, const String& rawValue)
    {
        // A line break would split the entry into lines of their own.
        String value = rawValue;
        for (char& c : value)
            if (c == '\r' || c == '\n')
                c = ' ';
        String name = Trim(ident);
        Section* s = Find(section);
        if (!s) {
            Section& last = sections_.back();
            bool emptyFile = sections_.size() == 1 && last.lines.empty();
            // Sets the new section off with a blank line, also after a header with no lines under
            // it. None is added to an empty document or after a line that is already blank.
            if (!emptyFile && (last.lines.empty() || !Trim(last.lines.back().text).empty()))
                last.lines.push_back(MakeLine(String()));
            const String name = Trim(section);
            // push_back may move the sections in memory, so the reference last must not be used
            // after this, and s is taken anew from the end.
            sections_.push_back(Section{name, '[' + name + ']', true, {}});
            s = &sections_.back();
        }
        for (Line& l : s->lines) {
            if (l.isKey && SameText(l.name, name)) {
                // Keeps the key's spelling from the file but not the blanks around the name: "Key
                // = 1" becomes "Key=2". The text takes the value untrimmed, while the value for
                // lookup is trimmed just as MakeLine would trim it on the next load.
                l.text = l.name + "=" + value;
                l.value = Trim(value);
                return;
            }
        }
        // After the section's last line that is not blank, so the blank line that
        // separates it from the next section stays where it is.
        size_t at = s->lines.size();
        // With the lines "a=1", "" and "", at goes from 3 to 1 and the new key lands directly
        // below "a=1". In a section of blank lines only it lands directly below the header.
        while (at > 0 && Trim(s->lines[at - 1].text).empty())
            --at;
        s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), MakeLine(name + "=" + value));
    }

    void EraseSection(const String& section)
    {
        // Runs backwards so that erasing does not shift the sections still to be visited, and
        // stops before index 0: with three sections i takes the values 2 and 1. Comments inside an
        // erased section go with it.
        for (size_t i = sections_.size(); i-- > 1;)
            if (SameText(sections_[i].name, section))
                sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // Every copy of the key goes, in every section of the name (as EraseSection takes them
    // all): a copy left behind would be read as the key again.
    void DeleteKey(const String& section, const String& ident)
    {
        for (size_t i = 1; i < sections_.size(); ++i) {
            if (!SameText(sections_[i].name, section))
                continue;
            std::vector<Line>& lines = sections_[i].lines;
            // Comments, blank lines and the header stay, even when the section has no key left.
            std::erase_if(lines, [&ident](const Line& l) { return l.isKey && SameText(l.name, ident); });
        }
    }

    void ReadSection(const String& section, TStrings& strings) const
    {
        // Cleared before the lookup, so a missing section gives an empty list and not the caller's
        // old entries.
        strings.Clear();
        if (const Section* s = Find(section)) {
            std::unordered_set<String> seen;
            for (const Line& l : s->lines)
                if (l.isKey && FirstKey(seen, l))
                    strings.Add(l.name);
        }
    }

    void ReadSections(TStrings& strings) const
    {
        strings.Clear();
        // A section is listed only when Find returns that very section, which makes it the first
        // of its name. Repeated headers thus appear once, in the spelling of the first.
        for (size_t i = 1; i < sections_.size(); ++i)
            if (Find(sections_[i].name) == &sections_[i])
                strings.Add(sections_[i].name);
    }

    // Gives each key the value Read would return for it: that of the first key of the name, with
    // quotes treated according to stripQuotes_.
    void ReadSectionValues(const String& section, TStrings& strings) const
    {
        strings.Clear();
        if (const Section* s = Find(section)) {
            std::unordered_set<String> seen;
            for (const Line& l : s->lines)
                if (l.isKey && FirstKey(seen, l))
                    strings.Add(l.name + "=" + Unquote(l.value));
        }
    }

private:
    // text is what gets written back; name and value serve lookup and count only when isKey is
    // true. A change to a key must therefore update both text and value.
    struct Line {
        String text;
        bool isKey = false;
        String name;    // trimmed key name
        String value;   // trimmed value, quotes kept
    };
    // name is trimmed and used for lookup, while header is the whole line written back. hasHeader
    // is false only for the section at index 0.
    struct Section {
        String name;
        String header;
        bool hasHeader = false;
        std::vector<Line> lines;
    };

    // Splits at the first '=', so "a=b=c" is the key "a" with the value "b=c". Blank lines, lines
    // that begin with ';' or '#', and lines with no '=' or no name before it are not keys. A ';'
    // after a value does not start a comment: "a=1 ;x" has the value "1 ;x".
    static Line MakeLine(const String& text)
    {
        Line line{text, false, {}, {}};
        String t = TrimLeft(text);
        if (t.empty() || t[0] == ';' || t[0] == '#')
            return line;
        size_t eq = text.find('=');
        if (eq == String::npos)
            return line;
        line.name = Trim(text.substr(0, eq));
        line.value = Trim(text.substr(eq + 1));
        line.isKey = !line.name.empty();
        return line;
    }

    // Only the first of keys with the same name counts: true when no key of the name
    // was seen before in the walk over a section (seen holds the names in upper case,
    // which makes equal what SameText makes equal).
    static bool FirstKey(std::unordered_set<String>& seen, const Line& line)
    {
        return seen.insert(UpperCase(line.name)).second;
    }

    // Removes one outer pair of equal quotes and keeps any inside. The length check leaves a lone
    // quote character as it is, since it would otherwise count as both the opening and the closing
    // one.
    String Unquote(const String& v) const
    {
        if (stripQuotes_ && v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
            return v.substr(1, v.size() - 2);
        return v;
    }

    // The first section of that name; the unnamed head never matches.
    const Section* Find(const String& name) const
    {
        for (size_t i = 1; i < sections_.size(); ++i)
            if (SameText(sections_[i].name, name))
                return &sections_[i];
        return nullptr;
    }
    Section* Find(const String& name)
    {
        // Reuses the const lookup; casting const away is allowed because this overload runs only
        // on a document that is not const.
        return const_cast<Section*>(static_cast<const IniDocument*>(this)->Find(name));
    }

    bool stripQuotes_;
    std::vector<Section> sections_;
};

}  // namespace plat

namespace {

bool ParseIniInteger(const String& text, Integer& value)
{
    String s = Trim(text);
    // Turns the prefix 0x into $, the Pascal mark for hexadecimal, so "0x1F" is handed on as
    // "$1F". Only a prefix at the very start is rewritten, so "-0x1F" passes unchanged.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        s.replace(0, 2, 1, '$');
    return TryStrToInt(s, value);
}

// A file that cannot be read, for whatever reason, gives an empty document, so the reads answer
// with their defaults.
plat::IniDocument LoadProfile(const String& fileName)
{
    plat::IniDocument doc(true);
    String text;
    if (plat::ReadWholeFile(fileName, text))
        doc.Parse(text);
    return doc;
}

// The file's entries for a change that is written back. False when the file exists but
// cannot be read: rewriting it from nothing would lose every entry it holds.
[[noreturn]] void RaiseWriteError(const String& fileName, int error)
{
    // The arguments hold only pointers to the texts; the temporary String lives until the whole
    // expression ends, which is after Format has returned.
    throw EIniFileException(Format("Unable to write to %s. %s", {fileName, String(std::strerror(error))}));
}

// Reads the file, lets change edit it and writes it back when change answers true. A
// file that is there but cannot be read is not written over from nothing.
template <class Change>
void UpdateProfile(const String& fileName, Change change)
{
    plat::IniDocument doc(true);
    String text;
    // errno must be looked at directly after the failed read, before another call can change it.
    // ENOENT means there is no file yet, and the change then starts from an empty document.
    if (plat::ReadWholeFile(fileName, text))
        doc.Parse(text);
    else if (errno != ENOENT)
        RaiseWriteError(fileName, errno);
    // change runs first, so Text sees the edited document. When change answers false, the write is
    // skipped and the file is left untouched.
    if (change(doc) && !plat::ReplaceFile(fileName, doc.Text()))
        RaiseWriteError(fileName, errno);
}

}  // namespace

// ------------------------------------------------------------------------ TCustomIniFile

Integer TCustomIniFile::ReadInteger(const String& section, const String& ident, Integer def)
{
    // Stays unset until the conversion succeeds. The key is read with an empty default, so a
    // missing key, an empty value and text that is no integer all end in def; the float, date and
    // time reads follow the same pattern.
    Integer v;
    return ParseIniInteger(ReadString(section, ident, String()), v) ? v : def;
}

void TCustomIniFile::WriteInteger(const String& section, const String& ident, Integer value)
{
    WriteString(section, ident, IntToStr(value));
}

// Goes through ReadInteger, so any number but 0 is true. A word such as "true" is not a number and
// gives def.
bool TCustomIniFile::ReadBool(const String& section, const String& ident, bool def)
{
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& section, const String& ident, bool value)
{
    WriteString(section, ident, value ? "1" : "0");
}

Double TCustomIniFile::ReadFloat(const String& section, const String& ident, Double def)
{
    Extended v;
    return TryStrToFloat(ReadString(section, ident, String()), v) ? v : def;
}

// FloatToStr keeps at most 15 significant digits, so a value that needs more reads back slightly
// changed.
void TCustomIniFile::WriteFloat(const String& section, const String& ident, Double value)
{
    WriteString(section, ident, FloatToStr(value));
}

TDateTime TCustomIniFile::ReadDate(const String& section, const String& ident, TDateTime def)
{
    TDateTime v;
    return TryStrToDate(ReadString(section, ident, String()), v) ? v : def;
}

void TCustomIniFile::WriteDate(const String& section, const String& ident, TDateTime value)
{
    WriteString(section, ident, DateToStr(value));
}

TDateTime TCustomIniFile::ReadDateTime(const String& section, const String& ident, TDateTime def)
{
    TDateTime v;
    return TryStrToDateTime(ReadString(section, ident, String()), v) ? v : def;
}

void TCustomIniFile::WriteDateTime(const String& section, const String& ident, TDateTime value)
{
    WriteString(section, ident, DateTimeToStr(value));
}

TDateTime TCustomIniFile::ReadTime(const String& section, const String& ident, TDateTime def)
{
    TDateTime v;
    return TryStrToTime(ReadString(section, ident, String()), v) ? v : def;
}

void TCustomIniFile::WriteTime(const String& section, const String& ident, TDateTime value)
{
    WriteString(section, ident, TimeToStr(value));
}

// Decodes the hexadecimal text and writes the bytes at the stream's current position; the stream
// is neither cleared nor rewound here. The result is the number of bytes written.
Integer TCustomIniFile::ReadBinaryStream(const String& section, const String& ident, TStream& value)
{
    String bytes;
    HexToBin(ReadString(section, ident, String()), bytes);
    value.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
    return static_cast<Integer>(bytes.size());
}

void TCustomIniFile::WriteBinaryStream(const String& section, const String& ident, TStream& value)
{
    String text;
    Byte buf[4096];
    // Reads from the stream's current position to its end, in blocks. The pieces of text can
    // simply be joined because each byte gives its own pair of digits.
    for (;;) {
        Integer n = value.Read(buf, sizeof buf);
        if (n == 0)
            break;
        text += BinToHex(buf, size_t(n));
    }
    WriteString(section, ident, text);
}

bool TCustomIniFile::SectionExists(const String& section)
{
    // As in the framework: a section exists when it holds at least one key.
    TStringList keys;
    // A section that holds only comments or blank lines therefore does not exist for this method.
    ReadSection(section, keys);
    return keys.Count() > 0;
}

// Needs nothing but ReadSection, so it works for any store. TIniFile and TMemIniFile replace it
// with a direct lookup.
bool TCustomIniFile::ValueExists(const String& section, const String& ident)
{
    TStringList keys;
    ReadSection(section, keys);
    for (Integer i = 0; i < keys.Count(); ++i)
        if (SameText(keys[i], ident))
            return true;
    return false;
}

// ------------------------------------------------------------------------------ TIniFile

String TIniFile::ReadString(const String& section, const String& ident, const String& def)
{
    return LoadProfile(fileName_).Read(section, ident, def);
}

void TIniFile::WriteString(const String& section, const String& ident, const String& value)
{
    // Answers true in every case, so the file is rewritten even when the value is the same as
    // before.
    UpdateProfile(fileName_, [&](plat::IniDocument& doc) {
        doc.Write(section, ident, value);
        return true;
    });
}

bool TIniFile::ValueExists(const String& section, const String& ident)
{
    // The pointer leads into a temporary document that is gone after this statement, so it may
    // only be compared here, not kept.
    return LoadProfile(fileName_).Value(section, ident) != nullptr;
}

void TIniFile::ReadSection(const String& section, TStrings& strings)
{
    LoadProfile(fileName_).ReadSection(section, strings);
}

void TIniFile::ReadSections(TStrings& strings)
{
    LoadProfile(fileName_).ReadSections(strings);
}

void TIniFile::ReadSectionValues(const String& section, TStrings& strings)
{
    LoadProfile(fileName_).ReadSectionValues(section, strings);
}

void TIniFile::EraseSection(const String& section)
{
    UpdateProfile(fileName_, [&](plat::IniDocument& doc) {
        // Answering false avoids rewriting the file, or creating one, when there is nothing to
        // erase.
        if (!doc.HasSection(section))
            return false;
        doc.EraseSection(section);
        return true;
    });
}

void TIniFile::DeleteKey(const String& section, const String& ident)
{
    UpdateProfile(fileName_, [&](plat::IniDocument& doc) {
        if (!doc.Value(section, ident))
            return false;
        doc.DeleteKey(section, ident);
        return true;
    });
}

// --------------------------------------------------------------------------- TMemIniFile

TMemIniFile::TMemIniFile(const String& fileName)
    : TCustomIniFile(fileName), doc_(std::make_unique<plat::IniDocument>(false))
{
    // A failed read raises nothing here: the error is kept in loadError_ for UpdateFile to report,
    // and the object starts out empty. A file that does not exist is no error.
    String text;
    if (plat::ReadWholeFile(fileName, text))
        doc_->Parse(text);
    else if (errno != ENOENT)
        loadError_ = errno;
}

// Defined here because the unique_ptr can delete the IniDocument only where its full definition is
// known.
TMemIniFile::~TMemIniFile() = default;

String TMemIniFile::ReadString(const String& section, const String& ident, const String& def)
{
    return doc_->Read(section, ident, def);
}

// Changes the document in memory; the file stays as it is until UpdateFile.
void TMemIniFile::WriteString(const String& section, const String& ident, const String& value)
{
    doc_->Write(section, ident, value);
}

bool TMemIniFile::ValueExists(const String& section, const String& ident)
{
    return doc_->Value(section, ident) != nullptr;
}

void TMemIniFile::ReadSection(const String& section, TStrings& strings)
{
    doc_->ReadSection(section, strings);
}

void TMemIniFile::ReadSections(TStrings& strings)
{
    doc_->ReadSections(strings);
}

void TMemIniFile::ReadSectionValues(const String& section, TStrings& strings)
{
    doc_->ReadSectionValues(section, strings);
}

void TMemIniFile::EraseSection(const String& section)
{
    doc_->EraseSection(section);
}

void TMemIniFile::DeleteKey(const String& section, const String& ident)
{
    doc_->DeleteKey(section, ident);
}

void TMemIniFile::UpdateFile()
{
    // After a failed load the document lacks the entries the file holds, so writing it would lose
    // them.
    if (loadError_ != 0)
        throw EFOpenError("Cannot open file \"" + fileName_ + "\". " + std::strerror(loadError_));
    if (!plat::ReplaceFile(fileName_, doc_->Text()))
        throw EFCreateError("Cannot create file \"" + fileName_ + "\". " + std::strerror(errno));
}

void TMemIniFile::Clear()
{
    doc_->Clear();
    // Giving up the old contents also lifts the block, so UpdateFile may then replace a file that
    // could not be read.
    loadError_ = 0;
}

void TMemIniFile::GetStrings(TStrings& list)
{
    list.Clear();
    for (const String& line : doc_->Lines())
        list.Add(line);
}

void TMemIniFile::SetStrings(const TStrings& list)
{
    doc_->Clear();
    // Each item is taken as one line in order, so an item that begins with '[' opens a section for
    // those after it. As in Clear, the new contents lift a load error.
    for (Integer i = 0; i < list.Count(); ++i)
        doc_->AddLine(list[i]);
    loadError_ = 0;
}

Integer plat::ReadIntegerWithin(TCustomIniFile& Store, const String& Section, const String& Ident, Integer Default,
                                Integer Low, Integer High)
{
    // std::clamp requires that the lower bound not exceed the upper, which std::max ensures: with
    // Low 5 and High 3 both bounds become 5, and so does the result. Default is clamped too: a
    // Default of 0 within 1 to 10 gives 1.
    return std::clamp(Store.ReadInteger(Section, Ident, Default), Low, std::max(Low, High));
}
