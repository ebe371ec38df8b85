// The library's owner-painted buttons. TUiCustomButton is the press and hover state
// machine every button shares (the check box and radio button too) and draws captions in
// four text styles; TUiButton is the push button with default and cancel handling, a
// modal result, toggle groups and three looks (themed, hot-track with a gradient face,
// classic 3-D); TUiBitBtn adds a picture from a bitmap strip, an image list or one of the
// ten standard kinds.
#pragma once

#include "controls/UiCommon.h"
#include "platform/stdctrls/Buttons.h"   // TBitBtnKind, TButtonLayout

#include <memory>

class TCustomImageList;
class TChangeLink;

// Sent by a group button to the controls of its parent when it goes down and when its
// group settings change: wParam the group index, lParam the button.
constexpr Cardinal CM_UIBUTTONPRESSED = 9249;

class TUiCustomButton : public TCustomControl {
    TALO_CLASS(TUiCustomButton, TCustomControl)
public:
    explicit TUiCustomButton(TComponent* AOwner);

    void Dispatch(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

    TAlignmentVertical GetAlignmentVertical() const { return FAlignmentVertical; }
    virtual void SetAlignmentVertical(TAlignmentVertical Value);
    bool GetHotTrack() const { return FHotTrack; }
    virtual void SetHotTrack(bool Value);
    TColor GetHighlightColor() const { return FHighlightColor; }
    virtual void SetHighlightColor(TColor Value);
    TColor GetHotTrackColor() const { return FHotTrackColor; }
    void SetHotTrackColor(TColor Value);
    TUiHotTrackColorType GetHotTrackColorType() const { return FHotTrackColorType; }
    void SetHotTrackColorType(TUiHotTrackColorType Value);
    bool GetLightTextStyle() const { return FLightTextStyle; }
    virtual void SetLightTextStyle(bool Value);
    TTextStyle GetTextStyle() const { return FTextStyle; }
    virtual void SetTextStyle(TTextStyle Value);
    TColor GetTextHighlightColor() const { return FTextHighlightColor; }
    virtual void SetTextHighlightColor(TColor Value);
    TColor GetTextShadowColor() const { return FTextShadowColor; }
    virtual void SetTextShadowColor(TColor Value);
    Integer GetTextShadowDepth() const { return FTextShadowDepth; }
    virtual void SetTextShadowDepth(Integer Value);
    bool GetThemeAware() const { return FThemeAware; }
    virtual void SetThemeAware(bool Value);
    // The corners (and, for some looks, more) show the parent.
    bool GetTransparent() const { return FTransparent; }
    virtual void SetTransparent(bool Value);

    // The run-time state: the mouse is over the button, the left button went down on it
    // and has not come up, the button is drawn pressed.
    bool GetMouseOver() const { return FMouseOver; }
    bool GetTracking() const { return FTracking; }
    bool GetPressed() const { return FPressed; }

protected:
    // Paints what shows through a transparent button (nothing here).
    virtual void DrawParentBackground(HDC DC);
    // Shows a change of the pressed or tracking state (nothing here).
    virtual void RepaintButton();
    virtual void FocusChanged();
    // The area that shows hovering.
    virtual void GetHotTrackRect(TRect& Rect);
    // The caption in Rect (DrawText flags: alignment, word break ...), placed by
    // AlignmentVertical and drawn in the text style.
    virtual void DrawCaption(TCanvas* Canvas, TRect Rect, UINT Flags);
    // What a completed press (mouse released over the button, Space released) does;
    // every button class says what.
    virtual void ButtonClick();

    // Themed drawing applies: ThemeAware and the visual style is active for controls.
    bool Themed() const;
    // A changed value is stored and the button repainted.
    template <class T>
    bool SetAndInvalidate(T& Field, T Value)
    {
        if (Field == Value)
            return false;
        Field = Value;
        Invalidate();
        return true;
    }
    // The hover colour pair of the hot-track looks (ring colour first).
    void HotTrackColors(TColor& Frame, TColor& Light) const;
    bool RightToLeftReading() const { return GetBiDiMode() != bdLeftToRight; }

    bool FMouseOver = false;
    bool FTracking = false;
    bool FPressed = false;
    bool FHotTrack = false;
    TColor FHotTrackColor = TColor(0x00149BF0);

private:
    TAlignmentVertical FAlignmentVertical = avCenter;
    TColor FHighlightColor = clHighlight;
    TUiHotTrackColorType FHotTrackColorType = htctActual;
    bool FLightTextStyle = false;
    TTextStyle FTextStyle = tsNormal;
    TColor FTextHighlightColor = clBtnHighlight;
    TColor FTextShadowColor = clBtnShadow;
    Integer FTextShadowDepth = 2;
    bool FThemeAware = true;
    bool FTransparent = false;
};

class TUiButton : public TUiCustomButton {
    TALO_CLASS(TUiButton, TUiCustomButton)
public:
    explicit TUiButton(TComponent* AOwner);

    void Dispatch(TMessage& Message) override;
    // The parent form's modal result becomes ModalResult (also 0), then the action or
    // OnClick runs.
    void Click() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void SetHotTrack(bool Value) override;

    TAlignment GetAlignment() const { return FAlignment; }
    virtual void SetAlignment(TAlignment Value);
    bool GetDefault() const { return FDefault; }
    virtual void SetDefault(bool Value);
    bool GetCancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    TModalResult GetModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    Integer GetGroupIndex() const { return FGroupIndex; }
    virtual void SetGroupIndex(Integer Value);
    bool GetDown() const { return FDown; }
    virtual void SetDown(bool Value);
    bool GetAllowAllUp() const { return FAllowAllUp; }
    virtual void SetAllowAllUp(bool Value);
    TColor GetFrameColor() const { return FFrameColor; }
    virtual void SetFrameColor(TColor Value);
    bool GetShowDownPattern() const { return FShowDownPattern; }
    virtual void SetShowDownPattern(bool Value);
    bool GetShowFocusRect() const { return FShowFocusRect; }
    virtual void SetShowFocusRect(bool Value);
    // Kept for descendants; these classes do nothing with it.
    bool GetDropDownOnEnter() const { return FDropDownOnEnter; }
    void SetDropDownOnEnter(bool Value) { FDropDownOnEnter = Value; }

    // Drawn as the form's default button: Enter clicks it.
    bool GetActive() const { return FActive; }

    // The caption's area (client rectangle inside the frames, moved when pressed).
    virtual void GetTextRect(TRect& Rect);

protected:
    void Paint() override;
    void CreateWnd() override;
    void DefineProperties(TFiler* Filer) override;
    void DrawParentBackground(HDC DC) override;
    void RepaintButton() override;
    void ButtonClick() override;

    virtual void DrawButtonCaption();
    // An 8 x 8 picture: Color, with every pixel whose column and row are both even or
    // both odd in silver (grey on a silver face).
    virtual void MakeDownPattern(TBitmap* Bitmap);

    // Drawn sunk: down in its group or pressed.
    bool DrawnDown() const { return (FGroupIndex != 0 && FDown) || FPressed; }
    bool ClassicLook() const { return !Themed() && !GetHotTrack(); }

private:
    void PaintHotTrackFace(TCanvas* Canvas, TRect& R);
    void PaintClassicFace(TCanvas* Canvas, TRect& R);
    // Tells the other controls of the parent about the group (CM_UIBUTTONPRESSED).
    void BroadcastGroup();
    void GroupMessage(TMessage& Message);

    TAlignment FAlignment = taCenter;
    bool FDefault = false;
    bool FCancel = false;
    TModalResult FModalResult = 0;
    Integer FGroupIndex = 0;
    bool FDown = false;
    bool FAllowAllUp = false;
    TColor FFrameColor = cl3DDkShadow;
    bool FShowDownPattern = true;
    bool FShowFocusRect = true;
    bool FDropDownOnEnter = true;
    bool FActive = false;
    bool FKeyToggle = false;
    bool FClicking = false;
};

class TUiBitBtn : public TUiButton {
    TALO_CLASS(TUiBitBtn, TUiButton)
public:
    explicit TUiBitBtn(TComponent* AOwner);
    ~TUiBitBtn() override;

    // A strip of NumGlyphs equal pictures: normal, disabled, pressed, down.
    TBitmap* GetGlyph() const { return FGlyph.get(); }
    void SetGlyph(TBitmap* Value);
    // 1..4; other values are brought into that range.
    Integer GetNumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(Integer Value);
    // A standard kind reads bkCustom (and becomes it) once Default, Cancel or ModalResult
    // differ from the kind's or another glyph was given.
    TBitBtnKind GetKind();
    void SetKind(TBitBtnKind Value);
    TButtonLayout GetLayout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    // -1 centres the glyph (and caption) by the layout rules; values below -1 are ignored.
    Integer GetMargin() const { return FMargin; }
    void SetMargin(Integer Value);
    Integer GetSpacing() const { return FSpacing; }
    void SetSpacing(Integer Value);
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    Integer GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value);
    Integer GetDisabledIndex() const { return FDisabledIndex; }
    void SetDisabledIndex(Integer Value);

    // What the form stream keeps: the kind's own settings only for custom buttons, the
    // caption only when it is not the kind's.
    bool KindSettingsStored();
    bool CaptionStored();

    void GetTextRect(TRect& Rect) override;
    // The picture's size: the image list's, or a glyph strip cell's.
    virtual void GetGlyphSize(TPoint& Size);
    virtual void GetGlyphRect(TRect& Rect);

protected:
    void DrawButtonCaption() override;
    void ActionChange(TObject* Sender, bool CheckDefaults) override;
    void ChangeScale(Integer M, Integer D) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    virtual void DrawImage(TRect Rect);
    virtual void DrawGlyph(TRect Rect);

private:
    bool HasPicture() const;
    bool UsesImageList() const { return FImages && FImageIndex != -1; }
    // The caption's height with word break in the base text rectangle's width.
    Integer CaptionHeight(const TRect& TextRect);
    void GlyphChanged(TObject* Sender);
    void ImagesChanged(TObject* Sender);

    std::unique_ptr<TBitmap> FGlyph;
    std::unique_ptr<TChangeLink> FImageChangeLink;
    Integer FNumGlyphs = 1;
    TBitBtnKind FKind = bkCustom;
    TButtonLayout FLayout = blGlyphLeft;
    Integer FMargin = 2;
    Integer FSpacing = 4;
    TCustomImageList* FImages = nullptr;
    Integer FImageIndex = -1;
    Integer FDisabledIndex = -1;
    bool FGlyphModified = false;
};

namespace plat {
// The two-picture glyph of a standard button kind (null for bkCustom): loaded from the
// program's resources on first use and shared until FreeButtonKindGlyphs.
TBitmap* ButtonKindGlyph(TBitBtnKind Kind);
void FreeButtonKindGlyphs();
} // namespace plat
