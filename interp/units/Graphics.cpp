/*
 * Lets scripts use the platform's fonts, pens, brushes, canvases and pictures: small handlers turn
 * script values into calls on the platform object and turn the results back into script values.
 * The registration function at the end ties each handler to a script class and member name, so a
 * handler runs only when a script uses that member. Getters and setters receive the value as a
 * Variant, methods read theirs from the argument list, and the object acted on comes from Self.
 * System handles reach scripts as numbers. The one state the handlers share is the table of
 * handles that pictures have given away: HandOver adds to it, the picture handle setters and the
 * palette setter take entries out, and freeing the source picture releases what is left.
 */
#include "interp/units/Graphics.h"

#include "interp/units/UnitSupport.h"
#include "platform/core/Stream.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Icon.h"
#include "platform/gfx/Metafile.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/WinApi.h"

#include <memory>
#include <unordered_map>

using namespace pasunit;

namespace {

// Handles a picture hands over to a script (the data SaveToClipboardFormat makes, the
// handles ReleaseHandle, ReleaseMaskHandle and ReleasePalette let go of) are the
// script's, and a script has no call to free them. So each goes with the picture it came
// from, its handle number then naming nothing, unless a picture has taken it as its own
// handle meanwhile (Handle := ...), which then frees it in its turn.
enum class HandedKind { GdiObject, Icon, Metafile, Memory };
// One record is made for each handover, not for each handle. Its address tells two handovers of
// the same handle apart, so FreeHanded compares records and not only handles.
struct HandedHandle {
    // Chooses the release call in FreeHanded. A wrong kind would pass the handle to a system
    // function that does not own that sort of object.
    HandedKind kind;
    // Also the key of this record in Handed(), which is how FreeHanded finds the entry again.
    void* handle;
};

// The handles handed over and not taken back, each with its record.
std::unordered_map<const void*, HandedHandle*>& Handed()
{
    // Built on first use and shared by all the handlers. The map does not own the records it
    // points to: each belongs to the callback registered in HandOver, so erasing an entry never
    // deletes a record.
    static std::unordered_map<const void*, HandedHandle*> handed;
    return handed;
}

// The callback HandOver registers, run when the source picture is freed. It releases the handle
// only if this handover is still the current one for it.
void FreeHanded(void* Data)
{
    // Takes ownership of the record first, so it is deleted on the early return as well as at the
    // end.
    const std::unique_ptr<HandedHandle> h(static_cast<HandedHandle*>(Data));
    auto& handed = Handed();
    // Finding the handle is not enough, the entry must hold this very record. Say picture A
    // releases a bitmap handle, B takes it and later releases it again: the table then holds B's
    // record. When A is freed, its own record does not match, and the handle is left for B's
    // callback.
    const auto it = handed.find(h->handle);
    if (it == handed.end() || it->second != h.get())
        return;   // taken by a picture since
    // The table entry and the script's number go before the handle is released, because the system
    // may give the same value to a new object as soon as the old one is gone.
    handed.erase(it);
    ForgetHandle(h->handle);
    // GdiObject serves bitmaps, masks and palettes alike, since DeleteObject releases all of them.
    // The other kinds each need their own call, so a new kind needs a case here too.
    switch (h->kind) {
    case HandedKind::GdiObject: DeleteObject(HGDIOBJ(h->handle)); break;
    case HandedKind::Icon: DestroyIcon(HICON(h->handle)); break;
    case HandedKind::Metafile: DeleteEnhMetaFile(HENHMETAFILE(h->handle)); break;
    case HandedKind::Memory: GlobalFree(HGLOBAL(h->handle)); break;
    }
}

// The script's number of a handle `from` hands over, which goes with `from`.
Integer HandOver(const TObject& from, HandedKind kind, void* handle)
{
    // A picture may have nothing to give, for instance no palette. A null handle then gets no
    // record and no callback, and only its script number is returned.
    if (handle) {
        // The record is allocated plainly because its owner is the callback: FreeHanded deletes it
        // when the source picture goes.
        auto* h = new HandedHandle{kind, handle};
        // Assignment rather than insertion, so a new handover of the same handle replaces the
        // older record. The older callback then finds a record that is not its own and leaves the
        // handle alone.
        Handed()[handle] = h;
        // Ties the release to the lifetime of the source picture. A script that still needs the
        // handle must therefore keep that picture, or give the handle to another one, until it is
        // done.
        CallWhenFreed(&from, &FreeHanded, h);
    }
    return HandleToScript(handle);
}

// A handle a picture has taken as its own: no longer freed with the one it came from.
void TakenBack(const void* handle)
{
    // Only the table entry goes. The record stays allocated, because the callback of the source
    // picture still points to it and deletes it later. A handle that was never handed over has no
    // entry, and erasing it does nothing.
    if (handle)
        Handed().erase(handle);
}

// The clipboard's picture formats (a bitmap as CF_BITMAP, other pictures as the
// platform's CF_PICTURE), for graphics and pictures alike; handles travel as the
// script's handle numbers.
void GraphicLoadFromClipboardFormat(Variant&, TPasInterpreterArgs& a)
{
    // Graphics and pictures meet only at TPersistent here, so that is the type asked of Self. The
    // same handler is registered for both.
    TPersistent& picture = Self<TPersistent>(a);
    // Only the low 16 bits count as the format. The save handler may leave other bits above them
    // in the script's variable, and that variable can be passed in here as it is.
    const Word format = Word(IntArg(a, 0));
    // Neither handle is taken out of the handover table. Data that came from a save stays tied to
    // the picture that made it, and is released with that picture.
    const HANDLE data = HandleArg<HANDLE>(a, 1);
    const HPALETTE palette = HandleArg<HPALETTE>(a, 2);
    plat::LoadFromClipboardFormat(&picture, format, data, palette);
}
// The three outputs go into the arguments, which the script's variables receive back:
// the format into the low 16 bits of the first, the handles into the others. An argument
// that holds no integer is taken as 0 first.
void GraphicSaveToClipboardFormat(Variant&, TPasInterpreterArgs& a)
{
    TPersistent& picture = Self<TPersistent>(a);
    // The platform call fills these three. The null start values mean that an output it leaves
    // alone reaches the script as a null handle, for which HandOver keeps no record.
    Word format = 0;
    HANDLE data = nullptr;
    HPALETTE palette = nullptr;
    plat::SaveToClipboardFormat(&picture, format, data, palette);
    // The format decides how the data is released later: CF_BITMAP data is a GDI bitmap, while the
    // data of other formats is a global memory block for GlobalFree.
    const Integer dataNumber =
        HandOver(picture, format == CF_BITMAP ? HandedKind::GdiObject : HandedKind::Memory, data);
    // The type is tested before the value is read, so a variable that is still unset or holds text
    // is never converted to a number.
    const TVarType first = a.Values[0].Type();
    const bool integral = first == varInteger || first == varSmallint || first == varByte || first == varWord ||
                          first == varLongWord || first == varShortInt || first == varInt64;
    // Keeps the upper half of the caller's value and clears the lower half for the format. With
    // $12345678 passed in and CF_BITMAP, which is 2, the script gets $12340002; with -1 it gets
    // $FFFF0002, which is -65534. A 64-bit value is cut to its low 32 bits first.
    const Integer high = integral ? Integer(Cardinal(a.Values[0].AsInt64()) & 0xFFFF0000u) : 0;
    a.Values[0] = Integer(Cardinal(high) | format);
    a.Values[1] = dataNumber;
    // The palette is recorded apart from the data, so a script can give one of the two to another
    // picture while the other still goes with this one.
    a.Values[2] = HandOver(picture, HandedKind::GdiObject, palette);
}

// ---- TFont ----

TFont& Font(const TPasInterpreterArgs& a) { return Self<TFont>(a); }

// Create handlers leave their arguments unread and never call Self, as there is no object yet. The
// new object is their result.
void FontCreate(Variant& v, TPasInterpreterArgs&) { v = ObjectToVariant(new TFont); }
// Reading a handle gives the script a number but no ownership: nothing is entered in the handover
// table, and the font keeps its handle. The getters for pens, brushes, canvases and pictures do
// the same.
void FontGetHandle(Variant& v, TPasInterpreterArgs& a) { v = HandleToScript(Font(a).GetHandle()); }
// No TakenBack follows, here or for pens and brushes, because no handler hands over a handle of
// these three kinds.
void FontSetHandle(const Variant& v, TPasInterpreterArgs& a) { Font(a).SetHandle(HandleOfValue<HFONT>(v)); }
void FontGetPixelsPerInch(Variant& v, TPasInterpreterArgs& a) { v = Font(a).GetPixelsPerInch(); }
void FontSetPixelsPerInch(const Variant& v, TPasInterpreterArgs& a) { Font(a).SetPixelsPerInch(v.AsInteger()); }
// Enumerated values leave as a Byte holding their ordinal, which is what a script compares with
// the constants registered below.
void FontGetCharset(Variant& v, TPasInterpreterArgs& a) { v = Byte(Font(a).GetCharset()); }
// The character set is a plain byte, not a checked enumeration: the low 8 bits of the script's
// integer are used, so 256 arrives as 0.
void FontSetCharset(const Variant& v, TPasInterpreterArgs& a) { Font(a).SetCharset(Byte(v.AsInteger())); }
void FontGetColor(Variant& v, TPasInterpreterArgs& a) { v = Integer(Font(a).GetColor()); }
void FontSetColor(const Variant& v, TPasInterpreterArgs& a) { Font(a).SetColor(TColor(v.AsInteger())); }
void FontGetHeight(Variant& v, TPasInterpreterArgs& a) { v = Font(a).GetHeight(); }
void FontSetHeight(const Variant& v, TPasInterpreterArgs& a) { Font(a).SetHeight(v.AsInteger()); }
void FontGetName(Variant& v, TPasInterpreterArgs& a) { v = Font(a).GetName(); }
void FontSetName(const Variant& v, TPasInterpreterArgs& a) { Font(a).SetName(v.AsString()); }
void FontGetPitch(Variant& v, TPasInterpreterArgs& a) { v = Byte(Font(a).GetPitch()); }
void FontSetPitch(const Variant& v, TPasInterpreterArgs& a) { Font(a).SetPitch(EnumOf<TFontPitch>(v)); }
void FontGetSize(Variant& v, TPasInterpreterArgs& a) { v = Font(a).GetSize(); }
void FontSetSize(const Variant& v, TPasInterpreterArgs& a) { Font(a).SetSize(v.AsInteger()); }
// Styles travel as a set in both directions, so a font can be bold and italic at once. The members
// are the fsBold to fsStrikeOut constants.
void FontGetStyle(Variant& v, TPasInterpreterArgs& a) { v = SetValue(Font(a).GetStyle()); }
void FontSetStyle(const Variant& v, TPasInterpreterArgs& a) { Font(a).SetStyle(SetOf<TFontStyle>(v, 8)); }

// ---- TPen ----

TPen& Pen(const TPasInterpreterArgs& a) { return Self<TPen>(a); }

void PenCreate(Variant& v, TPasInterpreterArgs&) { v = ObjectToVariant(new TPen); }
void PenGetHandle(Variant& v, TPasInterpreterArgs& a) { v = HandleToScript(Pen(a).GetHandle()); }
void PenSetHandle(const Variant& v, TPasInterpreterArgs& a) { Pen(a).SetHandle(HandleOfValue<HPEN>(v)); }
void PenGetColor(Variant& v, TPasInterpreterArgs& a) { v = Integer(Pen(a).GetColor()); }
void PenSetColor(const Variant& v, TPasInterpreterArgs& a) { Pen(a).SetColor(TColor(v.AsInteger())); }
void PenGetMode(Variant& v, TPasInterpreterArgs& a) { v = Byte(Pen(a).GetMode()); }
// The script's value becomes a TPenMode through EnumOf, the counterpart of the Byte ordinal the
// getter returns. The other enumerated setters work in the same way.
void PenSetMode(const Variant& v, TPasInterpreterArgs& a) { Pen(a).SetMode(EnumOf<TPenMode>(v)); }
void PenGetStyle(Variant& v, TPasInterpreterArgs& a) { v = Byte(Pen(a).GetStyle()); }
void PenSetStyle(const Variant& v, TPasInterpreterArgs& a) { Pen(a).SetStyle(EnumOf<TPenStyle>(v)); }
void PenGetWidth(Variant& v, TPasInterpreterArgs& a) { v = Pen(a).GetWidth(); }
void PenSetWidth(const Variant& v, TPasInterpreterArgs& a) { Pen(a).SetWidth(v.AsInteger()); }

// ---- TBrush ----

TBrush& Brush(const TPasInterpreterArgs& a) { return Self<TBrush>(a); }

void BrushCreate(Variant& v, TPasInterpreterArgs&) { v = ObjectToVariant(new TBrush); }
// What the script receives is the object GetBitmap returns, not a copy made here.
void BrushGetBitmap(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Brush(a).GetBitmap()); }
void BrushSetBitmap(const Variant& v, TPasInterpreterArgs& a) { Brush(a).SetBitmap(ObjectAs<TBitmap>(v)); }
void BrushGetHandle(Variant& v, TPasInterpreterArgs& a) { v = HandleToScript(Brush(a).GetHandle()); }
void BrushSetHandle(const Variant& v, TPasInterpreterArgs& a) { Brush(a).SetHandle(HandleOfValue<HBRUSH>(v)); }
void BrushGetColor(Variant& v, TPasInterpreterArgs& a) { v = Integer(Brush(a).GetColor()); }
void BrushSetColor(const Variant& v, TPasInterpreterArgs& a) { Brush(a).SetColor(TColor(v.AsInteger())); }
void BrushGetStyle(Variant& v, TPasInterpreterArgs& a) { v = Byte(Brush(a).GetStyle()); }
void BrushSetStyle(const Variant& v, TPasInterpreterArgs& a) { Brush(a).SetStyle(EnumOf<TBrushStyle>(v)); }

// ---- TCanvas ----

TCanvas& Canvas(const TPasInterpreterArgs& a) { return Self<TCanvas>(a); }

// No device context is attached at this point. A script gives the canvas one by assigning Handle.
void CanvasCreate(Variant& v, TPasInterpreterArgs&) { v = ObjectToVariant(new TCanvas); }
// The eight integers go on in the script's order. As in the GDI calls of the same names, for Arc,
// Chord and Pie the first four are the corners of the bounding box and the last four are the two
// points that set where the curve starts and ends.
void CanvasArc(Variant&, TPasInterpreterArgs& a)
{
    Canvas(a).Arc(IntArg(a, 0), IntArg(a, 1), IntArg(a, 2), IntArg(a, 3), IntArg(a, 4), IntArg(a, 5), IntArg(a, 6),
                  IntArg(a, 7));
}
void CanvasChord(Variant&, TPasInterpreterArgs& a)
{
    Canvas(a).Chord(IntArg(a, 0), IntArg(a, 1), IntArg(a, 2), IntArg(a, 3), IntArg(a, 4), IntArg(a, 5),
                    IntArg(a, 6), IntArg(a, 7));
}
void CanvasPie(Variant&, TPasInterpreterArgs& a)
{
    Canvas(a).Pie(IntArg(a, 0), IntArg(a, 1), IntArg(a, 2), IntArg(a, 3), IntArg(a, 4), IntArg(a, 5), IntArg(a, 6),
                  IntArg(a, 7));
}
void CanvasBrushCopy(Variant&, TPasInterpreterArgs& a)
{
    // The arguments are read one statement at a time, so they are converted in the script's order.
    // Inside a single call C++ does not fix the order in which arguments are evaluated.
    const TRect dest = RectArg(a, 0);
    TBitmap* bitmap = ObjectArgAs<TBitmap>(a, 1);
    const TRect source = RectArg(a, 2);
    Canvas(a).BrushCopy(dest, bitmap, source, TColor(IntArg(a, 3)));
}
void CanvasCopyRect(Variant&, TPasInterpreterArgs& a)
{
    const TRect dest = RectArg(a, 0);
    // The source canvas may be any canvas object the script holds, such as one read from a
    // bitmap's Canvas.
    TCanvas* canvas = ObjectArgAs<TCanvas>(a, 1);
    Canvas(a).CopyRect(dest, canvas, RectArg(a, 2));
}
void CanvasDraw(Variant&, TPasInterpreterArgs& a)
{
    // Asking for TGraphic lets one handler draw bitmaps, icons and metafiles alike.
    Canvas(a).Draw(IntArg(a, 0), IntArg(a, 1), ObjectArgAs<TGraphic>(a, 2));
}
void CanvasDrawFocusRect(Variant&, TPasInterpreterArgs& a) { Canvas(a).DrawFocusRect(RectArg(a, 0)); }
void CanvasFillRect(Variant&, TPasInterpreterArgs& a) { Canvas(a).FillRect(RectArg(a, 0)); }
void CanvasFrameRect(Variant&, TPasInterpreterArgs& a) { Canvas(a).FrameRect(RectArg(a, 0)); }
void CanvasEllipse(Variant&, TPasInterpreterArgs& a)
{
    Canvas(a).Ellipse(IntArg(a, 0), IntArg(a, 1), IntArg(a, 2), IntArg(a, 3));
}
void CanvasRectangle(Variant&, TPasInterpreterArgs& a)
{
    Canvas(a).Rectangle(IntArg(a, 0), IntArg(a, 1), IntArg(a, 2), IntArg(a, 3));
}
void CanvasFloodFill(Variant&, TPasInterpreterArgs& a)
{
    // The style is the script's last argument but is converted first, before the coordinates and
    // the colour are read. Its values are fsSurface and fsBorder.
    const TFillStyle style = EnumArg<TFillStyle>(a, 3);
    Canvas(a).FloodFill(IntArg(a, 0), IntArg(a, 1), TColor(IntArg(a, 2)), style);
}
void CanvasLineTo(Variant&, TPasInterpreterArgs& a) { Canvas(a).LineTo(IntArg(a, 0), IntArg(a, 1)); }
void CanvasMoveTo(Variant&, TPasInterpreterArgs& a) { Canvas(a).MoveTo(IntArg(a, 0), IntArg(a, 1)); }
// The lock outlives this call. The script has to call Unlock once for each Lock, and once for each
// TryLock that returned True.
void CanvasLock(Variant&, TPasInterpreterArgs& a) { Canvas(a).Lock(); }
void CanvasUnlock(Variant&, TPasInterpreterArgs& a) { Canvas(a).Unlock(); }
void CanvasRefresh(Variant&, TPasInterpreterArgs& a) { Canvas(a).Refresh(); }
void CanvasPolygon(Variant&, TPasInterpreterArgs&) { NotImplemented("TCanvas.Polygon"); }
void CanvasPolyline(Variant&, TPasInterpreterArgs&) { NotImplemented("TCanvas.Polyline"); }
void CanvasTextExtent(Variant&, TPasInterpreterArgs&) { NotImplemented("TCanvas.TextExtent"); }
void CanvasRoundRect(Variant&, TPasInterpreterArgs& a)
{
    // The first four values are the box and the last two are the width and height of the ellipse
    // that rounds its corners, as in the GDI call of the same name.
    Canvas(a).RoundRect(IntArg(a, 0), IntArg(a, 1), IntArg(a, 2), IntArg(a, 3), IntArg(a, 4), IntArg(a, 5));
}
void CanvasStretchDraw(Variant&, TPasInterpreterArgs& a)
{
    const TRect rect = RectArg(a, 0);
    Canvas(a).StretchDraw(rect, ObjectArgAs<TGraphic>(a, 1));
}
void CanvasTextHeight(Variant& v, TPasInterpreterArgs& a) { v = Canvas(a).TextHeight(TextArg(a, 0)); }
void CanvasTextWidth(Variant& v, TPasInterpreterArgs& a) { v = Canvas(a).TextWidth(TextArg(a, 0)); }
void CanvasTextOut(Variant&, TPasInterpreterArgs& a) { Canvas(a).TextOut(IntArg(a, 0), IntArg(a, 1), TextArg(a, 2)); }
void CanvasTextRect(Variant&, TPasInterpreterArgs& a)
{
    const TRect rect = RectArg(a, 0);
    Canvas(a).TextRect(rect, IntArg(a, 1), IntArg(a, 2), TextArg(a, 3));
}
void CanvasTryLock(Variant& v, TPasInterpreterArgs& a) { v = Canvas(a).TryLock(); }
void CanvasClipRect(Variant& v, TPasInterpreterArgs& a) { v = RectValue(Canvas(a).GetClipRect()); }
void CanvasGetHandle(Variant& v, TPasInterpreterArgs& a) { v = HandleToScript(Canvas(a).GetHandle()); }
void CanvasSetHandle(const Variant& v, TPasInterpreterArgs& a)
{
    // The handle must be a live one: otherwise the script sees EInvalidGraphicOperation with this
    // message and SetHandle is not reached. No TakenBack is needed, since device contexts are
    // never handed over.
    Canvas(a).SetHandle(LiveHandleOfValue<HDC, EInvalidGraphicOperation>(v, "Invalid canvas handle"));
}
void CanvasLockCount(Variant& v, TPasInterpreterArgs& a) { v = Canvas(a).GetLockCount(); }
// The position travels as one point value, so a script reads or sets both coordinates together.
void CanvasGetPenPos(Variant& v, TPasInterpreterArgs& a) { v = PointValue(Canvas(a).GetPenPos()); }
void CanvasSetPenPos(const Variant& v, TPasInterpreterArgs& a) { Canvas(a).SetPenPos(PointOf(v)); }
void CanvasGetBrush(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Canvas(a).GetBrush()); }
void CanvasSetBrush(const Variant& v, TPasInterpreterArgs& a) { Canvas(a).SetBrush(ObjectAs<TBrush>(v)); }
void CanvasGetCopyMode(Variant& v, TPasInterpreterArgs& a) { v = Integer(Canvas(a).GetCopyMode()); }
void CanvasSetCopyMode(const Variant& v, TPasInterpreterArgs& a) { Canvas(a).SetCopyMode(v.AsInteger()); }
void CanvasGetFont(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Canvas(a).GetFont()); }
void CanvasSetFont(const Variant& v, TPasInterpreterArgs& a) { Canvas(a).SetFont(ObjectAs<TFont>(v)); }
void CanvasGetPen(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Canvas(a).GetPen()); }
void CanvasSetPen(const Variant& v, TPasInterpreterArgs& a) { Canvas(a).SetPen(ObjectAs<TPen>(v)); }

// ---- TGraphic ----

TGraphic& Graphic(const TPasInterpreterArgs& a) { return Self<TGraphic>(a); }

// These handlers ask only for a TGraphic, so the registration below reuses several of them for
// metafiles, bitmaps and icons.
void GraphicLoadFromFile(Variant&, TPasInterpreterArgs& a) { Graphic(a).LoadFromFile(TextArg(a, 0)); }
void GraphicSaveToFile(Variant&, TPasInterpreterArgs& a) { Graphic(a).SaveToFile(TextArg(a, 0)); }
// Required yields a reference whose address is passed on, so the graphic never gets a null stream
// pointer.
void GraphicLoadFromStream(Variant&, TPasInterpreterArgs& a) { Graphic(a).LoadFromStream(&Required<TStream>(a, 0)); }
void GraphicSaveToStream(Variant&, TPasInterpreterArgs& a) { Graphic(a).SaveToStream(&Required<TStream>(a, 0)); }
void GraphicEmpty(Variant& v, TPasInterpreterArgs& a) { v = Graphic(a).GetEmpty(); }
void GraphicGetHeight(Variant& v, TPasInterpreterArgs& a) { v = Graphic(a).GetHeight(); }
void GraphicSetHeight(const Variant& v, TPasInterpreterArgs& a) { Graphic(a).SetHeight(v.AsInteger()); }
void GraphicGetWidth(Variant& v, TPasInterpreterArgs& a) { v = Graphic(a).GetWidth(); }
void GraphicSetWidth(const Variant& v, TPasInterpreterArgs& a) { Graphic(a).SetWidth(v.AsInteger()); }
void GraphicGetModified(Variant& v, TPasInterpreterArgs& a) { v = Graphic(a).GetModified(); }
void GraphicSetModified(const Variant& v, TPasInterpreterArgs& a) { Graphic(a).SetModified(v.AsBoolean()); }
void GraphicGetPalette(Variant& v, TPasInterpreterArgs& a) { v = HandleToScript(Graphic(a).GetPalette()); }
void GraphicSetPalette(const Variant& v, TPasInterpreterArgs& a)
{
    // Checked before the graphic is touched, so a bad number leaves the old palette in place.
    const HPALETTE palette = LiveHandleOfValue<HPALETTE, EInvalidGraphicOperation>(v, "Invalid palette handle");
    Graphic(a).SetPalette(palette);
    // Comes after SetPalette on purpose. If the setter throws, the palette is still in the table
    // and is freed with its source picture; if it succeeds, the entry must go, or both this
    // graphic and the source's callback would free the palette. The other setters that call
    // TakenBack keep the same order.
    TakenBack(palette);
}
void GraphicGetPaletteModified(Variant& v, TPasInterpreterArgs& a) { v = Graphic(a).GetPaletteModified(); }
void GraphicSetPaletteModified(const Variant& v, TPasInterpreterArgs& a)
{
    Graphic(a).SetPaletteModified(v.AsBoolean());
}
void GraphicGetTransparent(Variant& v, TPasInterpreterArgs& a) { v = Graphic(a).GetTransparent(); }
void GraphicSetTransparent(const Variant& v, TPasInterpreterArgs& a) { Graphic(a).SetTransparent(v.AsBoolean()); }

// ---- TPicture ----

TPicture& Picture(const TPasInterpreterArgs& a) { return Self<TPicture>(a); }

void PictureCreate(Variant& v, TPasInterpreterArgs&) { v = ObjectToVariant(new TPicture); }
void PictureLoadFromFile(Variant&, TPasInterpreterArgs& a) { Picture(a).LoadFromFile(TextArg(a, 0)); }
void PictureSaveToFile(Variant&, TPasInterpreterArgs& a) { Picture(a).SaveToFile(TextArg(a, 0)); }
// A question to the class: asked of a picture or of the class itself.
void PictureSupportsClipboardFormat(Variant& v, TPasInterpreterArgs& a)
{
    // Self is not used, since there may be no picture when the class itself is asked. The format
    // is cut to 16 bits, as when loading.
    v = TPicture::SupportsClipboardFormat(Word(IntArg(a, 0)));
}
void PictureGetBitmap(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Picture(a).GetBitmap()); }
void PictureSetBitmap(const Variant& v, TPasInterpreterArgs& a) { Picture(a).SetBitmap(ObjectAs<TBitmap>(v)); }
void PictureGetGraphic(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Picture(a).GetGraphic()); }
// Takes any TGraphic, while the Bitmap, Icon and Metafile setters each ask for their own class.
void PictureSetGraphic(const Variant& v, TPasInterpreterArgs& a) { Picture(a).SetGraphic(ObjectAs<TGraphic>(v)); }
void PictureGetIcon(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Picture(a).GetIcon()); }
void PictureSetIcon(const Variant& v, TPasInterpreterArgs& a) { Picture(a).SetIcon(ObjectAs<TIcon>(v)); }
void PictureGetMetafile(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Picture(a).GetMetafile()); }
void PictureSetMetafile(const Variant& v, TPasInterpreterArgs& a)
{
    Picture(a).SetMetafile(ObjectAs<TMetafile>(v));
}
// Pictures here have no change-notification interface of their own to hand out: an
// interface value holding none.
void PictureGetPictureAdapter(Variant& v, TPasInterpreterArgs& a)
{
    // The reference is not needed. The call still takes the receiver through Self, as the other
    // picture getters do.
    Picture(a);
    v = InterfaceToVariant(nullptr);
}
void PictureSetPictureAdapter(const Variant&, TPasInterpreterArgs&) { NotImplemented("TPicture.PictureAdapter"); }
void PictureHeight(Variant& v, TPasInterpreterArgs& a) { v = Picture(a).GetHeight(); }
void PictureWidth(Variant& v, TPasInterpreterArgs& a) { v = Picture(a).GetWidth(); }

// ---- TMetafile ----

TMetafile& Metafile(const TPasInterpreterArgs& a) { return Self<TMetafile>(a); }

void MetafileCreate(Variant& v, TPasInterpreterArgs&) { v = ObjectToVariant(new TMetafile); }
void MetafileClear(Variant&, TPasInterpreterArgs& a) { Metafile(a).Clear(); }
void MetafileReleaseHandle(Variant& v, TPasInterpreterArgs& a)
{
    // The metafile gives up its handle but stays the object the handle's lifetime hangs on: once
    // the script frees this metafile, the number it got here names nothing, unless another
    // metafile has taken the handle. An empty result is passed through without a record.
    v = HandOver(Metafile(a), HandedKind::Metafile, Metafile(a).ReleaseHandle());
}
void MetafileCreatedBy(Variant& v, TPasInterpreterArgs& a) { v = Metafile(a).GetCreatedBy(); }
void MetafileDescription(Variant& v, TPasInterpreterArgs& a) { v = Metafile(a).GetDescription(); }
void MetafileGetEnhanced(Variant& v, TPasInterpreterArgs& a) { v = Metafile(a).GetEnhanced(); }
void MetafileSetEnhanced(const Variant& v, TPasInterpreterArgs& a) { Metafile(a).SetEnhanced(v.AsBoolean()); }
void MetafileGetHandle(Variant& v, TPasInterpreterArgs& a) { v = HandleToScript(Metafile(a).GetHandle()); }
void MetafileSetHandle(const Variant& v, TPasInterpreterArgs& a)
{
    // Metafiles report a bad handle as EInvalidGraphic, where canvases, palettes, bitmaps and
    // icons use EInvalidGraphicOperation. A script that catches one class by name depends on this
    // difference.
    const HENHMETAFILE handle = LiveHandleOfValue<HENHMETAFILE, EInvalidGraphic>(v, "Invalid metafile handle");
    Metafile(a).SetHandle(handle);
    // From here on the metafile frees the handle itself, so the callback of the one that released
    // it must find no entry.
    TakenBack(handle);
}
void MetafileGetMMWidth(Variant& v, TPasInterpreterArgs& a) { v = Metafile(a).GetMMWidth(); }
void MetafileSetMMWidth(const Variant& v, TPasInterpreterArgs& a) { Metafile(a).SetMMWidth(v.AsInteger()); }
void MetafileGetMMHeight(Variant& v, TPasInterpreterArgs& a) { v = Metafile(a).GetMMHeight(); }
void MetafileSetMMHeight(const Variant& v, TPasInterpreterArgs& a) { Metafile(a).SetMMHeight(v.AsInteger()); }
void MetafileGetInch(Variant& v, TPasInterpreterArgs& a) { v = Metafile(a).GetInch(); }
// Stored as a Word, so only the low 16 bits of the script's integer are kept: 65537 arrives as 1.
void MetafileSetInch(const Variant& v, TPasInterpreterArgs& a) { Metafile(a).SetInch(Word(v.AsInteger())); }

// ---- TBitmap ----

TBitmap& Bitmap(const TPasInterpreterArgs& a) { return Self<TBitmap>(a); }

void BitmapCreate(Variant& v, TPasInterpreterArgs&) { v = ObjectToVariant(new TBitmap); }
void BitmapDormant(Variant&, TPasInterpreterArgs& a) { Bitmap(a).Dormant(); }
void BitmapFreeImage(Variant&, TPasInterpreterArgs& a) { Bitmap(a).FreeImage(); }
// The instance handle names a module; the program's own embedded bitmaps are the only
// module here.
void BitmapLoadFromResourceName(Variant&, TPasInterpreterArgs& a)
{
    // The step through Cardinal stops sign extension when the script's 32-bit integer is widened
    // to a pointer-sized one: on a 64-bit platform -1 becomes $FFFFFFFF and not sixteen F digits.
    Bitmap(a).LoadFromResourceName(uintptr_t(Cardinal(IntArg(a, 0))), TextArg(a, 1));
}
void BitmapLoadFromResourceID(Variant&, TPasInterpreterArgs& a)
{
    // Widened without its sign, as for the lookup by name; the second argument is a number here
    // instead of text.
    Bitmap(a).LoadFromResourceID(uintptr_t(Cardinal(IntArg(a, 0))), IntArg(a, 1));
}
void BitmapMask(Variant&, TPasInterpreterArgs& a) { Bitmap(a).Mask(TColor(IntArg(a, 0))); }
void BitmapReleaseHandle(Variant& v, TPasInterpreterArgs& a)
{
    // The image, the mask and the palette are released by separate calls and get separate records,
    // so a script can pass on one while the others still go with this bitmap. All three are GDI
    // objects.
    v = HandOver(Bitmap(a), HandedKind::GdiObject, Bitmap(a).ReleaseHandle());
}
void BitmapReleaseMaskHandle(Variant& v, TPasInterpreterArgs& a)
{
    v = HandOver(Bitmap(a), HandedKind::GdiObject, Bitmap(a).ReleaseMaskHandle());
}
void BitmapReleasePalette(Variant& v, TPasInterpreterArgs& a)
{
    v = HandOver(Bitmap(a), HandedKind::GdiObject, Bitmap(a).ReleasePalette());
}
// The row comes as a raw address, not as a handle number, and the handover table does not track
// it. It is of use only while the bitmap keeps that pixel memory.
void BitmapScanLine(Variant& v, TPasInterpreterArgs& a) { v = PointerToVariant(Bitmap(a).ScanLine(IntArg(a, 0))); }
void BitmapCanvas(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Bitmap(a).GetCanvas()); }
void BitmapGetHandle(Variant& v, TPasInterpreterArgs& a) { v = HandleToScript(Bitmap(a).GetHandle()); }
void BitmapSetHandle(const Variant& v, TPasInterpreterArgs& a)
{
    const HBITMAP handle = LiveHandleOfValue<HBITMAP, EInvalidGraphicOperation>(v, "Invalid bitmap handle");
    Bitmap(a).SetHandle(handle);
    // Takes the entry out whichever bitmap released the handle, this one included. A bitmap can
    // therefore release its handle, take it back and release it again, and only the last record
    // counts when it is freed.
    TakenBack(handle);
}
void BitmapGetHandleType(Variant& v, TPasInterpreterArgs& a) { v = Byte(Bitmap(a).GetHandleType()); }
void BitmapSetHandleType(const Variant& v, TPasInterpreterArgs& a)
{
    Bitmap(a).SetHandleType(EnumOf<TBitmapHandleType>(v));
}
void BitmapGetIgnorePalette(Variant& v, TPasInterpreterArgs& a) { v = Bitmap(a).GetIgnorePalette(); }
void BitmapSetIgnorePalette(const Variant& v, TPasInterpreterArgs& a) { Bitmap(a).SetIgnorePalette(v.AsBoolean()); }
// Only lets the script look at the mask, which stays with the bitmap; ReleaseMaskHandle is the
// call that gives it away.
void BitmapMaskHandle(Variant& v, TPasInterpreterArgs& a) { v = HandleToScript(Bitmap(a).GetMaskHandle()); }
void BitmapGetMonochrome(Variant& v, TPasInterpreterArgs& a) { v = Bitmap(a).GetMonochrome(); }
void BitmapSetMonochrome(const Variant& v, TPasInterpreterArgs& a) { Bitmap(a).SetMonochrome(v.AsBoolean()); }
void BitmapGetPixelFormat(Variant& v, TPasInterpreterArgs& a) { v = Byte(Bitmap(a).GetPixelFormat()); }
void BitmapSetPixelFormat(const Variant& v, TPasInterpreterArgs& a)
{
    Bitmap(a).SetPixelFormat(EnumOf<TPixelFormat>(v));
}
// Colours cross as plain integers in both directions, here as for fonts, pens and brushes.
void BitmapGetTransparentColor(Variant& v, TPasInterpreterArgs& a) { v = Integer(Bitmap(a).GetTransparentColor()); }
void BitmapSetTransparentColor(const Variant& v, TPasInterpreterArgs& a)
{
    Bitmap(a).SetTransparentColor(TColor(v.AsInteger()));
}
void BitmapGetTransparentMode(Variant& v, TPasInterpreterArgs& a) { v = Byte(Bitmap(a).GetTransparentMode()); }
void BitmapSetTransparentMode(const Variant& v, TPasInterpreterArgs& a)
{
    Bitmap(a).SetTransparentMode(EnumOf<TTransparentMode>(v));
}

// ---- TIcon ----

TIcon& Icon(const TPasInterpreterArgs& a) { return Self<TIcon>(a); }

void IconCreate(Variant& v, TPasInterpreterArgs&) { v = ObjectToVariant(new TIcon); }
void IconReleaseHandle(Variant& v, TPasInterpreterArgs& a)
{
    // Icons need a kind of their own because they are released with DestroyIcon, not DeleteObject.
    v = HandOver(Icon(a), HandedKind::Icon, Icon(a).ReleaseHandle());
}
void IconGetHandle(Variant& v, TPasInterpreterArgs& a) { v = HandleToScript(Icon(a).GetHandle()); }
void IconSetHandle(const Variant& v, TPasInterpreterArgs& a)
{
    const HICON handle = LiveHandleOfValue<HICON, EInvalidGraphicOperation>(v, "Invalid icon handle");
    Icon(a).SetHandle(handle);
    // The icon now owns the handle, so freeing the icon it came from must no longer destroy it.
    TakenBack(handle);
}

// The members every picture class has for the clipboard and for streams.
void ClipboardMembers(TUnitRegistrar& r, TClass cls)
{
    r.Get(cls, "LoadFromClipboardFormat", &GraphicLoadFromClipboardFormat, 3);
    // The list names the arguments that are copied back into the script's variables after the
    // call: format, data and palette. Without it the values the handler writes into them would not
    // reach the script.
    r.Get(cls, "SaveToClipboardFormat", &GraphicSaveToClipboardFormat, 3, {0, 1, 2});
}

} // namespace

// Fills the script unit in one pass: constants in groups, then for each class its name followed by
// its members. Nothing is drawn and no picture is made here; the handlers are only stored for
// later calls.
void RegisterGraphicsAdapter(TPasInterpreterAdapter& Adapter)
{
    // All that follows goes through this registrar and so ends up in the unit named Graphics.
    TUnitRegistrar r(Adapter, "Graphics");
    // The values come from the platform's own enumerations, so they agree with the ordinals the
    // getters return and the setters accept. Pen.Style, for instance, reads equal to psDash when
    // the pen has that style.
    r.Constants({{"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline},
                  {"fsStrikeOut", fsStrikeOut}, {"fpDefault", fpDefault}, {"fpVariable", fpVariable},
                  {"fpFixed", fpFixed}, {"psSolid", psSolid}, {"psDash", psDash}, {"psDot", psDot},
                  {"psDashDot", psDashDot}, {"psDashDotDot", psDashDotDot}, {"psClear", psClear},
                  {"psInsideFrame", psInsideFrame}, {"pmBlack", pmBlack}, {"pmWhite", pmWhite}, {"pmNop", pmNop},
                  {"pmNot", pmNot}, {"pmCopy", pmCopy}, {"pmNotCopy", pmNotCopy}, {"pmMergePenNot", pmMergePenNot},
                  {"pmMaskPenNot", pmMaskPenNot}, {"pmMergeNotPen", pmMergeNotPen}, {"pmMaskNotPen", pmMaskNotPen},
                  {"pmMerge", pmMerge}, {"pmNotMerge", pmNotMerge}, {"pmMask", pmMask}, {"pmNotMask", pmNotMask},
                  {"pmXor", pmXor}, {"pmNotXor", pmNotXor}, {"bsSolid", bsSolid}, {"bsClear", bsClear},
                  {"bsHorizontal", bsHorizontal}, {"bsVertical", bsVertical}, {"bsFDiagonal", bsFDiagonal},
                  {"bsBDiagonal", bsBDiagonal}, {"bsCross", bsCross}, {"bsDiagCross", bsDiagCross}});

    const TClass font = TFont::StaticClass();
    r.Class(font, "TFont");
    // Get serves methods, constructors and read-only properties alike; Property is for members
    // that also have a setter.
    r.Get(font, "Create", &FontCreate);
    // Fonts, pens, brushes, pictures, metafiles, bitmaps and icons share this one Assign handler,
    // which comes from the common unit support.
    r.Get(font, "Assign", &PersistentAssign, 1);
    r.Property(font, "Handle", &FontGetHandle, &FontSetHandle);
    r.Property(font, "PixelsPerInch", &FontGetPixelsPerInch, &FontSetPixelsPerInch);
    r.Property(font, "Charset", &FontGetCharset, &FontSetCharset);
    r.Property(font, "Color", &FontGetColor, &FontSetColor);
    r.Property(font, "Height", &FontGetHeight, &FontSetHeight);
    r.Property(font, "Name", &FontGetName, &FontSetName);
    r.Property(font, "Pitch", &FontGetPitch, &FontSetPitch);
    r.Property(font, "Size", &FontGetSize, &FontSetSize);
    r.Property(font, "Style", &FontGetStyle, &FontSetStyle);

    const TClass pen = TPen::StaticClass();
    r.Class(pen, "TPen");
    r.Get(pen, "Create", &PenCreate);
    r.Get(pen, "Assign", &PersistentAssign, 1);
    r.Property(pen, "Handle", &PenGetHandle, &PenSetHandle);
    r.Property(pen, "Color", &PenGetColor, &PenSetColor);
    r.Property(pen, "Mode", &PenGetMode, &PenSetMode);
    r.Property(pen, "Style", &PenGetStyle, &PenSetStyle);
    r.Property(pen, "Width", &PenGetWidth, &PenSetWidth);

    const TClass brush = TBrush::StaticClass();
    r.Class(brush, "TBrush");
    r.Get(brush, "Create", &BrushCreate);
    r.Get(brush, "Assign", &PersistentAssign, 1);
    r.Property(brush, "Bitmap", &BrushGetBitmap, &BrushSetBitmap);
    r.Property(brush, "Handle", &BrushGetHandle, &BrushSetHandle);
    r.Property(brush, "Color", &BrushGetColor, &BrushSetColor);
    r.Property(brush, "Style", &BrushGetStyle, &BrushSetStyle);

    // fsSurface and fsBorder are the values for the last argument of FloodFill. The two fill modes
    // are written out as the numbers 0 and 1 instead of being taken from an enumeration.
    r.Constants({{"fsSurface", fsSurface}, {"fsBorder", fsBorder}, {"fmAlternate", 0}, {"fmWinding", 1},
                  {"csHandleValid", csHandleValid}, {"csFontValid", csFontValid}, {"csPenValid", csPenValid},
                  {"csBrushValid", csBrushValid}});

    const TClass canvas = TCanvas::StaticClass();
    r.Class(canvas, "TCanvas");
    r.Get(canvas, "Create", &CanvasCreate);
    // The trailing number is how many arguments the member takes, and it has to cover the highest
    // index its handler reads: Arc reads 0 to 7, so it is 8. Members without a number take none.
    r.Get(canvas, "Arc", &CanvasArc, 8);
    r.Get(canvas, "BrushCopy", &CanvasBrushCopy, 4);
    r.Get(canvas, "Chord", &CanvasChord, 8);
    r.Get(canvas, "CopyRect", &CanvasCopyRect, 3);
    r.Get(canvas, "Draw", &CanvasDraw, 3);
    r.Get(canvas, "DrawFocusRect", &CanvasDrawFocusRect, 1);
    r.Get(canvas, "Ellipse", &CanvasEllipse, 4);
    r.Get(canvas, "FillRect", &CanvasFillRect, 1);
    r.Get(canvas, "FloodFill", &CanvasFloodFill, 4);
    r.Get(canvas, "FrameRect", &CanvasFrameRect, 1);
    r.Get(canvas, "LineTo", &CanvasLineTo, 2);
    r.Get(canvas, "Lock", &CanvasLock);
    r.Get(canvas, "MoveTo", &CanvasMoveTo, 2);
    r.Get(canvas, "Pie", &CanvasPie, 8);
    r.Get(canvas, "Polygon", &CanvasPolygon, 1);
    r.Get(canvas, "Polyline", &CanvasPolyline, 1);
    r.Get(canvas, "Rectangle", &CanvasRectangle, 4);
    r.Get(canvas, "Refresh", &CanvasRefresh);
    r.Get(canvas, "RoundRect", &CanvasRoundRect, 6);
    r.Get(canvas, "StretchDraw", &CanvasStretchDraw, 2);
    r.Get(canvas, "TextExtent", &CanvasTextExtent, 1);
    r.Get(canvas, "TextHeight", &CanvasTextHeight, 1);
    r.Get(canvas, "TextOut", &CanvasTextOut, 3);
    r.Get(canvas, "TextRect", &CanvasTextRect, 4);
    r.Get(canvas, "TextWidth", &CanvasTextWidth, 1);
    r.Get(canvas, "TryLock", &CanvasTryLock);
    r.Get(canvas, "Unlock", &CanvasUnlock);
    // ClipRect and LockCount have a reader but no setter, so they are registered with Get.
    r.Get(canvas, "ClipRect", &CanvasClipRect);
    r.Property(canvas, "Handle", &CanvasGetHandle, &CanvasSetHandle);
    r.Get(canvas, "LockCount", &CanvasLockCount);
    r.Property(canvas, "PenPos", &CanvasGetPenPos, &CanvasSetPenPos);
    r.Property(canvas, "Brush", &CanvasGetBrush, &CanvasSetBrush);
    r.Property(canvas, "CopyMode", &CanvasGetCopyMode, &CanvasSetCopyMode);
    r.Property(canvas, "Font", &CanvasGetFont, &CanvasSetFont);
    r.Property(canvas, "Pen", &CanvasGetPen, &CanvasSetPen);

    // Literal ordinals, like the fill modes above, so a change to them has to be made here by
    // hand.
    r.Constants({{"psStarting", 0}, {"psRunning", 1}, {"psEnding", 2}});

    const TClass graphic = TGraphic::StaticClass();
    // TGraphic gets no Create. Scripts make a bitmap, an icon or a metafile and reach the members
    // they have in common through this class.
    r.Class(graphic, "TGraphic");
    r.Get(graphic, "LoadFromFile", &GraphicLoadFromFile, 1);
    r.Get(graphic, "SaveToFile", &GraphicSaveToFile, 1);
    r.Get(graphic, "LoadFromStream", &GraphicLoadFromStream, 1);
    r.Get(graphic, "SaveToStream", &GraphicSaveToStream, 1);
    ClipboardMembers(r, graphic);
    r.Get(graphic, "Empty", &GraphicEmpty);
    r.Property(graphic, "Height", &GraphicGetHeight, &GraphicSetHeight);
    r.Property(graphic, "Modified", &GraphicGetModified, &GraphicSetModified);
    r.Property(graphic, "Palette", &GraphicGetPalette, &GraphicSetPalette);
    r.Property(graphic, "PaletteModified", &GraphicGetPaletteModified, &GraphicSetPaletteModified);
    r.Property(graphic, "Transparent", &GraphicGetTransparent, &GraphicSetTransparent);
    r.Property(graphic, "Width", &GraphicGetWidth, &GraphicSetWidth);

    const TClass picture = TPicture::StaticClass();
    r.Class(picture, "TPicture");
    r.Get(picture, "Create", &PictureCreate);
    r.Get(picture, "LoadFromFile", &PictureLoadFromFile, 1);
    r.Get(picture, "SaveToFile", &PictureSaveToFile, 1);
    // The same pair as for graphics, which works because those handlers ask only for a
    // TPersistent.
    ClipboardMembers(r, picture);
    r.Get(picture, "SupportsClipboardFormat", &PictureSupportsClipboardFormat, 1);
    r.Get(picture, "Assign", &PersistentAssign, 1);
    r.Property(picture, "Bitmap", &PictureGetBitmap, &PictureSetBitmap);
    r.Property(picture, "Graphic", &PictureGetGraphic, &PictureSetGraphic);
    r.Property(picture, "PictureAdapter", &PictureGetPictureAdapter, &PictureSetPictureAdapter);
    r.Get(picture, "Height", &PictureHeight);
    r.Property(picture, "Icon", &PictureGetIcon, &PictureSetIcon);
    r.Property(picture, "Metafile", &PictureGetMetafile, &PictureSetMetafile);
    r.Get(picture, "Width", &PictureWidth);

    const TClass metafile = TMetafile::StaticClass();
    r.Class(metafile, "TMetafile");
    r.Get(metafile, "Create", &MetafileCreate);
    r.Get(metafile, "Clear", &MetafileClear);
    // The stream and file handlers of TGraphic are registered again under this class; no metafile
    // version is needed, since Self accepts a metafile as a TGraphic.
    r.Get(metafile, "LoadFromStream", &GraphicLoadFromStream, 1);
    r.Get(metafile, "SaveToFile", &GraphicSaveToFile, 1);
    r.Get(metafile, "SaveToStream", &GraphicSaveToStream, 1);
    ClipboardMembers(r, metafile);
    r.Get(metafile, "Assign", &PersistentAssign, 1);
    r.Get(metafile, "ReleaseHandle", &MetafileReleaseHandle);
    r.Get(metafile, "CreatedBy", &MetafileCreatedBy);
    r.Get(metafile, "Description", &MetafileDescription);
    r.Property(metafile, "Enhanced", &MetafileGetEnhanced, &MetafileSetEnhanced);
    r.Property(metafile, "Handle", &MetafileGetHandle, &MetafileSetHandle);
    r.Property(metafile, "MMWidth", &MetafileGetMMWidth, &MetafileSetMMWidth);
    r.Property(metafile, "MMHeight", &MetafileGetMMHeight, &MetafileSetMMHeight);
    r.Property(metafile, "Inch", &MetafileGetInch, &MetafileSetInch);

    // The values for HandleType, PixelFormat and TransparentMode, whose getters return the same
    // ordinals as a Byte.
    r.Constants({{"bmDIB", bmDIB}, {"bmDDB", bmDDB}, {"pfDevice", pfDevice}, {"pf1bit", pf1bit},
                  {"pf4bit", pf4bit}, {"pf8bit", pf8bit}, {"pf15bit", pf15bit}, {"pf16bit", pf16bit},
                  {"pf24bit", pf24bit}, {"pf32bit", pf32bit}, {"pfCustom", pfCustom}, {"tmAuto", tmAuto},
                  {"tmFixed", tmFixed}});

    const TClass bitmap = TBitmap::StaticClass();
    r.Class(bitmap, "TBitmap");
    r.Get(bitmap, "Create", &BitmapCreate);
    r.Get(bitmap, "Assign", &PersistentAssign, 1);
    r.Get(bitmap, "Dormant", &BitmapDormant);
    r.Get(bitmap, "FreeImage", &BitmapFreeImage);
    ClipboardMembers(r, bitmap);
    r.Get(bitmap, "LoadFromStream", &GraphicLoadFromStream, 1);
    r.Get(bitmap, "LoadFromResourceName", &BitmapLoadFromResourceName, 2);
    r.Get(bitmap, "LoadFromResourceID", &BitmapLoadFromResourceID, 2);
    r.Get(bitmap, "Mask", &BitmapMask, 1);
    // These three hand ownership to the table, while Handle and MaskHandle below only show the
    // number. Swapping the two kinds of handler would free a handle twice or not at all.
    r.Get(bitmap, "ReleaseHandle", &BitmapReleaseHandle);
    r.Get(bitmap, "ReleaseMaskHandle", &BitmapReleaseMaskHandle);
    r.Get(bitmap, "ReleasePalette", &BitmapReleasePalette);
    r.Get(bitmap, "SaveToStream", &GraphicSaveToStream, 1);
    r.Get(bitmap, "ScanLine", &BitmapScanLine, 1);
    r.Get(bitmap, "Canvas", &BitmapCanvas);
    r.Property(bitmap, "Handle", &BitmapGetHandle, &BitmapSetHandle);
    r.Property(bitmap, "HandleType", &BitmapGetHandleType, &BitmapSetHandleType);
    r.Property(bitmap, "IgnorePalette", &BitmapGetIgnorePalette, &BitmapSetIgnorePalette);
    r.Get(bitmap, "MaskHandle", &BitmapMaskHandle);
    r.Property(bitmap, "Monochrome", &BitmapGetMonochrome, &BitmapSetMonochrome);
    r.Property(bitmap, "PixelFormat", &BitmapGetPixelFormat, &BitmapSetPixelFormat);
    r.Property(bitmap, "TransparentColor", &BitmapGetTransparentColor, &BitmapSetTransparentColor);
    r.Property(bitmap, "TransparentMode", &BitmapGetTransparentMode, &BitmapSetTransparentMode);

    const TClass icon = TIcon::StaticClass();
    r.Class(icon, "TIcon");
    r.Get(icon, "Create", &IconCreate);
    r.Get(icon, "Assign", &PersistentAssign, 1);
    r.Get(icon, "LoadFromStream", &GraphicLoadFromStream, 1);
    r.Get(icon, "ReleaseHandle", &IconReleaseHandle);
    r.Get(icon, "SaveToStream", &GraphicSaveToStream, 1);
    // Handle pairs with ReleaseHandle above: a released icon handle can be assigned to another
    // icon, which then frees it.
    r.Property(icon, "Handle", &IconGetHandle, &IconSetHandle);
}
