// Status panes: light windowless controls that show a caption in a frame, meant for the
// status bar but usable on any container. A plain pane, a pane with a glyph or an image
// from an image list, panes refreshed by one shared polling timer (among them a clock),
// and a scrolling marquee. Panes blink on the shared blink timer, follow a frame
// controller and take the status bar's look, themed included.
#pragma once

#include "controls/UiCommon.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/Controls.h"

#include <memory>
#include <vector>

class TCustomImageList;
class TChangeLink;
class TUiStatusBar;

TALO_ENUM(TUiGlyphAlignment, gaLeft, gaRight);

using TUiGetDateTimeEvent = TEvent<void(TObject* Sender, TDateTime& DateTime)>;

class TUiCustomStatusPane : public TGraphicControl, public IFramedByController {
    TALO_CLASS(TUiCustomStatusPane, TGraphicControl)
public:
    // Panes hand the rightmost pixels over to the status bar's size grip.
    static constexpr Integer GripZone = 12;

    explicit TUiCustomStatusPane(TComponent* AOwner);
    ~TUiCustomStatusPane() override;

    void Dispatch(TMessage& Message) override;
    void ApplyFrameController() override;
    bool ExecuteAction(TBasicAction* Action) override;
    void SetAutoSize(bool Value) override;

    // The width an auto-sized pane takes.
    virtual Integer CalcAutoWidth();
    // The client rectangle inside the frame: what the caption may use.
    virtual void GetCaptionRect(TRect& Rect);
    // The pane is drawn in the visual style: its parent is a status bar of that style
    // and themes are active.
    bool UseThemes() const;
    // On a status bar showing its size grip, with Rect's bottom-right corner at or right
    // of the bar's client right edge.
    virtual bool InSizeGripArea(const TRect& Rect);
    // The caption's colour now: the font colour, or BlinkColor in the blink phase.
    TColor CaptionColor() const { return FCaptionColor; }

    TAlignment GetAlignment() const { return FAlignment; }
    virtual void SetAlignment(TAlignment Value);
    bool GetAutoHint() const { return FAutoHint; }
    void SetAutoHint(bool Value) { FAutoHint = Value; }
    Integer GetDefaultWidth() const { return FDefaultWidth; }
    virtual void SetDefaultWidth(Integer Value);
    bool GetBlinking() const { return FBlinking; }
    virtual void SetBlinking(bool Value);
    TColor GetBlinkColor() const { return FBlinkColor; }
    virtual void SetBlinkColor(TColor Value);
    // The shared blink list's phases: one value for every blinking control.
    virtual Word GetBlinkIntervalOff() const;
    virtual void SetBlinkIntervalOff(Word Value);
    virtual Word GetBlinkIntervalOn() const;
    virtual void SetBlinkIntervalOn(Word Value);
    Integer GetBorderWidth() const { return FBorderWidth; }
    virtual void SetBorderWidth(Integer Value);
    String GetCaption() { return GetText(); }
    virtual void SetCaption(const String& Value);
    Integer GetCaptionOffset() const { return FCaptionOffset; }
    virtual void SetCaptionOffset(Integer Value);
    TColor GetFillColor() const { return FFillColor; }
    // Clears ParentFillColor.
    virtual void SetFillColor(TColor Value);
    bool GetParentFillColor() const { return FParentFillColor; }
    virtual void SetParentFillColor(bool Value);
    TColor GetFlatColor() const { return FFlatColor; }
    virtual void SetFlatColor(TColor Value);
    Integer GetFlatColorAdjustment() const { return FFlatColorAdjustment; }
    virtual void SetFlatColorAdjustment(Integer Value);
    TFrameStyle GetFrameStyle() const { return FFrameStyle; }
    virtual void SetFrameStyle(TFrameStyle Value);
    TUiFrameController* GetFrameController() const { return FFrameController; }
    virtual void SetFrameController(TUiFrameController* Value);
    TUiFrameControllerNotifications GetFrameControllerNotifications() const { return FFrameControllerNotifications; }
    void SetFrameControllerNotifications(TUiFrameControllerNotifications Value) { FFrameControllerNotifications = Value; }
    bool GetTransparent() const { return FTransparent; }
    virtual void SetTransparent(bool Value);

protected:
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override;

    virtual void DrawCaption(const String& Text);
    virtual void DrawFrame();
    // On: the blink colour; off: the font colour.
    virtual void ShowBlinkState(bool On);
    // Fits the width to the content when AutoSize is on (not while being read).
    virtual void AdjustWidth();
    // The frame's width on each side: BorderWidth and the frame style's lines.
    Integer FrameInset() const;
    // The status bar's own background under the pane's rectangle R, drawn at Dest in DC:
    // the bar's theme, gradient or colour. False when the parent is no status bar.
    bool DrawBarBackground(HDC DC, const TRect& R, TPoint Dest, bool Themed);
    TUiStatusBar* ParentBar() const;
    // Stores a changed value and repaints.
    template <class T>
    bool SetAndInvalidate(T& Field, T Value);
    template <class T>
    void SetAndAdjust(T& Field, T Value);

private:
    TAlignment FAlignment = taLeftJustify;
    bool FAutoHint = false;
    bool FBlinking = false;
    TColor FBlinkColor = clHighlight;
    Integer FBorderWidth = 1;
    Integer FCaptionOffset = 2;
    Integer FDefaultWidth = 40;
    TColor FFillColor = clWindow;
    bool FParentFillColor = true;
    TColor FFlatColor = clBtnShadow;
    Integer FFlatColorAdjustment = 30;
    TFrameStyle FFrameStyle = fsFlat;
    TUiFrameController* FFrameController = nullptr;
    TUiFrameControllerNotifications FFrameControllerNotifications =
        TUiFrameControllerNotifications::FromMask(AllFrameControllerNotifications);
    bool FTransparent = true;
    TColor FFontColor = clWindowText;
    TColor FCaptionColor = clWindowText;
};

class TUiStatusPane : public TUiCustomStatusPane {
    TALO_CLASS(TUiStatusPane, TUiCustomStatusPane)
public:
    explicit TUiStatusPane(TComponent* AOwner) : TUiCustomStatusPane(AOwner) {}
};

class TUiCustomGlyphStatus : public TUiCustomStatusPane {
    TALO_CLASS(TUiCustomGlyphStatus, TUiCustomStatusPane)
public:
    explicit TUiCustomGlyphStatus(TComponent* AOwner);
    ~TUiCustomGlyphStatus() override;

    Integer CalcAutoWidth() override;
    void GetCaptionRect(TRect& Rect) override;
    // The size of one picture: the image list's, or one cell of the glyph.
    TSize GlyphCellSize() const;

    TBitmap* GetGlyph() const { return FGlyph.get(); }
    // Copies the bitmap; a strip of square cells sets NumGlyphs.
    virtual void SetGlyph(TBitmap* Value);
    // Cells side by side in the glyph (1..4); the second is the disabled look.
    Integer GetNumGlyphs() const { return FNumGlyphs; }
    virtual void SetNumGlyphs(Integer Value);
    TUiGlyphAlignment GetGlyphAlignment() const { return FGlyphAlignment; }
    virtual void SetGlyphAlignment(TUiGlyphAlignment Value);
    Integer GetGlyphOffset() const { return FGlyphOffset; }
    virtual void SetGlyphOffset(Integer Value);
    bool GetShowGlyph() const { return FShowGlyph; }
    virtual void SetShowGlyph(bool Value);
    TCustomImageList* GetImages() const { return FImages; }
    virtual void SetImages(TCustomImageList* Value);
    Integer GetImageIndex() const { return FImageIndex; }
    virtual void SetImageIndex(Integer Value);
    Integer GetDisabledIndex() const { return FDisabledIndex; }
    virtual void SetDisabledIndex(Integer Value);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override;
    // The glyph's cell for the state, transparent in the bitmap's transparent colour.
    virtual void DrawGlyph(const TRect& Rect);
    // The image of the list for the state.
    virtual void DrawImage(const TRect& Rect);

private:
    void GlyphChanged(TObject* Sender);
    bool ShowsImage() const;
    bool GlyphOnRight() const;

    std::unique_ptr<TBitmap> FGlyph;
    Integer FNumGlyphs = 1;
    TUiGlyphAlignment FGlyphAlignment = gaLeft;
    Integer FGlyphOffset = 2;
    bool FShowGlyph = true;
    TCustomImageList* FImages = nullptr;
    Integer FImageIndex = -1;
    Integer FDisabledIndex = -1;
    std::unique_ptr<TChangeLink> FImageChangeLink;
};

class TUiGlyphStatus : public TUiCustomGlyphStatus {
    TALO_CLASS(TUiGlyphStatus, TUiCustomGlyphStatus)
public:
    explicit TUiGlyphStatus(TComponent* AOwner) : TUiCustomGlyphStatus(AOwner) {}
};

// A pane refreshed by the process's one polling timer.
class TUiPollingStatus : public TUiCustomStatusPane {
    TALO_CLASS(TUiPollingStatus, TUiCustomStatusPane)
public:
    explicit TUiPollingStatus(TComponent* AOwner);
    ~TUiPollingStatus() override;

    // The shared timer's state and interval: the same for every polling pane.
    virtual bool GetActive() const;
    virtual void SetActive(bool Value);
    // ERangeError when the shared interval no longer fits 16 bits.
    virtual Word GetInterval() const;
    virtual void SetInterval(Word Value);

    // Each tick of the shared timer while the pane is visible.
    virtual void TimerExpired();

    TNotifyEvent OnTimerExpired;
};

// A polling pane showing the date and time.
class TUiClockStatus : public TUiPollingStatus {
    TALO_CLASS(TUiClockStatus, TUiPollingStatus)
public:
    explicit TUiClockStatus(TComponent* AOwner);

    void TimerExpired() override;
    // Takes the time now (OnGetDateTime may change it) and shows it when its text changed.
    virtual void UpdateTime();
    void GetCaptionRect(TRect& Rect) override;

    // FormatDateTime's pattern; empty: the default date and time text.
    const String& GetFormat() const { return FFormat; }
    virtual void SetFormat(const String& Value);

    TUiGetDateTimeEvent OnGetDateTime;

protected:
    void Loaded() override;
    void Paint() override;

private:
    String FFormat;
    String FTimeText;
};

// A caption scrolling through the pane, one step per tick of its own timer.
class TUiMarqueeStatus : public TUiStatusPane {
    TALO_CLASS(TUiMarqueeStatus, TUiStatusPane)
public:
    explicit TUiMarqueeStatus(TComponent* AOwner);
    ~TUiMarqueeStatus() override;

    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    void Dispatch(TMessage& Message) override;
    // Stays see-through to the framework: it draws its background itself.
    void SetTransparent(bool Value) override;

    // How far the caption has moved, in pixels; back to 0 after WrapLength.
    Integer ScrollPosition() const { return FPosition; }
    // The caption's width plus the pane's.
    Integer WrapLength() const { return FWrapLength; }

    TUiScrollType GetScrollType() const { return FScrollType; }
    virtual void SetScrollType(TUiScrollType Value);
    bool GetScrolling() const { return FScrolling; }
    virtual void SetScrolling(bool Value);
    // Pixels per step; 0 is taken as 1.
    Word GetScrollSize() const { return FScrollSize; }
    virtual void SetScrollSize(Word Value);
    // Milliseconds per step.
    Word GetScrollDelay() const { return FScrollDelay; }
    virtual void SetScrollDelay(Word Value);

protected:
    void DrawCaption(const String& Text) override;

private:
    void Step(TObject* Sender);
    void UpdateTimer();
    void UpdateWrapLength();

    TUiScrollType FScrollType = stRightToLeft;
    bool FScrolling = true;
    Word FScrollSize = 1;
    Word FScrollDelay = 100;
    Integer FPosition = 0;
    Integer FWrapLength = 0;
    std::unique_ptr<TTimer> FTimer;
    std::unique_ptr<TBitmap> FBuffer;
};

// The process's polling timer and the panes it drives, in registration order. Made by
// the first polling pane, freed with the last.
class TUiPollingList : public TObject {
public:
    TUiPollingList();
    ~TUiPollingList() override;

    void Register(TUiPollingStatus* Pane);
    void Unregister(TUiPollingStatus* Pane);
    Integer Count() const { return Integer(FPanes.size()); }
    bool GetTimerEnabled() const;
    void SetTimerEnabled(bool Value);
    Cardinal GetTimerInterval() const;
    void SetTimerInterval(Cardinal Value);

private:
    void Tick(TObject* Sender);

    std::unique_ptr<TTimer> FTimer;
    std::vector<TUiPollingStatus*> FPanes;
};

// The process's polling list, or null while there is no polling pane.
TUiPollingList* UiPollingList();
