// The script unit Graphics: fonts, pens and brushes, drawing on a canvas, pictures and
// their members, the constants.
#include "UnitTesting.h"

#include "interp/units/UnitSupport.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Metafile.h"
#include "platform/ui/Clipbrd.h"

namespace {

// A canvas on a recording device context, named Canvas in the scripts.
class GraphicsUnit : public ScriptUnitTest {
protected:
    void SetUp() override
    {
        ScriptUnitTest::SetUp();
        dc_ = plat::CreateRecordingDC(40, 30);
        canvas_.SetHandle(dc_);
        Expose("Canvas", &canvas_);
    }
    void TearDown() override
    {
        canvas_.SetHandle(nullptr);
        DeleteDC(dc_);
        ScriptUnitTest::TearDown();
    }
    // The calls the canvas made since the last look, but its selections and settings.
    Lines Drawn()
    {
        Lines calls;
        for (const plat::DrawCall& c : plat::RecordedCalls(dc_))
            if (c.name.rfind("Select", 0) != 0 && c.name.rfind("Set", 0) != 0)
                calls.push_back(c.ToString());
        plat::ClearRecordedCalls(dc_);
        return calls;
    }

    HDC dc_ = nullptr;
    TCanvas canvas_;
};

TEST_F(GraphicsUnit, ConstantsAreTheOrdinalsOfTheEnumerations)
{
    ExpectShown({
        {"fsUnderline", "Integer:2"}, {"fpFixed", "Integer:2"},   {"psInsideFrame", "Integer:6"},
        {"pmNotXor", "Integer:15"},   {"bsDiagCross", "Integer:7"}, {"fsBorder", "Integer:1"},
        {"fmWinding", "Integer:1"},   {"csBrushValid", "Integer:3"}, {"psEnding", "Integer:2"},
        {"bmDDB", "Integer:1"},       {"pf24bit", "Integer:6"},    {"pfCustom", "Integer:8"},
        {"tmFixed", "Integer:1"},
    });
}

// Published properties read as 32-bit integers; the members only the unit serves keep
// their narrow kinds.
TEST_F(GraphicsUnit, FontsPensAndBrushes)
{
    EXPECT_EQ(Logged("var F: TFont; P: TPen; B: TBrush; begin F := TFont.Create; P := TPen.Create;\n"
                     "B := TBrush.Create; F.Style := [fsBold, fsUnderline]; F.Pitch := fpFixed; F.Name := 'Arial';\n"
                     "F.Size := 12; Log(F.Style, F.Pitch, F.Charset, F.Name, F.Height);\n"
                     "F.Style := [fsItalic]; Log(F.Style); P.Mode := pmXor; P.Width := 3; Log(P.Mode, P.Style, P.Width);\n"
                     "B.Style := bsCross; B.Color := 255; Log(B.Style, B.Color, B.Bitmap);\n"
                     "P.Color := B.Color; Log(P.Color); F.Free; P.Free; B.Free end."),
              (Lines{"Set:[0,2]", "Integer:2", "Integer:1", "String:Arial", "Integer:-16", "Set:[1]", "Integer:14", "Integer:0", "Integer:3", "Integer:6", "Integer:255", "Object:nil",
                     "Integer:255"}));
    // A font's Style holds 8 bits: a written set keeps those.
    EXPECT_EQ(Logged("var F: TFont; begin F := TFont.Create; F.Style := [9]; Log(F.Style); F.Style := [fsStrikeOut, 7];\n"
                     "Log(F.Style); F.Style := [fsBold, 9]; Log(F.Style); Canvas.Font.Style := [9, 31];\n"
                     "Log(Canvas.Font.Style); F.Free end."),
              (Lines{"Set:[]", "Set:[3,7]", "Set:[0]", "Set:[]"}));
    // A font copies another, a brush takes a bitmap and forgets it once it is freed.
    EXPECT_EQ(Logged("var F, G: TFont; B: TBrush; M: TBitmap; begin F := TFont.Create; G := TFont.Create;\n"
                     "F.Color := 7; G.Assign(F); Log(G.Color, G.Handle <> 0, G.PixelsPerInch);\n"
                     "B := TBrush.Create; M := TBitmap.Create; B.Bitmap := M; Log(B.Bitmap = M); M.Free;\n"
                     "Log(B.Bitmap); F.Free; G.Free; B.Free end."),
              (Lines{"Integer:7", "Boolean:True", "Integer:96", "Boolean:True", "Object:nil"}));
    ExpectRaised({
        {"program P; var F: TFont; P: TPen; begin F := TFont.Create; P := TPen.Create;\n"
         "try F.Assign(P) finally F.Free; P.Free end end.",
         "EConvertError: Cannot assign a TPen to a TFont"},
        {"program P; var F: TFont; L: TList; begin F := TFont.Create; L := TList.Create;\n"
         "try F.Assign(L) finally F.Free; L.Free end end.",
         "EInvalidCast: Invalid class typecast"},
        {"program P; var B: TBrush; F: TFont; begin B := TBrush.Create; F := TFont.Create;\n"
         "try B.Bitmap := F finally B.Free; F.Free end end.",
         "EInvalidCast: Invalid class typecast"},
        {"program P; var F: TFont; begin F := TFont.Create; try F.Handle := 12345 finally F.Free end end.",
         "EInvalidGraphicOperation: Invalid font handle"},
    });
}

TEST_F(GraphicsUnit, ScriptsDrawOnACanvas)
{
    Drawn();
    Logged("begin Canvas.Pen.Color := 255; Canvas.MoveTo(1, 2); Canvas.LineTo(10, 2);\n"
           "Canvas.Rectangle(0, 0, 5, 5); Canvas.FillRect(Rect(1, 1, 3, 3)); Canvas.TextOut(2, 3, 'ab');\n"
           "Canvas.Ellipse(0, 0, 4, 4); Canvas.RoundRect(0, 0, 8, 8, 2, 2); Canvas.FrameRect(Bounds(1, 1, 2, 2)) end.");
    // (TextOut moves the pen to the end of the text.)
    EXPECT_EQ(Drawn(), (Lines{"MoveToEx(1,2)", "LineTo(10,2)", "Rectangle(0,0,5,5)", "FillRect(1,1,3,3,16777215)",
                              "ExtTextOut(2,3,0,0,0,0,0,'ab')", "MoveToEx(15,3)", "Ellipse(0,0,4,4,0,0,0,0)",
                              "RoundRect(0,0,8,8,2,2)", "FrameRect(1,1,3,3,16777215)"}));
    // The pen position is a copy: changing it moves nothing until it is assigned back.
    EXPECT_EQ(Logged("var P: TPoint; begin Canvas.MoveTo(4, 5); P := Canvas.PenPos; P.X := 9; Log(Canvas.PenPos);\n"
                     "Canvas.PenPos := P; Log(Canvas.PenPos, Canvas.TextWidth('') = 0, Canvas.LockCount) end."),
              (Lines{"Record:TPoint(4,5)", "Record:TPoint(9,5)", "Boolean:True", "Integer:0"}));
    EXPECT_EQ(Shown("Canvas.Handle"), "Integer:" + IntToStr(pasunit::HandleToScript(dc_)));
    Drawn();
    // Members the unit does not serve, and arguments of the wrong kind, draw nothing.
    ExpectRaised({
        {"Canvas.Polygon(nil)", "2: Internal interpreter error: TCanvas.Polygon not implemented"},
        {"Canvas.Polyline(0)", "2: Internal interpreter error: TCanvas.Polyline not implemented"},
        {"Canvas.TextExtent('x')", "2: Internal interpreter error: TCanvas.TextExtent not implemented"},
        {"program P; var F: TFont; begin F := TFont.Create;\n"
         "try Canvas.BrushCopy(Rect(0, 0, 1, 1), F, Rect(0, 0, 1, 1), 0) finally F.Free end end.",
         "EInvalidCast: Invalid class typecast"},
        {"Canvas.Draw(0, 0, 'picture')", "53: Type mistmatch"},
        {"Canvas.Draw(0, 0, 12345)", "53: Type mistmatch"},
        {"Canvas.FillRect(5)", "109: Record, object or class type required"},
        {"Canvas.FillRect(Point(1, 2))", "183: Incompatible types: 'TPoint' and 'TRect'"},
        {"Canvas.FloodFill(1, 1, 0, 2)", "ERangeError: TFillStyle has the values 0 to 1, not 2"},
        // The canvas's own objects copy what they are given: another class fails as that copy.
        {"program P; var F: TFont; begin F := TFont.Create; try Canvas.Brush := F finally F.Free end end.",
         "EConvertError: Cannot assign a TFont to a TBrush"},
        {"program P; var P: TPen; begin P := TPen.Create; try Canvas.Font := P finally P.Free end end.",
         "EConvertError: Cannot assign a TPen to a TFont"},
        {"program P; begin Canvas.ClipRect := Rect(0, 0, 1, 1) end.", "104: Undeclared Identifier 'ClipRect'"},
        {"program P; begin Canvas.LockCount := 1 end.", "104: Undeclared Identifier 'LockCount'"},
        {"Canvas.Arc(1, 2, 3)", "182: Not enough parameters"},
    });
    EXPECT_EQ(Drawn(), Lines{});
}

// Bitmaps, pictures, metafiles and icons: the members served by the unit, which answer
// in their narrow kinds, and the ones it leaves out.
// A canvas, font, pen, brush or graphic belongs to the object that made it: a script's
// Free of one is refused and the owner goes on using it and frees it itself.
TEST_F(GraphicsUnit, FreeRefusesWhatAnotherObjectOwns)
{
    const String bitmap = "program P; var B: TBitmap; begin B := TBitmap.Create; B.Width := 4; B.Height := 4;\n"
                          "try ";
    const String end = "\nfinally B.Canvas.TextOut(0, 0, 'x'); B.Free end end.";
    ExpectRaised({
        {bitmap + "B.Canvas.Free" + end, "7: Access denied to 'TCanvas.Free'"},
        {bitmap + "B.Canvas.Font.Free" + end, "7: Access denied to 'TFont.Free'"},
        {bitmap + "B.Canvas.Pen.Free" + end, "7: Access denied to 'TPen.Free'"},
        {bitmap + "B.Canvas.Brush.Free" + end, "7: Access denied to 'TBrush.Free'"},
        {"program P; var P: TPicture; begin P := TPicture.Create; try P.Bitmap.Width := 2; P.Graphic.Free\n"
         "finally Log(P.Graphic.Width); P.Free end end.",
         "7: Access denied to 'TBitmap.Free'"},
        {"program P; begin Canvas.Font.Free end.", "7: Access denied to 'TFont.Free'"},
    });
    // What the script made is its own to free.
    EXPECT_EQ(Logged("var F: TFont; B: TBitmap; P: TPicture; begin F := TFont.Create; F.Free; B := TBitmap.Create;\n"
                     "B.Free; P := TPicture.Create; P.Free; Log(F, B, P) end."),
              (Lines{"Object:nil", "Object:nil", "Object:nil"}));
}

// A handle number that names no live handle (never given, or gone with its picture) is
// refused with the framework's error, and the object keeps what it holds.
TEST_F(GraphicsUnit, HandleNumbersNamingNoHandleAreRefused)
{
    const std::pair<const char*, const char*> members[] = {
        {"C.Handle", "Invalid bitmap handle"},
        {"C.Palette", "Invalid palette handle"},
        {"C.Canvas.Handle", "Invalid canvas handle"},
    };
    for (const auto& [member, error] : members)
        for (const char* number : {"99999", "H"})
            EXPECT_EQ(Logged(String("var B, C: TBitmap; H: Integer; begin B := TBitmap.Create; B.Width := 2;\n"
                                    "B.Height := 2; H := B.ReleaseHandle; B.Free; C := TBitmap.Create; C.Width := 5;\n"
                                    "C.Height := 5; try ") +
                             member + " := " + number +
                             " except on E: Exception do Log(E.ClassName, E.Message) end;\n"
                             "Log(C.Width, C.Empty); C.Free end."),
                      (Lines{"String:EInvalidGraphicOperation", String("String:") + error, "Integer:5", "Boolean:False"}))
                << member << " := " << number;
    ExpectRaised({
        {"program P; var I: TIcon; begin I := TIcon.Create; try I.Handle := 99999 finally I.Free end end.",
         "EInvalidGraphicOperation: Invalid icon handle"},
        {"program P; var M: TMetafile; begin M := TMetafile.Create; try M.Handle := 99999 finally M.Free end end.",
         "EInvalidGraphic: Invalid metafile handle"},
    });
    EXPECT_EQ(Logged("var C: TBitmap; begin C := TBitmap.Create; C.Width := 5; C.Height := 5; C.Handle := 0;\n"
                     "Log(C.Empty); C.Free end."),
              Lines{"Boolean:True"});
}

TEST_F(GraphicsUnit, Pictures)
{
    EXPECT_EQ(Logged("var B: TBitmap; P: TPicture; S: TMemoryStream; begin B := TBitmap.Create; Log(B.Empty);\n"
                     "B.Width := 4; B.Height := 3; B.PixelFormat := pf24bit; Log(B.PixelFormat, B.HandleType, B.Monochrome);\n"
                     "B.Canvas.Brush.Color := 255; B.Canvas.FillRect(Rect(0, 0, 4, 3)); B.TransparentMode := tmFixed;\n"
                     "B.TransparentColor := 255;\n"
                     "Log(B.TransparentMode, B.TransparentColor, B.ScanLine(2) <> nil, B.Handle <> 0);\n"
                     "P := TPicture.Create; P.Bitmap := B; Log(P.Width, P.Height, P.Graphic.ClassName);\n"
                     "Log(VarType(P.PictureAdapter), P.PictureAdapter = nil);\n"
                     "S := TMemoryStream.Create; B.SaveToStream(S); S.Position := 0; P.Bitmap.Width := 1;\n"
                     "P.Bitmap.LoadFromStream(S); Log(P.Width, P.Bitmap.PixelFormat, TPicture.SupportsClipboardFormat(12345));\n"
                     "B.Free; P.Free; S.Free end."),
              (Lines{"Boolean:True", "Byte:6", "Byte:0", "Boolean:False", "Byte:1", "Integer:255", "Boolean:True",
                     "Boolean:True", "Integer:4", "Integer:3", "String:TBitmap", "Word:13", "Boolean:True", "Integer:4", "Byte:6",
                     "Boolean:False"}));
    EXPECT_EQ(Logged("var M: TMetafile; I: TIcon; begin M := TMetafile.Create; M.Width := 10; M.Height := 5;\n"
                     "M.Inch := 96; Log(M.Empty, M.Inch, M.Enhanced, M.MMWidth > 0, M.Transparent);\n"
                     "I := TIcon.Create; Log(I.Empty, I.Transparent, I.ClassParent = TGraphic);\n"
                     "M.Free; I.Free end."),
              (Lines{"Boolean:True", "Word:96", "Boolean:True", "Boolean:True", "Boolean:False", "Boolean:True",
                     "Boolean:True", "Boolean:True"}));
    ExpectRaised({
        {"program P; var B: TBitmap; begin B := TBitmap.Create; try B.PixelFormat := 9 finally B.Free end end.",
         "ERangeError: TPixelFormat has the values 0 to 8, not 9"},
        {"program P; var B: TBitmap; begin B := TBitmap.Create; try B.ScanLine(0) finally B.Free end end.",
         "EInvalidGraphicOperation: Scan line index out of range"},
        {"program P; var B: TBitmap; begin B := TBitmap.Create; try B.LoadFromStream(nil) finally B.Free end end.",
         "EAccessViolation: Access violation: 'LoadFromStream' needs a TStream, not nil"},
        {"program P; var B: TBitmap; begin B := TBitmap.Create; try B.MaskHandle := 0 finally B.Free end end.",
         "104: Undeclared Identifier 'MaskHandle'"},
        {"program P; var P: TPicture; begin P := TPicture.Create; try P.Width := 3 finally P.Free end end.",
         "104: Undeclared Identifier 'Width'"},
        {"program P; var P: TPicture; begin P := TPicture.Create; try P.PictureAdapter := nil finally P.Free end end.",
         "2: Internal interpreter error: TPicture.PictureAdapter not implemented"},
        {"TGraphic.Create", "104: Undeclared Identifier 'Create'"},   // the class is abstract
    });
}

// A picture answers for the formats it loads from the clipboard: the bitmap format and
// the platform's picture format, asked of the class or of a picture.
TEST_F(GraphicsUnit, PicturesSupportTheFormatsTheyLoad)
{
    const std::pair<Integer, const char*> formats[] = {
        {Integer(CF_BITMAP), "Boolean:True"}, {Integer(CF_PICTURE), "Boolean:True"}, {12345, "Boolean:False"}};
    for (const auto& [format, answer] : formats) {
        EXPECT_EQ(Shown("TPicture.SupportsClipboardFormat(" + IntToStr(format) + ")"), answer) << format;
        EXPECT_EQ(Logged("var P: TPicture; begin P := TPicture.Create; Log(P.SupportsClipboardFormat(" +
                         IntToStr(format) + ")); P.Free end."),
                  Lines{answer})
            << format;
    }
}

// Pictures in the clipboard's picture formats: a bitmap as CF_BITMAP, other pictures as
// the platform's picture format; the three outputs come back in the script's variables,
// and what one picture saves another loads. The data saved lives as long as the picture
// that saved it.
TEST_F(GraphicsUnit, PicturesGoIntoTheClipboardsPictureFormats)
{
    // The data handle a script logged as "Integer:<number>".
    auto handleOf = [](const String& logged) { return pasunit::ScriptToHandle(StrToInt(logged.substr(8))); };
    TBitmap source, target;
    source.SetSize(6, 4);
    source.GetCanvas()->GetBrush()->SetColor(clWhite);
    source.GetCanvas()->FillRect(TRect{0, 0, 6, 4});
    source.GetCanvas()->GetBrush()->SetColor(clRed);
    source.GetCanvas()->FillRect(TRect{0, 0, 3, 4});
    Expose("Source", &source);
    Expose("Target", &target);
    // The format goes into the low half of the first variable, which keeps its high half.
    const Lines bitmapRun = Logged("var F, D, Q: Integer; begin F := 65536 * 7; Q := 9;\n"
                                   "Source.SaveToClipboardFormat(F, D, Q); Log(F, D, Q);\n"
                                   "Target.LoadFromClipboardFormat(F mod 65536, D, Q); Log(Target.Width) end.");
    ASSERT_EQ(bitmapRun.size(), 4u);
    EXPECT_EQ(bitmapRun[0], "Integer:" + IntToStr(7 * 65536 + CF_BITMAP));
    EXPECT_EQ(bitmapRun[2], "Integer:0");
    EXPECT_EQ(bitmapRun[3], "Integer:6");
    ASSERT_NE(handleOf(bitmapRun[1]), nullptr);
    EXPECT_EQ(target.GetHeight(), 4);
    EXPECT_EQ(target.GetCanvas()->GetPixels(1, 1), clRed);
    EXPECT_EQ(target.GetCanvas()->GetPixels(4, 1), clWhite);

    // A drawing (a metafile holding a red box) goes as the platform's picture format; an
    // empty picture gives no format and no data.
    TMetafile drawing;
    drawing.SetWidth(10);
    drawing.SetHeight(5);
    {
        TMetafileCanvas canvas(&drawing, nullptr);
        canvas.GetBrush()->SetColor(clRed);
        canvas.FillRect(TRect{0, 0, 10, 5});
    }
    ASSERT_FALSE(drawing.GetEmpty());
    Expose("Drawing", &drawing);
    const String picture = "Integer:" + IntToStr(Integer(CF_PICTURE));
    const Lines drawingRun = Logged("var E: TMetafile; P: TPicture; F, D, Q: Integer; begin\n"
                                    "Drawing.SaveToClipboardFormat(F, D, Q); Log(F, D); P := TPicture.Create;\n"
                                    "P.LoadFromClipboardFormat(F, D, Q); Log(P.Graphic.ClassName, P.Width);\n"
                                    "P.SaveToClipboardFormat(F, D, Q); Log(F, D); E := TMetafile.Create; E.Width := 10;\n"
                                    "E.SaveToClipboardFormat(F, D, Q); Log(F, D); E.Free; P.Free end.");
    ASSERT_EQ(drawingRun.size(), 8u);
    EXPECT_EQ((Lines{drawingRun[0], drawingRun[2], drawingRun[3], drawingRun[4], drawingRun[6], drawingRun[7]}),
              (Lines{picture, "String:TMetafile", "Integer:" + IntToStr(drawing.GetWidth()), picture, "Integer:0",
                     "Integer:0"}));
    EXPECT_NE(handleOf(drawingRun[1]), nullptr);   // Drawing lives on
    EXPECT_EQ(handleOf(drawingRun[5]), nullptr);   // P is gone

    // A bitmap's new palette is marked until someone takes it into use.
    EXPECT_EQ(Logged("var B: TBitmap; begin B := TBitmap.Create; Log(B.PaletteModified); B.PaletteModified := True;\n"
                     "Log(B.PaletteModified); B.Free end."),
              (Lines{"Boolean:False", "Boolean:True"}));
    EXPECT_EQ(Raised("program P; var M: TMetafile; begin M := TMetafile.Create; try M.LoadFromClipboardFormat(14, 0, 0)\n"
                     "finally M.Free end end."),
              "EInvalidGraphic: Unsupported clipboard format");
    // The platform's picture format holds a metafile's file image here: a bitmap refuses it.
    Word format = 0;
    HANDLE data = nullptr;
    HPALETTE palette = nullptr;
    plat::SaveToClipboardFormat(&drawing, format, data, palette);
    Expose("DrawingData", Variant(pasunit::HandleToScript(data)));
    EXPECT_EQ(Raised("program P; var B: TBitmap; begin B := TBitmap.Create;\n"
                     "try B.LoadFromClipboardFormat(" + IntToStr(format) + ", DrawingData, 0) finally B.Free end end.")
                  .rfind("EInvalidGraphic: Bitmap image is not valid", 0),
              0u);
    GlobalFree(HGLOBAL(data));
}

// A script cannot free what SaveToClipboardFormat gave it: the data goes with the picture
// that saved it, and its handle then names nothing.
TEST_F(GraphicsUnit, ClipboardDataIsFreedWithThePictureThatSavedIt)
{
    const Lines run = Logged("var B, C: TBitmap; F, D, E, Q: Integer; begin B := TBitmap.Create; B.Width := 2;\n"
                             "B.Height := 2; C := TBitmap.Create; B.SaveToClipboardFormat(F, D, Q);\n"
                             "C.LoadFromClipboardFormat(F, D, Q); Log(D, C.Width); B.Free;\n"
                             "C.SaveToClipboardFormat(F, E, Q); Log(E <> D);\n"
                             "try C.LoadFromClipboardFormat(F, D, Q) except Log(ExceptObject.ClassName) end; C.Free end.");
    ASSERT_EQ(run.size(), 4u);
    EXPECT_EQ((Lines{run[1], run[2], run[3]}), (Lines{"Integer:2", "Boolean:True", "String:EInvalidGraphic"}));
    EXPECT_EQ(pasunit::ScriptToHandle(StrToInt(run[0].substr(8))), nullptr);
}

// The handles a picture lets go of are the script's, which cannot free them: each goes
// with the picture it came from, unless a picture took it as its own handle meanwhile.
TEST_F(GraphicsUnit, ReleasedHandlesGoWithTheirPictureUnlessTakenBack)
{
    TMetafile drawing;
    drawing.SetWidth(10);
    drawing.SetHeight(5);
    {
        TMetafileCanvas canvas(&drawing, nullptr);
        canvas.FillRect(TRect{0, 0, 10, 5});
    }
    Expose("Drawing", &drawing);
    const char* released = "var B: TBitmap; M: TMetafile; begin B := TBitmap.Create; B.Width := 4; B.Height := 3;\n"
                           "Log(B.ReleaseHandle <> 0, B.ReleaseMaskHandle <> 0, B.ReleasePalette); B.Free;\n"
                           "M := TMetafile.Create; M.Assign(Drawing); Log(M.ReleaseHandle <> 0); M.Free end.";
    Logged(released);   // what the first run makes once (stock objects)
    const size_t before = plat::LiveGdiHandles();
    EXPECT_EQ(Logged(released), (Lines{"Boolean:True", "Boolean:True", "Integer:0", "Boolean:True"}));
    EXPECT_EQ(plat::LiveGdiHandles(), before);

    const Lines run = Logged("var B, C: TBitmap; H: Integer; begin B := TBitmap.Create; B.Width := 4; B.Height := 3;\n"
                             "H := B.ReleaseHandle; C := TBitmap.Create; C.Handle := H; B.Free;\n"
                             "Log(H <> 0, C.Width, C.Height, C.Empty); C.Free end.");
    EXPECT_EQ(run, (Lines{"Boolean:True", "Integer:4", "Integer:3", "Boolean:False"}));
    EXPECT_EQ(plat::LiveGdiHandles(), before);
}

} // namespace
