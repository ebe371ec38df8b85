// A multi-line edit control that holds wide text: its window is a Unicode EDIT window, so
// characters that code page 936 lacks survive typing, pasting and setting. The text
// editors of the designer (the in-place editor of the design surface, the text object's
// editor) build on it and reach its text through GetMemoWideText and SetMemoWideText.
#pragma once

#include "platform/stdctrls/StdCtrls.h"

class TUnicodeMemo : public TMemo {
    TALO_CLASS(TUnicodeMemo, TMemo)
public:
    explicit TUnicodeMemo(TComponent* AOwner) : TMemo(AOwner) {}

    // A multi-line window gets no change notification for text set by the program: the
    // text-changed notice fires OnChange instead.
    void Dispatch(TMessage& Message) override;

protected:
    // A Unicode window, with the wide text the memo kept while it had none.
    void CreateWindowHandle(const TCreateParams& Params) override;
    // Keeps the wide text for the next window.
    void DestroyWnd() override;

private:
    friend WideString GetMemoWideText(TCustomMemo* Memo);
    friend void SetMemoWideText(TCustomMemo* Memo, const WideString& Text);
    // The wide text while there is no window; it stands as long as the memo's 8-bit text
    // is its conversion (else the 8-bit text was changed since).
    bool HasKeptText() const;

    WideString keptText_;
};

// The memo's text as wide text: from a Unicode window in full, else converted from the
// memo's 8-bit text.
WideString GetMemoWideText(TCustomMemo* Memo);
// Sets the memo's text from wide text. A Unicode memo takes it whole, and only when it
// differs from its text (with the text-changed notice then); any other memo takes its
// 8-bit conversion.
void SetMemoWideText(TCustomMemo* Memo, const WideString& Text);
