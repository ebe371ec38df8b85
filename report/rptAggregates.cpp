/*
 * Finds the SUM, MIN, MAX, AVG and COUNT calls written in a page's text objects and keeps a
 * running result for each. CollectFromPage walks the bands, and CallScanner turns each call it
 * finds into an item tied to two bands: the data band whose rows feed it and the band whose output
 * resets it. While the report runs, AddValues feeds the items of a data band, GetValue looks an
 * item up by the call's own arguments, and ResetFor starts it afresh. Collection must come before
 * the first AddValues, since rows are not replayed. StartKeep and EndKeep hold page footer values
 * aside and merge them later.
 */
#include "report/rptAggregates.h"

#include "platform/core/CodePage.h"
#include "platform/core/Strings.h"
#include "report/rptBands.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptUtils.h"
#include "report/rptVariables.h"

#include <cstring>
#include <set>

namespace {

// Characters a scan steps over between names.
bool Skipped(char c)
{
    // Digits are skipped here but do not end a name, so "Total1+2" gives the one name "Total1". A
    // zero byte is skipped too, because strchr also finds the terminator of its set.
    const auto b = Byte(c);
    return (b >= 1 && b <= 32) || (b < 128 && std::strchr("!#$%&*+,-./0123456789=[]^|", c) != nullptr);
}

// Characters that end a name; bytes of 128 and above belong to it.
bool EndsName(char c)
{
    // Whatever ends a name is either skipped by Skipped or is "(", which Scan handles earlier. Its
    // name branch therefore moves on by at least one character; a new character added here alone
    // would make Scan loop forever.
    const auto b = Byte(c);
    return (b >= 1 && b <= 32) || (b < 128 && std::strchr("!#$%&(*+,-./=[]^|", c) != nullptr);
}

// A cell moved into a vertical band from a report summary, page footer, footer or group
// footer is shown with that band: its values restart when that band has been output.
TrptBand* FooterHostOf(TrptComponent* Cell)
{
    // Null means the cell was not moved from such a band, and callers then go by the cell's own
    // parent.
    auto* host = dynamic_cast<TrptBand*>(Cell->HostBand);
    if (!host) return nullptr;
    const Integer kind = host->GetBandKind();
    return kind == 1 || kind == 3 || kind == 5 || kind == 13 ? host : nullptr;
}

bool IsAggregateName(const String& name)
{
    // The comparison is exact, so callers pass the name in upper case.
    return name == "SUM" || name == "MIN" || name == "MAX" || name == "AVG" || name == "COUNT";
}

// The per-column arrays hold columns 0 to 1000; an index outside them (a script may set
// the engine's column to anything) ends the run instead of reaching past them.
constexpr Integer kLastColumn = 1000;

// With kLastColumn at 1000 the arrays have 1001 slots: column 1000 is accepted, 1001 and -1 raise
// ERangeError.
size_t ColumnSlot(Integer Column)
{
    if (Column < 0 || Column > kLastColumn)
        throw ERangeError("Column %d of an aggregate is out of range", {Column});
    return size_t(Column);
}

// Any name other than the first four counts as COUNT, so a caller that needs to reject other names
// must test IsAggregateName first.
TrptAggregateKind KindOf(const String& name)
{
    if (name == "SUM") return akSum;
    if (name == "AVG") return akAvg;
    if (name == "MIN") return akMin;
    if (name == "MAX") return akMax;
    return akCount;
}

// The arguments of a call from its "(" at Open; End becomes the index after the ")"
// that closes it (the end of the text when none does).
std::vector<String> SplitArguments(const String& text, size_t open, size_t& end)
{
    // Starts with one empty argument, so "COUNT()" yields one empty string. For "SUM(F(a,b),
    // Band1)" with open at 3, the inner comma is met at depth 2 and stays in the text; the result
    // is "F(a,b)" and "Band1", and end is 18.
    std::vector<String> args(1);
    Integer depth = 1;
    bool single = false;
    bool dbl = false;
    size_t i = open + 1;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'' && !dbl)
            single = !single;
        else if (c == '"' && !single)
            dbl = !dbl;
        else if (!single && !dbl) {
            // Brackets and commas inside quotes are plain text; the quotes themselves stay in the
            // argument, since the expression is evaluated later.
            if (c == '(')
                ++depth;
            else if (c == ')' && --depth == 0)
                break;
            else if (c == ',' && depth == 1 && args.size() < 3) {
                // After three arguments further commas are kept as text, so "a,b,c,d" gives "a",
                // "b" and "c,d".
                args.emplace_back();
                continue;
            }
        }
        args.back() += c;
        // The second byte of a double-byte character is copied along with the first, so it is
        // never examined as a character of its own.
        if (IsDBCSLeadByte(Byte(c)) && i + 1 < text.size())
            args.back() += text[++i];
    }
    end = i < text.size() ? i + 1 : text.size();
    for (String& a : args)
        a = Trim(a);
    return args;
}

// Accumulates v into (count, accumulator) by the item's kind.
void Accumulate(TrptAggregateKind kind, const Variant& v, Integer& count, Variant& acc)
{
    // A null is left out of the count for AVG alone: the values 4, null and 8 give a count of 2
    // and a sum of 12, hence 6. COUNT passes null for each row and relies on it being counted.
    if (!(kind == akAvg && VarIsNull(v)))
        ++count;
    // An empty accumulator takes the first value as it is, so MIN and MAX do not start from a
    // false 0.
    if (VarIsNull(acc) || VarIsEmpty(acc)) {
        acc = v;
        return;
    }
    if (VarIsNull(v))
        return;
    switch (kind) {
    case akSum:
    case akAvg: acc = acc + v; break;
    case akMin:
        if (v < acc) acc = v;
        break;
    case akMax:
        if (v > acc) acc = v;
        break;
    case akCount: break;
    }
}

// The calls of one text object: every outermost bracketed expression, and the report
// variables those expressions name, are scanned for aggregate calls.
class CallScanner {
public:
    CallScanner(TrptAggregateList* list, TrptReport* report, TrptCustomMemoView* memo, TrptBand* band)
        : list_(list), report_(report), memo_(memo), band_(band)
    {
    }

    void Scan(const String& text)
    {
        // The whole text is tried as a variable or data field first, so a name containing blanks
        // or other separators is recognised before the loop would split it.
        if (ExpandName(text))
            return;
        size_t i = 0;
        while (i < text.size()) {
            const char c = text[i];
            if (Skipped(c)) {
                ++i;
            } else if (c == '"' || c == '\'') {
                // Quoted text is stepped over, so a call spelled inside a literal is not
                // collected. A quote that is never closed ends the scan.
                const size_t close = text.find(c, i + 1);
                i = close == String::npos ? text.size() : close + 1;
            } else if (c == '(' || c == '<') {
                String inner;
                Integer pos = 0;
                // FindBracketedText counts from 1 while i counts from 0. A closing bracket at
                // position 5 is index 4, so using pos directly as the new i lands just behind it.
                Integer start = Integer(i) + 1;
                FindBracketedText(text, String(1, c), c == '(' ? ")" : ">", inner, pos, start);
                // An unmoved position together with empty inner text means no closing bracket was
                // found; then just the opening bracket is stepped over.
                const bool found = pos != Integer(i) + 1 || !inner.empty();
                Scan(inner);
                i = found ? size_t(pos) : i + 1;
            } else {
                const size_t first = i;
                // Double-byte characters are passed two bytes at a time, because a second byte may
                // have the value of "[" or "|" and would otherwise cut the name short.
                while (i < text.size() && !EndsName(text[i]))
                    i += IsDBCSLeadByte(Byte(text[i])) && i + 1 < text.size() ? 2 : 1;
                const String name = UpperCase(text.substr(first, i - first));
                if (IsAggregateName(name)) {
                    // Blanks may stand between the name and its "(", as the script allows.
                    size_t open = i;
                    while (open < text.size() && text[open] == ' ')
                        ++open;
                    if (open + 1 < text.size() && text[open] == '(') {
                        size_t end = 0;
                        // Called for end alone; ParseCall splits the text again. The scan resumes
                        // behind the call, so an aggregate nested in its arguments gets no item of
                        // its own.
                        SplitArguments(text, open, end);
                        AddItem(text.substr(first, end - first));
                        i = end;
                    }
                } else {
                    // A plain name may be a report variable whose value contains aggregate calls;
                    // the result does not matter here, as the scan goes on either way.
                    ExpandName(name);
                }
            }
        }
    }

private:
    bool ExpandName(const String& name)
    {
        if (name.empty())
            return false;
        // Variables are looked up before data fields, so a variable hides a field of the same
        // name.
        const Integer index = report_->GetVariables()->IndexOf(name);
        if (index >= 0) {
            // A variable that refers to itself (directly or through others) is expanded once.
            const String key = UpperCase(name);
            // The set holds just the chain of variables being expanded. If A names B and B names
            // A, the second visit to A is refused; once A is finished it is removed and may be
            // expanded again.
            if (expanding_.insert(key).second) {
                const Variant value = report_->GetVariables()->GetItem(index)->GetValue();
                Scan(VarIsNull(value) || VarIsEmpty(value) ? String() : VarToStr(value));
                expanding_.erase(key);
            }
            return true;
        }
        TrptDataSet* ds = nullptr;
        String field;
        report_->GetDataSetAndField(name, ds, field);
        return ds && !field.empty();
    }

    void AddItem(const String& call)
    {
        // The item is owned locally until it is complete, so an exception from parsing frees it.
        auto item = std::make_unique<TrptAggregateItem>();
        list_->ParseCall(call, item.get());
        if (!item->DataBand)
            item->DataBand = band_;
        item->Report = report_;
        // A cell moved into a vertical band resets with the footer it came from, other cells with
        // the band they stand in. InPageFooter follows from that choice, so a moved page footer
        // cell also takes part in StartKeep and EndKeep.
        TrptBand* host = FooterHostOf(memo_);
        item->ResetBand = host ? host : dynamic_cast<TrptBand*>(memo_->GetParent());
        item->InPageFooter = dynamic_cast<TrptPageFooter*>(item->ResetBand) != nullptr;
        item->SourceObjectName = memo_->GetName();
        item->Reset();
        added_.push_back(std::move(item));
    }

public:
    std::vector<std::unique_ptr<TrptAggregateItem>> added_;

private:
    TrptAggregateList* list_;
    TrptReport* report_;
    TrptCustomMemoView* memo_;
    TrptBand* band_;
    std::set<String> expanding_;
};

} // namespace

// ---------------------------------------------------------------------------------------
// Items

void TrptAggregateItem::AddValue()
{
    // Rows of a hidden data band count only when the call's flags include 1.
    if (DataBand && !DataBand->GetVisible() && !CountInvisible)
        return;
    Report->CurrentObjectName = SourceObjectName;
    // COUNT has no expression to evaluate; its null still raises the count in Accumulate.
    Variant v = Kind == akCount ? Null() : Report->Calc(Expression);
    // True becomes the integer 1, so three true rows summed give 3.
    if (v.Type() == varBoolean && v.AsBoolean())
        v = Variant(Integer(1));
    // Three separate stores: columns above 0 go to their own slots, values during a keep to the
    // keep pair, the rest to Count and Value. The arrays are created at the first column value,
    // and their existence tells Calculate where to read.
    if (Column > 0) {
        if (!ColumnValues) {
            ColumnValues = std::make_unique<std::vector<Variant>>(kLastColumn + 1, Null());
            ColumnCounts = std::make_unique<std::vector<Integer>>(kLastColumn + 1, 0);
        }
        const size_t c = ColumnSlot(Column);
        Accumulate(Kind, v, (*ColumnCounts)[c], (*ColumnValues)[c]);
    } else if (KeepOpen) {
        Accumulate(Kind, v, KeepCount, KeepValue);
    } else {
        // The state before this value is saved for Undo. It is one level deep: a second Undo in a
        // row changes nothing more.
        SavedCount = Count;
        SavedValue = Value;
        Accumulate(Kind, v, Count, Value);
    }
}

void TrptAggregateItem::Undo()
{
    Count = SavedCount;
    Value = SavedValue;
}

void TrptAggregateItem::Reset()
{
    // A running total that is not to be reset survives here once it has counted something;
    // ResetAll lifts the flag to clear it anyway. KeepCount and KeepValue are left alone, so rows
    // held back by a keep outlive the reset of a page footer.
    if (DontReset && Count != 0)
        return;
    Count = 0;
    Value = Null();
    ColumnValues.reset();
    ColumnCounts.reset();
}

Variant TrptAggregateItem::Calculate() const
{
    Variant result;
    // Column must be set before the call when column values exist; GetValue does so. A column that
    // received no value holds null and ends up as 0.
    if (!ColumnValues) {
        switch (Kind) {
        case akAvg: result = VarIsNull(Value) || Count == 0 ? Null() : Value / Variant(Extended(Count)); break;
        case akCount: result = Variant(Count); break;
        default: result = Value; break;
        }
    } else {
        const size_t c = ColumnSlot(Column);
        const Variant& value = (*ColumnValues)[c];
        const Integer count = (*ColumnCounts)[c];
        switch (Kind) {
        case akAvg: result = VarIsNull(value) || count == 0 ? Null() : value / Variant(Extended(count)); break;
        case akCount: result = Variant(count); break;
        default: result = value; break;
        }
    }
    // The caller gets 0 instead of null, so a footer without rows shows a number.
    return VarIsNull(result) || VarIsEmpty(result) ? Variant(Integer(0)) : result;
}

// ---------------------------------------------------------------------------------------
// The list

TrptAggregateList::TrptAggregateList(TrptReport* AReport) : report_(AReport)
{
}

TrptAggregateList::~TrptAggregateList() = default;

void TrptAggregateList::Clear()
{
    items_.clear();
}

void TrptAggregateList::ParseCall(const String& CallText, TrptAggregateItem* Item)
{
    const size_t open = CallText.find('(');
    const String name = UpperCase(Trim(CallText.substr(0, open)));
    size_t end = 0;
    std::vector<String> args =
        open == String::npos ? std::vector<String>{} : SplitArguments(CallText, open, end);
    // Padding to three makes missing arguments empty strings. COUNT takes band and flags, the
    // others expression, band and flags: "COUNT(Band1, 2)" reads the band from args[0] and the
    // flags from args[1].
    args.resize(3);
    Item->Kind = KindOf(name);
    const bool count = Item->Kind == akCount;
    Item->Expression = count ? String() : args[0];
    const String& band = args[count ? 0 : 1];
    const String& flags = args[count ? 1 : 2];
    Item->DataBand = band.empty() ? nullptr : report_->FindObject(band);
    const Integer f = flags.empty() ? 0 : StrToInt(flags);
    // The flags are bits: 1 counts hidden bands, 2 keeps the total across resets, and 3 does both.
    Item->CountInvisible = (f & 1) != 0;
    Item->DontReset = (f & 2) != 0;
}

void TrptAggregateList::AddMemoAggregates(TrptCustomMemoView* Memo, TrptBand* DefaultBand)
{
    if (!Memo->GetAllowExpressions())
        return;
    const String text = WideToAnsi(Memo->GetText());
    const String& delimiters = Memo->GetExpressionDelimiters();
    // Delimiters are stored as one text split at the comma: "[,]" gives "[" and "]". Without a
    // comma there is no closing bracket, and the object is left unscanned.
    const size_t comma = delimiters.find(',');
    const String open = delimiters.substr(0, comma);
    const String close = comma == String::npos ? String() : delimiters.substr(comma + 1, 255);
    if (open.empty() || close.empty())
        return;
    CallScanner scanner(this, report_, Memo, DefaultBand);
    Integer i = 1;
    for (;;) {
        // Each expression is looked for from its own opening bracket, as the text object
        // evaluates it: quotes in the plain text around the brackets count for nothing.
        const Integer at = AnsiPos(open, text.substr(size_t(i - 1)));
        if (at == 0)
            break;
        // AnsiPos answers relative to the searched tail. In "Sum: [SUM(x)]" with i at 1 it answers
        // 6, and i becomes 6, the bracket's position in the whole text.
        i += at - 1;
        String inner;
        Integer pos = 0;
        Integer start = i;
        FindBracketedText(text, open, close, inner, pos, start);
        // An opening bracket that is never closed ends the search for this object.
        if (pos == i && inner.empty())
            break;
        scanner.Scan(inner);
        i = pos + 1;
    }
    // Items join the list after the whole text was scanned, so an exception on the way leaves none
    // of this object's calls behind.
    for (auto& item : scanner.added_)
        items_.push_back(std::move(item));
}

void TrptAggregateList::VisitBand(TrptBand* Band, TrptBand* DefaultBand)
{
    // Starts at Band and follows its chain of child bands. A null Band does nothing, which lets
    // callers pass a missing footer or a failed cast without a test.
    for (TrptBand* b = Band; b; b = b->GetChild()) {
        // The cells of a footer-like band that moved into vertical bands are scanned
        // with it, and their calls take its data band as the horizontal ones do.
        for (Integer i = 0; i < b->ChildCount(); ++i) {
            auto* memo = dynamic_cast<TrptCustomMemoView*>(b->Child(i));
            // Moved footer cells are left out here because they are collected through their host
            // band below; otherwise their calls would be added twice.
            if (memo && !(b->GetVertical() && FooterHostOf(memo)))
                AddMemoAggregates(memo, DefaultBand);
        }
        TrptComponent* page = b->GetParent();
        for (Integer k = 0; page && k < page->ChildCount(); ++k) {
            auto* vertical = dynamic_cast<TrptBand*>(page->Child(k));
            if (!vertical || !vertical->GetVertical())
                continue;
            for (Integer i = 0; i < vertical->ChildCount(); ++i) {
                auto* memo = dynamic_cast<TrptCustomMemoView*>(vertical->Child(i));
                if (memo && memo->HostBand == b && FooterHostOf(memo))
                    AddMemoAggregates(memo, DefaultBand);
            }
        }
    }
}

void TrptAggregateList::WalkBands(const std::vector<TrptBand*>& Bands)
{
    for (TrptBand* band : Bands) {
        // Calls in a band's footer and in its group footers default to that data band. Nested data
        // bands are walked by the recursion and become the default for their own footers.
        VisitBand(band->ConnectedFooter, band);
        if (band->FirstGroup)
            for (TrptBand* group : band->FirstGroup->DependentBands)
                VisitBand(group->ConnectedFooter, band);
        WalkBands(band->DependentBands);
        // A vertical data band's own cells (those of footer-like bands aside).
        if (band->GetVertical())
            VisitBand(band, band);
    }
}

void TrptAggregateList::CollectFromPage(TrptReportPage* Page)
{
    WalkBands(Page->DependentBands);
    WalkBands(Page->VerticalSubBands);
    if (Page->DependentBands.empty())
        return;
    // Page footer, column footer and report summary belong to no single data band, so their calls
    // default to the page's first one. Without any data band they are not collected.
    TrptBand* master = Page->DependentBands.front();
    for (TClass cls : {TrptPageFooter::StaticClass(), TrptColumnFooter::StaticClass(),
                       TrptReportSummary::StaticClass()})
        VisitBand(dynamic_cast<TrptBand*>(Page->FindBand(cls)), master);
}

void TrptAggregateList::AddValues(TrptBand* Band, Integer Column)
{
    for (auto& item : items_)
        if (item->DataBand == Band) {
            // AddValue reads the column from the item, so it has to be stored first.
            item->Column = Column;
            item->AddValue();
        }
}

void TrptAggregateList::UndoValues(TrptBand* Band)
{
    for (auto& item : items_)
        if (item->DataBand == Band)
            item->Undo();
}

Variant TrptAggregateList::GetValue(TrptBand* CurrentBand, Integer Column, Integer Flags, TrptComponent* BandArgument,
                                    const String& Expression, const String& FunctionName)
{
    // A match needs the same reset band, kind, expression and flags; letter case and outer blanks
    // of the expression are ignored. COUNT items store an empty expression, so a COUNT lookup must
    // pass a blank one.
    const TrptAggregateKind kind = KindOf(UpperCase(FunctionName));
    const String expression = Trim(Expression);
    for (auto& item : items_) {
        if (item->ResetBand != CurrentBand || item->Kind != kind || !AnsiSameText(item->Expression, expression))
            continue;
        // Without a band argument any data band matches, and the first item in collection order
        // wins.
        if (BandArgument && item->DataBand != BandArgument)
            continue;
        // Both flag bits must agree: Flags 2 finds an item with DontReset set and CountInvisible
        // clear.
        if (item->CountInvisible != ((Flags & 1) != 0) || item->DontReset != ((Flags & 2) != 0))
            continue;
        item->Column = Column;
        return item->Calculate();
    }
    // Null means no such call was collected, unlike the 0 that Calculate gives for a call without
    // values.
    return Null();
}

void TrptAggregateList::ResetFor(TrptBand* Band)
{
    for (auto& item : items_)
        if (item->ResetBand == Band)
            item->Reset();
}

void TrptAggregateList::StartKeep()
{
    // An item whose keep is already open is passed over, so a repeated start does not wipe the
    // values held so far.
    for (auto& item : items_)
        if (item->InPageFooter && !item->KeepOpen) {
            item->KeepOpen = true;
            item->KeepCount = 0;
            item->KeepValue = Null();
        }
}

void TrptAggregateList::EndKeep()
{
    for (auto& item : items_) {
        if (!item->InPageFooter || !item->KeepOpen)
            continue;
        item->KeepOpen = false;
        // Count and value are merged together so that AVG stays right: 12 from 2 rows plus 8 kept
        // from 1 row becomes 20 from 3.
        item->Count += item->KeepCount;
        if (VarIsNull(item->Value)) {
            item->Value = item->KeepValue;
        } else if (!VarIsNull(item->KeepValue)) {
            // MIN and MAX keep the better of the two values; SUM and AVG add them. COUNT has null
            // on both sides and is settled by the count alone.
            if (item->Kind == akMin) {
                if (item->KeepValue < item->Value) item->Value = item->KeepValue;
            } else if (item->Kind == akMax) {
                if (item->KeepValue > item->Value) item->Value = item->KeepValue;
            } else {
                item->Value = item->Value + item->KeepValue;
            }
        }
    }
}

void TrptAggregateList::ResetAll()
{
    for (auto& item : items_) {
        // The flag is lifted for the reset and then put back, so totals that survive ResetFor are
        // cleared here yet behave as before afterwards.
        const bool dontReset = item->DontReset;
        item->DontReset = false;
        item->Reset();
        item->DontReset = dontReset;
    }
}
