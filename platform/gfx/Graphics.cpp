/*
 * Fonts, pens and brushes hold their settings and build a GDI handle on first use; a change that
 * affects the handle drops it. A canvas owns one of each and records in state_ which of them are
 * selected into its DC: RequiredState selects what a drawing call needs, and the tools' OnChange
 * handlers deselect it again. Graphics pass through byte vectors for streams, files and filers, so
 * a picture class supplies LoadFromBytes and SaveToBytes. TPicture owns one graphic and finds its
 * class through a table of signatures and extensions. RegisterGraphicsClasses fills that table and
 * publishes the properties, so it has to run before pictures are loaded by content.
 */
#include "platform/gfx/Graphics.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Gif.h"
#include "platform/gfx/GraphicStream.h"
#include "platform/gfx/Icon.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/Jpeg.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Png.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

// ---- TGraphicsObject ----------------------------------------------------------------

void TGraphicsObject::Changed()
{
    // The order matters: the handle is detached first, the listeners then run while the GDI object
    // still exists, and it is deleted last. A canvas uses the notification to select a stock
    // object instead, because GDI does not delete an object that is selected into a DC.
    HGDIOBJ old = TakeHandle();
    if (OnChange)
        OnChange(this);
    plat::DeleteGraphicsObject(old);
}

// ---- TFont --------------------------------------------------------------------------

TFont::TFont() = default;

TFont::~TFont()
{
    // Deletes the handle whether the font created it or took it over in SetHandle.
    plat::DeleteGraphicsObject(handle_);
}

// Hands the cached handle to the caller and leaves null behind, so the next GetHandle builds a new
// one from the current settings.
HGDIOBJ TFont::TakeHandle()
{
    return std::exchange(handle_, nullptr);
}

void TFont::Assign(TPersistent* Source)
{
    if (auto* f = dynamic_cast<TFont*>(Source)) {
        // Assigning a font to itself keeps its handle and sends no notification.
        if (f == this)
            return;
        name_ = f->name_;
        // The character height carries over; Size follows from this font's resolution.
        height_ = f->height_;
        // With different resolutions the point size is kept and the height recomputed. A height of
        // -16 at 96 pixels per inch is size 12, which becomes height -20 on a font at 120.
        // pixelsPerInch_ itself is not copied.
        if (pixelsPerInch_ != f->pixelsPerInch_)
            height_ = -MulDiv(f->GetSize(), pixelsPerInch_, 72);
        color_ = f->color_;
        style_ = f->style_;
        charset_ = f->charset_;
        pitch_ = f->pitch_;
        orientation_ = f->orientation_;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

// Translates the settings into the form CreateFontIndirect takes. SetHandle does the reverse, so a
// setting added here needs its counterpart there.
LOGFONT TFont::MakeLogFont() const
{
    LOGFONT lf;
    lf.lfHeight = height_;
    // Escapement turns the line of text and orientation the single characters, both in tenths of a
    // degree. Equal values keep the characters upright on their baseline.
    lf.lfEscapement = orientation_;
    lf.lfOrientation = orientation_;
    lf.lfWeight = style_.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = style_.Contains(fsItalic);
    lf.lfUnderline = style_.Contains(fsUnderline);
    lf.lfStrikeOut = style_.Contains(fsStrikeOut);
    lf.lfCharSet = charset_;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = pitch_ == fpFixed ? FIXED_PITCH : pitch_ == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
    // The name "Default", in any letter case, stands for DefFontName. The replacement goes only
    // into the LOGFONT; name_ keeps the word.
    String face = SameText(name_, "Default") ? String(DefFontName) : name_;
    std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return lf;
}

// Creates the handle on first use and keeps it until a setting changes. The font stays the owner,
// so callers must neither delete the handle nor hold on to it across a change.
HFONT TFont::GetHandle()
{
    if (!handle_) {
        LOGFONT lf = MakeLogFont();
        handle_ = ::CreateFontIndirect(&lf);
        if (!handle_)
            throw EOutOfResources();
    }
    return handle_;
}

// Takes ownership of the handle and reads the font's settings back from it, so that a later change
// rebuilds a matching font.
void TFont::SetHandle(HFONT Value)
{
    LOGFONT lf;
    // The check comes before any field is written, so a handle that is not a font raises and
    // leaves this object as it was.
    if (!Value || ::GetObject(Value, sizeof(lf), &lf) != Integer(sizeof(lf)))
        throw EInvalidGraphicOperation("Invalid font handle");
    height_ = lf.lfHeight;
    orientation_ = lf.lfEscapement;
    TFontStyles s;
    // Weight is reduced to bold or normal: 600 is below FW_BOLD (700), so it counts as normal and
    // a rebuilt handle gets FW_NORMAL.
    if (lf.lfWeight >= FW_BOLD) s += fsBold;
    if (lf.lfItalic) s += fsItalic;
    if (lf.lfUnderline) s += fsUnderline;
    if (lf.lfStrikeOut) s += fsStrikeOut;
    style_ = s;
    charset_ = lf.lfCharSet;
    // The low two bits hold the pitch; the font family in the higher bits is dropped.
    Byte pitch = lf.lfPitchAndFamily & 3;
    pitch_ = pitch == FIXED_PITCH ? fpFixed : pitch == VARIABLE_PITCH ? fpVariable : fpDefault;
    // The length is bounded because a face name may fill the field without a terminating zero.
    name_.assign(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    // Changed() cannot be used here, because it would take and delete the handle just being set.
    // The new handle is in place before the listeners run, and the old one is deleted after them.
    HGDIOBJ old = TakeHandle();
    handle_ = Value;
    if (OnChange)
        OnChange(this);
    // Setting the handle the font already has must not delete it.
    if (old != Value)
        plat::DeleteGraphicsObject(old);
}

void TFont::SetName(const TFontName& Value)
{
    // An empty name is ignored, so the font keeps the name it had.
    if (Value.empty() || Value == name_)
        return;
    name_ = Value;
    Changed();
}

// A negative height measures the characters and gives a positive size: -13 at 96 pixels per inch
// is 9.75, rounded to 10. A positive height, which measures the whole cell, gives a negative size.
Integer TFont::GetSize() const
{
    return -MulDiv(height_, 72, pixelsPerInch_);
}

// Stores the size as a negative height: 10 points at 96 pixels per inch give 13.33, so the height
// is -13, and GetSize turns that back into 10. Rounding means that not each height has a size of
// its own.
void TFont::SetSize(Integer Value)
{
    // The height's magnitude stays within the 32-bit range: the most negative height has
    // no positive counterpart.
    const Integer height = MulDiv(Value, pixelsPerInch_, 72);
    SetHeight(height == INT32_MIN ? INT32_MAX : -height);
}

void TFont::SetHeight(Integer Value)
{
    // The most negative height has no magnitude in the 32-bit range: it is held one above.
    Value = std::max(Value, -INT32_MAX);
    if (Value == height_)
        return;
    height_ = Value;
    Changed();
}

void TFont::SetColor(TColor Value)
{
    if (Value == color_)
        return;
    // The colour is not part of the handle: only listeners need to know.
    color_ = Value;
    // A canvas answers by marking its font as not selected; the next text call runs CreateFont,
    // which sets the new text colour.
    if (OnChange)
        OnChange(this);
}

void TFont::SetStyle(TFontStyles Value)
{
    if (Value == style_)
        return;
    style_ = Value;
    Changed();
}

void TFont::SetCharset(TFontCharset Value)
{
    if (Value == charset_)
        return;
    charset_ = Value;
    Changed();
}

void TFont::SetPitch(TFontPitch Value)
{
    if (Value == pitch_)
        return;
    pitch_ = Value;
    Changed();
}

void TFont::SetOrientation(Integer Value)
{
    if (Value == orientation_)
        return;
    orientation_ = Value;
    Changed();
}

// ---- TPen ---------------------------------------------------------------------------

TPen::~TPen()
{
    plat::DeleteGraphicsObject(handle_);
}

HGDIOBJ TPen::TakeHandle()
{
    return std::exchange(handle_, nullptr);
}

void TPen::Assign(TPersistent* Source)
{
    if (auto* p = dynamic_cast<TPen*>(Source)) {
        if (p == this)
            return;
        color_ = p->color_;
        width_ = p->width_;
        style_ = p->style_;
        mode_ = p->mode_;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

// Works like TFont::GetHandle: built on first use, cached until a change, owned by the pen.
HPEN TPen::GetHandle()
{
    if (!handle_) {
        // Indexed by TPenStyle, so the order must follow that enumeration. It is also the numeric
        // order of the PS_ constants, which SetHandle relies on when it casts back.
        static const Integer kStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT,
                                          PS_NULL, PS_INSIDEFRAME};
        LOGPEN lp;
        lp.lopnStyle = UINT(kStyles[style_]);
        // GDI reads only the X part of the width.
        lp.lopnWidth = {width_, 0};
        lp.lopnColor = ColorToRGB(color_);
        handle_ = ::CreatePenIndirect(&lp);
        if (!handle_)
            throw EOutOfResources();
    }
    return handle_;
}

// Takes ownership of the handle and reads colour, width and style back from it. The mode stays as
// it was, since a LOGPEN has none.
void TPen::SetHandle(HPEN Value)
{
    LOGPEN lp;
    if (!Value || ::GetObject(Value, sizeof(lp), &lp) <= 0)
        throw EInvalidGraphicOperation("Invalid pen handle");
    color_ = TColor(lp.lopnColor);
    width_ = lp.lopnWidth.X;
    UINT kind = lp.lopnStyle & PS_STYLE_MASK;
    // Styles past PS_INSIDEFRAME have no TPenStyle value and are treated as solid.
    style_ = kind <= PS_INSIDEFRAME ? TPenStyle(kind) : psSolid;
    // The same order as in TFont::SetHandle: new handle in place, listeners told, old handle
    // deleted unless it is the same one.
    HGDIOBJ old = TakeHandle();
    handle_ = Value;
    if (OnChange)
        OnChange(this);
    if (old != Value)
        plat::DeleteGraphicsObject(old);
}

void TPen::SetColor(TColor Value)
{
    if (Value == color_)
        return;
    color_ = Value;
    Changed();
}

void TPen::SetWidth(Integer Value)
{
    // Negative widths are ignored. Zero is accepted; GDI draws such a pen one pixel wide.
    if (Value < 0 || Value == width_)
        return;
    width_ = Value;
    Changed();
}

void TPen::SetStyle(TPenStyle Value)
{
    if (Value == style_)
        return;
    style_ = Value;
    Changed();
}

void TPen::SetMode(TPenMode Value)
{
    if (Value == mode_)
        return;
    // The mode is a DC setting, not part of the handle.
    mode_ = Value;
    // The canvas then reselects the pen at the next use, and CreatePen passes the new mode to
    // SetROP2.
    if (OnChange)
        OnChange(this);
}

// ---- TBrush -------------------------------------------------------------------------

TBrush::~TBrush()
{
    plat::DeleteGraphicsObject(handle_);
}

HGDIOBJ TBrush::TakeHandle()
{
    return std::exchange(handle_, nullptr);
}

void TBrush::Assign(TPersistent* Source)
{
    if (auto* b = dynamic_cast<TBrush*>(Source)) {
        if (b == this)
            return;
        color_ = b->color_;
        style_ = b->style_;
        // Both brushes now refer to the same pattern bitmap; its pixels are not copied.
        bitmap_ = b->bitmap_;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

// Builds the handle on first use. A pattern bitmap that is not empty takes precedence over colour
// and style; without one, or with an empty one, those two decide.
HBRUSH TBrush::GetHandle()
{
    if (!handle_) {
        if (TBitmap* pattern = GetBitmap(); pattern && !pattern->GetEmpty()) {
            handle_ = ::CreatePatternBrush(pattern->GetHandle());
        } else {
            LOGBRUSH lb;
            lb.lbColor = ColorToRGB(color_);
            switch (style_) {
            case bsSolid: lb.lbStyle = BS_SOLID; break;
            case bsClear: lb.lbStyle = BS_HOLLOW; break;
            default:
                lb.lbStyle = BS_HATCHED;
                // The hatch number is the distance from bsHorizontal, so bsHorizontal gives 0,
                // which is HS_HORIZONTAL. The hatched TBrushStyle values must therefore stay
                // together in the order of the HS_ constants.
                lb.lbHatch = uintptr_t(style_ - bsHorizontal);
                break;
            }
            handle_ = ::CreateBrushIndirect(&lb);
        }
        if (!handle_)
            throw EOutOfResources();
    }
    return handle_;
}

// Takes ownership of the handle and describes it as clear, hatched or solid. Other kinds, pattern
// brushes among them, are recorded as solid, although the handle itself goes on being used until
// the next change.
void TBrush::SetHandle(HBRUSH Value)
{
    LOGBRUSH lb;
    if (!Value || ::GetObject(Value, sizeof(lb), &lb) <= 0)
        throw EInvalidGraphicOperation("Invalid brush handle");
    color_ = TColor(lb.lbColor);
    switch (lb.lbStyle) {
    case BS_HOLLOW: style_ = bsClear; break;
    // The hatch is capped at HS_DIAGCROSS, so a larger number cannot produce a value beyond the
    // hatched styles.
    case BS_HATCHED: style_ = TBrushStyle(bsHorizontal + Min<uintptr_t>(lb.lbHatch, HS_DIAGCROSS)); break;
    default: style_ = bsSolid; break;
    }
    // An earlier pattern has to go, or the next rebuild in GetHandle would prefer it to the
    // settings just read.
    bitmap_ = 0;
    HGDIOBJ old = TakeHandle();
    handle_ = Value;
    if (OnChange)
        OnChange(this);
    if (old != Value)
        plat::DeleteGraphicsObject(old);
}

void TBrush::SetColor(TColor Value)
{
    // Giving a clear brush a colour makes it solid, so an equal colour is a no-op only when the
    // brush is not clear. Setting white on a clear white brush turns it into a solid white one.
    if (Value == color_ && style_ != bsClear)
        return;
    color_ = Value;
    if (style_ == bsClear)
        style_ = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle Value)
{
    if (Value == style_)
        return;
    style_ = Value;
    Changed();
}

// The brush stores an object handle and not a pointer. The result is null when the handle does not
// lead to a TBitmap.
TBitmap* TBrush::GetBitmap() const { return dynamic_cast<TBitmap*>(ObjectOf(bitmap_)); }

// Refers to the caller's bitmap and does not take ownership. Setting the same bitmap again is no
// change and keeps the cached GDI handle.
void TBrush::SetBitmap(TBitmap* Value)
{
    const Cardinal handle = HandleOf(Value);
    if (handle == bitmap_)
        return;
    bitmap_ = handle;
    Changed();
}

// ---- TCanvas ------------------------------------------------------------------------

namespace plat {
struct CanvasLock {
    // Recursive, so a thread that holds the lock can call Lock again; each Lock needs its own
    // Unlock.
    std::recursive_mutex mutex;
};
} // namespace plat

namespace {

// What GetHandle and StretchDraw ask for: the DC with all three tools selected.
constexpr TCanvasState kAllValid{csHandleValid, csFontValid, csPenValid, csBrushValid};

Integer PenModeToRop2(TPenMode mode)
{
    // Indexed by TPenMode, so the entries must stay in the order of that enumeration.
    static const Integer kModes[] = {R2_BLACK, R2_WHITE, R2_NOP, R2_NOT, R2_COPYPEN,
                                     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                                     R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,
                                     R2_NOTMERGEPEN, R2_MASKPEN, R2_NOTMASKPEN, R2_XORPEN,
                                     R2_NOTXORPEN};
    return kModes[mode];
}

// Turns the set of text options into DrawText flags by joining one table entry for each member.
UINT TextFormatToDT(TTextFormat f)
{
    // Indexed by TTextFormats up to tfComposited; a new member needs an entry at the same place. A
    // set with the third and fifteenth members gives DT_CENTER | DT_SINGLELINE, which is 0x21.
    static const UINT kFlags[] = {
        DT_BOTTOM, DT_CALCRECT, DT_CENTER, DT_EDITCONTROL, DT_END_ELLIPSIS, DT_PATH_ELLIPSIS,
        DT_EXPANDTABS, DT_EXTERNALLEADING, DT_LEFT, DT_MODIFYSTRING, DT_NOCLIP, DT_NOPREFIX,
        DT_RIGHT, DT_RTLREADING, DT_SINGLELINE, DT_TOP, DT_VCENTER, DT_WORDBREAK,
        DT_HIDEPREFIX, DT_NOFULLWIDTHCHARBREAK, DT_PREFIXONLY, DT_TABSTOP, DT_WORD_ELLIPSIS,
        0 /* composited: the same drawing */};
    UINT r = 0;
    for (Integer i = 0; i <= Integer(tfComposited); ++i)
        if (f.Contains(TTextFormats(i)))
            r |= kFlags[i];
    return r;
}

} // namespace

TCanvas::TCanvas()
    : font_(std::make_unique<TFont>())
    , pen_(std::make_unique<TPen>())
    , brush_(std::make_unique<TBrush>())
    , lock_(std::make_unique<plat::CanvasLock>())
{
    // These handlers keep state_ true to the DC. If one of them is replaced, a changed tool stays
    // marked as selected, and drawing goes on with its old handle.
    font_->OnChange = TNotifyEvent(this, &TCanvas::FontChanged);
    pen_->OnChange = TNotifyEvent(this, &TCanvas::PenChanged);
    brush_->OnChange = TNotifyEvent(this, &TCanvas::BrushChanged);
}

TCanvas::~TCanvas()
{
    // Deselects the tools while they still exist; the members are destroyed afterwards and can
    // then delete their handles. The DC itself is not released here.
    SetHandle(nullptr);
}

// For callers that draw with GDI directly: it announces a change, then makes sure the DC exists
// and has the current font, pen and brush selected.
HDC TCanvas::GetHandle()
{
    Changing();
    RequiredState(kAllValid);
    return handle_;
}

// Attaches the canvas to a DC or, with null, detaches it. The canvas does not delete the DC it
// lets go.
void TCanvas::SetHandle(HDC Value)
{
    if (handle_ == Value)
        return;
    if (handle_) {
        // Must come before handle_ is cleared, because the stock objects are selected through it.
        DeselectHandles();
        handle_ = nullptr;
        state_ -= csHandleValid;
    }
    if (Value) {
        // Only the handle becomes valid; font, pen and brush are selected when the first drawing
        // call asks for them.
        state_ += csHandleValid;
        handle_ = Value;
    }
}

// Puts stock objects in place of the canvas's tools, so that their handles can be deleted. The DC
// stays attached and csHandleValid stays set.
void TCanvas::DeselectHandles()
{
    if (handle_ && !(state_ * TCanvasState{csFontValid, csPenValid, csBrushValid}).Empty()) {
        ::SelectObject(handle_, ::GetStockObject(BLACK_PEN));
        ::SelectObject(handle_, ::GetStockObject(HOLLOW_BRUSH));
        ::SelectObject(handle_, ::GetStockObject(SYSTEM_FONT));
    }
    state_ -= TCanvasState{csFontValid, csPenValid, csBrushValid};
}

// RequiredState calls this when there is no DC and expects handle_ to be set afterwards. This body
// sets nothing, so a canvas without a handle raises EInvalidOperation there.
void TCanvas::CreateHandle()
{
}

// Brings the DC to the state a call needs and does only the missing part. With handle and pen
// valid, a request for handle, pen and brush runs CreateBrush alone.
void TCanvas::RequiredState(TCanvasState ReqState)
{
    TCanvasState needed = ReqState - state_;
    if (needed.Empty())
        return;
    // The handle comes first, because the tools are selected into it.
    if (needed.Contains(csHandleValid)) {
        CreateHandle();
        if (!handle_)
            throw EInvalidOperation("Canvas does not allow drawing");
        state_ += csHandleValid;
    }
    if (needed.Contains(csFontValid)) CreateFont();
    if (needed.Contains(csPenValid)) CreatePen();
    if (needed.Contains(csBrushValid)) CreateBrush();
    // The flags are set after the work is done: if creating a tool raises, it stays marked as
    // missing and is tried again next time.
    state_ += needed;
}

// The colour is set along with the handle because a GDI font carries none. This is why a mere
// colour change also invalidates the font.
void TCanvas::CreateFont()
{
    ::SelectObject(handle_, font_->GetHandle());
    ::SetTextColor(handle_, ColorToRGB(font_->GetColor()));
}

void TCanvas::CreatePen()
{
    ::SelectObject(handle_, pen_->GetHandle());
    ::SetROP2(handle_, PenModeToRop2(pen_->GetMode()));
}

// Selects the brush and also sets the background colour and mode, which text, hatches and broken
// lines use. For a brush that is not solid the background is the inverted colour: 0x0000FF becomes
// 0xFFFF00, with the mask keeping the top byte zero.
void TCanvas::CreateBrush()
{
    ::SelectObject(handle_, brush_->GetHandle());
    COLORREF c = ColorToRGB(brush_->GetColor());
    if (brush_->GetStyle() == bsSolid) {
        ::SetBkColor(handle_, c);
        ::SetBkMode(handle_, OPAQUE);
    } else {
        // Hatches and clear brushes leave the background between their lines alone.
        ::SetBkColor(handle_, ~c & 0xFFFFFF);
        ::SetBkMode(handle_, TRANSPARENT);
    }
}

// Runs from the font's change notification, before the old handle is deleted. The stock font frees
// that handle from the DC, and the cleared flag makes the next text call select the new one. If
// the font was not selected, there is nothing to undo.
void TCanvas::FontChanged(TObject*)
{
    if (state_.Contains(csFontValid)) {
        state_ -= csFontValid;
        ::SelectObject(handle_, ::GetStockObject(SYSTEM_FONT));
    }
}

// Does for the pen what FontChanged does for the font; it also runs for a mode change, where the
// handle stays the same.
void TCanvas::PenChanged(TObject*)
{
    if (state_.Contains(csPenValid)) {
        state_ -= csPenValid;
        ::SelectObject(handle_, ::GetStockObject(BLACK_PEN));
    }
}

// Does for the brush what FontChanged does for the font. The background colour and mode stay as
// they were until CreateBrush runs again.
void TCanvas::BrushChanged(TObject*)
{
    if (state_.Contains(csBrushValid)) {
        state_ -= csBrushValid;
        ::SelectObject(handle_, ::GetStockObject(HOLLOW_BRUSH));
    }
}

// Drawing methods call this before RequiredState, so listeners run before the DC is prepared and
// drawn on, and Changed follows when the drawing is done. Calls that merely read or move the pen
// position send neither.
void TCanvas::Changing()
{
    if (OnChanging)
        OnChanging(this);
}

void TCanvas::Changed()
{
    if (OnChange)
        OnChange(this);
}

// Makes the next drawing call select the tools again, for instance after other code has selected
// its own objects into the same DC.
void TCanvas::Refresh()
{
    DeselectHandles();
}

TPoint TCanvas::GetPenPos()
{
    RequiredState({csHandleValid});
    POINT p;
    ::GetCurrentPositionEx(handle_, &p);
    return p;
}

// A point outside the clipping region gives CLR_INVALID, converted to TColor, and not a real
// colour.
TColor TCanvas::GetPixels(Integer X, Integer Y)
{
    RequiredState({csHandleValid});
    return TColor(::GetPixel(handle_, X, Y));
}

void TCanvas::SetPixels(Integer X, Integer Y, TColor Value)
{
    Changing();
    RequiredState({csHandleValid, csPenValid});
    ::SetPixel(handle_, X, Y, ColorToRGB(Value));
    Changed();
}

TRect TCanvas::GetClipRect()
{
    RequiredState({csHandleValid});
    RECT r;
    ::GetClipBox(handle_, &r);
    return r;
}

TCanvasOrientation TCanvas::GetCanvasOrientation()
{
    // The answer is fixed and does not depend on the DC.
    return coLeftToRight;
}

void TCanvas::Lock()
{
    lock_->mutex.lock();
    // Counted after the mutex is held, so the increment is made under the lock.
    ++lockCount_;
}

// An Unlock without a matching Lock is ignored, since unlocking a mutex that is not held is
// undefined.
void TCanvas::Unlock()
{
    if (lockCount_ <= 0)
        return;
    // The count goes down while the mutex is still held.
    --lockCount_;
    lock_->mutex.unlock();
}

// Returns at once instead of waiting. Only a true result has taken the lock and needs an Unlock.
bool TCanvas::TryLock()
{
    if (!lock_->mutex.try_lock())
        return false;
    ++lockCount_;
    return true;
}

void TCanvas::MoveTo(Integer X, Integer Y)
{
    RequiredState({csHandleValid});
    ::MoveToEx(handle_, X, Y, nullptr);
}

void TCanvas::LineTo(Integer X, Integer Y)
{
    Changing();
    // The brush is needed although a line is not filled: the gaps of a broken pen follow the
    // background colour and mode that CreateBrush sets.
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::LineTo(handle_, X, Y);
    Changed();
}

void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2)
{
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::Rectangle(handle_, X1, Y1, X2, Y2);
    Changed();
}

// Fills with the brush and without an outline, so no pen is needed. GDI leaves out the right and
// bottom edges of the rectangle.
void TCanvas::FillRect(const TRect& Rect)
{
    Changing();
    RequiredState({csHandleValid, csBrushValid});
    ::FillRect(handle_, &Rect, brush_->GetHandle());
    Changed();
}

// Draws the border with the brush and not the pen, one logical unit wide, so pen width and style
// have no effect.
void TCanvas::FrameRect(const TRect& Rect)
{
    Changing();
    RequiredState({csHandleValid, csBrushValid});
    ::FrameRect(handle_, &Rect, brush_->GetHandle());
    Changed();
}

void TCanvas::RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3)
{
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::RoundRect(handle_, X1, Y1, X2, Y2, X3, Y3);
    Changed();
}

void TCanvas::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2)
{
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::Ellipse(handle_, X1, Y1, X2, Y2);
    Changed();
}

// The first two points span the ellipse's bounding box. The lines from its centre towards the
// third and fourth points mark where the arc begins and ends. Chord and Pie read their arguments
// the same way; Chord closes the arc with a straight line and Pie with two radii.
void TCanvas::Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3,
                  Integer X4, Integer Y4)
{
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::Arc(handle_, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
    Changed();
}

void TCanvas::Chord(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3,
                    Integer X4, Integer Y4)
{
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::Chord(handle_, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
    Changed();
}

void TCanvas::Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3,
                  Integer X4, Integer Y4)
{
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::Pie(handle_, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
    Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& Points)
{
    // With no points the call returns before Changing, so listeners hear nothing. The other
    // point-list methods do the same.
    if (Points.empty())
        return;
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::Polygon(handle_, Points.data(), Integer(Points.size()));
    Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& Points)
{
    if (Points.empty())
        return;
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::Polyline(handle_, Points.data(), Integer(Points.size()));
    Changed();
}

// GDI expects one start point and then three points for each curve: 4 points make one curve, 7
// make two.
void TCanvas::PolyBezier(const std::vector<TPoint>& Points)
{
    if (Points.empty())
        return;
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::PolyBezier(handle_, Points.data(), DWORD(Points.size()));
    Changed();
}

// The first curve starts at the current pen position, so the list holds three points for each
// curve and no start point.
void TCanvas::PolyBezierTo(const std::vector<TPoint>& Points)
{
    if (Points.empty())
        return;
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::PolyBezierTo(handle_, Points.data(), DWORD(Points.size()));
    Changed();
}

void TCanvas::TextOut(Integer X, Integer Y, const String& Text)
{
    Changing();
    RequiredState({csHandleValid, csFontValid, csBrushValid});
    ::ExtTextOut(handle_, X, Y, UINT(textFlags_), nullptr, Text.data(), UINT(Text.size()), nullptr);
    // The pen position moves to the end of the text, so a following LineTo starts there: text 35
    // wide drawn at X = 10 leaves it at 45.
    MoveTo(X + TextWidth(Text), Y);
    Changed();
}

// Draws the text at X, Y and cuts it off at Rect; the position is not derived from the rectangle.
void TCanvas::TextRect(const TRect& Rect, Integer X, Integer Y, const String& Text)
{
    Changing();
    RequiredState({csHandleValid, csFontValid, csBrushValid});
    UINT options = ETO_CLIPPED | UINT(textFlags_);
    // Unless the brush is clear, the whole rectangle is filled with the background colour, not
    // just the area behind the characters.
    if (brush_->GetStyle() != bsClear)
        options |= ETO_OPAQUE;
    ::ExtTextOut(handle_, X, Y, options, &Rect, Text.data(), UINT(Text.size()), nullptr);
    Changed();
}

// Lets DrawText lay the text out inside Rect. Rect and Text are in-out arguments: DT_CALCRECT
// returns the measured rectangle, and DT_MODIFYSTRING the shortened text.
void TCanvas::TextRect(TRect& Rect, String& Text, TTextFormat TextFormat)
{
    Changing();
    RequiredState({csHandleValid, csFontValid, csBrushValid});
    UINT format = TextFormatToDT(TextFormat);
    if (format & DT_MODIFYSTRING) {
        // DrawText writes the shortened text back: room for the ellipsis and the end.
        std::vector<char> buffer(Text.begin(), Text.end());
        buffer.resize(Text.size() + 5, '\0');
        ::DrawText(handle_, buffer.data(), Integer(Text.size()), &Rect, format);
        // The new text ends at the first zero in the buffer, which may come earlier than the old
        // length.
        Text.assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
    } else {
        ::DrawText(handle_, Text.c_str(), Integer(Text.size()), &Rect, format);
    }
    Changed();
}

TSize TCanvas::TextExtent(const String& Text)
{
    // Measuring depends on the selected font, so the font must be valid; pen and brush play no
    // part.
    RequiredState({csHandleValid, csFontValid});
    SIZE s;
    ::GetTextExtentPoint32(handle_, Text.data(), Integer(Text.size()), &s);
    return s;
}

Integer TCanvas::TextWidth(const String& Text)
{
    return TextExtent(Text).cx;
}

Integer TCanvas::TextHeight(const String& Text)
{
    return TextExtent(Text).cy;
}

void TCanvas::Draw(Integer X, Integer Y, TGraphic* Graphic)
{
    if (!Graphic || Graphic->GetEmpty())
        return;
    // The graphic keeps its natural size: 32 by 16 drawn at (10, 20) fills the rectangle (10, 20,
    // 42, 36).
    StretchDraw(Rect(X, Y, X + Graphic->GetWidth(), Y + Graphic->GetHeight()), Graphic);
}

void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic)
{
    if (!Graphic || Graphic->GetEmpty())
        return;
    Changing();
    // Must come before the two colours below: selecting font and brush sets the same DC colours,
    // and a hatched brush would leave its inverted colour as the background.
    RequiredState(kAllValid);
    // Monochrome pictures take their two colours from the canvas.
    ::SetBkColor(handle_, ColorToRGB(brush_->GetColor()));
    ::SetTextColor(handle_, ColorToRGB(font_->GetColor()));
    Graphic->Draw(this, Rect);
    Changed();
}

// Copies from another canvas with copyMode_ as the raster operation, stretching when the two
// rectangles differ in size.
void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source)
{
    if (!Canvas)
        return;
    Changing();
    // Font and brush are requested for the text and background colours they set, which StretchBlt
    // uses when it converts between monochrome and colour.
    RequiredState({csHandleValid, csFontValid, csBrushValid});
    Canvas->RequiredState({csHandleValid, csBrushValid});
    ::StretchBlt(handle_, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Canvas->handle_,
                 Source.Left, Source.Top, Source.Width(), Source.Height(), DWORD(copyMode_));
    Changed();
}

// Draws part of a bitmap with the brush showing wherever a pixel has the given colour. The result
// is put together off screen and copied in one step.
void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color)
{
    if (!Bitmap || Bitmap->GetEmpty())
        return;
    Changing();
    RequiredState({csHandleValid, csBrushValid});
    Integer w = Source.Width(), h = Source.Height();
    // Nothing is drawn for an empty source, but Changed still follows Changing, so listeners see a
    // complete pair.
    if (w <= 0 || h <= 0) {
        Changed();
        return;
    }
    // The source part on a fresh bitmap whose key-coloured pixels show the brush.
    HDC src = Bitmap->GetCanvas()->GetHandle();
    HDC tmp = ::CreateCompatibleDC(nullptr);
    HBITMAP bm = plat::CreateFormatBitmap(w, h, pf32bit);
    // The DC's own bitmap is kept so that it can be selected back at the end; otherwise the
    // temporary bitmap would still be selected when it is deleted.
    HGDIOBJ oldBm = ::SelectObject(tmp, bm);
    RECT all{0, 0, w, h};
    // A hatched brush paints with the DC's colours, so the temporary DC gets those of the canvas.
    // Its brush origin is moved by minus the destination: with Dest.Left = 10, column 0 of the
    // temporary bitmap shows the same part of the pattern as column 10 of the canvas.
    COLORREF textColor = ::GetTextColor(handle_), bkColor = ::GetBkColor(handle_);
    ::SetTextColor(tmp, textColor);
    ::SetBkColor(tmp, bkColor);
    ::SetBrushOrgEx(tmp, -Dest.Left, -Dest.Top, nullptr);
    ::FillRect(tmp, &all, brush_->GetHandle());
    ::TransparentBlt(tmp, 0, 0, w, h, src, Source.Left, Source.Top, w, h, ColorToRGB(Color));
    ::StretchBlt(handle_, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), tmp, 0, 0, w, h, SRCCOPY);
    ::SelectObject(tmp, oldBm);
    ::DeleteObject(bm);
    ::DeleteDC(tmp);
    Changed();
}

// GDI draws this rectangle by XOR, so a second call with the same rectangle removes it.
void TCanvas::DrawFocusRect(const TRect& Rect)
{
    Changing();
    RequiredState({csHandleValid, csBrushValid});
    ::DrawFocusRect(handle_, &Rect);
    Changed();
}

// With fsSurface the fill spreads over neighbouring pixels that have the given colour; otherwise
// it spreads until it meets that colour as a border.
void TCanvas::FloodFill(Integer X, Integer Y, TColor Color, TFillStyle FillStyle)
{
    Changing();
    RequiredState({csHandleValid, csBrushValid});
    ::ExtFloodFill(handle_, X, Y, ColorToRGB(Color),
                   FillStyle == fsSurface ? FLOODFILLSURFACE : FLOODFILLBORDER);
    Changed();
}

// ---- TGraphic -----------------------------------------------------------------------

void TGraphic::SetTransparent(bool Value)
{
    if (Value == transparent_)
        return;
    transparent_ = Value;
    Changed(this);
}

// Setting true goes through Changed and notifies on each call, even if the flag is already set.
// Setting false only clears the flag.
void TGraphic::SetModified(bool Value)
{
    if (Value)
        Changed(this);
    else
        modified_ = false;
}

void TGraphic::Changed(TObject*)
{
    // Set before the notification, so a listener already sees the graphic as modified.
    modified_ = true;
    if (OnChange)
        OnChange(this);
}

// Reads up to the end of the stream, so data that follows the picture is consumed as well and
// handed to the decoder.
void TGraphic::LoadFromStream(TStream* Stream)
{
    LoadFromBytes(plat::ReadStreamRest(Stream));
}

void TGraphic::SaveToStream(TStream* Stream)
{
    plat::WriteStreamBytes(Stream, SaveToBytes());
}

void TGraphic::LoadFromFile(const String& FileName)
{
    LoadFromBytes(plat::ReadFileBytes(FileName));
}

void TGraphic::SaveToFile(const String& FileName)
{
    // The picture is encoded before the file is created, so an error while encoding leaves an
    // existing file untouched.
    plat::WriteFileBytes(FileName, SaveToBytes());
}

// Defines one binary property, "Data", whose last argument reports whether there is a picture to
// store. Reading and writing go through ReadData and WriteData, which TPicture also uses for the
// graphic part of its own data.
void TGraphic::DefineProperties(TFiler* Filer)
{
    plat::DefineBinaryData(
        Filer, "Data", [this](const std::vector<Byte>& d) { ReadData(d); },
        [this] { return WriteData(); }, !GetEmpty());
}

void TGraphic::ReadData(const std::vector<Byte>& Data)
{
    LoadFromBytes(Data);
}

std::vector<Byte> TGraphic::WriteData()
{
    return SaveToBytes();
}

// ---- TPicture -----------------------------------------------------------------------

namespace {

struct FileFormat {
    String extension;     // lower case, without the dot
    String description;
    TGraphicClass cls;
    // May be null; DetectClass then skips the entry, and the format is found through its extension
    // alone.
    TGraphicSignatureTest signature;
};

// The list is created on the first call, so registering works whatever the order in which static
// objects are initialised. The position of an entry counts, because lookups run from the end.
std::vector<FileFormat>& Formats()
{
    static std::vector<FileFormat> formats;
    return formats;
}

// Lowers the case and removes one leading dot, so ".JPG", "jpg" and ".jpg" compare equal.
String NormalExtension(const String& ext)
{
    String e = LowerCase(ext);
    if (!e.empty() && e[0] == '.')
        e.erase(0, 1);
    return e;
}

std::map<Word, TGraphicClass>& ClipboardFormats()
{
    static std::map<Word, TGraphicClass> formats;
    return formats;
}

// Creates an empty graphic through the class's factory. A null class, a missing factory or an
// object that is not a TGraphic raises EInvalidGraphic, so callers get a usable object or an
// exception.
std::unique_ptr<TGraphic> NewGraphic(TGraphicClass cls)
{
    TObject* obj = cls && cls->Factory ? cls->Factory(nullptr) : nullptr;
    auto* g = dynamic_cast<TGraphic*>(obj);
    if (!g) {
        // An object of the wrong kind was still created and has to be released before the
        // exception.
        delete obj;
        throw EInvalidGraphic("Cannot create a picture of class %s", {cls ? cls->Name : "nil"});
    }
    return std::unique_ptr<TGraphic>(g);
}

} // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

// Takes ownership, which destroys the previous graphic, and passes on later changes of the new
// one. It does not notify by itself; callers add Changed when listeners have to know.
void TPicture::Attach(std::unique_ptr<TGraphic> graphic)
{
    graphic_ = std::move(graphic);
    if (graphic_)
        graphic_->OnChange = TNotifyEvent(this, &TPicture::Changed);
}

void TPicture::Changed(TObject*)
{
    if (OnChange)
        OnChange(this);
}

// Stores a copy, so the caller keeps Value. Null empties the picture.
void TPicture::SetGraphic(TGraphic* Value)
{
    // The copy is finished before the current graphic is replaced. An error in Assign therefore
    // leaves the picture as it was, and Value may even be the graphic this picture holds.
    std::unique_ptr<TGraphic> copy;
    if (Value) {
        copy = NewGraphic(Value->ClassType());
        copy->Assign(Value);
    }
    Attach(std::move(copy));
    Changed(this);
}

// Returns the graphic as a T. If it is of another kind or absent, a new empty T takes its place
// without a notification and the old content is lost, so asking a picture that holds an icon for
// its bitmap discards the icon.
template <class T>
T* TPicture::ForceType()
{
    auto* g = dynamic_cast<T*>(graphic_.get());
    if (!g) {
        auto fresh = std::make_unique<T>();
        g = fresh.get();
        Attach(std::move(fresh));
    }
    return g;
}

// The pointer belongs to the picture and is valid until its graphic is replaced.
TBitmap* TPicture::GetBitmap() { return ForceType<TBitmap>(); }
void TPicture::SetBitmap(TBitmap* Value) { SetGraphic(Value); }
TIcon* TPicture::GetIcon() { return ForceType<TIcon>(); }
void TPicture::SetIcon(TIcon* Value) { SetGraphic(Value); }
TMetafile* TPicture::GetMetafile() { return ForceType<TMetafile>(); }
void TPicture::SetMetafile(TMetafile* Value) { SetGraphic(Value); }

Integer TPicture::GetWidth() const
{
    return graphic_ ? graphic_->GetWidth() : 0;
}

Integer TPicture::GetHeight() const
{
    return graphic_ ? graphic_->GetHeight() : 0;
}

// Asks the signature tests, latest registration first, so a class registered later can take over a
// format. The result is null when none matches. The tests may be called with a size of 0.
TGraphicClass TPicture::DetectClass(const std::vector<Byte>& Data)
{
    const auto& formats = Formats();
    for (auto it = formats.rbegin(); it != formats.rend(); ++it)
        if (it->signature && it->signature(Data.data(), Data.size()))
            return it->cls;
    return nullptr;
}

void TPicture::LoadFromBytes(const std::vector<Byte>& Data)
{
    TGraphicClass cls = DetectClass(Data);
    if (!cls)
        throw EInvalidGraphic("Unknown picture format");
    // The data is decoded into a separate object that is attached only on success, so damaged data
    // leaves the old picture in place. The handler is connected after loading, so listeners hear
    // just the Changed call below.
    auto g = NewGraphic(cls);
    g->LoadFromBytes(Data);
    Attach(std::move(g));
    Changed(this);
}

// The content decides before the name: PNG data in a file called photo.jpg is loaded as PNG. The
// extension is the fallback for data that no signature test recognises.
void TPicture::LoadFromFile(const String& FileName)
{
    std::vector<Byte> data = plat::ReadFileBytes(FileName);
    TGraphicClass cls = DetectClass(data);
    String ext = ExtractFileExt(FileName);
    if (!cls)
        cls = FindGraphicClassByExtension(ext);
    if (!cls)
        throw EInvalidGraphic("Unknown picture file extension (%s)", {ext});
    auto g = NewGraphic(cls);
    g->LoadFromBytes(data);
    Attach(std::move(g));
    Changed(this);
}

void TPicture::SaveToFile(const String& FileName)
{
    // An empty picture writes nothing and creates no file.
    if (graphic_)
        graphic_->SaveToFile(FileName);
}

void TPicture::LoadFromStream(TStream* Stream)
{
    LoadFromBytes(plat::ReadStreamRest(Stream));
}

void TPicture::SaveToStream(TStream* Stream)
{
    if (graphic_)
        graphic_->SaveToStream(Stream);
}

// Accepts another picture, a single graphic or null, and copies in each case. Null or an empty
// source picture clears this one.
void TPicture::Assign(TPersistent* Source)
{
    if (!Source) {
        SetGraphic(nullptr);
    } else if (auto* p = dynamic_cast<TPicture*>(Source)) {
        if (p != this)
            SetGraphic(p->graphic_.get());
    } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
        SetGraphic(g);
    } else {
        TPersistent::Assign(Source);
    }
}

void TPicture::AssignTo(TPersistent* Dest)
{
    // The target must be of the graphic's own class or a descendant of it; the conversion is then
    // left to its Assign. Other targets go to the base class.
    if (graphic_ && Dest && Dest->InheritsFrom(graphic_->ClassType())) {
        Dest->Assign(graphic_.get());
        return;
    }
    TPersistent::AssignTo(Dest);
}

void TPicture::DefineProperties(TFiler* Filer)
{
    // The class name as a short string, then the graphic's own data.
    plat::DefineBinaryData(
        Filer, "Data",
        [this](const std::vector<Byte>& d) {
            // The first byte is the length of the name, so at least that many bytes plus one must
            // be present: "TIcon" needs 6.
            if (d.empty() || size_t(d[0]) + 1 > d.size())
                throw EInvalidGraphic("The picture data is damaged");
            String name(reinterpret_cast<const char*>(&d[1]), d[0]);
            // A zero length stands for a picture without a graphic.
            if (name.empty()) {
                SetGraphic(nullptr);
                return;
            }
            // The name comes from the data, so it has to be a registered class and a descendant of
            // TGraphic before an object is made from it.
            TGraphicClass cls = GetClass(name);
            if (!cls || !cls->InheritsFrom(TGraphic::StaticClass()))
                throw EInvalidGraphic("Unknown picture class %s", {name});
            auto g = NewGraphic(cls);
            g->ReadData(std::vector<Byte>(d.begin() + 1 + d[0], d.end()));
            Attach(std::move(g));
            Changed(this);
        },
        [this] {
            std::vector<Byte> out;
            String name = graphic_ ? graphic_->ClassName() : String();
            // The length takes one byte, so a name can have at most 255 characters. A bitmap
            // starts with the byte 7, then the letters TBitmap, then the bytes from WriteData.
            out.push_back(Byte(name.size()));
            out.insert(out.end(), name.begin(), name.end());
            if (graphic_) {
                std::vector<Byte> d = graphic_->WriteData();
                out.insert(out.end(), d.begin(), d.end());
            }
            return out;
        },
        graphic_ != nullptr);
}

// Appends without looking for duplicates. A later entry with the same extension wins, and a class
// may have several entries, one for each extension.
void TPicture::RegisterFileFormat(const String& Extension, const String& Description,
                                  TGraphicClass GraphicClass, TGraphicSignatureTest Signature)
{
    Formats().push_back({NormalExtension(Extension), Description, GraphicClass, Signature});
}

void TPicture::RegisterClipboardFormat(Word AFormat, TGraphicClass AGraphicClass)
{
    // Registering a format number again replaces its earlier class.
    ClipboardFormats()[AFormat] = AGraphicClass;
}

bool TPicture::SupportsClipboardFormat(Word AFormat)
{
    return ClipboardFormats().count(AFormat) != 0;
}

// Removes the entries of exactly this class from both tables; entries of its descendants stay.
void TPicture::UnregisterGraphicClass(TGraphicClass AClass)
{
    auto& f = Formats();
    f.erase(std::remove_if(f.begin(), f.end(), [&](const FileFormat& x) { return x.cls == AClass; }),
            f.end());
    std::erase_if(ClipboardFormats(), [&](const auto& entry) { return entry.second == AClass; });
}

// Searches from the latest entry back, in the same direction as DetectClass, and returns null for
// an unknown extension.
TGraphicClass TPicture::FindGraphicClassByExtension(const String& Extension)
{
    String ext = NormalExtension(Extension);
    const auto& formats = Formats();
    for (auto it = formats.rbegin(); it != formats.rend(); ++it)
        if (it->extension == ext)
            return it->cls;
    return nullptr;
}

// Builds a filter string for file dialogs. For bmp and ico alone it is "All
// (*.bmp;*.ico)|*.bmp;*.ico|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico".
String TPicture::GraphicFilter(TGraphicClass GraphicClass)
{
    String all, parts;
    for (const FileFormat& f : Formats()) {
        // A null class lets each format through; otherwise only that class and its descendants are
        // listed.
        if (GraphicClass && !f.cls->InheritsFrom(GraphicClass))
            continue;
        String mask = "*." + f.extension;
        all += (all.empty() ? "" : ";") + mask;
        parts += "|" + f.description + " (" + mask + ")|" + mask;
    }
    // Without a match the result is empty, not an "All" entry with no mask.
    if (all.empty())
        return String();
    return "All (" + all + ")|" + all + parts;
}

// ---- registration -------------------------------------------------------------------

namespace plat {

// Deletes a GDI object, or keeps it for later when it is still selected into a DC and cannot be
// deleted yet. Each call first retries the waiting ones, even when obj is null.
void DeleteGraphicsObject(HGDIOBJ obj)
{
    static std::vector<HGDIOBJ> pending;
    // Retry the objects that were still selected last time; forget deleted ones.
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [](HGDIOBJ o) { return ::GetObjectType(o) == 0 || ::DeleteObject(o); }),
                  pending.end());
    // An object type of 0 means the handle is no longer valid, so there is nothing to retry.
    if (obj && !::DeleteObject(obj) && ::GetObjectType(obj) != 0)
        pending.push_back(obj);
}

PTypeInfo ColorTypeInfo()
{
    // One shared instance, so the colour names registered for it apply to each property declared
    // with OfType(ColorTypeInfo()).
    static PTypeInfo info = MakeIntegerType("TColor");
    return info;
}

namespace {
bool gRegistered = false;
}

void RegisterGraphicsClasses()
{
    // A second call does nothing; without this check the file formats would be appended twice.
    if (gRegistered)
        return;
    gRegistered = true;
    // Lets properties of this type be written and read by colour name as well as by number.
    RegisterIntegerConsts(ColorTypeInfo(), &IdentToColor, &ColorToIdent);

    // A property equal to its declared default is left out when saving, so the defaults here must
    // match the values a new object starts with. Size is not stored because it follows from
    // Height, which has no default and is therefore written.
    Published<TFont>()
        .Property("Charset", &TFont::GetCharset, &TFont::SetCharset).Default(DEFAULT_CHARSET)
        .Property("Color", &TFont::GetColor, &TFont::SetColor).OfType(ColorTypeInfo()).Default(clWindowText)
        .Property("Height", &TFont::GetHeight, &TFont::SetHeight).NoDefault()
        .Property("Name", &TFont::GetName, &TFont::SetName)
        .Property("Orientation", &TFont::GetOrientation, &TFont::SetOrientation).Default(0)
        .Property("Pitch", &TFont::GetPitch, &TFont::SetPitch).Default(fpDefault)
        .Property("Size", &TFont::GetSize, &TFont::SetSize).Stored(false)
        .Property("Style", &TFont::GetStyle, &TFont::SetStyle).Default(TFontStyles{});
    Published<TPen>()
        .Property("Color", &TPen::GetColor, &TPen::SetColor).OfType(ColorTypeInfo()).Default(clBlack)
        .Property("Mode", &TPen::GetMode, &TPen::SetMode).Default(pmCopy)
        .Property("Style", &TPen::GetStyle, &TPen::SetStyle).Default(psSolid)
        .Property("Width", &TPen::GetWidth, &TPen::SetWidth).Default(1);
    Published<TBrush>()
        .Property("Color", &TBrush::GetColor, &TBrush::SetColor).OfType(ColorTypeInfo()).Default(clWhite)
        .Property("Style", &TBrush::GetStyle, &TBrush::SetStyle).Default(bsSolid);
    Published<TCanvas>()
        .Property("Brush", &TCanvas::GetBrush, &TCanvas::SetBrush)
        .Property("CopyMode", &TCanvas::GetCopyMode, &TCanvas::SetCopyMode).Default(SRCCOPY)
        .Property("Font", &TCanvas::GetFont, &TCanvas::SetFont)
        .Property("Pen", &TCanvas::GetPen, &TCanvas::SetPen);
    Published<TImageList>()
        .Property("AllocBy", &TImageList::GetAllocBy, &TImageList::SetAllocBy).Default(4)
        .Property("BlendColor", &TImageList::GetBlendColor, &TImageList::SetBlendColor).OfType(ColorTypeInfo()).Default(clNone)
        .Property("BkColor", &TImageList::GetBkColor, &TImageList::SetBkColor).OfType(ColorTypeInfo()).Default(clNone)
        .Property("DrawingStyle", &TImageList::GetDrawingStyle, &TImageList::SetDrawingStyle).Default(plat::dsNormal)
        .Property("Height", &TImageList::GetHeight, &TImageList::SetHeight).Default(16)
        .Property("ImageType", &TImageList::GetImageType, &TImageList::SetImageType).Default(itImage)
        .Property("Masked", &TImageList::GetMasked, &TImageList::SetMasked).Default(true)
        .Event("OnChange", &TImageList::OnChange)
        .Property("ShareImages", &TImageList::GetShareImages, &TImageList::SetShareImages).Default(false)
        .Property("Width", &TImageList::GetWidth, &TImageList::SetWidth).Default(16);

    // Makes the classes available by name. TPicture needs this when it reads its data and looks up
    // the stored class name with GetClass.
    RegisterClasses({TFont::StaticClass(), TPen::StaticClass(), TBrush::StaticClass(),
                     TPicture::StaticClass(), TBitmap::StaticClass(), TIcon::StaticClass(),
                     TMetafile::StaticClass(), TJPEGImage::StaticClass(),
                     TPNGObject::StaticClass(), TGIFImage::StaticClass(),
                     TImageList::StaticClass()});

    // Lookups run from the last entry to the first, so GIF is tested first and bitmaps last. The
    // paired extensions, such as ico and cur, share one class and one test.
    TPicture::RegisterFileFormat("bmp", "Bitmaps", TBitmap::StaticClass(), &TBitmap::IsBitmapData);
    TPicture::RegisterFileFormat("ico", "Icons", TIcon::StaticClass(), &TIcon::IsIconData);
    TPicture::RegisterFileFormat("cur", "Cursors", TIcon::StaticClass(), &TIcon::IsIconData);
    TPicture::RegisterFileFormat("emf", "Enhanced Metafiles", TMetafile::StaticClass(), &TMetafile::IsMetafileData);
    TPicture::RegisterFileFormat("wmf", "Metafiles", TMetafile::StaticClass(), &TMetafile::IsMetafileData);
    TPicture::RegisterFileFormat("jpg", "JPEG Image File", TJPEGImage::StaticClass(), &TJPEGImage::IsJpegData);
    TPicture::RegisterFileFormat("jpeg", "JPEG Image File", TJPEGImage::StaticClass(), &TJPEGImage::IsJpegData);
    TPicture::RegisterFileFormat("png", "Portable Network Graphics", TPNGObject::StaticClass(), &TPNGObject::IsPngData);
    TPicture::RegisterFileFormat("gif", "GIF Image", TGIFImage::StaticClass(), &TGIFImage::IsGifData);
}

// Clears the flag, so the classes can be registered again later. It does nothing when they are not
// registered.
void UnregisterGraphicsClasses()
{
    if (!gRegistered)
        return;
    gRegistered = false;
    // The picture classes leave the file and clipboard tables first; then the names of all
    // registered classes are withdrawn.
    for (TClass cls : {TBitmap::StaticClass(), TIcon::StaticClass(), TMetafile::StaticClass(),
                       TJPEGImage::StaticClass(), TPNGObject::StaticClass(), TGIFImage::StaticClass()})
        TPicture::UnregisterGraphicClass(cls);
    for (TClass cls : {TFont::StaticClass(), TPen::StaticClass(), TBrush::StaticClass(),
                       TPicture::StaticClass(), TBitmap::StaticClass(), TIcon::StaticClass(),
                       TMetafile::StaticClass(), TJPEGImage::StaticClass(), TPNGObject::StaticClass(),
                       TGIFImage::StaticClass(), TImageList::StaticClass()})
        UnRegisterClass(cls);
}

} // namespace plat
