/*
 * Puts an edit control over a text object on the design surface and writes the result back when
 * editing ends. Edit loads the object's text, bounds, font and colour and stores the opening size;
 * Change grows the control as the text grows; EditDone compares against that size and the modified
 * flag to decide what goes back. A non-null memo_ means that an edit is open, and Change and
 * EditDone return at once without it. CancelEdit restores the opening state and then takes the
 * same way out through EditDone.
 */
#include "designer/surface/rptInplaceMemo.h"

#include "designer/surface/rptDesignerWorkspace.h"
#include "platform/gfx/Gdi.h"
#include "platform/stdctrls/StdWindowClasses.h"
#include "platform/ui/WinApi.h"
#include "report/rptMemoView.h"
#include "report/rptView.h"

#include <algorithm>

WideString rptInplaceStartText(const WideString& Text)
{
    WideString text = Text;
    // Just one break is removed, as CR LF or a lone LF: a text ending in two breaks still ends in
    // one.
    if (!text.empty() && text.back() == u'\n') {
        text.pop_back();
        if (!text.empty() && text.back() == u'\r')
            text.pop_back();
    }
    return text;
}

TRect rptInplaceBounds(TrptCustomMemoView* Memo, Extended Scale)
{
    return Bounds(Integer(Round(Memo->GetAbsLeft() * Scale)), Integer(Round(Memo->GetAbsTop() * Scale)),
                  Integer(Round(Memo->GetWidth() * Scale + 1)), Integer(Round(Memo->GetHeight() * Scale + 1)));
}

TSize rptInplaceGrownSize(const TSize& Current, Integer Lines, Integer FontHeight, Integer WidestLine)
{
    TSize size = Current;
    const Integer needed = Lines * (3 - FontHeight) + 4;
    // An overflow of up to one font height is left alone. With FontHeight -13, four lines need 4 *
    // 16 + 4 = 68 pixels; a height of 50 grows because 68 > 63, while 56 stays.
    if (needed > Current.cy - FontHeight)
        size.cy = needed;
    size.cx = std::max(Current.cx, WidestLine + 6);
    return size;
}

TInplaceMemo::TInplaceMemo(TComponent* AOwner) : TUnicodeMemo(AOwner)
{
    SetVisible(false);
    SetWordWrap(false);
    SetCtl3D(false);
    SetBorderStyle(bsNone);
}

TrptDesignerWorkspace* TInplaceMemo::Workspace() const
{
    return dynamic_cast<TrptDesignerWorkspace*>(GetOwner());
}

void TInplaceMemo::Edit(TrptCustomMemoView* Memo)
{
    TrptDesignerWorkspace* workspace = Workspace();
    const Extended scale = workspace->GetSurface()->GetScale();
    // Cleared while the control is filled, so a Change raised by setting the text or bounds does
    // not resize it.
    memo_ = nullptr;
    SetMemoWideText(this, rptInplaceStartText(Memo->GetText()));
    const TRect bounds = rptInplaceBounds(Memo, scale);
    SetBoundsRect(bounds);
    startSize_ = {bounds.Width(), bounds.Height()};
    GetFont()->Assign(Memo->GetFont());
    GetFont()->SetHeight(Integer(Round(Memo->GetFont()->GetHeight() * scale)));
    SetColor(Memo->GetColor() == clTransparent ? clWhite : TColor(Memo->GetColor()));
    memo_ = Memo;
    // Reset after the text is loaded, so that only later typing makes EditDone write the text
    // back.
    SetModified(false);
    SetVisible(true);
    SetFocus();
    SelectAll();
}

void TInplaceMemo::Change()
{
    TUnicodeMemo::Change();
    if (!memo_)
        return;
    TrptDesignerWorkspace* workspace = Workspace();
    TCanvas* canvas = workspace->GetCanvas();
    canvas->GetFont()->Assign(GetFont());
    const WideString text = GetMemoWideText(this);
    Integer lines = 1, widest = 0;
    for (size_t start = 0;;) {
        size_t end = text.find(u"\r\n", start);
        const WideString line = text.substr(start, end == WideString::npos ? WideString::npos : end - start);
        SIZE size{0, 0};
        GetTextExtentExPointW(canvas->GetHandle(), line.data(), Integer(line.size()), 0, nullptr, nullptr, &size);
        widest = std::max(widest, Integer(size.cx));
        // A break at the very end still counts the empty line after it: "a" plus CR LF gives two
        // lines.
        if (end == WideString::npos)
            break;
        ++lines;
        start = end + 2;
    }
    const TSize grown = rptInplaceGrownSize({GetWidth(), GetHeight()}, lines, GetFont()->GetHeight(), widest);
    if (grown.cx == GetWidth() && grown.cy == GetHeight())
        return;
    SetBounds(GetLeft(), GetTop(), grown.cx, grown.cy);
    // The text scrolled to keep the caret in view before the editor grew; grown, it shows
    // from its first line and column again (the caret still in view).
    Perform(EM_LINESCROLL, WPARAM(intptr_t(-0x8000)), LPARAM(-Perform(EM_GETFIRSTVISIBLELINE, 0, 0)));
    Perform(EM_SCROLLCARET, 0, 0);
}

void TInplaceMemo::EditDone()
{
    if (!memo_)
        return;
    TrptCustomMemoView* memo = memo_;
    // Cleared before the work below, so a nested EditDone, such as one raised while the control is
    // hidden, returns at once.
    memo_ = nullptr;
    TrptDesignSurface* surface = Workspace()->GetSurface();
    const Extended scale = surface->GetScale();
    bool changed = false;
    if (GetModified()) {
        memo->SetText(GetMemoWideText(this));
        changed = true;
    }
    if (GetWidth() != startSize_.cx) {
        // Control pixels go back to page pixels with 5 added: a grown width of 195 at scale 2
        // becomes 100. An ungrown side is not written, which keeps the object's exact size free of
        // rounding.
        memo->SetWidth((GetWidth() + 5) / scale);
        changed = true;
    }
    if (GetHeight() != startSize_.cy) {
        memo->SetHeight((GetHeight() + 5) / scale);
        changed = true;
    }
    if (changed)
        surface->MarkModified();
    SetVisible(false);
    surface->NotifyModified();
    Workspace()->RepaintSurface();
    Workspace()->SetSurfaceCursor(crDefault);
}

void TInplaceMemo::CancelEdit()
{
    SetModified(false);
    // With the flag off and the opening size back, none of the three tests in EditDone finds a
    // change.
    SetBounds(GetLeft(), GetTop(), startSize_.cx, startSize_.cy);
    EditDone();
}

void TInplaceMemo::KeyDown(Word& Key, TShiftState Shift)
{
    if (Key == VK_ESCAPE) {
        Key = 0;
        CancelEdit();
        return;
    }
    TUnicodeMemo::KeyDown(Key, Shift);
}

void TInplaceMemo::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TUnicodeMemo::MouseDown(Button, Shift, X, Y);
    // A press inside the editor also ends the edit, after the control has handled it.
    EditDone();
}
