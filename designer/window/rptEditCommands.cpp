#include "designer/window/rptEditCommands.h"

#include "designer/tools/rptCodeText.h"
#include "platform/core/CodePage.h"
#include "platform/core/Lists.h"
#include "platform/core/Strings.h"
#include "report/rptBands.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"

#include <algorithm>
#include <vector>

namespace {

TrptComponent* SelectedAt(TList* Selected, Integer Index)
{
    return static_cast<TrptComponent*>(Selected->Get(Index));
}

// The selected objects whose place among their siblings may change.
template <class Fn>
void ForEachReorderable(TList* Selected, Fn&& Apply)
{
    for (Integer i = 0; i < Selected->Count(); ++i) {
        TrptComponent* object = SelectedAt(Selected, i);
        TrptComponent* parent = object->GetParent();
        if (!parent || !dynamic_cast<TrptReportComponent*>(object) ||
            object->GetRestrictions().Contains(rfDontMove))
            continue;
        TList* siblings = parent->GetObjects();
        siblings->Remove(object);
        Apply(siblings, object);
    }
}

// A stretch of a text object's text: characters the 8-bit code page holds (searched as
// 8-bit text), or characters it has no place for (kept as they are).
struct TTextStretch {
    bool Held;
    WideString Text;
};

// The text in stretches, so that a replacement made in the 8-bit text never turns the
// other characters into question marks. Each half of a surrogate pair on its own has no
// place in the code page, so a pair always falls into one stretch.
std::vector<TTextStretch> CodePageStretches(const WideString& Text)
{
    std::vector<TTextStretch> stretches;
    for (const char16_t unit : Text) {
        const WideString character(1, unit);
        const bool held = unit < 0x80 || AnsiToWide(WideToAnsi(character)) == character;
        if (stretches.empty() || stretches.back().Held != held) stretches.push_back({held, WideString()});
        stretches.back().Text += unit;
    }
    return stretches;
}

} // namespace

TrptComponent* rptSelectAllContainer(TrptPage* Page, TList* Selected)
{
    if (Selected->Count() == 1) {
        TrptComponent* object = SelectedAt(Selected, 0);
        if (auto* band = dynamic_cast<TrptBand*>(object)) return band;
        if (auto* band = dynamic_cast<TrptBand*>(object->GetParent())) return band;
    }
    return Page;
}

bool rptSelectAll(TrptPage* Page, TList* Selected)
{
    TrptComponent* container = rptSelectAllContainer(Page, Selected);
    if (!container || container->ChildCount() == 0) return false;
    Selected->Clear();
    for (Integer i = 0; i < container->ChildCount(); ++i) Selected->Add(container->Child(i));
    return true;
}

void rptBringToFront(TList* Selected)
{
    ForEachReorderable(Selected, [](TList* siblings, TrptComponent* object) { siblings->Add(object); });
}

void rptSendToBack(TList* Selected)
{
    ForEachReorderable(Selected, [](TList* siblings, TrptComponent* object) { siblings->Insert(0, object); });
}

bool TrptTextSearch::Matches(const String& Text) const
{
    if (CaseSensitive) return AnsiPos(FindText, Text) > 0;
    return AnsiPos(AnsiUpperCase(FindText), AnsiUpperCase(Text)) > 0;
}

String TrptTextSearch::Replaced(const String& Text) const
{
    if (CaseSensitive) return StringReplace(Text, FindText, ReplaceText, TReplaceFlags{rfReplaceAll});
    // Capitals take the bytes of the letters they stand for, so an offset found among the
    // capitals is the same offset in the text.
    const String capitals = AnsiUpperCase(Text);
    const String sought = AnsiUpperCase(FindText);
    if (sought.empty()) return Text;
    String result;
    size_t from = 0;
    for (Integer at; (at = AnsiPos(sought, capitals.substr(from))) > 0;) {
        const size_t found = from + size_t(at - 1);
        result.append(Text, from, found - from);
        result += ReplaceText;
        from = found + sought.size();
    }
    result.append(Text, from, String::npos);
    return result;
}

TrptTextSearch::TResult TrptTextSearch::Run(TList* Objects, const std::function<void(TrptComponent*)>& Select,
                                            const std::function<TrptReplaceAnswer()>& Confirm)
{
    TResult result;
    bool replaceAll = false;
    for (Integer i = Start; i < Objects->Count(); ++i) {
        auto* memo = dynamic_cast<TrptCustomMemoView*>(static_cast<TrptComponent*>(Objects->Get(i)));
        if (!memo) continue;
        const std::vector<TTextStretch> stretches = CodePageStretches(memo->GetText());
        if (std::none_of(stretches.begin(), stretches.end(),
                         [&](const TTextStretch& s) { return s.Held && Matches(WideToAnsi(s.Text)); }))
            continue;
        result.Found = true;
        Start = i + 1;
        Select(memo);
        if (!Replace) return result;
        if (!replaceAll) {
            const TrptReplaceAnswer answer = Confirm();
            if (answer == raNo || answer == raCancel) return result;
            replaceAll = answer == raAll;
        }
        WideString replaced;
        for (const TTextStretch& stretch : stretches)
            replaced += stretch.Held ? AnsiToWide(Replaced(WideToAnsi(stretch.Text))) : stretch.Text;
        memo->SetText(replaced);
        result.Modified = true;
        if (!replaceAll) return result;
    }
    return result;
}

TrptTextSearch::TResult TrptTextSearch::RunInCode(TrptCodeText& Code, const std::function<TrptReplaceAnswer()>& Confirm)
{
    TResult result;
    bool replaceAll = false;
    while (Code.Find(FindText, CaseSensitive, Start)) {
        result.Found = true;
        if (!Replace) return result;
        if (!replaceAll) {
            const TrptReplaceAnswer answer = Confirm();
            if (answer == raNo || answer == raCancel) return result;
            replaceAll = answer == raAll;
        }
        // The match is selected: the replacement takes its place, the caret after it.
        Code.InsertText(ReplaceText);
        Start = Code.GetPosOffset();
        result.Modified = true;
        if (!replaceAll) return result;
    }
    return result;
}
