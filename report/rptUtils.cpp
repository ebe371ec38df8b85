/*
 * Collects helpers that the report code shares: overlap of areas, component paths, parsing of
 * typed text, stream conversions, messages and collections in form data. Nearly all are free
 * functions that keep no state between calls, and several come in pairs that must agree: a path is
 * built by one function and resolved by another, a page list is checked by one and expanded by
 * another, a collection is written and read back. Text positions passed in and out count from 1,
 * while the code inside works with offsets from 0.
 */
#include "report/rptUtils.h"

#include "platform/core/CodePage.h"
#include "platform/core/Crc32.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Format.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/TypedNumber.h"
#include "platform/core/Variant.h"
#include "platform/rtti/Collection.h"
#include "platform/rtti/Filer.h"
#include "platform/ui/Forms.h"
#include "report/rptComponent.h"
#include "report/rptOptions.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptXMLSerializer.h"

#include <algorithm>
#include <limits>
#include <unistd.h>
#include <vector>

TrptFloatRect MakeFloatRect(Extended Left, Extended Top, Extended Right, Extended Bottom)
{
    return {Left, Top, Right, Bottom};
}

TrptFloatPoint MakeFloatPoint(Extended X, Extended Y)
{
    return {X, Y};
}

// ---------------------------------------------------------------------------------------
// TrptRectArea

TrptRectArea::TrptRectArea(Extended ALeft, Extended ATop, Extended ARight, Extended ABottom)
    : Left(ALeft), Top(ATop), Right(ARight), Bottom(ABottom)
{
}

std::unique_ptr<TrptRectArea> TrptRectArea::CreateFromObject(const TrptComponent* Obj)
{
    // Absolute coordinates make objects in different containers comparable.
    const Extended left = Obj->GetAbsLeft();
    const Extended top = Obj->GetAbsTop();
    return std::make_unique<TrptRectArea>(left, top, left + Obj->GetWidth(), top + Obj->GetHeight());
}

bool TrptRectArea::OverlapsX(const TrptRectArea& Other) const
{
    // Areas that only touch do not overlap, and the tolerance absorbs rounding errors in the
    // edges. With Right at 100, another area starting at 99.99995 is still beside this one,
    // because the limit is 99.9999.
    return Other.Left < Right - 0.0001 && Other.Right > Left + 0.0001;
}

bool TrptRectArea::OverlapsY(const TrptRectArea& Other) const
{
    return Other.Top < Bottom - 0.0001 && Other.Bottom > Top + 0.0001;
}

std::unique_ptr<TrptRectArea> TrptRectArea::IntersectX(const TrptRectArea& Other) const
{
    if (!OverlapsX(Other))
        return nullptr;
    // Only the horizontal extent carries meaning; top and bottom are zero. The ranges 0 to 50 and
    // 30 to 80 give 30 to 50.
    return std::make_unique<TrptRectArea>(MaxExtended(Left, Other.Left), 0,
                                          MinExtended(Right, Other.Right), 0);
}

Extended MaxExtended(Extended A, Extended B)
{
    return A >= B ? A : B;
}

Extended MinExtended(Extended A, Extended B)
{
    return A > B ? B : A;
}

// ---------------------------------------------------------------------------------------
// Components by path

TComponent* rpt::FindComponentByPath(TComponent* Owner, const String& Path)
{
    try {
        const size_t dot = Path.find('.');
        if (dot == String::npos) {
            // A name without a dot is sought in Owner first. If Owner is a report, the component
            // that owns the report comes second, so a name in the report hides the same name
            // outside it.
            TComponent* found = Owner ? Owner->FindComponent(Path) : nullptr;
            if (!found)
                if (auto* report = dynamic_cast<TrptReport*>(Owner))
                    if (TComponent* owner = report->GetOwner())
                        found = owner->FindComponent(Path);
            return found;
        }
        TComponent* form = FindGlobalComponent(Path.substr(0, dot));
        if (!form)
            return nullptr;
        // "Form1.Frame1.Edit1" is taken apart in steps: Form1 among the global components, Frame1
        // in the form, then Edit1 in the frame. With one dot the component is sought directly in
        // the form. Deeper paths are not split further.
        const String rest = Path.substr(dot + 1);
        const size_t second = rest.find('.');
        if (second == String::npos)
            return form->FindComponent(rest);
        TComponent* frame = form->FindComponent(rest.substr(0, std::min<size_t>(second, 255)));
        return frame ? frame->FindComponent(rest.substr(second + 1, 255)) : nullptr;
    } catch (const Exception&) {
        // Only an exception during the search ends here; a component that is simply not found
        // gives nullptr.
        throw EClassNotFound("Missing " + Path);
    }
}

// Counterpart of FindComponentByPath: a bare name is returned for components of Owner or of the
// report's owner, which that function searches without a path. A component without an owner also
// gives its bare name. For other owners only forms and data modules give a two-part path, and the
// result is empty for the rest.
String ComponentReferencePath(TComponent* Owner, TComponent* Component)
{
    if (!Component)
        return String();
    TComponent* owner = Component->GetOwner();
    if (!owner || owner == Owner)
        return Component->GetName();
    if (auto* report = dynamic_cast<TrptReport*>(Owner))
        if (owner == report->GetOwner())
            return Component->GetName();
    if (dynamic_cast<TCustomForm*>(owner) || dynamic_cast<TDataModule*>(owner))
        return owner->GetName() + "." + Component->GetName();
    return String();
}

// ---------------------------------------------------------------------------------------
// Text

String NextToken(const String& Text, Integer& Pos, Char Separator)
{
    // Positions below 1 count as 1.
    const size_t start = size_t(std::max(Pos, 1)) - 1;
    if (start >= Text.size()) {
        Pos = Integer(Text.size()) + 1;
        return String();
    }
    size_t end = Text.find(Separator, start);
    if (end == String::npos)
        end = Text.size();
    // One is added for counting from 1 and one to step over the separator. In "a;b" the first call
    // returns "a" and leaves Pos at 3, the second returns "b" and leaves it at 5, past the end.
    Pos = Integer(end) + 2;
    return Text.substr(start, end - start);
}

void SplitStringToList(const String& Text, TStrings* List, Char Separator)
{
    List->Clear();
    Integer pos = 1;
    // Neighbouring separators give an empty entry, but a separator at the end does not: "a;;b;"
    // makes three entries, since after "b" the position is already past the text.
    while (pos <= Length(Text))
        List->Add(NextToken(Text, pos, Separator));
}

Integer rptDeviceUnits(Extended Value)
{
    // The limit is 2 to the power of 28, so up to seven such values can be added without
    // overflowing a 32-bit integer.
    constexpr Extended kLimit = 268435456.0;
    // Only NaN differs from itself. It would pass through the clamp unchanged and has no integer
    // value, so it becomes 0; infinities are cut to the limit.
    if (!(Value == Value))
        return 0;
    return Integer(Round(std::clamp(Value, -kLimit, kLimit)));
}

Extended StrToFloatAnySeparator(const String& Text)
{
    String s;
    for (char c : Text) {
        if (c == ' ')
            continue;
        // Comma and point both stand for the decimal separator, so "1 234,5" reads as 1234.5 under
        // either setting. Neither is taken as a thousands separator.
        s += c == ',' || c == '.' ? FormatSettings.DecimalSeparator : c;
    }
    return StrToFloat(s);
}

String rptFieldName(const String& Caption)
{
    String name = Trim(Caption);
    // Turns a label such as "Width:" into "Width" for use in messages; just one colon is removed.
    if (!name.empty() && name.back() == ':')
        name.pop_back();
    return name;
}

Extended rptTypedNumber(const String& Text, const String& Field, Extended Least, Extended Most, bool Whole)
{
    using F = plat::TTypedNumberFault;
    const plat::TTypedNumber read = plat::ReadTypedNumber(Text, {.Whole = Whole});
    const String field = rptFieldName(Field);
    // A text beyond reading is named by its first characters.
    const String text = plat::ShortenedText(Text, 30);
    auto refuse = [&](const char* Name, std::initializer_list<TVarRec> More) {
        // Field and text come first in the arguments of each message, followed by the values
        // particular to it, so the resource strings must use them in that order.
        std::vector<TVarRec> args{field, text};
        args.insert(args.end(), More.begin(), More.end());
        return ErptTypedNumber(Format(GetResources()->Get(Name), args.data(), Integer(args.size())));
    };
    switch (read.Fault) {
    case F::None: break;
    case F::TwoReadings: throw refuse("peTwoReadings", {FloatToStr(read.Value), FloatToStr(read.Grouped)});
    case F::NotWhole: throw refuse("peNotWhole", {});
    default: throw refuse("peNotANumber", {});
    }
    // Both limits are inclusive.
    if (read.Value >= Least && read.Value <= Most)
        return read.Value;
    // A side at the end of the 32-bit integers or beyond is no limit worth naming.
    const bool noLeast = Least <= std::numeric_limits<Integer>::min();
    const bool noMost = Most >= std::numeric_limits<Integer>::max();
    // For a range from 1 to the largest integer, 0 is refused as too small and only the 1 is
    // named. For 1 to 100 the same 0 gets the message with both limits.
    if (read.Value < Least && noMost)
        throw refuse("peTooSmall", {FloatToStr(Least)});
    if (read.Value > Most && noLeast)
        throw refuse("peTooLarge", {FloatToStr(Most)});
    throw refuse("peOutOfRange", {FloatToStr(Least), FloatToStr(Most)});
}

std::optional<Extended> rptParseZoomText(const String& Text, const String& Field)
{
    String s = Text;
    // The first percent sign becomes a space and goes with the other spaces, so "150 %" is read as
    // "150". A second sign stays in the text to be judged as part of the number.
    if (const size_t at = s.find('%'); at != String::npos)
        s[at] = ' ';
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    // Nothing typed is told apart from a wrong number: the former gives no value, the latter
    // raises an exception.
    if (s.empty())
        return std::nullopt;
    return rptTypedNumber(s, Field, std::numeric_limits<Extended>::lowest(), std::numeric_limits<Extended>::max());
}

String FloatToStr2Decimals(Extended Value)
{
    // 12 stays without decimals, while 12.5 is written with two.
    if (Value == Int(Value))
        return FloatToStr(Value);
    return Format("%2.2f", {Value});
}

void ParsePageNumbers(const String& Text, TStrings* List, Integer PageCount)
{
    List->Clear();
    String s;
    for (char c : Text)
        if (c != ' ')
            s += c;
    if (s.empty())
        return;
    // An open range is completed only at the end of the text: with 10 pages "1,3-5,8-" becomes
    // "1,3-5,8-10" and yields 1, 3, 4, 5, 8, 9, 10.
    if (s.back() == '-')
        s += IntToStr(PageCount);
    // A number is stored when the comma after it is met, so the last one needs a comma too.
    s += ',';
    String number;
    bool inRange = false;
    Integer rangeStart = 0;
    for (char c : s) {
        if (c == '-') {
            // StrToInt raises an exception on a missing or malformed number; PageNumbersNameAPage
            // tests a text without raising one.
            rangeStart = StrToInt(number);
            inRange = true;
            number.clear();
        } else if (c == ',') {
            const Integer last = StrToInt(number);
            number.clear();
            if (inRange) {
                // A range is cut at the last page: "1-999999999" would otherwise make
                // a list of a billion numbers for a report of a few pages.
                for (Integer i = rangeStart, end = std::min(last, PageCount); i <= end; ++i)
                    List->Add(IntToStr(i));
                inRange = false;
            } else {
                // A single number is listed even if it lies beyond the last page. Order and
                // repetitions stay as typed.
                List->Add(IntToStr(last));
            }
        } else {
            number += c;
        }
    }
}

// Answers two questions at once: whether each item is well formed and whether at least one of them
// reaches an existing page. With 10 pages "12,3-5" passes by its second item, while "12", "0" and
// "5-3" fail. Empty text passes.
bool PageNumbersNameAPage(const String& Text, Integer PageCount)
{
    String s;
    for (char c : Text)
        if (c != ' ')
            s += c;
    if (s.empty())
        return true;
    bool names = false;
    size_t at = 0;
    for (;;) {
        const size_t comma = s.find(',', at);
        const String item = s.substr(at, comma == String::npos ? String::npos : comma - at);
        const bool last = comma == String::npos;
        const size_t dash = item.find('-');
        const String from = item.substr(0, dash);
        const String to = dash == String::npos ? from : item.substr(dash + 1);
        auto number = [](const String& digits, Integer& value) {
            // The digit test comes first because TryStrToInt also accepts signs and hexadecimal
            // forms; TryStrToInt then rejects numbers too large for an Integer.
            return !digits.empty() && digits.find_first_not_of("0123456789") == String::npos &&
                   TryStrToInt(digits, value);
        };
        Integer first = 0;
        Integer second = PageCount;
        if (!number(from, first))
            return false;
        const bool open = dash != String::npos && to.empty();
        // A range without an end is accepted only as the last item, as ParsePageNumbers completes
        // it only there; its end then stays at PageCount.
        if (open ? !last : !number(to, second))
            return false;
        // True when the range is not reversed and shares a page with 1 to PageCount.
        if (first <= second && first <= PageCount && second >= 1)
            names = true;
        if (last)
            return names;
        at = comma + 1;
    }
}

String PageNumbersRefusal(const String& Text, Integer PageCount)
{
    return Format(GetResources()->Get("clBadPageNumbers"), {Text, PageCount});
}

namespace {

template <class Text>
bool MatchesAt(const Text& text, size_t at, const Text& part)
{
    // An empty bracket must never match, since the scan would then advance by zero characters and
    // not end.
    return !part.empty() && text.compare(at, part.size(), part) == 0;
}

// The bracket scan of both text kinds; lead bytes of double-byte characters are skipped
// with their trail byte in 8-bit text.
template <class Text>
void ScanBracketed(const Text& text, const Text& open, const Text& close, Text& result,
                   Integer& pos, Integer& start, bool doubleByte)
{
    result.clear();
    // Without a match the result stays empty and pos equals start. A match always leaves pos
    // greater than start, which tells an empty pair of brackets from no match.
    pos = start;
    size_t i = size_t(std::max(start, 1)) - 1;
    size_t first = i;
    Integer depth = 0;
    bool doubleQuote = false;
    bool singleQuote = false;
    while (i < text.size()) {
        const bool quoted = doubleQuote || singleQuote;
        // The closing bracket is tried before the opening one, so the scan also works when both
        // are the same text. Brackets within quotes do not count: [a + "]"] ends at the last
        // bracket.
        if (!quoted && depth > 0 && MatchesAt(text, i, close)) {
            if (--depth == 0) {
                start = Integer(first) + 1;
                result = text.substr(first + open.size(), i - first - open.size());
                // Position of the closing bracket's last character. For "x[b]y" start becomes 2,
                // the result is "b" and pos is 4.
                pos = Integer(i + close.size());
                return;
            }
            i += close.size();
            continue;
        }
        if (!quoted && MatchesAt(text, i, open)) {
            // Only the outermost opening bracket is remembered, so "[a[b]]" yields "a[b]" with the
            // inner pair intact.
            if (depth++ == 0)
                first = i;
            i += open.size();
            continue;
        }
        const auto c = text[i];
        // A quote of one kind inside quotes of the other kind is ordinary text.
        if (c == '"' && !singleQuote)
            doubleQuote = !doubleQuote;
        else if (c == '\'' && !doubleQuote)
            singleQuote = !singleQuote;
        // A trail byte can have the value of a bracket or a quote and must not be tested as one.
        i += doubleByte && IsDBCSLeadByte(Byte(c)) ? 2 : 1;
    }
}

} // namespace

void FindBracketedText(const String& Text, const String& Open, const String& Close,
                       String& Result, Integer& Pos, Integer& Start)
{
    ScanBracketed(Text, Open, Close, Result, Pos, Start, true);
}

void FindBracketedTextW(const WideString& Text, const WideString& Open, const WideString& Close,
                        WideString& Result, Integer& Pos, Integer& Start)
{
    ScanBracketed(Text, Open, Close, Result, Pos, Start, false);
}

// ---------------------------------------------------------------------------------------
// Streams and files

Cardinal StreamCRC32(TStream* Stream)
{
    const Int64 saved = Stream->GetPosition();
    // The checksum covers the stream from its start, wherever it stood, and the position is put
    // back afterwards. Each block continues from the previous value; an empty stream gives 0.
    Stream->SetPosition(0);
    Cardinal crc = 0;
    char buffer[4096];
    for (;;) {
        const Integer n = Stream->Read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        crc = Crc32(crc, buffer, size_t(n));
    }
    Stream->SetPosition(saved);
    return crc;
}

String StreamToHexText(TStream* Stream)
{
    const Int64 saved = Stream->GetPosition();
    const Int64 size = Stream->GetSize();
    String bytes(size_t(size), '\0');
    Stream->SetPosition(0);
    if (size > 0)
        Stream->ReadBuffer(bytes.data(), Int64(size));
    Stream->SetPosition(saved);
    return BinToHex(bytes.data(), bytes.size());
}

void HexTextToStream(const String& Text, TStream* Stream)
{
    String bytes;
    // Checked before anything is written, so a bad text leaves the stream untouched.
    if (size_t(HexToBin(Text, bytes)) != Text.size() / 2)
        throw EConvertError("'%s' is not a valid hexadecimal text", {Text.substr(0, 32)});
    // Writing begins at the start and overwrites what is there without shortening the stream. The
    // position stays behind the last byte written, unlike in the two functions above, which
    // restore it.
    Stream->SetPosition(0);
    if (!bytes.empty())
        Stream->WriteBuffer(bytes.data(), Int64(bytes.size()));
}

String MakeTempFileName(const String& Folder)
{
    const String folder = IncludeTrailingPathDelimiter(Folder.empty() ? GetTempPath() : Folder);
    String name;
    // Failure becomes an exception, so callers need not test for an empty name.
    if (GetTempFileName(folder, "rp", 0, name) == 0)
        throw EFCreateError("Cannot create a temporary file in %s", {folder});
    return name;
}

String GetModuleFileNameText()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink does not terminate the text, so its length comes from the return value. If the link
    // cannot be read the result is empty, and GetModuleFolder works from that empty name.
    return n > 0 ? plat::FromNativePath(std::string(path, size_t(n))) : String();
}

String GetModuleFolder()
{
    return ExtractFilePath(GetModuleFileNameText());
}

// ---------------------------------------------------------------------------------------
// Messages

void ShowErrorMessage(const String& Text)
{
    Application->MessageBox(Text.c_str(), GetResources()->Get("mbError").c_str(), MB_OK | MB_ICONERROR);
}

void ShowInfoMessage(const String& Text)
{
    Application->MessageBox(Text.c_str(), GetResources()->Get("mbInfo").c_str(),
                            MB_OK | MB_ICONINFORMATION);
}

Integer ShowConfirmMessage(const String& Text, Cardinal Buttons)
{
    // Buttons is combined with the question icon, so it should carry button flags and no icon of
    // its own.
    return Application->MessageBox(Text.c_str(), GetResources()->Get("mbConfirm").c_str(),
                                   Buttons | MB_ICONQUESTION);
}

void ReportError(TrptReport* Report, const String& Text)
{
    // Without a report there are no options to ask, and the message is shown. In the simReThrow
    // mode this call does not return, so callers must leave their data in order before it.
    switch (Report ? Report->GetEngineOptions()->GetNewSilentMode() : simMessageBoxes) {
    case simMessageBoxes: ShowErrorMessage(Text); break;
    case simSilent: break;
    case simReThrow: throw Exception(Text);
    }
}

// ---------------------------------------------------------------------------------------
// Collections in form data

namespace {

// The form data of older writers escaped characters above 127 as #1 followed by the
// character minus 128.
String DecodeHighCharacters(const String& s)
{
    String out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\1' && i + 1 < s.size()) {
            // The bytes 1 and 105 together become 233. A lone 1 at the very end has nothing to
            // escape and is kept.
            out += char(Byte(s[i + 1]) + 128);
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

void DecodeItemTexts(TCollection* collection)
{
    for (Integer i = 0; i < collection->GetCount(); ++i) {
        TCollectionItem* item = collection->GetItem(i);
        for (PPropInfo prop : GetPropList(item)) {
            // The decoded text has to be written back, which a read-only property does not allow.
            if (!prop->IsWritable())
                continue;
            const TTypeKind kind = prop->PropType->Kind;
            if (kind == tkString || kind == tkLString || kind == tkWString) {
                SetStrProp(item, prop, DecodeHighCharacters(GetStrProp(item, prop)));
            } else if (kind == tkVariant) {
                const Variant v = prop->Access->GetVar(item);
                // Variants holding numbers or other values are left alone and keep their type.
                if (VarIsStr(v))
                    prop->Access->SetVar(item, Variant(DecodeHighCharacters(v.AsString())));
            }
        }
    }
}

} // namespace

void WriteCollection(TCollection* Collection, TWriter* Writer, TrptReport* Report)
{
    // Outside the writing of a report the writer's own collection format is used. Otherwise the
    // result is a list with one inner list per item, holding the item's properties as a single XML
    // text. ReadCollection tells the two apart by the first value.
    if (!Report || !Report->Writing) {
        Writer->WriteCollection(Collection);
        return;
    }
    TrptXMLSerializer serializer(nullptr);
    serializer.SetOwner(Report);
    // The items' strings in the format of the file being written, which its reader expects.
    if (TrptXMLSerializer* current = Report->GetCurrentSerializer())
        serializer.LegacyFormat = current->LegacyFormat;
    Writer->WriteListBegin();
    for (Integer i = 0; i < Collection->GetCount(); ++i) {
        const String text = serializer.PropertiesToXML(Collection->GetItem(i));
        Writer->WriteListBegin();
        // Always the long-string form, whatever the length.
        Writer->WriteValue(vaLString);
        const uint32_t length = uint32_t(text.size());
        // The length is stored with its lowest byte first: 300 becomes 44, 1, 0, 0.
        const Byte size[4] = {Byte(length), Byte(length >> 8), Byte(length >> 16), Byte(length >> 24)};
        Writer->Write(size, 4);
        Writer->Write(text.data(), Integer(text.size()));
        Writer->WriteListEnd();
    }
    Writer->WriteListEnd();
}

void ReadCollection(TCollection* Collection, TReader* Reader, TrptReport* Report)
{
    if (Reader->NextValue() == vaCollection) {
        // NextValue only looks ahead, so the marker has to be consumed before the items are read.
        // Only this form gets its high characters decoded.
        Reader->ReadValue();
        Reader->ReadCollection(Collection);
        DecodeItemTexts(Collection);
        return;
    }
    TrptXMLSerializer* serializer = Report ? Report->GetCurrentSerializer() : nullptr;
    std::unique_ptr<TrptXMLSerializer> own;
    if (!serializer) {
        // With no serializer at work, one is made for this call and freed at its end.
        own = std::make_unique<TrptXMLSerializer>(nullptr);
        serializer = own.get();
    }
    Collection->Clear();
    Reader->ReadListBegin();
    while (!Reader->EndOfList()) {
        // The order of list start, text and list end mirrors WriteCollection, and the two must
        // change together.
        Reader->ReadListBegin();
        TCollectionItem* item = Collection->Add();
        const String text = Reader->ReadString();
        Reader->ReadListEnd();
        if (own)
            own->ReadCollectionItem(Report, item, text);
        else
            serializer->ReadProperties(text, item);
    }
    Reader->ReadListEnd();
}
