// The single-line text fields of the forms. TUiCustomEdit, on the framework's masked edit,
// paints a flat frame into its non-client area (hot while focused or under the mouse),
// shows background colours that follow its state (focused, disabled, read-only), can take
// Enter as Tab, follows a frame controller, and keeps a drop-down button for descendants.
// TUiEdit publishes it; TUiNumericEdit is a money or count field whose text always shows
// its Value in a display format, with key filtering and a range check.
#pragma once

#include "controls/UiFieldLook.h"
#include "platform/core/TypedNumber.h"
#include "platform/stdctrls/Mask.h"

#include <optional>

using TUiValidateErrorEvent = TEvent<void(TObject* Sender, String& Message)>;
using TUiRangeErrorEvent =
    TEvent<void(TObject* Sender, Extended EnteredValue, Extended AdjustedValue, bool& AutoCorrect)>;
// A numeric edit refused Text for the reason given in Read (its Fault, and with two
// readings both numbers); the handler tells the user in its window's language.
using TUiTextRefusedEvent = TEvent<void(TObject* Sender, const String& Text, const plat::TTypedNumber& Read)>;

class TUiCustomEdit : public TCustomMaskEdit {
    TALO_CLASS(TUiCustomEdit, TCustomMaskEdit)
public:
    explicit TUiCustomEdit(TComponent* AOwner);
    ~TUiCustomEdit() override;

    void Dispatch(TMessage& Message) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    // A failed mask check asks the validate-error handler for a message first.
    void ValidateEdit() override;

    TColor GetDisabledColor() const { return FLook.DisabledColor; }
    virtual void SetDisabledColor(TColor Value);
    TColor GetFocusColor() const { return FLook.FocusColor; }
    virtual void SetFocusColor(TColor Value);
    TColor GetReadOnlyColor() const { return FLook.ReadOnlyColor; }
    virtual void SetReadOnlyColor(TColor Value);
    bool GetReadOnlyColorOnFocus() const { return FLook.ReadOnlyColorOnFocus; }
    void SetReadOnlyColorOnFocus(bool Value);
    bool GetFrameVisible() const { return FLook.FrameVisible; }
    virtual void SetFrameVisible(bool Value);
    TFrameStyle GetFrameStyle() const { return FLook.FrameStyle; }
    virtual void SetFrameStyle(TFrameStyle Value);
    TColor GetFrameColor() const { return FLook.FrameColor; }
    virtual void SetFrameColor(TColor Value);
    // On: the frame is visible on all four sides, in the hot style and colour while the
    // edit is focused or under the mouse.
    bool GetFrameHotTrack() const { return FLook.FrameHotTrack; }
    virtual void SetFrameHotTrack(bool Value);
    TFrameStyle GetFrameHotStyle() const { return FLook.FrameHotStyle; }
    virtual void SetFrameHotStyle(TFrameStyle Value);
    TColor GetFrameHotColor() const { return FLook.FrameHotColor; }
    virtual void SetFrameHotColor(TColor Value);
    TSides GetFrameSides() const { return FLook.FrameSides; }
    virtual void SetFrameSides(TSides Value);
    TFramingPreference GetFramingPreference() const { return FLook.FramingPreference; }
    virtual void SetFramingPreference(TFramingPreference Value);
    TUiFrameController* GetFrameController() const { return FLook.FrameController; }
    virtual void SetFrameController(TUiFrameController* Value);
    TUiFrameControllerNotifications GetFrameControllerNotifications() const { return FLook.FrameControllerNotifications; }
    void SetFrameControllerNotifications(TUiFrameControllerNotifications Value) { FLook.FrameControllerNotifications = Value; }
    bool GetTabOnEnter() const { return FTabOnEnter; }
    void SetTabOnEnter(bool Value) { FTabOnEnter = Value; }
    virtual bool GetReadOnly() const { return TCustomEdit::GetReadOnly(); }
    void SetReadOnly(bool Value);

    // The state behind the shown colour and the hot frame.
    bool GetInControl() const { return FLook.InControl; }
    bool GetMouseOver() const { return FLook.MouseOver; }
    // The flat frame is left to the visual theme: fpXPThemes while themes are active.
    virtual bool UseThemes() const { return FLook.UseThemes(); }
    // Color becomes the colour of the present state: disabled, focused, read-only or the
    // remembered normal colour. Nothing while loading.
    virtual void UpdateColors();
    // Records focus (or, ByMouse, the mouse) arriving or leaving, repaints what shows it.
    virtual void UpdateFrame(bool ByMouse, bool Active);
    virtual void RepaintFrame();

    // What the form stream keeps: nothing the frame controller owns, FocusColor only when
    // it differs from the colour the form set.
    bool ControllerOwns(TUiFrameControllerProperty Property) const { return FLook.ControllerOwns(Property); }
    // The colour the form set, whichever state colour shows: what the stream keeps as Color.
    TColor GetNormalColor() const { return FLook.NormalColor; }
    bool ColorStored() const { return FLook.ColorStored(); }
    bool FocusColorStored() const { return FLook.FocusColorStored(); }

protected:
    void CreateParams(TCreateParams& Params) override;
    void DefineProperties(TFiler* Filer) override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // Run when the edit becomes read-only and when it becomes writable again.
    virtual void ReadOnlySet() {}
    virtual void ReadOnlyCleared() {}
    virtual void ReadOnlyChanged();

    // The drop-down button in the non-client area, at the right (left in right-to-left
    // layout); no class of the library shows it, descendants may.
    bool GetButtonVisible() const { return FButtonVisible; }
    virtual void SetButtonVisible(bool Value);
    bool GetFlatButtons() const { return FFlatButtons; }
    virtual void SetFlatButtons(bool Value);
    TColor GetFlatButtonColor() const { return FFlatButtonColor; }
    void SetFlatButtonColor(TColor Value);
    bool GetButtonPressed() const { return FButtonPressed; }
    virtual void SetButtonPressed(bool Value);
    bool GetDroppedDown() const { return FDroppedDown; }
    // The button's rectangle in window coordinates.
    TRect DropButtonRect();
    virtual void DrawDropButton(TRect Rect);
    // Drops down: the button pressed while DropDown and CloseUp run.
    void DoDropDown();
    virtual void DropDown();
    virtual void CloseUp();

    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    TUiValidateErrorEvent OnValidateError;

private:
    void PaintFrame();
    // Lets go of the pressed button (unless dropped down) and of the mouse capture.
    void ReleaseButton();
    // The drop button is under a point of the client coordinates.
    bool ButtonAt(TPoint ClientPoint);
    // The drop button's redrawn area when the hover changes.
    void RedrawButtonArea();
    TColor StateColor() const { return FLook.StateColor(GetEnabled(), GetReadOnly()); }
    template <class T>
    bool SetFrameValue(T& Field, T Value);

    std::unique_ptr<TCanvas> FCanvas;
    TUiFieldLook FLook;
    bool FTabOnEnter = false;
    bool FButtonVisible = false;
    bool FFlatButtons = false;
    TColor FFlatButtonColor = clBtnFace;
    bool FButtonPressed = false;
    bool FDroppedDown = false;
    bool FMouseOverButton = false;
};

class TUiEdit : public TUiCustomEdit {
    TALO_CLASS(TUiEdit, TUiCustomEdit)
public:
    explicit TUiEdit(TComponent* AOwner) : TUiCustomEdit(AOwner) {}
};

class TUiNumericEdit : public TUiEdit {
    TALO_CLASS(TUiNumericEdit, TUiEdit)
public:
    explicit TUiNumericEdit(TComponent* AOwner);

    void Dispatch(TMessage& Message) override;
    void KeyPress(char& Key) override;

    // The number in the text; an empty text means BlankValue (with AllowBlank) or puts Min
    // in; a text that cannot be read gives Min. Writing shows the value in DisplayFormat
    // (also over a text that is no number), neither rounded nor checked against the range;
    // a value the field cannot show as the number it reads (not finite, or 1e15 and beyond
    // where the format writes no exponent) is refused with ERangeError, also from a stream
    // (when it is loaded) and when DisplayFormat or IntegersOnly would make it one.
    Extended GetValue();
    void SetValue(Extended Value);
    // Value rounded as IntegersOnly rounds it; ERangeError when it does not fit 32 bits (or
    // is no number).
    Integer GetAsInteger();
    void SetAsInteger(Integer Value) { SetValue(Value); }
    const String& GetDisplayFormat() const { return FDisplayFormat; }
    virtual void SetDisplayFormat(const String& Value);
    // On: only integer input, and Value is rounded as the display format rounds (halves
    // away from zero).
    bool GetIntegersOnly() const { return FIntegersOnly; }
    virtual void SetIntegersOnly(bool Value);
    // Setting one past the other moves the other with it. A limit the field cannot show is
    // refused with ERangeError as Value is, also when DisplayFormat or IntegersOnly would
    // make one so.
    Extended GetMin() const { return FMin; }
    virtual void SetMin(Extended Value);
    Extended GetMax() const { return FMax; }
    virtual void SetMax(Extended Value);
    // Check the range also when Min equals Max.
    bool GetCheckRange() const { return FCheckRange; }
    void SetCheckRange(bool Value) { FCheckRange = Value; }
    bool GetAllowBlank() const { return FAllowBlank; }
    void SetAllowBlank(bool Value) { FAllowBlank = Value; }
    Extended GetBlankValue() const { return FBlankValue; }
    void SetBlankValue(Extended Value) { FBlankValue = Value; }
    bool GetBeepOnInvalidKey() const { return FBeepOnInvalidKey; }
    void SetBeepOnInvalidKey(bool Value) { FBeepOnInvalidKey = Value; }
    // The value taken on entering, after loading and by the last range check.
    Extended GetConfirmedValue() const { return FConfirmedValue; }

    // Whether a typed character may go into the text where the caret is.
    virtual bool IsValidChar(char Key);
    virtual String FormatText(Extended Value);
    // The number the text holds. The text the field wrote itself reads back, up to 15
    // whole digits; any other text is read as a typed number (platform/core/TypedNumber.h):
    // a point or a comma as the decimal separator, the other grouping by threes, a sign or
    // "(...)" around it, decimals only where they are taken and an exponent only where the
    // display format writes one. EConvertError for a text without one reading ("2,500" is
    // 2.5 or 2500) and for more than 15 significant digits; ERangeError for a text longer
    // than 255 characters. An empty text is 0.
    virtual Extended ParseText();
    // Why the text is no number of the field's kind; Fault None when it is one (or empty).
    plat::TTypedNumber TextFault();
    // Refuses a text that is no number of the field's kind: the field takes the focus back
    // with its text selected, and OnTextRefused tells why (then the silent EAbort ends the
    // caller's work), or without a handler EConvertError names the text. Leaving the field
    // runs it.
    void ValidateEdit() override;
    // Value within Min..Max: outside, OnRangeError may keep it (RangeExceeded set) or let
    // it become the limit.
    virtual Extended CheckValue(Extended Value, bool& RangeExceeded);

    TUiRangeErrorEvent OnRangeError;
    TUiTextRefusedEvent OnTextRefused;

protected:
    void Loaded() override;
    void Change() override;
    virtual void RangeError(Extended EnteredValue, Extended AdjustedValue, bool& AutoCorrect);

private:
    void Enter(TMessage& Message);
    void Exit(TMessage& Message);
    // The number the loose way: the digits, the decimal separator and an exponent kept,
    // everything else dropped (0 when that is no number).
    Extended LooseValue(const String& Text) const;
    // Writes the value into the text in the display format, as the field's own text.
    void ShowValue(Extended Value);
    // The value of the text the field wrote itself; nothing for any other text.
    std::optional<Extended> ShownValue(const String& Text);
    // Whether typed exponents are read: decimals are taken and the display format writes one.
    bool ReadsExponent() const;
    // The message naming a text that is no number of the field's kind.
    String UnreadableText(const String& Text) const;

    String FDisplayFormat = ",0;(,0)";
    bool FIntegersOnly = true;
    Extended FMin = 0;
    Extended FMax = 0;
    bool FCheckRange = false;
    bool FAllowBlank = false;
    Extended FBlankValue = 0;
    bool FBeepOnInvalidKey = true;
    Extended FConfirmedValue = 0;
    bool FReformatting = false;
    // The text the field last wrote itself: it reads back as the value it shows.
    String FShownText;
    // A value read from a stream waits for the format and kind read after it.
    bool FHasLoadedValue = false;
    Extended FLoadedValue = 0;
};
