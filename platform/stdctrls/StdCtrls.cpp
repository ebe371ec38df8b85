// Edit, memo, label, static text, group box and scroll bar controls.
#include "platform/stdctrls/StdCtrls.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <cstring>

// Wraps the system's EDIT, STATIC and SCROLLBAR window classes and paints labels and group boxes
// itself. Settings live in fields, so they can be made before a window exists; CreateParams turns
// them into style bits and CreateWnd sends what has no style. Later setters either message the
// live window or call RecreateWnd to build it again with new styles. Messages come back through
// Dispatch, which turns them into events, new sizes or repaints. A memo's lines are read and
// edited in its stored text until it has a window, and through the edit control after that.
TOwnerDrawState OwnerDrawStateOf(UINT itemState)
{
    TOwnerDrawState s;
    if (itemState & ODS_SELECTED) s.Include(odSelected);
    if (itemState & ODS_GRAYED) s.Include(odGrayed);
    if (itemState & ODS_DISABLED) s.Include(odDisabled);
    if (itemState & ODS_CHECKED) s.Include(odChecked);
    if (itemState & ODS_FOCUS) s.Include(odFocused);
    if (itemState & ODS_DEFAULT) s.Include(odDefault);
    if (itemState & ODS_NOACCEL) s.Include(odNoAccel);
    if (itemState & ODS_NOFOCUSRECT) s.Include(odNoFocusRect);
    if (itemState & ODS_COMBOBOXEDIT) s.Include(odComboBoxEdit);
    return s;
}

namespace plat {

// The first '&' that is not part of an "&&" pair decides the result, and later marks are not
// looked at. For "A&&B &Copy" and the key 'c', the pair at 1 is skipped, the mark at 5 is found
// and 'C' equals 'C' after both are put in upper case.
bool IsAccelerator(Word Key, const String& Caption)
{
    // Stopping one short of the end keeps Caption[i + 1] in range, so a trailing '&' marks nothing
    // and an empty caption gives false.
    for (size_t i = 0; i + 1 < Caption.size(); ++i) {
        if (Caption[i] != '&') continue;
        if (Caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return UpperCase(String(1, Caption[i + 1])) == UpperCase(String(1, char(Key)));
    }
    return false;
}

} // namespace plat

// ---- TCustomEdit ----------------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    controlStyle_ = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
    SetBounds(0, 0, 121, 25);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
    TControl::SetAutoSize(true);
}

void TCustomEdit::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, "EDIT");
    // Indexed by alignment_, so the order of the table has to follow the values of TAlignment:
    // left, right, centre.
    static const DWORD aligns[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
    Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL | aligns[alignment_];
    if (borderStyle_ == bsSingle) {
        if (GetCtl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
        else Params.Style |= WS_BORDER;
    }
    if (!hideSelection_) Params.Style |= ES_NOHIDESEL;
    if (readOnly_) Params.Style |= ES_READONLY;
    if (oemConvert_) Params.Style |= ES_OEMCONVERT;
    if (charCase_ == ecUpperCase) Params.Style |= ES_UPPERCASE;
    if (charCase_ == ecLowerCase) Params.Style |= ES_LOWERCASE;
}

void TCustomEdit::CreateWnd()
{
    // The control can send EN_CHANGE while its window is being made; Dispatch checks this flag so
    // that OnChange does not fire for it. The catch block resets it too, or a failed creation
    // would leave OnChange silent from then on.
    creating_ = true;
    try {
        TWinControl::CreateWnd();
    } catch (...) {
        creating_ = false;
        throw;
    }
    creating_ = false;
    SendMessage(GetHandle(), EM_LIMITTEXT, WPARAM(maxLength_), 0);
    if (passwordChar_) SendMessage(GetHandle(), EM_SETPASSWORDCHAR, Byte(passwordChar_), 0);
    // Gives the new window the modified flag that DestroyWnd saved, so the flag survives
    // RecreateWnd.
    SendMessage(GetHandle(), EM_SETMODIFY, modified_, 0);
    if (GetAutoSize()) AdjustHeight();
}

void TCustomEdit::DestroyWnd()
{
    // Has to be read before the base class destroys the window, because the control keeps the flag
    // only as long as it exists.
    if (HandleAllocated()) modified_ = SendMessage(GetHandle(), EM_GETMODIFY, 0, 0) != 0;
    TWinControl::DestroyWnd();
}

void TCustomEdit::AdjustHeight()
{
    // Measures on the screen's device context, so no window of the edit itself is needed. The old
    // font is selected back before the context is released.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetFont()->GetHandle());
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Room for the border above and below the text. With a text height of 16 and SM_CYBORDER at 1,
    // the edit becomes 24 high with Ctl3D, 22 with the plain border and 16 with none.
    Integer border = borderStyle_ == bsNone ? 0 : (GetCtl3D() ? 8 : 6) * GetSystemMetrics(SM_CYBORDER);
    SetHeight(tm.tmHeight + border);
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value)
{
    if (borderStyle_ == Value) return;
    borderStyle_ = Value;
    if (GetAutoSize()) AdjustHeight();
    RecreateWnd();
}

void TCustomEdit::SetCharCase(TEditCharCase Value)
{
    if (charCase_ == Value) return;
    charCase_ = Value;
    if (HandleAllocated()) {
        // The edit style changes characters as they are entered, so text already in the window is
        // converted here. Without a window the stored text is left as it is.
        if (Value == ecUpperCase) SetText(UpperCase(GetText()));
        else if (Value == ecLowerCase) SetText(LowerCase(GetText()));
    }
    RecreateWnd();
}

void TCustomEdit::SetHideSelection(bool Value)
{
    if (hideSelection_ == Value) return;
    hideSelection_ = Value;
    RecreateWnd();
}

void TCustomEdit::SetMaxLength(Integer Value)
{
    maxLength_ = Value;
    if (HandleAllocated()) SendMessage(GetHandle(), EM_LIMITTEXT, WPARAM(Value), 0);
}

bool TCustomEdit::GetModified()
{
    // While there is a window its own flag counts, since typing sets it there; modified_ is the
    // answer only without one.
    return HandleAllocated() ? SendMessage(GetHandle(), EM_GETMODIFY, 0, 0) != 0 : modified_;
}

void TCustomEdit::SetModified(bool Value)
{
    modified_ = Value;
    if (HandleAllocated()) SendMessage(GetHandle(), EM_SETMODIFY, Value, 0);
}

void TCustomEdit::SetPasswordChar(char Value)
{
    if (passwordChar_ == Value) return;
    passwordChar_ = Value;
    if (HandleAllocated()) {
        // The cast to Byte keeps a character above 127 from being sign-extended into a large
        // WPARAM.
        SendMessage(GetHandle(), EM_SETPASSWORDCHAR, Byte(Value), 0);
        Invalidate();
    }
}

void TCustomEdit::SetReadOnly(bool Value)
{
    if (readOnly_ == Value) return;
    readOnly_ = Value;
    // Read-only can be switched on a live edit control, so the window, its selection and its undo
    // state are kept.
    if (HandleAllocated()) SendMessage(GetHandle(), EM_SETREADONLY, Value, 0);
}

void TCustomEdit::SetAlignment(TAlignment Value)
{
    if (alignment_ == Value) return;
    alignment_ = Value;
    RecreateWnd();
}

bool TCustomEdit::GetCanUndo()
{
    return HandleAllocated() && SendMessage(GetHandle(), EM_CANUNDO, 0, 0) != 0;
}

Integer TCustomEdit::GetSelStart()
{
    if (!HandleAllocated()) return 0;
    DWORD a = 0;
    SendMessage(GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&a), 0);
    return Integer(a);
}

void TCustomEdit::SetSelStart(Integer Value)
{
    // Equal start and end leave no selection, just the caret at Value.
    SendMessage(GetHandle(), EM_SETSEL, WPARAM(Value), Value);
}

Integer TCustomEdit::GetSelLength()
{
    if (!HandleAllocated()) return 0;
    DWORD a = 0, b = 0;
    SendMessage(GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return Integer(b - a);
}

void TCustomEdit::SetSelLength(Integer Value)
{
    DWORD a = 0;
    SendMessage(GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&a), 0);
    // Keeps the start and moves the end: with a start of 3 and a Value of 4, positions 3 to 7 are
    // selected. EM_SETSEL does not scroll, hence the EM_SCROLLCARET after it.
    SendMessage(GetHandle(), EM_SETSEL, WPARAM(a), LPARAM(Integer(a) + Value));
    SendMessage(GetHandle(), EM_SCROLLCARET, 0, 0);
}

String TCustomEdit::GetSelText()
{
    Integer start = GetSelStart(), len = GetSelLength();
    String t = GetText();
    // substr throws for a start beyond the text. A caret at the very end, such as start 5 in a
    // text of 5 characters, also returns here with an empty string.
    if (start >= Integer(t.size())) return {};
    return t.substr(size_t(start), size_t(len));
}

void TCustomEdit::SetSelText(const String& Value)
{
    // Replaces the selection, or inserts at the caret when nothing is selected. The 0 in WPARAM
    // means the user cannot undo the replacement.
    SendMessage(GetHandle(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

// BufSize includes the closing zero, while the result does not count it. With "Hello" selected and
// a BufSize of 4, the buffer gets "Hel" and the result is 3. A null buffer or a size below 1 gives
// 0 and writes nothing.
Integer TCustomEdit::GetSelTextBuf(char* Buffer, Integer BufSize)
{
    String s = GetSelText();
    if (!Buffer || BufSize <= 0) return 0;
    Integer n = std::min<Integer>(Integer(s.size()), BufSize - 1);
    std::copy(s.begin(), s.begin() + n, Buffer);
    Buffer[n] = 0;
    return n;
}

void TCustomEdit::SetSelTextBuf(const char* Buffer)
{
    // A null Buffer counts as empty text, so it deletes the selection.
    SendMessage(GetHandle(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Buffer ? Buffer : ""));
}

void TCustomEdit::Clear() { SetText(""); }
void TCustomEdit::ClearSelection() { SendMessage(GetHandle(), WM_CLEAR, 0, 0); }
void TCustomEdit::CopyToClipboard() { SendMessage(GetHandle(), WM_COPY, 0, 0); }
void TCustomEdit::CutToClipboard() { SendMessage(GetHandle(), WM_CUT, 0, 0); }
void TCustomEdit::PasteFromClipboard() { SendMessage(GetHandle(), WM_PASTE, 0, 0); }
void TCustomEdit::Undo() { SendMessage(GetHandle(), WM_UNDO, 0, 0); }
void TCustomEdit::ClearUndo() { SendMessage(GetHandle(), EM_EMPTYUNDOBUFFER, 0, 0); }
// A start of 0 with an end of -1 is the edit control's way to say the whole text.
void TCustomEdit::SelectAll() { SendMessage(GetHandle(), EM_SETSEL, 0, -1); }

void TCustomEdit::DoEnter()
{
    // A mouse press is left alone because it places the caret itself. The multi-line test reads
    // the style of the real window, so memos, which inherit this method, keep their caret where it
    // was.
    if (autoSelect_ && !GetControlState().Contains(csLButtonDown) && HandleAllocated() &&
        !(GetWindowLong(GetHandle(), GWL_STYLE) & ES_MULTILINE))
        SelectAll();
    TWinControl::DoEnter();
}

void TCustomEdit::Change()
{
    if (OnChange) OnChange(this);
}

void TCustomEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_COMMAND:
        // Only EN_CHANGE has an effect here; the other notifications of the control end in this
        // case without reaching the base class.
        if (MessageAs<TWMCommand>(Message).NotifyCode == EN_CHANGE && !creating_) Change();
        return;
    case CM_FONTCHANGED:
        TWinControl::Dispatch(Message);
        if (GetAutoSize() && HandleAllocated()) AdjustHeight();
        return;
    case CM_CTL3DCHANGED:
        TWinControl::Dispatch(Message);
        // CreateParams picks the sunken edge or the plain border from Ctl3D, so the change needs a
        // new window.
        if (HandleAllocated()) RecreateWnd();
        return;
    default:
        TWinControl::Dispatch(Message);
    }
}

// ---- TCustomMemo -----------------------------------------------------------------------------

namespace {

// A memo without a window keeps its lines in its text: each ends with "\r\n", except
// perhaps the last; a final empty line after a line break is not a line of its own.
// The routines below work on the text in place, so adding lines one by one stays linear
// in the number of lines added.

// The next "\r\n" at or after `from` (npos: none).
size_t NextBreak(const String& text, size_t from)
{
    // The search starts one past `from`, so the character before a hit is never before `from` and
    // at - 1 cannot underflow. In "a\r\nb" from 0, the '\n' is found at 2 and 1 is returned. A
    // '\n' without '\r' before it is passed over and does not end a line.
    const char* base = text.data();
    size_t size = text.size();
    // The '\n' after the '\r' of the break is searched with memchr: large texts stay quick.
    for (size_t p = from + 1; p < size;) {
        const void* hit = std::memchr(base + p, '\n', size - p);
        if (!hit) return String::npos;
        size_t at = size_t(static_cast<const char*>(hit) - base);
        if (base[at - 1] == '\r') return at - 1;
        p = at + 1;
    }
    return String::npos;
}

bool EndsWithBreak(const String& text)
{
    return text.size() >= 2 && text[text.size() - 2] == '\r' && text.back() == '\n';
}

// The number of lines.
Integer CountLines(const String& text)
{
    // Each break closes one line, and text left after the last break adds another. "a\r\n" gives
    // 1, "a\r\nb" gives 2, "\r\n" gives 1 and an empty text gives 0.
    Integer n = 0;
    for (size_t p = NextBreak(text, 0); p != String::npos; p = NextBreak(text, p + 2)) ++n;
    if (!text.empty() && !EndsWithBreak(text)) ++n;
    return n;
}

// Where line `index` starts and where its text ends (before its line break); false when
// there is no such line.
bool FindLine(const String& text, Integer index, size_t& start, size_t& end)
{
    // start and end are written only when the line exists, so callers must look at the result
    // before using them.
    if (index < 0) return false;
    size_t p = 0;
    for (Integer i = 0; i < index; ++i) {
        size_t e = NextBreak(text, p);
        if (e == String::npos) return false;
        p = e + 2;
    }
    // The position after a final break is not a line: in "a\r\n", index 1 leads to p = 3, which is
    // the size. This also makes every index fail in an empty text.
    if (p >= text.size()) return false;
    start = p;
    // npos is the largest size_t, so the minimum turns "no further break" into the end of the
    // text.
    end = std::min(NextBreak(text, p), text.size());
    return true;
}

} // namespace

Integer TMemoStrings::GetCount() const
{
    if (!memo_->HandleAllocated()) return CountLines(memo_->text_);
    HWND h = memo_->GetHandle();
    Integer n = Integer(SendMessage(h, EM_GETLINECOUNT, 0, 0));
    // The control reports one line even when empty, and one more after a final break. Dropping an
    // empty last line matches CountLines: "a\r\n" is reported as 2 and becomes 1. EM_LINELENGTH
    // expects a character position rather than a line number, which is why EM_LINEINDEX is asked
    // first.
    if (n > 0 && SendMessage(h, EM_LINELENGTH, WPARAM(SendMessage(h, EM_LINEINDEX, WPARAM(n - 1), 0)), 0) == 0) --n;
    return n;
}

String TMemoStrings::Get(Integer Index) const
{
    if (!memo_->HandleAllocated()) {
        size_t start = 0, end = 0;
        if (!FindLine(memo_->text_, Index, start, end)) return {};
        return memo_->text_.substr(start, end - start);
    }
    HWND h = memo_->GetHandle();
    LRESULT start = SendMessage(h, EM_LINEINDEX, WPARAM(Index), 0);
    // EM_LINEINDEX answers -1 for a line past the end, which becomes an empty string as in the
    // branch without a window.
    if (start < 0) return {};
    Integer len = Integer(SendMessage(h, EM_LINELENGTH, WPARAM(start), 0));
    // EM_GETLINE reads the capacity of the buffer from its first Word, so the buffer needs two
    // bytes even for an empty line or one of a single character. No closing zero is written, and
    // the resize below cuts the string to the characters really copied.
    String s(size_t(std::max<Integer>(len, 2)), '\0');
    *reinterpret_cast<Word*>(s.data()) = Word(std::min<Integer>(len, 0xFFFF));
    Integer got = Integer(SendMessage(h, EM_GETLINE, WPARAM(Index), reinterpret_cast<LPARAM>(s.data())));
    s.resize(size_t(std::min(got, len)));
    return s;
}

void TMemoStrings::Put(Integer Index, const String& S)
{
    if (!memo_->HandleAllocated()) {
        size_t start = 0, end = 0;
        // Unlike Get, which returns an empty string, writing to a line that does not exist is
        // reported through Error.
        if (!FindLine(memo_->text_, Index, start, end)) Error("List index out of bounds (%d)", Index);
        memo_->text_.replace(start, end - start, S);
        // text_ was changed in place, so the memo has to be told here that its text is different.
        memo_->Perform(CM_TEXTCHANGED, 0, 0);
        return;
    }
    HWND h = memo_->GetHandle();
    LRESULT start = SendMessage(h, EM_LINEINDEX, WPARAM(Index), 0);
    if (start < 0) Error("List index out of bounds (%d)", Index);
    LRESULT len = SendMessage(h, EM_LINELENGTH, WPARAM(start), 0);
    // Selects the line without its break, so the replacement leaves the lines around it apart.
    SendMessage(h, EM_SETSEL, WPARAM(start), start + len);
    SendMessage(h, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(S.c_str()));
}

void TMemoStrings::Insert(Integer Index, const String& S)
{
    if (Index < 0) return;
    if (!memo_->HandleAllocated()) {
        String& text = memo_->text_;
        size_t start = 0, end = 0;
        // An existing line is pushed down. Every index past the end appends instead: inserting "b"
        // at 5 into "a" first completes "a\r\n" and then gives "a\r\nb\r\n".
        if (FindLine(text, Index, start, end)) {
            text.insert(start, S + "\r\n");
        } else {
            // At the end: the last line gets its line break first.
            if (!text.empty() && !EndsWithBreak(text)) text += "\r\n";
            text += S;
            text += "\r\n";
        }
        memo_->Perform(CM_TEXTCHANGED, 0, 0);
        return;
    }
    HWND h = memo_->GetHandle();
    LRESULT start = SendMessage(h, EM_LINEINDEX, WPARAM(Index), 0);
    String line;
    if (start >= 0) {
        // The control's empty line after a final break is also found by EM_LINEINDEX, so appending
        // at GetCount comes through here: for "a\r\n" and index 1, start is 3 and the text becomes
        // "a\r\n", S and a break.
        line = S + "\r\n";
    } else {
        // There is no line at Index, so the new one is hung on the end of the line before it, with
        // the break in front. If that line is missing too, nothing is inserted.
        start = SendMessage(h, EM_LINEINDEX, WPARAM(Index - 1), 0);
        if (start < 0) return;
        LRESULT len = SendMessage(h, EM_LINELENGTH, WPARAM(start), 0);
        if (len == 0) return;
        start += len;
        line = "\r\n" + S;
    }
    // An empty selection makes EM_REPLACESEL insert without removing anything.
    SendMessage(h, EM_SETSEL, WPARAM(start), start);
    SendMessage(h, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

void TMemoStrings::Delete(Integer Index)
{
    if (!memo_->HandleAllocated()) {
        String& text = memo_->text_;
        size_t start = 0, end = 0;
        if (!FindLine(text, Index, start, end)) return;
        text.erase(start, std::min(end + 2, text.size()) - start);
        memo_->Perform(CM_TEXTCHANGED, 0, 0);
        return;
    }
    HWND h = memo_->GetHandle();
    LRESULT start = SendMessage(h, EM_LINEINDEX, WPARAM(Index), 0);
    if (start < 0) return;
    // Selecting up to the start of the next line takes the break along. The last line has no next
    // one, so its end comes from its length.
    LRESULT end = SendMessage(h, EM_LINEINDEX, WPARAM(Index + 1), 0);
    if (end < 0) end = start + SendMessage(h, EM_LINELENGTH, WPARAM(start), 0);
    SendMessage(h, EM_SETSEL, WPARAM(start), end);
    SendMessage(h, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
}

void TMemoStrings::Clear() { memo_->Clear(); }
String TMemoStrings::GetText() const { return memo_->GetText(); }
void TMemoStrings::SetText(const String& Text) { memo_->SetText(Text); }

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner)
{
    SetBounds(0, 0, 185, 89);
    // Undoes what the edit constructor set for a single line: a memo keeps the height it is given
    // instead of following its font.
    TControl::SetAutoSize(false);
    controlStyle_.Exclude(csFixedHeight);
    lines_ = std::make_unique<TMemoStrings>(this);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::CreateParams(TCreateParams& Params)
{
    TCustomEdit::CreateParams(Params);
    static const DWORD bars[] = {0, WS_HSCROLL, WS_VSCROLL, WS_HSCROLL | WS_VSCROLL};
    // TCustomEdit has already set ES_AUTOHSCROLL, and a multi-line edit does not wrap with that
    // style. It is therefore cleared and put back only when wordWrap_ is off.
    Params.Style = (Params.Style & ~DWORD(ES_AUTOHSCROLL)) | ES_MULTILINE | bars[scrollBars_] |
                   (wordWrap_ ? 0u : DWORD(ES_AUTOHSCROLL));
}

void TCustomMemo::SetScrollBars(TScrollStyle Value)
{
    if (scrollBars_ == Value) return;
    scrollBars_ = Value;
    RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool Value)
{
    if (wordWrap_ == Value) return;
    wordWrap_ = Value;
    RecreateWnd();
}

TPoint TCustomMemo::GetCaretPos()
{
    DWORD a = 0, b = 0;
    SendMessage(GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    Integer line = Integer(SendMessage(GetHandle(), EM_LINEFROMCHAR, WPARAM(b), 0));
    Integer start = Integer(SendMessage(GetHandle(), EM_LINEINDEX, WPARAM(line), 0));
    return {Integer(b) - start, line};
}

void TCustomMemo::SetCaretPos(const TPoint& Value)
{
    Integer start = Integer(SendMessage(GetHandle(), EM_LINEINDEX, WPARAM(Value.Y), 0));
    if (start < 0) return;
    SendMessage(GetHandle(), EM_SETSEL, WPARAM(start + Value.X), start + Value.X);
}

void TCustomMemo::KeyPress(char& Key)
{
    // The base class gets the key first; only then are an unwanted Enter or Tab cleared to 0.
    TCustomEdit::KeyPress(Key);
    if (Key == '\r' && !wantReturns_) Key = 0;
    if (Key == '\t' && !wantTabs_) Key = 0;
}

void TCustomMemo::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_GETDLGCODE) {
        // The control's own answer is fetched first and then corrected. Without DLGC_WANTTAB, Tab
        // moves the focus on; without DLGC_WANTALLKEYS, Enter is left to the form.
        TCustomEdit::Dispatch(Message);
        if (wantTabs_) Message.Result |= DLGC_WANTTAB;
        else Message.Result &= ~LRESULT(DLGC_WANTTAB);
        if (!wantReturns_) Message.Result &= ~LRESULT(DLGC_WANTALLKEYS);
        return;
    }
    TCustomEdit::Dispatch(Message);
}

// ---- TCustomLabel --------------------------------------------------------------------------

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    controlStyle_ = TControlStyle{csClickEvents, csSetCaption, csOpaque, csReplicatable, csDoubleClicks};
    SetBounds(0, 0, 65, 17);
    // Named with its base class so that the label's own SetAutoSize, which measures the text
    // through AdjustBounds, does not run during construction.
    TControl::SetAutoSize(true);
}

String TCustomLabel::GetLabelText() { return GetText(); }

void TCustomLabel::DoDrawText(TRect& Rect, UINT Flags)
{
    String text = GetLabelText();
    // Text that shows nothing would measure with no height; the added blank gives it the height of
    // one line. This happens only while measuring, so nothing extra is drawn.
    if ((Flags & DT_CALCRECT) && (text.empty() || (showAccelChar_ && text == "&"))) text += " ";
    if (!showAccelChar_) Flags |= DT_NOPREFIX;
    TCanvas* c = GetCanvas();
    c->SetFont(GetFont());
    HDC dc = c->GetHandle();
    SetBkMode(dc, TRANSPARENT);
    RECT r = Rect;
    // Measuring takes the DrawText branch even when the label is disabled, since the size has to
    // come back in r. That rectangle is then handed to the caller through Rect.
    if (!GetEnabled() && !(Flags & DT_CALCRECT)) {
        plat::DrawDisabledText(dc, text.data(), Integer(text.size()), &r, Flags);
    } else {
        SetTextColor(dc, ColorToRGB(GetFont()->GetColor()));
        DrawText(dc, text.data(), Integer(text.size()), &r, Flags);
    }
    Rect = r;
}

void TCustomLabel::Paint()
{
    static const UINT aligns[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    TCanvas* c = GetCanvas();
    TRect r = GetClientRect();
    if (!GetTransparent()) {
        c->GetBrush()->SetColor(GetColor());
        c->GetBrush()->SetStyle(bsSolid);
        c->FillRect(r);
    }
    c->GetBrush()->SetStyle(bsClear);
    UINT flags = UINT(DrawTextBiDiModeFlags(DT_EXPANDTABS | (wordWrap_ ? UINT(DT_WORDBREAK) : 0u) | aligns[alignment_]));
    // DrawText aligns vertically only for single-line text, so the text is measured first and the
    // rectangle moved down. In a label 50 high with text 20 high, the shift is 30 for the bottom
    // and 15 for the centre.
    if (layout_ != tlTop) {
        TRect calc = r;
        DoDrawText(calc, flags | DT_CALCRECT);
        Integer dy = layout_ == tlBottom ? r.Height() - calc.Height() : (r.Height() - calc.Height()) / 2;
        r.Top += dy;
    }
    DoDrawText(r, flags);
}

void TCustomLabel::AdjustBounds()
{
    // While loading, the text, font and bounds may not all be read yet; Loaded calls this again
    // once they are.
    if (GetComponentState().Contains(csLoading) || !GetAutoSize()) return;
    TRect r = GetClientRect();
    HDC dc = GetDC(nullptr);
    TCanvas* c = GetCanvas();
    // A label has no window and draws on its parent's. When the parent has none yet, the canvas
    // borrows the screen's context for measuring and gives it up before ReleaseDC.
    bool ownDC = !GetParent() || !GetParent()->HandleAllocated();
    if (ownDC) c->SetHandle(dc);
    DoDrawText(r, DT_EXPANDTABS | DT_CALCRECT | (wordWrap_ ? UINT(DT_WORDBREAK) : 0u));
    if (ownDC) c->SetHandle(nullptr);
    ReleaseDC(nullptr, dc);
    // The side the text is aligned to stays where it is (left and right exchanged in a
    // layout that aligns from the right).
    TAlignment alignment = alignment_;
    if (UseRightToLeftAlignment() && alignment != taCenter)
        alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    Integer x = GetLeft();
    // The client rectangle starts at 0, so r.Right is the new width. A right-aligned label at 100
    // with width 65 that shrinks to 40 moves to 125, and its right edge stays at 165. Centred, it
    // moves to 112.
    if (alignment == taRightJustify) x += GetWidth() - r.Right;
    else if (alignment == taCenter) x += (GetWidth() - r.Right) / 2;
    SetBounds(x, GetTop(), r.Right, r.Bottom);
}

void TCustomLabel::Loaded()
{
    TGraphicControl::Loaded();
    AdjustBounds();
}

void TCustomLabel::SetAutoSize(bool Value)
{
    TControl::SetAutoSize(Value);
    AdjustBounds();
}

void TCustomLabel::SetAlignment(TAlignment Value)
{
    if (alignment_ == Value) return;
    alignment_ = Value;
    // The alignment does not change the size of the text, so a repaint is enough and AdjustBounds
    // is not called.
    Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout Value)
{
    if (layout_ == Value) return;
    layout_ = Value;
    Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value)
{
    if (wordWrap_ == Value) return;
    wordWrap_ = Value;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetTransparent(bool Value)
{
    if (GetTransparent() == Value) return;
    if (Value) controlStyle_.Exclude(csOpaque);
    else controlStyle_.Include(csOpaque);
    Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value)
{
    if (showAccelChar_ == Value) return;
    showAccelChar_ = Value;
    Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* Value)
{
    focusControl_ = Value;
    // Asks to be told when the control is freed, so that Notification can clear focusControl_
    // before it dangles.
    if (Value) Value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == focusControl_) focusControl_ = nullptr;
}

void TCustomLabel::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_TEXTCHANGED:
        // Comes before AdjustBounds because the label may shrink or move, and the area of the old
        // text needs repainting too.
        Invalidate();
        AdjustBounds();
        return;
    case CM_FONTCHANGED:
        TGraphicControl::Dispatch(Message);
        AdjustBounds();
        return;
    case CM_DIALOGCHAR:
        // A label cannot take the focus, so its accelerator passes it to focusControl_. A Result
        // of 1 marks the character as used; in all other cases Result is left as it was.
        if (focusControl_ && GetEnabled() && showAccelChar_ &&
            plat::IsAccelerator(Word(Message.WParam), GetText()) && focusControl_->CanFocus()) {
            focusControl_->SetFocus();
            Message.Result = 1;
        }
        return;
    default:
        TGraphicControl::Dispatch(Message);
    }
}

// ---- TCustomStaticText ---------------------------------------------------------------------

TCustomStaticText::TCustomStaticText(TComponent* AOwner) : TWinControl(AOwner)
{
    controlStyle_ = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csReplicatable, csDoubleClicks};
    SetBounds(0, 0, 65, 17);
    TControl::SetAutoSize(true);
}

void TCustomStaticText::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, "STATIC");
    static const DWORD aligns[] = {SS_LEFT, SS_RIGHT, SS_CENTER};
    // Without SS_NOTIFY a static control lets mouse clicks through to the window behind it, and
    // the click events in controlStyle_ would not arrive.
    Params.Style |= SS_NOTIFY | aligns[alignment_];
    if (!showAccelChar_) Params.Style |= SS_NOPREFIX;
    if (borderStyle_ == sbsSingle) Params.Style |= WS_BORDER;
    if (borderStyle_ == sbsSunken) Params.Style |= SS_SUNKEN;
}

void TCustomStaticText::AdjustBounds()
{
    if (GetComponentState().Contains(csLoading) || !GetAutoSize()) return;
    String text = GetText();
    // A blank stands in for empty text, so the control keeps the height of one line.
    if (text.empty()) text.push_back(' ');
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetFont()->GetHandle());
    RECT r{0, 0, 0, 0};
    DrawText(dc, text.data(), Integer(text.size()), &r, DT_CALCRECT | DT_EXPANDTABS | (showAccelChar_ ? 0u : UINT(DT_NOPREFIX)));
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Either border takes one pixel on each side. Text of 60 by 13 thus gives a control of 62 by
    // 15.
    Integer extra = borderStyle_ == sbsSingle ? 2 : borderStyle_ == sbsSunken ? 2 : 0;
    SetBounds(GetLeft(), GetTop(), r.Right + extra, r.Bottom + extra);
}

void TCustomStaticText::SetAlignment(TAlignment Value)
{
    if (alignment_ == Value) return;
    alignment_ = Value;
    RecreateWnd();
}

void TCustomStaticText::SetBorderStyle(TStaticBorderStyle Value)
{
    if (borderStyle_ == Value) return;
    borderStyle_ = Value;
    AdjustBounds();
    RecreateWnd();
}

void TCustomStaticText::SetShowAccelChar(bool Value)
{
    if (showAccelChar_ == Value) return;
    showAccelChar_ = Value;
    RecreateWnd();
}

void TCustomStaticText::SetFocusControl(TWinControl* Value)
{
    focusControl_ = Value;
    if (Value) Value->FreeNotification(this);
}

void TCustomStaticText::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    // Forgets the control when it is removed, so that a later accelerator does not use a freed
    // object.
    if (Operation == opRemove && AComponent == focusControl_) focusControl_ = nullptr;
}

void TCustomStaticText::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_TEXTCHANGED:
        TWinControl::Dispatch(Message);
        AdjustBounds();
        Invalidate();
        return;
    case CM_FONTCHANGED:
        TWinControl::Dispatch(Message);
        AdjustBounds();
        return;
    case CM_DIALOGCHAR:
        // The accelerator passes the focus to the linked control, on the same conditions as in
        // TCustomLabel::Dispatch.
        if (focusControl_ && GetEnabled() && showAccelChar_ &&
            plat::IsAccelerator(Word(Message.WParam), GetText()) && focusControl_->CanFocus()) {
            focusControl_->SetFocus();
            Message.Result = 1;
        }
        return;
    default:
        TWinControl::Dispatch(Message);
    }
}

// ---- TCustomGroupBox ---------------------------------------------------------------------

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner)
{
    controlStyle_ = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks,
                                  csReplicatable};
    SetBounds(0, 0, 185, 105);
    SetColor(clBtnFace);
    SetParentColor(true);
}

void TCustomGroupBox::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

void TCustomGroupBox::AdjustClientRect(TRect& Rect)
{
    TCustomControl::AdjustClientRect(Rect);
    TCanvas* c = GetCanvas();
    c->SetFont(GetFont());
    // Keeps one line of text free at the top for the caption. Without a window the font's height
    // is used instead of a measurement; it can be negative, hence the abs.
    Rect.Top += HandleAllocated() ? c->TextHeight("0") : std::abs(GetFont()->GetHeight());
    // One pixel for the frame, and a second one below for the etched edge of Ctl3D. With a text
    // height of 13 and Ctl3D, the children's area begins 15 pixels down and 2 in from the sides.
    InflateRect(Rect, -1, -1);
    if (GetCtl3D()) InflateRect(Rect, -1, -1);
}

void TCustomGroupBox::Paint()
{
    TCanvas* c = GetCanvas();
    c->SetFont(GetFont());
    Integer h = c->TextHeight("0");
    // The top of the frame runs through the middle of the caption: for a text height of 16 it lies
    // at 7.
    TRect r{0, h / 2 - 1, GetWidth(), GetHeight()};
    HDC dc = c->GetHandle();
    if (GetCtl3D()) {
        RECT e = r;
        DrawEdge(dc, &e, EDGE_ETCHED, BF_RECT);
    } else {
        c->GetBrush()->SetColor(clWindowFrame);
        c->FrameRect(r);
    }
    String text = GetText();
    if (!text.empty()) {
        RECT tr{8, 0, 0, h};
        // Sets tr to the size of the caption before it is placed. Aligned from the right in a box
        // 185 wide, a caption 40 wide goes from 8..48 to 137..177, 8 pixels from the right edge.
        DrawText(dc, text.data(), Integer(text.size()), &tr, DT_SINGLELINE | DT_CALCRECT);
        // The caption stands 8 pixels in from the side the box aligns to.
        if (UseRightToLeftAlignment()) OffsetRect(tr, GetWidth() - 16 - tr.Width(), 0);
        c->GetBrush()->SetColor(GetColor());
        c->GetBrush()->SetStyle(bsSolid);
        // Wipes out the piece of frame behind the caption, so it has to come after the frame and
        // before the text.
        c->FillRect(tr);
        SetBkMode(dc, TRANSPARENT);
        const UINT flags = UINT(DrawTextBiDiModeFlags(DT_SINGLELINE));
        if (GetEnabled()) {
            SetTextColor(dc, ColorToRGB(GetFont()->GetColor()));
            DrawText(dc, text.data(), Integer(text.size()), &tr, flags);
        } else {
            plat::DrawDisabledText(dc, text.data(), Integer(text.size()), &tr, flags);
        }
    }
}

void TCustomGroupBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_DIALOGCHAR:
        if (plat::IsAccelerator(Word(Message.WParam), GetText()) && CanFocus()) {
            // The box passes the focus on to a control inside it. A character that does not match
            // goes to the base class.
            SelectFirst();
            Message.Result = 1;
            return;
        }
        TCustomControl::Dispatch(Message);
        return;
    case CM_TEXTCHANGED:
        TCustomControl::Dispatch(Message);
        Invalidate();
        // AdjustClientRect depends on the caption's line height, so the aligned children are
        // placed again.
        Realign();
        return;
    case CM_FONTCHANGED:
        TCustomControl::Dispatch(Message);
        Realign();
        return;
    case WM_SIZE:
        // The frame follows the edges: a new size draws it all again (the class leaves
        // out CS_HREDRAW and CS_VREDRAW so the children are not repainted with it).
        TCustomControl::Dispatch(Message);
        Invalidate();
        return;
    default:
        TCustomControl::Dispatch(Message);
    }
}

// ---- TScrollBar ----------------------------------------------------------------------------

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 121, GetSystemMetrics(SM_CYHSCROLL));
    SetTabStop(true);
    controlStyle_ = TControlStyle{csFramed, csDoubleClicks, csOpaque};
}

void TScrollBar::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, "SCROLLBAR");
    Params.Style |= kind_ == sbVertical ? SBS_VERT : SBS_HORZ;
}

void TScrollBar::CreateWnd()
{
    // A new scroll bar window knows nothing of the fields, so range, page and position are all
    // sent in one call.
    TWinControl::CreateWnd();
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    si.nMin = min_;
    si.nMax = max_;
    si.nPage = UINT(pageSize_);
    si.nPos = position_;
    SetScrollInfo(GetHandle(), SB_CTL, &si, TRUE);
}

void TScrollBar::SetKind(TScrollBarKind Value)
{
    if (kind_ == Value) return;
    kind_ = Value;
    // Turning the bar swaps width and height: 121 by 17 becomes 17 by 121. While loading, the
    // bounds are left as they are being read.
    if (!GetComponentState().Contains(csLoading)) SetBounds(GetLeft(), GetTop(), GetHeight(), GetWidth());
    RecreateWnd();
}

void TScrollBar::SetPageSize(Integer Value)
{
    // A page cannot be larger than the number of positions, which is 101 for the range 0 to 100.
    // Larger values are ignored, and negative ones become 0.
    if (Value == pageSize_ || Value > max_ - min_ + 1) return;
    pageSize_ = std::max<Integer>(0, Value);
    if (HandleAllocated()) {
        SCROLLINFO si;
        si.fMask = SIF_PAGE;
        si.nPage = UINT(pageSize_);
        SetScrollInfo(GetHandle(), SB_CTL, &si, TRUE);
    }
}

void TScrollBar::SetParams(Integer APosition, Integer AMin, Integer AMax)
{
    // Checked before any field changes, so a throw leaves the bar as it was. It also gives
    // std::clamp below its bounds in the right order.
    if (AMax < AMin || AMax < pageSize_) throw EInvalidOperation("Scrollbar property out of range");
    APosition = std::clamp(APosition, AMin, AMax);
    bool changed = position_ != APosition;
    bool rangeChanged = min_ != AMin || max_ != AMax;
    min_ = AMin;
    max_ = AMax;
    position_ = APosition;
    if (HandleAllocated() && (changed || rangeChanged)) {
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_POS;
        si.nMin = min_;
        si.nMax = max_;
        si.nPos = position_;
        SetScrollInfo(GetHandle(), SB_CTL, &si, TRUE);
    }
    // Comes last, so an OnChange handler already sees the new range and position. A change of
    // range alone does not fire it unless it forces the position to move.
    if (changed) Change();
}

void TScrollBar::Change()
{
    if (OnChange) OnChange(this);
}

void TScrollBar::Scroll(TScrollCode ScrollCode, Integer& ScrollPos)
{
    if (OnScroll) OnScroll(this, ScrollCode, ScrollPos);
}

void TScrollBar::DoScroll(TWMScroll& Message)
{
    Integer pos = position_;
    // The cast relies on TScrollCode having the order of the SB_ codes; the minimum keeps anything
    // larger at scEndScroll.
    TScrollCode code = TScrollCode(std::min<Integer>(Message.ScrollCode, scEndScroll));
    switch (Message.ScrollCode) {
    case SB_LINEUP: pos -= smallChange_; break;
    case SB_LINEDOWN: pos += smallChange_; break;
    case SB_PAGEUP: pos -= largeChange_; break;
    case SB_PAGEDOWN: pos += largeChange_; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        // The position is asked for because the scroll message carries only 16 bits of it, too few
        // for large ranges.
        SCROLLINFO si;
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(GetHandle(), SB_CTL, &si);
        pos = si.nTrackPos;
        break;
    }
    case SB_TOP: pos = min_; break;
    case SB_BOTTOM: pos = max_; break;
    default: break;
    }
    // The thumb covers a whole page, so its start cannot reach max_: with a maximum of 100 and a
    // page of 10, the last position is 91. A page of 0 or 1 leaves the full range.
    Integer maxPos = max_ - std::max<Integer>(pageSize_ - 1, 0);
    // The inner maximum keeps the upper bound from falling below min_, which std::clamp does not
    // allow.
    pos = std::clamp(pos, min_, std::max(min_, maxPos));
    // OnScroll gets pos by reference and may change it before SetPosition takes it over. It also
    // runs for codes that do not move the thumb, such as the end of scrolling.
    Scroll(code, pos);
    SetPosition(pos);
}

void TScrollBar::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_HSCROLL:
    case CN_VSCROLL:
        DoScroll(MessageAs<TWMScroll>(Message));
        return;
    default:
        TWinControl::Dispatch(Message);
    }
}

