// The group box: a panel with a caption in one of six styles.
#include "controls/UiPanel.h"

#include "controls/UiThemeSrv.h"
#include "platform/core/CodePage.h"
#include "platform/ui/WinApi.h"

namespace {

constexpr Integer kThemedGroupBox = 27;           // the button class's group box, enabled
// CaptionRect and Paint both pick between the two states by GetEnabled, so the caption is measured
// in the state in which it is drawn.
constexpr Integer kThemedDisabledGroupBox = 28;

void Line(TCanvas* c, Integer x1, Integer y1, Integer x2, Integer y2)
{
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
}

// Leaves a rectangle out of a DC's clipping until Restore puts the clipping back.
class ClipExclusion {
public:
    // GetClipRgn copies into an existing region, so an empty one is created first. It returns 1
    // when the DC has a clip region. When there is none, Restore has to select null, since
    // selecting the empty region would clip away all drawing.
    explicit ClipExclusion(HDC dc) : dc_(dc), saved_(CreateRectRgn(0, 0, 0, 0))
    {
        hadClip_ = GetClipRgn(dc_, saved_) == 1;
    }
    // Covers the paths that have not called Restore. Doing it twice is harmless because
    // SelectClipRgn works on a copy, which is also why the region can be deleted right after.
    ~ClipExclusion()
    {
        Restore();
        DeleteObject(saved_);
    }
    ClipExclusion(const ClipExclusion&) = delete;
    ClipExclusion& operator=(const ClipExclusion&) = delete;
    void Exclude(const TRect& r) { ExcludeClipRect(dc_, r.Left, r.Top, r.Right, r.Bottom); }
    void Restore() { SelectClipRgn(dc_, hadClip_ ? saved_ : nullptr); }

private:
    HDC dc_;
    HRGN saved_;
    bool hadClip_ = false;
};

} // namespace

TUiCustomGroupBox::TUiCustomGroupBox(TComponent* AOwner) : TUiCustomPanel(AOwner)
{
    // This does not mean frameless: for gsStandard and gsTopLine Paint turns fsNone into a groove.
    FBorderOuter = fsNone;
    FBorderInner = fsNone;
    FAlignmentVertical = avTop;
    SetAlignment(taLeftJustify);
    SetHeight(105);
    controlStyle_ += csSetCaption;
    controlStyle_ += csDoubleClicks;
}

bool TUiCustomGroupBox::Themed() const
{
    return GetVisualStyle() == vsWinXP && GlobalThemeServices()->ThemingEnabled() &&
           (FGroupStyle == gsStandard || FGroupStyle == gsFlat);
}

void TUiCustomGroupBox::SetGroupStyle(TUiGroupBoxStyle Value)
{
    if (FGroupStyle == Value)
        return;
    FGroupStyle = Value;
    Realign();
    Invalidate();
}

void TUiCustomGroupBox::ApplyFrameController()
{
    // The panel does the painting for gsCustom alone, so only that style takes over the
    // controller's settings.
    if (FGroupStyle == gsCustom)
        TUiCustomPanel::ApplyFrameController();
}

void TUiCustomGroupBox::AdjustClientRect(TRect& Rect)
{
    TUiCustomPanel::AdjustClientRect(Rect);
    const Integer h = TextExtentOnScreen(GetFont(), "Yy").cy;
    switch (FGroupStyle) {
    case gsCustom:
        if (!GetText().empty())
            Rect.Top += h;
        InflateRect(Rect, -2, -2);
        break;
    case gsTopLine: Rect.Top += h; break;
    case gsBanner: Rect.Top += h + 8; break;
    case gsUnderline: Rect.Top += h + 4; break;
    case gsStandard:
    case gsFlat: {
        // Example with a text height of 13: a starts at 5. With a border width of 0 it becomes 13,
        // and the inset then puts the top 15 further down for gsStandard, 14 for gsFlat. With a
        // border width of 6 the test fails and 5 is kept.
        Integer a = h / 2 - 1;
        if (a >= GetBorderWidth())
            a = h - GetBorderWidth();
        Rect.Top += a;
        const Integer inset = FGroupStyle == gsFlat ? 1 : 2;
        InflateRect(Rect, -inset, -inset);
        break;
    }
    }
}

TRect TUiCustomGroupBox::CaptionRect()
{
    const String caption = GetText();
    // An empty rectangle means no gap in the frame, either for lack of text or because gsCustom
    // leaves the caption to the panel.
    if (caption.empty() || FGroupStyle == gsCustom)
        return TRect{};
    const String text = StripAccelerators(caption);
    TCanvas* c = GetCanvas();
    c->SetFont(GetFont());
    TSize size;
    if (Themed()) {
        const TThemeElementRef details =
            TThemeServices::ButtonDetails(GetEnabled() ? kThemedGroupBox : kThemedDisabledGroupBox);
        const WideString wide = AnsiToWide(text);
        RECT extent{};
        GetThemeTextExtent(GlobalThemeServices()->GetThemeHandle(details.ThemeClass), c->GetHandle(), details.Part,
                           details.State, wide.data(), Integer(wide.size()), DT_SINGLELINE, nullptr, &extent);
        size = TSize{extent.Right - extent.Left, extent.Bottom - extent.Top};
    } else {
        GetTextExtentPoint32(c->GetHandle(), text.data(), Integer(text.size()), &size);
    }
    const Integer w = GetWidth();
    const bool mirrored = GetBiDiMode() != bdLeftToRight;
    switch (FGroupStyle) {
    // With a width of 200 and a text 50 wide the caption spans 8 to 58, or 142 to 192 when
    // mirrored, so 8 pixels of frame stay visible beside it.
    case gsStandard:
    case gsFlat:
        return mirrored ? TRect{w - size.cx - 8, 0, w - 8, size.cy} : TRect{8, 0, size.cx + 8, size.cy};
    case gsTopLine:
        return mirrored ? TRect{w - size.cx - 4, 0, w - 4, size.cy} : TRect{0, 0, size.cx + 4, size.cy};
    case gsBanner: return TRect{0, 0, w, size.cy + 6};
    case gsUnderline: return TRect{0, 0, w, size.cy + 2};
    default: return TRect{};
    }
}

void TUiCustomGroupBox::Paint()
{
    TCanvas* c = GetCanvas();
    c->SetFont(GetFont());
    const Integer w = GetWidth(), h = GetHeight();
    // Puts the frame's top edge through the middle of the caption line: a text height of 13 gives
    // 5.
    const Integer frameTop = c->TextHeight("Pp") / 2 - 1;
    TRect cr = CaptionRect();
    // Indexed by the alignment's value, so the order here has to follow that of TAlignment.
    static const UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    const UINT alignFlag = kAlign[GetAlignment()];
    const String caption = GetText();

    if (Themed()) {
        HDC dc = c->GetHandle();
        if (!GetTransparent())
            PaintParentBackground(this, dc, true);
        const TThemeElementRef details =
            TThemeServices::ButtonDetails(GetEnabled() ? kThemedGroupBox : kThemedDisabledGroupBox);
        // The caption's area is cut out while the frame is drawn, so that the line breaks there
        // and the background stays visible. The clipping must be back before the text is drawn, or
        // the text would be cut out too.
        ClipExclusion clip(dc);
        clip.Exclude(cr);
        GlobalThemeServices()->PaintElement(dc, details, TRect{0, frameTop, w, h});
        clip.Restore();
        GlobalThemeServices()->PaintElementText(dc, details, AnsiToWide(caption), cr, alignFlag, 0);
        return;
    }
    if (FGroupStyle == gsCustom) {
        TUiCustomPanel::Paint();
        return;
    }

    HDC dc = c->GetHandle();
    ClipExclusion clip(dc);
    if (!GetTransparent()) {
        c->GetBrush()->SetColor(GetColor());
        c->GetBrush()->SetStyle(bsSolid);
        c->FillRect(TRect{0, 0, w, h});
    } else if (FGroupStyle != gsBanner) {
        // An opaque box paints over the frame behind its caption later; a transparent one cannot,
        // so it keeps the frame out beforehand. The banner is exempt because it is painted inside
        // this very rectangle.
        clip.Exclude(cr);
    }
    const TRect f{0, frameTop, w, h};
    const TColor lineColor = AdjustedColor(FFlatColor, FFlatColorAdjustment);
    c->GetPen()->SetWidth(1);
    c->GetPen()->SetStyle(psSolid);
    c->GetPen()->SetColor(lineColor);
    TRect inner;
    switch (FGroupStyle) {
    case gsStandard:
    case gsTopLine: {
        const TSides sides = FGroupStyle == gsStandard ? AllSides : TSides{sdTop};
        switch (FBorderOuter) {
        case fsFlat:
        case fsFlatRounded:
        case fsFlatBold:
            if (FGroupStyle == gsStandard) {
                PaintBevel(c, f, lineColor, inner, sides, FBorderOuter == fsFlatBold ? 2 : 1, lineColor);
            } else {
                Line(c, f.Left + 2, f.Top, f.Right - 2, f.Top);
                if (FBorderOuter == fsFlatBold)
                    Line(c, f.Left + 2, f.Top + 1, f.Right - 2, f.Top + 1);
            }
            break;
        case fsNone: PaintStyledFrameSides(c, f, fsGroove, inner, sides); break;
        default: PaintStyledFrameSides(c, f, FBorderOuter, inner, sides); break;
        }
        break;
    }
    case gsFlat: {
        const Integer l = f.Left, t = f.Top, r = f.Right, b = f.Bottom;
        // The edges stop two pixels short of the corners, and single pixels set one in from both
        // sides join them, which rounds the box. At a width of 100 the top edge covers 2 to 97,
        // with corner pixels at 1 and 98.
        Line(c, l, t + 2, l, b - 2);
        Line(c, l + 2, t, r - 2, t);
        Line(c, r - 1, t + 2, r - 1, b - 2);
        Line(c, l + 2, b - 1, r - 2, b - 1);
        const COLORREF px = ColorToRGB(lineColor);
        SetPixel(dc, l + 1, t + 1, px);
        SetPixel(dc, r - 2, t + 1, px);
        SetPixel(dc, r - 2, b - 2, px);
        SetPixel(dc, l + 1, b - 2, px);
        break;
    }
    case gsBanner: {
        TColor start, stop, bannerLine;
        if (GetGradientColorStyle() == gcsCustom) {
            start = GetGradientColorStart();
            stop = GetGradientColorStop();
            bannerLine = lineColor;
        } else {
            StyleGroupColors(GetGradientColorStyle(), stop, start, bannerLine);
        }
        PaintCutCornerFrame(c, cr, bannerLine);
        TRect shade = cr;
        InflateRect(shade, -1, -1);
        ShadeRect(c, shade, gdHorizontalEnd, 1, stop, start);
        break;
    }
    // cr.Bottom is the first row below the caption's rectangle, so the fill that follows for an
    // opaque box leaves the line alone.
    case gsUnderline: Line(c, cr.Left, cr.Bottom, cr.Right, cr.Bottom); break;
    default: break;
    }

    // Wipes out the piece of frame that runs behind the caption, hence after the frame and before
    // the text.
    if (!GetTransparent() && FGroupStyle != gsBanner) {
        c->GetBrush()->SetColor(GetColor());
        c->GetBrush()->SetStyle(bsSolid);
        c->FillRect(cr);
    }
    if (FGroupStyle == gsBanner)
        InflateRect(cr, -4, -1);
    c->GetBrush()->SetStyle(bsClear);
    if (!GetEnabled())
        c->GetFont()->SetColor(clGrayText);
    else if (GetVisualStyle() == vsWinXP && GlobalThemeServices()->ThemingEnabled())
        c->GetFont()->SetColor(ThemedColor(tckGroupBoxText));
    clip.Restore();
    DrawText(c->GetHandle(), caption.data(), Integer(caption.size()), &cr, alignFlag | DT_SINGLELINE);
    c->GetBrush()->SetStyle(bsSolid);
}

void TUiCustomGroupBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_DIALOGCHAR:
        // A Result of 1 tells the sender that the accelerator was used; without a match the
        // message goes on to the panel.
        if (plat::IsAccelerator(Word(Message.WParam), GetText()) && CanFocus()) {
            SelectFirst();
            Message.Result = 1;
            return;
        }
        break;
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
        // The caption's height decides where the children start.
        TUiCustomPanel::Dispatch(Message);
        Realign();
        Invalidate();
        return;
    default:
        break;
    }
    TUiCustomPanel::Dispatch(Message);
}
