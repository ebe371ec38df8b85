/*
 * Carries a memo's wide text across the loss and re-creation of its window. DestroyWnd copies it
 * to keptText_, and CreateWindowHandle hands it to the next window. In between it counts only
 * while the memo's 8-bit text still matches its conversion, which reading and creation both check
 * through HasKeptText.
 */
#include "designer/surface/rptUnicodeCtrls.h"

#include "platform/core/CodePage.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"

#include <vector>

void TUnicodeMemo::Dispatch(TMessage& Message)
{
    TMemo::Dispatch(Message);
    if (Message.Msg == CM_TEXTCHANGED) Change();
}

void TUnicodeMemo::CreateWindowHandle(const TCreateParams& Params)
{
    const WideString text = HasKeptText() ? keptText_ : AnsiToWide(Params.Caption);
    keptText_.clear();
    CreateWindowExW(Params.ExStyle, Params.WinClassName.c_str(), text.c_str(), Params.Style, Params.X, Params.Y,
                    Params.Width, Params.Height, Params.WndParent, nullptr, HInstance, this);
}

void TUnicodeMemo::DestroyWnd()
{
    // Read before the base call, which takes the window and its text away.
    if (HandleAllocated()) keptText_ = GetMemoWideText(this);
    TMemo::DestroyWnd();
}

bool TUnicodeMemo::HasKeptText() const
{
    return !keptText_.empty() && WideToAnsi(keptText_) == const_cast<TUnicodeMemo*>(this)->GetText();
}

WideString GetMemoWideText(TCustomMemo* Memo)
{
    if (Memo->HandleAllocated() && IsWindowUnicode(Memo->GetHandle())) {
        // One element more for the terminating null; an empty window thus gives a buffer of one
        // and an empty string.
        std::vector<WideChar> buffer(size_t(GetWindowTextLengthW(Memo->GetHandle())) + 1);
        const Integer got = GetWindowTextW(Memo->GetHandle(), buffer.data(), Integer(buffer.size()));
        return WideString(buffer.data(), size_t(got));
    }
    auto* unicode = dynamic_cast<TUnicodeMemo*>(Memo);
    if (unicode && unicode->HasKeptText()) return unicode->keptText_;
    return AnsiToWide(Memo->GetText());
}

void SetMemoWideText(TCustomMemo* Memo, const WideString& Text)
{
    auto* unicode = dynamic_cast<TUnicodeMemo*>(Memo);
    if (!unicode) {
        Memo->SetText(WideToAnsi(Text));
        return;
    }
    if (GetMemoWideText(Memo) == Text) return;
    if (Memo->HandleAllocated()) {
        SetWindowTextW(Memo->GetHandle(), Text.c_str());
        Memo->Perform(CM_TEXTCHANGED, 0, 0);
        return;
    }
    // Without a window: the wide text for the window to come, its 8-bit form for the
    // framework.
    unicode->keptText_ = Text;
    const String ansi = WideToAnsi(Text);
    // Different wide texts can share one 8-bit form. SetText is then skipped, so the notice is
    // sent by hand.
    if (Memo->GetText() != ansi) Memo->SetText(ansi);
    else Memo->Perform(CM_TEXTCHANGED, 0, 0);
}
