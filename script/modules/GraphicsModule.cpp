/*
 * Gives scripts the drawing side of the framework: colour constants, the font, pen and brush
 * enumerations, and the classes from fonts to metafile canvases. The constructor registers them
 * with a script and ties their members to handlers on the same object, for calls, property reads
 * and property writes. A handler receives the declaring class and the member name in upper case,
 * picks the matching host call and wraps its result in a Variant. Arguments are fetched by
 * position, so a declaration in the constructor and the indexes its handler uses have to change
 * together.
 */
#include "script/modules/ScriptModules.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Metafile.h"
#include "script/modules/ModuleArgs.h"

using namespace scmodule;

namespace {

// The colour identifiers scripts know, in the framework's table order.
const char* const kColorNames[] = {
    "clBlack", "clMaroon", "clGreen", "clOlive", "clNavy", "clPurple", "clTeal", "clGray", "clSilver",
    "clRed", "clLime", "clYellow", "clBlue", "clFuchsia", "clAqua", "clWhite", "clMoneyGreen", "clSkyBlue",
    "clCream", "clMedGray", "clActiveBorder", "clActiveCaption", "clAppWorkSpace", "clBackground",
    "clBtnFace", "clBtnHighlight", "clBtnShadow", "clBtnText", "clCaptionText", "clDefault",
    "clGradientActiveCaption", "clGradientInactiveCaption", "clGrayText", "clHighlight", "clHighlightText",
    "clInactiveBorder", "clInactiveCaption", "clInactiveCaptionText", "clInfoBk", "clInfoText", "clMenu",
    "clMenuText", "clNone", "clScrollBar", "cl3DDkShadow", "cl3DLight", "clWindow", "clWindowFrame",
    "clWindowText",
};

// Finds the canvas member by comparing names one after another. TextHeight, TextWidth and a pixel
// read return their own value; the drawing calls run on to the final 0, which stands for no
// result. Arguments are converted only in the branch that matched, so an unknown name touches
// neither them nor the canvas.
Variant CallCanvas(TCanvas& canvas, const String& name, TscMethodHelper* c)
{
    // Positions count from 0 in declaration order: for StretchDraw the corners are 0 to 3 and the
    // graphic is 4. Pixels has its two indexes at 0 and 1, and a write carries the new colour
    // after them, at 2.
    auto i = [c](Integer n) { return IntArg(c, n); };
    if (name == "DRAW") canvas.Draw(i(0), i(1), ObjectArg<TGraphic>(c, 2));
    else if (name == "ELLIPSE") canvas.Ellipse(i(0), i(1), i(2), i(3));
    else if (name == "LINETO") canvas.LineTo(i(0), i(1));
    else if (name == "MOVETO") canvas.MoveTo(i(0), i(1));
    else if (name == "RECTANGLE") canvas.Rectangle(i(0), i(1), i(2), i(3));
    else if (name == "ROUNDRECT") canvas.RoundRect(i(0), i(1), i(2), i(3), i(4), i(5));
    else if (name == "STRETCHDRAW") canvas.StretchDraw(Rect(i(0), i(1), i(2), i(3)), ObjectArg<TGraphic>(c, 4));
    else if (name == "TEXTHEIGHT") return Variant(canvas.TextHeight(StrArg(c, 0)));
    else if (name == "TEXTOUT") canvas.TextOut(i(0), i(1), StrArg(c, 2));
    else if (name == "TEXTWIDTH") return Variant(canvas.TextWidth(StrArg(c, 0)));
    else if (name == "PIXELS.GET") return Variant(Integer(canvas.GetPixels(i(0), i(1))));
    else if (name == "PIXELS.SET") canvas.SetPixels(i(0), i(1), TColor(i(2)));
    return Variant(0);
}

} // namespace

Variant sc_igraphicsrtti::TFunctions::CallMethod(TObject* instance, TClass cls, const String& name, TscMethodHelper* caller)
{
    // Construction is settled before the class tests below, because the classes registered with a
    // constructor share this handler and the instance plays no part in it.
    if (name == "CREATE") {
        if (cls == TMetafileCanvas::StaticClass()) {
            // The reference device is the screen (0): the script has no other.
            if (IntArg(caller, 1) != 0)
                throw EInvalidOperation("A metafile canvas takes the screen (0) as its reference device");
            // RequiredArg raises on nil, so no canvas is made without a metafile to record into.
            // The null device is the screen that the check above insists on.
            return VarFromObject(new TMetafileCanvas(&RequiredArg<TMetafile>(caller, 0), nullptr));
        }
        // The class the script named: Create on TBitmap makes a bitmap.
        return VarFromObject(CreateObject(caller->ConstructedClass));
    }
    // The declaring class is compared, not the object's own: LineTo on a metafile canvas still
    // arrives with TCanvas, because that is where it is registered.
    if (cls == TCanvas::StaticClass())
        return CallCanvas(*static_cast<TCanvas*>(instance), name, caller);
    if (cls == TGraphic::StaticClass() || cls == TPicture::StaticClass()) {
        // Both classes declare the same two file members, so one branch serves them and the casts
        // tell which kind the instance is. A bitmap or a metafile counts as a graphic here.
        auto* graphic = dynamic_cast<TGraphic*>(instance);
        auto* picture = dynamic_cast<TPicture*>(instance);
        if (name == "LOADFROMFILE")
            graphic ? graphic->LoadFromFile(StrArg(caller, 0)) : picture->LoadFromFile(StrArg(caller, 0));
        else if (name == "SAVETOFILE")
            graphic ? graphic->SaveToFile(StrArg(caller, 0)) : picture->SaveToFile(StrArg(caller, 0));
    }
    return Variant(0);
}

Variant sc_igraphicsrtti::TFunctions::GetProp(TObject* instance, TClass cls, const String& name)
{
    if (cls == TGraphic::StaticClass()) {
        // Reading the Width of a bitmap ends up here and not in the TBitmap branch below, since
        // the property is declared on TGraphic.
        auto* graphic = static_cast<TGraphic*>(instance);
        if (name == "HEIGHT") return Variant(graphic->GetHeight());
        if (name == "WIDTH") return Variant(graphic->GetWidth());
    }
    if (cls == TPicture::StaticClass()) {
        auto* picture = static_cast<TPicture*>(instance);
        if (name == "HEIGHT") return Variant(picture->GetHeight());
        if (name == "WIDTH") return Variant(picture->GetWidth());
    }
    // Canvas is the one property TBitmap adds itself. Drawing on the object returned comes back
    // through CallCanvas.
    if (cls == TBitmap::StaticClass() && name == "CANVAS")
        return VarFromObject(static_cast<TBitmap*>(instance)->GetCanvas());
    return Variant(0);
}

void sc_igraphicsrtti::TFunctions::SetProp(TObject* instance, TClass cls, const String& name, const Variant& value)
{
    // TGraphic is the only class registered with a write handler; the sizes of a picture and the
    // Canvas of a bitmap are read-only to scripts.
    if (cls != TGraphic::StaticClass())
        return;
    auto* graphic = static_cast<TGraphic*>(instance);
    if (name == "HEIGHT") graphic->SetHeight(value.AsInteger());
    if (name == "WIDTH") graphic->SetWidth(value.AsInteger());
}

sc_igraphicsrtti::TFunctions::TFunctions(TscScript* script) : TscRTTIModule(script)
{
    // The handlers are bound to this object, so the module has to live as long as the script can
    // call the members registered below.
    const TscCallHandlerEx call(this, &sc_igraphicsrtti::TFunctions::CallMethod);
    const TscReadHandler get(this, &sc_igraphicsrtti::TFunctions::GetProp);
    const TscWriteHandler set(this, &sc_igraphicsrtti::TFunctions::SetProp);

    for (const char* name : kColorNames) {
        Integer color = 0;
        // A name the framework cannot resolve is left out, so a script using it meets an unknown
        // identifier and not a wrong colour.
        if (IdentToColor(name, color))
            script->AddConst(name, "Integer", color);
    }
    // A font can have several styles at once, hence a set; the other kinds are plain enumerations
    // with one value at a time.
    script->AddEnumSet("TFontStyles", "fsBold, fsItalic, fsUnderline, fsStrikeout");
    script->AddEnum("TFontPitch", "fpDefault, fpVariable, fpFixed");
    script->AddEnum("TPenStyle", "psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame");
    script->AddEnum("TPenMode", "pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, "
                                "pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor");
    script->AddEnum("TBrushStyle",
                    "bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross");

    for (TClass cls : {TFont::StaticClass(), TPen::StaticClass(), TBrush::StaticClass()})
        if (TscClassVariable* c = script->AddClass(cls, "TPersistent"))
            c->AddConstructor("constructor Create", call);
    if (TscClassVariable* c = script->AddClass(TCanvas::StaticClass(), "TPersistent")) {
        c->AddConstructor("constructor Create", call);
        for (const char* declaration : {
                 "procedure Draw(X, Y: Integer; Graphic: TGraphic)",
                 "procedure Ellipse(X1, Y1, X2, Y2: Integer)",
                 "procedure LineTo(X, Y: Integer)",
                 "procedure MoveTo(X, Y: Integer)",
                 "procedure Rectangle(X1, Y1, X2, Y2: Integer)",
                 "procedure RoundRect(X1, Y1, X2, Y2, X3, Y3: Integer)",
                 "procedure StretchDraw(X1, Y1, X2, Y2: Integer; Graphic: TGraphic)",
                 "function TextHeight(const Text: string): Integer",
                 "procedure TextOut(X, Y: Integer; const Text: string)",
                 "function TextWidth(const Text: string): Integer",
             })
            c->AddMethod(declaration, call);
        // Reads and writes of Pixels both go to the call handler, which tells them apart by the
        // names PIXELS.GET and PIXELS.SET.
        c->AddIndexProperty("Pixels", "Integer, Integer", "TColor", call, false);
    }
    if (TscClassVariable* c = script->AddClass(TGraphic::StaticClass(), "TPersistent")) {
        c->AddConstructor("constructor Create", call);
        c->AddMethod("procedure LoadFromFile(const Filename: string)", call);
        c->AddMethod("procedure SaveToFile(const Filename: string)", call);
        c->AddProperty("Height", "Integer", get, set);
        c->AddProperty("Width", "Integer", get, set);
    }
    // No constructor is declared for pictures, and without a write handler Height and Width can
    // only be read.
    if (TscClassVariable* c = script->AddClass(TPicture::StaticClass(), "TPersistent")) {
        c->AddMethod("procedure LoadFromFile(const Filename: string)", call);
        c->AddMethod("procedure SaveToFile(const Filename: string)", call);
        c->AddProperty("Height", "Integer", get);
        c->AddProperty("Width", "Integer", get);
    }
    // Nothing is added for metafiles: loading, saving and the sizes come from TGraphic, which is
    // why that class is registered first.
    script->AddClass(TMetafile::StaticClass(), "TGraphic");
    if (TscClassVariable* c = script->AddClass(TMetafileCanvas::StaticClass(), "TCanvas"))
        c->AddConstructor("constructor Create(AMetafile: TMetafile; ReferenceDevice: Integer)", call);
    if (TscClassVariable* c = script->AddClass(TBitmap::StaticClass(), "TGraphic"))
        c->AddProperty("Canvas", "TCanvas", get);
}
