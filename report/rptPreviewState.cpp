/*
 * Keeps the page number and zoom within their limits and works out fitting zooms, wheel steps, key
 * meanings and the refresh rate without touching a window. FittingZoom only computes: its result
 * has to be stored with StoreZoom, which leaves the fitting mode in place, while SetZoom ends that
 * mode. The static methods leave the object's state alone.
 */
#include "report/rptPreviewState.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/ui/Messages.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

bool TrptPreviewState::SetShownPage(Integer Value, Integer PageCount)
{
    if (Value <= 0) Value = 1;
    // The upper limit comes last, so a PageCount of 0 gives page 0 although the line before has
    // just raised the value to 1.
    if (Value > PageCount) Value = PageCount;
    bool changed = Value != shownPage_;
    shownPage_ = Value;
    return changed;
}

void TrptPreviewState::SetZoom(Extended Value)
{
    // The comparison is false for NaN, so that ends as 0.25 as well.
    zoom_ = Value >= 0.25 ? std::min<Extended>(Value, MaxZoom) : 0.25;
    zoomMode_ = zmDefault;
}

void TrptPreviewState::StoreZoom(Extended Value)
{
    // There is no lower limit here, so a fitting zoom of 0.1 for a very large page is kept.
    zoom_ = std::isnan(Value) ? 1 : std::min<Extended>(Value, MaxZoom);
}

Extended TrptPreviewState::FittingZoom(TPoint PageSize, TSize Client, TSize View, Integer VScroll) const
{
    Extended w = PageSize.X;
    Extended h = PageSize.Y;
    // A page or control without a size keeps the current zoom, which also avoids dividing by zero.
    if (h == 0 || w == 0 || Client.cx <= 0 || Client.cy <= 0) return zoom_;
    // A page of 800 x 1100 in a client area of 1000 x 700 gives 1.57 for the height against 0.8
    // for the width, so the height decides; with a view 700 high the zoom is 674 / 1100, about
    // 0.61.
    bool fitHeight = zoomMode_ == zmWholePage && h / Client.cy >= w / Client.cx;
    if (fitHeight) return (View.cy - 26) / h;
    if (zoomMode_ == zmWholePage || zoomMode_ == zmPageWidth) return (View.cx - VScroll - 26) / w;
    return zoom_;
}

Extended TrptPreviewState::WheelZoom(Extended Zoom, Integer WheelDelta)
{
    if (WheelDelta == 0) return Zoom;
    // From 0.35 a turn down gives 0.25, which is lifted to 0.3 below; from 0.25 a turn up gives
    // 0.35 and is returned at once.
    const Extended z = Zoom + (WheelDelta > 0 ? 0.1 : -0.1);
    if (z >= 0.3) return z;
    // A turn down stops at 30% and never zooms in: a zoom already below it (25% from the
    // zoom box) stays where it is.
    return WheelDelta > 0 ? 0.3 : std::min(Zoom, 0.3);
}

bool TrptPreviewState::ZoomFromText(const String& Text, Extended& Zoom)
{
    const std::optional<Extended> percent = rptParseZoomText(Text, GetResourceString(119));
    // Zoom is written only when a number was read, so the caller's value survives a text without
    // one.
    if (percent) Zoom = *percent / 100;
    return percent.has_value();
}

String TrptPreviewState::ZoomText(Extended Zoom) { return IntToStr(Round(Zoom * 100)) + "%"; }

bool TrptPreviewState::Allows(TrptPreviewCommand Command) const
{
    switch (Command) {
    case pcFind:
    case pcFindNext:
    case pcEditPage:
    case pcEditTemplate:
    case pcCancel:
        return true;
    // A command not listed above is refused during a run, and so is one newly added to the enum
    // until it is listed.
    default:
        return !Running;
    }
}

TrptPreviewKeyAction TrptPreviewState::KeyAction(Word Key, Set<TShiftStateItem> Shift, TrptPreviewButtons Buttons)
{
    TrptPreviewKeyAction a;
    bool ctrl = Shift.Contains(ssCtrl);
    auto scroll = [&](Integer dx, Integer dy) {
        a.Kind = TrptPreviewKeyAction::kaScroll;
        a.DX = dx;
        a.DY = dy;
    };
    auto command = [&](TrptPreviewButton button, TrptPreviewCommand c) {
        // Without its button the action stays kaNone, so hiding a button also switches off its
        // key.
        if (!Buttons.Contains(button)) return;
        a.Kind = TrptPreviewKeyAction::kaCommand;
        a.Command = c;
    };
    switch (Key) {
    case VK_UP: scroll(0, -8); break;
    case VK_DOWN: scroll(0, 8); break;
    case VK_LEFT: scroll(-8, 0); break;
    case VK_RIGHT: scroll(8, 0); break;
    case VK_PRIOR:
    case VK_NEXT:
        if (ctrl) {
            a.Kind = TrptPreviewKeyAction::kaPageStep;
            a.PageStep = Key == VK_PRIOR ? -1 : 1;
        } else {
            scroll(0, Key == VK_PRIOR ? -300 : 300);
        }
        break;
    case VK_HOME: a.Kind = TrptPreviewKeyAction::kaPageFirst; break;
    case VK_END: a.Kind = TrptPreviewKeyAction::kaPageLast; break;
    case VK_F3: command(pbFind, pcFindNext); break;
    case 'P': if (ctrl) command(pbPrint, pcPrint); break;
    case 'S': if (ctrl) command(pbSave, pcSave); break;
    case 'F': if (ctrl) command(pbFind, pcFind); break;
    case 'O': if (ctrl) command(pbLoad, pcLoad); break;
    default: break;
    }
    return a;
}

Integer TrptPreviewState::RefreshInterval(Cardinal FirstPageMs)
{
    // A first page of 3 ms gives 50, one of 7 ms gives 20, and 10 ms or more gives 5.
    if (FirstPageMs < 5) return 50;
    if (FirstPageMs < 10) return 20;
    return 5;
}
