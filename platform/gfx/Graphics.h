// The framework's graphics classes: fonts, pens and brushes as persistent objects that
// own their drawing handles, the canvas that draws with them on a device context, the
// abstract picture class TGraphic and TPicture, which holds any registered graphic and
// picks the class of a file by its content or its extension.
#pragma once

#include "platform/gfx/Gdi.h"
#include "platform/rtti/Event.h"
#include "platform/rtti/Persistent.h"
#include "platform/rtti/TypInfo.h"

#include <memory>
#include <vector>

class TStream;
class TCanvas;
class TGraphic;
class TBitmap;
class TIcon;
class TMetafile;

TALO_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut);
using TFontStyles = Set<TFontStyle>;
TALO_ENUM(TFontPitch, fpDefault, fpVariable, fpFixed);
using TFontCharset = Byte;
using TFontName = String;
TALO_ENUM(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame);
TALO_ENUM(TPenMode, pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot,
          pmMaskPenNot, pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask,
          pmXor, pmNotXor);
TALO_ENUM(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal,
          bsCross, bsDiagCross);
TALO_ENUM(TFillStyle, fsSurface, fsBorder);
TALO_ENUM(TCanvasStates, csHandleValid, csFontValid, csPenValid, csBrushValid);
using TCanvasState = Set<TCanvasStates>;
TALO_ENUM(TCanvasOrientation, coLeftToRight, coRightToLeft);
TALO_ENUM(TTextFormats, tfBottom, tfCalcRect, tfCenter, tfEditControl, tfEndEllipsis,
          tfPathEllipsis, tfExpandTabs, tfExternalLeading, tfLeft, tfModifyString, tfNoClip,
          tfNoPrefix, tfRight, tfRtlReading, tfSingleLine, tfTop, tfVerticalCenter,
          tfWordBreak, tfHidePrefix, tfNoFullWidthCharBreak, tfPrefixOnly, tfTabStop,
          tfWordEllipsis, tfComposited);
using TTextFormat = Set<TTextFormats>;
using TCopyMode = LongInt;
using TGraphicClass = TClass;

// The default font of new TFont objects: the Chinese system's dialog font.
constexpr const char* DefFontName = "宋体";
constexpr Integer DefFontHeight = -12;   // 9 points at 96 pixels per inch
constexpr Integer ScreenLogPixels = 96;

// Base of TFont, TPen and TBrush: a persistent that reports changes and lazily owns the
// drawing handle made from its properties.
class TGraphicsObject : public TPersistent {
    TALO_CLASS(TGraphicsObject, TPersistent)
public:
    TNotifyEvent OnChange;
    // True once the handle has been made.
    virtual bool HandleAllocated() const = 0;

protected:
    // Fires OnChange (canvases deselect the old handle), then deletes the old handle;
    // the next GetHandle makes a new one from the properties.
    virtual void Changed();
    // Hands over the current handle (null when none) and forgets it.
    virtual HGDIOBJ TakeHandle() = 0;
};

class TFont : public TGraphicsObject {
    TALO_CLASS(TFont, TGraphicsObject)
public:
    TFont();
    ~TFont() override;
    void Assign(TPersistent* Source) override;

    HFONT GetHandle();
    // Takes the description of an existing font; the font owns the handle from then on.
    void SetHandle(HFONT Value);
    bool HandleAllocated() const override { return handle_ != nullptr; }

    const TFontName& GetName() const { return name_; }
    void SetName(const TFontName& Value);
    // Points = -Height * 72 / PixelsPerInch (rounded).
    Integer GetSize() const;
    void SetSize(Integer Value);
    // Negative: character height in pixels; positive: cell height.
    Integer GetHeight() const { return height_; }
    void SetHeight(Integer Value);
    TColor GetColor() const { return color_; }
    void SetColor(TColor Value);
    TFontStyles GetStyle() const { return style_; }
    void SetStyle(TFontStyles Value);
    TFontCharset GetCharset() const { return charset_; }
    void SetCharset(TFontCharset Value);
    TFontPitch GetPitch() const { return pitch_; }
    void SetPitch(TFontPitch Value);
    // Angle of the text in tenths of degrees, counter-clockwise.
    Integer GetOrientation() const { return orientation_; }
    void SetOrientation(Integer Value);
    // The resolution that Size converts with; changing it keeps Height.
    Integer GetPixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(Integer Value) { pixelsPerInch_ = Value > 0 ? Value : ScreenLogPixels; }

    // The LOGFONT the handle is made from.
    LOGFONT MakeLogFont() const;

protected:
    HGDIOBJ TakeHandle() override;
    // A font a stream holds is written as its differences from a new font, and read over one
    // (a control's font starts as a copy of its parent's).
    void StartReadingHeld() override { SetDeclaredDefaults(this); }

private:
    TFontName name_ = DefFontName;
    Integer height_ = DefFontHeight;
    TColor color_ = clWindowText;
    TFontStyles style_;
    TFontCharset charset_ = DEFAULT_CHARSET;
    TFontPitch pitch_ = fpDefault;
    Integer orientation_ = 0;
    Integer pixelsPerInch_ = ScreenLogPixels;
    HFONT handle_ = nullptr;
};

class TPen : public TGraphicsObject {
    TALO_CLASS(TPen, TGraphicsObject)
public:
    TPen() = default;
    ~TPen() override;
    void Assign(TPersistent* Source) override;

    HPEN GetHandle();
    void SetHandle(HPEN Value);
    bool HandleAllocated() const override { return handle_ != nullptr; }

    TColor GetColor() const { return color_; }
    void SetColor(TColor Value);
    Integer GetWidth() const { return width_; }
    void SetWidth(Integer Value);
    TPenStyle GetStyle() const { return style_; }
    void SetStyle(TPenStyle Value);
    // The mix mode the canvas sets with the pen (R2_* of the mode).
    TPenMode GetMode() const { return mode_; }
    void SetMode(TPenMode Value);

protected:
    HGDIOBJ TakeHandle() override;

private:
    TColor color_ = clBlack;
    Integer width_ = 1;
    TPenStyle style_ = psSolid;
    TPenMode mode_ = pmCopy;
    HPEN handle_ = nullptr;
};

class TBrush : public TGraphicsObject {
    TALO_CLASS(TBrush, TGraphicsObject)
public:
    TBrush() = default;
    ~TBrush() override;
    void Assign(TPersistent* Source) override;

    HBRUSH GetHandle();
    void SetHandle(HBRUSH Value);
    bool HandleAllocated() const override { return handle_ != nullptr; }

    TColor GetColor() const { return color_; }
    // Setting a colour turns a clear brush solid.
    void SetColor(TColor Value);
    TBrushStyle GetStyle() const { return style_; }
    void SetStyle(TBrushStyle Value);
    // A pattern bitmap (not owned) takes the place of colour and style while set. The
    // brush holds it by handle, so a bitmap freed meanwhile reads as none.
    TBitmap* GetBitmap() const;
    void SetBitmap(TBitmap* Value);

protected:
    HGDIOBJ TakeHandle() override;

private:
    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
    Cardinal bitmap_ = 0;   // the pattern's object handle
    HBRUSH handle_ = nullptr;
};

namespace plat { struct CanvasLock; }

// Drawing with the framework's objects on a device context. The handle comes from
// CreateHandle on first use (bitmap canvases make a memory DC, control canvases get the
// window's DC) or is set from outside.
class TCanvas : public TPersistent {
    TALO_CLASS(TCanvas, TPersistent)
public:
    TCanvas();
    ~TCanvas() override;

    HDC GetHandle();
    void SetHandle(HDC Value);
    bool HandleAllocated() const { return handle_ != nullptr; }
    TCanvasState GetState() const { return state_; }

    TFont* GetFont() const { return font_.get(); }
    void SetFont(TFont* Value) { font_->Assign(Value); }
    TPen* GetPen() const { return pen_.get(); }
    void SetPen(TPen* Value) { pen_->Assign(Value); }
    TBrush* GetBrush() const { return brush_.get(); }
    void SetBrush(TBrush* Value) { brush_->Assign(Value); }
    TCopyMode GetCopyMode() const { return copyMode_; }
    void SetCopyMode(TCopyMode Value) { copyMode_ = Value; }
    TPoint GetPenPos();
    void SetPenPos(const TPoint& Value) { MoveTo(Value.X, Value.Y); }
    TColor GetPixels(Integer X, Integer Y);
    void SetPixels(Integer X, Integer Y, TColor Value);
    TRect GetClipRect();
    // ExtTextOut options used by TextOut and TextRect (ETO_RTLREADING...).
    LongInt GetTextFlags() const { return textFlags_; }
    void SetTextFlags(LongInt Value) { textFlags_ = Value; }
    TCanvasOrientation GetCanvasOrientation();

    // A recursive lock for drawing from more than one thread.
    void Lock();
    void Unlock();
    bool TryLock();
    Integer GetLockCount() const { return lockCount_; }

    void MoveTo(Integer X, Integer Y);
    void LineTo(Integer X, Integer Y);
    void Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2);
    void Rectangle(const TRect& Rect) { Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
    void FillRect(const TRect& Rect);
    void FrameRect(const TRect& Rect);
    void RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3);
    void Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2);
    void Ellipse(const TRect& Rect) { Ellipse(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
    void Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4,
             Integer Y4);
    void Chord(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3,
               Integer X4, Integer Y4);
    void Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4,
             Integer Y4);
    void Polygon(const std::vector<TPoint>& Points);
    void Polyline(const std::vector<TPoint>& Points);
    void PolyBezier(const std::vector<TPoint>& Points);
    void PolyBezierTo(const std::vector<TPoint>& Points);

    void TextOut(Integer X, Integer Y, const String& Text);
    // Text clipped to Rect, the rectangle filled with the brush unless it is clear.
    void TextRect(const TRect& Rect, Integer X, Integer Y, const String& Text);
    // DrawText with the options of TextFormat; tfCalcRect returns the needed rectangle
    // in Rect, tfModifyString the shortened text in Text.
    void TextRect(TRect& Rect, String& Text, TTextFormat TextFormat = {});
    Integer TextWidth(const String& Text);
    Integer TextHeight(const String& Text);
    TSize TextExtent(const String& Text);

    void Draw(Integer X, Integer Y, TGraphic* Graphic);
    void StretchDraw(const TRect& Rect, TGraphic* Graphic);
    void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
    // Copies Source of Bitmap to Dest with every pixel of Color replaced by the brush.
    void BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color);
    void DrawFocusRect(const TRect& Rect);
    void FloodFill(Integer X, Integer Y, TColor Color, TFillStyle FillStyle);
    // Deselects the font, pen and brush so the next drawing selects them again.
    void Refresh();

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    virtual void Changing();
    virtual void Changed();
    // Makes the handle when drawing needs one; the base class has none to make.
    virtual void CreateHandle();
    // Selects what drawing needs; raises EInvalidOperation when no handle can be had.
    void RequiredState(TCanvasState ReqState);

private:
    void CreateFont();
    void CreatePen();
    void CreateBrush();
    void DeselectHandles();
    void FontChanged(TObject* Sender);
    void PenChanged(TObject* Sender);
    void BrushChanged(TObject* Sender);

    HDC handle_ = nullptr;
    TCanvasState state_;
    std::unique_ptr<TFont> font_;
    std::unique_ptr<TPen> pen_;
    std::unique_ptr<TBrush> brush_;
    TCopyMode copyMode_ = SRCCOPY;
    LongInt textFlags_ = 0;
    std::unique_ptr<plat::CanvasLock> lock_;
    Integer lockCount_ = 0;
};

// A picture of some format. Subclasses read and write their file format and draw
// themselves on a canvas.
class TGraphic : public TPersistent {
    TALO_CLASS(TGraphic, TPersistent)
public:
    TGraphic() = default;

    virtual bool GetEmpty() const = 0;
    virtual Integer GetWidth() const = 0;
    virtual void SetWidth(Integer Value) = 0;
    virtual Integer GetHeight() const = 0;
    virtual void SetHeight(Integer Value) = 0;
    virtual HPALETTE GetPalette() { return nullptr; }
    virtual void SetPalette(HPALETTE) {}
    virtual bool GetTransparent() const { return transparent_; }
    virtual void SetTransparent(bool Value);
    bool GetModified() const { return modified_; }
    void SetModified(bool Value);
    // Set when the picture is given a new palette (a bitmap's SetPalette); whoever takes
    // the palette into use clears it.
    bool GetPaletteModified() const { return paletteModified_; }
    void SetPaletteModified(bool Value) { paletteModified_ = Value; }

    // The stream holds the file image from its position; the graphic's own format
    // decides how much of it is read. Damaged data raises EInvalidGraphic.
    virtual void LoadFromStream(TStream* Stream);
    virtual void SaveToStream(TStream* Stream);
    void LoadFromFile(const String& FileName);
    void SaveToFile(const String& FileName);
    // The same for a file image held in memory.
    virtual void LoadFromBytes(const std::vector<Byte>& Data) = 0;
    virtual std::vector<Byte> SaveToBytes() = 0;

    // Draws the picture into Rect (stretching it).
    virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;

    TNotifyEvent OnChange;

protected:
    friend class TPicture;
    virtual void Changed(TObject* Sender);
    void DefineProperties(TFiler* Filer) override;
    // The "Data" property of form streams: the graphic's file image with a size prefix.
    virtual void ReadData(const std::vector<Byte>& Data);
    virtual std::vector<Byte> WriteData();

private:
    bool transparent_ = false;
    bool modified_ = false;
    bool paletteModified_ = false;
};

// Checks whether a file image is of a graphic class: used by TPicture's detection.
using TGraphicSignatureTest = bool (*)(const Byte* data, size_t size);

// Holds one graphic of any registered class.
class TPicture : public TPersistent {
    TALO_CLASS(TPicture, TPersistent)
public:
    TPicture();
    ~TPicture() override;

    TGraphic* GetGraphic() const { return graphic_.get(); }
    // Stores a copy of Value (a new graphic of its class), nullptr empties the picture.
    void SetGraphic(TGraphic* Value);
    // The graphic as that class; a graphic of another class is replaced by an empty one.
    TBitmap* GetBitmap();
    void SetBitmap(TBitmap* Value);
    TIcon* GetIcon();
    void SetIcon(TIcon* Value);
    TMetafile* GetMetafile();
    void SetMetafile(TMetafile* Value);
    Integer GetWidth() const;
    Integer GetHeight() const;

    // The class is taken from the content; files whose content is not recognised fall
    // back to the extension. EInvalidGraphic when neither says what the data is.
    void LoadFromFile(const String& FileName);
    void SaveToFile(const String& FileName);
    void LoadFromStream(TStream* Stream);
    void SaveToStream(TStream* Stream);
    void LoadFromBytes(const std::vector<Byte>& Data);
    void Assign(TPersistent* Source) override;

    // The graphic class of a file image, or nullptr when no registered class knows it.
    static TGraphicClass DetectClass(const std::vector<Byte>& Data);
    // Registers a class for a file extension (without the dot) and, when given, a
    // content test. Later registrations of an extension win.
    static void RegisterFileFormat(const String& Extension, const String& Description,
                                   TGraphicClass GraphicClass,
                                   TGraphicSignatureTest Signature = nullptr);
    // Clipboard formats whose data are pictures of a class (a format registered again
    // changes its class); unregistering a class drops its formats too.
    static void RegisterClipboardFormat(Word AFormat, TGraphicClass AGraphicClass);
    static bool SupportsClipboardFormat(Word AFormat);
    static void UnregisterGraphicClass(TGraphicClass AClass);
    // The class registered for an extension (with or without dot), or nullptr.
    static TGraphicClass FindGraphicClassByExtension(const String& Extension);
    // "All (*.bmp;*.png)|*.bmp;*.png|Bitmaps (*.bmp)|*.bmp|..." for file dialogs.
    static String GraphicFilter(TGraphicClass GraphicClass);

    TNotifyEvent OnChange;

protected:
    void AssignTo(TPersistent* Dest) override;
    void DefineProperties(TFiler* Filer) override;
    virtual void Changed(TObject* Sender);

private:
    template <class T> T* ForceType();
    void Attach(std::unique_ptr<TGraphic> graphic);

    std::unique_ptr<TGraphic> graphic_;
};

namespace plat {

// The TColor integer type of published colour properties (streamed as clRed...).
PTypeInfo ColorTypeInfo();
// Deletes a drawing object owned by a graphics class. An object that a device context
// still has selected cannot be deleted yet: it is kept and deleted on a later call once
// it is free.
void DeleteGraphicsObject(HGDIOBJ obj);
// Registers the graphics classes, their published properties and the file formats
// (called once by the library's start-up; further calls do nothing).
void RegisterGraphicsClasses();
void UnregisterGraphicsClasses();

} // namespace plat
