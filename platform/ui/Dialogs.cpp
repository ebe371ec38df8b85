// Message boxes and message dialogs, ShowMessage and the input dialog. Each is a form
// with its own small button and edit controls, laid out from the text it shows.
#include "platform/ui/Dialogs.h"

#include "platform/core/CodePage.h"
#include "platform/core/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Recorder.h"

#include <cstring>

namespace plat {
namespace {

// A push button: Enter presses the focused (or default) button, Esc the cancel button.
class TDialogButton : public TCustomControl {
    TALO_CLASS(TDialogButton, TCustomControl)
public:
    // The 75 by 25 size is the one Layout counts with when it adds up button widths and places the
    // row, so a change here must be made there too.
    explicit TDialogButton(TComponent* AOwner) : TCustomControl(AOwner)
    {
        SetTabStop(true);
        SetBounds(0, 0, 75, 25);
        controlStyle_ = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csOpaque};
        color_ = clBtnFace;
        GetBrush()->SetColor(color_);
    }
    // mrNone means that a press runs Click but does not end the form, which is how a Help button
    // keeps its box open.
    TModalResult ModalResult = mrNone;
    bool Default = false;
    bool Cancel = false;

    // The form's result is set before the inherited Click runs, so a handler called from there
    // finds it already in place.
    void Click() override
    {
        if (TCustomForm* f = GetParentForm(this))
            if (ModalResult != mrNone) f->SetModalResult(ModalResult);
        TCustomControl::Click();
    }

    // Cases that return have answered the message themselves. Those that break let TCustomControl
    // see it as well, after this button has updated its own state.
    void Dispatch(TMessage& Message) override
    {
        switch (Message.Msg) {
        case WM_GETDLGCODE:
            Message.Result = DLGC_BUTTON | (active_ ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
            return;
        case CM_DIALOGKEY: {
            auto& k = MessageAs<TCMDialogKey>(Message);
            // Enter goes by active_, not Default: with focus on Cancel in an OK/Cancel box, Enter
            // presses Cancel. Esc goes by the fixed Cancel flag wherever the focus is. With Shift,
            // Ctrl or Alt held, neither key counts.
            if (((k.CharCode == VK_RETURN && active_) || (k.CharCode == VK_ESCAPE && Cancel)) &&
                KeyDataToShiftState(k.KeyData).Empty() && CanFocus()) {
                Click();
                Message.Result = 1;
                return;
            }
            break;
        }
        case CM_DIALOGCHAR: {
            auto& k = MessageAs<TCMDialogChar>(Message);
            // The letter after the ampersand in the caption presses the button without moving
            // focus to it, so "&Yes" reacts to Y. A button that cannot take focus is skipped, and
            // the message goes on to the base class.
            if (IsAccel(k.CharCode, text_) && CanFocus()) {
                Click();
                Message.Result = 1;
                return;
            }
            break;
        }
        case CM_FOCUSCHANGED: {
            auto* sender = MessageAs<TCMFocusChanged>(Message).Sender;
            bool isButton = dynamic_cast<TDialogButton*>(sender) != nullptr;
            // While some button has focus, only that one is active. When focus is on anything
            // else, such as the edit box, the Default button is. In the input dialog OK is active
            // while typing, and tabbing to Cancel moves the outline and the Enter key there.
            bool now = isButton ? sender == this : Default;
            if (now != active_) {
                active_ = now;
                Invalidate();
            }
            break;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // The base class handles the focus change first, so the repaint asked for next draws
            // the focus rectangle by the new state.
            TCustomControl::Dispatch(Message);
            Invalidate();
            return;
        case WM_KEYDOWN:
            // Space only arms the button here; the click comes on release, as with the mouse.
            if (Message.WParam == VK_SPACE) {
                pressed_ = true;
                Invalidate();
            }
            break;
        case WM_KEYUP:
            // Testing pressed_ ignores the release of a Space that went down while another control
            // had the focus.
            if (Message.WParam == VK_SPACE && pressed_) {
                pressed_ = false;
                Invalidate();
                Click();
                return;
            }
            break;
        case WM_LBUTTONDOWN:
            if (CanFocus()) SetFocus();
            pressed_ = true;
            Invalidate();
            break;
        case WM_LBUTTONUP:
            // Only the pushed look is undone here. No Click is called for the mouse, as the
            // message goes on to TCustomControl.
            pressed_ = false;
            Invalidate();
            break;
        default:
            break;
        }
        TCustomControl::Dispatch(Message);
    }

protected:
    void Paint() override
    {
        TCanvas* c = GetCanvas();
        HDC dc = c->GetHandle();
        RECT r = GetClientRect();
        if (active_) {
            // The default button wears a dark outline.
            FrameRect(dc, &r, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            // The button face shrinks by one pixel on each side, else it would be drawn over the
            // outline.
            InflateRect(r, -1, -1);
        }
        DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed_ ? DFCS_PUSHED : 0u));
        c->GetFont()->Assign(GetFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        HGDIOBJ old = SelectObject(dc, GetFont()->GetHandle());
        RECT t = r;
        // Only the text rectangle moves when pressed; the focus rectangle below is taken from r
        // and stays put.
        if (pressed_) OffsetRect(t, 1, 1);
        String caption = text_;
        // Without DT_NOPREFIX the ampersand is not drawn but underlines the accelerator letter
        // that CM_DIALOGCHAR reacts to.
        DrawText(dc, caption.c_str(), Integer(caption.size()), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, old);
        if (Focused()) {
            RECT f = r;
            InflateRect(f, -4, -4);
            DrawFocusRect(dc, &f);
        }
    }

private:
    // Whether this button is the one Enter presses and wears the outline now. It follows the
    // focus, unlike Default, which is set once when the button is added.
    bool active_ = false;
    // Draws the button pushed in, and for Space also remembers that a release should click.
    bool pressed_ = false;
};

// A one-line edit box for the input dialog: typing appends, Backspace removes the last
// character (both bytes of a double-byte one).
class TDialogEdit : public TCustomControl {
    TALO_CLASS(TDialogEdit, TCustomControl)
public:
    explicit TDialogEdit(TComponent* AOwner) : TCustomControl(AOwner)
    {
        SetTabStop(true);
        SetBounds(0, 0, 200, 21);
        color_ = clWindow;
        GetBrush()->SetColor(color_);
        cursor_ = crIBeam;
    }

    void Dispatch(TMessage& Message) override
    {
        switch (Message.Msg) {
        case WM_GETDLGCODE:
            // Tab, Enter and Esc are not asked for (no DLGC_WANTTAB or DLGC_WANTALLKEYS), so they
            // stay dialog keys for the form and its buttons.
            Message.Result = DLGC_WANTCHARS | DLGC_WANTARROWS;
            return;
        case WM_SETFOCUS:
            TCustomControl::Dispatch(Message);
            // Windows has one caret per message queue, so it is made on gaining focus and
            // destroyed on losing it. The height is kept at 1 or more even when the client area is
            // very low.
            CreateCaret(GetHandle(), nullptr, 1, Max(1, GetClientHeight() - 4));
            PlaceCaret();
            ShowCaret(GetHandle());
            return;
        case WM_KILLFOCUS:
            DestroyCaret();
            TCustomControl::Dispatch(Message);
            return;
        case WM_CHAR: {
            TCustomControl::Dispatch(Message);
            // The character is read after the base class has seen the message, since a handler
            // there may have changed it; zero means nothing is left to type. A double-byte
            // character comes as two messages, one byte each, and both are appended.
            Byte ch = Byte(Message.WParam);
            if (ch == 0) return;
            String t = GetText();
            if (ch == VK_BACK) {
                if (!t.empty()) {
                    size_t cut = t.size() - 1;
                    // ByteType counts from 1, so t.size() asks about the last byte. For "a"
                    // followed by a double-byte character the size is 3 and cut starts at 2; the
                    // trail byte moves it to 1, and the erase leaves "a" rather than half a
                    // character.
                    if (cut > 0 && ByteType(t, Integer(t.size())) == mbTrailByte) --cut;
                    t.erase(cut);
                }
            } else if (ch >= 0x20) {
                // ch is unsigned, so bytes from 0x80 up, which make up double-byte characters,
                // pass the 0x20 test.
                t.push_back(char(ch));
            } else {
                // Other control characters, such as Enter's or Tab's, leave the text as it is and
                // need no repaint.
                return;
            }
            SetText(t);
            Invalidate();
            PlaceCaret();
            return;
        }
        default:
            break;
        }
        TCustomControl::Dispatch(Message);
    }

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TCustomControl::CreateParams(Params);
        Params.ExStyle |= WS_EX_CLIENTEDGE;
    }

    void Paint() override
    {
        TCanvas* c = GetCanvas();
        HDC dc = c->GetHandle();
        RECT r = GetClientRect();
        FillRect(dc, &r, GetBrush()->GetHandle());
        HGDIOBJ old = SelectObject(dc, GetFont()->GetHandle());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, ColorToRGB(GetFont()->GetColor()));
        String t = GetText();
        RECT tr = r;
        // The same 2 pixel inset is added in PlaceCaret; if the two differ, the caret drifts off
        // the end of the text.
        tr.Left += 2;
        // DT_NOPREFIX shows a typed ampersand as itself.
        DrawText(dc, t.c_str(), Integer(t.size()), &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
    }

private:
    // Puts the caret behind the last character by measuring the whole text. There is no position
    // inside the text to keep, as typing and Backspace work at the end only.
    void PlaceCaret()
    {
        // Without focus this window has no caret, and SetCaretPos could move one belonging to
        // another control of the thread.
        if (!Focused()) return;
        HDC dc = GetDC(GetHandle());
        // A DC from GetDC starts with the system font, so the control's font has to be selected or
        // the width would not match what Paint draws.
        HGDIOBJ old = SelectObject(dc, GetFont()->GetHandle());
        String t = GetText();
        SIZE sz;
        GetTextExtentPoint32(dc, t.c_str(), Integer(t.size()), &sz);
        SelectObject(dc, old);
        ReleaseDC(GetHandle(), dc);
        SetCaretPos(2 + sz.cx, 2);
    }
};

// A button's caption in the language where the system has its words (the buttons of a
// message box), else in the system's language.
const char* ButtonCaption(TMsgDlgBtn b, Word language = LANG_NEUTRAL)
{
    // PRIMARYLANGID drops the regional part, so every variant of Spanish uses one table. Buttons a
    // table lacks break out of it to the last switch: mbAll in English still gets its caption
    // there. LANG_NEUTRAL goes straight to that switch.
    switch (PRIMARYLANGID(language)) {
    case LANG_SPANISH:
        switch (b) {
        case mbYes: return "&Sí";
        case mbNo: return "&No";
        case mbOK: return "Aceptar";
        case mbCancel: return "Cancelar";
        case mbAbort: return "&Anular";
        case mbRetry: return "&Reintentar";
        case mbIgnore: return "&Omitir";
        default: break;
        }
        break;
    case LANG_ENGLISH:
        switch (b) {
        case mbYes: return "&Yes";
        case mbNo: return "&No";
        case mbOK: return "OK";
        case mbCancel: return "Cancel";
        case mbAbort: return "&Abort";
        case mbRetry: return "&Retry";
        case mbIgnore: return "&Ignore";
        default: break;
        }
        break;
    default: break;
    }
    switch (b) {
    case mbYes: return "是(&Y)";
    case mbNo: return "否(&N)";
    case mbOK: return "确定";
    case mbCancel: return "取消";
    case mbAbort: return "中止(&A)";
    case mbRetry: return "重试(&R)";
    case mbIgnore: return "忽略(&I)";
    case mbAll: return "全部(&A)";
    case mbNoToAll: return "全否(&O)";
    case mbYesToAll: return "全是(&Y)";
    case mbHelp: return "帮助(&H)";
    }
    return "";
}

// Null, as for mtCustom, tells CreateMessageDialog to use the application's title instead.
const char* TypeCaption(TMsgDlgType t)
{
    switch (t) {
    case mtWarning: return "警告";
    case mtError: return "错误";
    case mtInformation: return "信息";
    case mtConfirmation: return "确认";
    default: return nullptr;
    }
}

// The dialog form: an icon, the message and the buttons.
class TMessageForm : public TForm {
    TALO_CLASS(TMessageForm, TForm)
public:
    explicit TMessageForm(TComponent* AOwner) : TForm(AOwner)
    {
        SetBorderStyle(bsDialog);
        SetPosition(poScreenCenter);
        GetFont()->Assign(Screen ? Screen->GetIconFont() : GetFont());
        // Key preview lets the form see Ctrl+C before the focused button or edit box does.
        SetKeyPreview(true);
        OnKeyDown = TKeyEvent([this](TObject*, Word& key, TShiftState shift) {
            // Ctrl+C copies the dialog's text, as the system's message boxes do.
            if (key == 'C' && shift == TShiftState{ssCtrl}) {
                String all = "---------------------------\r\n" + GetText() + "\r\n---------------------------\r\n" +
                             Message + "\r\n---------------------------\r\n";
                // Accelerator marks are taken out, so "&Retry" is copied as "Retry".
                for (TDialogButton* b : buttons)
                    all += StringReplace(b->GetText(), "&", "", {rfReplaceAll}) + "   ";
                all += "\r\n---------------------------\r\n";
                Clipboard()->SetAsText(all);
                // Clearing the key marks it as handled, so the focused control does not get it
                // too.
                key = 0;
            }
        });
    }
    String Message;
    TMsgDlgType Kind = mtCustom;
    // In order from left to right. The form owns the buttons as their component owner, so these
    // pointers hold as long as the form does.
    std::vector<TDialogButton*> buttons;
    // Null except in an input dialog. Layout makes room for it when it is set, so it must be
    // assigned before RunDialog.
    TDialogEdit* edit = nullptr;
    // Where the message is drawn, in client coordinates. Layout computes it and Paint only reads
    // it.
    TRect textRect;
    TRect promptRect;
    // The answer for Esc and for the close box; mrNone makes both do nothing, so that only a
    // button ends the box.
    TModalResult escapeResult = mrNone;

    // Escape answers escapeResult when no button took it as the cancel button's key: a box
    // whose buttons cannot end it (none, or Help alone) is closed that way too.
    void Dispatch(TMessage& Message) override
    {
        // The inherited dispatch runs first to offer the key to the controls. A button that takes
        // it sets Result to 1, and the test below then leaves its answer alone.
        TForm::Dispatch(Message);
        if (Message.Msg != CM_DIALOGKEY || Message.Result != 0 || escapeResult == mrNone) return;
        auto& k = MessageAs<TCMDialogKey>(Message);
        if (k.CharCode == VK_ESCAPE && KeyDataToShiftState(k.KeyData).Empty()) {
            SetModalResult(escapeResult);
            Message.Result = 1;
        }
    }

    // Buttons are placed in the order they are added, and the flags only set how each reacts to
    // Enter and Esc. Focus is set separately by the callers.
    void AddButton(const String& caption, TModalResult result, bool isDefault, bool isCancel)
    {
        auto* b = new TDialogButton(this);
        b->SetText(caption);
        b->ModalResult = result;
        b->Default = isDefault;
        b->Cancel = isCancel;
        b->SetParent(this);
        buttons.push_back(b);
    }

    // Sizes the form around the text and buttons and places the controls.
    void Layout()
    {
        const Integer margin = 12, gap = 8, iconSize = 32;
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, GetFont()->GetHandle());
        // Text wraps at half the screen's width; DT_CALCRECT then sets the rectangle to the size
        // really needed.
        RECT text = Rect(0, 0, GetSystemMetrics(SM_CXSCREEN) / 2, 0);
        // Font, DT_WORDBREAK and DT_NOPREFIX must stay the same as in Paint, else the text wraps
        // differently from what was measured and is cut off.
        DrawText(dc, Message.c_str(), Integer(Message.size()), &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        bool icon = Kind != mtCustom;
        Integer textLeft = margin + (icon ? iconSize + margin : 0);
        Integer textTop = margin;
        // Text lower than the icon is centred beside it: 16 pixels of text give (32 - 16) / 2 = 8,
        // so it starts at 20. Taller text starts at the margin.
        if (icon && text.Height() < iconSize) textTop += (iconSize - text.Height()) / 2;
        textRect = Bounds(textLeft, textTop, text.Width(), text.Height());
        Integer contentBottom = Max(textRect.Bottom, icon ? margin + iconSize : margin);
        if (edit) {
            edit->SetBounds(margin, contentBottom + gap, Max(text.Width(), 240), 21);
            contentBottom = edit->GetTop() + edit->GetHeight();
        }
        // Three buttons take 3 * 75 + 2 * 8 = 241. Counting at least one button keeps the unsigned
        // subtraction from wrapping below zero when there are none, and the width is then 0.
        Integer buttonsWidth = Integer(buttons.size()) * 75 + Integer(Max<size_t>(buttons.size(), 1) - 1) * gap;
        Integer contentRight = edit ? edit->GetLeft() + edit->GetWidth() : textRect.Right;
        // The wider of content and button row decides. Text 100 wide beside an icon ends at 156
        // and needs 168, but three buttons need 241 + 24 = 265, so the client width is 265 and the
        // row starts at 12.
        Integer clientW = Max(contentRight + margin, buttonsWidth + 2 * margin);
        Integer buttonTop = contentBottom + margin + 4;
        Integer clientH = buttonTop + 25 + margin;
        Integer x = (clientW - buttonsWidth) / 2;
        for (TDialogButton* b : buttons) {
            b->SetBounds(x, buttonTop, 75, 25);
            x += 75 + gap;
        }
        SetClientWidth(clientW);
        SetClientHeight(clientH);
        if (edit) {
            SetActiveControl(nullptr);
        }
    }

protected:
    void Paint() override
    {
        TForm::Paint();
        HDC dc = GetCanvas()->GetHandle();
        // The position repeats Layout's margin of 12, which reserves 32 by 32 pixels for the icon
        // there.
        if (Kind != mtCustom) DrawIcon(dc, 12, 12);
        HGDIOBJ old = SelectObject(dc, GetFont()->GetHandle());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        RECT r = textRect;
        DrawText(dc, Message.c_str(), Integer(Message.size()), &r, DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, old);
    }

private:
    // Draws the icon from shapes and a letter: a yellow triangle for a warning, a red disc for an
    // error, a blue one for the other kinds.
    void DrawIcon(HDC dc, Integer x, Integer y)
    {
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        COLORREF fill = Kind == mtError ? RGB(0xE0, 0x20, 0x20) : Kind == mtWarning ? RGB(0xF8, 0xD0, 0x20) : RGB(0x20, 0x50, 0xD0);
        HBRUSH brush = CreateSolidBrush(fill);
        HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, brush);
        const char* glyph = "";
        if (Kind == mtWarning) {
            POINT tri[3] = {{x + 16, y + 1}, {x + 31, y + 30}, {x + 1, y + 30}};
            Polygon(dc, tri, 3);
            glyph = "!";
        } else {
            Ellipse(dc, x, y, x + 32, y + 32);
            glyph = Kind == mtError ? "X" : Kind == mtInformation ? "i" : "?";
        }
        // The old pen and brush go back first, because GDI objects should not be deleted while
        // selected in a DC.
        SelectObject(dc, op);
        SelectObject(dc, ob);
        DeleteObject(pen);
        DeleteObject(brush);
        HFONT font = CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
        HGDIOBJ of = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, Kind == mtWarning ? RGB(0, 0, 0) : RGB(0xFF, 0xFF, 0xFF));
        // The triangle is wide only near its base, so its mark sits 4 pixels lower than the letter
        // in a disc.
        RECT r = Bounds(x, y + (Kind == mtWarning ? 6 : 2), 32, 28);
        DrawText(dc, glyph, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, of);
        DeleteObject(font);
    }
};

// Gives a form with no buttons and no layout yet. The caller adds controls and sets escapeResult,
// then hands it to RunDialog, which frees it.
TMessageForm* MakeDialog(const String& msg, TMsgDlgType type, const String& caption)
{
    auto* f = new TMessageForm(Application);
    f->Kind = type;
    f->Message = msg;
    f->SetText(caption);
    return f;
}

// Gives the captions without accelerator marks, joined by commas, as in "OK,Cancel", for the
// record RunDialog writes.
String ButtonNames(TMessageForm* f)
{
    String s;
    for (TDialogButton* b : f->buttons) {
        if (!s.empty()) s += ",";
        s += StringReplace(b->GetText(), "&", "", {rfReplaceAll});
    }
    return s;
}

// Shows the dialog, records it and frees it; returns its modal result. A given owner
// window that is shown owns the box; else (none, or a hidden one such as the
// application's window) the window active when it opens does, as for any modal form, so
// that the box is seen above the window the user works in, kept on top or not.
TModalResult RunDialog(TMessageForm* f, Integer x = -1, Integer y = -1, HWND owner = nullptr)
{
    // Deletes the form on every way out, also when an exception is thrown. Callers must not touch
    // the form or its controls after RunDialog returns.
    struct Free {
        TMessageForm* f;
        ~Free() { delete f; }
    } guard{f};
    // The owner may be a child control, so its top-level window is looked up.
    const HWND ownerRoot = owner && IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : nullptr;
    if (ownerRoot && IsWindowVisible(ownerRoot))
        SetWindowLongPtr(f->GetHandle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(ownerRoot));
    // Runs once the text, buttons and edit box are in place, and before the position is applied,
    // which needs the final width and height.
    f->Layout();
    // A negative coordinate means not given. With both negative the box stays centred; with one
    // given, the other keeps the form's own value.
    if (x >= 0 || y >= 0) {
        f->SetPosition(poDesigned);
        f->SetBounds(x >= 0 ? x : f->GetLeft(), y >= 0 ? y : f->GetTop(), f->GetWidth(), f->GetHeight());
    }
    // Closing the box without a button gives the cancel button's answer.
    f->OnCloseQuery = TCloseQueryEvent([f](TObject*, bool& canClose) {
        // The close box arrives here as mrCancel. A Yes/No message dialog turns it into mrNo, and
        // a box with escapeResult mrNone refuses to close. A real Cancel button passes unchanged,
        // as escapeResult is then mrCancel too.
        if (f->GetModalResult() == mrCancel && f->escapeResult != mrCancel) {
            if (f->escapeResult == mrNone) canClose = false;
            else f->SetModalResult(f->escapeResult);
        }
    });
    TModalResult r = f->ShowModal();
    // The record is written while the form still exists, as its title and captions are read from
    // it.
    Record("messagebox", f->Message, {f->GetText(), ButtonNames(f), IntToStr(r)});
    return r;
}

} // namespace

// A form that is not one of these dialogs, or a null pointer, gives an empty string.
String DialogText(TCustomForm* Form)
{
    auto* f = dynamic_cast<TMessageForm*>(Form);
    return f ? f->Message : String();
}

// Captions keep their ampersands here, unlike in ButtonNames. The button pointers are borrowed and
// end with the form.
std::vector<DialogButtonInfo> DialogButtons(TCustomForm* Form)
{
    std::vector<DialogButtonInfo> out;
    if (auto* f = dynamic_cast<TMessageForm*>(Form))
        for (TDialogButton* b : f->buttons) out.push_back({b->GetText(), b->ModalResult, b});
    return out;
}

TWinControl* DialogEdit(TCustomForm* Form)
{
    auto* f = dynamic_cast<TMessageForm*>(Form);
    return f ? f->edit : nullptr;
}

} // namespace plat

using namespace plat;

// mbHelp has no result, so its button calls only its handler and the box stays open.
TModalResult ModalResultOf(TMsgDlgBtn Button)
{
    switch (Button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbHelp: return mrNone;
    }
    return mrNone;
}

TForm* CreateMessageDialog(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons)
{
    const char* cap = TypeCaption(DlgType);
    TMessageForm* f = MakeDialog(Msg, DlgType, cap ? String(cap) : (Application ? Application->GetTitle() : String()));
    // Default: the first of OK, Yes; cancel: Cancel, else No, else OK (mbHelp stands for
    // none: Help is never the cancel button, as it leaves the box open).
    TMsgDlgBtn def = Buttons.Contains(mbOK) ? mbOK : Buttons.Contains(mbYes) ? mbYes : mbHelp;
    // With Yes and No alone this picks No, so Esc answers mrNo. With Abort, Retry and Ignore
    // nothing fits and Esc is left without an answer.
    TMsgDlgBtn cancel = Buttons.Contains(mbCancel) ? mbCancel : Buttons.Contains(mbNo) ? mbNo : Buttons.Contains(mbOK) ? mbOK : mbHelp;
    bool anyDefault = false;
    // Buttons appear in the order of the enumeration, not in the order the caller named them. The
    // loop relies on mbYes being its first value and mbHelp its last.
    for (Integer i = mbYes; i <= mbHelp; ++i) {
        auto b = TMsgDlgBtn(i);
        if (!Buttons.Contains(b)) continue;
        bool isDefault = b == def || (!anyDefault && def == mbHelp);
        anyDefault = anyDefault || isDefault;
        f->AddButton(ButtonCaption(b), ModalResultOf(b), isDefault, b == cancel && b != mbHelp);
        // Help leaves the box open and shows the page of its help context, in its own help
        // file while it is the active form (else the application's).
        if (b == mbHelp)
            f->buttons.back()->OnClick = TNotifyEvent([f](TObject*) {
                if (Application) Application->HelpContext(f->GetHelpContext());
            });
    }
    // Escape and the close box answer as the cancel button does. Without one, a box with a
    // button that ends it waits for that button; a box with none (no buttons, or Help
    // alone) answers mrCancel, so that it can be closed at all.
    if (cancel != mbHelp) f->escapeResult = ModalResultOf(cancel);
    else f->escapeResult = (Buttons - mbHelp).Empty() ? mrCancel : mrNone;
    for (TDialogButton* b : f->buttons)
        if (b->Default) f->SetActiveControl(b);
    return f;
}

Integer MessageDlgPosHelp(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, LongInt HelpCtx,
                          Integer X, Integer Y, const String& HelpFileName)
{
    // The cast holds because CreateMessageDialog builds a TMessageForm in every case.
    auto* f = static_cast<TMessageForm*>(CreateMessageDialog(Msg, DlgType, Buttons));
    f->SetHelpContext(HelpCtx);
    f->SetHelpFile(HelpFileName);
    return RunDialog(f, X, Y);
}

Integer MessageDlgPos(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, LongInt HelpCtx, Integer X,
                      Integer Y)
{
    return MessageDlgPosHelp(Msg, DlgType, Buttons, HelpCtx, X, Y, String());
}

Integer MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, LongInt HelpCtx)
{
    // -1 for both coordinates leaves the box centred on the screen.
    return MessageDlgPos(Msg, DlgType, Buttons, HelpCtx, -1, -1);
}

void ShowMessagePos(const String& Msg, Integer X, Integer Y)
{
    // mtCustom means no icon, and the application's title as the caption.
    MessageDlgPos(Msg, mtCustom, {mbOK}, 0, X, Y);
}

void ShowMessage(const String& Msg) { ShowMessagePos(Msg, -1, -1); }

// Returns true and changes Value only when OK ends the dialog; after Cancel, Esc or the close box
// Value is as it was.
bool InputQuery(const String& ACaption, const String& APrompt, String& Value)
{
    TMessageForm* f = MakeDialog(APrompt, mtCustom, ACaption);
    f->edit = new TDialogEdit(f);
    f->edit->SetParent(f);
    f->edit->SetText(Value);
    f->AddButton(ButtonCaption(mbOK), mrOk, true, false);
    f->AddButton(ButtonCaption(mbCancel), mrCancel, false, true);
    f->escapeResult = mrCancel;
    f->SetActiveControl(nullptr);
    TDialogEdit* edit = f->edit;
    // Focus goes to the edit box when the form is shown, after Layout, which clears the active
    // control of an input dialog.
    f->OnShow = TNotifyEvent([f, edit](TObject*) { f->SetActiveControl(edit); });
    String text;
    // The text is copied out while the form closes, because RunDialog has deleted the edit box by
    // the time it returns. Capturing text by reference is fine, as RunDialog does not return
    // before the form is done.
    f->OnClose = TCloseEvent([edit, &text](TObject*, TCloseAction&) { text = edit->GetText(); });
    TModalResult r = RunDialog(f);
    if (r != mrOk) return false;
    Value = text;
    return true;
}

String InputBox(const String& ACaption, const String& APrompt, const String& ADefault)
{
    String v = ADefault;
    // The result can be ignored: on cancel v still holds ADefault.
    InputQuery(ACaption, APrompt, v);
    return v;
}

Integer MessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    // LANG_NEUTRAL picks the system's own captions in ButtonCaption.
    return MessageBoxEx(owner, text, caption, type, LANG_NEUTRAL);
}

Integer MessageBoxEx(HWND owner, const char* text, const char* caption, UINT type, Word language)
{
    String msg = text ? text : "";
    // A null caption gets the word for "error", as the Windows function does; an empty one stays
    // empty.
    String cap = caption ? caption : "错误";
    TMsgDlgType kind = mtCustom;
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: kind = mtError; break;
    case MB_ICONQUESTION: kind = mtConfirmation; break;
    case MB_ICONEXCLAMATION: kind = mtWarning; break;
    case MB_ICONASTERISK: kind = mtInformation; break;
    default: break;
    }
    TMessageForm* f = MakeDialog(msg, kind, cap);
    // Above every other window, also another program's raised meanwhile.
    if (type & (MB_TOPMOST | MB_SYSTEMMODAL)) f->SetFormStyle(fsStayOnTop);
    // Each entry pairs the button that gives the caption with the ID to return. The ID serves as
    // the modal result, so RunDialog's value goes back to the caller unconverted.
    std::vector<std::pair<TMsgDlgBtn, Integer>> list;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: list = {{mbOK, IDOK}, {mbCancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE: list = {{mbAbort, IDABORT}, {mbRetry, IDRETRY}, {mbIgnore, IDIGNORE}}; break;
    case MB_YESNOCANCEL: list = {{mbYes, IDYES}, {mbNo, IDNO}, {mbCancel, IDCANCEL}}; break;
    case MB_YESNO: list = {{mbYes, IDYES}, {mbNo, IDNO}}; break;
    case MB_RETRYCANCEL: list = {{mbRetry, IDRETRY}, {mbCancel, IDCANCEL}}; break;
    default: list = {{mbOK, IDOK}}; break;
    }
    // MB_DEFBUTTON2 is 0x100, which shifts to index 1. An index past the end is cut to the last
    // button: MB_DEFBUTTON3 with OK and Cancel gives 2, which becomes 1, Cancel.
    size_t defIndex = Min<size_t>((type & MB_DEFMASK) >> 8, list.size() - 1);
    // Esc and the close box answer Cancel; a lone OK answers OK; Yes/No boxes ignore them.
    Integer escape = mrNone;
    // Abort/Retry/Ignore has no Cancel either, so Esc and the close box do nothing there, as with
    // Yes/No.
    for (auto& [b, id] : list)
        if (b == mbCancel) escape = id;
    if (list.size() == 1) escape = list[0].second;
    // When escape is mrNone no button matches it, as the IDs are all nonzero, so none becomes the
    // cancel button.
    for (size_t i = 0; i < list.size(); ++i)
        f->AddButton(ButtonCaption(list[i].first, language), list[i].second, i == defIndex, list[i].second == escape);
    f->escapeResult = escape;
    // Focus starts on the chosen default button, so that Space presses it as well as Enter.
    f->SetActiveControl(f->buttons[defIndex]);
    return RunDialog(f, -1, -1, owner);
}
