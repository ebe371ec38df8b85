/*
 * Extends the general design surface with what a report page needs: column lines, draggable page
 * guides, a field button on texts in data bands, the hand, zoom, text and format copy tools, and
 * drops of fields and guides. Mouse handlers deal with the active tool first or last and leave
 * ordinary selecting, moving and inserting to the base class. Hovering sets the state that a later
 * press uses: fieldMemo_ for the button, guideIndex_ and guideVertical_ for a guide. The drop
 * methods fill insertRect_ or the guide lists and finish through MouseUp, so a drop ends like a
 * normal gesture. Positions from the mouse are client pixels and are divided by scale_ to get page
 * pixels.
 */
#include "designer/surface/rptPageSurface.h"

#include "designer/surface/rptBandLayout.h"
#include "designer/surface/rptGuides.h"
#include "designer/surface/rptUnits.h"
#include "platform/core/CodePage.h"
#include "platform/core/Format.h"
#include "platform/core/Lists.h"
#include "platform/core/StringList.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/WinApi.h"
#include "report/rptBands.h"
#include "report/rptDMPObjects.h"
#include "report/rptFrame.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptUtils.h"
#include "report/rptView.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr TColor clColumnLine = TColor(0xC0C0C0);
constexpr TColor clPageGuide = TColor(0xFFCC00);
// The field button's side and how near a page guide the pointer takes it (page pixels).
constexpr Integer kFieldButton = 16;
constexpr Extended kGuideReach = 5;

// ASCII letters and the underscore only; other bytes are dropped from identifiers.
bool IsLetter(char C)
{
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_';
}

bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

// The text without its first and last character (the angle brackets of an item).
String Inner(const String& Text)
{
    return Text.size() >= 2 ? Text.substr(1, Text.size() - 2) : String();
}

// The object's box with its own Left and its absolute top contains the page point.
bool InOwnBox(TrptComponent* Obj, Extended X, Extended Y, Extended RightInset = 0)
{
    // The horizontal test uses the object's Left within its parent, the vertical one its absolute
    // top. RightInset narrows the box on the right side only.
    const Extended top = Obj->GetAbsTop();
    return Obj->GetLeft() <= X && X <= Obj->GetLeft() + Obj->GetWidth() - RightInset && top <= Y &&
           Y <= top + Obj->GetHeight();
}

TrptDataSet* BandDataSet(TrptComponent* Obj)
{
    // Only a direct parent that is a data band counts; an object placed elsewhere gives null.
    auto* band = Obj ? dynamic_cast<TrptDataBand*>(Obj->GetParent()) : nullptr;
    return band ? band->GetDataSet() : nullptr;
}

} // namespace

String FieldNameToIdent(const String& Text)
{
    String ident;
    for (char c : Text)
        if (IsLetter(c) || (!ident.empty() && IsDigit(c)))
            ident += c;
    // An identifier that keeps under two thirds of the text says too little. <Orders."Qty"> has 14
    // characters, so 9 are needed, and OrdersQty has just 9 and stays; [1+2] keeps none and
    // becomes Memo.
    if (Integer(ident.size()) < Integer(Text.size()) * 2 / 3)
        return "Memo";
    return ident;
}

Extended rptFieldObjectWidth(Integer Chars, Extended GridX)
{
    // Eight pixels a character, capped at 100 characters, rounded to whole grid steps: 10
    // characters on a grid of 18.9 give 80 / 18.9, rounded to 4 steps, so 75.6. GridX must not be
    // zero.
    return Round(std::min<Integer>(Chars, 100) * 8 / GridX) * GridX;
}

TrptFloatPoint rptGuideDropPoint(Integer X, Integer Y, Extended Scale, bool GridAlign, Extended GridX,
                                 Extended GridY)
{
    Extended x = X / Scale, y = Y / Scale;
    if (GridAlign) {
        // Cuts down to the grid line before the point instead of taking the nearest: X = 57 at
        // scale 1.5 is 38, which on a grid of 10 becomes 30.
        x = std::trunc(x / GridX) * GridX;
        y = std::trunc(y / GridY) * GridY;
    }
    return MakeFloatPoint(rptRound8(x), rptRound8(y));
}

TrptPageSurface::TrptPageSurface(TrptPageSurfaceHost* Host) : host_(Host) {}

TrptPageSurface::~TrptPageSurface() = default;

TrptReportPage* TrptPageSurface::ReportPage() const
{
    // Null for a page of another kind, so callers test the result before they use report page
    // properties.
    return dynamic_cast<TrptReportPage*>(Page);
}

TStrings* TrptPageSurface::Guides(bool Vertical) const
{
    // The page is not tested here: callers must have checked ReportPage() first.
    TrptReportPage* page = ReportPage();
    return Vertical ? page->GetVGuides() : page->GetHGuides();
}

void TrptPageSurface::SnapshotObjects()
{
    guides_->SnapshotObjects();
}

void TrptPageSurface::ForgetObjects()
{
    TrptDesignSurface::ForgetObjects();
    // The pointer and the index refer to things that may be gone now; -1 makes DragGuide and
    // DropGuideOffPage return without touching the list.
    fieldMemo_ = nullptr;
    guideIndex_ = -1;
}

// ---- deleting -------------------------------------------------------------------------

void TrptPageSurface::DeleteObjects()
{
    bool subreport = false;
    // Looked up before the deletion, since the selected objects can't be asked afterwards.
    for (Integer i = 0; i < SelectedCount(); ++i)
        subreport = subreport || dynamic_cast<TrptSubreport*>(Selected(i));
    // The memo under the button may be one of those deleted, and painting would then read a dead
    // object.
    fieldMemo_ = nullptr;
    TrptDesignSurface::DeleteObjects();
    // The subreport's page no longer belongs to it: its tab changes.
    if (subreport && Page)
        if (TrptReport* report = Page->GetReport())
            host_->ReloadPages(report->GetObjects()->IndexOf(Page));
}

// ---- painting -------------------------------------------------------------------------

void TrptPageSurface::DrawColumnLines(TCanvas* Canvas)
{
    TrptReportPage* page = ReportPage();
    if (!page || page->GetColumns() <= 1)
        return;
    TStrings* positions = page->GetColumnPositions();
    const Integer height = Integer(Round(pageHeight_ * scale_));
    TPen* pen = Canvas->GetPen();
    pen->SetColor(clColumnLine);
    pen->SetStyle(psSolid);
    pen->SetMode(pmCopy);
    pen->SetWidth(1);
    // Bounded by both numbers, as the list of positions may be shorter than the column count.
    for (Integer i = 0; i < page->GetColumns() && i < positions->Count(); ++i) {
        const std::optional<Extended> at = rptPagePosition(positions->Get(i), rpt01cm);
        if (!at)
            continue;
        const Integer x = Integer(Round(*at * scale_));
        // A column that starts at the left edge needs no line.
        if (x == 0)
            continue;
        Canvas->MoveTo(x, 0);
        Canvas->LineTo(x, height);
    }
}

void TrptPageSurface::DrawPageGuides(TCanvas* Canvas)
{
    TrptReportPage* page = ReportPage();
    if (!showGuides_ || !page)
        return;
    const Integer width = Integer(Round(pageWidth_ * scale_)), height = Integer(Round(pageHeight_ * scale_));
    TPen* pen = Canvas->GetPen();
    pen->SetColor(clPageGuide);
    pen->SetStyle(psSolid);
    pen->SetMode(pmCopy);
    pen->SetWidth(1);
    TStrings* h = page->GetHGuides();
    for (Integer i = 0; i < h->Count(); ++i) {
        // Guides are kept as text; an entry that gives no position is passed over but keeps its
        // index in the list.
        const std::optional<Extended> at = rptPagePosition(h->Get(i));
        if (!at)
            continue;
        const Integer y = Integer(Round(*at * scale_));
        Canvas->MoveTo(0, y);
        Canvas->LineTo(width, y);
    }
    TStrings* v = page->GetVGuides();
    for (Integer i = 0; i < v->Count(); ++i) {
        const std::optional<Extended> at = rptPagePosition(v->Get(i));
        if (!at)
            continue;
        const Integer x = Integer(Round(*at * scale_));
        Canvas->MoveTo(x, 0);
        Canvas->LineTo(x, height);
    }
}

TRect TrptPageSurface::FieldButtonRect() const
{
    if (!fieldMemo_)
        return {};
    const Integer right = Integer(Round((fieldMemo_->GetLeft() + fieldMemo_->GetWidth()) * scale_));
    const Integer top = Integer(Round(fieldMemo_->GetAbsTop() * scale_)) + 2;
    // At scale 1 an object with Left 100, width 200 and absolute top 50 gets the square from (284,
    // 52) to (300, 68), inside its right edge.
    return Bounds(right - kFieldButton, top, kFieldButton, kFieldButton);
}

void TrptPageSurface::DrawFieldButton(TCanvas* Canvas)
{
    if (!fieldMemo_ || !host_->GetDropFields())
        return;
    RECT r = FieldButtonRect();
    DrawEdge(Canvas->GetHandle(), &r, BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
    const TRect b = FieldButtonRect();
    Canvas->GetPen()->SetColor(clBlack);
    Canvas->GetPen()->SetStyle(psSolid);
    Canvas->GetPen()->SetMode(pmCopy);
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(clBlack);
    Canvas->Polygon({{b.Left + 4, b.Top + 6}, {b.Left + 7, b.Top + 9}, {b.Left + 10, b.Top + 6}});
}

void TrptPageSurface::DrawObjects(TCanvas* Canvas)
{
    // The order sets what covers what: column lines and guides lie under the objects, the field
    // button on top of them.
    DrawColumnLines(Canvas);
    DrawPageGuides(Canvas);
    TrptDesignSurface::DrawObjects(Canvas);
    DrawFieldButton(Canvas);
}

std::optional<std::vector<TRect>> TrptPageSurface::MovingArea(bool WithHandles) const
{
    std::optional<std::vector<TRect>> area = TrptDesignSurface::MovingArea(WithHandles);
    // The button is painted by this class, so its square, one pixel larger on each side, is added
    // to the base's area. An empty optional from the base is passed on as it is.
    if (area && fieldMemo_ && host_->GetDropFields()) {
        TRect button = FieldButtonRect();
        InflateRect(button, 1, 1);
        area->push_back(button);
    }
    return area;
}

// ---- the field list -------------------------------------------------------------------

TrptDataSet* TrptPageSurface::FieldMemoDataSet() const
{
    return BandDataSet(fieldMemo_);
}

void TrptPageSurface::GetFieldList(TStrings* List)
{
    // Cleared first, so the list is empty when there is no memo or its band has no data set.
    List->Clear();
    if (TrptDataSet* data = FieldMemoDataSet())
        data->GetFieldList(List);
}

void TrptPageSurface::ChooseField(const String& FieldName)
{
    if (!fieldMemo_)
        return;
    // The memo takes the data set of its band along with the field, replacing whatever data set it
    // was bound to.
    fieldMemo_->SetDataSet(FieldMemoDataSet());
    fieldMemo_->SetDataField(FieldName);
    objectsModified_ = true;
    NotifyModified();
    Invalidate();
}

// ---- pasting --------------------------------------------------------------------------

void TrptPageSurface::StartPasteMove()
{
    mouseMode_ = mmMove;
    const TrptFloatRect bounds = GetSelectionBounds();
    // Plays a left press 20 pixels inside the selection's top left corner, so the pasted objects
    // follow the pointer with no button held. With bounds.Left = 30 at scale 2 the press is at X =
    // 80.
    MouseDown(mbLeft, {}, Integer(Round(bounds.Left * scale_)) + 20, Integer(Round(bounds.Top * scale_)) + 20);
    pasteFollow_ = true;
}

void TrptPageSurface::KeyDown(Word& Key, TShiftState Shift)
{
    if (Key == VK_ESCAPE && pasteFollow_) {
        // Esc while pasted objects follow the pointer first ends the move with a release, then
        // goes on as Delete, so the base class removes the selected objects.
        MouseUp(mbLeft, {}, 0, 0);
        Key = VK_DELETE;
    }
    TrptDesignSurface::KeyDown(Key, Shift);
}

// ---- press ----------------------------------------------------------------------------

void TrptPageSurface::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (inputLocked_)
        return;
    switch (tool_) {
    case tlHand:
        mouseMode_ = mmIdle;
        buttonDown_ = true;
        // The hand keeps its last point in client pixels, unlike DragGuide, which works with page
        // pixels.
        lastPoint_ = MakeFloatPoint(X, Y);
        return;
    case tlZoom:
    case tlText:
        mouseMode_ = mmRubberBand;
        // The band starts empty at the press in client pixels; ZoomAt and TextToolRelease divide
        // by the scale later.
        rubberBand_ = MakeFloatRect(X, Y, X, Y);
        break;
    case tlFormatCopy:
        mouseMode_ = mmIdle;
        // Nothing happens on the press; FormatCopyAt does the work on release.
        return;
    default:
        break;
    }
    // The button's square, which on a text lower than the button reaches below it.
    auto onFieldButton = [&] {
        const Extended x = X / scale_, y = Y / scale_;
        const Extended right = fieldMemo_->GetLeft() + fieldMemo_->GetWidth(), top = fieldMemo_->GetAbsTop();
        return right - kFieldButton <= x && x <= right && top <= y && y <= top + kFieldButton;
    };
    // onFieldButton reads fieldMemo_, so it has to come after the null test in this chain.
    if (insertState_ == isNone && fieldMemo_ && host_->GetDropFields() && onFieldButton()) {
        mouseMode_ = mmIdle;
        // The press is used up by the list: with the flag off, later moves do not drag anything.
        buttonDown_ = false;
        if (OnFieldListRequest)
            OnFieldListRequest(Sender);
        return;
    }
    // A right press of the zoom tool skips the base handling; its release zooms the other way from
    // a left one in ZoomAt.
    if (!(tool_ == tlZoom && Button == mbRight))
        TrptDesignSurface::MouseDown(Button, Shift, X, Y);
    // Taken after the base has handled the press and dropped again in MouseUp, so alignment
    // compares with the objects as they stood when the gesture began.
    SnapshotObjects();
}

void TrptPageSurface::DblClick()
{
    if (tool_ == tlSelect)
        TrptDesignSurface::DblClick();
}

// ---- move -----------------------------------------------------------------------------

void TrptPageSurface::HoverGuides(Integer X, Integer Y)
{
    // Hidden guides are not used either: the pointer reaches the objects under them.
    if (!ReportPage() || !showGuides_)
        return;
    // The loops don't stop at a match, so the last one wins: where two guides cross, the vertical
    // one is taken.
    for (bool vertical : {false, true}) {
        TStrings* guides = Guides(vertical);
        const Extended at = (vertical ? X : Y) / scale_;
        for (Integer i = 0; i < guides->Count(); ++i) {
            const std::optional<Extended> v = rptPagePosition(guides->Get(i));
            // Both ends are excluded: a guide at 100 is taken from just above 95 to just below
            // 105.
            if (v && *v - kGuideReach < at && at < *v + kGuideReach) {
                mouseMode_ = mmGuideDrag;
                SetCursor(vertical ? crHSplit : crVSplit);
                guideIndex_ = i;
                guideVertical_ = vertical;
            }
        }
    }
}

void TrptPageSurface::HoverFieldMemo(Integer X, Integer Y)
{
    TrptView* found = nullptr;
    const Extended px = X / scale_, py = Y / scale_;
    // Runs from the end of the list, so of overlapping texts the later one gets the button. A text
    // whose data set has no fields is passed over and the search goes on below it.
    for (Integer i = Objects->Count() - 1; i >= 0 && !found; --i) {
        auto* memo = dynamic_cast<TrptMemoView*>(rptListObject(Objects, i));
        if (!memo || !InOwnBox(memo, px, py, 4))
            continue;
        TrptDataSet* data = BandDataSet(memo);
        if (data && data->FieldsCount() > 0)
            found = memo;
    }
    // Repaints only when the button moves to another text, appears or goes, not on each mouse
    // move.
    if (found != fieldMemo_) {
        fieldMemo_ = found;
        Repaint();
    }
}

void TrptPageSurface::DragGuide(Integer X, Integer Y)
{
    TStrings* guides = Guides(guideVertical_);
    if (guideIndex_ < 0 || guideIndex_ >= guides->Count())
        return;
    // Only the guide's own direction gets a distance, the other stays 0, so dx + dy below is the
    // whole shift.
    Extended dx = 0, dy = 0;
    if (guideVertical_)
        dx = X / scale_ - lastPoint_.X;
    else
        dy = Y / scale_ - lastPoint_.Y;
    // Alt does not turn the grid off here.
    if (!GridAlign || rptSnapToGrid(dx, dy, GridX, GridY)) {
        objectsModified_ = true;
        const Extended v = rptRound8(rptPagePosition(guides->Get(guideIndex_)).value_or(0) + dx + dy);
        // Advances by the distance applied, not to the pointer itself, so movement not yet applied
        // counts in the next step.
        lastPoint_.X += dx;
        lastPoint_.Y += dy;
        guides->Put(guideIndex_, FloatToStr(v));
    }
    Repaint();
}

void TrptPageSurface::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (inputLocked_)
        return;
    // The base runs first because it may set a cursor of its own, which the tool's cursor then
    // replaces.
    TrptDesignSurface::MouseMove(Shift, X, Y);
    switch (tool_) {
    case tlHand: SetCursor(TCursor(crHand)); break;
    case tlZoom: SetCursor(TCursor(crZoom)); break;
    case tlText: SetCursor(crIBeam); break;
    case tlFormatCopy: SetCursor(TCursor(crFormat)); break;
    default: break;
    }
    if (tool_ == tlHand && buttonDown_) {
        // The page follows the hand; a scroll bar at its end lets the hand go on alone.
        const TPoint before = host_->GetScrollPosition();
        host_->SetScrollPosition({before.X - Integer(Round(X - lastPoint_.X)), before.Y - Integer(Round(Y - lastPoint_.Y))});
        const TPoint after = host_->GetScrollPosition();
        // Scrolling moves the surface under the pointer, so the same hand position reads as the
        // old X again and lastPoint_.X must stay. From 100 to 110 the page shifts by 10 and X is
        // back at 100. Where the scroll position did not change, the point catches up instead.
        if (after.X == before.X)
            lastPoint_.X = X;
        if (after.Y == before.Y)
            lastPoint_.Y = Y;
        return;
    }
    if (!buttonDown_ && insertState_ == isNone && (mouseMode_ == mmIdle || mouseMode_ == mmGuideDrag) &&
        !FieldListShown) {
        // Guides come first: a hit sets mmGuideDrag, and the test after it then leaves the field
        // button as it is.
        HoverGuides(X, Y);
        if (mouseMode_ == mmIdle)
            HoverFieldMemo(X, Y);
    }
    if (buttonDown_ && mouseMode_ == mmGuideDrag && ReportPage())
        DragGuide(X, Y);
}

// ---- release --------------------------------------------------------------------------

void TrptPageSurface::ZoomAt(TMouseButton Button, Integer X, Integer Y)
{
    const TrptFloatRect r = rptNormalizeRect(rubberBand_);
    const Extended s = scale_;
    const TSize view = host_->GetViewSize();
    TrptReportPage* page = ReportPage();
    const Extended leftMargin = page ? page->GetLeftMargin() * rpt01cm : 0;
    const Extended topMargin = page ? page->GetTopMargin() * rpt01cm : 0;
    const Extended w = r.Right - r.Left, h = r.Bottom - r.Top;
    if (w > 5 && h > 5) {
        host_->SetScale(rptZoomRectScale(s, w, h, view.cx, view.cy));
        // Read back from the host, so the scroll position fits the scale that is really in force.
        const Extended ns = host_->GetScale();
        // The band is in pixels of the old scale and the surface begins inside the margins: Left
        // 200 at scale 1 with a margin of 40 page pixels scrolls to 480 at scale 2.
        host_->SetScrollPosition({Integer(Round((r.Left / s + leftMargin) * ns)),
                                  Integer(Round((r.Top / s + topMargin) * ns))});
        return;
    }
    host_->SetScale(rptZoomClickScale(s, Button == mbLeft));
    const Extended ns = host_->GetScale();
    // Puts the clicked point in the middle of the view: X = 300, margin 40, new scale 2 and a view
    // 800 wide give 680 - 400 = 280.
    host_->SetScrollPosition({Integer(Round((X / s + leftMargin) * ns - view.cx * 0.5)),
                              Integer(Round((Y / s + topMargin) * ns - view.cy * 0.5))});
}

bool TrptPageSurface::TextToolRelease()
{
    mouseMode_ = mmIdle;
    buttonDown_ = false;
    const TrptFloatRect r = rptNormalizeRect(rubberBand_);
    // An edit still open is finished first, so its text reaches its object before another one is
    // chosen or created.
    if (view_)
        view_->EndInplaceEdit();
    editedMemo_ = nullptr;
    // A band of at least 5 pixels both ways makes a new text; a smaller one counts as a click and
    // looks for an existing text under it.
    if (r.Right - r.Left >= 5 && r.Bottom - r.Top >= 5) {
        TrptFloatRect c = r;
        if (GridAlign) {
            // The band is in client pixels, so the grid step is scaled too. Both edges are cut
            // down: 13 to 50 on a step of 8 becomes 8 to 48.
            const Extended gx = GridX * scale_, gy = GridY * scale_;
            c = MakeFloatRect(std::trunc(c.Left / gx) * gx, std::trunc(c.Top / gy) * gy,
                              std::trunc(c.Right / gx) * gx, std::trunc(c.Bottom / gy) * gy);
        }
        // Right and Bottom of insertRect_ hold the width and height, not the far edges; DropField
        // reads them the same way.
        insertRect_ = MakeFloatRect(c.Left / scale_, c.Top / scale_, (c.Right - c.Left) / scale_,
                                    (c.Bottom - c.Top) / scale_);
        insertClass_ = dynamic_cast<TrptDMPPage*>(Page) ? TrptDMPMemoView::StaticClass()
                                                         : TrptMemoView::StaticClass();
        if (OnInsertDone)
            OnInsertDone(Sender);
        AdjustBands(true);
        // The handler of OnInsertDone is expected to leave the new object selected, as this is how
        // it is found; without one no editor opens.
        if (SelectedObjects->Count() > 0)
            editedMemo_ = dynamic_cast<TrptCustomMemoView*>(Selected(0));
    } else {
        const Extended px = r.Left / scale_, py = r.Top / scale_;
        for (Integer i = Objects->Count() - 1; i >= 0 && !editedMemo_; --i) {
            auto* memo = dynamic_cast<TrptCustomMemoView*>(rptListObject(Objects, i));
            if (memo && InOwnBox(memo, px, py))
                editedMemo_ = memo;
        }
    }
    if (!editedMemo_)
        return true;
    SelectOnly(editedMemo_);
    SelectionChanged();
    if (view_)
        view_->OpenInplaceEditor(editedMemo_);
    // True tells MouseUp to stop here, without the base class's release handling.
    return true;
}

void TrptPageSurface::FormatCopyAt(Integer X, Integer Y)
{
    auto* source = SelectedObjects->Count() > 0 ? dynamic_cast<TrptCustomMemoView*>(Selected(0)) : nullptr;
    if (!source)
        return;
    // One client pixel turned into a page rectangle, which keeps the hit area the same at each
    // zoom.
    const TrptFloatRect point = MakeFloatRect(X / scale_, Y / scale_, (X + 1) / scale_, (Y + 1) / scale_);
    for (Integer i = Objects->Count() - 1; i >= 0; --i) {
        auto* memo = dynamic_cast<TrptMemoView*>(rptListObject(Objects, i));
        if (!memo || !rptTouchesRect(memo, point))
            continue;
        // A protected text and the source itself do not end the search: the format goes to the
        // next text under them, and only to that one.
        if (memo->GetRestrictions().Contains(rfDontModify) || memo == source)
            continue;
        memo->SetColor(source->GetColor());
        memo->SetFont(source->GetFont());
        memo->SetFrame(source->GetFrame());
        memo->SetBrushStyle(source->GetBrushStyle());
        memo->SetHAlign(source->GetHAlign());
        memo->SetVAlign(source->GetVAlign());
        objectsModified_ = true;
        return;
    }
}

void TrptPageSurface::DropGuideOffPage()
{
    TStrings* guides = Guides(guideVertical_);
    if (guideIndex_ < 0 || guideIndex_ >= guides->Count())
        return;
    const TSize size = ClientSize();
    const Extended v = rptPagePosition(guides->Get(guideIndex_)).value_or(0);
    // Three page pixels from each edge count as off the page: a surface 800 wide at scale 2 keeps
    // guides from 3 to 397. An entry without a readable position counts as 0 and is removed.
    const Extended limit = (guideVertical_ ? size.cx : size.cy) / scale_ - 3;
    if (v < 3 || v > limit) {
        guides->Delete(guideIndex_);
        guideIndex_ = -1;
    }
    Repaint();
}

void TrptPageSurface::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (inputLocked_)
        return;
    // A release ends the following of pasted objects, so a later Esc is an ordinary one again.
    pasteFollow_ = false;
    guides_->ClearSnapshot();
    switch (tool_) {
    case tlZoom:
        mouseMode_ = mmIdle;
        ZoomAt(Button, X, Y);
        break;
    case tlText:
        if (buttonDown_ && TextToolRelease())
            return;
        break;
    case tlFormatCopy:
        FormatCopyAt(X, Y);
        break;
    default:
        break;
    }
    // Done before the base's release, while mouseMode_ still shows that a guide was dragged.
    if (mouseMode_ == mmGuideDrag && ReportPage())
        DropGuideOffPage();
    TrptDesignSurface::MouseUp(Button, Shift, X, Y);
}

// ---- drops ----------------------------------------------------------------------------

bool TrptPageSurface::AcceptsField(const TrptFieldDrag& Drag) const
{
    // The text must not be empty because DropField reads its first character.
    return ReportPage() && host_->InsertAllowed() && !Drag.Text.empty();
}

bool TrptPageSurface::AcceptsGuide() const
{
    return ReportPage() && showGuides_;
}

void TrptPageSurface::GuideDragOver(bool Vertical, Integer X, Integer Y)
{
    insertState_ = isDragOver;
    // Repaints at once to wipe out the line of the last step, since the new one is drawn straight
    // onto the window and not by DrawObjects.
    Repaint();
    if (GridAlign) {
        // Snaps in page units and returns to client pixels: on a grid of 10 at scale 1.5 a step is
        // 15, so X = 50 becomes 45.
        X = Integer(Round(std::trunc(X / (GridX * scale_)) * GridX * scale_));
        Y = Integer(Round(std::trunc(Y / (GridY * scale_)) * GridY * scale_));
    }
    if (TCanvas* canvas = view_ ? view_->WindowCanvas() : nullptr) {
        TPen* pen = canvas->GetPen();
        pen->SetColor(clBlack);
        pen->SetStyle(psSolid);
        pen->SetMode(pmCopy);
        pen->SetWidth(1);
        const TSize size = view_->SurfaceSize();
        if (Vertical) {
            canvas->MoveTo(X, 0);
            canvas->LineTo(X, size.cy);
        } else {
            canvas->MoveTo(0, Y);
            canvas->LineTo(size.cx, Y);
        }
    }
    // With insertState_ set to isDragOver, MouseMove does not look for guides or field texts under
    // the pointer.
    MouseMove({}, X, Y);
}

void TrptPageSurface::FieldDragOver(const TrptFieldDrag& Drag, Integer X, Integer Y)
{
    insertState_ = isDragOver;
    // Runs once per drag: after StartInsertion insertClass_ is set and later calls only move the
    // outline.
    if (!insertClass_ && (Drag.InsertField || Drag.InsertCaption || !Drag.DataTab)) {
        TrptDataSet* data = nullptr;
        String field;
        Integer chars = 10;
        if (TrptReport* report = Page->GetReport())
            report->GetDataSetAndField(Inner(Drag.Text), data, field);
        if (data && !field.empty()) {
            try {
                chars = data->DisplayWidthOf(field);
            } catch (const Exception&) {
                // A width that can't be read must not break the drag; 10 characters are used, as
                // for text without a field.
                chars = 10;
            }
        }
        StartInsertion(TrptMemoView::StaticClass(), 0, rptFieldObjectWidth(chars, GridX),
                       host_->DefaultObjectHeight());
        // Still a drag from another control: leaving the surface ends the insertion.
        insertState_ = isDragOver;
    }
    MouseMove({}, X - 8, Y - 8);
}

TrptCustomMemoView* TrptPageSurface::NewFieldObject(const String& Ident, bool Numbered)
{
    TrptCustomMemoView* memo;
    if (dynamic_cast<TrptDMPPage*>(Page))
        memo = new TrptDMPMemoView(Page);
    else
        memo = new TrptMemoView(Page);
    TrptReport* report = Page->GetReport();
    // The plain identifier is used only while no object of the report has it; otherwise it becomes
    // the stem of a generated name.
    if (Numbered || Ident == "Memo" || (report && report->FindObject(Ident))) {
        memo->NameStem = Ident;
        memo->CreateUniqueName();
    } else {
        memo->SetName(Ident);
    }
    memo->Designing = true;
    return memo;
}

void TrptPageSurface::DropField(const TrptFieldDrag& Drag, Integer X, Integer Y)
{
    if (Drag.InsertField || Drag.InsertCaption || !Drag.DataTab) {
        // Emptied so that only the objects made by this drop are selected at the end.
        SelectedObjects->Clear();
        const String ident = FieldNameToIdent(Drag.Text);
        TrptDataSet* data = nullptr;
        String field;
        if (TrptReport* report = Page->GetReport())
            report->GetDataSetAndField(Inner(Drag.Text), data, field);
        // A drag from outside the data tab has no field and caption choice and makes a single
        // field object.
        const bool withField = !Drag.DataTab || Drag.InsertField;
        auto place = [&](TrptCustomMemoView* memo) {
            memo->SetBounds(rptRound8(insertRect_.Left), rptRound8(insertRect_.Top), rptRound8(insertRect_.Right),
                            rptRound8(insertRect_.Bottom));
            host_->ApplySampleFormat(memo);
            Objects->Add(memo);
            SelectedObjects->Add(memo);
        };
        if (withField) {
            TrptCustomMemoView* memo = NewFieldObject(ident, false);
            memo->SetDataSet(data);
            memo->SetDataField(field);
            // Text that names no field becomes an expression in square brackets, without its angle
            // brackets: both <Date> and Date give [Date].
            if (!data && field.empty())
                memo->SetText(AnsiToWide("[" + (Drag.Text[0] == '<' ? Inner(Drag.Text) : Drag.Text) + "]"));
            place(memo);
            // A caption goes above the field.
            insertRect_.Top -= insertRect_.Bottom;
        }
        if (Drag.DataTab && Drag.InsertCaption) {
            // Numbered from the start, because the field object may have just taken the plain
            // identifier.
            TrptCustomMemoView* caption = NewFieldObject(ident, true);
            caption->SetText(AnsiToWide(field));
            place(caption);
        }
        // Ends the insertion begun in FieldDragOver, so the release below does not come with a
        // class still waiting to be inserted.
        StartInsertion(nullptr, 0, 0, 0);
    }
    objectsModified_ = true;
    MouseUp(mbLeft, {}, X, Y);
    SelectionChanged();
}

void TrptPageSurface::DropGuide(bool Vertical, Integer X, Integer Y)
{
    if (TrptReportPage* page = ReportPage()) {
        const TrptFloatPoint p = rptGuideDropPoint(X, Y, scale_, GridAlign, GridX, GridY);
        // A vertical guide is stored by its X and a horizontal one by its Y; the other coordinate
        // of the drop is not used.
        if (Vertical)
            page->GetVGuides()->Add(FloatToStr(p.X));
        else
            page->GetHGuides()->Add(FloatToStr(p.Y));
    }
    // Reset before MouseUp, so the release reaches the base class with no insertion pending.
    insertState_ = isNone;
    objectsModified_ = true;
    MouseUp(mbLeft, {}, X, Y);
    SelectionChanged();
}
