// The drawing vocabulary of the control library: its shared enumerations, colour
// arithmetic in a hue/saturation/lightness space, the Windows XP colour scheme and the
// colours each scheme yields, the painters of every frame, bevel and border the
// controls offer, the custom-drawn check, radio, arrow and close glyphs, small font and
// text helpers; and the shared services: the blink timer, the frame controller, the
// settings-location component and the readers of retired streamed properties.
#pragma once

#include "controls/UiGrafx.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/Component.h"
#include "platform/stdctrls/StdCtrls.h"   // TCheckBoxState
#include "platform/ui/Messages.h"

#include <functional>
#include <memory>
#include <vector>

class TControl;
class TWinControl;
class TReader;
class TFiler;
class TCustomIniFile;
class TRegistry;
class TTimer;
class TBitmap;
class TCustomImageList;

// ---- shared enumerations --------------------------------------------------------------

TALO_ENUM(TFrameStyleEx, fsNone, fsFlat, fsGroove, fsBump, fsLowered, fsButtonDown, fsRaised,
          fsButtonUp, fsStatus, fsPopup, fsFlatBold, fsFlatRounded);
// fsNone .. fsFlatBold; published with its own type description (without fsFlatRounded).
using TFrameStyle = TFrameStyleEx;
TALO_ENUM(TSide, sdLeft, sdTop, sdRight, sdBottom);
using TSides = Set<TSide>;
constexpr TSides AllSides{sdLeft, sdTop, sdRight, sdBottom};
TALO_ENUM(TFramingPreference, fpCustomFraming, fpXPThemes);
TALO_ENUM(TTextStyle, tsNormal, tsRaised, tsRecessed, tsShadow);
TALO_ENUM(TOrientation, orHorizontal, orVertical);
TALO_ENUM(TAlignmentVertical, avTop, avCenter, avBottom);
TALO_ENUM(TUiGroupBarGradientPath, gpTopToBottom, gpBottomToTop);
TALO_ENUM(TUiScrollType, stNone, stRightToLeft, stLeftToRight);
TALO_ENUM(TUiHotTrackColorType, htctComplement, htctActual);
TALO_ENUM(TUiGradientColorStyle, gcsSystem, gcsMSOffice, gcsCustom);
TALO_ENUM(TUiVisualStyle, vsClassic, vsWinXP, vsGradient);
TALO_ENUM(TUiButtonHotTrackStyle, htsInterior, htsFrame);

enum TXPColorScheme : uint8_t { xcsNormalColor, xcsHomestead, xcsMetallic };
enum TThemedColorKind : uint8_t {
    tckEditBorder, tckGroupText, tckSpecialGroupText, tckGroupBackground, tckBarGradient,
    tckSpecialGroupHeadFill, tckGroupBoxText,
};
// The state a check or radio glyph is drawn in (disabled wins over down, down over hot).
enum TUiGlyphState : uint8_t { glsNormal, glsDown, glsHot, glsDisabled };
enum TWindowsVersionTest : uint8_t {
    wvtWin95OrNT4, wvtWinNT4, wvtWin98, wvtWinME, wvtWin2000, wvtWinXP, wvtWin2003, wvtWinVista,
};

// The type description of TFrameStyle (fsNone .. fsFlatBold) for published properties.
PTypeInfo FrameStyleTypeInfo();
// Value as a TFrameStyle setter takes it: ERangeError for fsFlatRounded, which is no
// TFrameStyle (a form written with it could not be read).
TFrameStyle FrameStyleOnly(TFrameStyleEx Value);

// ---- process-wide state (set when the library starts) -----------------------------------

// More than 256 colours on the screen: gradients, soft glyph pixels and hot rings are
// drawn only then.
extern bool FullColorDisplay;
extern TXPColorScheme XPColorScheme;

// ---- colours ----------------------------------------------------------------------------

// Hue, saturation and lightness, each 0..240.
void RgbToHsl(TColor Color, Byte& Hue, Byte& Saturation, Byte& Lightness);
Byte HueOfColor(TColor Color);
// Lightness above 240 is accepted and saturates toward white.
TColor HslToRgb(Integer Hue, Integer Saturation, Integer Lightness);
// Amount 0..255; ERangeError outside.
TColor DarkerColor(TColor Color, Integer Amount);
TColor LighterColor(TColor Color, Integer Amount);
// Amount -255..255 (ERangeError outside); 0 returns Color itself (system colours stay).
TColor AdjustedColor(TColor Color, Integer Amount);
// The value a published adjustment property stores: clamped to -255..255, so that one
// bad value in a form cannot make every later paint raise.
inline Integer ClampColorAdjustment(Integer Amount) { return Amount < -255 ? -255 : Amount > 255 ? 255 : Amount; }
// The largest length in pixels the controls take for a frame width, margin or offset: a
// form's value beyond it is taken at the limit, so that no size or position worked out
// from it overflows.
constexpr Integer MaxControlExtent = 32767;
// The value a published length property stores: within 0..MaxControlExtent, or
// -MaxControlExtent..MaxControlExtent for a length that may be negative.
inline Integer BoundedExtent(Integer Value, bool MayBeNegative = false)
{
    const Integer low = MayBeNegative ? -MaxControlExtent : 0;
    return Value < low ? low : Value > MaxControlExtent ? MaxControlExtent : Value;
}
// Weight 0..255 is the share of Color1.
TColor BlendedColor(TColor Color1, TColor Color2, Integer Weight);
bool ColorsAreSimilar(TColor Color1, TColor Color2);
TColor ComplementaryColor(TColor Color, Integer Lightness);
TColor ThemedColor(TThemedColorKind Kind);
void StyleGradientColors(TUiGradientColorStyle Style, TColor& StartColor, TColor& StopColor);
TColor StyleGradientFrameColor(TUiGradientColorStyle Style);
void StyleGroupColors(TUiGradientColorStyle Style, TColor& StopColor, TColor& StartColor,
                      TColor& LineColor);
void StyleBarColors(TUiGradientColorStyle Style, TColor& StartColor, TColor& StopColor);
// One of the five colours (slot 0..4) of an XP colour scheme.
TColor XPSchemeColor(TXPColorScheme Scheme, Integer Slot);

// ---- frame painters ------------------------------------------------------------------------
// Each returns in Inner the area left inside the lines it drew.

void PaintSides(TCanvas* Canvas, const TRect& Bounds, TColor UpperLeftColor, TRect& Inner,
                TSides Sides, TColor LowerRightColor);
void PaintBevel(TCanvas* Canvas, const TRect& Bounds, TColor UpperLeftColor, TRect& Inner,
                TSides Sides, Integer Count, TColor LowerRightColor);
void PaintCtl3DSides(TCanvas* Canvas, const TRect& Bounds, bool Lowered, TRect& Inner, TSides Sides);
void PaintButtonFrame(TCanvas* Canvas, const TRect& Bounds, bool Down, TRect& Inner);
void PaintButtonFrameSides(TCanvas* Canvas, const TRect& Bounds, bool Down, TRect& Inner,
                           TSides Sides);
void PaintColorButtonFrame(TCanvas* Canvas, const TRect& Bounds, TColor FaceColor, TRect& Inner,
                           bool Down);
void PaintColorButtonFrameSides(TCanvas* Canvas, const TRect& Bounds, TColor FaceColor,
                                TRect& Inner, TSides Sides, bool Down);
void PaintStyledFrame(TCanvas* Canvas, const TRect& Bounds, TFrameStyleEx Style, TRect& Inner);
void PaintStyledFrameSides(TCanvas* Canvas, const TRect& Bounds, TFrameStyleEx Style,
                           TRect& Inner, TSides Sides);
void PaintColorStyledFrame(TCanvas* Canvas, const TRect& Bounds, TColor FaceColor, TRect& Inner,
                           TFrameStyleEx Style);
void PaintColorStyledFrameSides(TCanvas* Canvas, const TRect& Bounds, TColor FaceColor,
                                TRect& Inner, TSides Sides, TFrameStyleEx Style);
void PaintBoxOutline(TCanvas* Canvas, const TRect& Bounds, TColor LineColor, TRect& Inner);
void PaintDottedFocusFrame(TCanvas* Canvas, const TRect& Bounds, TRect& Inner);
void PaintRoundedFlatFrame(TCanvas* Canvas, const TRect& Bounds, TColor Color, TRect& Inner,
                           TSides Sides);
// A one-pixel rectangle in Color whose four corner pixels are left out.
void PaintCutCornerFrame(TCanvas* Canvas, const TRect& Bounds, TColor Color);
void PaintInnerOuterFrames(TCanvas* Canvas, const TRect& Bounds, TFrameStyleEx OuterStyle,
                           TRect& Inner, bool Transparent, TColor ParentColor, TColor FaceColor,
                           Integer FlatColorAdjustment, TColor FlatColor, TColor ShadowColor,
                           TColor HighlightColor, TColor BorderColor, Integer BevelWidth,
                           TSides Sides, Integer BorderWidth, TFrameStyleEx InnerStyle);
void PaintControlFrame(TCanvas* Canvas, Integer Width, Integer Height, bool KeepOuterBand,
                       TSides Sides, TColor FrameColor, TColor FaceColor, TFrameStyle Style);
void PaintGroupBarBackground(TCanvas* Canvas, const TRect& R, TUiVisualStyle VisualStyle,
                             TColor StopColor, TColor StartColor,
                             TUiGroupBarGradientPath GradientPath,
                             TUiGradientColorStyle GradientColorStyle);
void PaintHighlightRing(TCanvas* Canvas, const TRect& R, TGradientDirection Direction,
                        TColor StopColor, TColor StartColor);

// ---- glyphs ------------------------------------------------------------------------------

void PaintDropDownArrow(TCanvas* Canvas, const TRect& R, TUiVisualStyle VisualStyle, bool Enabled,
                        bool Pressed);
// Direction 0 up, 1 down, 2 left, 3 right.
void PaintDirectionArrow(TCanvas* Canvas, const TRect& R, TUiVisualStyle VisualStyle,
                         Integer Direction, bool Enabled, bool Pressed);
void PaintCloseCross(TCanvas* Canvas, const TRect& R, TUiVisualStyle VisualStyle, bool Enabled,
                     bool Pressed);
void PaintCheckGlyph(TCanvas* Canvas, const TRect& R, TCheckBoxState CheckState,
                     TColor ReadOnlyColor, bool ReadOnlyColorOnFocus, bool ReadOnly,
                     TColor HotFrameColor, TColor HotLightColor, TColor DisabledColor,
                     TColor FocusColor, TColor FillColor, TColor MarkColor, TColor FrameColor,
                     TUiButtonHotTrackStyle HotTrackStyle, bool Focused, TUiGlyphState GlyphState);
void PaintRadioGlyph(TCanvas* Canvas, const TRect& R, bool Checked, TColor ReadOnlyColor,
                     bool ReadOnlyColorOnFocus, bool ReadOnly, TColor TransparentColor,
                     bool Transparent, TColor BackColor, TColor HotFrameColor, TColor HotLightColor,
                     TColor DisabledColor, TColor FocusColor, TColor FillColor, TColor DotColor,
                     TColor FrameColor, TUiButtonHotTrackStyle HotTrackStyle, bool Focused,
                     TUiGlyphState GlyphState);

// ---- pictures in strips and image lists ------------------------------------------------------

// The number of pictures in a strip of square pictures side by side: width div height
// when the height is not 0 and the width is a multiple of it (1 when that is above
// Most); Current otherwise.
Integer SquarePictureCount(TBitmap* Strip, Integer Current, Integer Most);
// Draws picture Index (counted from 0) of a strip of pictures Rect's size side by side
// into Rect; the strip's transparent colour lets the canvas show through.
void DrawStripPicture(TCanvas* Canvas, TBitmap* Strip, Integer Index, const TRect& Rect);
// Draws picture ImageIndex of an image list at (X, Y) for a control that is Enabled or
// not: without a DisabledIndex (-1) the list's own disabled drawing shows the state,
// with one the disabled control shows that picture instead.
void DrawImageListPicture(TCanvas* Canvas, TCustomImageList* Images, Integer X, Integer Y,
                          Integer ImageIndex, Integer DisabledIndex, bool Enabled);

// ---- fonts, text and miscellany ---------------------------------------------------------------

// A new font like Font, turned by Angle degrees; the caller deletes it.
HFONT CreateRotatedFont(TFont* Font, Integer Angle);
bool FontIsTrueType(TFont* Font);
// The size of Text in Font, measured on a screen device context (no tab or prefix
// handling); for controls that need it before they have anything to draw on.
TSize TextExtentOnScreen(TFont* Font, const String& Text);
Integer MinimumFontHeight(TFont* Font);
// Drops single '&'; "&&" gives one '&'; the last character is always kept.
String StripAccelerators(const String& Text);
inline Integer SmallerOf(Integer A, Integer B) { return A < B ? A : B; }
inline Integer LargerOf(Integer A, Integer B) { return A > B ? A : B; }
void RedrawWindowFrame(HWND WindowHandle, const TRect& R);
// Enter as Tab: Enter (#13) becomes #0 and Control is posted the Tab key, which moves the
// form's focus on; true when Key was Enter.
bool EnterAsTab(TWinControl* Control, char& Key);
// Invalidates the children of Container that publish "Transparent" set to true.
void InvalidateTransparentChildren(TWinControl* Container);
bool RunningOnWindowsVersion(TWindowsVersionTest Test);
bool FullColorAvailable();
TXPColorScheme ReadXPColorScheme();

// ---- the blink timer ------------------------------------------------------------------------

// Sent to every registered control on each tick (both parameters 0): a control answers 1
// when it is blinking now.
constexpr Cardinal CM_BLINKQUERY = 0xB3E8;
// Sent to blinking controls with wParam = the new phase: 1 shows the blink colour, 0 the
// normal colour.
constexpr Cardinal CM_BLINKSTATE = 0xB3E9;

// One timer for every blinking control of the process. Created by the first control that
// registers, freed by ReleaseBlinkListIfEmpty after the last one left.
class TUiBlinkingControlsList : public TObject {
public:
    TUiBlinkingControlsList();
    ~TUiBlinkingControlsList() override;

    void Register(TControl* Control);
    // Removes the first occurrence.
    void Unregister(TControl* Control);
    Integer ControlCount() const { return Integer(Members.size()); }
    TTimer* GetTicker() const { return Ticker.get(); }

    Byte BlinkPhase = 1;        // 1: the blink colour is showing
    Word OffInterval = 500;     // how long the normal colour stays (ms)
    Word OnInterval = 500;      // how long the blink colour stays (ms)

private:
    void TickerTimer(TObject* Sender);

    std::unique_ptr<TTimer> Ticker;
    std::vector<TControl*> Members;
};

// The process's list, or null while no control blinks.
extern TUiBlinkingControlsList* BlinkingControlsList;
// The list, created on first use.
TUiBlinkingControlsList* NeedBlinkingControlsList();
// Frees the list when no control is registered any more.
void ReleaseBlinkListIfEmpty();

// ---- the frame controller ---------------------------------------------------------------------

TALO_ENUM(TUiFrameControllerProperty, fcpColor, fcpFocusColor, fcpDisabledColor, fcpReadOnlyColor,
          fcpReadOnlyColorOnFocus, fcpParentColor, fcpFlatButtonColor, fcpFlatButtons,
          fcpFrameColor, fcpFrameHotColor, fcpFrameHotTrack, fcpFrameHotStyle, fcpFrameSides,
          fcpFrameStyle, fcpFrameVisible, fcpFramingPreference, fcpAll);
// The properties a linked control takes from its controller (bit n = property n).
using TUiFrameControllerNotifications = Set<TUiFrameControllerProperty>;
constexpr uint64_t AllFrameControllerNotifications = 0xFFFF;

// Controls that read what they need from their controller themselves; the controller
// then calls only ApplyFrameController instead of writing their properties.
class IFramedByController {
public:
    virtual ~IFramedByController() = default;
    virtual void ApplyFrameController() = 0;
};

TALO_ENUM(TUiPathType, ptIniFile, ptRegistry);
TALO_ENUM(TUiRegKey, hkeyClassesRoot, hkeyCurrentUser, hkeyLocalMachine, hkeyUsers,
          hkeyPerformanceData, hkeyCurrentConfig, hkeyDynData);
TALO_ENUM(TUiRegAccessKey, keyQueryValue, keySetValue, keyCreateSubKey, keyEnumerateSubKeys,
          keyNotify, keyCreateLink, keyRead, keyWrite, keyExecute, keyAllAccess);
using TUiRegAccess = Set<TUiRegAccessKey>;
TALO_ENUM(TUiSpecialFolder, sfNone, sfUserAppDataRoaming, sfUserAppDataLocal, sfUserDocuments,
          sfProgramData);

// A settings location: an INI file or a registry key, with the usual read and write
// operations of an INI-style store over either.
class TUiRegIniFile : public TComponent {
    TALO_CLASS(TUiRegIniFile, TComponent)
public:
    explicit TUiRegIniFile(TComponent* AOwner);
    ~TUiRegIniFile() override;

    const String& GetPath() const { return FPath; }
    void SetPath(const String& Value);
    TUiPathType GetPathType() const { return FPathType; }
    void SetPathType(TUiPathType Value);
    TUiRegKey GetRegKey() const { return FRegKey; }
    void SetRegKey(TUiRegKey Value);
    TUiRegAccess GetRegAccess() const { return FRegAccess; }
    void SetRegAccess(TUiRegAccess Value);
    TUiSpecialFolder GetSpecialFolder() const { return FSpecialFolder; }
    void SetSpecialFolder(TUiSpecialFolder Value);

    // The INI file name (SpecialFolder's folder joined with Path) or the registry key path.
    String Location() const;

    String ReadString(const String& Section, const String& Name, const String& Default);
    void WriteString(const String& Section, const String& Name, const String& Value);
    Integer ReadInteger(const String& Section, const String& Name, Integer Default);
    void WriteInteger(const String& Section, const String& Name, Integer Value);
    bool ReadBool(const String& Section, const String& Name, bool Default);
    void WriteBool(const String& Section, const String& Name, bool Value);
    void EraseSection(const String& Section);

private:
    void LocationChanged();
    TCustomIniFile* Ini();
    TRegistry* Registry();
    // Opens Path\Section for reading (false when absent) or writing (created).
    bool OpenSection(const String& Section, bool ForWriting);

    String FPath;
    TUiPathType FPathType = ptIniFile;
    TUiRegKey FRegKey = hkeyCurrentUser;
    TUiRegAccess FRegAccess{keyAllAccess};
    TUiSpecialFolder FSpecialFolder = sfNone;
    std::unique_ptr<TCustomIniFile> FIniFile;
    std::unique_ptr<TRegistry> FRegistry;
    bool FLocationChanged = true;
};

// A component that keeps the colours and frame settings of many controls alike: each
// linked control takes the controller's values when they change.
class TUiFrameController : public TComponent {
    TALO_CLASS(TUiFrameController, TComponent)
public:
    explicit TUiFrameController(TComponent* AOwner);
    ~TUiFrameController() override;

    void LinkControl(TControl* Control);
    void UnlinkControl(TControl* Control);
    void SuspendPushes();
    void ResumePushes();
    void PushAll() { PushProperty(fcpAll); }
    virtual void PushProperty(TUiFrameControllerProperty Property);
    // Does nothing for objects that are not controls.
    virtual void PushToControl(TObject* Control, TUiFrameControllerProperty Property);
    void Assign(TPersistent* Source) override;
    void Loaded() override;
    Integer LinkedControlCount() const { return FLinked ? Integer(FLinked->size()) : 0; }

    TColor GetColor() const { return FColor; }
    virtual void SetColor(TColor Value);
    bool GetParentColor() const { return FParentColor; }
    virtual void SetParentColor(bool Value);
    TColor GetFlatButtonColor() const { return FFlatButtonColor; }
    virtual void SetFlatButtonColor(TColor Value);
    bool GetFlatButtons() const { return FFlatButtons; }
    virtual void SetFlatButtons(bool Value);
    TColor GetDisabledColor() const { return FDisabledColor; }
    virtual void SetDisabledColor(TColor Value);
    TColor GetReadOnlyColor() const { return FReadOnlyColor; }
    virtual void SetReadOnlyColor(TColor Value);
    bool GetReadOnlyColorOnFocus() const { return FReadOnlyColorOnFocus; }
    virtual void SetReadOnlyColorOnFocus(bool Value);
    TColor GetFocusColor() const { return FFocusColor; }
    virtual void SetFocusColor(TColor Value);
    TColor GetFrameColor() const { return FFrameColor; }
    virtual void SetFrameColor(TColor Value);
    TColor GetFrameHotColor() const { return FFrameHotColor; }
    virtual void SetFrameHotColor(TColor Value);
    bool GetFrameHotTrack() const { return FFrameHotTrack; }
    virtual void SetFrameHotTrack(bool Value);
    TFrameStyle GetFrameHotStyle() const { return FFrameHotStyle; }
    virtual void SetFrameHotStyle(TFrameStyle Value);
    TSides GetFrameSides() const { return FFrameSides; }
    virtual void SetFrameSides(TSides Value);
    TFrameStyle GetFrameStyle() const { return FFrameStyle; }
    virtual void SetFrameStyle(TFrameStyle Value);
    bool GetFrameVisible() const { return FFrameVisible; }
    virtual void SetFrameVisible(bool Value);
    TFramingPreference GetFramingPreference() const { return FFramingPreference; }
    virtual void SetFramingPreference(TFramingPreference Value);
    TUiRegIniFile* GetRegIniFile() const { return FRegIniFile; }
    virtual void SetRegIniFile(TUiRegIniFile* Value);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void DefineProperties(TFiler* Filer) override;

private:
    void WriteTo(TControl* Control, uint64_t Mask, TUiFrameControllerProperty Property);

    TColor FColor = clWindow;
    TColor FFocusColor = clWindow;
    TColor FDisabledColor = clBtnFace;
    TColor FReadOnlyColor = clInfoBk;
    bool FReadOnlyColorOnFocus = false;
    bool FParentColor = false;
    TColor FFlatButtonColor = clBtnFace;
    bool FFlatButtons = true;
    TColor FFrameColor = clBtnShadow;
    TColor FFrameHotColor = clBtnShadow;
    bool FFrameHotTrack = false;
    TFrameStyle FFrameHotStyle = fsFlatBold;
    TSides FFrameSides = AllSides;
    TFrameStyle FFrameStyle = fsFlat;
    bool FFrameVisible = false;
    TFramingPreference FFramingPreference = fpXPThemes;
    TUiRegIniFile* FRegIniFile = nullptr;
    Integer FUpdateCount = 0;
    std::unique_ptr<std::vector<TControl*>> FLinked;
};

// ---- controls with frames ----------------------------------------------------------------------

// The lines a frame style draws on each side it is drawn on: fsFlat 1, fsStatus and
// fsPopup BevelWidth, the other styles 2, fsNone none.
Integer FrameStyleWidth(TFrameStyleEx Style, Integer BevelWidth);
// Narrows R on each side in Sides by the outer and then the inner frame.
void RemoveFrameWidths(TRect& R, TSides Sides, TFrameStyleEx OuterStyle, TFrameStyleEx InnerStyle,
                       Integer BevelWidth);

// Moves Control's link from the controller in Link to Value: it leaves the old one, joins
// the new one and asks to hear when that one is freed (its Notification clears Link then).
void LinkFrameController(TControl* Control, TUiFrameController*& Link, TUiFrameController* Value);

// The fields of a control with an outer and an inner frame (a panel, a label, a border)
// that its frame controller sets.
struct TFramedControlFields {
    TFrameStyleEx& BorderOuter;
    TSides& BorderSides;
    TColor& FlatColor;
    Integer& FlatColorAdjustment;
    TColor& BorderHighlight;
    TColor& BorderShadow;
};
// What such a control takes from its controller while the controller shows frames, each
// under its notification: the frame style, the sides and the frame colour (with no
// adjustment) straight into the fields; the colour and ParentColor through the control's
// setters, the highlight and shadow derived from the colour. True when the controller
// shows frames (the caller repaints then).
bool TakeFrameControllerSettings(TControl* Control, TUiFrameController* Controller,
                                 TUiFrameControllerNotifications Notifications,
                                 const TFramedControlFields& Fields);

// The setters that take the frame properties of older form files: "FrameFlat" (the hot
// frame on: also the status style, lowered when hot), "FrameFocusStyle" (the hot style);
// "FrameFlatStyle" is read and dropped.
struct TRetiredFrameSetters {
    std::function<void(bool)> FrameHotTrack;
    std::function<void(TFrameStyle)> FrameStyle;
    std::function<void(TFrameStyle)> FrameHotStyle;
};
void DefineRetiredFrameProperties(TFiler* Filer, const TRetiredFrameSetters& Set);

// Readers that consume retired streamed properties of old form files and drop them.
class TUiOldPropReader : public TObject {
public:
    static void SkipBooleanValue(TReader* Reader);
    static void SkipIdentValue(TReader* Reader);
    // The set marker, then element names up to the empty one.
    static void SkipSetValue(TReader* Reader);
};

namespace plat {
// The version test on a given version record (platform id 1 = 9x family, 2 = NT).
bool WindowsVersionMatches(Integer Test, Cardinal PlatformId, Cardinal Major, Cardinal Minor);
void InitializeUiCommon();
void FinalizeUiCommon();
} // namespace plat
