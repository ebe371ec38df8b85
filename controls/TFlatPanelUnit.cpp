/*
 * Composes a flat container panel on a bitmap, with the parent's background or its own colour, a
 * two-colour frame and a one-line caption, and copies it to the canvas at the end of Paint. The
 * setters only store a value and ask for a repaint, so the fields take effect in Paint. Dispatch
 * asks for the same repaint once the base class has handled a change of the caption or the enabled
 * state.
 */
#include "controls/TFlatPanelUnit.h"

#include "controls/FlatUtilitys.h"
#include "controls/UiGrafx.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/WinApi.h"

#include <algorithm>

TFlatPanel::TFlatPanel(TComponent* AOwner) : TCustomPanel(AOwner)
{
    SetParentColor(true);
    SetParentFont(true);
    controlStyle_ += csAcceptsControls;
    controlStyle_ += csOpaque;
    SetBounds(0, 0, 185, 41);
}

void TFlatPanel::SetTransparent(bool Value)
{
    FTransparent = Value;
    Invalidate();
}

void TFlatPanel::SetColors(Integer Index, TColor Value)
{
    // Index 0 is the top and left colour; any other index sets the right and bottom one.
    if (Index == 0)
        FColorHighLight = Value;
    else
        FColorShadow = Value;
    Invalidate();
}

void TFlatPanel::Paint()
{
    static const UINT kFormats[] = {DT_VCENTER | DT_SINGLELINE, DT_VCENTER | DT_SINGLELINE | DT_RIGHT,
                                    DT_VCENTER | DT_SINGLELINE | DT_CENTER};
    const UINT format = kFormats[GetAlignment()];
    const TRect client = GetClientRect();
    // Drawn on a bitmap first and copied in one go.
    TBitmap work;
    work.SetPixelFormat(pf32bit);
    // At least 1 by 1, so that a panel shrunk to nothing still has a bitmap to draw on.
    work.SetSize(std::max(client.Width(), 1), std::max(client.Height(), 1));
    TCanvas* c = work.GetCanvas();
    if (FTransparent) {
        PaintParentBackground(this, c->GetHandle(), false);
    } else {
        c->GetBrush()->SetColor(TCustomPanel::GetColor());
        c->FillRect(client);
    }
    PaintTwoToneFrame(c, client, FColorHighLight, 1, FColorShadow);
    c->SetFont(GetFont());
    c->GetBrush()->SetStyle(bsClear);
    const String caption = GetText();
    RECT r = client;
    if (GetEnabled()) {
        DrawText(c->GetHandle(), caption.data(), Integer(caption.size()), &r, format);
    } else {
        // Disabled text looks engraved: a highlight copy one pixel right and down, then the shadow
        // copy over it. In the other order the highlight would cover the shadow.
        RECT moved = client;
        OffsetRect(moved, 1, 1);
        c->GetFont()->SetColor(clBtnHighlight);
        DrawText(c->GetHandle(), caption.data(), Integer(caption.size()), &moved, format);
        c->GetFont()->SetColor(clBtnShadow);
        DrawText(c->GetHandle(), caption.data(), Integer(caption.size()), &r, format);
    }
    GetCanvas()->Draw(0, 0, &work);
}

void TFlatPanel::Dispatch(TMessage& Message)
{
    TCustomPanel::Dispatch(Message);
    if (Message.Msg == CM_ENABLEDCHANGED || Message.Msg == CM_TEXTCHANGED)
        Invalidate();
}
