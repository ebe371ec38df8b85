// The preview's pointer over a prepared page: the view under it (the one drawn last
// wins), its cursor, hint and link text, following its link on a click, the report's
// click events (which may edit the page), and opening or closing drill-down groups.
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/devices/Process.h"
#include "platform/ui/Controls.h"
#include "report/rptBands.h"
#include "report/rptCustomPreview.h"
#include "report/rptPages.h"
#include "report/rptPreviewPages.h"
#include "report/rptReport.h"
#include "report/rptView.h"
#include "report/rptXML.h"

namespace {

constexpr Extended PixelsPerMM = 3.77953;

// A hint "short|long" gives both parts; a hint without "|" is both.
void SplitHint(const String& Hint, String& Short, String& Long)
{
    size_t bar = Hint.find('|');
    Short = bar == String::npos ? Hint : Hint.substr(0, bar);
    Long = bar == String::npos ? Hint : Hint.substr(bar + 1);
}

// The view's rectangle in preview pixels, right and bottom edges outside.
bool Hits(TrptComponent* Obj, Integer X, Integer Y, Extended Scale, Extended OffsetX, Extended OffsetY)
{
    Integer dx = Integer(Round(OffsetX));
    Integer dy = Integer(Round(OffsetY));
    Extended left = Obj->GetAbsLeft();
    Extended top = Obj->GetAbsTop();
    TRect r = Rect(Integer(Round(left * Scale)) + dx, Integer(Round(top * Scale)) + dy,
                   Integer(Round((left + Obj->GetWidth()) * Scale)) + dx,
                   Integer(Round((top + Obj->GetHeight()) * Scale)) + dy);
    return X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom;
}

bool IsDrillDownHeader(TrptComponent* Obj)
{
    auto* header = dynamic_cast<TrptGroupHeader*>(Obj);
    return header && header->DrillDown;
}

} // namespace

void TrptPreviewPages::HandlePointer(Integer Index, Integer X, Integer Y, TMouseButton Button,
                                     Set<TShiftStateItem> Shift, Extended Scale, Extended OffsetX,
                                     Extended OffsetY, bool Click, TCursor& Cursor, bool DblClick)
{
    TrptReport* report = GetReport();
    if (Index < 0 || Index >= PageCount()) return;
    if (report->GetEngine() && report->GetEngine()->Running) return;
    TrptReportPage* page = BuildPage(Index);
    if (!page) return;
    TrptCustomPreview* preview = report->GetPreview();

    Extended margin = page->MirrorMargins && Index % 2 == 1 ? page->GetRightMargin() : page->GetLeftMargin();
    OffsetX += margin * PixelsPerMM * Scale;
    OffsetY += page->GetTopMargin() * PixelsPerMM * Scale;
    // The status texts are shown last, when no object of the page is in use any more:
    // showing them lets pending window messages through, which may replace the page.
    String status[2];

    TrptGroupHeader* drill = nullptr;
    TList* all = page->GetAllObjects();
    // The list is the page's cache: keep a copy, since click events may touch the page.
    std::vector<TrptComponent*> objects;
    for (Integer i = 0; i < all->Count(); ++i) objects.push_back(static_cast<TrptComponent*>(all->Get(i)));

    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        TrptComponent* obj = *it;
        bool hit = Hits(obj, X, Y, Scale, OffsetX, OffsetY);
        if (IsDrillDownHeader(obj) && hit) {
            drill = static_cast<TrptGroupHeader*>(obj);
            break;
        }
        auto* view = dynamic_cast<TrptView*>(obj);
        if (!view || !hit) {
            if (view && view->GetShowHint() && preview && preview->UseReportHints) preview->HideObjectHint();
            continue;
        }
        if (IsDrillDownHeader(view->GetParent())) {
            drill = static_cast<TrptGroupHeader*>(view->GetParent());
            break;
        }

        if (view->GetCursor() != 0) Cursor = TCursor(view->GetCursor());
        const String& url = view->GetURL();
        if (!url.empty()) {
            status[0] = url;
            if (view->GetCursor() == 0) Cursor = crHandPoint;
        }
        if (!view->GetHint().empty() && view->GetShowHint() && preview && preview->UseReportHints) {
            String shortHint, longHint;
            SplitHint(view->GetHint(), shortHint, longHint);
            status[1] = longHint;
            preview->ShowObjectHint(shortHint);
        }
        if (Click) {
            // Following the link and the click events may show other pages: the page is
            // held in the cache meanwhile, and looked up again after each (a change of
            // the pages flushes the cache all the same).
            THold hold(*this, Index);
            // Links lead to a page ("@3") or an anchor ("#name") of these pages; a page
            // that is not a number ("@" alone too) is refused with the conversion error.
            // Any other link (a web or mail address, a document) is opened by the desktop,
            // but a link from report data never starts a program.
            if (!url.empty() && url[0] == '@') {
                if (preview) preview->SetShownPage(StrToInt(url.substr(1, 255)));
            } else if (!url.empty() && url[0] == '#') {
                if (TrptXMLItem* anchor = preview && url.size() > 1 ? FindAnchor(url.substr(1, 255)) : nullptr)
                    preview->ScrollToPosition(StrToIntDef(anchor->GetProp("page"), 0) + 1,
                                              StrToIntDef(anchor->GetProp("top"), 0));
            } else if (!url.empty() && !plat::StartsProgram(url)) {
                ShellExecute(GetDesktopWindow(), nullptr, url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
            }
            // The view is found again at its place among the page's objects.
            const size_t at = size_t(objects.rend() - it) - 1;
            page = BuildPage(Index);
            all = page ? page->GetAllObjects() : nullptr;
            view = all && Integer(at) < all->Count()
                       ? dynamic_cast<TrptView*>(static_cast<TrptComponent*>(all->Get(Integer(at))))
                       : nullptr;
            if (!view) break;
            bool modified = false;
            report->DoPreviewClick(view, Button, Shift, modified, DblClick);
            page = modified ? BuildPage(Index) : nullptr;
            if (page) {
                ReplacePage(Index, page);
                if (preview) preview->RepaintPages();
            }
        } else if (report->OnMouseOverObject) {
            report->OnMouseOverObject(view);
        }
        break;
    }

    if (drill) {
        Cursor = crHandPoint;
        if (Click && Button == mbLeft) {
            const String key = drill->GetName() + "." + IntToStr(drill->GetTag());
            TStringList* state = report->GetDrillState();
            const Integer at = state->IndexOf(key);
            if (at < 0)
                state->Add(key);
            else
                state->Delete(at);
            if (preview) preview->ReprepareReport();
        }
    }
    report->SetProgressMessage(status[0], false);
    report->SetProgressMessage(status[1], true);
}
