/*
 * Shows the prepared pages in a scrolling view beside thumbnails or an outline, and carries out
 * the user's commands on them. TrptPreview keeps page number, zoom and lock in state_ and copies
 * them into its two TrptPreviewWorkspace views; UpdatePages lays both out, and the views hand
 * scrolls and clicks back through SetShownPage. Commands that change the pages lock the views
 * first, so that nothing half changed is drawn. While a report runs, ProgressStarted, ProgressStep
 * and ProgressStopped keep the display up to date.
 */
#include "report/rptPreviewControl.h"

#include "platform/core/Clock.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Strings.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/TypInfo.h"
#include "platform/stdctrls/ComCtrlsTree.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/Menus.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "report/rptBands.h"
#include "report/rptDMPObjects.h"
#include "report/rptEngine.h"
#include "report/rptExport.h"
#include "report/rptOptions.h"
#include "report/rptPageSettingsForm.h"
#include "report/rptPages.h"
#include "report/rptPreviewPages.h"
#include "report/rptPreviewWindow.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptSearchDialog.h"
#include "report/rptView.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Pixels per millimetre of report units.
constexpr Extended PixelsPerMm = 3.77953;

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
Integer RoundEven(Extended Value) { return Integer(std::nearbyint(Value)); }

TRect Moved(TRect r, Integer dx, Integer dy) { return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; }

} // namespace

// ---- workspace ---------------------------------------------------------------------------

TrptPreviewWorkspace::TrptPreviewWorkspace(TComponent* AOwner) : TrptScrollWin(AOwner)
{
    SmallChange = 8;
    LargeChange = 300;
    RestCursor = crHand;
    SetCursor(RestCursor);
    SetColor(BackColor);
}

void TrptPreviewWorkspace::UpdateScrollRanges()
{
    TPoint max = pageItems_.GetMaxBounds();
    // Ten pixels more than the pages need leave a strip of background at the right and at the
    // bottom.
    SetHorzExtent(max.X + 10);
    SetVertExtent(max.Y + 10);
}

// Index counts from 0. The result is in coordinates of the whole layout; callers subtract offset_
// to get window coordinates.
TRect TrptPreviewWorkspace::PageBounds(Integer Index) const
{
    return pageItems_.GetPageBounds(Index, const_cast<TrptPreviewWorkspace*>(this)->GetClientWidth(), RightToLeft,
                                    Zoom);
}

void TrptPreviewWorkspace::ScrollToPage(Integer PageN)
{
    // Set while this view itself chose the page (see MakeCurrent); scrolling now would pull the
    // page away from under the user.
    if (updatesSuspended_) return;
    // Page numbers count from 1 and indexes from 0. Ten pixels of background stay visible above
    // the page.
    SetVertOffset(PageBounds(PageN - 1).Top - 10);
}

void TrptPreviewWorkspace::ScrollToPosition(Integer PageN, Integer Top)
{
    if (!PreviewPages) return;
    TrptReportPage* page = PreviewPages->BuildPage(PageN - 1);
    if (!page) return;
    // Top is measured from below the top margin, at zoom 1. With a margin of 10 mm, Top 100 and
    // zoom 0.5 this is (37.7953 + 100) * 0.5, rounded to 69. A Top of 0 means the edge of the
    // paper, without the margin.
    Integer extra = Top == 0 ? 0 : RoundEven((page->GetTopMargin() * PixelsPerMm + Top) * Zoom);
    SetVertOffset(PageBounds(PageN - 1).Top + extra - 10);
}

void TrptPreviewWorkspace::Resize()
{
    TrptScrollWin::Resize();
    SetHorzPageSize(GetClientWidth());
    SetVertPageSize(GetClientHeight());
}

void TrptPreviewWorkspace::HorzPositionChanged()
{
    Integer old = offset_.X;
    // Updated before the window scrolls, because painting the uncovered strip relies on offset_.
    // ScrollWindow moves what is already drawn, so only that strip needs painting.
    offset_.X = GetHorzOffset();
    if (HandleAllocated()) ScrollWindow(GetHandle(), old - offset_.X, 0, nullptr, nullptr);
}

void TrptPreviewWorkspace::VertPositionChanged()
{
    Integer old = offset_.Y;
    offset_.Y = GetVertOffset();
    if (HandleAllocated()) ScrollWindow(GetHandle(), 0, old - offset_.Y, nullptr, nullptr);
    // A page chosen by the user stays current even when the view cannot scroll its top
    // up to the view's top (the last pages).
    if (ThumbnailMode || !Preview || Preview->scrollingToPage_) return;
    const Integer index = pageItems_.FindPage(offset_.Y, 0);
    // Only a change of page is passed on; SetShownPage reports to OnPageChanged on every call,
    // which scrolling within one page should not cause.
    if (index + 1 != Preview->GetShownPage()) MakeCurrent(index);
}

// Keys typed while the pages have the focus are the preview's.
void TrptPreviewWorkspace::KeyDown(Word& Key, TShiftState Shift)
{
    TrptScrollWin::KeyDown(Key, Shift);
    // A key the base class or its handler has used up comes back as 0 and is not handled twice.
    if (Preview && !ThumbnailMode && Key != 0) Preview->KeyDown(Key, Shift);
}

// The page becomes the preview's current one without this view scrolling to it again.
void TrptPreviewWorkspace::MakeCurrent(Integer Index)
{
    // The flag belongs to this view alone, so the other view still scrolls to the page.
    updatesSuspended_ = true;
    Preview->SetShownPage(Index + 1);
    updatesSuspended_ = false;
}

void TrptPreviewWorkspace::Paint() { DrawPages(false); }

// With OnlyFrame set, just the background and the frame of the current page are drawn.
// SetShownPage uses this to move the frame without rendering the pages again.
void TrptPreviewWorkspace::DrawPages(bool OnlyFrame)
{
    if (!GetVisible() || !HandleAllocated()) return;
    TCanvas* canvas = GetCanvas();
    TRect client = GetClientRect();
    // A locked view paints plain background and never asks for a page, since the pages may be
    // changing at that moment.
    if (Locked || pageItems_.Count() == 0) {
        if (!PreviewPages) return;
        canvas->GetBrush()->SetColor(BackColor);
        canvas->FillRect(client);
        return;
    }
    HDC dc = canvas->GetHandle();
    const Integer first = pageItems_.FindPage(offset_.Y, 0);
    // Turns an index into window coordinates in r, which the loops go on to use, and rejects
    // indexes out of range. RectVisible tests against the clip region, so pages outside the area
    // being repainted are skipped.
    auto visiblePage = [&](Integer i, TRect& r) {
        if (i < 0 || i >= pageItems_.Count()) return false;
        r = Moved(PageBounds(i), -offset_.X, -offset_.Y);
        RECT rc{r.Left, r.Top, r.Right, r.Bottom};
        return r.Top <= client.Height() && r.Bottom >= 0 && RectVisible(dc, &rc);
    };

    // The background around the pages; the pages themselves are spared.
    Integer saved = SaveDC(dc);
    TRect r;
    // Looks at up to 40 pages on either side of the first one in view. With first = 3 this runs
    // from -37 to 43, and visiblePage drops what does not exist.
    for (Integer i = first - 40; i <= first + 40; ++i)
        if (visiblePage(i, r)) ExcludeClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
    canvas->GetBrush()->SetColor(BackColor);
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->FillRect(client);
    // Lifts the exclusions again; otherwise the pages below could not be drawn.
    RestoreDC(dc, saved);

    // ShownPage counts from 1. The frame is drawn even when that page is out of sight, and then
    // falls outside the window.
    const TRect active = Moved(PageBounds(ShownPage - 1), -offset_.X, -offset_.Y);
    TPen* pen = canvas->GetPen();
    pen->SetStyle(psSolid);
    pen->SetMode(pmCopy);
    pen->SetWidth(2);
    pen->SetColor(ActiveFrameColor);
    canvas->Polyline({{active.Left - 1, active.Top - 1},
                      {active.Right + 1, active.Top - 1},
                      {active.Right + 1, active.Bottom + 1},
                      {active.Left - 1, active.Bottom + 1},
                      {active.Left - 1, active.Top - 2}});
    pen->SetWidth(1);
    if (OnlyFrame) return;

    const TrptSearchState& search = rptSearchState();
    for (Integer i = first - 40; i <= first + 40; ++i) {
        if (!visiblePage(i, r)) continue;
        pen->SetColor(FrameColor);
        // The sheet is painted white first, and the page is rendered on top of it.
        canvas->GetBrush()->SetColor(clWhite);
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->Rectangle(r);
        PreviewPages->RenderPage(i, canvas, Zoom, Zoom, r.Left, r.Top);
        if (ThumbnailMode) {
            TFont* font = canvas->GetFont();
            font->SetName("Arial");
            font->SetSize(8);
            font->SetColor(clWhite);
            font->SetStyle({});
            canvas->GetBrush()->SetColor(BackColor);
            canvas->TextOut(r.Left + 1, r.Top + 1, " " + IntToStr(i + 1) + " ");
        }
        if (search.TextFound && i == Search.FoundPageIndex) {
            // The found rectangle is in page units at zoom 1, so it is scaled and then moved to
            // the page's corner.
            const TRect hit = Moved({RoundEven(search.FoundRect.Left * Zoom), RoundEven(search.FoundRect.Top * Zoom),
                                     RoundEven(search.FoundRect.Right * Zoom), RoundEven(search.FoundRect.Bottom * Zoom)},
                                    r.Left, r.Top);
            pen->SetColor(clWhite);
            // White in XOR mode inverts what lies beneath, so the text stays readable. Each row is
            // drawn exactly once, as a second pass would undo it.
            pen->SetMode(pmXor);
            for (Integer y = hit.Top; y <= hit.Bottom; ++y) {
                canvas->MoveTo(hit.Left - 1, y);
                canvas->LineTo(hit.Right + 1, y);
            }
            // The frame of the next page uses the same pen and would otherwise be drawn inverted.
            pen->SetMode(pmCopy);
        }
    }
}

bool TrptPreviewWorkspace::FindText()
{
    if (!PreviewPages) return false;
    // When nothing is found the view stays where it is.
    if (!Search.FindText(PreviewPages, pageItems_.Count())) return false;
    const TRect& found = rptSearchState().FoundRect;
    TRect page = PageBounds(Search.FoundPageIndex);
    const Integer top = page.Top + RoundEven(found.Top * Zoom), bottom = page.Top + RoundEven(found.Bottom * Zoom);
    const Integer left = page.Left + RoundEven(found.Left * Zoom), right = page.Left + RoundEven(found.Right * Zoom);
    // Scrolls only if part of the hit is out of view, and then puts its lower edge 20 pixels above
    // the bottom. With a height of 600 and a hit ending at 1500 the offset becomes 920, so the hit
    // ends at 580 in the window.
    if (top < offset_.Y || bottom > offset_.Y + GetClientHeight())
        SetVertOffset(bottom - GetClientHeight() + 20);
    if (left < offset_.X || right > offset_.X + GetClientWidth())
        SetHorzOffset(right - GetClientWidth() + 20);
    // Needed even without scrolling, to draw the new mark and remove the one before.
    Invalidate();
    return true;
}

Integer TrptPreviewWorkspace::PageAt(Integer X, Integer Y, TRect& Bounds) const
{
    Integer x = offset_.X + X;
    // In a right-to-left layout the position is measured from the other edge: 100 in a window 800
    // wide becomes 700.
    if (RightToLeft) x = const_cast<TrptPreviewWorkspace*>(this)->GetClientWidth() - x;
    Integer index = pageItems_.FindPage(offset_.Y + Y, x);
    Bounds = Moved(PageBounds(index), -offset_.X, -offset_.Y);
    return index;
}

void TrptPreviewWorkspace::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TrptScrollWin::MouseDown(Button, Shift, X, Y);
    if (pageItems_.Count() > 0 && !Locked && Button == mbLeft) {
        // A left press starts dragging the pages; MouseMove scrolls until the button is released.
        down_ = true;
        previousPointer_ = {X, Y};
    }
}

void TrptPreviewWorkspace::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TrptScrollWin::MouseMove(Shift, X, Y);
    if (pageItems_.Count() == 0 || Locked || ThumbnailMode) return;
    if (down_) {
        // The pages follow the pointer: moving it 5 pixels to the right lowers the offset by 5.
        SetHorzOffset(GetHorzOffset() - (X - previousPointer_.X));
        SetVertOffset(GetVertOffset() - (Y - previousPointer_.Y));
        // Remembered at each step, so the next move adds only its own distance.
        previousPointer_ = {X, Y};
        return;
    }
    TRect bounds;
    Integer index = PageAt(X, Y, bounds);
    TCursor cursor = RestCursor;
    // Kept in place of this, which may no longer be valid after HandlePointer; ObjectOf then finds
    // nothing and the cursor is left alone.
    const Cardinal self = HandleOf(this);
    if (PreviewPages)
        PreviewPages->HandlePointer(index, X, Y, mbLeft, {}, Zoom, bounds.Left, bounds.Top, false, cursor, false);
    // The window messages let through meanwhile may have closed the window.
    if (ObjectOf(self)) SetCursor(cursor);
}

void TrptPreviewWorkspace::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TrptScrollWin::MouseUp(Button, Shift, X, Y);
    // Comes before the check for pages, so a click on an empty or locked preview is reported too.
    if (!ThumbnailMode && Preview && Preview->OnClick) Preview->OnClick(Preview);
    if (pageItems_.Count() == 0 || Locked) return;
    down_ = false;
    TRect bounds;
    Integer index = PageAt(X, Y, bounds);
    // A click on a thumbnail thus brings its page up in the main view, as only the clicked view
    // holds still.
    if (Preview) MakeCurrent(index);
    if (ThumbnailMode || Button == mbRight || !PreviewPages) return;
    TCursor cursor = RestCursor;
    const Cardinal now = GetTickCount();
    // Double clicks are told by the time between two releases. With a limit of 500 ms, releases at
    // 1000, 1300 and 1600 give single, double, single: the double resets the time to 0, so the
    // third starts a new pair. The unsigned subtraction stays right when the tick count wraps.
    const bool dbl = lastClickTicks_ != 0 && now - lastClickTicks_ <= GetDoubleClickTime();
    lastClickTicks_ = dbl ? 0 : now;
    // Stands last on purpose: messages let through during the call may close the window, and
    // nothing of this view is used afterwards.
    PreviewPages->HandlePointer(index, X, Y, Button, Shift, Zoom, bounds.Left, bounds.Top, true, cursor, dbl);
}

void TrptPreviewWorkspace::DblClick()
{
    TrptScrollWin::DblClick();
    if (!ThumbnailMode && Preview && Preview->OnDblClick) Preview->OnDblClick(Preview);
}

// ---- preview control -------------------------------------------------------------------

TrptPreview::TrptPreview(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetBounds(0, 0, 100, 100);
    outlineColor_ = clWindow;

    outlinePopup_ = new TPopupMenu(this);
    outlinePopup_->SetImages(rptPreviewButtonImages());
    auto item = [this](Integer text, Integer image, void (TrptPreview::*handler)(TObject*)) {
        auto* mi = new TMenuItem(this);
        mi->SetCaption(GetResourceString(text));
        mi->SetImageIndex(image);
        mi->OnClick = TNotifyEvent(this, handler);
        outlinePopup_->GetItems()->Add(mi);
    };
    item(601, 13, &TrptPreview::CollapseAll);
    item(600, 14, &TrptPreview::ExpandAll);

    outlineTree_ = new TTreeView(this);
    outlineTree_->SetParent(this);
    outlineTree_->SetAlign(alLeft);
    // The chosen entry stays marked although OutlineClick passes the focus on to the pages.
    outlineTree_->SetHideSelection(false);
    outlineTree_->SetPopupMenu(outlinePopup_);
    outlineTree_->OnClick = TNotifyEvent(this, &TrptPreview::OutlineClick);
    outlineTree_->SetColor(outlineColor_);
    outlineTree_->SetVisible(false);

    thumbnail_ = new TrptPreviewWorkspace(this);
    thumbnail_->SetParent(this);
    thumbnail_->SetAlign(alLeft);
    thumbnail_->SetVisible(false);
    thumbnail_->Preview = this;
    thumbnail_->ThumbnailMode = true;
    thumbnail_->Zoom = 0.1;

    splitter_ = new TSplitter(this);
    splitter_->SetParent(this);
    splitter_->SetAlign(alLeft);
    splitter_->SetWidth(4);
    // Controls aligned to the same side line up by their Left, so this puts the splitter to the
    // right of the tree.
    splitter_->SetLeft(outlineTree_->GetWidth() + 1);
    splitter_->SetVisible(false);
    splitter_->OnMoved = TNotifyEvent(this, &TrptPreview::SplitterMoved);

    workspace_ = new TrptPreviewWorkspace(this);
    workspace_->SetParent(this);
    workspace_->SetAlign(alClient);
    workspace_->Preview = this;

    messagePanel_ = new TPanel(this);
    messagePanel_->SetParent(this);
    messagePanel_->SetVisible(false);
    messageLabel_ = new TLabel(this);
    messageLabel_->SetParent(messagePanel_);
    messageLabel_->SetAutoSize(false);
    messageLabel_->SetAlignment(taCenter);
    messageLabel_->SetBounds(4, 20, 255, 20);
}

TrptPreview::~TrptPreview()
{
    // Makes ReportUnlinked skip its Clear, which would work on views that are being taken down.
    destroying_ = true;
    // The report may already have been given another preview, whose link must stay.
    if (Report && Report->GetPreview() == this) Report->SetPreview(nullptr);
}

void TrptPreview::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    if (borderStyle_ == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TrptPreview::SetBorderStyle(TBorderStyle Value)
{
    if (borderStyle_ == Value) return;
    borderStyle_ = Value;
    // The border is a style given at the window's creation, so the window has to be made again.
    RecreateWnd();
}

void TrptPreview::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_ERASEBKGND:
        // Reports the background as erased without painting it, which avoids flicker.
        Message.Result = 1;
        return;
    case WM_GETDLGCODE:
        // Asks for the arrow keys, which a form would otherwise use to move the focus between
        // controls.
        Message.Result = DLGC_WANTARROWS;
        return;
    default:
        TCustomControl::Dispatch(Message);
    }
}

// Null when the control sits on one of the application's own forms, so callers test it before use.
TrptPreviewForm* TrptPreview::OwnerForm() const { return dynamic_cast<TrptPreviewForm*>(GetOwner()); }

Integer TrptPreview::GetPageCount() const { return PreviewPages ? PreviewPages->PageCount() : 0; }

Integer TrptPreview::LayoutWidth(TrptPreviewWorkspace* View) const
{
    // The scroll bar's width is taken off whether or not the bar shows, so its coming and going
    // does not rearrange the pages.
    return View->GetWidth() - GetSystemMetrics(SM_CXVSCROLL) - 26;
}

void TrptPreview::InitPreview()
{
    workspace_->PreviewPages = PreviewPages;
    thumbnail_->PreviewPages = PreviewPages;
    TrptSearchState& search = rptSearchState();
    // A search starts afresh with the new pages; a hit from the old ones would be marked in the
    // wrong place.
    search.TextFound = false;
    search.LastFoundRecord = -1;
    workspace_->Search.FoundPageIndex = 0;
    state_.FindDone = false;
    workspace_->SetDoubleBuffered(true);
    if (Report) {
        TrptPreviewOptions* options = Report->GetPreviewOptions();
        SetOutlineWidth(options->GetOutlineWidth());
        SetOutlineVisible(options->GetOutlineVisible());
        SetThumbnailVisible(options->GetThumbnailVisible());
        // Written straight into state_: the control's own setters would lay out the pages each
        // time, and UpdatePages below does it once.
        state_.SetZoomMode(options->GetZoomMode());
        state_.StoreZoom(options->GetZoom());
    }
    // On a form of the application's the control mirrors itself; the preview window
    // mirrors it with its other children.
    if (!mirrored_ && !OwnerForm() && UseRightToLeftAlignment()) {
        FlipChildren(true);
        // Flipping a second time would turn the layout back, and InitPreview can run more than
        // once.
        mirrored_ = true;
    }
    UpdatePages();
    UpdateOutline();
    First();
}

void TrptPreview::LockPreview()
{
    // The lock is kept in three places: UpdatePages looks at state_, while each view tests its own
    // flag when it paints or handles the mouse.
    state_.Locked = true;
    workspace_->Locked = true;
    thumbnail_->Locked = true;
}

void TrptPreview::UnlockPreview()
{
    HideMessageText();
    // Must come before UpdatePages, which does nothing while the preview is locked.
    Unlocked();
    UpdatePages();
    workspace_->Invalidate();
    thumbnail_->Invalidate();
}

void TrptPreview::Unlocked()
{
    // Lifts the lock without laying out or repainting, for callers that do this themselves or must
    // not do it.
    state_.Locked = false;
    workspace_->Locked = false;
    thumbnail_->Locked = false;
}

void TrptPreview::SetShownPage(Integer Value)
{
    const Integer old = state_.GetShownPage();
    state_.SetShownPage(Value, GetPageCount());
    // Read back because state_ settles the number against the page count and may not take Value as
    // it stands.
    const Integer page = state_.GetShownPage();
    workspace_->ShownPage = page;
    thumbnail_->ShownPage = page;
    if (page != old) {
        workspace_->DrawPages(true);
        thumbnail_->DrawPages(true);
    }
    // While this is set, VertPositionChanged does not pick the page at the top of the view.
    // Otherwise choosing the last page, which may not reach the top, would make the one before it
    // current.
    scrollingToPage_ = true;
    workspace_->ScrollToPage(page);
    thumbnail_->ScrollToPage(page);
    scrollingToPage_ = false;
    // Reported even if the number is the same, so a listener must bear repeated calls.
    DoPageChanged();
}

void TrptPreview::DoPageChanged()
{
    if (OnPageChanged) OnPageChanged(this, GetShownPage());
}

void TrptPreview::SetZoom(Extended Value)
{
    state_.SetZoom(Value);
    UpdatePages();
}

void TrptPreview::SetZoomMode(TrptZoomMode Value)
{
    state_.SetZoomMode(Value);
    UpdatePages();
}

void TrptPreview::ScrollToPosition(Integer PageN, Integer Top)
{
    // Held between 1 and the page count; with no pages it becomes 1, and the view then stops if it
    // gets no page.
    PageN = std::max(1, std::min(PageN, GetPageCount()));
    workspace_->ScrollToPosition(PageN, Top);
}

void TrptPreview::UpdatePages()
{
    // The layout waits while the pages are locked. Whoever lifts the lock has to call this again,
    // as UnlockPreview does.
    if (state_.Locked || GetPageCount() == 0) return;
    // A new layout ends the running search, so FindNext does nothing until Find is used again.
    state_.FindDone = false;
    workspace_->Search.ForgetPage();
    // A preview that had no pages stands at page 0; the layout takes the first page then.
    const TPoint size = PreviewPages->PageSizeOf(std::max(GetShownPage(), 1) - 1);
    // A page without height offers nothing to fit a zoom to.
    if (size.Y == 0) return;
    const Integer vscroll = GetSystemMetrics(SM_CXVSCROLL);
    const TrptZoomMode mode = state_.GetZoomMode();
    if (mode == zmWholePage || mode == zmPageWidth) {
        TRect client = GetClientRect();
        // Worked out again at each layout, so in these two modes the zoom follows the window's
        // size and the side panel.
        state_.StoreZoom(state_.FittingZoom(size, {client.Width(), client.Height()},
                                            {workspace_->GetWidth(), workspace_->GetHeight()}, vscroll));
    }
    thumbnail_->SetDoubleBuffered(true);
    workspace_->Zoom = state_.GetZoom();
    thumbnail_->Zoom = 0.1;
    workspace_->ClearPages();
    thumbnail_->ClearPages();
    for (Integer i = 0; i < GetPageCount(); ++i) {
        TPoint s = PreviewPages->PageSizeOf(i);
        workspace_->AddPage(s.X, s.Y);
        // Thumbnails are left out while the report runs; ProgressStopped resets Running before it
        // comes here, and they are added then.
        if (!state_.Running) thumbnail_->AddPage(s.X, s.Y);
    }
    // The order counts: zoom, then pages, then their bounds, then the scroll ranges, each resting
    // on the one before.
    workspace_->CalcPageBounds(LayoutWidth(workspace_));
    if (!state_.Running) thumbnail_->CalcPageBounds(LayoutWidth(thumbnail_));
    workspace_->UpdateScrollRanges();
    thumbnail_->UpdateScrollRanges();
    workspace_->SetHorzOffset(workspace_->GetHorzOffset());
    workspace_->SetVertOffset(workspace_->GetVertOffset());
    if (mode == zmWholePage) ScrollToPosition(GetShownPage(), 0);
    // During a refresh the old picture stays on screen; ReprepareReport repaints once everything
    // is back in place.
    if (!state_.Refreshing) {
        workspace_->Invalidate();
        thumbnail_->Invalidate();
    }
    if (TrptPreviewForm* form = OwnerForm()) form->UpdateZoomText();
    thumbnail_->SetDoubleBuffered(false);
}

void TrptPreview::Resize()
{
    TCustomControl::Resize();
    if (PreviewPages) UpdatePages();
}

void TrptPreview::SplitterMoved(TObject*) { UpdatePages(); }

bool TrptPreview::GetOutlineVisible() const { return outlineTree_->GetVisible(); }

// The outline tree and the thumbnail view share the left side (the right one in a
// mirrored layout): showing one hides the other; the splitter stays while either shows.
void TrptPreview::ShowSidePanel(TControl* Panel, TControl* Other, TToolButton* Button, bool Value)
{
    // Noted before the panel is switched, to know at the end whether the pages need a new layout.
    const bool changed = Panel->GetVisible() != Value;
    // Reads the other panel before it is hidden: switching off a panel that is already hidden
    // leaves the splitter to the one that shows.
    splitter_->SetVisible(Value || Other->GetVisible());
    Panel->SetVisible(Value);
    if (Value) {
        Other->SetVisible(false);
        // The panel takes the outer edge and the splitter its inner side.
        if (Panel->GetAlign() == alRight) {
            // Placing the panel at the control's full width makes it the outermost one on the
            // right.
            Panel->SetLeft(GetWidth());
            splitter_->SetLeft(Panel->GetLeft() - splitter_->GetWidth() - 1);
        } else {
            splitter_->SetLeft(Panel->GetLeft() + Panel->GetWidth() + 1);
        }
    }
    if (Button) Button->SetDown(Value);
    // A panel shown or hidden changes the width left for the pages.
    if (changed) UpdatePages();
}

void TrptPreview::SetOutlineVisible(bool Value)
{
    TrptPreviewForm* form = OwnerForm();
    ShowSidePanel(outlineTree_, thumbnail_, form ? form->OutlineB : nullptr, Value);
}

bool TrptPreview::GetThumbnailVisible() const { return thumbnail_->GetVisible(); }

void TrptPreview::SetThumbnailVisible(bool Value)
{
    TrptPreviewForm* form = OwnerForm();
    ShowSidePanel(thumbnail_, outlineTree_, form ? form->ThumbB : nullptr, Value);
    thumbnail_->SetHorzOffset(thumbnail_->GetHorzOffset());
    thumbnail_->SetVertOffset(thumbnail_->GetVertOffset());
}

Integer TrptPreview::GetOutlineWidth() const { return outlineTree_->GetWidth(); }

void TrptPreview::SetOutlineWidth(Integer Value)
{
    outlineTree_->SetWidth(Value);
    // Both panels share one width at run time; in the form designer only the tree takes it.
    if (!GetComponentState().Contains(csDesigning)) thumbnail_->SetWidth(Value);
}

TColor TrptPreview::GetActiveFrameColor() const { return workspace_->ActiveFrameColor; }
void TrptPreview::SetActiveFrameColor(TColor Value) { workspace_->ActiveFrameColor = Value; }
TColor TrptPreview::GetBackColor() const { return workspace_->BackColor; }
void TrptPreview::SetBackColor(TColor Value) { workspace_->BackColor = Value; }
TColor TrptPreview::GetFrameColor() const { return workspace_->FrameColor; }
void TrptPreview::SetFrameColor(TColor Value) { workspace_->FrameColor = Value; }

void TrptPreview::SetOutlineColor(TColor Value)
{
    outlineColor_ = Value;
    outlineTree_->SetColor(Value);
}

void TrptPreview::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    // Without a report there are no buttons to go by, so KeyAction is given an empty set.
    TrptPreviewButtons buttons = Report ? Report->GetPreviewOptions()->GetButtons() : TrptPreviewButtons{};
    TrptPreviewKeyAction a = TrptPreviewState::KeyAction(Key, Shift, buttons);
    switch (a.Kind) {
    case TrptPreviewKeyAction::kaScroll:
        workspace_->SetHorzOffset(workspace_->GetHorzOffset() + a.DX);
        workspace_->SetVertOffset(workspace_->GetVertOffset() + a.DY);
        break;
    case TrptPreviewKeyAction::kaPageStep: SetShownPage(GetShownPage() + a.PageStep); break;
    case TrptPreviewKeyAction::kaPageFirst: First(); break;
    case TrptPreviewKeyAction::kaPageLast: Last(); break;
    case TrptPreviewKeyAction::kaCommand: RunCommand(a.Command); break;
    case TrptPreviewKeyAction::kaNone: break;
    }
}

void TrptPreview::RunCommand(TrptPreviewCommand Command)
{
    switch (Command) {
    case pcPrint: Print(); break;
    case pcSave: Save(); break;
    case pcLoad: Load(); break;
    case pcFind: Find(); break;
    case pcFindNext: FindNext(); break;
    default: break;
    }
}

void TrptPreview::ScrollByWheel(Integer WheelDelta, bool Horizontal, bool Zoom)
{
    if (WheelDelta == 0) return;
    if (Zoom) {
        SetZoom(TrptPreviewState::WheelZoom(GetZoom(), WheelDelta));
        return;
    }
    // Turning the wheel forward moves towards the top. The step is 20 pixels however large the
    // delta is.
    const Integer step = WheelDelta > 0 ? -20 : 20;
    if (Horizontal)
        workspace_->SetHorzOffset(workspace_->GetHorzOffset() + step);
    else
        workspace_->SetVertOffset(workspace_->GetVertOffset() + step);
}

// ---- outline -----------------------------------------------------------------------------

void TrptPreview::UpdateOutline()
{
    TTreeNodes* nodes = outlineTree_->GetItems();
    nodes->BeginUpdate();
    nodes->Clear();
    // Each tree node holds an index into this list, so the nodes and the list are always emptied
    // and rebuilt together.
    outlineTargets_.clear();
    TrptCustomOutline* outline = PreviewPages ? PreviewPages->GetOutline() : nullptr;
    if (outline) {
        outline->LevelRoot();
        // The outline works like a cursor: EnterItem goes down one level, the children are copied
        // there, and LevelUp must follow before the next sibling is read. The lambda receives
        // itself as an argument in order to recurse.
        auto copy = [&](auto& self, TTreeNode* parent) -> void {
            const Integer count = outline->ItemCount();
            for (Integer i = 0; i < count; ++i) {
                String text;
                Integer page = 0, top = 0;
                outline->ReadItem(i, text, page, top);
                // The outline counts pages from 0 and ScrollToPosition from 1: page 0 with top 120
                // becomes {1, 120}.
                outlineTargets_.push_back({page + 1, top});
                TTreeNode* node = nodes->AddChildObject(parent, text, Pointer(intptr_t(outlineTargets_.size() - 1)));
                outline->EnterItem(i);
                self(self, node);
                outline->LevelUp();
            }
        };
        copy(copy, nullptr);
    }
    if (Report && Report->GetPreviewOptions()->GetOutlineExpand()) outlineTree_->FullExpand();
    // Expanding can leave the tree scrolled down, so the first entry is brought back to the top.
    if (nodes->GetFirstNode()) outlineTree_->SetTopItem(nodes->GetFirstNode());
    nodes->EndUpdate();
}

void TrptPreview::OutlineClick(TObject*)
{
    TTreeNode* node = outlineTree_->GetSelected();
    if (!node) return;
    // Data is not a pointer to an object but the index stored by UpdateOutline.
    const TPoint target = outlineTargets_[size_t(intptr_t(node->Data))];
    ScrollToPosition(target.X, target.Y);
    // The keys go to the pages: the main view takes the focus (the control itself only
    // passes it on).
    if (workspace_->CanFocus()) workspace_->SetFocus();
}

void TrptPreview::CollapseAll(TObject*) { outlineTree_->FullCollapse(); }

void TrptPreview::ExpandAll(TObject*)
{
    outlineTree_->FullExpand();
    if (TTreeNode* first = outlineTree_->GetItems()->GetFirstNode()) outlineTree_->SetTopItem(first);
}

// ---- messages and hints ------------------------------------------------------------------

void TrptPreview::ShowMessageText(const String& Text)
{
    // Centred across and a third of the way down: in a control of 860 x 675 the panel stands at
    // 300, 200.
    messagePanel_->SetBounds((GetWidth() - 260) / 2, (GetHeight() - 75) / 3, 260, 75);
    messageLabel_->SetCaption(Text);
    messagePanel_->SetVisible(true);
    messagePanel_->BringToFront();
    // Painted at once, since the saving or loading that follows may not let paint messages
    // through.
    messagePanel_->Update();
}

void TrptPreview::HideMessageText() { messagePanel_->SetVisible(false); }

void TrptPreview::ShowObjectHint(const String& Hint)
{
    workspace_->SetHint(Hint);
    workspace_->SetShowHint(true);
}

void TrptPreview::HideObjectHint()
{
    workspace_->SetHint("");
    workspace_->SetShowHint(false);
}

void TrptPreview::SetStatusText(Integer Panel, const String& Text)
{
    if (TrptPreviewForm* form = OwnerForm()) form->SetStatusText(Text, Panel == 1);
}

void TrptPreview::RepaintPages()
{
    workspace_->Search.ForgetPage();
    workspace_->Invalidate();
    thumbnail_->Invalidate();
}

// The views empty; the pages stay with the report they belong to.
void TrptPreview::ReportUnlinked()
{
    TrptCustomPreview::ReportUnlinked();
    // The views hold their own pointers to the pages, so these have to be dropped here as well.
    workspace_->PreviewPages = nullptr;
    thumbnail_->PreviewPages = nullptr;
    state_.Running = false;
    if (!destroying_) Clear();
}

// ---- report preparation ------------------------------------------------------------------

void TrptPreview::ProgressStarted()
{
    // ReprepareReport keeps the present view on screen, so nothing may be cleared during a
    // refresh.
    if (state_.Refreshing) return;
    // Runs before Running is set, because Clear asks state_ whether it is allowed.
    Clear();
    if (Report) Report->GetDrillState()->Clear();
    state_.Running = true;
    if (TrptPreviewForm* form = OwnerForm()) form->UpdateControls();
}

void TrptPreview::ProgressStep(Integer PageIndex)
{
    if (state_.Refreshing) {
        DoPageChanged();
        return;
    }
    // In an earlier pass pages are counted but not laid out, as only the final pass yields those
    // to be shown.
    const bool finalPass = Report && Report->GetEngine()->FinalPass;
    // Indexes 0 to 49 are added one at a time; later pages come in when UpdatePages lays out the
    // whole report at the end.
    if (finalPass && PreviewPages && PageIndex < 50) {
        const TPoint size = PreviewPages->PageSizeOf(PageIndex);
        workspace_->Zoom = GetZoom();
        workspace_->AddPage(size.X, size.Y);
        workspace_->CalcPageBounds(LayoutWidth(workspace_));
    }
    if (PageIndex == 0) {
        SetShownPage(1);
        if (finalPass) UpdatePages();
        if (TrptPreviewForm* form = OwnerForm()) form->CancelB->SetCaption(GetResources()->Get("clCancel"));
        firstPageTicks_ = GetTickCount();
    } else if (PageIndex == 1) {
        // The time the second page took decides how often the display is renewed from the third
        // page on; it has to be set before the modulo test below is reached.
        refreshInterval_ = TrptPreviewState::RefreshInterval(GetTickCount() - firstPageTicks_);
        SetShownPage(1);
        if (finalPass) UpdatePages();
    } else if (PageIndex % refreshInterval_ == 0) {
        DoPageChanged();
        if (finalPass) workspace_->UpdateScrollRanges();
    }
    // Lets the window paint and the user press Cancel while the report is still running.
    Application->ProcessMessages();
}

void TrptPreview::ProgressStopped()
{
    if (state_.Refreshing) return;
    // Reset first, because UpdatePages leaves the thumbnails out as long as it is set.
    state_.Running = false;
    DoPageChanged();
    workspace_->UpdateScrollRanges();
    thumbnail_->UpdateScrollRanges();
    UpdatePages();
    UpdateOutline();
    if (TrptPreviewForm* form = OwnerForm()) {
        form->CancelB->SetCaption(GetResources()->Get("clClose"));
        form->SetStatusText("", false);
        form->UpdateControls();
    }
}

void TrptPreview::ReprepareReport()
{
    if (!Report) return;
    const TPoint offset = workspace_->GetOffset();
    const Integer page = GetShownPage();
    LockPreview();
    // Tells the progress methods to leave the pages on screen as they are while the report is
    // built again.
    state_.Refreshing = true;
    try {
        Report->PrepareReport(true);
    } catch (...) {
        state_.Refreshing = false;
        Unlocked();
        throw;
    }
    // state_ is unlocked so that UpdatePages works, but the main view stays locked until its
    // offset is restored; it would otherwise flash at a wrong position.
    state_.Locked = false;
    thumbnail_->Locked = false;
    // If page 8 was shown and the new report has only 6 pages, the preview goes to page 1.
    const bool pageLeft = page <= GetPageCount();
    if (pageLeft) state_.SetShownPage(page, GetPageCount());
    else state_.SetShownPage(1, GetPageCount());
    workspace_->ShownPage = thumbnail_->ShownPage = GetShownPage();
    UpdatePages();
    UpdateOutline();
    state_.Refreshing = false;
    // Follows the layout, since the offsets are only meaningful within the new scroll ranges.
    workspace_->SetHorzOffset(offset.X);
    workspace_->SetVertOffset(offset.Y);
    workspace_->Locked = false;
    workspace_->Invalidate();
    thumbnail_->Invalidate();
    // Left out when the page still exists, because SetShownPage would scroll and lose the offset
    // just restored.
    if (!pageLeft) SetShownPage(1);
}

// ---- commands ----------------------------------------------------------------------------

template <class F>
void TrptPreview::ThenUnlock(F Action)
{
    // Unlocks whether Action returns or throws, and passes the error on. A command that returned
    // early on a failure would leave the preview locked.
    try {
        Action();
    } catch (...) {
        UnlockPreview();
        throw;
    }
    UnlockPreview();
}

void TrptPreview::Print()
{
    if (!state_.Allows(pcPrint) || !PreviewPages) return;
    // Set first, so that the pages know which one the user is looking at.
    PreviewPages->PreviewPageNo = GetShownPage();
    ThenUnlock([this] { PreviewPages->Print(); });
}

void TrptPreview::Export(TrptExportFilter* Filter)
{
    if (!state_.Allows(pcExport) || !PreviewPages || !Filter) return;
    PreviewPages->PreviewPageNo = GetShownPage();
    ThenUnlock([&] { PreviewPages->Export(Filter); });
}

namespace {
String PreparedFilesFilter() { return GetResources()->Get("clRP3files") + " (*.rp3)|*.rp3"; }
} // namespace

void TrptPreview::Save()
{
    if (!state_.Allows(pcSave)) return;
    TSaveDialog dialog(Application);
    // The dialog must not change the program's current folder, on which relative file names
    // depend.
    dialog.SetOptions(dialog.GetOptions() + ofNoChangeDir);
    dialog.SetFilter(PreparedFilesFilter());
    if (!dialog.Execute()) return;
    // Redraws at once the area the dialog covered, before saving keeps the window busy.
    workspace_->Repaint();
    // Whatever extension was typed is replaced: list.txt is saved as list.rp3.
    SaveToFile(ChangeFileExt(dialog.GetFileName(), ".rp3"));
}

void TrptPreview::SaveToFile(const String& FileName)
{
    if (!state_.Allows(pcSave) || !PreviewPages) return;
    LockPreview();
    ShowMessageText(GetResources()->Get("clSaving"));
    ThenUnlock([&] { PreviewPages->SaveToFile(FileName); });
}

void TrptPreview::Load()
{
    if (!state_.Allows(pcLoad)) return;
    TOpenDialog dialog(nullptr);
    dialog.SetOptions({ofHideReadOnly, ofNoChangeDir});
    dialog.SetFilter(PreparedFilesFilter());
    if (!dialog.Execute()) return;
    workspace_->Repaint();
    LoadFromFile(dialog.GetFileName());
}

void TrptPreview::LoadFromFile(const String& FileName)
{
    if (!state_.Allows(pcLoad) || !PreviewPages) return;
    LockPreview();
    ShowMessageText(GetResources()->Get("clLoading"));
    // Also needed after a failure: loading empties the pages before it reads, so page number,
    // outline and layout must follow in either case.
    auto finish = [this] {
        SetShownPage(1);
        UpdateOutline();
        UnlockPreview();
    };
    try {
        // With false a missing file raises no error, and the present pages stay.
        PreviewPages->LoadFromFile(FileName, false);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

namespace {
// The paper and margins the page settings dialog edits.
void CopyPageSettings(TrptReportPage* From, TrptReportPage* To)
{
    To->SetOrientation(From->GetOrientation());
    To->SetPaperWidth(From->GetPaperWidth());
    To->SetPaperHeight(From->GetPaperHeight());
    To->SetPaperSize(From->GetPaperSize());
    To->SetLeftMargin(From->GetLeftMargin());
    To->SetRightMargin(From->GetRightMargin());
    To->SetTopMargin(From->GetTopMargin());
    To->SetBottomMargin(From->GetBottomMargin());
}
} // namespace

void TrptPreview::EditPageSettings()
{
    if (!state_.Allows(pcPageSettings) || !PreviewPages || !Report) return;
    const Integer index = GetShownPage() - 1;
    TrptReportPage* shown = PreviewPages->BuildPage(index);
    if (!shown) return;
    // The dialog edits a copy of the page's settings: the pages the view paints while the
    // dialog is open may push the shown page out of the page cache.
    std::unique_ptr<TrptReportPage> settings(static_cast<TrptReportPage*>(CreateObject(shown->ClassType(), nullptr)));
    settings->Assign(shown);
    std::unique_ptr<TrptPageSettingsForm> form(new TrptPageSettingsForm(Application));
    form->Page = settings.get();
    form->Report = Report;
    if (form->ShowModal() != mrOk) return;
    // For all pages the report's own pages are changed and the report is prepared again; for one
    // page only the prepared page is altered.
    if (form->GetApplyToAll()) {
        for (Integer i = 0; i < Report->GetPagesCount(); ++i)
            if (auto* target = dynamic_cast<TrptReportPage*>(Report->GetPages(i)))
                CopyPageSettings(settings.get(), target);
        Report->PrepareReport(true);
    } else {
        LockPreview();
        ThenUnlock([&] {
            // Built again because the page fetched before the dialog may have left the cache by
            // now.
            TrptReportPage* page = PreviewPages->BuildPage(index);
            CopyPageSettings(settings.get(), page);
            // The page's size must be settled before the objects aligned to it are placed.
            page->UpdateDimensions();
            page->AlignChildren();
            // Puts the change into the prepared pages; until then it exists only in the page built
            // here.
            PreviewPages->ReplacePage(index, page);
        });
    }
}

void TrptPreview::Find()
{
    std::unique_ptr<TrptSearchDialog> dialog(new TrptSearchDialog(Application));
    if (dialog->ShowModal() == mrOk) {
        TrptSearchState& search = rptSearchState();
        search.SearchText = dialog->TextE->GetText();
        search.SearchCaseSensitive = dialog->CaseCB->GetChecked();
        // The search begins on the first page or on the shown one, and the -1 below makes it start
        // with that page's first record.
        workspace_->Search.FoundPageIndex = dialog->TopCB->GetChecked() ? 0 : GetShownPage() - 1;
        search.LastFoundRecord = -1;
        workspace_->FindText();
    }
    state_.FindDone = true;
}

void TrptPreview::FindNext()
{
    if (state_.FindDone) workspace_->FindText();
}

namespace {
// Copies every object under Source to Target, a report's page or an object on it, one copy
// for each, also where a prepared page repeats a name once per row (a copy through the
// file form would read all the rows of one name into one object). A copy keeps its
// object's name while the report has no other object of that name; the later rows are
// named afresh, as the designer needs each name once.
void CopyObjectsOf(TrptComponent* Source, TrptComponent* Target, TrptReport* Report)
{
    for (Integer i = 0; i < Source->ChildCount(); ++i) {
        TrptComponent* child = Source->Child(i);
        auto* copy = static_cast<TrptComponent*>(CreateObject(child->ClassType(), Report));
        copy->Assign(child);
        copy->SetParent(Target);
        // Of three rows named Memo1 the first copy stays Memo1, and the other two are given new
        // names.
        if (!child->GetName().empty() && !Report->FindObject(child->GetName()))
            copy->SetName(child->GetName());
        else
            copy->CreateUniqueName();
        CopyObjectsOf(child, copy, Report);
    }
}
} // namespace

void TrptPreview::EditPage()
{
    if (!PreviewPages || !Report) return;
    TrptReportPage* prepared = PreviewPages->BuildPage(GetShownPage() - 1);
    if (!prepared) return;
    std::unique_ptr<TrptReport> temp;
    try {
        temp = std::make_unique<TrptReport>(nullptr);
        // A page of the prepared page's kind: dot-matrix pages stay dot-matrix pages.
        const TClass kind =
            rptObjectAs<TrptDMPPage>(prepared) ? TrptDMPPage::StaticClass() : TrptReportPage::StaticClass();
        // Owned by the temporary report, so the page and its copies are freed with it, also after
        // an error.
        auto* page = static_cast<TrptReportPage*>(CreateObject(kind, temp.get()));
        page->Assign(prepared);
        page->SetParent(temp.get());
        CopyObjectsOf(prepared, page, temp.get());
        // The copy holds free-standing objects only: no data links, no bands around them.
        TList* all = page->GetAllObjects();
        // Copied into a vector, as moving objects to another parent may alter the list being
        // walked.
        std::vector<TrptComponent*> objects;
        for (Integer i = 0; i < all->GetCount(); ++i) objects.push_back(static_cast<TrptComponent*>(all->Get(i)));
        std::vector<TrptBand*> bands;
        for (TrptComponent* obj : objects) {
            if (auto* view = dynamic_cast<TrptView*>(obj)) {
                view->SetDataField("");
                view->SetDataSet(nullptr);
                view->SetRestrictions({});
                // Such an object would now align to the whole page instead of the band it came
                // from.
                if (view->GetAlign() == baBottom || view->GetAlign() == baClient) view->SetAlign(baNone);
            }
            if (obj->GetParent() != page) {
                // Read while the old parent still counts: an object at 20 in a band at 30 gets 50
                // on the page. Parents moved earlier keep their absolute place, so the objects
                // inside them still come out right.
                const Extended left = obj->GetAbsLeft(), top = obj->GetAbsTop();
                obj->SetLeft(left);
                obj->SetTop(top);
                // Switched off before the move, or the object would take over the page's font.
                obj->SetParentFont(false);
                obj->SetParent(page);
            }
            if (auto* band = dynamic_cast<TrptBand*>(obj)) bands.push_back(band);
        }
        // Deleted only now that every object has moved to the page; a band deleted earlier would
        // take its contents with it.
        for (TrptBand* band : bands) delete band;
        // The prepared page is replaced only if the designer reports a change to keep.
        if (temp->DesignReportInPreview()) {
            LockPreview();
            PreviewPages->ReplacePage(GetShownPage() - 1, static_cast<TrptReportPage*>(temp->GetPages(0)));
            UnlockPreview();
        }
    } catch (const Exception&) {
        // A page that cannot be edited stays as it was.
        if (state_.Locked) Unlocked();
    }
}

void TrptPreview::EditTemplate()
{
    if (!Report) return;
    auto* pages = dynamic_cast<TrptPreviewPages*>(PreviewPages);
    if (!pages) return;
    // The designer frees and replaces the pages of the report it edits (undo, new, open),
    // while the prepared pages keep building from their source pages: it gets copies, and
    // what it changed on them comes back onto the source pages' objects of those names.
    TrptReport temp(nullptr);
    for (Integer i = 0; i < pages->SourcePageCount(); ++i) {
        TrptReportPage* source = pages->GetSourcePage(i);
        auto* copy = static_cast<TrptComponent*>(CreateObject(source->ClassType(), &temp));
        copy->AssignAll(source);
        copy->SetName(source->GetName());
        copy->SetParent(&temp);
    }
    temp.DesignReport(true, false);
    // The temporary report has to be alive here, since the changes are read from its pages.
    pages->TakeTemplateEdits(&temp);
    RepaintPages();
}

void TrptPreview::Clear()
{
    if (!state_.Allows(pcClear)) return;
    if (PreviewPages) {
        LockPreview();
        ThenUnlock([this] { PreviewPages->Clear(); });
    }
    // With no pages left, the UpdatePages in the unlocking returns early, so the views and their
    // scroll ranges are emptied by hand.
    workspace_->ClearPages();
    thumbnail_->ClearPages();
    UpdateOutline();
    SetShownPage(1);
    workspace_->SetHorzExtent(0);
    workspace_->SetVertExtent(0);
    if (thumbnail_->GetVisible()) {
        thumbnail_->SetHorzExtent(0);
        thumbnail_->SetVertExtent(0);
    }
}

void TrptPreview::AddPage()
{
    if (!state_.Allows(pcAddPage) || !PreviewPages) return;
    PreviewPages->InsertBlankPage(GetShownPage() - 1);
    // The new page needs its bounds before SetShownPage can scroll to it.
    UpdatePages();
    SetShownPage(GetShownPage());
}

void TrptPreview::DeletePage()
{
    if (!state_.Allows(pcDeletePage) || !PreviewPages) return;
    PreviewPages->RemovePage(GetShownPage() - 1);
    // At or past the new last page the preview goes back one page, and shows it.
    const Integer shown = GetShownPage() >= GetPageCount() ? GetShownPage() - 1 : GetShownPage();
    // With page 5 of 5 deleted, 4 pages remain and page 4 is shown. The number is corrected before
    // the layout, which asks for the size of the shown page; the call at the end then scrolls to
    // it.
    state_.SetShownPage(shown, GetPageCount());
    workspace_->ShownPage = thumbnail_->ShownPage = GetShownPage();
    UpdatePages();
    SetShownPage(shown);
}

void TrptPreview::Cancel()
{
    // Only asks the report to stop; the preview is updated when the run really ends.
    if (Report) Report->SetTerminated(true);
}

void TrptPreview::CancelIfRunning()
{
    if (state_.Running) Cancel();
}

void PublishPreviewControl()
{
    RegisterEventType<TrptPageChangedEvent>("TrptPageChangedEvent");
    using P = TrptPreview;
    const PTypeInfo color = plat::ColorTypeInfo();
    // A value equal to its Default is not stored with the form, so the defaults given here must
    // match what a new control starts with.
    plat::Published<P>()
        .Property("ActiveFrameColor", &P::GetActiveFrameColor, &P::SetActiveFrameColor).OfType(color).Default(8405024)
        .Property("BackColor", &P::GetBackColor, &P::SetBackColor).OfType(color).Default(8421504)
        .Property("FrameColor", &P::GetFrameColor, &P::SetFrameColor).OfType(color).Default(0)
        .Property("BorderStyle", &P::GetBorderStyle, &P::SetBorderStyle).Default(bsSingle)
        .Property("OutlineColor", &P::GetOutlineColor, &P::SetOutlineColor).OfType(color).Default(clWindow)
        .Property("OutlineVisible", &P::GetOutlineVisible, &P::SetOutlineVisible)
        .Property("ThumbnailVisible", &P::GetThumbnailVisible, &P::SetThumbnailVisible)
        .Property("OutlineWidth", &P::GetOutlineWidth, &P::SetOutlineWidth)
        .Property("PopupMenu", &P::GetPopupMenu, [](P* p, TPopupMenu* m) { p->SetPopupMenu(m); })
        .Property("BevelEdges", &P::GetBevelEdges, &P::SetBevelEdges)
            .Default(TBevelEdges{beLeft, beTop, beRight, beBottom})
        .Property("BevelInner", &P::GetBevelInner, &P::SetBevelInner).Default(bvRaised)
        .Property("BevelKind", &P::GetBevelKind, &P::SetBevelKind).Default(bkNone)
        .Property("BevelOuter", &P::GetBevelOuter, &P::SetBevelOuter).Default(bvLowered)
        .Property("UseReportHints", [](P* p) { return p->UseReportHints; },
                  [](P* p, bool v) { p->UseReportHints = v; })
            .Default(true)
        .Event("OnPageChanged", &P::OnPageChanged);
}
