// The masked edit: an edit whose text follows an edit mask (the syntax is described in
// platform/core/MaskUtils.h).
#pragma once

#include "platform/core/Exceptions.h"
#include "platform/core/MaskUtils.h"
#include "platform/stdctrls/StdCtrls.h"

TALO_EXCEPTION(EDBEditError, Exception, "Invalid input value.  Use escape key to abandon changes");

class TCustomMaskEdit : public TCustomEdit {
    TALO_CLASS(TCustomMaskEdit, TCustomEdit)
public:
    explicit TCustomMaskEdit(TComponent* AOwner);

    const TEditMask& GetEditMask() const { return editMask_; }
    void SetEditMask(const TEditMask& Value);
    bool IsMasked() const { return !mask_.Empty(); }
    // The text as shown, literals and blank characters included.
    String GetEditText();
    void SetEditText(const String& Value);
    // The text without the blank characters (and without the literals when the mask does
    // not keep them). Hides TControl's Text for code that names a masked edit.
    String GetText();
    void SetText(const String& Value);
    // Raises EDBEditError (and puts the caret on the first missing position) when a
    // required position of a changed text is empty.
    virtual void ValidateEdit();
    // Puts the text back as it was when the control was entered.
    void Reset();

    void Dispatch(TMessage& Message) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;

protected:
    void CreateWnd() override;
    virtual bool Validate(const String& Value, Integer& Pos);
    // Calls ValidateEdit when the control is left.
    void DoExit() override;

private:
    void TypeChar(char c);
    void ClearSelectionMasked(bool backspace);
    void PasteMasked(const String& text);
    void Apply(const String& editText, Integer caret);

    TEditMask editMask_;
    plat::EditMaskInfo mask_;
    String oldValue_;
};

class TMaskEdit : public TCustomMaskEdit {
    TALO_CLASS(TMaskEdit, TCustomMaskEdit)
public:
    explicit TMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {}
};
