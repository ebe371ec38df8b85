// Pictures (the picture record, placement, blob fields), shapes, sub-reports and the
// objects of dialog pages.
#include "ReportTesting.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/data/Fields.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Icon.h"
#include "platform/gfx/Gif.h"
#include "platform/gfx/Jpeg.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Png.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"
#include "report2/R2_utils.h"
#include "report2/engine/R2_Dataset.h"
#include "report2/objects/R2_Dialog.h"
#include "report2/objects/R2_Picture.h"
#include "report2/objects/R2_Shape.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using r2test::RecordingCanvas;
using r2test::TestReport;

namespace {

std::vector<Byte> BytesOf(TMemoryStream& Stream)
{
    // The copy covers the whole stream from its first byte, wherever its position stands, and
    // stays valid after the stream is gone.
    const auto* data = static_cast<const Byte*>(Stream.Memory());
    return {data, data + Stream.GetSize()};
}

std::vector<Byte> SavedGraphic(TGraphic* Graphic)
{
    // These are the bytes of the graphic's own format, without the kind and end fields that a
    // picture record puts before them.
    TMemoryStream stream;
    Graphic->SaveToStream(&stream);
    return BytesOf(stream);
}

// A 100 x 50 bitmap, red on the left half.
std::unique_ptr<TBitmap> SampleBitmap()
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(100, 50);
    TCanvas* canvas = bitmap->GetCanvas();
    canvas->GetBrush()->SetColor(clRed);
    canvas->FillRect(TRect{0, 0, 50, 50});
    return bitmap;
}

// A placeable Windows metafile of 100 x 50 units at 1440 per inch with only its end record.
std::vector<Byte> SampleWmf()
{
    return {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 100, 0, 50, 0, 0xA0, 0x05, 0, 0, 0, 0, 0x11, 0x22,
            1,    0,    9,    0,    0, 3, 12, 0, 0, 0, 0,   0, 3,  0, 0,    0,    0, 0, 3, 0, 0, 0, 0, 0};
}

TEST(Report2PictureRecords, EveryKindRoundTripsByteForByte)
{
    auto bitmap = SampleBitmap();
    TJPEGImage jpeg;
    jpeg.Assign(bitmap.get());
    TIcon icon;
    icon.Assign(bitmap.get());
    TMetafile wmf;
    wmf.LoadFromBytes(SampleWmf());
    // Each row pairs a graphic with the kind byte its record must carry; a null graphic stands for
    // an empty picture.
    const struct {
        TGraphic* graphic;
        Byte kind;
    } cases[] = {{nullptr, 0}, {bitmap.get(), 1}, {&wmf, 2}, {&icon, 3}, {&jpeg, 4}};
    for (const auto& c : cases) {
        TPicture picture;
        picture.SetGraphic(c.graphic);
        TMemoryStream stream;
        StreamSaveInt(&stream, 7);   // the record starts inside a stream
        StreamSavePicture(&stream, &picture);
        const std::vector<Byte> written = BytesOf(stream);
        // The leading integer takes bytes 0 to 3, so the kind byte is at 4 and the four-byte end
        // field begins at 5.
        EXPECT_EQ(written[4], c.kind);
        Integer end = 0;
        // The field starts at an odd offset, so it is copied out rather than read through an
        // Integer pointer.
        std::memcpy(&end, &written[5], 4);
        // The end is a position counted from the start of the stream, not a length: it includes
        // the four bytes written before the record.
        EXPECT_EQ(end, Integer(written.size()));
        StreamSaveInt(&stream, 8);   // and something follows it

        stream.SetPosition(4);
        TPicture loaded;
        StreamLoadPicture(&stream, &loaded);
        // Loading must stop exactly at the recorded end and leave the integer 8 behind it for the
        // next reader.
        EXPECT_EQ(stream.GetPosition(), end) << int(c.kind);
        TMemoryStream again;
        // The same four-byte prefix is needed here. Since the end field is an absolute position, a
        // record written at 0 would differ from the first one even with equal picture data.
        StreamSaveInt(&again, 7);
        StreamSavePicture(&again, &loaded);
        EXPECT_EQ(BytesOf(again), written) << int(c.kind);
    }
    // An empty picture: kind 0 and an end 5 bytes after the kind byte.
    TPicture none;
    TMemoryStream empty;
    StreamSavePicture(&empty, &none);
    // This record starts at position 0, so one kind byte and four end bytes bring the end to 5.
    EXPECT_EQ(BytesOf(empty), (std::vector<Byte>{0, 5, 0, 0, 0}));
    // The metafile is kept as it was read, and drawn as nothing.
    TPicture metafile;
    metafile.SetGraphic(&wmf);
    EXPECT_EQ(SavedGraphic(metafile.GetGraphic()), SampleWmf());
}

// A picture of a class the record has no kind for (a PNG or a GIF, taken by its content
// from a file or a blob) is stored as the bitmap it draws, and reads back as it.
TEST(Report2PictureRecords, OtherPicturesAreStoredAsTheBitmapTheyDraw)
{
    auto bitmap = SampleBitmap();
    TPNGObject png;
    png.Assign(bitmap.get());
    TGIFImage gif;
    gif.Assign(bitmap.get());
    // The casts give both list entries one common pointer type, which the loop's initializer list
    // needs.
    for (TGraphic* graphic : {static_cast<TGraphic*>(&png), static_cast<TGraphic*>(&gif)}) {
        SCOPED_TRACE(graphic->ClassName());
        TPicture picture;
        picture.SetGraphic(graphic);
        TMemoryStream stream;
        StreamSavePicture(&stream, &picture);
        stream.SetPosition(0);
        TPicture loaded;
        StreamLoadPicture(&stream, &loaded);
        // A fatal check, because the lines below use the loaded graphic.
        ASSERT_NE(dynamic_cast<TBitmap*>(loaded.GetGraphic()), nullptr);
        TBitmap original, back;
        // The expected pixels come from the PNG or GIF itself rather than from the sample bitmap,
        // so a change of colours made by the format on the way in does not count as a fault of the
        // record.
        original.Assign(graphic);
        back.Assign(loaded.GetGraphic());
        EXPECT_EQ(plat::test::Snapshot(back.GetCanvas()->GetHandle()).px,
                  plat::test::Snapshot(original.GetCanvas()->GetHandle()).px);
    }
}

TEST(Report2PictureRecords, DamagedRecordsAreRejected)
{
    // A record header is five bytes long. An end of 2 therefore points back into the header, an
    // end of 50 lies past a stream of 7 bytes, and the last row has three of the four end bytes.
    const struct {
        std::vector<Byte> bytes;
        const char* what;
    } cases[] = {
        {{1, 2, 0, 0, 0}, "an end before the data"},
        {{1, 50, 0, 0, 0, 1, 2}, "an end past the stream"},
        {{1, 7, 0, 0}, "a cut end field"},
    };
    for (const auto& c : cases) {
        TMemoryStream stream;
        stream.WriteBuffer(c.bytes.data(), Integer(c.bytes.size()));
        stream.SetPosition(0);
        TPicture picture;
        EXPECT_THROW(StreamLoadPicture(&stream, &picture), EReadError) << c.what;
    }
    // Data the graphic cannot read: the picture stays empty, the stream is at the end.
    TMemoryStream stream;
    // The kind says JPEG, and the end is 9: five header bytes plus the four letters of data. The
    // tenth byte belongs to whatever follows the record and must stay unread.
    const Byte junk[] = {4, 9, 0, 0, 0, 'j', 'u', 'n', 'k', 0xEE};
    stream.WriteBuffer(junk, sizeof junk);
    stream.SetPosition(0);
    TPicture picture;
    EXPECT_THROW(StreamLoadPicture(&stream, &picture), EInvalidGraphic);
    // The stream stands at the record's end even though loading threw, so a caller that catches
    // the error can go on with the data behind the picture.
    EXPECT_EQ(stream.GetPosition(), 9);
    EXPECT_EQ(picture.GetGraphic(), nullptr);
}

TEST(Report2Pictures, ThePictureRectangleKeepsTheRatio)
{
    TestReport t;
    t.Report->OutputMode = 2;
    auto* view = t.Add<TR2PictureView>(10, 10, 199, 199);   // DrawRect 200 x 200
    // The bitmap is a temporary that dies at the end of this statement, so the view's picture has
    // to hold its own copy.
    view->GetPicture()->SetGraphic(SampleBitmap().get());
    // The image is 100 x 50 and the area 200 x 200. Keeping the ratio gives 200 x 100, and
    // centring it moves the top down by (200 - 100) / 2 = 50, from 10 to 60. Unstretched and
    // centred, the left is 10 + 50 = 60 and the top 10 + 75 = 85. Without the ratio the image
    // fills the area.
    const struct {
        bool stretched, ratio, center;
        TRect rect;
    } cases[] = {
        {true, true, false, {10, 10, 210, 110}},
        {true, true, true, {10, 60, 210, 160}},
        {true, false, false, {10, 10, 210, 210}},
        {false, false, false, {10, 10, 110, 60}},
        {false, false, true, {60, 85, 160, 135}},
    };
    for (const auto& c : cases) {
        view->SetPictureStretched(c.stretched);
        view->SetPictureRatio(c.ratio);
        view->SetPictureCenter(c.center);
        // PictureRect is read between BeginDraw and EndDraw, after the settings of the row are in
        // place, so that it is worked out from them and not from the row before.
        view->BeginDraw();
        EXPECT_EQ(view->PictureRect(), c.rect) << c.stretched << c.ratio << c.center;
        view->EndDraw();
    }
    // Defaults: stretched with its ratio, no frame, 100 as an add-in type.
    TR2PictureView fresh;
    EXPECT_EQ(fresh.Flags, 0x6u);
    EXPECT_EQ(fresh.ObjectType, 1);
}

TEST(Report2Pictures, AnEmptyPictureShowsItsPlaceholderOutsideARun)
{
    TestReport t;
    auto* view = t.Add<TR2PictureView>(10, 10, 99, 59);
    RecordingCanvas out;
    view->Draw(&out.Canvas);
    // Text may reach the device through either call, so both are collected.
    const auto text = out.Calls({"ExtTextOut", "TextOut"});
    ASSERT_EQ(text.size(), 1u);
    EXPECT_NE(text[0].find("30,13"), String::npos);
    EXPECT_NE(text[0].find("[图片]"), String::npos);
    out.Clear();
    // The same view, still without a picture, is drawn again; output mode 2 alone makes the
    // placeholder text disappear.
    t.Report->OutputMode = 2;
    view->Draw(&out.Canvas);
    EXPECT_TRUE(out.Calls({"ExtTextOut", "TextOut"}).empty());
}

// A memory dataset with one blob field holding Data, bound to a picture object.
struct BlobFixture {
    // The order matters: the field must be defined before the dataset is created, the blob can be
    // loaded only while the appended record is being edited, and Post has to store it before the
    // report's dataset is attached and initialised.
    explicit BlobFixture(const std::vector<Byte>& Data)
    {
        Table.GetFieldDefs()->Add("Image", ftBlob, 0);
        Table.CreateDataSet();
        Table.Append();
        TMemoryStream bytes;
        bytes.WriteBuffer(Data.data(), Integer(Data.size()));
        // Writing left the position at the end, so the stream is rewound for the field to read.
        bytes.SetPosition(0);
        static_cast<TBlobField*>(Table.FieldByName("Image"))->LoadFromStream(&bytes);
        Table.Post();
        Source.SetDataSet(&Table);
        Source.Init();
        View = T.Add<TR2PictureView>();
        View->DataSet = &Source;
        View->DataField = "Image";
    }
    TestReport T;
    TMemoryDataSet Table{nullptr};
    // Declared after Table and so destroyed before it, which keeps the dataset it refers to alive
    // for its whole life.
    TR2DBDataSet Source{nullptr};
    TR2PictureView* View;
};

TEST(Report2Pictures, BlobFieldsAreReadByTheirContent)
{
    auto bitmap = SampleBitmap();
    TJPEGImage jpeg;
    jpeg.Assign(bitmap.get());
    const std::vector<Byte> jpegBytes = SavedGraphic(&jpeg);
    // The automatic choice below depends on this signature, so a JPEG writer that left it out
    // should stop the test here and not look like a failure of LoadBlobData.
    ASSERT_EQ(jpegBytes[6], 'J');   // a JFIF file

    // Auto: the JFIF header makes a JPEG image.
    BlobFixture plain(jpegBytes);
    plain.View->LoadBlobData();
    EXPECT_EQ(plain.View->GetPicture()->GetGraphic()->ClassName(), "TJPEGImage");
    // Equal bytes show that the field's JPEG data was kept as it was, not decoded and compressed
    // again.
    EXPECT_EQ(SavedGraphic(plain.View->GetPicture()->GetGraphic()), jpegBytes);

    // Behind an OLE header the image starts at the third byte + 31.
    std::vector<Byte> ole = {0x15, 0x1C, 5, 0};
    // The third byte is 5, and 5 + 31 = 36, so the header is filled with zeros up to that length
    // and the JPEG data begins at index 36.
    ole.resize(36, 0);
    ole.insert(ole.end(), jpegBytes.begin(), jpegBytes.end());
    BlobFixture wrapped(ole);
    // This format setting makes the loader skip the header; the width of 100 below confirms that
    // the image behind it was really decoded.
    wrapped.View->PictureFormat = rmpfMicrosoft;
    wrapped.View->LoadBlobData();
    EXPECT_EQ(wrapped.View->GetPicture()->GetGraphic()->ClassName(), "TJPEGImage");
    EXPECT_EQ(wrapped.View->GetPicture()->GetWidth(), 100);

    // A bitmap goes through the blob converter the engine registers: the picture takes
    // the field's bytes, its class read from them.
    BlobFixture native(SavedGraphic(bitmap.get()));
    native.View->BlobType = rmbtBitmap;
    native.View->LoadBlobData();
    // A fatal check, since the graphic's class name is read next.
    ASSERT_NE(native.View->GetPicture()->GetGraphic(), nullptr);
    EXPECT_EQ(native.View->GetPicture()->GetGraphic()->ClassName(), "TBitmap");
    EXPECT_EQ(native.View->GetPicture()->GetHeight(), 50);
    TPicture direct;
    // Assigning the field directly to a picture uses the same conversion without a report object
    // in between.
    direct.Assign(native.Table.FieldByName("Image"));
    EXPECT_EQ(direct.GetWidth(), 100);

    // GIF has no graphic here; blank rows and Null fields empty the picture.
    native.View->BlobType = rmbtGIF;
    native.View->LoadBlobData();
    EXPECT_EQ(native.View->GetPicture()->GetGraphic(), nullptr);
    native.View->BlobType = rmbtAuto;
    native.View->LoadBlobData();
    // The current record still holds the bitmap. While the report is appending blank rows, the
    // loader disregards it and empties the picture.
    native.T.Report->AppendingBlank = true;
    native.View->LoadBlobData();
    EXPECT_EQ(native.View->GetPicture()->GetGraphic(), nullptr);
}

TEST(Report2Pictures, TheStreamOfAPictureObject)
{
    TR2PictureView view;
    view.GetPicture()->SetGraphic(SampleBitmap().get());
    view.BlobType = rmbtIcon;
    view.PictureFormat = rmpfAuto;
    view.PictureSource = rmpsFileName;
    TMemoryStream stream;
    view.SaveToStream(&stream);
    stream.SetPosition(0);
    TR2PictureView loaded;
    loaded.LoadFromStream(&stream);
    // Reading must use up exactly what was written. A leftover or missing byte would shift each
    // object stored after this one.
    EXPECT_EQ(stream.GetPosition(), stream.GetSize());
    EXPECT_EQ(loaded.BlobType, rmbtIcon);
    EXPECT_EQ(loaded.PictureSource, rmpsFileName);
    EXPECT_EQ(loaded.GetPicture()->GetWidth(), 100);

    // Version 0: no blob type or format follow; they take their old defaults.
    TMemoryStream old;
    TR2PictureView plain;
    // The qualified call writes just the part common to report views. The version word 0, the
    // source byte and the picture record are then written by hand in the order the old layout has
    // them.
    plain.TR2ReportView::SaveToStream(&old);
    StreamSaveWord(&old, 0);
    StreamSaveByte(&old, rmpsPicture);
    TPicture none;
    StreamSavePicture(&old, &none);
    old.SetPosition(0);
    // The object is reused on purpose: it still has the icon type from the first load, so getting
    // rmbtAuto shows that the loader resets the field and does not merely leave a new object's
    // default.
    loaded.LoadFromStream(&old);
    EXPECT_EQ(old.GetPosition(), old.GetSize());
    EXPECT_EQ(loaded.BlobType, rmbtAuto);
    EXPECT_EQ(loaded.PictureFormat, rmpfNative);
}

// ---- shapes ----------------------------------------------------------------------------------

TEST(Report2Shapes, TheThirteenFigures)
{
    TestReport t;
    t.Report->OutputMode = 2;
    // The shape covers x from 10 to 40 and y from 10 to 30; the expected coordinates below follow
    // from these numbers.
    auto* shape = t.Add<TR2ShapeView>(10, 10, 30, 20);
    // Rectangle, RoundRect and Ellipse exclude their right and bottom edges, so they get 41 and
    // 31. The square, round square and circle take the shorter side, 20, and end at 30. The
    // triangle starts and ends at (40,30), has its tip at 10 + 30 / 2 = 25, and is filled from its
    // middle. The paired lines draw their far side at 39 or 29, one pixel inside the edge.
    const struct {
        TR2ShapeType figure;
        std::vector<String> calls;
    } cases[] = {
        {rmskRectangle, {"Rectangle(10,10,41,31)"}},
        {rmskRoundRectangle, {"RoundRect(10,10,41,31,5,5)"}},
        {rmskEllipse, {"Ellipse(10,10,41,31,0,0,0,0)"}},
        {rmskTriangle, {"MoveToEx(40,30)", "LineTo(10,30)", "LineTo(25,10)", "LineTo(40,30)",
                        "ExtFloodFill(25,20,536870911,1)"}},
        {rmskDiagonal1, {"MoveToEx(10,30)", "LineTo(40,10)"}},
        {rmskDiagonal2, {"MoveToEx(10,10)", "LineTo(40,30)"}},
        {rmskSquare, {"Rectangle(10,10,30,30)"}},
        {rmskRoundSquare, {"RoundRect(10,10,30,30,5,5)"}},
        {rmskCircle, {"Ellipse(10,10,30,30,0,0,0,0)"}},
        {rmHorLine, {"MoveToEx(10,20)", "LineTo(40,20)"}},
        {rmRightAndLeft, {"MoveToEx(10,10)", "LineTo(10,30)", "MoveToEx(39,10)", "LineTo(39,30)"}},
        {rmTopAndBottom, {"MoveToEx(10,10)", "LineTo(40,10)", "MoveToEx(10,29)", "LineTo(40,29)"}},
        {rmVertLine, {"MoveToEx(25,10)", "LineTo(25,30)"}},
    };
    RecordingCanvas out;
    for (const auto& c : cases) {
        shape->Shape = c.figure;
        out.Clear();
        shape->Draw(&out.Canvas);
        // The filter lets through the figure calls alone, in drawing order; pen and brush
        // selections do not take part in the comparison.
        EXPECT_EQ(out.Calls({"Rectangle", "RoundRect", "Ellipse", "MoveToEx", "LineTo", "ExtFloodFill"}), c.calls)
            << int(c.figure);
    }
    // The figure's pen: geometric, square ends, its width at the drawing scale.
    shape->Shape = rmskRectangle;
    shape->GetPen()->SetWidth(3);
    shape->GetPen()->SetStyle(psDash);
    // At scale 2 the pen width becomes 3 * 2 = 6. The rectangle starts at 10 * 2 = 20 and ends at
    // 20 + 60 + 1 = 81 across and 20 + 40 + 1 = 61 down.
    shape->ScaleX = shape->ScaleY = 2;
    out.Clear();
    shape->Draw(&out.Canvas);
    const auto pens = out.Calls({"SelectPen"});
    const String figurePen = "SelectPen(" + std::to_string(PS_GEOMETRIC | PS_ENDCAP_SQUARE | PS_DASH) + ",6,0)";
    // Other pens may be selected during the same drawing, so the figure's pen is looked for
    // anywhere in the list.
    EXPECT_NE(std::find(pens.begin(), pens.end(), figurePen), pens.end());
    EXPECT_EQ(out.Calls({"Rectangle"}), (std::vector<String>{"Rectangle(20,20,81,61)"}));
}

TEST(Report2Shapes, TheStreamOfAShape)
{
    TR2ShapeView shape;
    shape.Shape = rmskCircle;
    shape.GetPen()->SetColor(clBlue);
    shape.GetPen()->SetWidth(4);
    shape.GetPen()->SetMode(pmXor);
    shape.GetBrush()->SetStyle(bsCross);
    TMemoryStream stream;
    shape.SaveToStream(&stream);
    stream.SetPosition(0);
    TR2ShapeView loaded;
    loaded.LoadFromStream(&stream);
    EXPECT_EQ(stream.GetPosition(), stream.GetSize());
    EXPECT_EQ(loaded.Shape, rmskCircle);
    EXPECT_EQ(loaded.GetPen()->GetColor(), clBlue);
    EXPECT_EQ(loaded.GetPen()->GetWidth(), 4);
    EXPECT_EQ(loaded.GetPen()->GetMode(), pmXor);
    EXPECT_EQ(loaded.GetBrush()->GetStyle(), bsCross);

    // A choice byte beyond its enumeration is damage, refused with the field named.
    const std::string bytes = std::string(static_cast<const char*>(stream.Memory()), size_t(stream.GetSize()));
    // The offsets count back from the end of the stream, 1 being its last byte, the brush style. A
    // field added at the end of the shape's data shifts them, and they must then be changed
    // together with the format.
    const struct {
        size_t fromEnd;
        const char* message;
    } damaged[] = {
        {1, "The brush style 200 is none of 0..7"},
        {10, "The pen style 200 is none of 0..6"},
        {11, "The pen mode 200 is none of 0..15"},
        {16, "The shape 200 is none of 0..12"},
    };
    for (const auto& d : damaged) {
        // Each row damages a new copy, so exactly one byte is wrong and the message must name that
        // field.
        std::string bad = bytes;
        // 200 is above the upper bound of each of the four lists.
        bad[bad.size() - d.fromEnd] = char(200);
        TMemoryStream in;
        in.WriteBuffer(bad.data(), Integer(bad.size()));
        in.SetPosition(0);
        TR2ShapeView refused;
        try {
            refused.LoadFromStream(&in);
            ADD_FAILURE() << d.message;
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), d.message);
        }
    }
}

// ---- sub-reports ----------------------------------------------------------------------------

TEST(Report2SubReports, PrepareSetsTheSubPageUp)
{
    TestReport t;
    // The three margins differ from one another, so a value copied to the wrong side shows up.
    t.Page->TopMargin = 5000;
    t.Page->RightMargin = 6000;
    t.Page->BottomMargin = 7000;
    // This is the report's second page, which the view refers to by its zero-based index 1.
    auto* sub = static_cast<TR2ReportPage*>(t.Report->GetPages()->Add(new TR2ReportPage(t.Report.get())));
    auto* view = t.Add<TR2SubReportView>(10, 20, 300, 100);
    view->SubPage = 1;
    view->Prepare();
    EXPECT_TRUE(view->Placed);
    EXPECT_TRUE(sub->IsSubReportPage);
    EXPECT_EQ(sub->ParentPage, t.Page);
    EXPECT_EQ(sub->SubReportObject, view);
    EXPECT_EQ(sub->ParentPages, (std::vector<TR2CustomPage*>{t.Page}));
    EXPECT_EQ(sub->LeftMargin, 15000);
    EXPECT_EQ(sub->TopMargin, 5000);
    EXPECT_EQ(sub->RightMargin, 6000);
    EXPECT_EQ(sub->BottomMargin, 7000);
    // The output position of the sub-page begins at its top margin.
    EXPECT_EQ(sub->CurY, 5000);

    // Preparing the same view again with another type must replace the values of the first call. A
    // fixed sub-report is placed by the view: its left and top are added to the margins, the right
    // and bottom margins drop to zero, and the page takes its size from the view.
    view->SubReportType = rmstFixed;
    view->Prepare();
    EXPECT_EQ(sub->DesignPageNo, 2);
    EXPECT_EQ(sub->LeftMargin, view->Left + 15000);
    EXPECT_EQ(sub->TopMargin, view->Top + 5000);
    EXPECT_EQ(sub->RightMargin + sub->BottomMargin, 0);
    EXPECT_EQ(sub->PrnInfo.PageWidth, 300);
    // The sub-page's top margin already contains the view's top, so the expected page height is
    // the view's height plus that whole offset, converted to pixels.
    EXPECT_EQ(sub->PrnInfo.PageHeight, Integer(ToUnits(view->Height + sub->TopMargin, r2uPixels)));

    // -1 is stored as a 16-bit word: it comes back as 65535 and names no page.
    view->SubPage = -1;
    TMemoryStream stream;
    view->SaveToStream(&stream);
    stream.SetPosition(0);
    TR2SubReportView loaded;
    loaded.LoadFromStream(&stream);
    EXPECT_EQ(loaded.SubPage, 65535);
    // Placed is still true from the calls above, so Prepare has to clear it when the index names
    // no page.
    view->SubPage = 65535;
    view->Prepare();
    EXPECT_FALSE(view->Placed);
}

TEST(Report2SubReports, TheirPlaceholderHidesTheFrameLinesForGood)
{
    TestReport t;
    auto* view = t.Add<TR2SubReportView>(10, 20, 80, 30);
    // Both frame lines are switched on first, so the checks at the end can tell that drawing
    // switched them off.
    view->GetLeftFrame()->Visible = true;
    view->GetBottomFrame()->Visible = true;
    RecordingCanvas out;
    view->Draw(&out.Canvas);
    // The outline ends one past the view because the right and bottom edges are excluded: 10 + 80
    // + 1 = 91 and 20 + 30 + 1 = 51.
    EXPECT_EQ(out.Calls({"Rectangle"}), (std::vector<String>{"Rectangle(10,20,91,51)"}));
    const auto text = out.Calls({"ExtTextOut"});
    ASSERT_EQ(text.size(), 1u);
    EXPECT_NE(text[0].find("'SubReport1'"), String::npos);
    // Draw changes the object itself and does not restore the flags, so the lines stay hidden for
    // anything that uses the view afterwards.
    EXPECT_FALSE(view->GetLeftFrame()->Visible);
    EXPECT_FALSE(view->GetBottomFrame()->Visible);
}

// ---- dialog objects ---------------------------------------------------------------------------

// An add-in control standing for a button on the hidden dialog form.
class TTestButtonControl : public TR2DialogControl {
    TALO_CLASS(TTestButtonControl, TR2DialogControl)
public:
    TTestButtonControl()
    {
        // The button is owned by the dialog form and placed on it, so that form has to be set
        // before one of these controls is created.
        button_ = new TButton(R2DialogForm());
        button_->SetParent(R2DialogForm());
        button_->SetCaption("OK");
        // The base class sizes and paints the control through this pointer.
        Control = button_;
    }

private:
    TButton* button_;
};

struct PictureDialogFixture {
    PictureDialogFixture()
    {
        // The members are initialised before this body runs: EngineForm has already noted the form
        // in use, and the platform scope exists before the first window is created.
        Form = new TForm(Application);
        Form->SetName("R2DialogForm");
        // The form lies far off the screen, at one pixel in size, so the controls placed on it are
        // not seen.
        Form->SetBounds(-1000, -1000, 1, 1);
        SetR2DialogForm(Form);
    }
    // The replaced form is put back while the other members still exist, so later tests find the
    // engine's own again.
    ~PictureDialogFixture() { SetR2DialogForm(EngineForm); }
    TForm* EngineForm = R2DialogForm();   // the engine's own, back afterwards
    plat::test::PlatformScope Platform;
    TForm* Form;
    TestReport T;
};

TEST(Report2Dialogs, AComponentIsDrawnAsItsIconAt28Pixels)
{
    PictureDialogFixture f;
    auto* component = new TR2DialogComponent();
    component->SetParentPage(f.T.Page);
    TMemoryStream stream;
    // A size other than 28 x 28 is stored, which lets the test tell the loaded size from the one
    // that drawing imposes.
    component->SetSpWidth(60);
    component->SetSpHeight(45);
    component->SaveToStream(&stream);
    stream.SetPosition(0);
    TR2DialogComponent loaded;
    loaded.LoadFromStream(&stream);
    EXPECT_EQ(stream.GetPosition(), stream.GetSize());
    EXPECT_EQ(loaded.GetName(), "View1");
    EXPECT_EQ(loaded.spWidth(), 60);

    TBitmap image;
    image.SetSize(40, 40);
    // A white ground makes the edges and the button face stand out from untouched pixels.
    image.GetCanvas()->GetBrush()->SetColor(clWhite);
    image.GetCanvas()->FillRect(TRect{0, 0, 40, 40});
    loaded.SetSpLeft(4);
    loaded.SetSpTop(4);
    loaded.Draw(image.GetCanvas());
    // Drawing overwrites the stored 60 x 45, so the size is a result of Draw and not of loading.
    EXPECT_EQ(loaded.spWidth(), 28);
    EXPECT_EQ(loaded.spHeight(), 28);
    const plat::test::Picture picture = plat::test::Snapshot(image.GetHandle());
    // The raised edge: light and white at the top left, dark at the bottom right; the
    // olive of the icon is transparent and shows the button face.
    EXPECT_EQ(picture.ColorAt(4, 10), ColorToRGB(cl3DLight));
    EXPECT_EQ(picture.ColorAt(5, 10), RGB(255, 255, 255));
    // The dark edge lies at 4 + 28 = 32, the component's left plus its fixed size.
    EXPECT_EQ(picture.ColorAt(32, 20), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(picture.ColorAt(7, 7), ColorToRGB(clBtnFace));
    // The single pixels above tell which part is wrong; the reference image covers the rest.
    EXPECT_TRUE(plat::test::MatchesReference(picture, std::string(TALO_TEST_DATA) + "/dialog-component.png"));
}

TEST(Report2Dialogs, AControlPaintsItselfThroughWmPrint)
{
    PictureDialogFixture f;
    RegisterAddInObject(TTestButtonControl::StaticClass());
    auto* control = new TTestButtonControl();
    control->SetParentPage(f.T.Page);
    control->SetSpLeft(5);
    control->SetSpTop(5);
    control->SetSpWidth(75);
    control->SetSpHeight(25);
    EXPECT_EQ(control->GetName(), "View1");
    TBitmap image;
    image.SetSize(90, 40);
    image.GetCanvas()->GetBrush()->SetColor(clWhite);
    image.GetCanvas()->FillRect(TRect{0, 0, 90, 40});
    control->Draw(image.GetCanvas());
    // Drawing gives the control the view's size but keeps it at 0 on its form. The offset of 5
    // shows up in the image alone.
    EXPECT_EQ(control->Control->GetWidth(), 75);
    EXPECT_EQ(control->Control->GetLeft(), 0);
    const plat::test::Picture picture = plat::test::Snapshot(image.GetHandle());
    EXPECT_EQ(picture.ColorAt(2, 2), RGB(255, 255, 255));   // outside the control
    // The control spans 5 to 80 across and 5 to 30 down, so this point lies inside its face, near
    // the top and above the caption.
    EXPECT_EQ(picture.ColorAt(40, 8), ColorToRGB(clBtnFace));
    plat::test::CompareOptions text;
    // The caption's letters can be smoothed differently from one machine to another, so a limited
    // colour difference and up to 20 differing pixels are accepted.
    text.tolerance = 64;
    text.maxDifferentPixels = 20;
    EXPECT_TRUE(plat::test::MatchesReference(picture, std::string(TALO_TEST_DATA) + "/dialog-control.png", text));
}

}  // namespace
