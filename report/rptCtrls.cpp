#include "report/rptCtrls.h"

#include "platform/core/Registry.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/FontFaces.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/TypInfo.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/Menus.h"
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
    SetItemHeight(ItemHeightForFont());
}

Integer TrptCustomComboBox::ItemHeightForFont()
{
    TBitmap measure;
    measure.GetCanvas()->GetFont()->Assign(GetFont());
    return measure.GetCanvas()->TextHeight("Wg");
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

bool TrptCustomComboBox::DropsUpward()
{
    return ClientToScreen(TPoint(0, GetHeight() + DropDownHeight())).Y > Screen->GetHeight();
}

void TrptCustomComboBox::CreateParams(TCreateParams& Params)
{
    TCustomComboBox::CreateParams(Params);
    Params.Style |= CBS_OWNERDRAWFIXED;
}

void TrptCustomComboBox::CreateWnd()
{
    TCustomComboBox::CreateWnd();
    ApplyReadOnly();
    PlaceEdit();
}

void TrptCustomComboBox::SetReadOnly(bool Value)
{
    readOnly_ = Value;
    ApplyReadOnly();
}

void TrptCustomComboBox::ApplyReadOnly()
{
    if (HWND edit = GetEditHandle()) SendMessage(edit, EM_SETREADONLY, WPARAM(readOnly_), 0);
}

// The edit part sits right of the picture area and left of the button.
void TrptCustomComboBox::PlaceEdit()
{
    if (HWND edit = GetEditHandle())
        SetWindowPos(edit, nullptr, ImageIndent + 3, 3, GetWidth() - ButtonWidth - ImageIndent - 8, GetHeight() - 6,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TrptCustomComboBox::ListMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_WINDOWPOSCHANGING:
        // As wide as ListWidth (the box when 0) and DropDownHeight high, whatever the
        // combo window asked for.
        if (auto* pos = reinterpret_cast<WINDOWPOS*>(Message.LParam); pos && !(pos->flags & SWP_NOSIZE)) {
            pos->cx = GetListWidth() > 0 ? GetListWidth() : GetWidth();
            pos->cy = DropDownHeight();
        }
        Message.Result = 0;
        return true;
    case LB_SETTOPINDEX:
        // An item within the first DropDownCount rows is seen with the list from its top
        // (the list, hidden without a height, may have scrolled to its selection).
        if (GetItemIndex() <= GetDropDownCount()) Message.WParam = 0;
        return false;
    default:
        return false;
    }
}

void TrptCustomComboBox::ComboWndProc(TMessage& Message, HWND ComboWnd, WNDPROC ComboProc)
{
    if (ComboWnd == GetListHandle() && ListMessage(Message)) return;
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
    case CM_FONTCHANGED:
        // Rows as high as the new font; the list takes them when the window is made.
        TCustomComboBox::Dispatch(Message);
        SetItemHeight(ItemHeightForFont());
        if (HandleAllocated()) RecreateWnd();
        return;
    case WM_WINDOWPOSCHANGED:
        // The combo window lays its edit part out again when it moves or changes size.
        TCustomComboBox::Dispatch(Message);
        PlaceEdit();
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
        canvas.FillRect(TRect(0, 0, w, h));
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

namespace {

const char* const DefaultMRUKey = "\\Software\\Vellumor\\MRUFont";

TObject* TypeBits(Integer Bits) { return reinterpret_cast<TObject*>(intptr_t(Bits)); }
Integer TypeBitsOf(TStrings* Items, Integer Index) { return Integer(reinterpret_cast<intptr_t>(Items->GetObject(Index))); }

String Slot(const char* Name, Integer N) { return Name + IntToStr(N); }

// A picture of the program's resources drawn with its transparent colour; nil when the
// program lacks it.
std::unique_ptr<TBitmap> TransparentPicture(const char* Name)
{
    auto picture = std::make_unique<TBitmap>();
    try {
        picture->LoadFromResourceName(Name);
    } catch (const EResNotFound&) {
        return nullptr;
    }
    picture->SetTransparent(true);
    return picture;
}

// The screen's font families of the default character set, each with its font type bits
// as the font enumeration reports them; a family already in the (sorted) list keeps the
// bits it was found with. Listed by name: the enumeration would load and measure every
// face, which the box (made at every start of the designer) never needs.
void AddFamilies(TStringList* Fonts)
{
    for (const String& name : plat::FontFaceNames())
        Fonts->AddObject(name, TypeBits(Integer(plat::IsRasterFontFace(name) ? RASTER_FONTTYPE : TRUETYPE_FONTTYPE)));
}

// Posted when the list opens: its highlight goes to the first entry once it is shown.
constexpr UINT WM_SELECTFIRSTFONT = WM_USER + 1;

} // namespace

// ---- font preview ------------------------------------------------------------------------

TrptFontPreview::TrptFontPreview(TComponent* AOwner) : TWinControl(AOwner), panel_(new TPanel(this))
{
    SetVisible(false);
    SetBounds(0, 0, 200, 50);
    panel_->SetParent(this);
    panel_->SetAlign(alClient);
    panel_->SetBevelOuter(bvNone);
    panel_->SetBorderStyle(bsSingle);
    panel_->SetParentColor(false);
    panel_->SetColor(clWindow);
    panel_->GetFont()->SetColor(clWindowText);
    panel_->GetFont()->SetSize(18);
}

void TrptFontPreview::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.Style = WS_POPUP;
    Params.ExStyle = WS_EX_TOOLWINDOW;
    Params.WindowClass.style |= CS_SAVEBITS;
    // Owned by the window of the control it belongs to: it goes away with it.
    auto* owner = dynamic_cast<TWinControl*>(GetOwner());
    Params.WndParent = owner && owner->HandleAllocated() ? owner->GetHandle() : nullptr;
}

void TrptFontPreview::ShowFont(const String& Name)
{
    panel_->GetFont()->SetName(Name);
    panel_->SetCaption(Name);
}

// The window has no parent control: it shows and hides itself with its panel.
void TrptFontPreview::ShowAt(Integer Left, Integer Top)
{
    SetBounds(Left, Top, GetWidth(), GetHeight());
    SetVisible(true);
    UpdateShowing();
    SetWindowPos(GetHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TrptFontPreview::HidePreview()
{
    SetVisible(false);
    UpdateShowing();
}

bool TrptFontPreview::IsShown()
{
    return GetVisible() && HandleAllocated() && IsWindowVisible(GetHandle());
}

// ---- font combo box ----------------------------------------------------------------------

TrptFontComboBox::TrptFontComboBox(TComponent* AOwner)
    : TrptCustomComboBox(AOwner),
      trueTypePicture_(TransparentPicture("RPTTRUETYPE_FNT")),
      devicePicture_(TransparentPicture("RPTDEVICE_FNT")),
      mruRegKey_(DefaultMRUKey)
{
    SetDropDownCount(12);
    SetWidth(150);
    ImageIndent = 16;
    SetReadOnly(true);
    SetItemHeight(ItemHeightForFont());
    if (!GetComponentState().Contains(csDesigning)) preview_ = new TrptFontPreview(this);
}

TrptFontComboBox::~TrptFontComboBox() = default;

// Rows high enough for the type pictures too.
Integer TrptFontComboBox::ItemHeightForFont()
{
    const Integer text = TrptCustomComboBox::ItemHeightForFont();
    return trueTypePicture_ ? std::max(text, trueTypePicture_->GetHeight() + 1) : text;
}

TBitmap* TrptFontComboBox::TypePicture(Integer Bits) const
{
    if (Bits & FontTypeTrueType) return trueTypePicture_.get();
    if (Bits & FontTypeDevice) return devicePicture_.get();
    return nullptr;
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
    // The screen's families. The printers draw with the same fonts here, so they add no
    // family of their own.
    AddFamilies(&fonts);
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
                const String type = Slot("FontType", n);
                if (!name.empty() && fonts.IndexOf(name) >= 0) {
                    // A type slot holding anything but a number (a text, say) is no type; of a
                    // number only the font type flags count (all bits set would read as
                    // the list's error value).
                    const bool typed = reg.ValueExists(type) && reg.GetDataType(type) == rdInteger;
                    const Integer flags = RASTER_FONTTYPE | DEVICE_FONTTYPE | TRUETYPE_FONTTYPE;
                    items->InsertObject(0, name, TypeBits(typed ? reg.ReadInteger(type) & flags : 0));
                    ++mruCount_;
                } else {
                    // An empty slot is stored empty; a slot already empty is not written
                    // again, so opening a window with this box leaves the store untouched.
                    const String font = Slot("Font", n);
                    if (!name.empty() || !reg.ValueExists(font)) reg.WriteString(font, "");
                    if (!reg.ValueExists(type) || reg.GetDataType(type) != rdInteger || reg.ReadInteger(type) != 0)
                        reg.WriteInteger(type, 0);
                }
            }
        }
    }
    items->EndUpdate();
    const Integer at = items->IndexOf(current);
    SetItemIndex(at >= 0 ? at : (items->GetCount() > 0 ? 0 : -1));
    reloading_ = false;
}

void TrptFontComboBox::DropDown()
{
    TrptCustomComboBox::DropDown();
    if (GetItemIndex() < 5 && HandleAllocated()) PostMessage(GetHandle(), WM_SELECTFIRSTFONT, 0, 0);
    if (!preview_) return;
    // Beside the box at the level of its bottom edge: right of it, or left where the
    // screen ends; above it when the list opens upward.
    const TPoint origin = ClientToScreen(TPoint(0, 0));
    Integer left = origin.X + GetWidth();
    if (left + preview_->GetWidth() > Screen->GetWidth()) left = origin.X - preview_->GetWidth();
    const Integer top = DropsUpward() ? origin.Y - preview_->GetHeight() : origin.Y + GetHeight();
    const Integer index = GetItemIndex();
    if (index >= 0) preview_->ShowFont(GetItems()->Get(index));
    preview_->ShowAt(left, top);
}

void TrptFontComboBox::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_SELECTFIRSTFONT) {
        if (GetDroppedDown() && GetItems()->GetCount() > 0) SendMessage(GetListHandle(), LB_SETCURSEL, 0, 0);
        return;
    }
    // The system's fonts changed.
    if (Message.Msg == CM_FONTCHANGE && !GetComponentState().Contains(csDesigning)) {
        ReloadFonts();
        return;
    }
    TrptCustomComboBox::Dispatch(Message);
}

void TrptFontComboBox::CloseUp()
{
    if (preview_) preview_->HidePreview();
    TrptCustomComboBox::CloseUp();
    UpdateMRU();
}

void TrptFontComboBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State)
{
    TCanvas* canvas = GetCanvas();
    canvas->FillRect(Rect);
    TStrings* items = GetItems();
    if (Index < 0 || Index >= items->GetCount()) return;
    const String name = items->Get(Index);
    if (preview_ && State.Contains(odSelected) && !State.Contains(odComboBoxEdit)) preview_->ShowFont(name);
    TBitmap* picture = TypePicture(TypeBitsOf(items, Index));
    if (picture) canvas->Draw(Rect.Left + 1, Rect.Top + (Rect.Height() - picture->GetHeight()) / 2, picture);
    RECT text = Rect;
    text.Left += (picture ? picture->GetWidth() : 15) + 2;
    SetBkMode(canvas->GetHandle(), TRANSPARENT);
    DrawText(canvas->GetHandle(), name.c_str(), Integer(name.size()), &text,
             UINT(DrawTextBiDiModeFlags(DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX)));
    // A line between the recently used fonts and the full list.
    if (mruCount_ >= 0 && (Index == mruCount_ || Index == mruCount_ + 1)) {
        const Integer y = Index == mruCount_ ? Rect.Bottom - 2 : Rect.Top;
        canvas->GetPen()->SetColor(clBtnShadow);
        canvas->MoveTo(Rect.Left, y);
        canvas->LineTo(Rect.Right, y);
    }
}

void TrptFontComboBox::DrawItemImage(TCanvas* Canvas, Integer Index, TRect Rect)
{
    TrptCustomComboBox::DrawItemImage(Canvas, Index, Rect);
    const Integer at = GetItems()->IndexOf(GetText());
    if (at < 0) return;
    if (TBitmap* picture = TypePicture(TypeBitsOf(GetItems(), at)))
        Canvas->Draw(Rect.Left, Rect.Top + (Rect.Height() - picture->GetHeight()) / 2, picture);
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

// ---- edit with a button ------------------------------------------------------------------

namespace {

// The panel holding the combo edit's button. It never takes the focus: a box focused by
// a click, a key or code has it in its edit part (a focused control hands the focus on
// to the first child that can take it).
class TComboEditButtonPanel : public TPanel {
public:
    using TPanel::TPanel;
    bool CanFocus() override { return false; }
};

} // namespace

TrptComboEdit::TrptComboEdit(TComponent* AOwner)
    : TCustomComboBox(AOwner), panel_(new TComboEditButtonPanel(this)), button_(new TSpeedButton(this))
{
    SetStyle(csSimple);
    SetHeight(21);
    panel_->SetParent(this);
    panel_->SetBevelOuter(bvNone);
    button_->SetParent(panel_);
    button_->SetAlign(alClient);
    button_->OnClick = TNotifyEvent(this, &TrptComboEdit::ButtonClick);
    PlaceParts();
}

TBitmap* TrptComboEdit::GetGlyph() const { return button_->GetGlyph(); }
void TrptComboEdit::SetGlyph(TBitmap* Value) { button_->SetGlyph(Value); }
String TrptComboEdit::GetButtonHint() const { return button_->GetHint(); }
void TrptComboEdit::SetButtonHint(const String& Value) { button_->SetHint(Value); }
bool TrptComboEdit::GetButtonEnabled() const { return button_->GetEnabled(); }
void TrptComboEdit::SetButtonEnabled(bool Value) { button_->SetEnabled(Value); }

// The box takes the focus first, so the chooser the button opens returns to it.
void TrptComboEdit::ButtonClick(TObject*)
{
    if (CanFocus()) SetFocus();
    if (OnButtonClick) OnButtonClick(this);
}

void TrptComboEdit::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    TCustomComboBox::SetBounds(ALeft, ATop, AWidth, AHeight);
    PlaceParts();
}

void TrptComboEdit::CreateWnd()
{
    TCustomComboBox::CreateWnd();
    PlaceParts();
}

void TrptComboEdit::Dispatch(TMessage& Message)
{
    TCustomComboBox::Dispatch(Message);
    // The button is enabled and disabled with the box.
    if (Message.Msg == CM_ENABLEDCHANGED) button_->SetEnabled(GetEnabled());
    // The combo window lays its edit part out over its whole width on every move or size
    // change; the button's square is taken back from it.
    if (Message.Msg == WM_WINDOWPOSCHANGED) PlaceParts();
}

// The button's square panel at the right edge, the edit part left of it.
void TrptComboEdit::PlaceParts()
{
    const Integer w = GetWidth(), h = GetHeight();
    if (panel_->GetLeft() != w - h + 2 || panel_->GetWidth() != h - 4 || panel_->GetHeight() != h - 4)
        panel_->SetBounds(w - h + 2, 2, h - 4, h - 4);
    if (HWND edit = GetEditHandle()) {
        RECT r;
        GetWindowRect(edit, &r);
        if (r.Right - r.Left != w - h - 4)
            SetWindowPos(edit, nullptr, 0, 0, std::max(0, w - h - 4), r.Bottom - r.Top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// ---- published members -------------------------------------------------------------------

void PublishLibraryControls()
{
    // The boxes are tab stops from the start: a form file notes only a box taken out.
    using C = TrptComboBox;
    plat::Published<C>()
        .Property("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop).Default(true)
        .Property("ReadOnly", &C::GetReadOnly, &C::SetReadOnly).Default(false)
        .Property("ListWidth", &C::GetListWidth, &C::SetListWidth).Default(0)
        .Property("DropDownCount", &C::GetDropDownCount, &C::SetDropDownCount).Default(8)
        .Property("ItemHeight", &C::GetItemHeight, &C::SetItemHeight)
        .Property("Items", &C::GetItems, &C::SetItems)
        .Property("MaxLength", &C::GetMaxLength, &C::SetMaxLength).Default(0)
        .Property("PopupMenu", &C::GetPopupMenu, [](C* c, TPopupMenu* m) { c->SetPopupMenu(m); })
        .Property("Sorted", &C::GetSorted, &C::SetSorted).Default(false)
        .Property("Text", [](C* c) { return c->GetText(); }, [](C* c, const String& v) { c->SetText(v); })
        .Property("ItemIndex", &C::GetItemIndex, &C::SetItemIndex).Default(-1)
        .Event("OnChange", &C::OnChange)
        .Event("OnDrawItem", &C::OnDrawItem)
        .Event("OnDropDown", &C::OnDropDown)
        .Event("OnEndDock", &C::OnEndDock)
        .Event("OnStartDock", &C::OnStartDock);

    plat::Published<TrptFontComboBox>()
        .Property("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop).Default(true);

    using E = TrptComboEdit;
    plat::Published<E>()
        .Property("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop).Default(true)
        .Property("Glyph", &E::GetGlyph, &E::SetGlyph)
        .Property("ButtonHint", &E::GetButtonHint, &E::SetButtonHint)
        .Property("ButtonEnabled", &E::GetButtonEnabled, &E::SetButtonEnabled).Default(true)
        .Event("OnButtonClick", &E::OnButtonClick);
}
