/*
 * Keeps the shape of event handlers for four script languages and uses it to search and extend a
 * script held as a list of lines. AddCodeTemplates puts the tables into the report resources, and
 * GetCodeTemplate and GetEventParams read them back from there, so until it has run they find only
 * what the resources already hold. The other functions take keywords and parameter lists from
 * these two and compare plain text line by line, without parsing: a heading is found only in the
 * first column, and block comments are followed by counting their marks.
 */
#include "designer/tools/rptCodeUtils.h"

#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/rtti/TypInfo.h"
#include "report/rptResources.h"

#include <algorithm>

namespace {

// Per language: the keyword that starts a procedure, the lines that open and close its
// body, what ends the main block (empty: the language has none that must stay last), the
// block comment marks, and what ends a procedure heading after its parameter list.
const char* const kLanguageTemplates[][2] = {
    {"PascalScript",
     "proc=\"procedure\" begin=\"begin\" end=\"end;\" lastend=\"end.\" openquote=\"{\" closequote=\"}\" headend=\";\""},
    {"C++Script", "proc=\"void\" begin=\"{\" end=\"}\" lastend=\"}\" openquote=\"/*\" closequote=\"*/\" headend=\"\""},
    {"BasicScript",
     "proc=\"sub\" begin=\"\" end=\"end sub\" lastend=\"\" openquote=\"/\\\" closequote=\"/\\\" headend=\"\""},
    {"JScript", "proc=\"function\" begin=\"{\" end=\"}\" lastend=\"\" openquote=\"/*\" closequote=\"*/\" headend=\"\""},
};

// Per event type: its handler's parameter list in PascalScript, C++Script, BasicScript
// and JScript.
const char* const kEventParams[][5] = {
    {"TrptNotifyEvent", "(Sender: TrptComponent)", "(TrptComponent Sender)", "(Sender)", "(Sender)"},
    {"TrptCloseQueryEvent", "(Sender: TrptComponent; var CanClose: Boolean)", "(TrptComponent Sender, bool &CanClose)",
     "(Sender, byref CanClose)", "(Sender, &CanClose)"},
    {"TrptKeyEvent", "(Sender: TrptComponent; var Key: Word; Shift: Integer)",
     "(TrptComponent Sender, word &Key, int Shift)", "(Sender, byref Key, Shift)", "(Sender, &Key, Shift)"},
    {"TrptKeyPressEvent", "(Sender: TrptComponent; var Key: Char)", "(TrptComponent Sender, char &Key)",
     "(Sender, byref Key)", "(Sender, &Key)"},
    {"TrptMouseEvent", "(Sender: TrptComponent; Button: TMouseButton; Shift: Integer; X, Y: Integer)",
     "(TrptComponent Sender, TMouseButton Button, int Shift, int X, int Y)", "(Sender, Button, Shift, X, Y)",
     "(Sender, Button, Shift, X, Y)"},
    {"TrptMouseMoveEvent", "(Sender: TrptComponent; Shift: Integer; X, Y: Integer)",
     "(TrptComponent Sender, int Shift, int X, int Y)", "(Sender, Shift, X, Y)", "(Sender, Shift, X, Y)"},
    {"TrptPreviewClickEvent", "(Sender: TrptView; Button: TMouseButton; Shift: Integer; var Modified: Boolean)",
     "(TrptView Sender, TMouseButton Button, int Shift, bool &Modified)", "(Sender, Button, Shift, byref Modified)",
     "(Sender, Button, Shift, &Modified)"},
    // A JScript function has an implicit Result already: its parameter needs another name.
    {"TrptRunDialogsEvent", "(var Result: Boolean)", "(bool &Result)", "(byref Result)", "(&RunResult)"},
};

// The order must be that of the parameter columns in kEventParams: AddCodeTemplates pairs language
// i with column i + 1, column 0 being the type name.
const char* const kLanguages[] = {"PascalScript", "C++Script", "BasicScript", "JScript"};

// An empty Part counts as not contained, so a mark that a language lacks never matches a line.
bool Contains(const String& Text, const String& Part) { return !Part.empty() && Text.find(Part) != String::npos; }

bool BeginsWith(const String& Text, const String& Head)
{
    return !Head.empty() && Text.compare(0, Head.size(), Head) == 0;
}

// Block comments spanning lines: the depth after a line (its closing mark lowers it, its
// opening mark raises it; a comment opened and closed on one line leaves it).
class CommentDepth {
public:
    explicit CommentDepth(const String& Language)
        : open_(GetCodeTemplate(Language, "openquote")), close_(GetCodeTemplate(Language, "closequote"))
    {
    }
    Integer Next(const String& Line)
    {
        // Both marks count on the same line: "{ note }" takes the depth from 0 to -1 and back to
        // 0. In BasicScript the two marks are the same, so a marked line leaves the depth as it
        // was.
        if (Contains(Line, close_))
            --depth_;
        if (Contains(Line, open_))
            ++depth_;
        return depth_;
    }

private:
    String open_, close_;
    Integer depth_ = 0;
};

// The index before which a new handler goes: the line that opens the main block, or the
// last line in a language without a main block; -1 when the main block is not there.
Integer FindInsertionLine(TStrings* Lines, const String& Language)
{
    const String lastEnd = UpperCase(GetCodeTemplate(Language, "lastend"));
    if (lastEnd.empty())
        return std::max(Lines->GetCount() - 1, 0);
    const String open = UpperCase(GetCodeTemplate(Language, "openquote"));
    const String close = UpperCase(GetCodeTemplate(Language, "closequote"));
    Integer depth = 0, last = -1;
    // Going upwards, the closing mark of a comment is met first, so here it raises the depth and
    // the opening mark lowers it. A lastend inside a comment below the main block is passed over
    // this way.
    for (Integer i = Lines->GetCount() - 1; i >= 0; --i) {
        const String line = UpperCase(Lines->Get(i));
        if (Contains(line, close))
            ++depth;
        if (Contains(line, open))
            --depth;
        if (depth == 0 && Contains(line, lastEnd)) {
            last = i;
            break;
        }
    }
    // A lastend on the first line has no line above it that could open the block, so it counts as
    // not found.
    if (last <= 0)
        return -1;
    const String end = UpperCase(GetCodeTemplate(Language, "end"));
    const String begin = UpperCase(GetCodeTemplate(Language, "begin"));
    Integer counter = 1;
    for (Integer i = last - 1; i >= 0; --i) {
        const String line = UpperCase(Lines->Get(i));
        if (Contains(line, end))
            ++counter;
        if (Contains(line, begin))
            --counter;
        if (counter == 0)
            return i;
    }
    return 0;
}

} // namespace

void AddCodeTemplates()
{
    TrptResources* resources = GetResources();
    for (const auto& t : kLanguageTemplates)
        resources->Add(t[0], t[1]);
    for (const auto& e : kEventParams) {
        String text;
        for (size_t i = 0; i < std::size(kLanguages); ++i) {
            if (i > 0)
                text += "\r\n";
            text += String(kLanguages[i]) + "=" + e[i + 1];
        }
        resources->Add(e[0], text);
    }
}

String GetCodeTemplate(const String& Language, const String& Key)
{
    const String text = GetResources()->Get(Language);
    if (text == Language)
        return String();
    const String upper = UpperCase(text);
    const size_t at = upper.find(UpperCase(Key) + "=\"");
    // Only the first match is tried, and it must be a whole key. The text end=" also occurs within
    // lastend=" and headend=", so in the templates end has to stand before both.
    if (at == String::npos || (at > 0 && upper[at - 1] != ' '))
        return String();
    // The 2 skips the =" after the key: in PascalScript proc is found at 0, its value starts at 6
    // and stops before the quote at 15, giving "procedure". It is cut from text, not from upper,
    // to keep its own case.
    const size_t start = at + Key.size() + 2;
    const size_t end = text.find('"', start);
    return text.substr(start, end == String::npos ? String::npos : end - start);
}

String GetEventParams(const TTypeInfo* EventType, const String& Language)
{
    if (!EventType)
        return String();
    const String text = GetResources()->Get(EventType->Name);
    if (text == EventType->Name)
        return String();
    TStringList lines;
    lines.SetText(text);
    return lines.GetValues(Language);
}

void GetEventHandlers(TStrings* Lines, const String& Language, const TTypeInfo* EventType, TStrings* List)
{
    List->Clear();
    const String params = GetEventParams(EventType, Language);
    const String proc = UpperCase(GetCodeTemplate(Language, "proc"));
    const String headEnd = GetCodeTemplate(Language, "headend");
    CommentDepth depth(Language);
    for (Integer i = 0; i < Lines->GetCount(); ++i) {
        const String line = Lines->Get(i);
        // Next has to see every line, so it stands first in the condition; a line it missed could
        // upset the depth for all that follow.
        if (depth.Next(line) != 0 || !BeginsWith(UpperCase(line), proc))
            continue;
        const String heading = line.substr(proc.size());
        const size_t bracket = heading.find('(');
        if (bracket == String::npos)
            continue;
        // From "procedure OnShow(Sender: TrptComponent);" this takes "(Sender: TrptComponent);",
        // which without its ";" equals the TrptNotifyEvent parameters, so OnShow is listed. Only
        // letter case may differ: other parameter names or inner spacing do not fit.
        String rest = Trim(heading.substr(bracket, 255));
        // A heading is taken with or without what ends it in the language.
        if (!headEnd.empty() && rest.size() >= headEnd.size() &&
            rest.compare(rest.size() - headEnd.size(), headEnd.size(), headEnd) == 0)
            rest = TrimRight(rest.substr(0, rest.size() - headEnd.size()));
        if (SameText(rest, params))
            List->Add(Trim(heading.substr(0, bracket)));
    }
}

Integer FindEventHandler(TStrings* Lines, const String& Language, const String& Name)
{
    // The parenthesis ends the name, so a search for Print does not stop at "Print2(". Keyword and
    // name must be one space apart, as AddEventHandler writes them.
    const String target = UpperCase(GetCodeTemplate(Language, "proc") + " " + Name + "(");
    CommentDepth depth(Language);
    for (Integer i = 0; i < Lines->GetCount(); ++i) {
        const String line = Lines->Get(i);
        if (depth.Next(line) == 0 && BeginsWith(UpperCase(line), target))
            return i;
    }
    return -1;
}

Integer AddEventHandler(TStrings* Lines, const String& Language, const TTypeInfo* EventType, const String& Name)
{
    const Integer at = FindInsertionLine(Lines, Language);
    if (at < 0)
        return -1;
    const String heading = GetCodeTemplate(Language, "proc") + " " + Name + GetEventParams(EventType, Language) +
                           GetCodeTemplate(Language, "headend");
    const String lines[] = {heading, GetCodeTemplate(Language, "begin"), String(), GetCodeTemplate(Language, "end"),
                            String()};
    Lines->BeginUpdate();
    for (Integer k = 0; k < 5; ++k)
        Lines->Insert(at + k, lines[k]);
    Lines->EndUpdate();
    // Counted from 0 the heading is at index at and the empty body line at at + 2, which is at + 3
    // counted from 1: a handler inserted at 0 gives 3.
    return at + 3;
}

void CreateEmptyScript(TStrings* List, const String& Language)
{
    List->BeginUpdate();
    List->Clear();
    const String lastEnd = GetCodeTemplate(Language, "lastend");
    // These three lines are enough for FindInsertionLine to find a main block. A language without
    // a lastend is left with no lines, and its first handler then goes in at 0.
    if (!lastEnd.empty()) {
        List->Add(GetCodeTemplate(Language, "begin"));
        List->Add(String());
        List->Add(lastEnd);
    }
    List->EndUpdate();
}
