// Scrolling containers, forms, the hint window, the screen and the application.
#include "platform/ui/Forms.h"

#include "platform/core/CodePage.h"
#include "platform/core/FileUtils.h"
#include "platform/core/StringList.h"
#include "platform/core/SysLocale.h"
#include "platform/core/Strings.h"
#include "platform/devices/Instance.h"
#include "platform/devices/Printers.h"
#include "platform/devices/Threads.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/FontFaces.h"
#include "platform/gfx/Icon.h"
#include "platform/rtti/Filer.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/HtmlHelp.h"
#include "platform/ui/Recorder.h"
#include "platform/ui/WindowImpl.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

// Runs a windowed program's message loop and keeps its forms, focus, scrolling and hints in step
// with it. The application takes each message off the queue, offers it to its hooks, the hints,
// the key handling and drags, and dispatches what is left; with the queue empty it refreshes
// actions, calls the idle handler and waits. Forms enter and leave the screen's lists as they are
// built and destroyed and report focus moves to it, and modal loops, idle passes and top-most
// handling read those lists. Both globals are null before StartApplication and after
// StopApplication, which is why so much code tests them first.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

// SetFocusedControl adds one on every call, whichever form it runs on. The value itself means
// nothing; SendFocusMessage compares it before and after a message to learn whether a handler
// started another focus change.
Integer& FocusCount()
{
    static Integer n = 0;
    return n;
}

// Sends a focus message; false when a handler moved the focus on in the meantime.
bool SendFocusMessage(HWND wnd, Cardinal msg)
{
    // With the count at 7, a handler that focuses another control leaves it at 8 and the answer is
    // false. The nested call has by then done its own walk, so the outer one must stop instead of
    // carrying on with an outdated target. The count also catches a focus that moved away and came
    // back.
    Integer count = FocusCount();
    SendMessage(wnd, msg, 0, 0);
    return FocusCount() == count;
}

} // namespace

// Decides by the first single ampersand alone: "&File &Open" answers true for F and false for O.
// The condition i + 1 < size leaves a character to read after every '&', and on an empty string it
// avoids the wrap-around that size() - 1 would give.
bool IsAccel(Word VK, const String& Str)
{
    for (size_t i = 0; i + 1 < Str.size(); ++i) {
        // The second byte of a double-byte character is stepped over with its lead byte, so it is
        // not examined as a character of its own.
        if (IsDBCSLeadByte(Byte(Str[i]))) {
            ++i;
            continue;
        }
        if (Str[i] != '&') continue;
        if (Str[i + 1] == '&') {
            ++i;   // "&&" is a plain ampersand
            continue;
        }
        // Folds a to z only, so the answer does not depend on the locale; digits and other bytes
        // must match exactly.
        auto upper = [](Integer c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
        return upper(Byte(Str[i + 1])) == upper(VK & 0xFF);
    }
    return false;
}

// "Save|Saves the file" gives "Save". Text without a bar serves as both the short and the long
// hint, and text that starts with a bar gives an empty short hint, for which ActivateHint shows no
// window.
String GetShortHint(const String& Hint)
{
    size_t bar = Hint.find('|');
    return bar == String::npos ? Hint : Hint.substr(0, bar);
}

// Splits at the first bar, so later bars stay in the text: "a|b|c" gives "b|c". Idle passes this
// part to SetHint.
String GetLongHint(const String& Hint)
{
    size_t bar = Hint.find('|');
    return bar == String::npos ? Hint : Hint.substr(bar + 1);
}

// Returns just the windows it disabled itself; one that was already disabled is left out, so
// EnableTaskWindows does not enable it by mistake when modal forms are nested. A null Active
// matches no window, so then every visible, enabled top-level window is disabled.
std::vector<HWND> DisableTaskWindows(HWND Active)
{
    std::vector<HWND> list;
    for (plat::Window* w : plat::TopLevels()) {
        HWND h = w->handle;
        if (h == Active || !IsWindowVisible(h) || !IsWindowEnabled(h)) continue;
        // The hint window stays enabled. HandleAllocated is asked before GetHandle, so a hint
        // window that has no handle yet is not compared at all.
        if (Application && Application->GetHintWindow() && Application->GetHintWindow()->HandleAllocated() &&
            Application->GetHintWindow()->GetHandle() == h)
            continue;
        list.push_back(h);
    }
    // Disabling waits until the list is complete, because EnableWindow sends messages whose
    // handlers could change the set of top-level windows being walked.
    for (HWND h : list) EnableWindow(h, false);
    return list;
}

// Windows may have been destroyed while the modal form ran, so each handle is tested before use.
void EnableTaskWindows(const std::vector<HWND>& Windows)
{
    for (HWND h : Windows)
        if (IsWindow(h)) EnableWindow(h, true);
}

// ---- TControlScrollBar ---------------------------------------------------------------

TControlScrollBar::TControlScrollBar(TScrollingWinControl* AControl, TScrollBarKind AKind)
    : control_(AControl), kind_(AKind)
{
}

void TControlScrollBar::Assign(TPersistent* Source)
{
    if (auto* s = dynamic_cast<TControlScrollBar*>(Source)) {
        SetVisible(s->visible_);
        // SetRange also switches off the automatic range of the control, so after an Assign the
        // control uses explicit ranges. It comes before SetPosition because a position is clamped
        // to the range in force at that moment.
        SetRange(s->range_);
        SetPosition(s->position_);
        increment_ = s->increment_;
        tracking_ = s->tracking_;
        margin_ = s->margin_;
        return;
    }
    TPersistent::Assign(Source);
}

// Measures the client area along this bar's direction. AssumeSB allows for the other bar before it
// appears and counts only together with ControlSB: a client height of 200 with a 17 pixel
// horizontal bar still to come gives 183. Once that bar is shown the client rectangle already
// leaves it out, so nothing more is taken off.
Integer TControlScrollBar::ControlSize(bool ControlSB, bool AssumeSB) const
{
    if (!control_) return 0;
    TRect r = control_->GetClientRect();
    Integer size = kind_ == sbVertical ? r.Height() : r.Width();
    if (ControlSB) {
        // The other bar takes room when shown (or assumed).
        const TControlScrollBar* other = kind_ == sbVertical ? control_->GetHorzScrollBar() : control_->GetVertScrollBar();
        bool shown = other && other->IsScrollBarVisible();
        if (AssumeSB && !shown) size -= kind_ == sbVertical ? GetSystemMetrics(SM_CYHSCROLL) : GetSystemMetrics(SM_CXVSCROLL);
    }
    return size;
}

// Reads the window's style, which tells whether the bar is there now; visible_ merely permits it
// to appear when there is something to scroll.
bool TControlScrollBar::IsScrollBarVisible() const
{
    if (!control_ || !control_->HandleAllocated()) return false;
    DWORD style = DWORD(GetWindowLong(control_->GetHandle(), GWL_STYLE));
    return (style & (kind_ == sbVertical ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

Integer TControlScrollBar::GetScrollPos() const
{
    return visible_ ? Max(0, range_ - ControlSize(false, false)) : 0;
}

// Negative ranges count as 0. The automatic flag is cleared directly and not through
// SetAutoScroll(false), which would set range_ of both bars to 0 and so wipe out the value just
// stored.
void TControlScrollBar::SetRange(Integer Value)
{
    if (Value < 0) Value = 0;
    range_ = Value;
    if (control_) {
        // An explicit range replaces the automatic one.
        control_->autoScroll_ = false;
        control_->UpdateScrollBars();
    }
}

// Clamps to the part of calcRange_ that does not fit, then moves the children the opposite way.
// With calcRange_ 500 and a client size of 200 a request for 400 becomes 300; coming from 100,
// delta is -200 and the contents move up or left by 200. Without a control the value is stored
// with no upper limit.
void TControlScrollBar::SetPosition(Integer Value)
{
    if (!control_) {
        position_ = Max(0, Value);
        return;
    }
    Integer maxPos = Max(0, calcRange_ - ControlSize(false, false));
    Value = Max(0, Min(Value, maxPos));
    if (Value == position_) return;
    Integer delta = position_ - Value;
    // Stored before the children move: CalcAutoRange adds position_ to their coordinates, so the
    // two have to agree when scrolling leads to a new calculation.
    position_ = Value;
    if (kind_ == sbHorizontal) control_->ScrollBy(delta, 0);
    else control_->ScrollBy(0, delta);
    if (control_->HandleAllocated())
        ::SetScrollPos(control_->GetHandle(), kind_ == sbHorizontal ? SB_HORZ : SB_VERT, position_, true);
}

void TControlScrollBar::SetVisible(bool Value)
{
    visible_ = Value;
    if (control_) control_->UpdateScrollBars();
}

// Brings the window's bar in line with calcRange_, which CalcAutoRange must have set first. The
// flags go to ControlSize, so the other bar's room is allowed for even when that bar is about to
// appear.
void TControlScrollBar::Update(bool ControlSB, bool AssumeSB)
{
    if (!control_ || !control_->HandleAllocated()) return;
    HWND h = control_->GetHandle();
    Integer bar = kind_ == sbHorizontal ? SB_HORZ : SB_VERT;
    Integer size = ControlSize(ControlSB, AssumeSB);
    if (!visible_ || calcRange_ <= size) {
        // Nothing to scroll: back to the start and no bar.
        if (position_ != 0) SetPosition(0);
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        si.nMin = 0;
        si.nMax = 0;
        si.nPage = 0;
        si.nPos = 0;
        SetScrollInfo(h, bar, &si, true);
        return;
    }
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    // The maximum is inclusive and the page counts as part of the range: range 500 with page 200
    // gives nMax 499 and a last reachable position of 499 - 200 + 1 = 300, the same limit that
    // SetPosition uses.
    si.nMin = 0;
    si.nMax = calcRange_ - 1;
    si.nPage = UINT(Max(size, 0));
    si.nPos = position_;
    SetScrollInfo(h, bar, &si, true);
    // A client area that grew can leave the position too far along. With range 500 and the size
    // going from 200 to 350 the limit drops from 300 to 150, and the contents are pulled back to
    // it.
    Integer maxPos = Max(0, calcRange_ - size);
    if (position_ > maxPos) SetPosition(maxPos);
}

// Works out the wanted position and leaves the limits to SetPosition, so a line up at the start or
// a jump to calcRange_ simply stops at the nearest valid place. A page is nine tenths of the
// client size, 180 for 200, which keeps a strip of the old view in sight, and at least 1.
void TControlScrollBar::ScrollMessage(TWMScroll& Msg)
{
    Integer size = ControlSize(false, false);
    Integer page = Max(1, size * 9 / 10);
    Integer pos = position_;
    auto thumb = [&]() -> Integer {
        // Positions travel as 16 bits in the message; larger ranges read the full value.
        if (calcRange_ > 0xFFFF && control_->HandleAllocated()) {
            SCROLLINFO si;
            si.fMask = SIF_TRACKPOS;
            GetScrollInfo(control_->GetHandle(), kind_ == sbHorizontal ? SB_HORZ : SB_VERT, &si);
            return si.nTrackPos;
        }
        // Enough for ranges up to 0xFFFF. Beyond that, position 70000 would arrive as 4464, hence
        // the query above.
        return Word(Msg.Pos);
    };
    switch (Msg.ScrollCode) {
    case SB_LINEUP: pos -= increment_; break;
    case SB_LINEDOWN: pos += increment_; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBPOSITION: pos = thumb(); break;
    case SB_THUMBTRACK:
        // Without tracking_ the position stays as it was during the drag, and the contents move
        // once, on SB_THUMBPOSITION.
        if (tracking_) pos = thumb();
        break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = calcRange_; break;
    default: break;
    }
    SetPosition(pos);
}

// ---- TScrollingWinControl ---------------------------------------------------------

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner) : TWinControl(AOwner)
{
    horz_ = std::make_unique<TControlScrollBar>(this, sbHorizontal);
    vert_ = std::make_unique<TControlScrollBar>(this, sbVertical);
}

TScrollingWinControl::~TScrollingWinControl() = default;

// Switching off clears both explicit ranges, so no bar remains and the contents return to the
// start until SetRange gives a range again.
void TScrollingWinControl::SetAutoScroll(bool Value)
{
    if (autoScroll_ == Value) return;
    autoScroll_ = Value;
    if (!Value) {
        horz_->range_ = 0;
        vert_->range_ = 0;
    }
    UpdateScrollBars();
}

// Counts down a suspension during which CalcAutoRange leaves the ranges alone. The call that
// reaches 0 refreshes the bars, and a call too many does nothing.
void TScrollingWinControl::EnableAutoRange()
{
    if (autoRangeCount_ > 0 && --autoRangeCount_ == 0) UpdateScrollBars();
}

// Fills calcRange_, the value that the bars work with, from the children or from the explicit
// range_. Positions are added back because children sit at scrolled coordinates: left 150, width
// 100, position 50 and margin 10 give an edge of 300 and a range of 310.
void TScrollingWinControl::CalcAutoRange()
{
    if (autoRangeCount_ > 0) return;
    if (autoScroll_) {
        // The range reaches the far edge of the furthest child, in unscrolled coordinates;
        // an edge beyond the integer range (a child placed near its end) ends there.
        Int64 right = 0, bottom = 0;
        for (Integer i = 0; i < GetControlCount(); ++i) {
            TControl* c = GetControls(i);
            if (!c->GetVisible() || c->GetAlign() == alClient) continue;
            // A child stretched along an axis takes its size there from the container, so it says
            // nothing about the room needed: top and bottom aligned children do not count for the
            // width, left and right aligned ones not for the height, and alClient ones for
            // neither.
            if (c->GetAlign() != alTop && c->GetAlign() != alBottom)
                right = Max(right, Int64(c->GetLeft()) + c->GetWidth() + horz_->position_);
            if (c->GetAlign() != alLeft && c->GetAlign() != alRight)
                bottom = Max(bottom, Int64(c->GetTop()) + c->GetHeight() + vert_->position_);
        }
        // The margin is added and the limit applied in 64 bits, before the cast. An edge of 0
        // gives 0 with no margin, so a container without counted children gets no bar for the
        // margin alone.
        auto range = [](Int64 edge, Integer margin) { return Integer(Min<Int64>(edge > 0 ? edge + margin : 0, INT32_MAX)); };
        horz_->calcRange_ = range(right, horz_->margin_);
        vert_->calcRange_ = range(bottom, vert_->margin_);
    } else {
        horz_->calcRange_ = horz_->range_;
        vert_->calcRange_ = vert_->range_;
    }
}

// Showing or hiding a bar changes the client area, and the WM_SIZE this causes comes back here
// through Dispatch; updatingScrollBars_ stops that recursion. The flag has to be cleared on an
// exception too, or the bars would never be updated again.
void TScrollingWinControl::UpdateScrollBars()
{
    if (updatingScrollBars_ || !HandleAllocated()) return;
    updatingScrollBars_ = true;
    try {
        CalcAutoRange();
        // A bar that appears narrows the room of the other one.
        bool needH = horz_->visible_ && horz_->calcRange_ > horz_->ControlSize(false, false);
        // Both needs are judged before either bar changes. Take a 200 by 200 client, contents of
        // 300 by 190 and bars of 17: at first only the horizontal bar is needed, but with needH
        // passed on the vertical bar sees a size of 183, less than 190, and appears as well.
        bool needV = vert_->visible_ && vert_->calcRange_ > vert_->ControlSize(false, false);
        vert_->Update(true, needH);
        horz_->Update(true, needV);
    } catch (...) {
        updatingScrollBars_ = false;
        throw;
    }
    updatingScrollBars_ = false;
}

// Works in client coordinates of this container, however deeply AControl is nested, and does
// nothing for a control outside it. The two axes are handled independently, and SetPosition clamps
// the results.
void TScrollingWinControl::ScrollInView(TControl* AControl)
{
    if (!AControl || !ContainsControl(AControl)) return;
    TRect r = AControl->GetBoundsRect();
    TPoint o = AControl->ClientToParent({0, 0}, this);
    r = Bounds(o.X, o.Y, r.Width(), r.Height());
    TRect cr = GetClientRect();
    // Going right, the shift is the overshoot but no more than the control's left edge. In a
    // client of 300 a control from 250 to 350 moves by 50; one from 20 to 420 overshoots by 120
    // but moves by 20, so its beginning stays in view.
    if (r.Left < 0) horz_->SetPosition(horz_->position_ + r.Left);
    else if (r.Right > cr.Right) horz_->SetPosition(horz_->position_ + Min(r.Right - cr.Right, r.Left));
    if (r.Top < 0) vert_->SetPosition(vert_->position_ + r.Top);
    else if (r.Bottom > cr.Bottom) vert_->SetPosition(vert_->position_ + Min(r.Bottom - cr.Bottom, r.Top));
}

// SetFocusedControl calls this for each scrolling parent of the newly focused control. It leaves
// the position alone while the control is loading or when the ranges are explicit.
void TScrollingWinControl::AutoScrollInView(TControl* AControl)
{
    if (autoScroll_ && AControl && !AControl->GetComponentState().Contains(csLoading)) ScrollInView(AControl);
}

// Gives aligned children the whole scrolled area to lie in: range_ 500 in a client of 200 at
// position 100 yields a rectangle from -100 to 400. Without the negative origin, a layout would
// put them back at their unscrolled places.
void TScrollingWinControl::AdjustClientRect(TRect& Rect)
{
    TRect cr = GetClientRect();
    Rect = Bounds(-horz_->position_, -vert_->position_, Max(horz_->range_, cr.Width()), Max(vert_->range_, cr.Height()));
    TWinControl::AdjustClientRect(Rect);
}

// The layout moves children, so the ranges found before it may be outdated afterwards;
// UpdateScrollBars calculates them again from the final places.
void TScrollingWinControl::AlignControls(TControl* AControl, TRect& ARect)
{
    CalcAutoRange();
    TWinControl::AlignControls(AControl, ARect);
    UpdateScrollBars();
}

// UpdateScrollBars returns early without a window, so ranges and visibility set before this point
// first reach the bars here.
void TScrollingWinControl::CreateWnd()
{
    TWinControl::CreateWnd();
    UpdateScrollBars();
}

void TScrollingWinControl::Dispatch(TMessage& Message)
{
    // LParam is 0 for the window's own bars. Messages from a separate scroll bar control carry its
    // handle there and take the inherited path.
    if ((Message.Msg == WM_HSCROLL || Message.Msg == WM_VSCROLL) && Message.LParam == 0) {
        (Message.Msg == WM_HSCROLL ? horz_ : vert_)->ScrollMessage(MessageAs<TWMScroll>(Message));
        return;
    }
    // The inherited handler goes first, so the bars are worked out after it has dealt with the new
    // size.
    if (Message.Msg == WM_SIZE) {
        TWinControl::Dispatch(Message);
        UpdateScrollBars();
        return;
    }
    TWinControl::Dispatch(Message);
}

// ---- TScrollBox --------------------------------------------------------------------------

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner)
{
    controlStyle_ = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    SetBounds(0, 0, 185, 41);
}

// Only two values of the shared border type are accepted here. The window is made again because
// CreateParams turns the border into creation styles.
void TScrollBox::SetBorderStyle(TBorderStyle Value)
{
    // A scroll box has a border or none.
    if (Value != bsNone && Value != bsSingle) throw ERangeError("Range check error");
    if (borderStyle_ == Value) return;
    borderStyle_ = Value;
    RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& Params)
{
    TScrollingWinControl::CreateParams(Params);
    if (borderStyle_ == bsSingle) {
        if (GetCtl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
        else Params.Style |= WS_BORDER;
    }
}

// ---- TCustomForm -------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* AOwner) : TScrollingWinControl(AOwner)
{
    controlStyle_ = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    visible_ = false;
    left_ = 0;
    top_ = 0;
    width_ = 320;
    height_ = 240;
    color_ = clBtnFace;
    GetBrush()->SetColor(color_);
    SetParentColor(false);
    SetParentFont(false);
    canvas_ = std::make_unique<TControlCanvas>();
    canvas_->SetControl(this);
    // Remains set until AfterConstruction, which takes it off just before OnCreate runs.
    formState_ += fsCreating;
    // A form follows the application's writing direction (a parent's once it has one).
    if (Application) biDiMode_ = Application->GetBiDiMode();
    if (Screen) Screen->AddForm(this);
}

// Takes the form out of the modal and screen lists, so neither keeps a pointer to it. The
// BeforeDestruction call here covers a plain delete; code that frees forms elsewhere calls it
// before the delete, while the object still has its full class, and destroyed_ prevents a second
// OnDestroy.
TCustomForm::~TCustomForm()
{
    BeforeDestruction();
    if (Application) {
        auto& m = Application->modalForms_;
        m.erase(std::remove(m.begin(), m.end(), this), m.end());
    }
    if (Screen) Screen->RemoveForm(this);
    canvas_->FreeHandle();
}

// Runs once, whether FormCreated, Show or ShowModal gets here first. created_ is set before
// DoCreate, so an OnCreate handler that shows the form does not fire OnCreate again.
void TCustomForm::AfterConstruction()
{
    if (created_) return;
    created_ = true;
    formState_ -= fsCreating;
    DoCreate();
    // Complete now: references read before the form existed can find it.
    GlobalFixupReferences();
}

// OnDestroy fires at most once, and not at all for a form that never reached AfterConstruction.
// Its exceptions are reported here because this also runs inside the destructor, where letting
// them out would end the program.
void TCustomForm::BeforeDestruction()
{
    if (!destroyed_) {
        destroyed_ = true;
        Destroying();
        if (created_) {
            try {
                DoDestroy();
            } catch (...) {
                if (Application) Application->HandleException(this);
            }
        }
    }
    TScrollingWinControl::BeforeDestruction();
}

// The caller owns the returned bitmap; until the last line the unique_ptr frees it if painting
// throws.
TBitmap* TCustomForm::GetFormImage()
{
    auto image = std::make_unique<TBitmap>();
    image->SetSize(GetClientWidth(), GetClientHeight());
    image->GetCanvas()->GetBrush()->SetColor(GetColor());
    image->GetCanvas()->FillRect(Rect(0, 0, image->GetWidth(), image->GetHeight()));
    // PaintTo draws the frame too: the client area is placed at the bitmap's origin.
    const TPoint client = GetClientOrigin();
    RECT frame;
    GetWindowRect(GetHandle(), &frame);
    // The offset is zero or negative: with the client area at (104, 130) and the frame at (100,
    // 100) painting starts at (-4, -30), so border and caption fall outside the bitmap.
    PaintTo(image->GetCanvas()->GetHandle(), frame.Left - client.X, frame.Top - client.Y);
    return image.release();
}

// The image is taken before BeginDoc, so a form that cannot be painted starts no print job; a
// failure after that aborts the job instead of ending it.
void TCustomForm::Print()
{
    std::unique_ptr<TBitmap> image(GetFormImage());
    TPrinter* printer = Printer();
    printer->BeginDoc();
    try {
        TCanvas* canvas = printer->GetCanvas();
        // Scaling by the ratio of the resolutions keeps the size seen on screen: with
        // ScreenLogPixels at 96 and a printer at 600 dots per inch, 480 pixels become 3000 dots,
        // five inches in both cases.
        const Integer dpiX = GetDeviceCaps(canvas->GetHandle(), LOGPIXELSX);
        const Integer dpiY = GetDeviceCaps(canvas->GetHandle(), LOGPIXELSY);
        canvas->StretchDraw(Rect(0, 0, MulDiv(image->GetWidth(), dpiX, ScreenLogPixels),
                                 MulDiv(image->GetHeight(), dpiY, ScreenLogPixels)),
                            image.get());
    } catch (...) {
        printer->Abort();
        throw;
    }
    printer->EndDoc();
}

void TCustomForm::DoCreate()
{
    if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy()
{
    if (OnDestroy) OnDestroy(this);
}

void TCustomForm::DoShow()
{
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide()
{
    if (OnHide) OnHide(this);
}

void TCustomForm::Activate()
{
    if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate()
{
    if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::Paint()
{
    if (OnPaint) OnPaint(this);
}

// The canvas borrows the caller's DC for the length of Paint. Both ways out take the handle off
// before unlocking, since the DC is not the canvas's to keep and may be invalid once this returns.
void TCustomForm::PaintWindow(HDC DC)
{
    canvas_->Lock();
    canvas_->SetHandle(DC);
    try {
        Paint();
    } catch (...) {
        canvas_->SetHandle(nullptr);
        canvas_->Unlock();
        throw;
    }
    canvas_->SetHandle(nullptr);
    canvas_->Unlock();
}

// Clears every pointer this form holds to the departing component. For components the form does
// not own this relies on FreeNotification, which SetMenuRef and SetActiveOleControl call.
void TCustomForm::Notification(TComponent* AComponent, TOperation Operation)
{
    TScrollingWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove) {
        if (AComponent == activeControl_) activeControl_ = nullptr;
        if (AComponent == activeOleControl_) activeOleControl_ = nullptr;
        if (AComponent == focusedControl_) focusedControl_ = nullptr;
        if (AComponent && AComponent == menuComponent_) {
            menu_ = nullptr;
            menuComponent_ = nullptr;
        }
    }
}

void TCustomForm::SetActiveOleControl(TWinControl* Control)
{
    activeOleControl_ = Control;
    if (Control) Control->FreeNotification(this);
}

// Menu and AsComponent have to be the same object: the second is what gets compared and registered
// for notification. The old menu's registration is dropped before the new one is made, and null
// for both clears the menu.
void TCustomForm::SetMenuRef(TMainMenu* Menu, TComponent* AsComponent)
{
    if (menuComponent_ == AsComponent) return;
    if (menuComponent_) menuComponent_->RemoveFreeNotification(this);
    menu_ = Menu;
    menuComponent_ = AsComponent;
    if (AsComponent) AsComponent->FreeNotification(this);
}

// The menu has precedence over the action lists, and the lists are asked in component order; the
// first to take the key ends the search.
bool TCustomForm::IsShortCut(TWMKey& Message)
{
    if (menuComponent_ && plat::MenuIsShortCut(menuComponent_, Message)) return true;
    // Then the shortcuts of the form's actions.
    for (Integer i = 0; i < GetComponentCount(); ++i)
        if (auto* list = dynamic_cast<TCustomActionList*>(GetComponent(i)); list && list->IsShortCut(Message))
            return true;
    return false;
}

namespace {

// Calls f on every control inside parent, depth first, until f answers true.
template <class F>
bool AnyControl(TWinControl* parent, F&& f)
{
    for (Integer i = 0; i < parent->GetControlCount(); ++i) {
        TControl* c = parent->GetControls(i);
        if (f(c)) return true;
        // A windowed control is a TWinControl: asked of the control rather than of the
        // type system, which costs more than the rest of the walk (every idle walks
        // every control once per action).
        if (c->IsWindowed() && AnyControl(static_cast<TWinControl*>(c), f)) return true;
    }
    return false;
}

} // namespace

void TCustomForm::UpdateActions()
{
    InitiateAction();
    // The callback answers false each time so that the walk reaches every control. A hidden
    // control is not updated itself, but the walk still goes into its children.
    AnyControl(this, [](TControl* c) {
        if (c->GetVisible()) c->InitiateAction();
        return false;
    });
}

// Asks the active control first, then the form, then the other visible controls, and stops at the
// first that takes the action. The active control is left out of the walk because it has already
// declined.
bool TCustomForm::OfferAction(TBasicAction* Action, bool Update)
{
    auto takes = [Action, Update](TControl* c) { return Update ? c->UpdateAction(Action) : c->ExecuteAction(Action); };
    if (activeControl_ && takes(activeControl_)) return true;
    if (takes(this)) return true;
    return AnyControl(this, [&](TControl* c) { return c != activeControl_ && c->GetVisible() && takes(c); });
}

void TCustomForm::CreateParams(TCreateParams& Params)
{
    TScrollingWinControl::CreateParams(Params);
    const bool child = GetParent() || GetParentWindow();
    if (child) {
        // A form placed in another control keeps the caption and borders of its border
        // style, by which it is moved and sized inside that control; a docked form has
        // none (its dock site lays it out).
        const bool docked = GetHostDockSite() || (GetParent() && GetParent()->GetDockSite());
        // A docked form, or one placed in a bare parent window, keeps just the inherited styles
        // and gets no caption or border.
        if (!GetParent() || docked) return;
        Params.Style |= WS_CLIPSIBLINGS;
    } else {
        Params.Style &= ~(WS_CHILD | WS_GROUP | WS_TABSTOP);
        Params.Style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        // ShowModal sets the owner on an existing window. Naming it here as well keeps the form
        // above its owner if the window is made again while the modal loop runs.
        Params.WndParent = modalOwner_ && IsWindow(modalOwner_) ? modalOwner_ : nullptr;
    }
    switch (borderStyle_) {
    case bsNone:
        // WS_POPUP and WS_CHILD exclude each other, so a form inside another control does not get
        // the popup style; the dialog case below makes the same distinction.
        if (!child) Params.Style |= WS_POPUP;
        break;
    case bsSingle: Params.Style |= WS_CAPTION; break;
    case bsSizeable: Params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
        Params.Style |= (child ? 0u : UINT(WS_POPUP)) | WS_CAPTION;
        Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        break;
    case bsToolWindow:
        Params.Style |= WS_CAPTION;
        Params.ExStyle |= WS_EX_TOOLWINDOW;
        break;
    case bsSizeToolWin:
        Params.Style |= WS_CAPTION | WS_THICKFRAME;
        Params.ExStyle |= WS_EX_TOOLWINDOW;
        break;
    }
    if (borderStyle_ != bsNone) {
        if (borderIcons_.Contains(biSystemMenu)) Params.Style |= WS_SYSMENU;
        if (borderStyle_ == bsSingle || borderStyle_ == bsSizeable) {
            if (borderIcons_.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
            if (borderIcons_.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
        }
        if (borderStyle_ == bsDialog && borderIcons_.Contains(biHelp)) Params.ExStyle |= WS_EX_CONTEXTHELP;
    }
    if (child) return;
    if (formStyle_ == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
    if (alphaBlend_) Params.ExStyle |= WS_EX_LAYERED;
    Params.WindowClass.style = CS_DBLCLKS;
}

// A layered window stays unseen until its opacity has been set, and that is not part of the
// creation parameters, so each new window needs this call.
void TCustomForm::CreateWnd()
{
    TScrollingWinControl::CreateWnd();
    UpdateLayered();
}

// The style bit has to be on before the opacity can be set. Taking the bit off is enough to make
// the window opaque again, while alphaBlendValue_ stays stored for the next time.
void TCustomForm::UpdateLayered()
{
    if (!HandleAllocated()) return;
    LONG ex = GetWindowLong(GetHandle(), GWL_EXSTYLE);
    if (alphaBlend_) {
        if (!(ex & WS_EX_LAYERED)) SetWindowLong(GetHandle(), GWL_EXSTYLE, ex | LONG(WS_EX_LAYERED));
        SetLayeredWindowAttributes(GetHandle(), 0, alphaBlendValue_, LWA_ALPHA);
    } else if (ex & WS_EX_LAYERED) {
        SetWindowLong(GetHandle(), GWL_EXSTYLE, ex & ~LONG(WS_EX_LAYERED));
    }
}

void TCustomForm::SetAlphaBlend(bool Value)
{
    if (alphaBlend_ == Value) return;
    alphaBlend_ = Value;
    UpdateLayered();
}

void TCustomForm::SetAlphaBlendValue(Byte Value)
{
    if (alphaBlendValue_ == Value) return;
    alphaBlendValue_ = Value;
    UpdateLayered();
}

// Creates the icon on first request, so a form that was never given one returns an empty icon and
// not null.
TIcon* TCustomForm::GetIcon() const
{
    if (!icon_) const_cast<TCustomForm*>(this)->icon_ = std::make_unique<TIcon>();
    return icon_.get();
}

void TCustomForm::SetIcon(TIcon* Value) { GetIcon()->Assign(Value); }

void TCustomForm::SetBorderStyle(TFormBorderStyle Value)
{
    if (borderStyle_ == Value) return;
    borderStyle_ = Value;
    RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value)
{
    if (borderIcons_ == Value) return;
    borderIcons_ = Value;
    RecreateWnd();
}

// Moves an existing window into or out of the top-most group without making it again; CreateParams
// gives the same result for a window created later.
void TCustomForm::SetFormStyle(TFormStyle Value)
{
    if (formStyle_ == Value) return;
    formStyle_ = Value;
    if (HandleAllocated())
        SetWindowPos(GetHandle(), Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// A visible window is asked directly, since the user may have changed its state. Otherwise the
// stored value counts, which is the state the form will take when shown.
TWindowState TCustomForm::GetWindowState() const
{
    if (const_cast<TCustomForm*>(this)->HandleAllocated() && IsWindowVisible(const_cast<TCustomForm*>(this)->GetHandle())) {
        HWND h = const_cast<TCustomForm*>(this)->GetHandle();
        if (IsIconic(h)) return wsMinimized;
        if (IsZoomed(h)) return wsMaximized;
        return wsNormal;
    }
    return windowState_;
}

void TCustomForm::SetWindowState(TWindowState Value)
{
    windowState_ = Value;
    if (HandleAllocated() && GetShowing()) {
        // Indexed by the state, so the order has to follow the enumeration: normal, minimised,
        // maximised. For a form not showing, the state is merely stored and CMShowingChanged
        // applies it.
        static const Integer cmds[] = {SW_RESTORE, SW_MINIMIZE, SW_MAXIMIZE};
        ShowWindow(GetHandle(), cmds[Value]);
    }
}

// Handles the centred positions only; every other setting returns before the clamping, so its
// coordinates stay as they are. Centring over a form falls back to the screen when there is no
// such form or it is this one.
void TCustomForm::PlaceOnScreen()
{
    TRect area = Screen ? Screen->GetWorkAreaRect() : Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    Integer x = left_, y = top_;
    auto center = [&](const TRect& r) {
        x = r.Left + (r.Width() - width_) / 2;
        y = r.Top + (r.Height() - height_) / 2;
    };
    switch (position_) {
    case poScreenCenter:
        center(Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
        break;
    case poDesktopCenter:
        center(Screen ? Screen->GetDesktopRect() : area);
        break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
        TCustomForm* over = nullptr;
        if (position_ == poOwnerFormCenter) over = dynamic_cast<TCustomForm*>(GetOwner());
        if (!over && Application) over = Application->GetMainForm();
        if (over && over != this) center(over->GetBoundsRect());
        else center(Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
        break;
    }
    default:
        return;
    }
    // With a work area of 0 to 1024 and a width of 320, x = 900 becomes 704. The lower limit is
    // applied last, so a form larger than the area keeps its top left corner in view and runs over
    // on the right and below.
    x = Max(area.Left, Min(x, area.Right - width_));
    y = Max(area.Top, Min(y, area.Bottom - height_));
    SetBounds(x, y, width_, height_);
}

// OnShow runs before the form is placed and appears, so a size changed in the handler is the one
// that gets centred. If the handler throws, fsShowing is taken off again and the window is not
// shown.
void TCustomForm::CMShowingChanged(TMessage&)
{
    HWND h = GetHandle();
    if (GetShowing()) {
        formState_ += fsShowing;
        try {
            // A window made again for new styles is the same form still on screen.
            if (!recreating_) DoShow();
        } catch (...) {
            formState_ -= fsShowing;
            throw;
        }
        formState_ -= fsShowing;
        PlaceOnScreen();
        static const Integer cmds[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
        ShowWindow(h, cmds[windowState_]);
        formState_ += fsVisible;
    } else {
        formState_ -= fsVisible;
        DoHide();
        // OnHide may have destroyed the window, so the handle taken at the start is tested again.
        if (IsWindow(h)) ShowWindow(h, SW_HIDE);
        if (active_) SetActive(false);
    }
}

// AfterConstruction first, so that OnCreate has run before OnShow can. BringToFront also raises a
// form that was already visible.
void TCustomForm::Show()
{
    AfterConstruction();
    SetVisible(true);
    BringToFront();
}

void TCustomForm::SetFocus()
{
    if (!active_) {
        if (!(GetVisible() && GetEnabled())) throw EInvalidOperation("Cannot focus a disabled or invisible window");
        SetWindowFocus();
    }
}

void TCustomForm::SetWindowFocus()
{
    HWND focus = activeControl_ ? activeControl_->GetHandle() : GetHandle();
    if (!focus) return;
    ::SetFocus(focus);
    // activeControl_ is read again here because the messages of the ::SetFocus call can already
    // have moved it. A container that passes focus on hands it to a child, but only if the screen
    // still names that container as the active control.
    if (Screen && activeControl_ && Screen->GetActiveControl() == activeControl_ &&
        activeControl_->GetControlCount() > 0 && activeControl_->PassesFocusOn())
        activeControl_->SelectFirst();
}

// Deactivation keeps activeControl_, so the next activation returns there. ownWindowFocused_ marks
// that the form's own window had the focus; without it, coming back to such a form would push the
// focus into its first control.
void TCustomForm::SetActive(bool Value)
{
    active_ = Value;
    if (Value) {
        if (!activeControl_ && !ownWindowFocused_ && !GetComponentState().Contains(csDesigning))
            activeControl_ = FindNextControl(nullptr, true, true, false);
        SetWindowFocus();
    }
}

void TCustomForm::WMActivate(TWMActivate& Message)
{
    if (formStyle_ != fsMDIForm) SetActive(Message.Active != WA_INACTIVE);
    if (Message.Active != WA_INACTIVE) formState_ += fsActivated;
}

// Accepts null or a focusable control of this form, not the form itself. While the form loads,
// CanFocus is not required and no focus is set. An inactive form just remembers the control, and
// SetActive focuses it later.
void TCustomForm::SetActiveControl(TWinControl* Control)
{
    if (activeControl_ == Control) return;
    if (Control && !(Control != static_cast<TWinControl*>(this) && GetParentForm(Control) == this &&
                     (GetComponentState().Contains(csLoading) || Control->CanFocus())))
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    activeControl_ = Control;
    if (!GetComponentState().Contains(csLoading) && active_) SetWindowFocus();
}

// An active form gets the focus moved by SetActiveControl itself. For an inactive one that call
// just records the control, and SetFocus then brings the focus to it.
void TCustomForm::FocusControl(TWinControl* Control)
{
    bool wasActive = active_;
    SetActiveControl(Control);
    if (!wasActive) SetFocus();
}

// With Removing set, focusedControl_ moves up to the parent of the departing control, so that the
// exit walk in SetFocusedControl does not start from a control that is going away.
void TCustomForm::DefocusControl(TWinControl* Control, bool Removing)
{
    if (Removing && focusedControl_ && Control->ContainsControl(focusedControl_))
        focusedControl_ = Control->GetParent();
    if (activeControl_ && Control->ContainsControl(activeControl_)) SetActiveControl(nullptr);
    // The screen may still name a control that goes (when this form had let go of it
    // without taking the focus itself, as an inactive form does): it names none then.
    if (Removing && Screen && Screen->activeControl_ && Control->ContainsControl(Screen->activeControl_))
        Screen->activeControl_ = nullptr;
}

// Records the new focus, then tells the world in a fixed order: the old form is deactivated, this
// one activated, controls are left from the inside out and entered from the outside in. Each
// message can run a handler that moves the focus again; the nested call then completes its own
// walk and this one returns false at once.
bool TCustomForm::SetFocusedControl(TWinControl* Control)
{
    ++FocusCount();
    ownWindowFocused_ = Control == static_cast<TWinControl*>(this);
    activeControl_ = ownWindowFocused_ ? nullptr : Control;
    if (Screen) {
        Screen->SetActiveState(this, Control);
        // Moves the form to the front, so customForms_ runs from the most recently focused form to
        // the least. An index into the screen's forms therefore does not keep naming the same
        // form.
        auto& v = Screen->customForms_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        v.insert(v.begin(), this);
    }
    // A second call for a control whose focus change is still under way goes no further than the
    // records above. The local object takes the flag off on every way out, including the early
    // returns and exceptions.
    if (Control->GetControlState().Contains(csFocusing)) return false;
    Control->controlState_ += csFocusing;
    struct Clear {
        TWinControl* c;
        ~Clear() { c->controlState_ -= csFocusing; }
    } clear{Control};
    if (Screen && Screen->focusedForm_ != this) {
        if (TCustomForm* old = Screen->focusedForm_) {
            HWND h = old->HandleAllocated() ? old->GetHandle() : nullptr;
            // Cleared before the message goes out, so a nested focus change does not deactivate
            // the old form a second time.
            Screen->focusedForm_ = nullptr;
            if (h && !SendFocusMessage(h, CM_DEACTIVATE)) return false;
        }
        Screen->focusedForm_ = this;
        if (!SendFocusMessage(GetHandle(), CM_ACTIVATE)) return false;
    }
    if (!focusedControl_) focusedControl_ = this;
    // Take edit A in panel P and edit B in panel Q: going from A to B leaves A, then P, and stops
    // at the form, which contains B; then it enters Q and B. focusedControl_ is updated before
    // each message, so a nested call continues from the right place.
    if (focusedControl_ != Control) {
        // Leave every control up to the common parent, innermost first...
        while (focusedControl_ && !focusedControl_->ContainsControl(Control)) {
            HWND h = focusedControl_->GetHandle();
            focusedControl_ = focusedControl_->GetParent();
            if (!SendFocusMessage(h, CM_EXIT)) return false;
        }
        // ...then enter every control down to the new one, outermost first.
        while (focusedControl_ != Control) {
            // Climbs from the target to the child directly below focusedControl_, and so finds the
            // next level to enter on each round.
            TWinControl* t = Control;
            while (t->GetParent() != focusedControl_) t = t->GetParent();
            focusedControl_ = t;
            if (!SendFocusMessage(t->GetHandle(), CM_ENTER)) return false;
        }
        for (TWinControl* p = Control->GetParent(); p; p = p->GetParent())
            if (auto* s = dynamic_cast<TScrollingWinControl*>(p)) s->AutoScrollInView(Control);
        Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
    }
    return true;
}

// GetKeyState is negative while a key is held, so >= 0 means it is up. Tab moves through the
// form's tab stops, backwards with Shift; arrow keys move among the siblings of the active control
// whether or not they are tab stops. Keys pressed with Alt, and Tab with Ctrl, take the inherited
// path.
void TCustomForm::CMDialogKey(TCMDialogKey& Message)
{
    if (GetKeyState(VK_MENU) >= 0) {
        switch (Message.CharCode) {
        case VK_TAB:
            if (GetKeyState(VK_CONTROL) >= 0) {
                SelectNext(activeControl_, GetKeyState(VK_SHIFT) >= 0, true);
                Message.Result = 1;
                return;
            }
            break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            if (activeControl_ && activeControl_->GetParent()) {
                activeControl_->GetParent()->SelectNext(activeControl_, Message.CharCode == VK_RIGHT || Message.CharCode == VK_DOWN,
                                                        false);
                Message.Result = 1;
            }
            return;
        default:
            break;
        }
    }
    TScrollingWinControl::Dispatch(reinterpret_cast<TMessage&>(Message));
}

bool TCustomForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::DoClose(TCloseAction& Action)
{
    if (OnClose) OnClose(this, Action);
}

// A modal form just gets a result here; the loop in ShowModal notices it and CloseModal asks
// CloseQuery, so the user is not asked twice.
void TCustomForm::Close()
{
    if (formState_.Contains(fsModal)) {
        modalResult_ = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    // For the main form every action except caNone ends the program, caMinimize and caFree
    // included.
    if (Application && Application->GetMainForm() == this) {
        Application->Terminate();
        return;
    }
    switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    default: break;
    }
}

// Posting lets the handler that called this finish before ProcessMessage frees the form. Without a
// window no message can reach it, so the form is deleted on the spot and the caller must not touch
// it afterwards.
void TCustomForm::Release()
{
    if (HandleAllocated()) PostMessage(GetHandle(), CM_RELEASE, 0, 0);
    else {
        BeforeDestruction();
        delete this;
    }
}

// Starts from caNone, so a refused CloseQuery and an OnClose that chooses caNone end alike: the
// result goes back to mrNone and the modal loop continues. With caFree the form is just queued for
// release and lives on until a later turn of a message loop.
void TCustomForm::CloseModal()
{
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    switch (action) {
    case caNone: modalResult_ = mrNone; break;
    case caFree: Release(); break;
    default: break;
    }
}

// Runs its own message loop until modalResult_ is set and accepted. The form has to be hidden,
// enabled and not modal already; everything changed on the way in is undone by restore, on success
// and on an exception alike.
Integer TCustomForm::ShowModal()
{
    if (GetVisible() || !GetEnabled() || formState_.Contains(fsModal) || formStyle_ == fsMDIChild)
        throw EInvalidOperation("Cannot make a visible window modal");
    if (!Application) throw EInvalidOperation("The application is not started: no modal loop can run");
    AfterConstruction();
    // A control that holds the mouse capture would go on receiving the mouse input meant for the
    // dialog, so its operation is cancelled first.
    if (HWND cap = GetCapture()) SendMessage(cap, WM_CANCELMODE, 0, 0);
    ReleaseCapture();
    formState_ += fsModal;
    HWND activeWindow = GetActiveWindow();
    if (!GetParent() && !GetParentWindow() && activeWindow && !GetWindow(GetHandle(), GW_OWNER)) {
        // An owner has to be a top-level window, hence the root of the active one. Being owned
        // keeps the dialog above that window.
        HWND owner = GetAncestor(activeWindow, GA_ROOT);
        SetWindowLongPtr(GetHandle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
        // Refused when the active window is this form or one it owns.
        if (GetWindow(GetHandle(), GW_OWNER) == owner) modalOwner_ = owner;
    }
    // The front of the list is the innermost modal form's saved value, so nested dialogs unwind in
    // order. Making this form the focused one beforehand means SetFocusedControl sends no
    // activation messages for it, which is why CM_ACTIVATE and CM_DEACTIVATE are sent by hand
    // below.
    if (Screen) Screen->saveFocusedList_.insert(Screen->saveFocusedList_.begin(), Screen->focusedForm_);
    if (Screen) Screen->focusedForm_ = this;
    // Has to happen before Show: the form is still hidden and is therefore passed over, while
    // every other visible window is disabled.
    std::vector<HWND> disabled = DisableTaskWindows(nullptr);
    Application->modalForms_.push_back(this);
    TModalResult result = mrNone;
    auto restore = [&]() {
        auto& m = Application->modalForms_;
        m.erase(std::remove(m.begin(), m.end(), this), m.end());
        // The other windows are enabled before one of them is activated further down, because a
        // disabled window cannot take the activation.
        EnableTaskWindows(disabled);
        if (Screen && !Screen->saveFocusedList_.empty()) {
            TCustomForm* saved = Screen->saveFocusedList_.front();
            Screen->saveFocusedList_.erase(Screen->saveFocusedList_.begin());
            auto& forms = Screen->customForms_;
            // The saved form may have been freed during the loop, so its pointer is only compared
            // with the living forms and not used unless found there.
            Screen->focusedForm_ = std::find(forms.begin(), forms.end(), saved) != forms.end() ? saved : nullptr;
        }
        if (activeWindow && IsWindow(activeWindow)) SetActiveWindow(activeWindow);
        if (modalOwner_) {
            modalOwner_ = nullptr;
            if (HandleAllocated()) SetWindowLongPtr(GetHandle(), GWLP_HWNDPARENT, 0);
        }
        formState_ -= fsModal;
    };
    try {
        Show();
        try {
            SendMessage(GetHandle(), CM_ACTIVATE, 0, 0);
            // Any result set while the form was being shown and activated is discarded here; just
            // what the loop produces counts.
            modalResult_ = mrNone;
            do {
                Application->HandleMessage();
                // When the program ends the form closes without asking CloseQuery. In the other
                // case CloseModal may put the result back to mrNone, and the loop goes on.
                if (Application->GetTerminated()) modalResult_ = mrCancel;
                else if (modalResult_ != mrNone) CloseModal();
            } while (modalResult_ == mrNone);
            // Copied before the messages below and Hide, whose handlers could still change
            // modalResult_.
            result = modalResult_;
            SendMessage(GetHandle(), CM_DEACTIVATE, 0, 0);
            // If another window is active by now, restore must not pull the activation back to the
            // one that had it before.
            if (GetActiveWindow() != GetHandle()) activeWindow = nullptr;
        } catch (...) {
            Hide();
            throw;
        }
        Hide();
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return result;
}

void TCustomForm::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_PARENTBIDIMODECHANGED:
        if (!GetParent()) {
            // A form without a parent follows the application's direction as long as its parent
            // flag is set; the flag is set again after the change so that later ones are followed
            // too.
            if (GetParentBiDiMode() && Application) {
                SetBiDiMode(Application->GetBiDiMode());
                SetParentBiDiMode(true);
            }
            return;
        }
        TScrollingWinControl::Dispatch(Message);
        return;
    case WM_ACTIVATE:
        WMActivate(MessageAs<TWMActivate>(Message));
        return;
    case WM_CLOSE:
        Close();
        return;
    case WM_FONTCHANGE:
        // Fonts were added or removed: the screen's list is made again and the controls
        // that list fonts hear of it.
        if (Screen) Screen->ResetFonts();
        NotifyControls(CM_FONTCHANGE);
        return;
    case WM_PAINT:
        controlState_ += csCustomPaint;
        try {
            TScrollingWinControl::Dispatch(Message);
        } catch (...) {
            controlState_ -= csCustomPaint;
            throw;
        }
        controlState_ -= csCustomPaint;
        return;
    case WM_SIZE:
        // Only a window on screen tells the state: the sizes a hidden window hears (when
        // it is made, when it is placed) must not undo a state set before showing.
        if (IsWindowVisible(GetHandle())) {
            if (Message.WParam == SIZE_MAXIMIZED) windowState_ = wsMaximized;
            else if (Message.WParam == SIZE_MINIMIZED) windowState_ = wsMinimized;
            else if (Message.WParam == SIZE_RESTORED) windowState_ = wsNormal;
        }
        TScrollingWinControl::Dispatch(Message);
        return;
    case WM_GETMINMAXINFO: {
        DefaultHandler(Message);
        auto* mm = reinterpret_cast<MINMAXINFO*>(Message.LParam);
        TSizeConstraints* c = GetConstraints();
        // The default limits are filled in first and replaced one by one; a constraint of 0 means
        // no limit and leaves the default in place.
        if (mm) {
            if (c->GetMinWidth() > 0) mm->ptMinTrackSize.X = c->GetMinWidth();
            if (c->GetMinHeight() > 0) mm->ptMinTrackSize.Y = c->GetMinHeight();
            if (c->GetMaxWidth() > 0) mm->ptMaxTrackSize.X = c->GetMaxWidth();
            if (c->GetMaxHeight() > 0) mm->ptMaxTrackSize.Y = c->GetMaxHeight();
        }
        return;
    }
    case CM_SHOWINGCHANGED:
        CMShowingChanged(Message);
        return;
    case CM_DIALOGKEY:
        CMDialogKey(MessageAs<TCMDialogKey>(Message));
        return;
    case CM_ACTIVATE:
        Activate();
        return;
    case CM_DEACTIVATE:
        Deactivate();
        return;
    case CM_RELEASE:
        // Freed by the application's loop, outside any of the form's own handlers.
        return;
    case CM_ACTIONEXECUTE:
    case CM_ACTIONUPDATE:
        Message.Result = OfferAction(reinterpret_cast<TBasicAction*>(Message.LParam), Message.Msg == CM_ACTIONUPDATE);
        return;
    case CM_TEXTCHANGED:
        TScrollingWinControl::Dispatch(Message);
        return;
    default:
        TScrollingWinControl::Dispatch(Message);
        return;
    }
}

// ---- THintWindow ----------------------------------------------------------------------

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner)
{
    color_ = clInfoBk;
    GetBrush()->SetColor(color_);
    SetParentColor(false);
    if (Screen) GetCanvas()->GetFont()->Assign(Screen->GetHintFont());
    GetFont()->Assign(Screen ? Screen->GetHintFont() : GetFont());
    visible_ = false;
}

void THintWindow::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    Params.Style = WS_POPUP | WS_BORDER;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    Params.WndParent = nullptr;
    Params.WindowClass.style |= CS_SAVEBITS;
}

// Measures with the same font and wrapping flags as Paint, so the lines break at the same places
// in both. A text 100 pixels wide gives a rectangle 106 wide. The old font goes back into the DC
// before it is released.
TRect THintWindow::CalcHintRect(Integer MaxWidth, const String& AHint)
{
    RECT r = Rect(0, 0, MaxWidth, 0);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetFont()->GetHandle());
    DrawText(dc, AHint.c_str(), Integer(AHint.size()), &r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    r.Right += 6;
    r.Bottom += 2;
    return r;
}

void THintWindow::ActivateHint(TRect Rect, const String& AHint)
{
    SetText(AHint);
    TSize screen = plat::CurrentBackend().ScreenSize();
    // Right and bottom are corrected first, left and top last, so a hint larger than the screen
    // shows its beginning. On a screen 1024 wide, a rectangle from 900 to 1100 shifts by -76 to
    // end at 1024.
    if (Rect.Right > screen.cx) OffsetRect(Rect, screen.cx - Rect.Right, 0);
    if (Rect.Bottom > screen.cy) OffsetRect(Rect, 0, screen.cy - Rect.Bottom);
    if (Rect.Left < 0) OffsetRect(Rect, -Rect.Left, 0);
    if (Rect.Top < 0) OffsetRect(Rect, 0, -Rect.Top);
    HWND h = GetHandle();
    SetWindowPos(h, HWND_TOPMOST, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
    UpdateBounds();
    Invalidate();
}

void THintWindow::ReleaseHandle() { DestroyHandle(); }

void THintWindow::Dispatch(TMessage& Message)
{
    // Lets the mouse through to the window below. Otherwise the hint itself would come under the
    // pointer, the control it belongs to would lose the mouse, and the hint would be cancelled.
    if (Message.Msg == WM_NCHITTEST) {
        Message.Result = HTTRANSPARENT;
        return;
    }
    TCustomControl::Dispatch(Message);
}

void THintWindow::Paint()
{
    // The text starts 3 pixels in and may take the rest of the width CalcHintRect gave it
    // (its width plus 6, less the border): taken in on the right as well, the last
    // character of a hint would wrap out of sight.
    RECT r = GetClientRect();
    r.Left += 3;
    r.Top += 1;
    TCanvas* c = GetCanvas();
    c->GetFont()->Assign(GetFont());
    c->GetFont()->SetColor(clInfoText);
    c->GetBrush()->SetStyle(bsClear);
    String text = text_;
    HDC dc = c->GetHandle();
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, text.c_str(), Integer(text.size()), &r, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}

// ---- TScreen ----------------------------------------------------------------------------

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner)
{
    NONCLIENTMETRICS m;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, &m, 0);
    // Carries over name, height and, of the styles, bold alone.
    auto makeFont = [](const LOGFONT& lf) {
        auto f = std::make_unique<TFont>();
        f->SetName(lf.lfFaceName);
        f->SetHeight(lf.lfHeight);
        if (lf.lfWeight >= FW_BOLD) f->SetStyle(TFontStyles{fsBold});
        return f;
    };
    hintFont_ = makeFont(m.lfStatusFont);
    hintFont_->SetColor(clInfoText);
    iconFont_ = makeFont(m.lfMessageFont);
    menuFont_ = makeFont(m.lfMenuFont);
    struct Stock {
        TCursor cursor;
        const char* id;
    };
    const Stock stock[] = {
        {crDefault, IDC_ARROW}, {crArrow, IDC_ARROW}, {crCross, IDC_CROSS}, {crIBeam, IDC_IBEAM},
        {crSizeNESW, IDC_SIZENESW}, {crSizeNS, IDC_SIZENS}, {crSizeNWSE, IDC_SIZENWSE},
        {crSizeWE, IDC_SIZEWE}, {crUpArrow, IDC_UPARROW}, {crHourGlass, IDC_WAIT}, {crNo, IDC_NO},
        {crAppStart, IDC_APPSTARTING}, {crHelp, IDC_HELP}, {crHandPoint, IDC_HAND}, {crSizeAll, IDC_SIZEALL},
    };
    for (const Stock& s : stock) cursors_[s.cursor] = LoadCursor(nullptr, s.id);
    // The framework's own cursors: distinct shapes the back end may draw its own way.
    for (TCursor c : {crDrag, crNoDrop, crHSplit, crVSplit, crMultiDrag, crSQLWait}) {
        // Without a colour bitmap the mask holds two 32 by 32 halves, one above the other, hence a
        // height of 64. CreateIconIndirect copies it, so the bitmap can be deleted straight after.
        HBITMAP mask = CreateBitmap(32, 64, 1, 1, nullptr);
        ICONINFO info;
        info.fIcon = false;
        info.hbmMask = mask;
        cursors_[c] = CreateIconIndirect(&info);
        DeleteObject(mask);
    }
}

TScreen::~TScreen()
{
    // Forms and data modules it owns leave its lists as they go: free them while the
    // lists still stand.
    DestroyComponents();
    for (TCursor c : {crDrag, crNoDrop, crHSplit, crVSplit, crMultiDrag, crSQLWait}) DestroyIcon(cursors_[c]);
}

void TScreen::AddForm(TCustomForm* Form)
{
    customForms_.push_back(Form);
}

void TScreen::RemoveForm(TCustomForm* Form)
{
    customForms_.erase(std::remove(customForms_.begin(), customForms_.end(), Form), customForms_.end());
    saveFocusedList_.erase(std::remove(saveFocusedList_.begin(), saveFocusedList_.end(), Form), saveFocusedList_.end());
    if (focusedForm_ == Form) focusedForm_ = nullptr;
    if (activeCustomForm_ == Form) {
        activeCustomForm_ = nullptr;
        activeControl_ = nullptr;
    }
    if (activeControl_ && GetParentForm(activeControl_) == Form) activeControl_ = nullptr;
}

// Both fields are written before either event fires, so a handler sees the new form together with
// its control.
void TScreen::SetActiveState(TCustomForm* Form, TWinControl* Control)
{
    bool formChanged = activeCustomForm_ != Form;
    bool controlChanged = activeControl_ != Control;
    activeCustomForm_ = Form;
    activeControl_ = Control;
    if (formChanged && OnActiveFormChange) OnActiveFormChange(this);
    if (controlChanged && OnActiveControlChange) OnActiveControlChange(this);
}

// Forms are told apart when asked: while a form is being constructed (when it joins the
// list) it is no TForm yet.
Integer TScreen::GetFormCount() const
{
    return Integer(std::count_if(customForms_.begin(), customForms_.end(),
                                 [](TCustomForm* f) { return dynamic_cast<TForm*>(f) != nullptr; }));
}

// The index counts only forms that are a TForm: in a list of a plain custom form, A and B, index 1
// gives B. A negative or too large index matches nothing and ends in the exception.
TForm* TScreen::GetForms(Integer Index) const
{
    Integer seen = 0;
    for (TCustomForm* f : customForms_)
        if (auto* form = dynamic_cast<TForm*>(f); form && seen++ == Index) return form;
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
}

TCustomForm* TScreen::GetCustomForms(Integer Index) const
{
    if (Index < 0 || Index >= GetCustomFormCount())
        throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    return customForms_[size_t(Index)];
}

TDataModule* TScreen::GetDataModules(Integer Index) const
{
    if (Index < 0 || Index >= GetDataModuleCount())
        throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    return dataModules_[size_t(Index)];
}

TForm* TScreen::GetActiveForm() const { return dynamic_cast<TForm*>(activeCustomForm_); }

void TScreen::SetCursor(TCursor Value)
{
    cursor_ = Value;
    plat::Record("cursor", CursorToString(Value));
    ::SetCursor(GetCursors(Value == crDefault ? crArrow : Value));
}

// An unknown index or an empty entry falls back to the default cursor. That entry has to exist,
// which the constructor and the refusal in SetCursors see to.
HCURSOR TScreen::GetCursors(Integer Index) const
{
    auto it = cursors_.find(Index);
    if (it != cursors_.end() && it->second) return it->second;
    return cursors_.at(crDefault);
}

// A null handle gives the index whatever the default cursor is at this moment; a later change of
// the default does not carry over.
void TScreen::SetCursors(Integer Index, HCURSOR Handle)
{
    if (Index == crDefault && !Handle) return;
    cursors_[Index] = Handle ? Handle : cursors_[crDefault];
}

Integer TScreen::GetWidth() const { return GetSystemMetrics(SM_CXSCREEN); }
Integer TScreen::GetHeight() const { return GetSystemMetrics(SM_CYSCREEN); }

TRect TScreen::GetWorkAreaRect() const
{
    RECT r;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

TRect TScreen::GetDesktopRect() const
{
    return Bounds(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                  GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

TStrings* TScreen::GetFonts()
{
    if (!fonts_) {
        // The enumeration's names without its metrics: measuring every face would load
        // each font, which a list of names never needs.
        auto* list = new TStringList();
        // Sorting and duplicate handling act while names are added, so both are set before the
        // loop.
        list->SetSorted(true);
        list->SetDuplicates(dupIgnore);
        for (const String& name : plat::FontFaceNames()) list->Add(name);
        fonts_.reset(list);
    }
    return fonts_.get();
}

// Frees the list, so a pointer obtained earlier from GetFonts must not be used after this; the
// next call to GetFonts builds a new one.
void TScreen::ResetFonts()
{
    fonts_.reset();
}

// The list is filled afresh on every call and holds one name at most; the same object is returned
// each time.
TStrings* TScreen::GetImes()
{
    if (!imes_)
        imes_ = std::make_unique<TStringList>();
    imes_->Clear();
    if (const String name = GetDefaultIme(); !name.empty())
        imes_->Add(name);
    return imes_.get();
}

String TScreen::GetDefaultIme() const { return plat::CurrentBackend().InputMethodName(); }

Integer TScreen::GetDefaultKbLayout() const
{
    const Cardinal locale = GetThreadLocale();
    // The locale fills both halves: 0x0409 gives 0x04090409.
    return Integer((locale << 16) | locale);
}

// ---- TApplication ------------------------------------------------------------------------

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner), icon_(std::make_unique<TIcon>())
{
    char path[4096];
    // readlink does not end the text with a zero, so one byte is kept free for it. On failure
    // exeName_ stays empty and so does the title.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n > 0) {
        path[n] = '\0';
        exeName_ = path;
    }
    // The title is the file name without its last extension: "/opt/tools/viewer.bin" gives
    // "viewer".
    String base = exeName_.substr(exeName_.find_last_of('/') == String::npos ? 0 : exeName_.find_last_of('/') + 1);
    size_t dot = base.find_last_of('.');
    title_ = dot == String::npos ? base : base.substr(0, dot);
    biDiMode_ = SysLocale.MiddleEast ? bdRightToLeft : bdLeftToRight;
}

void TApplication::SetBiDiMode(TBiDiMode Value)
{
    if (biDiMode_ == Value) return;
    biDiMode_ = Value;
    if (Screen)
        for (Integer i = 0; i < Screen->GetCustomFormCount(); ++i)
            Screen->GetCustomForms(i)->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
}

void TApplication::SetIcon(TIcon* Value)
{
    if (Value)
        icon_->Assign(Value);
    else
        icon_ = std::make_unique<TIcon>();
}

void TApplication::NormalizeTopMosts() { DoNormalizeTopMosts(false); }

void TApplication::NormalizeAllTopMosts() { DoNormalizeTopMosts(true); }

// Calls nest, and only the outermost one changes windows: NormalizeAllTopMosts inside
// NormalizeTopMosts does not add the main form. The level rises even without a screen, so every
// call needs its RestoreTopMosts.
void TApplication::DoNormalizeTopMosts(bool IncludeMain)
{
    if (topMostLevel_++ > 0 || !Screen)
        return;
    for (Integer i = 0; i < Screen->GetCustomFormCount(); ++i) {
        TCustomForm* form = Screen->GetCustomForms(i);
        if (!form->HandleAllocated() || (!IncludeMain && form == mainForm_))
            continue;
        const HWND wnd = form->GetHandle();
        if (IsWindowVisible(wnd) && (GetWindowLong(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST)) {
            topMostList_.push_back(wnd);
            SetWindowPos(wnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
}

// Works backwards through the list because each window made top-most lands above the ones before
// it; the window found first thus ends on top again. A call without a matching normalise is
// ignored.
void TApplication::RestoreTopMosts()
{
    if (topMostLevel_ == 0 || --topMostLevel_ > 0)
        return;
    // Windows that went in the meantime are skipped.
    for (auto it = topMostList_.rbegin(); it != topMostList_.rend(); ++it)
        if (IsWindow(*it))
            SetWindowPos(*it, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    topMostList_.clear();
}

bool TApplication::UseRightToLeftAlignment() const { return SysLocale.MiddleEast && biDiMode_ == bdRightToLeft; }

bool TApplication::UseRightToLeftReading() const { return SysLocale.MiddleEast && biDiMode_ != bdLeftToRight; }

TApplication::~TApplication()
{
    if (published_) plat::StopWindowPublishing();
    StopHintTimer();
    // Forms learn of their end before the owner tree frees them.
    for (Integer i = GetComponentCount() - 1; i >= 0; --i)
        if (auto* f = dynamic_cast<TCustomForm*>(GetComponent(i))) f->BeforeDestruction();
    DestroyComponents();
    if (handle_ && IsWindow(handle_)) DestroyWindow(handle_);
}

// Made on first use and again if the window was destroyed in the meantime. Its procedure answers 0
// to everything.
HWND TApplication::GetHandle()
{
    if (!handle_ || !IsWindow(handle_)) {
        handle_ = AllocateHWnd([](TMessage& m) { m.Result = 0; });
        SetWindowText(handle_, title_.c_str());
    }
    return handle_;
}

void TApplication::SetTitle(const String& Value)
{
    title_ = Value;
    if (handle_ && IsWindow(handle_)) SetWindowText(handle_, Value.c_str());
    if (published_) PublishWindow();
}

String TApplication::GetCurrentHelpFile() const
{
    const TCustomForm* active = Screen ? Screen->GetActiveCustomForm() : nullptr;
    return active && !active->GetHelpFile().empty() ? active->GetHelpFile() : helpFile_;
}

namespace {

// The help file with its folder: a bare name lies in the application directory.
String HelpFilePath(const String& FileName)
{
    if (FileName.empty() || !ExtractFilePath(FileName).empty()) return FileName;
    return plat::ApplicationDir() + FileName;
}

} // namespace

bool TApplication::HelpCommand(Integer Command, Integer Data)
{
    const String file = HelpFilePath(GetCurrentHelpFile());
    switch (Cardinal(Command)) {
    case HELP_CONTEXT:
    // Data goes through Cardinal first, so a negative context is not sign-extended to pointer
    // width: -1 becomes 4294967295.
    case HELP_CONTEXTPOPUP: return !file.empty() && plat::HtmlHelp(file, HH_HELP_CONTEXT, uintptr_t(Cardinal(Data)));
    case HELP_CONTENTS:
    case HELP_FINDER: return !file.empty() && plat::HtmlHelp(file, HH_DISPLAY_TOC, 0);
    case HELP_QUIT: return true;
    default: return false;
    }
}

bool TApplication::HelpContext(Integer Context) { return HelpCommand(HELP_CONTEXT, Context); }

bool TApplication::HelpJump(const String& JumpID)
{
    const String file = HelpFilePath(GetCurrentHelpFile());
    if (file.empty() || JumpID.empty()) return false;
    // A topic without an extension is taken for a page: "intro" becomes "intro.htm", while
    // "intro.html" stays as it is.
    const String page = ExtractFileExt(JumpID).empty() ? JumpID + ".htm" : JumpID;
    return plat::HtmlHelp(file + "::/" + page, HH_DISPLAY_TOPIC, 0);
}

void TApplication::SetPublishedName(const String& Value)
{
    publishedName_ = Value;
    if (published_) PublishWindow();
}

// The state callback holds its own reference to the atomic flag instead of this object, so it
// still works if it is called after the application has gone. SetTitle and SetPublishedName call
// this again to publish the new name.
void TApplication::PublishWindow()
{
    std::shared_ptr<std::atomic<bool>> iconic = iconic_;
    UpdateIconicState();
    // show and setForeground run on this thread (the loop's CheckSynchronize), maybe
    // after this object is gone: they reach the application through the global.
    plat::PublishMainWindow({publishedName_.empty() ? title_ : publishedName_, [iconic] { return iconic->load(); },
                             [](Integer cmd) {
                                 if (Application) Application->ShowForAnotherCopy(cmd);
                             },
                             [] {
                                 if (Application) Application->BringToFront();
                             }});
    published_ = true;
}

// Restore and Minimize deal with all the program's windows and fire their events; any other
// command goes to the main form's window alone.
void TApplication::ShowForAnotherCopy(Integer ShowCmd)
{
    if (ShowCmd == SW_RESTORE) Restore();
    else if (ShowCmd == SW_MINIMIZE) Minimize();
    else if (mainForm_ && mainForm_->HandleAllocated()) ShowWindow(mainForm_->GetHandle(), ShowCmd);
    UpdateIconicState();
}

void TApplication::UpdateIconicState()
{
    iconic_->store(GetMinimized());
}

// The class is checked before the cast, which has no check of its own. Reference is filled before
// FormCreated, so an OnCreate handler can already use the variable that names its form.
void TApplication::CreateForm(TClass InstanceClass, TComponent*& Reference)
{
    if (!InstanceClass || !InstanceClass->InheritsFrom(TComponent::StaticClass()))
        throw EInvalidCast("Application.CreateForm makes components, not %s",
                           {String(InstanceClass ? InstanceClass->Name : "nil")});
    auto* instance = static_cast<TComponent*>(CreateObject(InstanceClass, this));
    Reference = instance;
    FormCreated(instance);
}

void TApplication::FormCreated(TComponent* Instance)
{
    if (auto* form = dynamic_cast<TCustomForm*>(Instance)) {
        // The first TForm to arrive becomes the main form, and it does so before its OnCreate
        // runs, so a form created inside that handler cannot take its place. A custom form that is
        // no TForm leaves the place open.
        if (!mainForm_) mainForm_ = dynamic_cast<TForm*>(form);
        form->AfterConstruction();
    } else if (auto* module = dynamic_cast<TDataModule*>(Instance)) {
        module->AfterConstruction();
    }
}

// ---- data modules ----------------------------------------------------------------------

TDataModule::TDataModule(TComponent* AOwner) : TComponent(AOwner)
{
    if (Screen) Screen->dataModules_.push_back(this);
}

TDataModule::~TDataModule()
{
    BeforeDestruction();
    if (Screen) {
        auto& m = Screen->dataModules_;
        m.erase(std::remove(m.begin(), m.end(), this), m.end());
    }
}

void TDataModule::AfterConstruction()
{
    if (created_) return;
    created_ = true;
    if (OnCreate) OnCreate(this);
}

// destroyed_ is shared by an early call and the one from the destructor, so OnDestroy fires once,
// and only if the module was completed. An exception is reported here since it must not leave a
// destructor.
void TDataModule::BeforeDestruction()
{
    if (!destroyed_) {
        destroyed_ = true;
        Destroying();
        if (created_) {
            try {
                if (OnDestroy) OnDestroy(this);
            } catch (...) {
                if (Application) Application->HandleException(this);
            }
        }
    }
    TComponent::BeforeDestruction();
}

// Only compares the pointer, since the control is being destroyed. A cleared hintWindow_ makes
// ActivateHint create a new window next time.
void TApplication::ControlDestroyed(TControl* Control)
{
    if (mainForm_ == Control) mainForm_ = nullptr;
    if (hintControl_ == Control) {
        hintControl_ = nullptr;
        CancelHint();
    }
    if (hintWindow_ == Control) hintWindow_ = nullptr;
}

// An exception from a handler is reported and the loop goes on; ELoopStalled alone ends it.
void TApplication::Run()
{
    PublishWindow();
    if (mainForm_ && showMainForm_) mainForm_->Show();
    while (!terminated_) {
        try {
            HandleMessage();
        } catch (const plat::ELoopStalled&) {
            throw;
        } catch (...) {
            HandleException(this);
        }
    }
}

// Only queues the quit message. terminated_ becomes true when ProcessMessage takes it off the
// queue, so the calling handler still runs to its end.
void TApplication::Terminate()
{
    PostQuitMessage(0);
}

// Finds the nearest control at or above the window that has the key, so keys typed into a foreign
// window inside a control are offered to that control. A non-zero answer means the key is used up
// and is not dispatched. Nothing is offered while the mouse is captured.
bool TApplication::IsKeyMsg(TMsg& Msg)
{
    if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
    if (GetCapture()) return false;
    HWND wnd = Msg.hwnd;
    while (wnd && !IsVCLControl(wnd)) wnd = GetParent(wnd);
    if (!wnd) return false;
    return SendMessage(wnd, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

bool TApplication::IsHintMsg(TMsg& Msg)
{
    // A hint still on its way goes too: a press that opens a drop-down would otherwise
    // have the hint come up over the list.
    if (!hintActive_ && !hintTimer_) return false;
    switch (Msg.message) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_ACTIVATE: case WM_MOUSEWHEEL:
        CancelHint();
        break;
    default:
        break;
    }
    // The message is only observed: it cancels the hint and still goes on to its window.
    return false;
}

// Handles at most one message and returns false only when the queue was empty, which is what lets
// HandleMessage go idle. The steps that can use a message up are asked in a fixed order, and the
// first to take it keeps it from being dispatched.
bool TApplication::ProcessMessage(TMsg& Msg)
{
    if (!PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (Msg.message == WM_QUIT) {
        terminated_ = true;
        return true;
    }
    if (Msg.message == WM_NULL && !Msg.hwnd) {
        // Woken because another thread queued a call for this one.
        CheckSynchronize();
        return true;
    }
    bool handled = false;
    if (OnMessage) OnMessage(Msg, handled);
    if (handled || IsHintMsg(Msg) || IsKeyMsg(Msg) || plat::DragHandlesMessage(Msg)) return true;
    // Caught before dispatching, so the form is not deleted from within its own window procedure.
    // BeforeDestruction runs while the object still has its full class.
    if (Msg.message == CM_RELEASE) {
        if (auto* form = dynamic_cast<TCustomForm*>(FindControl(Msg.hwnd))) {
            form->BeforeDestruction();
            delete form;
            return true;
        }
    }
    TranslateMessage(&Msg);
    DispatchMessage(&Msg);
    if (Msg.message == WM_MOUSEMOVE || Msg.message == WM_NCMOUSEMOVE) {
        TControl* before = plat::MouseControl();
        plat::UpdateMouseControl();
        if (plat::MouseControl() != before) {
            hintControl_ = nullptr;
            // If a hint was showing, the next control's hint comes after the shorter pause. The
            // flag has to be read before CancelHint, which clears it.
            if (hintActive_) {
                CancelHint();
                StartHintTimer(hintShortPause_, true);
            } else {
                StartHintTimer(hintPause_, true);
            }
            hintControl_ = plat::MouseControl();
        }
    }
    return true;
}

void TApplication::ProcessMessages()
{
    TMsg msg;
    while (ProcessMessage(msg)) {
    }
}

void TApplication::HandleMessage()
{
    TMsg msg;
    bool handled;
    {
        // This loop waits when the queue is empty (Idle below), so its own peek is not
        // a handler waiting for time to pass.
        plat::WaitingLoopScope waits;
        handled = ProcessMessage(msg);
    }
    if (!handled) Idle(true);
}

// Brings hints, actions and the published window state up to date once the queue is empty. The
// forms are walked in a copy of the list, because an update handler that moves the focus reorders
// the original. The thread sleeps only if wait is set, OnIdle left done true and no queued call
// ran.
void TApplication::Idle(bool wait)
{
    plat::UpdateMouseControl();
    if (showHint_ && !plat::MouseControl()) CancelHint();
    TControl* c = plat::MouseControl();
    String h;
    for (; c; c = c->GetParent())
        if (!c->GetHint().empty()) {
            h = c->GetHint();
            break;
        }
    SetHint(GetLongHint(h));
    // The actions of the controls on screen come up to date.
    if (Screen)
        for (TCustomForm* f : std::vector<TCustomForm*>(Screen->customForms_))
            if (f->HandleAllocated() && IsWindowVisible(f->GetHandle()) && f->GetEnabled()) f->UpdateActions();
    bool done = true;
    try {
        if (OnIdle) OnIdle(this, done);
    } catch (const plat::ELoopStalled&) {
        throw;
    } catch (...) {
        HandleException(this);
    }
    FreeDeviceContexts();
    // Calls that were just run may have changed something, so the loop takes another turn before
    // it waits.
    if (CheckSynchronize()) done = false;
    UpdateIconicState();
    if (done && wait && !terminated_) WaitMessage();
}

void TApplication::SetHint(const String& Value)
{
    // Idle calls this on every pass, so an unchanged text has to stop here or the handler would
    // run each time.
    if (hint_ == Value) return;
    hint_ = Value;
    if (OnHint) {
        OnHint(this);
        return;
    }
    // Without a handler the hint goes to the controls that show hints (a status bar).
    THintAction action(nullptr);
    action.SetHint(Value);
    action.Execute();
}

bool TApplication::ExecuteAction(TBasicAction* Action)
{
    bool handled = false;
    if (OnActionExecute) OnActionExecute(Action, handled);
    return handled;
}

bool TApplication::UpdateAction(TBasicAction* Action)
{
    bool handled = false;
    if (OnActionUpdate) OnActionUpdate(Action, handled);
    return handled;
}

// Must be called from within a catch block: the bare throw raises the current exception again so
// that it can be sorted by type, and without one the program would end. The Exception pointer
// handed to OnException is valid only during the call.
void TApplication::HandleException(TObject* Sender)
{
    try {
        throw;
    } catch (const plat::ELoopStalled&) {
        throw;
    } catch (EAbort&) {
        // The silent exception.
    } catch (Exception& e) {
        if (OnException) OnException(Sender, &e);
        else ShowException(&e);
    } catch (std::exception& e) {
        Exception wrapped(e.what());
        if (OnException) OnException(Sender, &wrapped);
        else ShowException(&wrapped);
    } catch (...) {
        Exception wrapped("Unknown exception");
        if (OnException) OnException(Sender, &wrapped);
        else ShowException(&wrapped);
    }
}

void TApplication::ShowException(Exception* E)
{
    String msg = E->Message();
    // Adds a full stop after letters and digits, while a text that ends in '.', '!' or ')' stays
    // as it is. The Byte cast makes characters above 127 count as greater too, which a signed char
    // would not.
    if (!msg.empty() && Byte(msg.back()) > '.') msg += '.';
    MessageBox(msg.c_str(), title_.c_str(), MB_OK | MB_ICONSTOP);
}

Integer TApplication::MessageBox(const char* Text, const char* Caption, UINT Flags)
{
    HWND owner = GetActiveWindow();
    return ::MessageBox(owner, Text, Caption ? Caption : title_.c_str(), Flags);
}

void TApplication::Minimize()
{
    // Every form on the screen goes off it, a modal dialog over the main form too; the
    // active one goes last, so that the activation leaves the program.
    const HWND active = GetActiveWindow();
    std::vector<HWND> shown;
    for (Integer i = 0; Screen && i < Screen->GetCustomFormCount(); ++i) {
        TCustomForm* form = Screen->GetCustomForms(i);
        // A form inside another control goes off the screen with its parent and is not minimised
        // itself.
        if (!form->HandleAllocated() || form->GetParent()) continue;
        const HWND h = form->GetHandle();
        if (IsWindowVisible(h) && !IsIconic(h)) shown.push_back(h);
    }
    // Stable, so the other windows keep their order: with A active, A, B, C becomes B, C, A. The
    // handles were collected first because minimising sends messages that can reorder the form
    // list.
    std::stable_partition(shown.begin(), shown.end(), [active](HWND h) { return h != active; });
    for (HWND h : shown)
        if (IsWindow(h)) {
            ShowWindow(h, SW_MINIMIZE);
            minimizedForms_.push_back(h);
        }
    UpdateIconicState();
    if (OnMinimize) OnMinimize(this);
}

void TApplication::Restore()
{
    // The forms come back in the order they went, the one that was active last.
    const std::vector<HWND> minimized = std::move(minimizedForms_);
    minimizedForms_.clear();
    if (mainForm_ && mainForm_->HandleAllocated() && IsIconic(mainForm_->GetHandle()))
        ShowWindow(mainForm_->GetHandle(), SW_RESTORE);
    for (HWND h : minimized)
        if (IsWindow(h) && IsIconic(h)) ShowWindow(h, SW_RESTORE);
    // A modal form the desktop minimised (a dialog shown before any main form) comes back
    // too, the innermost last.
    for (TCustomForm* form : modalForms_)
        if (form->HandleAllocated() && IsIconic(form->GetHandle())) ShowWindow(form->GetHandle(), SW_RESTORE);
    UpdateIconicState();
    if (OnRestore) OnRestore(this);
}

bool TApplication::GetMinimized() const
{
    // What the program shows is its main form and the modal forms over it; any of them
    // off the screen, however it went, is the program minimised.
    if (mainForm_ && mainForm_->HandleAllocated() && IsIconic(mainForm_->GetHandle())) return true;
    if (std::any_of(modalForms_.begin(), modalForms_.end(),
                    [](TCustomForm* f) { return f->HandleAllocated() && IsIconic(f->GetHandle()); }))
        return true;
    return std::any_of(minimizedForms_.begin(), minimizedForms_.end(), [](HWND h) { return IsIconic(h) != 0; });
}

void TApplication::BringToFront()
{
    TCustomForm* f = Screen ? Screen->GetActiveCustomForm() : nullptr;
    if (!f) f = mainForm_;
    if (f && f->HandleAllocated()) SetForegroundWindow(f->GetHandle());
}

bool TApplication::GetActive() const
{
    HWND a = GetActiveWindow();
    return a && FindControl(a);
}

void TApplication::SetShowHint(bool Value)
{
    if (showHint_ == Value) return;
    showHint_ = Value;
    if (!Value) CancelHint();
}

void TApplication::StopHintTimer()
{
    if (hintTimer_) plat::KillInternalTimer(hintTimer_);
    hintTimer_ = 0;
}

// One timer serves both purposes: show tells HintTimerExpired whether to bring up a hint or take
// one down. Starting a new delay replaces the pending one. The callback holds this object, which
// is why the destructor stops the timer.
void TApplication::StartHintTimer(Integer delay, bool show)
{
    StopHintTimer();
    hintTimerShows_ = show;
    hintTimer_ = plat::SetInternalTimer(UINT(Max(delay, 1)), [this] { HintTimerExpired(); });
}

void TApplication::HintTimerExpired()
{
    // Stopped before anything else, which makes the timer fire once and leaves room for
    // ActivateHint to start the one that hides the hint.
    StopHintTimer();
    if (!hintTimerShows_) {
        CancelHint();
        return;
    }
    POINT p;
    GetCursorPos(&p);
    ActivateHint(p);
}

void TApplication::ActivateHint(const TPoint& CursorPos)
{
    TControl* control = plat::MouseControl();
    if (!showHint_ || !control) return;
    // The text comes from the nearest parent that has one, but the permission to show hints and
    // the CM_HINTSHOW message belong to the control under the mouse.
    TControl* hinted = control;
    while (hinted && hinted->GetHint().empty()) hinted = hinted->GetParent();
    if (!hinted || !control->GetShowHint()) return;
    THintInfo info;
    info.HintControl = control;
    info.CursorPos = control->ScreenToClient(CursorPos);
    info.HintPos = {CursorPos.X, CursorPos.Y + 20};
    info.HintMaxWidth = GetSystemMetrics(SM_CXSCREEN);
    info.HintColor = hintColor_;
    info.CursorRect = control->GetClientRect();
    info.HideTimeout = hintHidePause_;
    info.HintStr = GetShortHint(hinted->GetHint());
    // A result of 0 allows the hint. The control and then OnShowHint may change text, place,
    // colour and times in info, so these are read only afterwards; an empty text shows nothing.
    bool canShow = control->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
    if (canShow && OnShowHint) OnShowHint(info.HintStr, canShow, info);
    if (!canShow || info.HintStr.empty()) return;
    if (!hintWindow_) hintWindow_ = new THintWindow(this);
    hintWindow_->SetColor(info.HintColor);
    TRect r = hintWindow_->CalcHintRect(info.HintMaxWidth, info.HintStr);
    OffsetRect(r, info.HintPos.X, info.HintPos.Y);
    hintWindow_->ActivateHint(r, info.HintStr);
    hintActive_ = true;
    // A timeout of 0 or less leaves the hint up until something cancels it.
    if (info.HideTimeout > 0) StartHintTimer(info.HideTimeout, false);
}

// The window is only hidden and serves for the next hint.
void TApplication::HideHint()
{
    if (hintWindow_ && hintWindow_->HandleAllocated()) ShowWindow(hintWindow_->GetHandle(), SW_HIDE);
    hintActive_ = false;
}

void TApplication::CancelHint()
{
    StopHintTimer();
    HideHint();
}

// ---- start-up -----------------------------------------------------------------------------

namespace plat {

namespace {

std::map<TCursor, String>& ScreenCursorResources()
{
    // A local static, created on first use, so cursors can be registered by static objects in any
    // order and before the screen exists; StartApplication installs them later.
    static std::map<TCursor, String> resources;
    return resources;
}

void InstallScreenCursor(TCursor Index, const String& ResourceName)
{
    if (Screen) Screen->SetCursors(Index, LoadCursor(HInstance, ResourceName.c_str()));
}

} // namespace

void RegisterScreenCursor(TCursor Index, const String& ResourceName)
{
    ScreenCursorResources()[Index] = ResourceName;
    InstallScreenCursor(Index, ResourceName);
}

// Passing null gives the index the default cursor's handle, so controls that still use the index
// have a valid shape.
void UnregisterScreenCursor(TCursor Index)
{
    ScreenCursorResources().erase(Index);
    if (Screen) Screen->SetCursors(Index, nullptr);
}

// Does nothing if the application already exists. The screen has to come before the registered
// cursors, which are installed in it.
void StartApplication()
{
    if (Application) return;
    Mouse = new TMouse;
    Screen = new TScreen(nullptr);
    for (const auto& [index, name] : ScreenCursorResources()) InstallScreenCursor(index, name);
    Application = new TApplication(nullptr);
    // Calls queued for this thread (Synchronize) wake the loop with an empty message.
    SetWakeMainThread([] { PostMessage(nullptr, WM_NULL, 0, 0); });
    SetStallDescriber([]() -> String {
        TCustomForm* modal = Application ? Application->ModalForm() : nullptr;
        if (!modal) {
            HWND a = GetActiveWindow();
            if (!a) return {};
            char title[256];
            GetWindowText(a, title, sizeof title);
            return String("window '") + title + "'";
        }
        String what = "modal form " + modal->ClassName() + " '" + modal->GetText() + "'";
        String text = DialogText(modal);
        if (!text.empty()) what += ": " + text;
        return what;
    });
}

// The hooks go first, since they refer to the application and its message loop. Application stays
// set while it is being deleted, because form destructors still use it, and the screen outlives it
// because those forms and data modules take themselves off its lists.
void StopApplication()
{
    if (!Application) return;
    SetWakeMainThread(nullptr);
    SetStallDescriber(nullptr);
    TApplication* app = Application;
    delete app;
    Application = nullptr;
    delete Screen;
    Screen = nullptr;
    delete Mouse;
    Mouse = nullptr;
}

// Empties the queue and makes one idle pass without waiting, so it returns even when nothing is
// pending.
void RunIdleOnce()
{
    if (!Application) return;
    Application->ProcessMessages();
    Application->Idle(false);
}

} // namespace plat
