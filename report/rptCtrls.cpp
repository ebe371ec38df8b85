#include "report/rptCtrls.h"

#include "platform/core/Registry.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"

#include <algorithm>

namespace {

// The arrow of the drop-down button: three lines of 6, 4 and 2 pixels.
void DrawArrow(TCanvas* Canvas, Integer X, Integer Y, TColor Color)
{
    Canvas->GetPen()->SetColor(Color);
    for (Integer i = 0; i < 3; ++i) {
        Canvas->MoveTo(X + i, Y + i);
        Canvas->LineTo(X + 6 - i, Y + i);
    }
}

// c1 weighted a per hundred against c2.
TColor BlendColors(TColor c1, TColor c2, Integer a)
{
    const Cardinal x = ColorToRGB(c1), y = ColorToRGB(c2);
    const Integer b = a < 100 ? 100 : 1000;
    auto channel = [&](Integer shift) {
        Integer v1 = Integer((x >> shift) & 0xFF), v2 = Integer((y >> shift) & 0xFF);
        return Cardinal((v2 * (b - a) + v1 * a + b / 2) / b) << shift;
    };
    return TColor(channel(0) | channel(8) | channel(16));
}

} // namespace

// ---- flat combo box ----------------------------------------------------------------------

TrptCustomComboBox::TrptCustomComboBox(TComponent* AOwner) : TCustomComboBox(AOwner)
{
    TCustomComboBox::SetStyle(csDropDown);
    SetWidth(100);
    TBitmap measure;
    measure.GetCanvas()->GetFont()->Assign(GetFont());
    SetItemHeight(measure.GetCanvas()->TextHeight("Wg"));
}

Integer TrptCustomComboBox::DropDownHeight()
{
    const Integer rows = std::max(1, std::min(GetItems()->GetCount(), GetDropDownCount()));
    return rows * GetItemHeight() + 2;
}

bool TrptCustomComboBox::IsHot()
{
    return GetComponentState().Contains(csDesigning) || GetDroppedDown() || Focused() || mouseInside_;
}

void TrptCustomComboBox::CreateWnd()
{
    TCustomComboBox::CreateWnd();
    // The edit part sits right of the picture area and left of the button.
    if (HWND edit = GetEditHandle())
        SetWindowPos(edit, nullptr, ImageIndent + 3, 3, GetWidth() - ButtonWidth - ImageIndent - 8, GetHeight() - 6,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

void TrptCustomComboBox::ComboWndProc(TMessage& Message, HWND ComboWnd, WNDPROC ComboProc)
{
    // A read-only box takes no typed characters; keys that choose items still work.
    if (readOnly_ && ComboWnd == GetEditHandle() && Message.Msg == WM_CHAR) return;
    TCustomComboBox::ComboWndProc(Message, ComboWnd, ComboProc);
    if (ComboWnd == GetEditHandle() && (Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS)) PaintFlat();
}

void TrptCustomComboBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        mouseInside_ = Message.Msg == CM_MOUSEENTER;
        TCustomComboBox::Dispatch(Message);
        PaintFlat();
        return;
    case WM_PAINT:
        TCustomComboBox::Dispatch(Message);
        PaintFlat();
        return;
    default:
        TCustomComboBox::Dispatch(Message);
    }
}

void TrptCustomComboBox::DrawItemImage(TCanvas* Canvas, Integer, TRect Rect)
{
    if (ImageIndent <= 0) return;
    Canvas->GetBrush()->SetColor(clWindow);
    Canvas->FillRect(Rect);
}

// The flat frame and button over what the platform drew.
void TrptCustomComboBox::PaintFlat()
{
    if (!HandleAllocated()) return;
    TControlCanvas canvas;
    canvas.SetControl(this);
    const Integer w = GetWidth(), h = GetHeight();
    const TRect button(w - ButtonWidth - 3, 1, w - 1, h - 1);
    const Integer sepX = w - ButtonWidth - 4;
    const Integer arrowX = sepX + ButtonWidth / 2, arrowY = (h - 4) / 2 + 1;
    canvas.GetBrush()->SetStyle(bsSolid);
    if (!GetEnabled()) {
        canvas.GetBrush()->SetColor(clBtnFace);
        canvas.FrameRect(TRect(0, 0, w, h));
        canvas.GetBrush()->SetColor(clBtnShadow);
        canvas.FrameRect(TRect(0, 0, w, h));
        DrawArrow(&canvas, arrowX, arrowY, clGrayText);
        return;
    }
    DrawItemImage(&canvas, GetItemIndex(), TRect(3, 3, ImageIndent + 3, h - 3));
    const bool hot = IsHot(), dropped = GetDroppedDown();
    canvas.GetBrush()->SetColor(hot ? clHighlight : clBtnFace);
    canvas.FrameRect(TRect(0, 0, w, h));
    canvas.GetBrush()->SetColor(clWindow);
    canvas.FrameRect(TRect(1, 1, w - 1, h - 1));
    canvas.FrameRect(TRect(1, 1, w - ButtonWidth - 3, h - 1));
    // The strip between the edit part and the button, where the platform's own button
    // edge would show.
    canvas.FillRect(TRect(w - ButtonWidth - 6, 2, w - ButtonWidth - 3, h - 2));
    TColor fill = dropped ? BlendColors(clHighlight, clWindow, 50) : hot ? BlendColors(clHighlight, clWindow, 30)
                                                                         : TColor(clBtnFace);
    canvas.GetBrush()->SetColor(fill);
    canvas.FillRect(button);
    if (!hot) {
        canvas.GetBrush()->SetColor(clWindow);
        canvas.FrameRect(button);
    }
    canvas.GetPen()->SetColor(hot ? clHighlight : clWindow);
    canvas.MoveTo(sepX, 1);
    canvas.LineTo(sepX, h - 1);
    DrawArrow(&canvas, arrowX, arrowY, dropped ? clCaptionText : clBtnText);
}

// ---- font combo box ----------------------------------------------------------------------

namespace {

const char* const DefaultMRUKey = "\\Software\\Vellumor\\MRUFont";

TObject* TypeBits(Integer Bits) { return reinterpret_cast<TObject*>(intptr_t(Bits)); }
Integer TypeBitsOf(TStrings* Items, Integer Index) { return Integer(reinterpret_cast<intptr_t>(Items->GetObject(Index))); }

String Slot(const char* Name, Integer N) { return Name + IntToStr(N); }

} // namespace

TrptFontComboBox::TrptFontComboBox(TComponent* AOwner) : TrptCustomComboBox(AOwner), mruRegKey_(DefaultMRUKey)
{
    SetDropDownCount(12);
    SetWidth(150);
    ImageIndent = 16;
    SetReadOnly(true);
}

void TrptFontComboBox::SetMRURegKey(const String& Value) { mruRegKey_ = Value.empty() ? DefaultMRUKey : Value; }

void TrptFontComboBox::Loaded()
{
    TrptCustomComboBox::Loaded();
    if (GetComponentState().Contains(csDesigning)) return;
    ReloadFonts();
}

void TrptFontComboBox::ReloadFonts()
{
    reloading_ = true;
    TStringList fonts;
    fonts.SetSorted(true);
    fonts.SetDuplicates(dupIgnore);
    // The screen's families are scalable outline fonts.
    if (Screen) {
        TStrings* installed = Screen->GetFonts();
        for (Integer i = 0; i < installed->GetCount(); ++i) fonts.AddObject(installed->Get(i), TypeBits(FontTypeTrueType));
    }
    TStrings* items = GetItems();
    const String current = GetText();
    items->BeginUpdate();
    items->Assign(fonts);
    mruCount_ = -1;
    if (showMRU_) {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        if (reg.OpenKey(mruRegKey_, true)) {
            for (Integer n = 4; n >= 0; --n) {
                const String name = reg.ValueExists(Slot("Font", n)) ? reg.ReadString(Slot("Font", n)) : String();
                if (!name.empty() && fonts.IndexOf(name) >= 0) {
                    const Integer bits = reg.ValueExists(Slot("FontType", n)) ? reg.ReadInteger(Slot("FontType", n)) : 0;
                    items->InsertObject(0, name, TypeBits(bits));
                    ++mruCount_;
                } else {
                    reg.WriteString(Slot("Font", n), "");
                    reg.WriteInteger(Slot("FontType", n), 0);
                }
            }
        }
    }
    items->EndUpdate();
    const Integer at = items->IndexOf(current);
    SetItemIndex(at >= 0 ? at : (items->GetCount() > 0 ? 0 : -1));
    reloading_ = false;
}

void TrptFontComboBox::CloseUp()
{
    TrptCustomComboBox::CloseUp();
    UpdateMRU();
}

void TrptFontComboBox::UpdateMRU()
{
    const Integer index = GetItemIndex();
    // The first item is already the most recent font, unless none has been chosen yet.
    if (index < 0 || (index == 0 && mruCount_ >= 0) || !showMRU_) return;
    TStrings* items = GetItems();
    const String name = items->Get(index);
    Integer first = -1;
    for (Integer i = 0; i < items->GetCount() && first < 0; ++i)
        if (items->Get(i) == name) first = i;
    if (first > mruCount_) {
        items->InsertObject(0, name, TypeBits(TypeBitsOf(items, index)));
        if (mruCount_ == 4)
            items->Delete(5);
        else
            ++mruCount_;
    } else {
        items->Move(first, 0);
    }
    SetItemIndex(0);
    WriteMRU();
}

void TrptFontComboBox::WriteMRU()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (!reg.OpenKey(mruRegKey_, true)) return;
    TStrings* items = GetItems();
    for (Integer n = 0; n <= 4; ++n) {
        const bool used = n <= mruCount_;
        reg.WriteString(Slot("Font", n), used ? items->Get(n) : String());
        reg.WriteInteger(Slot("FontType", n), used ? TypeBitsOf(items, n) : 0);
    }
}

void TrptFontComboBox::Click()
{
    if (reloading_ || GetComponentState().Contains(csReading)) return;
    TrptCustomComboBox::Click();
}
