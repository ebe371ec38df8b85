/*
 * Drives a barcode control through its two kinds of output, the settings file and the exported
 * pictures, and checks both by reading them back. The settings tests save a control to an ini file
 * in a temporary directory, then look at the raw keys or load the file into another control. The
 * export tests draw the written pictures on a white sheet and pass the pixels to a symbol reader,
 * so a picture counts as right only when it decodes to the expected text. Each test creates its
 * PlatformScope before any control, and a test that omits the file name keeps a dialog answer
 * installed while the call runs.
 */
#include "barcode/EanKodFiles.h"

#include "barcode/EanKod.h"
#include "barcode/tests/SymbolReader.h"
#include "platform/core/FileUtils.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/core/Strings.h"
#include "platform/gfx/testing/WindowsMetafileReader.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/testmain/HostileValues.h"
#include "platform/testmain/TempDir.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace {

using plat::test::PlatformScope;
using plat::test::TempDir;

// Binary mode keeps line ends and picture bytes exactly as stored, which the file comparison, the
// bitmap header reads and the number pattern rely on. A file that cannot be opened gives an empty
// string rather than an error, so callers that index into the result check its size first.
std::string ReadFile(const String& name)
{
    std::ifstream in(plat::NativePath(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The keys come back in the order ReadSection lists them, and callers compare the whole vector. An
// added, dropped, renamed or reordered key therefore fails the comparison.
std::vector<String> Keys(const String& file, const String& section)
{
    TIniFile ini(file);
    TStringList keys;
    ini.ReadSection(section, keys);
    std::vector<String> out;
    for (Integer i = 0; i < keys.GetCount(); ++i) out.push_back(keys.Get(i));
    return out;
}

// Answers the next file dialog with a name (or cancels it with an empty one).
struct FileDialogAnswer {
    explicit FileDialogAnswer(String name)
    {
        // The provider captures this, so the object has to stay where it was built for as long as
        // the provider is installed. A copy would not receive the recorded values, and its
        // destructor would restore the earlier provider too soon.
        previous = plat::SetCommonDialogProvider([name, this](TCommonDialog* dialog) {
            auto* file = dynamic_cast<TOpenDialog*>(dialog);
            // Any other kind of dialog is turned down without being recorded, so asked lists file
            // dialogs only.
            if (!file) return false;
            // Recorded before the cancel decision below, so a cancelled dialog still shows that it
            // was raised and with which extension.
            asked.push_back(file->GetDefaultExt());
            overwritePrompt = file->GetOptions().Contains(ofOverwritePrompt);
            if (name.empty()) return false;
            file->SetFileName(name);
            return true;
        });
    }
    // Puts back the provider found at construction. Answers must end in the reverse order of their
    // creation, which block scope guarantees; otherwise a provider whose object is gone could be
    // installed again.
    ~FileDialogAnswer() { plat::SetCommonDialogProvider(previous); }
    plat::CommonDialogProvider previous;
    std::vector<String> asked;
    // Holds the option of the latest file dialog. It stays false when no dialog appears, so
    // expecting true also proves that one was raised.
    bool overwritePrompt = false;
};

// A control with every stored setting away from its default.
void Customise(TEan& ean)
{
    // The type goes before the text because changing the type puts that type's example text in the
    // control, which would overwrite "TALO-42".
    ean.SetTypBarCode(bcCode39Standard);
    ean.SetBarCode("TALO-42");
    ean.SetAutoCheckDigit(false);
    ean.SetAngle(90);
    ean.SetAutoInc(true);
    ean.SetAutoIncFrom(5);
    ean.SetAutoIncTo(50);
    ean.GetCaption()->SetText("Upper");
    ean.GetCaption()->SetAlignment(taCenter);
    ean.GetCaption()->GetFont()->SetName("Courier New");
    ean.GetCaption()->GetFont()->SetStyle({fsBold, fsStrikeOut});
    ean.GetCaptionBottom()->SetVisible(false);
    ean.GetCaptionBottom()->GetFont()->SetSize(14);
    ean.GetCaptionBottom()->GetFont()->SetColor(clRed);
    ean.SetDisableEditor(true);
    ean.SetEan13AddUp(false);
    ean.GetFont()->SetStyle({fsItalic, fsUnderline});
    ean.SetFontAutoSize(false);
    ean.GetHorzLines()->SetColor(clBlue);
    ean.GetHorzLines()->SetWidth(3);
    ean.GetHorzLines()->SetLinesCount(2);
    ean.GetHorzLines()->SetMode(pmXor);
    ean.SetLabelMask("_ __ _");
    ean.SetLinesColor(clNavy);
    ean.GetPDF417()->SetCols(4);
    ean.GetPDF417()->SetMode(bkPDF417Numeric);
    ean.GetPDF417()->SetSecurityLevel(bkPDF417Error3);
    ean.GetPDF417()->SetTruncated(true);
    // The two sides get different values, 7 and 9, so a save or load that mixes them up is noticed
    // when margin 3 is expected to be 9.
    ean.GetQuietZone()->SetMargin(0, 7);
    ean.GetQuietZone()->SetMargin(3, 9);
    ean.GetQuietZone()->SetVisible(true);
    ean.GetQuietZone()->SetStyle(qzTriangel);
    ean.GetQuietZone()->GetPen()->SetColor(clGreen);
    ean.GetQuietZone()->GetPen()->SetWidth(2);
    ean.GetQuietZone()->GetPen()->SetStyle(psDot);
    ean.SetSecurity(false);
    ean.SetStartStopLines(false);
    ean.SetTransparent(false);
}

} // namespace

TEST(BarcodeSettingsFile, SavesEveryKeyInItsSectionsUnderTheirStoredNames)
{
    PlatformScope platform;
    TempDir dir("bcini");
    TEan ean(nullptr);
    ean.SetIniFileName(dir.File("b.ini"));
    SaveBarcodeToIni(&ean);
    // Saving with no section set writes the default name back into the control, and the names of
    // the other sections are built on it.
    EXPECT_EQ(ean.GetIniSection(), "Barcode");
    // The irregular spellings, such as OZ_Visible beside QZ_STYLE, belong to the stored format.
    // Tidying one up in the code would lose that value from files already saved.
    EXPECT_EQ(Keys(dir.File("b.ini"), "Barcode"),
              (std::vector<String>{"Barcode", "TypBarCode", "AutoCheckDigit", "Angle", "AutoInc", "AutoIncFrom",
                                   "AutoIncTo", "DisableEditor", "Ean13AddUp", "FontAutoSize", "HorzLines_Color",
                                   "HorzLines_Style", "HorzLines_Width", "HorzLines_LinesCount", "HorzLines_Mode",
                                   "LabelMask", "LinesColor", "PDF417_Cols", "PDF417_MOde", "PDF417_PaintIfSmall",
                                   "PDF417_Rows", "PDF417_SecurityLevel", "PDF417_Truncated", "QZ_LEFT", "QZ_RIGHT",
                                   "QZ_BOTTOM", "QZ_TOP", "QZ_IndicatorSize", "OZ_Visible", "QZ_STYLE", "Security",
                                   "StartStopLines", "Transparent"}));
    // Both captions store the same ten keys. The last five describe a font and are also the full
    // content of the Barcode_Font section.
    const std::vector<String> caption{"Visible", "Text", "AutoSize", "Alignment", "AutoCaption", "FontName",
                                      "FontSize", "FontCharSet", "FontColor", "FontStyle"};
    EXPECT_EQ(Keys(dir.File("b.ini"), "Barcode_Caption"), caption);
    EXPECT_EQ(Keys(dir.File("b.ini"), "Barcode_CaptionBottom"), caption);
    EXPECT_EQ(Keys(dir.File("b.ini"), "Barcode_Font"),
              (std::vector<String>{"FontName", "FontSize", "FontCharSet", "FontColor", "FontStyle"}));
    EXPECT_EQ(Keys(dir.File("b.ini"), "Barcode_pen"),
              (std::vector<String>{"PEN_COLOR", "PEN_STYLE", "PEN_MODE", "PEN_WIDTH"}));
    TIniFile ini(dir.File("b.ini"));
    // Flags are stored as "0" and "1". The empty default cannot be mistaken for either, so a key
    // that was not written fails here.
    EXPECT_EQ(ini.ReadString("Barcode", "Security", ""), "0");
    EXPECT_EQ(ini.ReadString("Barcode", "StartStopLines", ""), "1");
}

// A load applies every stored value; the text survives although the stored type differs
// from the loading control's (the type is applied before the text), and saving the loaded
// control again writes the same file.
TEST(BarcodeSettingsFile, ARoundTripRestoresEverySettingAndTheText)
{
    PlatformScope platform;
    TempDir dir("bcini");
    TEan original(nullptr);
    Customise(original);
    original.SetIniFileName(dir.File("a.ini"));
    // A section other than the default shows that saving and loading both honour the control's own
    // section name.
    original.SetIniSection("Till7");
    SaveBarcodeToIni(&original);

    TEan loaded(nullptr);
    // Guards the premise of the test: EAN-13 takes no letters, so "TALO-42" can come back only if
    // the load sets the type before the text. If a new control started as Code 39, the order would
    // go unproved.
    ASSERT_EQ(loaded.GetTypBarCode(), bcEan13);
    loaded.SetIniFileName(dir.File("a.ini"));
    loaded.SetIniSection("Till7");
    LoadBarcodeFromIni(&loaded);
    EXPECT_EQ(loaded.GetTypBarCode(), bcCode39Standard);
    EXPECT_EQ(loaded.GetBarCode(), "TALO-42");
    EXPECT_EQ(loaded.GetAngle(), 90);
    EXPECT_EQ(loaded.GetLabelMask(), "_ __ _");
    EXPECT_EQ(loaded.GetLinesColor(), clNavy);
    EXPECT_EQ(loaded.GetCaption()->GetFont()->GetName(), "Courier New");
    EXPECT_EQ(loaded.GetCaption()->GetFont()->GetStyle(), TFontStyles({fsBold, fsStrikeOut}));
    EXPECT_EQ(loaded.GetCaption()->GetAlignment(), taCenter);
    EXPECT_FALSE(loaded.GetCaptionBottom()->GetVisible());
    EXPECT_EQ(loaded.GetCaptionBottom()->GetFont()->GetSize(), 14);
    EXPECT_EQ(loaded.GetCaptionBottom()->GetFont()->GetColor(), clRed);
    EXPECT_EQ(loaded.GetFont()->GetStyle(), TFontStyles({fsItalic, fsUnderline}));
    EXPECT_EQ(loaded.GetHorzLines()->GetMode(), pmXor);
    EXPECT_EQ(loaded.GetPDF417()->GetMode(), bkPDF417Numeric);
    EXPECT_EQ(loaded.GetQuietZone()->GetMargin(3), 9);
    EXPECT_EQ(loaded.GetQuietZone()->GetStyle(), qzTriangel);
    EXPECT_EQ(loaded.GetQuietZone()->GetPen()->GetColor(), clGreen);
    EXPECT_EQ(loaded.GetQuietZone()->GetPen()->GetStyle(), psDot);
    EXPECT_EQ(loaded.GetQuietZone()->GetPen()->GetWidth(), 2);
    EXPECT_FALSE(loaded.GetTransparent());

    // Taken before the second save, which overwrites the same file. Comparing the bytes also
    // covers values without an expectation of their own, such as AutoIncFrom 5 and AutoIncTo 50: a
    // load that dropped them would save something else.
    const std::string first = ReadFile(dir.File("a.ini"));
    SaveBarcodeToIni(&loaded);
    EXPECT_EQ(ReadFile(dir.File("a.ini")), first);
}

TEST(BarcodeSettingsFile, APdf417FileLoadsIntoAControlWhoseModeRefusesTheTypesExample)
{
    PlatformScope platform;
    TempDir dir("bcini");
    TEan saved(nullptr);
    saved.SetTypBarCode(bcPDF417);
    saved.SetBarCode("TALO till 7");
    saved.SetTransparent(true);   // the last key: the load went to its end
    saved.SetIniFileName(dir.File("pdf.ini"));
    SaveBarcodeToIni(&saved);

    // The type is read before the mode: for a moment the example stands under the
    // numeric mode of the control loaded into.
    TEan loaded(nullptr);
    // Set while the control still has its initial type, so the refusal can only arise inside the
    // load, when the type from the file arrives first.
    loaded.GetPDF417()->SetMode(bkPDF417Numeric);
    loaded.SetIniFileName(dir.File("pdf.ini"));
    EXPECT_NO_THROW(LoadBarcodeFromIni(&loaded));
    EXPECT_EQ(loaded.GetTypBarCode(), bcPDF417);
    EXPECT_EQ(loaded.GetBarCode(), "TALO till 7");
    // The file's own mode wins in the end: the saved control kept its initial alphanumeric mode,
    // and that replaces the numeric one set above.
    EXPECT_EQ(loaded.GetPDF417()->GetMode(), bkPDF417Alphanumeric);
    EXPECT_TRUE(loaded.GetTransparent());
}

TEST(BarcodeSettingsFile, AnEmptyFileLoadsTheDefaults)
{
    PlatformScope platform;
    TempDir dir("bcini");
    { std::ofstream(plat::NativePath(dir.File("empty.ini"))); }
    TEan ean(nullptr);
    // Moves the control away from its defaults first. Otherwise a load that did nothing could
    // pass, and the values kept on purpose could not be told from defaults.
    Customise(ean);
    ean.SetIniFileName(dir.File("empty.ini"));
    LoadBarcodeFromIni(&ean);
    // The default for an absent key is not the value of a new control: a new one starts as EAN-13,
    // but a file without the type gives bcNone.
    EXPECT_EQ(ean.GetTypBarCode(), bcNone);
    EXPECT_EQ(ean.GetBarCode(), "");
    // Security shows the same difference: a new control saves it as "0", while an absent key loads
    // as true.
    EXPECT_TRUE(ean.GetSecurity());
    EXPECT_TRUE(ean.GetTransparent());
    EXPECT_EQ(ean.GetPDF417()->GetCols(), 1);
    EXPECT_EQ(ean.GetPDF417()->GetRows(), 1);
    EXPECT_TRUE(ean.GetCaption()->GetAutoCaption());
    EXPECT_EQ(ean.GetFont()->GetName(), "Arial");
    // Kept when missing: the mask, the lines colour and the quiet-zone pen.
    EXPECT_EQ(ean.GetLabelMask(), "_ __ _");
    EXPECT_EQ(ean.GetLinesColor(), clNavy);
    EXPECT_EQ(ean.GetQuietZone()->GetPen()->GetColor(), clGreen);
}

TEST(BarcodeSettingsFile, WithoutAFileNameTheDialogChoosesOrCancels)
{
    PlatformScope platform;
    TempDir dir("bcini");
    {
        FileDialogAnswer cancel("");
        TEan ean(nullptr);
        SaveBarcodeToIni(&ean);
        EXPECT_EQ(cancel.asked, std::vector<String>{"ini"});
        // A cancelled save leaves the control untouched. Even the section stays empty, although a
        // completed save would have filled it in, and the next save will ask again.
        EXPECT_EQ(ean.GetIniFileName(), "");
        EXPECT_EQ(ean.GetIniSection(), "");
    }
    {
        FileDialogAnswer choose(dir.File("chosen.ini"));
        TEan ean(nullptr);
        SaveBarcodeToIni(&ean);
        // The chosen name is kept in the control, so later saves and loads use it without a
        // dialog.
        EXPECT_EQ(ean.GetIniFileName(), dir.File("chosen.ini"));
        EXPECT_TRUE(FileExists(dir.File("chosen.ini")));
    }
}

namespace {

// A control showing an EAN-13 symbol large enough to read back.
void ReadableEan(TEan& ean)
{
    // An EAN-13 takes 103 modules here, 8 label blanks and 95 for the symbol, so 260 columns give
    // about two and a half pixels a module.
    ean.SetBounds(0, 0, 260, 110);
    // The last digit is already the right check digit: 20 + 3 x 23 = 89, and 1 more makes 90. The
    // text read back can therefore be compared with this one unchanged.
    ean.SetBarCode("4006381333931");
}

// The picture in the file drawn on a white sheet of w x h (of the picture's size when 0).
plat::test::Picture PictureOf(const String& file, Integer w = 0, Integer h = 0)
{
    TPicture picture;
    picture.LoadFromFile(file);
    // Width and height fall back separately, so a caller may fix one and take the other from the
    // picture. Draw does not scale: a larger sheet leaves white around the picture, a smaller one
    // cuts it off.
    if (w == 0) w = picture.GetWidth();
    if (h == 0) h = picture.GetHeight();
    bctest::Sheet sheet(w, h);
    sheet.Canvas()->Draw(0, 0, picture.GetGraphic());
    return sheet.Pixels();
}

// Parses the raw bytes with the test reader instead of loading them through TPicture, so the
// structure of the exported file is checked as well as its look. The sheet should match the
// control's size for the symbol to land where it was drawn.
plat::test::Picture ReplayedMetafile(const String& file, Integer w, Integer h, bool enhanced)
{
    std::string bytes = ReadFile(file);
    plat::test::WindowsMetafile parsed = plat::test::ParseWindowsMetafile(std::vector<Byte>(bytes.begin(), bytes.end()));
    // EXPECT, not ASSERT: the fatal form returns without a value and does not compile in a
    // function that returns a picture.
    EXPECT_EQ(parsed.enhanced, enhanced);
    bctest::Sheet sheet(w, h);
    plat::test::PlayWindowsMetafile(parsed, sheet.Canvas()->GetHandle());
    return sheet.Pixels();
}

} // namespace

// Every picture format decodes back to the control's text; the extension is read in any
// letter case, and any other extension writes nothing.
TEST(BarcodeExport, PicturesDecodeBackToTheText)
{
    PlatformScope platform;
    TempDir dir("bcpic");
    TEan ean(nullptr);
    ReadableEan(ean);
    ean.SetTransparent(true);  // the picture still gets the background colour
    struct Case {
        const char* name;
        int kind;  // 0 raster, 1 EMF, 2 WMF
    } cases[] = {{"a.bmp", 0}, {"b.BMP", 0}, {"c.Gif", 0}, {"d.jpg", 0}, {"e.emf", 1}, {"f.WMF", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ean.SaveToFile(dir.File(c.name));
        ASSERT_TRUE(FileExists(dir.File(c.name)));
        // The sheet has the size given by ReadableEan. Metafiles are replayed, and kind 1 must be
        // recognised as enhanced while kind 2 must not.
        plat::test::Picture pixels = c.kind == 0 ? PictureOf(dir.File(c.name), 260, 110)
                                                 : ReplayedMetafile(dir.File(c.name), 260, 110, c.kind == 1);
        bctest::ReadSymbol read = bctest::ReadBack(pixels, false);
        EXPECT_EQ(read.text, "4006381333931");
        EXPECT_EQ(read.format, "EAN-13");
        if (read.text.empty()) bctest::KeepPicture(pixels, std::string("export-") + c.name);
    }
    // An unknown extension is ignored quietly: no exception and no file under that name.
    ean.SaveToFile(dir.File("g.txt"));
    EXPECT_FALSE(FileExists(dir.File("g.txt")));
}

// A bitmap file holds the same picture for every reader: its pixels carry no opacity of
// their own (24 bits, or 32 bits with the fourth byte 0), with digits drawn or without.
TEST(BarcodeExport, BitmapFilesCarryNoOpacity)
{
    PlatformScope platform;
    TempDir dir("bcbmp");
    for (const bool labels : {true, false}) {
        SCOPED_TRACE(labels);
        TEan ean(nullptr);
        ReadableEan(ean);
        ean.SetShowLabels(labels);
        const String file = dir.File(labels ? "digits.bmp" : "bars.bmp");
        ean.SaveToBmp(file);
        const std::string bytes = ReadFile(file);
        // The file header of 14 bytes and the information header of 40 make 54, so this also makes
        // the fixed header positions below valid to read.
        ASSERT_GT(bytes.size(), 54u);
        // The step through uint8_t matters where char is signed: a byte of 0xFF would otherwise
        // widen to 0xFFFFFFFF and swamp the values it is combined with.
        const auto at = [&](size_t i) { return uint32_t(uint8_t(bytes[i])); };
        // Bitmap headers store the low byte first. Bytes 0x36, 0, 0, 0 give 54, the place where
        // the pixels begin.
        const uint32_t offset = at(10) | at(11) << 8 | at(12) << 16 | at(13) << 24;
        const uint32_t bitCount = at(28) | at(29) << 8;
        ASSERT_TRUE(bitCount == 24 || bitCount == 32) << bitCount;
        if (bitCount == 32) {
            // The fourth byte of each pixel is at offset + 3, then every four bytes: 57, 61, 65
            // for an offset of 54. Rows of 32-bit pixels need no padding, so the step stays
            // aligned across rows.
            for (size_t i = offset + 3; i < bytes.size(); i += 4) ASSERT_EQ(at(i), 0u) << "pixel " << (i - offset) / 4;
        }
        EXPECT_EQ(bctest::ReadBack(PictureOf(file), false).text, "4006381333931");
    }
}

TEST(BarcodeExport, WithoutANameTheSaveDialogAsksWithItsOverwritePrompt)
{
    PlatformScope platform;
    TempDir dir("bcpic");
    TEan ean(nullptr);
    ReadableEan(ean);
    {
        FileDialogAnswer cancel("");
        ean.SaveToEmf("");
        // The extension offered follows the format requested, and cancelling simply ends the
        // export.
        EXPECT_EQ(cancel.asked, std::vector<String>{"emf"});
        EXPECT_TRUE(cancel.overwritePrompt);
    }
    {
        FileDialogAnswer choose(dir.File("named.gif"));
        ean.SaveToGif("");
        EXPECT_EQ(choose.asked, std::vector<String>{"gif"});
        EXPECT_TRUE(FileExists(dir.File("named.gif")));
    }
}

TEST(BarcodeExport, AMetafileWithoutANameGoesToTheClipboard)
{
    PlatformScope platform;
    TEan ean(nullptr);
    ReadableEan(ean);
    // Empties the clipboard first, so a metafile left there earlier cannot satisfy the format
    // check.
    Clipboard()->Clear();
    ean.SaveToMetafile("");
    ASSERT_TRUE(Clipboard()->HasFormat(CF_ENHMETAFILE));
    bctest::Sheet sheet(260, 110);
    // The metafile is scaled into this rectangle. Using the control's own size keeps the modules
    // undistorted for the reader.
    const RECT all{0, 0, 260, 110};
    ::PlayEnhMetaFile(sheet.Canvas()->GetHandle(), HENHMETAFILE(Clipboard()->GetAsHandle(CF_ENHMETAFILE)), &all);
    EXPECT_EQ(bctest::ReadBack(sheet.Pixels(), false).text, "4006381333931");
    // Must follow the playback: the clipboard owns the metafile handle, and clearing releases it.
    Clipboard()->Clear();
}

// The HTML list names a picture for every type (three for the types with add-ons), every
// one of them written, each with a real width.
TEST(BarcodeExport, TheHtmlListReferencesOnlyPicturesThatExist)
{
    PlatformScope platform;
    TempDir dir("bchtml");
    TEan ean(nullptr);
    for (Integer format : {3, 4}) {
        SCOPED_TRACE(format);
        // Queues three answers for each export. The check after the loop demands that none is left
        // over, so the number has to change together with the dialogs the export raises.
        for (int refused = 0; refused < 3; ++refused) plat::test::AnswerNextDialog(mrOk);
        // Each format gets its own directory, so pictures from the first pass cannot stand in for
        // ones the second failed to write.
        const String page = dir.File("list" + IntToStr(format) + "/types.html");
        ExportBarcodeTypesHtml(&ean, page, format);
        const std::string html = ReadFile(page);
        EXPECT_NE(html.find("<TITLE>List of barcode types supported by EAN library.</TITLE>"), std::string::npos);
        // The groups capture the source, width and height. The source is relative to the page,
        // hence the page's path put in front of it below.
        const std::regex img("<IMG src=\"([^\"]+)\" width=(\\d+) height=(\\d+)");
        int count = 0;
        for (auto it = std::sregex_iterator(html.begin(), html.end(), img); it != std::sregex_iterator(); ++it) {
            ++count;
            const String name = (*it)[1].str();
            EXPECT_TRUE(FileExists(ExtractFilePath(page) + name)) << name;
            EXPECT_GT(std::stoi((*it)[2].str()), 20) << name;
            EXPECT_EQ((*it)[3].str(), "70");
        }
        // A lower bound, because types with add-ons contribute three pictures each. It also
        // catches a page on which the pattern matches nothing, where the loop above would check
        // nothing.
        EXPECT_GE(count, BarcodeTypeCount);
        EXPECT_NE(html.find("bcEan13_5" + std::string(BarcodeImageExtension(format))), std::string::npos);
    }
    EXPECT_EQ(plat::test::PendingAnswers(), 0);
}

// Every sample picture of the HTML list whose symbology a reader knows reads back as the
// sample's text: each has room for whole modules and a quiet zone at both sides.
TEST(BarcodeExport, TheHtmlListsSamplesReadBack)
{
    PlatformScope platform;
    TempDir dir("bchtmlread");
    TEan ean(nullptr);
    for (int refused = 0; refused < 3; ++refused) plat::test::AnswerNextDialog(mrOk);
    ExportBarcodeTypesHtml(&ean, dir.File("types.html"), 0);
    // Selects how a picture is read. Ean and EanAddOn share one reader and differ only in whether
    // an add-on is expected; Linear and Stacked have readers of their own.
    enum Reader { Ean, EanAddOn, Linear, Stacked };
    struct Case { const char* picture; Reader reader; const char* text; };
    // The texts are what a reader reports, check characters included. For Codabar the character
    // set positions of A0123+-$/:68A add up to 113, and 113 mod 16 = 1 is the digit before the
    // final A.
    const Case cases[] = {
        {"bcEan8", Ean, "12345670"},
        {"bcEan8_2", EanAddOn, "12345670 12"},
        {"bcEan13", Ean, "6925286101262"},
        {"bcEan13_5", EanAddOn, "6925286101262 12345"},
        {"bcISBN", Ean, "9788072261024"},
        {"bcISSN_2", EanAddOn, "9778072261025 12"},
        {"bcISMN_5", EanAddOn, "9798072261023 12345"},
        {"bcUPCA", Ean, "012345678905"},
        {"bcUPCE0", Ean, "01234565"},
        {"bcUPCE1_5", EanAddOn, "11234562 12345"},
        {"bcJAN8", Ean, "49123456"},
        {"bcJAN13", Ean, "4912345678904"},
        {"bcCodabar", Linear, "A0123+-$/:681A"},
        {"bcCode39Standard", Linear, "VORTALINE"},
        {"bcCode39Full", Linear, "VORTALINE"},
        {"bcCode93Standard", Linear, "VORTALINE"},
        {"bcCode93Full", Linear, "VORTALINE"},
        {"bcCode128", Linear, "VORTALINE"},
        {"bcEan128", Linear, "EAN 128"},
        {"bcPZN", Linear, "-1234562"},
        {"bc25Interleaved", Linear, "123456"},
        {"bcITF", Linear, "06925286101262"},
        {"bcUPCShipping", Linear, "12345678901231"},
        {"bcOPC", Linear, "1234567897"},
        {"bcPDF417", Stacked, "The quick brown fox jumps over the lazy dog while the till print it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        const String file = dir.File(String(c.picture) + ".Bmp");
        ASSERT_TRUE(FileExists(file));
        // Read at the picture's own size, so the quiet zones have to be inside the picture; no
        // white is added around it.
        const plat::test::Picture pic = PictureOf(file);
        const bctest::ReadSymbol read = c.reader == Linear    ? bctest::ReadBackLinear(pic)
                                        : c.reader == Stacked ? bctest::ReadBackPdf417(pic)
                                                              : bctest::ReadBack(pic, c.reader == EanAddOn);
        EXPECT_EQ(read.text, c.text);
        if (read.text != c.text) bctest::KeepPicture(pic, std::string("html-") + c.picture);
    }
    EXPECT_EQ(plat::test::PendingAnswers(), 0);
}

// Every number of a settings file given each hostile value (all of them at once, on a
// linear and on a PDF417 symbol): the file loads, a value the control cannot use held to
// what a label can show, and the symbol paints on a label; never an overflow, a loop
// without end or a font or pen of gigabytes.
TEST(BarcodeSettingsFile, EveryNumberTakesHostileValuesAndTheSymbolStillPaints)
{
    PlatformScope platform;
    TempDir dir("bcini");
    const String file = dir.File("hostile.ini");
    // Matches only lines whose whole value is an integer: Angle=90 qualifies, while the label
    // mask, the font names and "TALO-42" stay as saved. The second group keeps a carriage return,
    // so the line ends survive the replacement.
    const std::regex number("^([A-Za-z0-9_]+)=-?[0-9]+(\r?)$", std::regex::multiline);
    for (const TTypBarCode type : {bcCode39Standard, bcPDF417}) {
        TEan original(nullptr);
        Customise(original);
        original.SetTypBarCode(type);
        original.SetIniFileName(file);
        SaveBarcodeToIni(&original);
        // The unchanged text serves as the template for every value, so each round starts from a
        // complete file and not from the previous replacement.
        const std::string saved = ReadFile(file);
        for (const plat::test::HostileValue& value : plat::test::HostileValues()) {
            SCOPED_TRACE("type " + std::to_string(int(type)) + ", every number " + value.Name);
            // The equals sign after $1 also separates the group number from the digits of the
            // value, which could otherwise be read as part of it.
            std::string text = std::regex_replace(saved, number, "$1=" + std::string(value.Name) + "$2");
            // The type stays: the values are tried on its symbol.
            text = std::regex_replace(text, std::regex("^TypBarCode=.*$", std::regex::multiline),
                                      "TypBarCode=" + std::to_string(int(type)));
            // The temporary stream is destroyed at the end of the statement, which flushes and
            // closes the file before the load opens it.
            std::ofstream(plat::NativePath(file), std::ios::binary) << text;
            // A new control for each value, since a load keeps some settings when their keys are
            // absent and a reused control could carry state between rounds.
            TEan loaded(nullptr);
            loaded.SetIniFileName(file);
            LoadBarcodeFromIni(&loaded);
            TBitmap sheet;
            sheet.SetWidth(300);
            sheet.SetHeight(120);
            // No expectation follows: the round passes when both the load and the painting return
            // without an exception.
            PaintBarcode(sheet.GetCanvas(), Rect(0, 0, 300, 120), &loaded);
        }
    }
}
