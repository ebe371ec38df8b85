// Edit masks and the masked edit.
#include "platform/stdctrls/Mask.h"

#include "platform/core/Strings.h"
#include "platform/ui/Clipbrd.h"

// ---- TCustomMaskEdit ---------------------------------------------------------------------------

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

// The order matters here: the old text is read and stripped while mask_ still holds the previous
// mask, because Strip needs the layout the text was typed under. Setting an equal mask returns
// early and leaves both text and oldValue_ alone.
void TCustomMaskEdit::SetEditMask(const TEditMask& Value)
{
    if (Value == editMask_) return;
    // The characters typed so far carry over to the new mask.
    bool wasMasked = IsMasked();
    String shown = TControl::GetText();
    String inputs = wasMasked ? mask_.Strip(shown) : shown;
    editMask_ = Value;
    mask_ = plat::EditMaskInfo(Value);
    SetMaxLength(IsMasked() ? mask_.Length() : 0);
    if (!IsMasked()) {
        while (wasMasked && !inputs.empty() && inputs.back() == ' ') inputs.pop_back();
        TControl::SetText(inputs);
    } else if (wasMasked) {
        TControl::SetText(mask_.Place(inputs));
    } else {
        // mask_ is already the new one, so this takes the masked branch of SetText and formats the
        // plain text.
        SetText(inputs);
    }
    // Gives Reset a text that fits the new mask; the earlier value was laid out for the previous
    // one.
    oldValue_ = TControl::GetText();
}

void TCustomMaskEdit::CreateWnd()
{
    TCustomEdit::CreateWnd();
    // Only an empty text is replaced, so a value assigned before the window exists is kept.
    if (IsMasked() && TControl::GetText().empty()) TControl::SetText(mask_.EmptyText());
}

String TCustomMaskEdit::GetEditText() { return TControl::GetText(); }

// Matches Value to the mask position by position, literals included. Characters past the mask
// length are dropped, and a position that is missing or refused by Accept stays blank.
void TCustomMaskEdit::SetEditText(const String& Value)
{
    if (!IsMasked()) {
        TControl::SetText(Value);
        return;
    }
    String s = Value.substr(0, size_t(mask_.Length()));
    String shown = mask_.EmptyText();
    for (Integer i = 0; i < Integer(s.size()); ++i) {
        if (mask_.IsLiteral(i)) continue;
        char a = s[size_t(i)] == mask_.Blank() ? 0 : mask_.Accept(i, s[size_t(i)]);
        if (a) shown[size_t(i)] = a;
    }
    TControl::SetText(shown);
    oldValue_ = shown;
}

// Without saved literals, only trailing spaces are trimmed. With them, the length stays that of
// the shown text: if the blank is '_', "12-4_" comes back as "12-4 ".
String TCustomMaskEdit::GetText()
{
    String shown = TControl::GetText();
    if (!IsMasked()) return shown;
    if (!mask_.SaveLiterals()) {
        String s = mask_.Strip(shown);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    for (char& c : shown)
        if (c == mask_.Blank()) c = ' ';
    return shown;
}

void TCustomMaskEdit::SetText(const String& Value)
{
    if (!IsMasked()) {
        TControl::SetText(Value);
        return;
    }
    String shown = FormatMaskText(editMask_, Value);
    // Blank positions show the blank character.
    for (Integer i = 0; i < Integer(shown.size()); ++i)
        if (!mask_.IsLiteral(i) && shown[size_t(i)] == ' ') shown[size_t(i)] = mask_.Blank();
    TControl::SetText(shown);
    oldValue_ = shown;
}

// Pos is written only on failure. Positions beyond the end of Value count as blank, and a typed
// space does not fill a required position.
bool TCustomMaskEdit::Validate(const String& Value, Integer& Pos)
{
    for (Integer i = 0; i < mask_.Length(); ++i) {
        if (!mask_.Required(i)) continue;
        char c = i < Integer(Value.size()) ? Value[size_t(i)] : mask_.Blank();
        if (c == mask_.Blank() || c == ' ') {
            Pos = i;
            return false;
        }
    }
    return true;
}

void TCustomMaskEdit::ValidateEdit()
{
    if (!IsMasked() || !GetModified()) return;
    Integer pos = 0;
    if (!Validate(GetEditText(), pos)) {
        // The caret has to move before the throw, which ends the method.
        if (HandleAllocated()) SendMessage(GetHandle(), EM_SETSEL, WPARAM(pos), pos);
        throw EDBEditError();
    }
}

void TCustomMaskEdit::Reset()
{
    if (!GetModified()) return;
    TControl::SetText(oldValue_);
    SetModified(false);
}

// An exception from ValidateEdit skips the inherited exit handling.
void TCustomMaskEdit::DoExit()
{
    ValidateEdit();
    TCustomEdit::DoExit();
}

// Leaves oldValue_ untouched so that Reset can still undo the edit. The caret is set last, after
// the text is replaced, and PasteMasked reads it for the next character.
void TCustomMaskEdit::Apply(const String& editText, Integer caret)
{
    TControl::SetText(editText);
    SetModified(true);
    SendMessage(GetHandle(), EM_SETSEL, WPARAM(caret), caret);
}

// Edits a local copy, so a refused character returns before Apply and even the selection keeps its
// text. The caret skips literals: if position 2 is a literal and 3 takes input, typing at 1 leaves
// it at 3.
void TCustomMaskEdit::TypeChar(char c)
{
    if (GetReadOnly()) return;
    String s = GetEditText();
    Integer start = GetSelStart(), len = GetSelLength();
    if (len > 0) {
        for (Integer i = start; i < start + len && i < mask_.Length(); ++i)
            if (!mask_.IsLiteral(i)) s[size_t(i)] = mask_.Blank();
    }
    Integer pos = mask_.NextInput(start);
    if (pos >= mask_.Length()) {
        MessageBeep(0);
        return;
    }
    char a = mask_.Accept(pos, c);
    if (!a) {
        MessageBeep(0);
        return;
    }
    s[size_t(pos)] = a;
    Integer next = mask_.NextInput(pos + 1);
    Apply(s, next >= mask_.Length() ? pos + 1 : next);
}

// Blanks positions in place; later characters never shift left. With no selection, a caret at 3
// and a literal at 2, backspace blanks position 1 and moves there, while delete keeps the caret
// where it was.
void TCustomMaskEdit::ClearSelectionMasked(bool backspace)
{
    if (GetReadOnly()) return;
    String s = GetEditText();
    Integer start = GetSelStart(), len = GetSelLength();
    Integer caret = start;
    if (len == 0) {
        Integer pos = backspace ? mask_.PrevInput(start - 1) : mask_.NextInput(start);
        if (pos < 0 || pos >= mask_.Length()) return;
        s[size_t(pos)] = mask_.Blank();
        caret = backspace ? pos : start;
    } else {
        for (Integer i = start; i < start + len && i < mask_.Length(); ++i)
            if (!mask_.IsLiteral(i)) s[size_t(i)] = mask_.Blank();
    }
    Apply(s, caret);
}

// TypeChar advances the caret only on success, so after a refused character the next one is tried
// at the same position.
void TCustomMaskEdit::PasteMasked(const String& text)
{
    for (char c : text) {
        if (GetSelStart() >= mask_.Length()) break;
        TypeChar(c);
    }
}

void TCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomEdit::KeyDown(Key, Shift);
    // A zero Key means the inherited handler has consumed it. The branches below zero it for the
    // same reason.
    if (!IsMasked() || Key == 0) return;
    if (Key == VK_ESCAPE && GetModified() && Shift.Empty()) {
        Reset();
        Key = 0;
    } else if (Key == VK_DELETE && Shift.Empty()) {
        ClearSelectionMasked(false);
        Key = 0;
    } else if (Key == VK_INSERT && Shift == TShiftState{ssShift}) {
        PasteMasked(Clipboard()->HasFormat(CF_TEXT) ? Clipboard()->GetAsText() : String());
        Key = 0;
    }
}

void TCustomMaskEdit::KeyPress(char& Key)
{
    TCustomEdit::KeyPress(Key);
    if (!IsMasked() || Key == 0) return;
    // The cast keeps characters above 127 from being negative where char is signed, which would
    // fail the k >= 32 test.
    Byte k = Byte(Key);
    if (k == 8) {
        ClearSelectionMasked(true);
        Key = 0;
    } else if (k == 22) {
        PasteMasked(Clipboard()->HasFormat(CF_TEXT) ? Clipboard()->GetAsText() : String());
        Key = 0;
    } else if (k == 24) {
        CopyToClipboard();
        ClearSelectionMasked(false);
        Key = 0;
    } else if (k >= 32) {
        TypeChar(Key);
        Key = 0;
    }
}

void TCustomMaskEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_ENTER:
        // Taken before the inherited handling, so Reset returns to the text as it was on entry.
        oldValue_ = GetEditText();
        TCustomEdit::Dispatch(Message);
        return;
    case WM_PASTE:
        // Paste can also arrive as a message without a key press. The inherited handling is
        // skipped so that the text still passes through the mask.
        if (IsMasked()) {
            PasteMasked(Clipboard()->HasFormat(CF_TEXT) ? Clipboard()->GetAsText() : String());
            return;
        }
        TCustomEdit::Dispatch(Message);
        return;
    case WM_CUT:
    case WM_CLEAR:
        if (IsMasked()) {
            if (Message.Msg == WM_CUT) CopyToClipboard();
            ClearSelectionMasked(false);
            return;
        }
        TCustomEdit::Dispatch(Message);
        return;
    default:
        TCustomEdit::Dispatch(Message);
    }
}
