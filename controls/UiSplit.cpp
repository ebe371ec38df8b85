/*
 * Lets a panel be resized by dragging a bar along one edge, and collapsed or reopened by clicking
 * a hot spot on that bar. EffectiveSide picks the edge, and geometry, painting and dragging all
 * follow from it. A drag runs from MouseDown through MouseMove to MouseUp, or ends in KeyDown on
 * Escape, with FDragStart, FDragPos and FHotSpotPressed carrying its state. Outside real-time mode
 * an inverted bar on the screen shows the new place, and the size changes only on release. The
 * dock manager keeps docked clients clear of the bar and paints it along with their captions.
 */
#include "controls/UiSplit.h"

#include "platform/core/Types.h"
#include "platform/gfx/Resources.h"
#include "platform/rtti/Filer.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"

#include <algorithm>

// ---- the dock manager ----------------------------------------------------------------------

TUiSizePanelDockManager::TUiSizePanelDockManager(TUiCustomPanel* DockSite)
    : TUiPanelDockManager(DockSite), FSizePanel(dynamic_cast<TUiCustomSizePanel*>(DockSite))
{
    // The other methods use FSizePanel without a test, so a panel of another class is refused
    // here. The base part is complete by then, so its destructor runs as the exception leaves and
    // takes the message hook off again.
    if (!FSizePanel)
        throw EInvalidCast("Invalid class typecast");
}

void TUiSizePanelDockManager::PositionDockRect(TControl* Client, TPoint Pos, TControl*& DropCtl, TAlign& DropAlign,
                                               TRect& DockRect)
{
    TUiPanelDockManager::PositionDockRect(Client, Pos, DropCtl, DropAlign, DockRect);
    // Right and bottom panels carry the bar on their left or top edge, so a docked client has to
    // start past it.
    if (FSizePanel->GetAlign() == alRight)
        DockRect.Left += FSizePanel->GetSizeBarWidth();
    else if (FSizePanel->GetAlign() == alBottom)
        DockRect.Top += FSizePanel->GetSizeBarWidth();
}

void TUiSizePanelDockManager::PaintSite(HDC DC)
{
    if (FSizePanel->GetHotSpotClosed())
        return;
    TControlCanvas canvas;
    canvas.SetControl(FSizePanel);
    canvas.SetHandle(DC);
    FSizePanel->PaintSizeBarOn(&canvas);
    const Integer w = FSizePanel->GetSizeBarWidth();
    for (Integer i = 0; i < FSizePanel->GetControlCount(); ++i) {
        TControl* child = FSizePanel->GetControls(i);
        if (!child->GetVisible())
            continue;
        TRect r = FrameRectOf(child);
        // PaintDockFrame insets its rectangle by the bar width for these two alignments, so the
        // rectangle is widened first to cancel that. With a 6 pixel bar, a child from 10 to 110 is
        // passed as 4 to 116 and its grabber comes out at 10 to 110 again.
        if (FSizePanel->GetAlign() == alRight)
            r.Left -= w, r.Right += w;
        else if (FSizePanel->GetAlign() == alBottom)
            r.Top -= w, r.Bottom += w;
        PaintDockFrame(&canvas, child, r);
    }
    // The device context belongs to the caller, so the canvas lets go of it before it is
    // destroyed.
    canvas.SetHandle(nullptr);
}

void TUiSizePanelDockManager::PaintDockFrame(TCanvas* Canvas, TControl* Client, const TRect& ARect)
{
    // With captions off the inherited method returns at once, so nothing is drawn.
    if (!FSizePanel->GetShowDockClientCaptions()) {
        TUiPanelDockManager::PaintDockFrame(Canvas, Client, ARect);
        return;
    }
    const TAlign align = FSizePanel->GetAlign();
    if (align != alTop && align != alBottom && align != alLeft && align != alRight)
        return;
    auto* windowed = dynamic_cast<TWinControl*>(Client);
    const bool active = !windowed || windowed->Focused();
    const Integer g = GrabberSize, w = FSizePanel->GetSizeBarWidth();
    Canvas->SetFont(GetCaptionFont());
    Canvas->GetFont()->SetColor(active ? clCaptionText : clInactiveCaptionText);
    Canvas->GetBrush()->SetColor(active ? clActiveCaption : clInactiveCaption);
    Canvas->GetBrush()->SetStyle(bsSolid);
    const String text = Client->GetText();
    TRect grabber, glyph;
    if (align == alTop || align == alBottom) {
        // The grabber at the left, its caption turned upwards.
        const Integer inset = align == alBottom ? w : 0;
        grabber = TRect{ARect.Left, ARect.Top + inset, ARect.Left + g, ARect.Bottom - inset};
        glyph = TRect{ARect.Left + 1, ARect.Top + inset + 1, ARect.Left + g - 1, ARect.Top + inset + 13};
        Canvas->FillRect(grabber);
        Canvas->GetBrush()->SetStyle(bsClear);
        Canvas->GetFont()->SetColor(clCaptionText);
        Canvas->GetFont()->SetHandle(CreateRotatedFont(GetCaptionFont(), 90));
        const UINT previous = SetTextAlign(Canvas->GetHandle(), TA_BASELINE);
        Canvas->TextRect(grabber, grabber.Right - 2, grabber.Bottom - 3, text);
        SetTextAlign(Canvas->GetHandle(), previous);
    } else {
        const Integer inset = align == alRight ? w : 0;
        grabber = TRect{ARect.Left + inset, ARect.Top, ARect.Right - inset, ARect.Top + g};
        glyph = TRect{ARect.Right - g - inset - 1, ARect.Top + 1, ARect.Right - inset - 1, ARect.Top + 12};
        Canvas->FillRect(grabber);
        Canvas->GetBrush()->SetStyle(bsClear);
        Canvas->TextRect(grabber, grabber.Left + 2, grabber.Top, text);
    }
    Canvas->GetBrush()->SetStyle(bsSolid);
    // The close glyph, drawn as the panel's own dock manager draws it.
    PaintCloseCross(Canvas, glyph, FSizePanel->GetVisualStyle(), true, false);
}

TUiCustomSizePanel::TUiCustomSizePanel(TComponent* AOwner) : TUiCustomPanel(AOwner)
{
    // Set directly, since the setter would realign and repaint a panel still being built. The
    // cursors loaded next belong to this panel, which destroys them in its destructor.
    FBorderOuter = fsNone;
    FCursorHorz = plat::Resources::LoadCursor("UISPLIT_HORZ");
    FCursorHorzHotSpot = plat::Resources::LoadCursor("UISPLIT_HORZHOTSPOT");
    FCursorVert = plat::Resources::LoadCursor("UISPLIT_VERT");
    FCursorVertHotSpot = plat::Resources::LoadCursor("UISPLIT_VERTHOTSPOT");
    SetAlign(alLeft);
}

TUiCustomSizePanel::~TUiCustomSizePanel()
{
    // Frees the pattern brush if the panel goes in the middle of a drag.
    EndDragDC();
    for (HCURSOR cursor : {FCursorHorz, FCursorHorzHotSpot, FCursorVert, FCursorVertHotSpot})
        if (cursor)
            DestroyCursor(cursor);
}

// ---- geometry ------------------------------------------------------------------------------

Integer TUiCustomSizePanel::EffectiveSide() const
{
    // The side names the edge of the parent that the panel sits on, and the bar lies on the
    // opposite edge: a left panel has it at its right. An alignment to an edge decides, FSide
    // counts for panels without one, and alClient gives -1, for which there is no bar.
    switch (GetAlign()) {
    case alTop: return sdTop;
    case alBottom: return sdBottom;
    case alLeft: return sdLeft;
    case alRight: return sdRight;
    case alClient: return -1;
    default: return FSide;
    }
}

bool TUiCustomSizePanel::SizeBarIsHorizontal() const
{
    const Integer side = EffectiveSide();
    return side == sdTop || side == sdBottom;
}

TRect TUiCustomSizePanel::SizeBarRect()
{
    // A dock site's bar reaches one pixel further inwards: a left panel 200 wide with a 6 pixel
    // bar gives 193 to 200, against 194 to 200 otherwise.
    const Integer d = GetDockSite() ? 1 : 0, w = FSizeBarWidth, W = GetWidth(), H = GetHeight();
    TRect r;
    switch (EffectiveSide()) {
    case sdLeft: r = TRect{W - w - d, 0, W, H}; break;
    case sdTop: r = TRect{0, H - w - d, W, H}; break;
    case sdBottom: r = TRect{0, 0, W, d + w}; break;
    case sdRight: r = TRect{0, 0, d + w, H}; break;
    default: r = TRect{}; break;
    }
    // Callers rely on this side effect: FHotSpotRect is only as fresh as the last call, so
    // MouseDown and SetCursorFor ask for the bar before they test the hot spot.
    UpdateHotSpotRect(r);
    return r;
}

void TUiCustomSizePanel::UpdateHotSpotRect(const TRect& R)
{
    if (SizeBarIsHorizontal()) {
        // The spot is centred on the bar and spans its full thickness. On a bar 300 long, 30
        // percent gives 90, half of it 45, and the spot runs from 105 to 195. Whole-number halving
        // drops an odd pixel, so a length of 33 becomes 32.
        const Integer half = Integer(Round(FHotSpotSizePercent / 100.0 * R.Width())) / 2;
        const Integer centre = R.Left + R.Width() / 2;
        FHotSpotRect = TRect{centre - half, R.Top, centre + half, R.Bottom};
    } else {
        const Integer half = Integer(Round(FHotSpotSizePercent / 100.0 * R.Height())) / 2;
        const Integer centre = R.Top + R.Height() / 2;
        FHotSpotRect = TRect{R.Left, centre - half, R.Right, centre + half};
    }
}

TRect TUiCustomSizePanel::GetClientRect()
{
    TRect r = TUiCustomPanel::GetClientRect();
    // One pixel more than WholeRect takes off: for a left panel 200 wide with a 6 pixel bar, the
    // client area is 0 to 193 while the frames are painted on 0 to 194.
    const Integer cut = FSizeBarWidth + 1;
    switch (EffectiveSide()) {
    case sdTop: r.Bottom -= cut; break;
    case sdLeft: r.Right -= cut; break;
    case sdBottom: r.Top += cut; break;
    case sdRight: r.Left += cut; break;
    default: break;
    }
    return r;
}

TRect TUiCustomSizePanel::WholeRect()
{
    TRect r = TUiCustomPanel::WholeRect();
    switch (EffectiveSide()) {
    case sdTop: r.Bottom -= FSizeBarWidth; break;
    case sdLeft: r.Right -= FSizeBarWidth; break;
    case sdBottom: r.Top += FSizeBarWidth; break;
    case sdRight: r.Left += FSizeBarWidth; break;
    default: break;
    }
    return r;
}

void TUiCustomSizePanel::AdjustForFrames(TRect& Rect, bool IncludeBorderWidth)
{
    // A collapsed panel takes nothing off for frames or border, as little more than the bar is
    // left of it.
    if (!FHotSpotClosed)
        TUiCustomPanel::AdjustForFrames(Rect, IncludeBorderWidth);
}

// The parent's client area less what its children take along its edges. This panel is counted too,
// and AvailableExtent makes up for that on the right and bottom. It throws without a parent, so
// the margin setters check for one first.
TRect TUiCustomSizePanel::ParentFreeRect()
{
    TWinControl* parent = GetParent();
    if (!parent)
        throw Exception("No parent specified");
    TRect f = parent->GetClientRect();
    for (Integer i = 0; i < parent->GetControlCount(); ++i) {
        TControl* c = parent->GetControls(i);
        TAlign align = c->GetAlign();
        // A child without an alignment to an edge is counted on this panel's FSide. The table is
        // indexed by that side, so its order must match the enumeration.
        if (align == alNone || align == alCustom) {
            static const TAlign bySide[] = {alLeft, alTop, alRight, alBottom};
            align = bySide[FSide];
        }
        switch (align) {
        case alTop: f.Top += c->GetHeight(); break;
        case alBottom: f.Bottom -= c->GetHeight(); break;
        case alLeft: f.Left += c->GetWidth(); break;
        case alRight: f.Right -= c->GetWidth(); break;
        default: break;
        }
    }
    return f;
}

// Pos is the dragged edge in the panel's own coordinates, which for a left or top panel equals the
// new size. With FMarginMin 30, FMarginMax 100, a 6 pixel bar and a free area ending at 800, a
// left panel at 0 is held between 37 and 700. The limit applied last wins when the two cross.
void TUiCustomSizePanel::ClampDragPos(Integer& Pos)
{
    const TRect f = ParentFreeRect();
    const Integer low = FMarginMin + FSizeBarWidth + 1;
    switch (EffectiveSide()) {
    case sdLeft:
        Pos = std::max(Pos, low);
        Pos = std::min(Pos, f.Right - FMarginMax - GetLeft());
        break;
    case sdTop:
        Pos = std::max(Pos, low);
        Pos = std::min(Pos, f.Bottom - FMarginMax - GetTop());
        break;
    case sdRight:
        // A right panel's new width is its present width less Pos, so Pos turns negative as it
        // grows to the left. At 200 wide with the same margins the upper limit is 200 - 30 - 6 - 1
        // = 163, which leaves 37.
        Pos = std::max(Pos, f.Left + FMarginMax - GetLeft());
        Pos = std::min(Pos, GetWidth() - FMarginMin - FSizeBarWidth - 1);
        break;
    case sdBottom:
        Pos = std::max(Pos, f.Top + FMarginMax - GetTop());
        Pos = std::min(Pos, GetHeight() - FMarginMin - FSizeBarWidth - 1);
        break;
    default: break;
    }
}

Integer TUiCustomSizePanel::AvailableExtent()
{
    const TRect f = ParentFreeRect();
    switch (EffectiveSide()) {
    case sdLeft: return f.Right - GetLeft();
    case sdTop: return f.Bottom - GetTop();
    // ParentFreeRect has already taken this panel off the right edge, so its own width is added
    // back: a parent 800 wide holding only a 200 wide right panel gives 600 + 200 - 0 = 800. The
    // bottom case works the same way.
    case sdRight: return f.Right + GetWidth() - f.Left;
    case sdBottom: return f.Bottom + GetHeight() - f.Top;
    default: return 0;
    }
}

// ---- properties ----------------------------------------------------------------------------

void TUiCustomSizePanel::SetAlign(TAlign Value)
{
    TUiCustomPanel::SetAlign(Value);
    // The alignment decides which edge holds the bar, so the children's room changes with it.
    Realign();
    Invalidate();
}

void TUiCustomSizePanel::SetSide(TSide Value)
{
    if (FSide != Value) {
        FSide = Value;
        Invalidate();
    }
}

void TUiCustomSizePanel::SetSizeBarWidth(TSizeBarWidth Value)
{
    Value = std::max(Value, 1);
    if (FSizeBarWidth == Value)
        return;
    FSizeBarWidth = Value;
    Realign();
    Invalidate();
}

void TUiCustomSizePanel::SetSizeBarStyle(TSplitterStyle Value)
{
    if (FSizeBarStyle == Value)
        return;
    FSizeBarStyle = Value;
    // Groove and bump are drawn as two 3 pixel strips, one on each side of the bar's middle, so a
    // narrower bar is widened to 6.
    if (Value != ssStandard && FSizeBarWidth < 6)
        SetSizeBarWidth(6);
    Invalidate();
}

// Margins are checked against the room in the parent only once there is a parent to
// measure (a form stream sets them before the panel has one); CheckMargins checks them
// again when a drag starts. A margin is never lowered below 0.
void TUiCustomSizePanel::SetMarginMax(Integer Value)
{
    FMarginMax = std::max(Value, 0);
    if (GetParent() && !GetComponentState().Contains(csLoading)) {
        const Integer available = AvailableExtent();
        // The margin being set gives way and the other stands: with 500 pixels of room and
        // FMarginMin at 100, a value of 450 is cut to 400.
        if (FMarginMax + FMarginMin > available)
            FMarginMax = std::max(available - FMarginMin, 0);
    }
}

void TUiCustomSizePanel::SetMarginMin(Integer Value)
{
    FMarginMin = std::max(Value, 0);
    if (GetParent() && !GetComponentState().Contains(csLoading)) {
        const Integer available = AvailableExtent();
        if (FMarginMin + FMarginMax > available)
            FMarginMin = std::max(available - FMarginMax, 0);
    }
}

void TUiCustomSizePanel::CheckMargins()
{
    // FMarginMax is checked first and so gives way first. With 300 pixels of room and both margins
    // at 200, it drops to 100 and FMarginMin stays; with 150 of room it drops to 0 and FMarginMin
    // to 150.
    SetMarginMax(FMarginMax);
    SetMarginMin(FMarginMin);
}

void TUiCustomSizePanel::SetHotSpotVisible(bool Value)
{
    if (FHotSpotVisible == Value)
        return;
    FHotSpotVisible = Value;
    if (Value && FSizeBarWidth < 7)
        SetSizeBarWidth(7);
    // With the spot hidden there is nothing left to click, so the collapsed state ends. Only the
    // flag changes here; the panel keeps its present size.
    if (!Value)
        FHotSpotClosed = false;
    Invalidate();
}

void TUiCustomSizePanel::SetHotSpotSizePercent(Integer Value)
{
    if (FHotSpotSizePercent != Value) {
        FHotSpotSizePercent = Value;
        Invalidate();
    }
}

void TUiCustomSizePanel::SetHotSpotHighlight(TColor Value)
{
    if (FHotSpotHighlight != Value) {
        FHotSpotHighlight = Value;
        Invalidate();
    }
}

void TUiCustomSizePanel::SetGradientColorAdjustment(Integer Value)
{
    Value = std::clamp(Value, 0, 255);
    if (FGradientColorAdjustment != Value) {
        FGradientColorAdjustment = Value;
        Invalidate();
    }
}

void TUiCustomSizePanel::SetGradientPath(TUiGroupBarGradientPath Value)
{
    if (FGradientPath != Value) {
        FGradientPath = Value;
        Invalidate();
    }
}

void TUiSizePanel::SetHotSpotColor(TColor Value)
{
    if (FHotSpotColor != Value) {
        FHotSpotColor = Value;
        Invalidate();
    }
}

void TUiSizePanel::SetHotSpotDotColor(TColor Value)
{
    if (FHotSpotDotColor != Value) {
        FHotSpotDotColor = Value;
        Invalidate();
    }
}

void TUiSizePanel::SetHotSpotFrameColor(TColor Value)
{
    if (FHotSpotFrameColor != Value) {
        FHotSpotFrameColor = Value;
        Invalidate();
    }
}

void TUiCustomSizePanel::DefineProperties(TFiler* Filer)
{
    TUiCustomPanel::DefineProperties(Filer);
    // Written only while collapsed, read whenever present.
    Filer->DefineProperty(
        "HotSpotClosed", [this](TReader* Reader) { FHotSpotClosed = Reader->ReadBoolean(); },
        [this](TWriter* Writer) { Writer->WriteBoolean(FHotSpotClosed); }, FHotSpotClosed);
    // The size to reopen to, which has a meaning only while the panel is collapsed, hence the same
    // condition as for the flag. Without it a form saved collapsed could not return to its old
    // size.
    Filer->DefineProperty(
        "HotSpotPosition", [this](TReader* Reader) { FHotSpotPosition = Reader->ReadInteger(); },
        [this](TWriter* Writer) { Writer->WriteInteger(FHotSpotPosition); }, FHotSpotClosed);
}

TObject* TUiCustomSizePanel::CreateDockManager()
{
    SetDoubleBuffered(true);
    return new TUiSizePanelDockManager(this);
}

void TUiCustomSizePanel::DoHotSpotClick()
{
    if (OnHotSpotClick)
        OnHotSpotClick(this);
}

// ---- painting ------------------------------------------------------------------------------

void TUiCustomSizePanel::Paint()
{
    // The inherited painting puts frames and face on WholeRect, which leaves the bar's strip out,
    // so the bar is added afterwards. An OnPaint handler runs inside that call, so what it draws
    // on the strip is covered.
    TUiCustomPanel::Paint();
    PaintSizeBar();
}

void TUiCustomSizePanel::PaintSizeBar() { PaintSizeBarOn(GetCanvas()); }

void TUiCustomSizePanel::PaintHotSpot(bool Highlighted) { PaintHotSpotOn(GetCanvas(), Highlighted); }

void TUiCustomSizePanel::PaintSizeBarOn(TCanvas* c)
{
    TRect r = SizeBarRect();
    const Integer side = EffectiveSide();
    TColor color = GetColor();
    // Outside the classic style a group bar is stretched one pixel towards the inside of the
    // panel, except in a top panel, and a bottom panel's bar is also lightened.
    if (GetVisualStyle() != vsClassic && FSizeBarStyle == ssGroupBar) {
        if (side == sdLeft)
            --r.Left;
        else if (side == sdRight)
            ++r.Right;
        else if (side == sdBottom) {
            ++r.Bottom;
            color = LighterColor(GetColor(), FGradientColorAdjustment);
        }
    }
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(color);
    c->FillRect(TRect{r.Left, r.Top, r.Right + 1, r.Bottom + 1});   // right and bottom included
    if (FSizeBarStyle == ssGroove || FSizeBarStyle == ssBump) {
        const TFrameStyleEx frame = FSizeBarStyle == ssGroove ? fsStatus : fsPopup;
        TRect a, b, inner;
        if (SizeBarIsHorizontal()) {
            // A horizontal bar from 194 to 200 has its middle at 197 and is framed as two strips,
            // 194 to 197 and 197 to 200.
            const Integer mid = r.Top + r.Height() / 2;
            a = TRect{r.Left, mid - 3, r.Right, mid};
            b = TRect{r.Left, mid, r.Right, mid + 3};
        } else {
            const Integer mid = r.Left + r.Width() / 2;
            a = TRect{mid - 3, r.Top, mid, r.Bottom};
            b = TRect{mid, r.Top, mid + 3, r.Bottom};
        }
        PaintStyledFrame(c, a, frame, inner);
        PaintStyledFrame(c, b, frame, inner);
    } else if (FSizeBarStyle == ssGroupBar && (side == sdLeft || side == sdRight)) {
        PaintGroupBarBackground(c, r, GetVisualStyle(), GetGradientColorStop(), GetGradientColorStart(), FGradientPath,
                                GetGradientColorStyle());
    }
    if (FHotSpotVisible)
        PaintHotSpotOn(c, false);
}

void TUiCustomSizePanel::PaintHotSpotOn(TCanvas* c, bool Highlighted)
{
    const TRect h = FHotSpotRect;
    TRect inner;
    PaintSides(c, h, FHotSpotFrameColor, inner, AllSides, FHotSpotFrameColor);
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(Highlighted ? FHotSpotHighlight : FHotSpotColor);
    c->FillRect(inner);
    c->GetPen()->SetStyle(psSolid);
    c->GetPen()->SetColor(FHotSpotDotColor);
    c->GetBrush()->SetColor(FHotSpotDotColor);
    const Integer side = EffectiveSide();
    using P = std::vector<TPoint>;
    if (SizeBarIsHorizontal()) {
        const Integer mid = h.Top + h.Height() / 2;
        Integer a = mid + 1, b = mid - 1;
        // The arrows show where a click will move the bar: an open top panel closes upwards, and a
        // collapsed bottom panel opens upwards. The base lies at a and the tip at b, so swapping
        // the two turns the arrows round.
        const bool up = (side == sdTop && !FHotSpotClosed) || (side == sdBottom && FHotSpotClosed);
        if (!up)
            std::swap(a, b);
        c->Polygon(P{{h.Left + 6, a}, {h.Left + 8, b}, {h.Left + 10, a}});
        c->Polygon(P{{h.Right - 6, a}, {h.Right - 8, b}, {h.Right - 10, a}});
        // The dots start 15 pixels in, clear of the arrow, and stand 3 apart. A spot 62 long gives
        // (62 - 32) / 3 = 10, so 11 dots from 15 to 45; below 30 the quotient is negative and no
        // dot is drawn.
        for (Integer i = 0; i <= (h.Width() - 32) / 3; ++i)
            c->SetPixels(h.Left + 15 + 3 * i, mid, FHotSpotDotColor);
    } else {
        const Integer mid = h.Left + h.Width() / 2;
        Integer a = mid + 1, b = mid - 1;
        const bool left = (side == sdLeft && !FHotSpotClosed) || (side == sdRight && FHotSpotClosed);
        if (!left)
            std::swap(a, b);
        c->Polygon(P{{a, h.Top + 6}, {b, h.Top + 8}, {a, h.Top + 10}});
        c->Polygon(P{{a, h.Bottom - 6}, {b, h.Bottom - 8}, {a, h.Bottom - 10}});
        for (Integer i = 0; i <= (h.Height() - 32) / 3; ++i)
            c->SetPixels(mid, h.Top + 15 + 3 * i, FHotSpotDotColor);
    }
}

// ---- the drag bar --------------------------------------------------------------------------

void TUiCustomSizePanel::InvertDragBar(Integer Pos)
{
    // PATINVERT combines by exclusive or, so a second call with the same Pos wipes out the first:
    // MouseMove erases the old place and draws the new one, and MouseUp and KeyDown erase the
    // last. An unpaired call leaves a bar on the screen. Real-time drags draw none.
    if (FRealTimeDrag || !FPatternBrush)
        return;
    // This system reports a version before 6: the bar is drawn on the screen, which
    // shows each drawing on the windows under it once the screen is let go.
    TPoint origin = ClientToScreen(TPoint{0, 0});
    switch (EffectiveSide()) {
    // For a left panel Pos is the bar's right edge, so the bar starts one bar width before it; for
    // a right panel it starts just after Pos.
    case sdLeft: origin.X += Pos - FSizeBarWidth; break;
    case sdTop: origin.Y += Pos - FSizeBarWidth; break;
    case sdRight: origin.X += Pos + 1; break;
    case sdBottom: origin.Y += Pos + 1; break;
    default: break;
    }
    const TRect bar = SizeBarRect();
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FPatternBrush);
    PatBlt(dc, origin.X, origin.Y, bar.Width(), bar.Height(), PATINVERT);
    // The brush must be out of the device context before EndDragDC deletes it.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
}

void TUiCustomSizePanel::EndDragDC()
{
    // Clearing the handle also switches InvertDragBar off, so this has to follow the last erasing
    // call. With no brush, as after a real-time drag, nothing happens.
    if (FPatternBrush) {
        DeleteObject(FPatternBrush);
        FPatternBrush = nullptr;
    }
}

// ---- mouse, keys and cursor ----------------------------------------------------------------

void TUiCustomSizePanel::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TUiCustomPanel::MouseDown(Button, Shift, X, Y);
    const TPoint p{X, Y};
    if (Button != mbLeft || !PtInRect(SizeBarRect(), p))
        return;
    const bool onHotSpot = FHotSpotVisible && PtInRect(FHotSpotRect, p);
    // A locked bar cannot be dragged, but a press on its hot spot still goes on, so that the panel
    // can be collapsed and reopened.
    if (!onHotSpot && FLockBar)
        return;
    // The focus lets the Escape key reach KeyDown, which cancels the drag.
    if (!GetComponentState().Contains(csDesigning) && !FRealTimeDrag && CanFocus())
        ::SetFocus(GetHandle());
    // Margins given before the panel had its place (or outgrown since, as the parent
    // shrank) would leave the bar no room to move.
    CheckMargins();
    SetMouseCapture(true);
    FDragging = true;
    FHotSpotPressed = onHotSpot;
    const Integer side = EffectiveSide();
    FGrabOffset = SizeBarIsHorizontal() ? Y - GetHeight() / 2 : X - GetWidth() / 2;
    // The dragged edge before any movement: the far edge for left and top panels, 0 for right and
    // bottom ones.
    FDragStart = side == sdTop ? GetHeight() : side == sdLeft ? GetWidth() : 0;
    if (!FRealTimeDrag && !FPatternBrush) {
        // Alternating black and white pixels.
        static const Word pattern[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
        HBITMAP bits = CreateBitmap(8, 8, 1, 1, pattern);
        FPatternBrush = CreatePatternBrush(bits);
        // The brush has its own copy of the pattern, so the bitmap can be deleted at once.
        DeleteObject(bits);
    }
    FDragStartWidth = GetWidth();
    FDragStartHeight = GetHeight();
    InvertDragBar(FDragStart);
    FDragPos = FDragStart;
}

void TUiCustomSizePanel::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TUiCustomPanel::MouseMove(Shift, X, Y);
    if (!FDragging || (FHotSpotPressed && FLockBar))
        return;
    const bool horizontal = SizeBarIsHorizontal();
    // The position moves by as much as the mouse has. A left panel 200 wide grabbed at X 196 has
    // offset 96 and start 200, so X 216 gives 216 + 200 - 100 - 96 = 220. The size at the start is
    // used because a real-time drag changes the present one.
    Integer p = (horizontal ? Y : X) + FDragStart - (horizontal ? FDragStartHeight : FDragStartWidth) / 2 - FGrabOffset;
    ClampDragPos(p);
    if (p == FDragPos)
        return;
    const Integer side = EffectiveSide();
    // Larger positions grow a left or top panel, smaller ones a right or bottom panel. Growing by
    // hand ends the collapsed state.
    const bool opens = (side == sdTop || side == sdLeft) ? p > FDragPos : p < FDragPos;
    if (opens)
        FHotSpotClosed = false;
    // Once the bar has moved the press is a drag, and MouseUp will not treat it as a click.
    FHotSpotPressed = false;
    InvertDragBar(FDragPos);
    InvertDragBar(p);
    if (FRealTimeDrag) {
        switch (side) {
        case sdLeft: SetWidth(p + 1); break;
        case sdTop: SetHeight(p + 1); break;
        case sdRight: SetWidth(FDragStart + GetWidth() - p - 1); break;
        case sdBottom: SetHeight(FDragStart + GetHeight() - p - 1); break;
        default: break;
        }
    }
    FDragPos = p;
}

void TUiCustomSizePanel::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TUiCustomPanel::MouseUp(Button, Shift, X, Y);
    if (!((FDragging && Button == mbLeft) || FHotSpotPressed))
        return;
    FDragging = false;
    SetMouseCapture(false);
    const Integer side = EffectiveSide();
    const bool horizontal = SizeBarIsHorizontal();
    if (!FRealTimeDrag) {
        // Erased before the size changes, as the bar's place on the screen is worked out from the
        // panel's present position. A press without movement leaves FDragPos at FDragStart, so the
        // size set below is the one the panel already has.
        InvertDragBar(FDragPos);
        switch (side) {
        case sdLeft: SetWidth(FDragPos); break;
        case sdTop: SetHeight(FDragPos); break;
        case sdRight: SetWidth(FDragStart + GetWidth() - FDragPos); break;
        case sdBottom: SetHeight(FDragStart + GetHeight() - FDragPos); break;
        default: break;
        }
    }
    if (FHotSpotPressed) {
        FHotSpotPressed = false;
        if (PtInRect(FHotSpotRect, TPoint{X, Y})) {
            if (FHotSpotClosed) {
                // For left and top panels the stored size is also a drag position, so it can be
                // held to the limits in case the parent has shrunk. For right and bottom panels
                // the two differ, and the size is used as stored.
                if (side == sdTop || side == sdLeft)
                    ClampDragPos(FHotSpotPosition);
                if (horizontal)
                    SetHeight(FHotSpotPosition);
                else
                    SetWidth(FHotSpotPosition);
                FHotSpotClosed = false;
            } else {
                FHotSpotPosition = horizontal ? GetHeight() : GetWidth();
                // With FMarginMin at 30 and a 6 pixel bar the panel closes to 37, or to 7 when
                // margins are ignored.
                const Integer collapsed = (FHotSpotIgnoreMargins ? FSizeBarWidth : FMarginMin + FSizeBarWidth) + 1;
                if (horizontal)
                    SetHeight(collapsed);
                else
                    SetWidth(collapsed);
                FHotSpotClosed = true;
            }
            // AdjustForFrames depends on FHotSpotClosed, so the children are realigned after the
            // flag has changed. The event comes last, when a handler sees the finished state.
            Realign();
            Invalidate();
            DoHotSpotClick();
        }
    }
    EndDragDC();
}

void TUiCustomSizePanel::KeyDown(Word& Key, TShiftState Shift)
{
    TUiCustomPanel::KeyDown(Key, Shift);
    if (Key != VK_ESCAPE || !FDragging)
        return;
    // Cancelling sets no size, and sizes already set in a real-time drag stay. With both flags
    // cleared, the release of the button that follows changes nothing in MouseUp.
    FDragging = false;
    SetMouseCapture(false);
    if (!FRealTimeDrag)
        InvertDragBar(FDragPos);
    FHotSpotPressed = false;
    EndDragDC();
}

void TUiCustomSizePanel::UpdateHover(TPoint P)
{
    const bool inside = PtInRect(FHotSpotRect, P);
    // FHotSpotIdle is true while the spot is drawn without highlight, so it is repainted only when
    // the pointer enters or leaves.
    if (inside && FHotSpotIdle) {
        PaintHotSpot(true);
        FHotSpotIdle = false;
    } else if (!inside && !FHotSpotIdle) {
        PaintHotSpot(false);
        FHotSpotIdle = true;
    }
}

void TUiCustomSizePanel::SetCursorFor(TPoint P, bool& Handled)
{
    const TRect bar = SizeBarRect();
    if (FHotSpotVisible)
        UpdateHover(P);
    Handled = false;
    // A locked bar keeps the ordinary cursor, on the hot spot as well, though the highlight above
    // still follows the pointer.
    if (!PtInRect(bar, P) || FLockBar)
        return;
    const bool horizontal = SizeBarIsHorizontal();
    HCURSOR cursor;
    // A horizontal bar moves up and down and so takes the vertical cursors.
    if (FHotSpotVisible && PtInRect(FHotSpotRect, P))
        cursor = horizontal ? FCursorVertHotSpot : FCursorHorzHotSpot;
    else
        cursor = horizontal ? FCursorVert : FCursorHorz;
    ::SetCursor(cursor);
    Handled = true;
}

void TUiCustomSizePanel::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SETCURSOR: {
        bool handled = false;
        SetCursorFor(ScreenToClient(Mouse->GetCursorPos()), handled);
        if (handled) {
            // The result 1 tells Windows that the cursor is set; passing the message on could
            // replace it.
            Message.Result = 1;
            return;
        }
        TUiCustomPanel::Dispatch(Message);
        return;
    }
    case CM_MOUSELEAVE:
        TUiCustomPanel::Dispatch(Message);
        if (FHotSpotVisible && !(FHotSpotPressed && FLockBar)) {
            // Called only to renew FHotSpotRect before the pointer is tested against it.
            SizeBarRect();
            UpdateHover(ScreenToClient(Mouse->GetCursorPos()));
        }
        return;
    case CM_DESIGNHITTEST: {
        const TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        // A nonzero answer lets the bar take the mouse in the form designer. It stays so during a
        // drag, when the pointer may be off the bar.
        Message.Result = FDragging || PtInRect(SizeBarRect(), p) ? 1 : 0;
        return;
    }
    default:
        TUiCustomPanel::Dispatch(Message);
    }
}
