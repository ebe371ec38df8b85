// The barcode control's settings file, picture files, clipboard picture and the HTML list
// of barcode types.
#include "barcode/EanKodFiles.h"

#include "barcode/EanKod.h"
#include "platform/core/FileUtils.h"
#include "platform/core/IniFiles.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Gif.h"
#include "platform/gfx/Jpeg.h"
#include "platform/gfx/Metafile.h"
#include "platform/rtti/TypInfo.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/WinApi.h"

#include <memory>

namespace {

// ---- settings file ----

// An enumeration's ordinal; a value outside 0..Count-1 gives the default.
template <class E>
E ReadOrdinal(TIniFile& Ini, const String& Section, const String& Key, E Default, int Count)
{
    // A missing key and a stored value out of range both end as Default. The range is checked on
    // the integer, before the cast, so the enumeration never holds a value it has no name for:
    // with Count 3, a stored 2 is accepted and a stored 3 gives Default.
    Integer v = Ini.ReadInteger(Section, Key, Integer(Default));
    return v >= 0 && v < Count ? E(v) : Default;
}

// Every key starts with "Font", which lets a caption keep its font in the same section as its own
// keys. ReadFont must use the same names.
void WriteFont(TIniFile& Ini, const String& Section, TFont* Font)
{
    Ini.WriteString(Section, "FontName", Font->GetName());
    Ini.WriteInteger(Section, "FontSize", Font->GetSize());
    Ini.WriteInteger(Section, "FontCharSet", Font->GetCharset());
    Ini.WriteInteger(Section, "FontColor", Font->GetColor());
    const TFontStyles style = Font->GetStyle();
    // The style set is packed into one integer, one bit per style: bold with underline is stored
    // as 1 + 4 = 5. The bit values are part of the file format and must match those in ReadFont.
    Ini.WriteInteger(Section, "FontStyle",
                     (style.Contains(fsBold) ? 1 : 0) | (style.Contains(fsItalic) ? 2 : 0) |
                         (style.Contains(fsUnderline) ? 4 : 0) | (style.Contains(fsStrikeOut) ? 8 : 0));
}

// Missing keys set Arial, size 10, colour 0 and no style; they do not leave the font as it was.
void ReadFont(TIniFile& Ini, const String& Section, TFont* Font)
{
    Font->SetName(Ini.ReadString(Section, "FontName", "Arial"));
    Font->SetSize(Ini.ReadInteger(Section, "FontSize", 10));
    Font->SetCharset(TFontCharset(Ini.ReadInteger(Section, "FontCharSet", 0)));
    Font->SetColor(Ini.ReadInteger(Section, "FontColor", 0));
    const Integer bits = Ini.ReadInteger(Section, "FontStyle", 0);
    // The set is built from nothing and then assigned whole, so a style the font had before is
    // switched off when its bit is 0. Bits above 8 are ignored.
    TFontStyles style;
    if (bits & 1) style.Include(fsBold);
    if (bits & 2) style.Include(fsItalic);
    if (bits & 4) style.Include(fsUnderline);
    if (bits & 8) style.Include(fsStrikeOut);
    Font->SetStyle(style);
}

// Section belongs to one caption alone. The two captions use the same key names and are kept apart
// by the section names their callers pass.
void WriteCaption(TIniFile& Ini, const String& Section, TBarcodeCaption* Caption)
{
    Ini.WriteBool(Section, "Visible", Caption->GetVisible());
    Ini.WriteString(Section, "Text", Caption->GetText());
    Ini.WriteBool(Section, "AutoSize", Caption->GetAutoSize());
    Ini.WriteInteger(Section, "Alignment", Integer(Caption->GetAlignment()));
    Ini.WriteBool(Section, "AutoCaption", Caption->GetAutoCaption());
    WriteFont(Ini, Section, Caption->GetFont());
}

void ReadCaption(TIniFile& Ini, const String& Section, TBarcodeCaption* Caption)
{
    Caption->SetVisible(Ini.ReadBool(Section, "Visible", true));
    Caption->SetText(Ini.ReadString(Section, "Text", ""));
    Caption->SetAutoSize(Ini.ReadBool(Section, "AutoSize", true));
    // The count of 3 accepts ordinals 0 to 2; another stored number gives left alignment.
    Caption->SetAlignment(ReadOrdinal(Ini, Section, "Alignment", taLeftJustify, 3));
    Caption->SetAutoCaption(Ini.ReadBool(Section, "AutoCaption", true));
    ReadFont(Ini, Section, Caption->GetFont());
}

// The settings file and section, asking for the file when none is set; false when the
// dialog was cancelled.
bool ResolveSettingsFile(TCustomEAN* Barcode, bool ForSaving)
{
    // The chosen name is stored in the control, so later saves and loads use it without asking
    // again. Cancelling returns before anything in the control is changed.
    if (Barcode->GetIniFileName().empty()) {
        // Both dialogs are held through the base class pointer, so the code below is the same for
        // saving and loading.
        std::unique_ptr<TOpenDialog> dialog(ForSaving ? new TSaveDialog(nullptr) : new TOpenDialog(nullptr));
        dialog->SetDefaultExt("ini");
        if (!dialog->Execute()) return false;
        Barcode->SetIniFileName(dialog->GetFileName());
    }
    // This also runs when the file name was already set. The callers build the names of the
    // further sections from this one, for example "Barcode_Caption", so it must not stay empty.
    if (Barcode->GetIniSection().empty()) Barcode->SetIniSection("Barcode");
    return true;
}

// ---- pictures ----

String UpperExt(const String& FileName) { return UpperCase(ExtractFileExt(FileName)); }

// The control's picture on a bitmap of its size, on its background colour (a new bitmap
// has no background of its own for a transparent control). The picture is kept in 24
// bits: in 32 bits the fourth byte of each pixel is left as the drawing made it (0 under
// fills, 255 under text), and readers that take it for opacity would show the digits
// without the bars.
std::unique_ptr<TBitmap> PaintToBitmap(TCustomEAN* Barcode)
{
    // The caller owns the bitmap. It has the control's current size, so a caller that wants
    // another picture size must change the control's bounds first.
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(Barcode->GetWidth(), Barcode->GetHeight());
    TCanvas* canvas = bitmap->GetCanvas();
    // The fill has to come before PaintBarcode, or it would cover the symbol.
    canvas->GetBrush()->SetColor(Barcode->GetBackgroundColor());
    canvas->FillRect(TRect(0, 0, Barcode->GetWidth(), Barcode->GetHeight()));
    PaintBarcode(canvas, TRect(0, 0, Barcode->GetWidth(), Barcode->GetHeight()), Barcode);
    // The format is changed after the drawing, which converts the finished picture.
    bitmap->SetPixelFormat(pf24bit);
    return bitmap;
}

// The name to write to: the given one, else one asked for; empty when cancelled.
String TargetName(const String& FileName, const String& Filter, const String& DefaultExt)
{
    // Filter and DefaultExt matter only when a name has to be asked for. SaveToFile relies on
    // this: it passes its resolved name on to the method for one format, and no second dialog
    // opens.
    return FileName.empty() ? PromptSaveFileName(Filter, DefaultExt) : FileName;
}

// An empty FileName means the clipboard here, not a dialog. Methods that ask for a name must
// therefore stop on a cancelled dialog before calling this, as SaveToWmf and SaveToEmf do.
void WriteMetafile(TCustomEAN* Barcode, const String& FileName, bool Enhanced)
{
    TMetafile metafile;
    metafile.SetWidth(Barcode->GetWidth());
    metafile.SetHeight(Barcode->GetHeight());
    {
        // The inner block is needed: the recording is completed and handed to the metafile when
        // the canvas is destroyed. Without it, the save or the clipboard call below would run
        // while the metafile is still empty.
        TMetafileCanvas canvas(&metafile, nullptr);
        PaintBarcode(&canvas, TRect(0, 0, Barcode->GetWidth(), Barcode->GetHeight()), Barcode);
    }
    metafile.SetEnhanced(Enhanced);
    // The clipboard gets an enhanced metafile whatever Enhanced says. The handle is released from
    // the metafile because the clipboard owns it from then on; otherwise the local object would
    // delete it on leaving the method.
    if (FileName.empty()) Clipboard()->SetAsHandle(CF_ENHMETAFILE, HANDLE(metafile.ReleaseHandle()));
    else metafile.SaveToWindowsFile(FileName);
}

} // namespace

// ---- settings file ----

void SaveBarcodeToIni(TCustomEAN* Barcode)
{
    // A cancelled dialog ends the save with nothing written.
    if (!ResolveSettingsFile(Barcode, true)) return;
    TIniFile ini(Barcode->GetIniFileName());
    const String s = Barcode->GetIniSection();
    // Each key here has a matching read in LoadBarcodeFromIni. The order of the writes does not
    // matter, since loading looks values up by name and picks its own order.
    ini.WriteString(s, "Barcode", Barcode->GetBarCode());
    // Enumerations are stored as ordinals, so their order is part of the file format: a new value
    // put in the middle would give existing files another meaning.
    ini.WriteInteger(s, "TypBarCode", Integer(Barcode->GetTypBarCode()));
    ini.WriteBool(s, "AutoCheckDigit", Barcode->GetAutoCheckDigit());
    ini.WriteInteger(s, "Angle", Barcode->GetAngle());
    ini.WriteBool(s, "AutoInc", Barcode->GetAutoInc());
    ini.WriteInteger(s, "AutoIncFrom", Barcode->GetAutoIncFrom());
    ini.WriteInteger(s, "AutoIncTo", Barcode->GetAutoIncTo());
    // Captions, font and pen go to sections of their own, because their key names repeat or are
    // general. With the section "Barcode" they are "Barcode_Caption", "Barcode_CaptionBottom",
    // "Barcode_Font" and "Barcode_pen".
    WriteCaption(ini, s + "_Caption", Barcode->GetCaption());
    WriteCaption(ini, s + "_CaptionBottom", Barcode->GetCaptionBottom());
    ini.WriteBool(s, "DisableEditor", Barcode->GetDisableEditor());
    ini.WriteBool(s, "Ean13AddUp", Barcode->GetEan13AddUp());
    WriteFont(ini, s + "_Font", Barcode->GetFont());
    ini.WriteBool(s, "FontAutoSize", Barcode->GetFontAutoSize());
    TBarCodeHorzLines* lines = Barcode->GetHorzLines();
    ini.WriteInteger(s, "HorzLines_Color", lines->GetColor());
    ini.WriteInteger(s, "HorzLines_Style", Integer(lines->GetStyle()));
    ini.WriteInteger(s, "HorzLines_Width", lines->GetWidth());
    ini.WriteInteger(s, "HorzLines_LinesCount", lines->GetLinesCount());
    ini.WriteInteger(s, "HorzLines_Mode", Integer(lines->GetMode()));
    ini.WriteString(s, "LabelMask", Barcode->GetLabelMask());
    ini.WriteInteger(s, "LinesColor", Barcode->GetLinesColor());
    TbkPDF417* pdf = Barcode->GetPDF417();
    ini.WriteInteger(s, "PDF417_Cols", pdf->GetCols());
    // The unusual spelling of this key is repeated in LoadBarcodeFromIni. Change both together and
    // mind existing files, whose value would otherwise no longer be found.
    ini.WriteInteger(s, "PDF417_MOde", Integer(pdf->GetMode()));
    ini.WriteBool(s, "PDF417_PaintIfSmall", pdf->GetPaintIfSmall());
    ini.WriteInteger(s, "PDF417_Rows", pdf->GetRows());
    ini.WriteInteger(s, "PDF417_SecurityLevel", Integer(pdf->GetSecurityLevel()));
    ini.WriteBool(s, "PDF417_Truncated", pdf->GetTruncated());
    TQuietZone* qz = Barcode->GetQuietZone();
    // The margin indexes run left 0, top 1, right 2, bottom 3, which is not the order of the lines
    // here. PrepareSample uses the same numbering.
    ini.WriteInteger(s, "QZ_LEFT", qz->GetMargin(0));
    ini.WriteInteger(s, "QZ_RIGHT", qz->GetMargin(2));
    ini.WriteInteger(s, "QZ_BOTTOM", qz->GetMargin(3));
    ini.WriteInteger(s, "QZ_TOP", qz->GetMargin(1));
    ini.WriteInteger(s, "QZ_IndicatorSize", qz->GetIndicatorSize());
    // This key starts with "OZ", unlike its neighbours, and is read back under the same name.
    ini.WriteBool(s, "OZ_Visible", qz->GetVisible());
    ini.WriteInteger(s, "QZ_STYLE", Integer(qz->GetStyle()));
    const String pen = s + "_pen";
    ini.WriteInteger(pen, "PEN_COLOR", qz->GetPen()->GetColor());
    ini.WriteInteger(pen, "PEN_STYLE", Integer(qz->GetPen()->GetStyle()));
    ini.WriteInteger(pen, "PEN_MODE", Integer(qz->GetPen()->GetMode()));
    ini.WriteInteger(pen, "PEN_WIDTH", qz->GetPen()->GetWidth());
    ini.WriteBool(s, "Security", Barcode->GetSecurity());
    ini.WriteBool(s, "StartStopLines", Barcode->GetStartStopLines());
    ini.WriteBool(s, "Transparent", Barcode->GetTransparent());
}

void LoadBarcodeFromIni(TCustomEAN* Barcode)
{
    // Loading does not merge: for most properties a missing key sets a fixed default, so an empty
    // section resets much of the control. LabelMask, LinesColor and the pen keep their current
    // values instead.
    if (!ResolveSettingsFile(Barcode, false)) return;
    TIniFile ini(Barcode->GetIniFileName());
    const String s = Barcode->GetIniSection();
    // The type first: a type change puts the type's example in place of the text.
    Barcode->SetTypBarCode(ReadOrdinal(ini, s, "TypBarCode", bcNone, BarcodeTypeCount));
    // With no stored text an empty one is set, so the example brought in by the type change does
    // not stay.
    Barcode->SetBarCode(ini.ReadString(s, "Barcode", ""));
    Barcode->SetAutoCheckDigit(ini.ReadBool(s, "AutoCheckDigit", true));
    Barcode->SetAngle(ini.ReadInteger(s, "Angle", 0));
    Barcode->SetAutoInc(ini.ReadBool(s, "AutoInc", false));
    Barcode->SetAutoIncFrom(ini.ReadInteger(s, "AutoIncFrom", 0));
    Barcode->SetAutoIncTo(ini.ReadInteger(s, "AutoIncTo", 0));
    ReadCaption(ini, s + "_Caption", Barcode->GetCaption());
    ReadCaption(ini, s + "_CaptionBottom", Barcode->GetCaptionBottom());
    Barcode->SetDisableEditor(ini.ReadBool(s, "DisableEditor", false));
    Barcode->SetEan13AddUp(ini.ReadBool(s, "Ean13AddUp", true));
    ReadFont(ini, s + "_Font", Barcode->GetFont());
    Barcode->SetFontAutoSize(ini.ReadBool(s, "FontAutoSize", true));
    TBarCodeHorzLines* lines = Barcode->GetHorzLines();
    lines->SetColor(ini.ReadInteger(s, "HorzLines_Color", 0));
    // The count is the ordinal of the last accepted value plus one, so psInsideFrame itself still
    // passes and anything beyond it becomes psSolid. The other enumerations below are limited the
    // same way.
    lines->SetStyle(ReadOrdinal(ini, s, "HorzLines_Style", psSolid, Integer(psInsideFrame) + 1));
    lines->SetWidth(ini.ReadInteger(s, "HorzLines_Width", 1));
    lines->SetLinesCount(ini.ReadInteger(s, "HorzLines_LinesCount", 0));
    lines->SetMode(ReadOrdinal(ini, s, "HorzLines_Mode", pmBlack, Integer(pmNotXor) + 1));
    // The current value is the default here, so a file without the key leaves the mask alone; the
    // next line does the same for the colour.
    Barcode->SetLabelMask(ini.ReadString(s, "LabelMask", Barcode->GetLabelMask()));
    Barcode->SetLinesColor(ini.ReadInteger(s, "LinesColor", Barcode->GetLinesColor()));
    TbkPDF417* pdf = Barcode->GetPDF417();
    pdf->SetCols(ini.ReadInteger(s, "PDF417_Cols", 1));
    pdf->SetMode(ReadOrdinal(ini, s, "PDF417_MOde", bkPDF417Alphanumeric, Integer(bkPDF417AutoCode) + 1));
    pdf->SetPaintIfSmall(ini.ReadBool(s, "PDF417_PaintIfSmall", true));
    pdf->SetRows(ini.ReadInteger(s, "PDF417_Rows", 1));
    pdf->SetSecurityLevel(ReadOrdinal(ini, s, "PDF417_SecurityLevel", bkPDF417AutoEC, Integer(bkPDF417Error8) + 1));
    pdf->SetTruncated(ini.ReadBool(s, "PDF417_Truncated", false));
    TQuietZone* qz = Barcode->GetQuietZone();
    qz->SetMargin(0, ini.ReadInteger(s, "QZ_LEFT", 0));
    qz->SetMargin(2, ini.ReadInteger(s, "QZ_RIGHT", 0));
    qz->SetMargin(3, ini.ReadInteger(s, "QZ_BOTTOM", 0));
    qz->SetMargin(1, ini.ReadInteger(s, "QZ_TOP", 0));
    qz->SetIndicatorSize(ini.ReadInteger(s, "QZ_IndicatorSize", 0));
    qz->SetVisible(ini.ReadBool(s, "OZ_Visible", false));
    qz->SetStyle(ReadOrdinal(ini, s, "QZ_STYLE", qzNone, Integer(qzRectangle) + 1));
    // A missing pen key leaves that part of the pen as it is.
    const String pen = s + "_pen";
    TPen* qzPen = qz->GetPen();
    qzPen->SetColor(ini.ReadInteger(pen, "PEN_COLOR", qzPen->GetColor()));
    // Since the default is the current style, an ordinal out of range leaves the pen's style as it
    // is too, just like a missing key.
    qzPen->SetStyle(ReadOrdinal(ini, pen, "PEN_STYLE", qzPen->GetStyle(), Integer(psInsideFrame) + 1));
    qzPen->SetMode(ReadOrdinal(ini, pen, "PEN_MODE", qzPen->GetMode(), Integer(pmNotXor) + 1));
    qzPen->SetWidth(ini.ReadInteger(pen, "PEN_WIDTH", qzPen->GetWidth()));
    Barcode->SetSecurity(ini.ReadBool(s, "Security", true));
    Barcode->SetStartStopLines(ini.ReadBool(s, "StartStopLines", true));
    Barcode->SetTransparent(ini.ReadBool(s, "Transparent", true));
}

// ---- pictures ----

void TCustomEAN::SaveToBmp(const String& FileName)
{
    const String name = TargetName(FileName, "Bitmap file|*.bmp", "bmp");
    // An empty name means the dialog was cancelled. The temporary bitmap lives until the end of
    // this statement, long enough to be saved.
    if (!name.empty()) PaintToBitmap(this)->SaveToFile(name);
}

void TCustomEAN::SaveToWmf(const String& FileName)
{
    const String name = TargetName(FileName, "Windows metafile|*.wmf", "wmf");
    // The picture is replayed as drawing commands, not pixels, so it does not go through
    // PaintToBitmap.
    if (!name.empty()) WriteMetafile(this, name, false);
}

void TCustomEAN::SaveToEmf(const String& FileName)
{
    const String name = TargetName(FileName, "Enhanced metafile|*.emf", "emf");
    if (!name.empty()) WriteMetafile(this, name, true);
}

void TCustomEAN::SaveToGif(const String& FileName)
{
    const String name = TargetName(FileName, "GIF file|*.gif", "gif");
    if (name.empty()) return;
    TGIFImage gif;
    // The bitmap is freed at the end of this statement, so the GIF has to take over the picture
    // here and the file is written from the GIF's own data.
    gif.Assign(PaintToBitmap(this).get());
    gif.SaveToFile(name);
}

void TCustomEAN::SaveToJpg(const String& FileName)
{
    const String name = TargetName(FileName, "JPEG file|*.jpg", "jpg");
    if (name.empty()) return;
    TJPEGImage jpeg;
    jpeg.Assign(PaintToBitmap(this).get());
    jpeg.SaveToFile(name);
}

void TCustomEAN::SaveToFile(const String& FileName)
{
    // The name is settled once, here. A name typed without an extension gets "bmp" from the dialog
    // and is then saved as a bitmap.
    const String name = TargetName(
        FileName, "Bitmap file|*.bmp|Windows metafile|*.wmf|Enhanced metafile|*.emf|GIF file|*.gif|JPEG file|*.jpg|",
        "bmp");
    // Upper case makes the comparison independent of how the extension is typed; the HTML export
    // depends on this, as it passes names such as "x.Jpg".
    const String ext = UpperExt(name);
    // The extension alone selects the format. An empty name after a cancelled dialog, or an
    // extension not in this chain, matches no branch and nothing is written.
    if (ext == ".BMP") SaveToBmp(name);
    else if (ext == ".WMF") SaveToWmf(name);
    else if (ext == ".EMF") SaveToEmf(name);
    else if (ext == ".GIF") SaveToGif(name);
    else if (ext == ".JPG") SaveToJpg(name);
}

// No dialog is shown here: an empty name puts the picture on the clipboard. For a file, ".emf" in
// any case selects the enhanced format and any other extension the plain one.
void TCustomEAN::SaveToMetafile(const String& FileName) { WriteMetafile(this, FileName, UpperExt(FileName) == ".EMF"); }

String PromptSaveFileName(const String& Filter, const String& DefaultExt)
{
    TSaveDialog dialog(nullptr);
    dialog.SetFilter(Filter);
    dialog.SetDefaultExt(DefaultExt);
    // The overwrite question is added to the options the dialog already has, which a newly built
    // set would drop.
    TOpenOptions options = dialog.GetOptions();
    options.Include(ofOverwritePrompt);
    dialog.SetOptions(options);
    // An empty string stands for a cancelled dialog, and the callers test for it.
    return dialog.Execute() ? dialog.GetFileName() : String();
}

// ---- type look-ups ----

TBarCodeInfo GetTypeInfoOfBarcode(TCustomEAN* Barcode)
{
    // The text is passed with the type, so the look-up works on what the control holds now.
    return GetBarcodeTypeInfo(Barcode->GetTypBarCode(), Barcode->GetBarCode());
}

String GetTypeEnumName(TCustomEAN* Barcode)
{
    // The result is the enumerator's name as written in the source. The HTML export builds picture
    // file names from it, so renaming an enumerator renames its pictures.
    return GetEnumName(TypeInfoOf<TTypBarCode>(), Integer(Barcode->GetTypBarCode()));
}

// ---- HTML list ----

String BarcodeImageExtension(Integer ImageFormat)
{
    // The position is the format number: 0 is ".Bmp" and 4 is ".Gif". Each entry needs a branch in
    // SaveToFile, and raising BarcodeImageFormatCount without adding an entry would leave a null
    // pointer at the end.
    static const char* const extensions[BarcodeImageFormatCount] = {".Bmp", ".Wmf", ".Emf", ".Jpg", ".Gif"};
    if (ImageFormat < 0 || ImageFormat >= BarcodeImageFormatCount)
        throw Exception(Format("Unknown picture format %d", {ImageFormat}));
    return extensions[ImageFormat];
}

namespace {

// The samples of the HTML list are drawn in whole pixels per module and keep a tenth of
// their width free at the left and at the right: the quiet zone a reader needs around a
// symbol.
constexpr Integer kSampleMarginPercent = 10;

void PrepareSample(TCustomEAN* Sample)
{
    Sample->SetSecurity(true);
    TQuietZone* zone = Sample->GetQuietZone();
    zone->SetVisible(true);
    zone->SetStyle(qzNone);
    zone->SetIndicatorSize(0);
    // Left and right use the constant that SampleWidth calculates with; different margins here
    // would leave the symbol less room than was planned.
    zone->SetMargin(0, kSampleMarginPercent);
    zone->SetMargin(2, kSampleMarginPercent);
}

// The width shared by the pictures of a type's texts: two pixels per module of the widest
// symbol between the margins, and at least 200 pixels, so that a short symbol keeps
// margins of 20 pixels and a type that draws no symbol has room for the text it shows.
Integer SampleWidth(TCustomEAN* Sample, std::initializer_list<String> Texts)
{
    // The encoded text has one character per module, so its length is the symbol's width in
    // modules. The sample must already have its type set, as the encoding depends on it.
    Integer modules = Sample->MinimalWidth();
    for (const String& text : Texts) modules = std::max<Integer>(modules, Integer(Sample->EncodeBarcode(text).size()));
    const Integer between = 100 - 2 * kSampleMarginPercent;
    // Adding between - 1 rounds the division up, and two spare pixels follow. For 95 modules:
    // (19000 + 79) / 80 = 238, plus 2 gives 240; margins of 24 on each side leave 192 pixels for
    // the 190 needed. For 50 modules the sum gives 127, so the minimum of 200 applies.
    return std::max<Integer>(200, (2 * modules * 100 + between - 1) / between + 2);
}

} // namespace

void ExportBarcodeTypesHtml(TCustomEAN* Barcode, const String& FileName, Integer ImageFormat)
{
    // An unknown format throws here, before a folder or picture has been created.
    const String ext = BarcodeImageExtension(ImageFormat);
    const String title = "List of barcode types supported by EAN library.";
    // The types and texts are tried on a separate control, so the caller's Barcode keeps its own.
    std::unique_ptr<TEan> sample(new TEan(Barcode));
    PrepareSample(sample.get());
    TStringList html;
    html.Add("<HTML>");
    html.Add("<HEAD>");
    html.Add(Format("<META NAME=DESCRIPTION CONTENT=\"%s\">", {title}));
    String keywords = "barcode,bar code,EAN,UPC,ISBN,PDF417,label,symbology,retail";
    for (int t = 0; t < BarcodeTypeCount; ++t) {
        String description = GetBarcodeTypeInfo(TTypBarCode(t)).Description;
        // The keywords form a comma-separated list, so brackets in a description become
        // separators: "A (B)" turns into "A ,B,".
        for (char& c : description)
            if (c == '(' || c == ')') c = ',';
        keywords += "," + description;
    }
    html.Add(Format("<META NAME=KEYWORDS CONTENT=\"%s\">", {keywords}));
    html.Add("<TITLE>" + title + "</TITLE>");
    html.Add("</HEAD>");
    html.Add("<BODY><H2 align=center>" + title + "</H2><HR><BR>");
    const String folder = ExtractFilePath(FileName);
    // A bare file name has no folder part; then there is nothing to create and the pictures go to
    // the current folder, like the page.
    if (!folder.empty()) ForceDirectories(folder);
    auto row = [&](const String& label, const String& value) {
        html.Add(Format("<TR><TD><B>%s</B></TD><TD colspan=2>%s</TD></TR>", {label, value}));
    };
    // Writes the sample with the text and returns the picture's file name (without folder).
    auto picture = [&](const String& suffix, const String& text) {
        // The type and bounds must be set before this is called. SaveToFile picks the format from
        // the extension in the name, and as the name is not empty, no dialog interrupts the
        // export.
        sample->SetBarCode(text);
        const String name = GetTypeEnumName(sample.get()) + suffix + ext;
        sample->SaveToFile(folder + name);
        return name;
    };
    for (int t = 0; t < BarcodeTypeCount; ++t) {
        // The type change puts the type's example into the sample, and that example is read below
        // as the text to draw. The information is therefore fetched after it.
        sample->SetTypBarCode(TTypBarCode(t));
        const TBarCodeInfo info = GetTypeInfoOfBarcode(sample.get());
        const String text = sample->GetBarCode();
        // A type with a supplement gets three pictures, and the width is taken from the widest of
        // their texts so that they share one size. These texts must match those drawn further
        // down.
        const Integer width = info.Supplement ? SampleWidth(sample.get(), {text, text + " 12", text + " 12345"})
                                              : SampleWidth(sample.get(), {text});
        // The bounds come before the first picture, because the pictures take their size from the
        // control.
        sample->SetBounds(0, 0, width, 70);
        html.Add("<BR><BR><BR><BR><TABLE cols=3 rules=NONE border=0 width=\"100%\"><TR><TH colspan=3 color=yellow><H3>" +
                 info.Name + "</H3></TD></TR>");
        if (!info.Description.empty()) row("Description", info.Description);
        if (info.Supplement) row("Supplement", "2 or 5 digits");
        row("Charset", sample->GetCharsetDisplay());
        // A family of bcNone, an empty country and a year of 0 mean that there is nothing to show,
        // and the row is left out.
        if (info.Family != bcNone) row("Barcode family", GetBarcodeTypeInfo(info.Family).Description);
        if (!info.Country.empty()) row("Country", info.Country);
        if (info.Year != 0) row("Year", IntToStr(info.Year));
        // The size is read back from the control, so the page states the size the pictures really
        // have.
        const Integer w = sample->GetWidth(), h = sample->GetHeight();
        if (info.Supplement) {
            html.Add("<TR>");
            // The three cells fill the table's three columns. The suffix keeps the file names
            // apart, since they share the type's name: "", "_2" and "_5".
            for (auto [suffix, addOn] : {std::pair<const char*, const char*>{"", ""}, {"_2", " 12"}, {"_5", " 12345"}}) {
                const String name = picture(suffix, text + addOn);
                html.Add(Format("<TD align=center><IMG src=\"%s\" width=%d height=%d></TD>", {name, w, h}));
            }
            html.Add("</TR>");
            // Takes the last add-on off again, leaving the sample with the plain example.
            sample->SetBarCode(text);
        } else {
            // A single picture spans the three columns and needs no suffix.
            const String name = picture("", text);
            html.Add(Format("<TR><TD colspan=3 align=center><BR><IMG src=\"%s\" width=%d height=%d alt=\"%s\" border=0></TD></TR>",
                            {name, w, h, info.Description}));
        }
        html.Add("</TABLE>");
    }
    html.Add("<HR>");
    html.Add("</BODY></HTML>");
    // The page is written last, after its pictures. It refers to them by name without a folder, so
    // page and pictures have to stay together when moved.
    html.SaveToFile(FileName);
}
