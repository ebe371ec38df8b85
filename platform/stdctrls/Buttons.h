// Buttons with glyphs: TBitBtn (a push button with a picture and standard kinds) and
// TSpeedButton (a windowless tool button that can stay down, alone or in a group).
#pragma once

#include "platform/gfx/Bitmap.h"
#include "platform/stdctrls/StdCtrls.h"

TALO_ENUM(TBitBtnKind, bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll);
TALO_ENUM(TButtonLayout, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom);
TALO_ENUM(TButtonState, bsUp, bsDisabled, bsDown, bsExclusive);
TALO_ENUM(TNumGlyphs, ngDummy0, ngOne, ngTwo, ngThree, ngFour);

// The caption of a button kind ("OK", "Cancel", "&Help", "&Yes", "&No", "&Close",
// "Abort", "&Retry", "&Ignore", "&All"; "" for bkCustom).
String BitBtnCaption(TBitBtnKind Kind);
// The modal result a button kind writes.
Integer BitBtnModalResult(TBitBtnKind Kind);

namespace plat {
// Draws glyph and caption inside Rect as the layout says; State picks the glyph of a
// bitmap holding NumGlyphs images side by side (up, disabled, down, exclusive).
void DrawButtonGlyphAndText(TCanvas* Canvas, const TRect& Rect, TBitmap* Glyph, Integer NumGlyphs,
                            const String& Caption, TButtonLayout Layout, Integer Margin, Integer Spacing,
                            TButtonState State, bool WordWrap = false);
} // namespace plat

class TBitBtn : public TButton {
    TALO_CLASS(TBitBtn, TButton)
public:
    explicit TBitBtn(TComponent* AOwner);
    ~TBitBtn() override;
    TBitmap* GetGlyph();
    void SetGlyph(TBitmap* Value);
    TBitBtnKind GetKind() const { return kind_; }
    // A standard kind sets the caption, the modal result, the glyph and Default/Cancel.
    void SetKind(TBitBtnKind Value);
    TButtonLayout GetLayout() const { return layout_; }
    void SetLayout(TButtonLayout Value);
    Integer GetMargin() const { return margin_; }
    void SetMargin(Integer Value);
    Integer GetSpacing() const { return spacing_; }
    void SetSpacing(Integer Value);
    Integer GetNumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(Integer Value);
    // bkClose closes the form; the other kinds click as buttons do.
    void Click() override;
    void Dispatch(TMessage& Message) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    // The window stays owner-drawn; the default frame is drawn by DrawItem.
    void SetButtonStyle(bool ADefault) override;

private:
    void DrawItem(const DRAWITEMSTRUCT& Item);
    std::unique_ptr<TBitmap> glyph_;
    std::unique_ptr<TCanvas> canvas_;
    TBitBtnKind kind_ = bkCustom;
    TButtonLayout layout_ = blGlyphLeft;
    Integer margin_ = -1;
    Integer spacing_ = 4;
    Integer numGlyphs_ = 1;
};

class TSpeedButton : public TGraphicControl {
    TALO_CLASS(TSpeedButton, TGraphicControl)
public:
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;
    TBitmap* GetGlyph() const { return glyph_.get(); }
    void SetGlyph(TBitmap* Value);
    bool GetFlat() const { return flat_; }
    void SetFlat(bool Value);
    // With a group index, the button stays down when clicked and releases the others of
    // its group (same parent and index).
    bool GetDown() const { return down_; }
    void SetDown(bool Value);
    Integer GetGroupIndex() const { return groupIndex_; }
    void SetGroupIndex(Integer Value) { groupIndex_ = Value; }
    bool GetAllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool Value) { allowAllUp_ = Value; }
    TButtonLayout GetLayout() const { return layout_; }
    void SetLayout(TButtonLayout Value);
    Integer GetMargin() const { return margin_; }
    void SetMargin(Integer Value);
    Integer GetSpacing() const { return spacing_; }
    void SetSpacing(Integer Value);
    Integer GetNumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(Integer Value);
    TButtonState GetState() const { return state_; }
    void Click() override;
    void Dispatch(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

protected:
    void Paint() override;

private:
    void UpdateExclusive();
    std::unique_ptr<TBitmap> glyph_;
    bool flat_ = false;
    bool down_ = false;
    bool dragging_ = false;
    bool mouseInControl_ = false;
    Integer groupIndex_ = 0;
    bool allowAllUp_ = false;
    TButtonLayout layout_ = blGlyphLeft;
    Integer margin_ = -1;
    Integer spacing_ = 4;
    Integer numGlyphs_ = 1;
    TButtonState state_ = bsUp;
};
