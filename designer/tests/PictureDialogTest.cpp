// The picture dialog: the size in the status bar, loading through the open dialog, a
// picture copied to the clipboard and pasted back, clearing, and what the caller gets
// after OK or Cancel.
#include "EditorFixture.h"

#include "designer/editors/rptPictureEditor.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Metafile.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Clipbrd.h"

#include <fstream>

using namespace plat::test;

namespace {

// Fills the whole bitmap with one colour, so a test can recognise the picture later by reading any
// pixel and comparing it with 0x2080F0.
void PictureDialogBitmap(TBitmap* Bitmap, Integer Width, Integer Height)
{
    Bitmap->SetPixelFormat(pf24bit);
    Bitmap->SetSize(Width, Height);
    Bitmap->GetCanvas()->GetBrush()->SetColor(TColor(0x2080F0));
    Bitmap->GetCanvas()->FillRect(Rect(0, 0, Width, Height));
}

TEST(PictureStatus, SizeOrEmpty)
{
    plat::test::PlatformScope platform;
    TPicture picture;
    EXPECT_EQ(rptPictureStatus(nullptr), "清空");
    EXPECT_EQ(rptPictureStatus(&picture), "清空");
    // The returned bitmap is dropped: the call is here for what it does to the picture, which must
    // still count as empty after being asked for a bitmap nobody has drawn on.
    picture.GetBitmap();
    EXPECT_EQ(rptPictureStatus(&picture), "清空");
    TBitmap bitmap;
    PictureDialogBitmap(&bitmap, 640, 480);
    picture.Assign(&bitmap);
    EXPECT_EQ(rptPictureStatus(&picture), "640 x 480");
}

class PictureDialog : public edtest::EditorTest {
protected:
    // The clipboard outlives a single test, so it is emptied before and after; otherwise a picture
    // left by one test could be pasted in another.
    PictureDialog() { Clipboard()->Clear(); }
    ~PictureDialog() override { Clipboard()->Clear(); }

    // The caller's part: the picture goes in before showing and comes back after OK.
    TModalResult EditPicture(std::function<void(TrptPictureEditorForm*)> Work, TModalResult Result = mrNone)
    {
        TrptPictureEditorForm dialog(designer.get());
        dialog.Image->GetPicture()->Assign(&picture);
        // Result stays mrNone when Work clicks OK or Cancel itself; a Work that clicks neither
        // passes the result to end with, as the corner test does with mrCancel.
        const TModalResult result = Run<TrptPictureEditorForm>(&dialog, Work, Result);
        if (result == mrOk) picture.Assign(dialog.Image->GetPicture());
        return result;
    }
    // The file is named after its size, so 640 by 480 gives 640x480.bmp. Asking for the same size
    // twice in a test writes the same path again with the same content.
    String SavedBitmap(Integer Width, Integer Height)
    {
        TBitmap bitmap;
        PictureDialogBitmap(&bitmap, Width, Height);
        const String path = temp.File(std::to_string(Width) + "x" + std::to_string(Height) + ".bmp");
        bitmap.SaveToFile(path);
        return path;
    }
    // Call this before clicking LoadB, since the answer has to be waiting when the click opens the
    // dialog. Path is captured by value because the handler runs after this function has returned.
    void AnswerOpen(const String& Path)
    {
        AnswerCommonDialog([Path](TCommonDialog* d) {
            auto* open = dynamic_cast<TOpenDialog*>(d);
            EXPECT_EQ(open->GetFilter(),
                      "图片 (*.bmp *.jpg *.png *.ico *.wmf *.emf)|*.bmp;*.jpg;*.png;*.ico;*.wmf;*.emf|所有文件|*.*");
            open->SetFileName(Path);
            return true;
        });
    }
    static String Status(TrptPictureEditorForm* d) { return d->StatusBar->GetPanels()->GetItems(0)->GetText(); }

    TPicture picture;
};

// The large picture is loaded first on purpose: the small one must then switch stretching off
// again, not merely leave it at its initial value.
TEST_F(PictureDialog, LoadedPicturesShowTheirSizeAndLargeOnesShrink)
{
    const String large = SavedBitmap(640, 480);
    const String small = SavedBitmap(100, 50);
    EditPicture([&](TrptPictureEditorForm* d) {
        EXPECT_EQ(Status(d), "清空");
        AnswerOpen(large);
        Click(d->LoadB);
        EXPECT_EQ(Status(d), "640 x 480");
        EXPECT_TRUE(d->Image->GetStretch());
        AnswerOpen(small);
        Click(d->LoadB);
        EXPECT_EQ(Status(d), "100 x 50");
        EXPECT_FALSE(d->Image->GetStretch());
        EXPECT_TRUE(d->Image->GetCenter());
        Click(d->OkB);
    });
    EXPECT_EQ(picture.GetWidth(), 100);
    EXPECT_EQ(picture.GetHeight(), 50);
}

// A picture larger than the view is stretched over the whole of it, whatever its
// proportions: the image's four corners show the picture's colour.
TEST_F(PictureDialog, ALargePictureFillsTheWholeView)
{
    // The view is 325 by 241, so the first case exceeds it in width alone, the second in height
    // alone and the third in both; one side too large is enough to stretch.
    const struct {
        Integer width, height;
    } cases[] = {{1000, 100}, {100, 1000}, {640, 480}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const String path = SavedBitmap(c.width, c.height);
        EditPicture([&](TrptPictureEditorForm* d) {
            AnswerOpen(path);
            Click(d->LoadB);
            const Picture shown = Snapshot(d->Image);
            // The corner points below are worked out from this size: 323 is 325 - 2 and 239 is 241
            // - 2, one pixel inside the last column and row. A failed ASSERT leaves just the
            // lambda, so the dialog still closes and the next case runs.
            ASSERT_EQ(shown.width, 325);
            ASSERT_EQ(shown.height, 241);
            for (TPoint corner : {TPoint{1, 1}, TPoint{323, 1}, TPoint{1, 239}, TPoint{323, 239}})
                EXPECT_EQ(shown.ColorAt(corner.X, corner.Y), TColor(0x2080F0)) << corner.X << "," << corner.Y;
        }, mrCancel);
    }
}

TEST_F(PictureDialog, AWindowsMetafileIsKeptAndSaidToShowNothing)
{
    TMetafile drawn;
    drawn.SetWidth(120);
    drawn.SetHeight(80);
    {
        // The inner block ends the canvas's life before the file is saved, because a metafile
        // canvas hands its recording to the metafile when it is destroyed.
        TMetafileCanvas canvas(&drawn, nullptr);
        canvas.Rectangle(10, 10, 110, 70);
    }
    const String wmf = temp.File("frame.wmf");
    drawn.SetEnhanced(false);
    drawn.SaveToWindowsFile(wmf);
    EditPicture([&](TrptPictureEditorForm* d) {
        // Checked before loading, so that the label being visible afterwards can be put down to
        // the metafile.
        EXPECT_FALSE(d->UnshownL->GetVisible());
        AnswerOpen(wmf);
        Click(d->LoadB);
        EXPECT_EQ(Status(d), "120 x 80");
        EXPECT_TRUE(d->UnshownL->GetVisible());
        EXPECT_EQ(d->UnshownL->GetCaption(), "图元文件 (无法显示)");
        Click(d->OkB);
    });
    // OK copies the picture back through Assign; the cast shows that the graphic is still a
    // metafile after that and was not turned into a bitmap.
    auto* kept = dynamic_cast<TMetafile*>(picture.GetGraphic());
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->HasForeignData());
}

TEST_F(PictureDialog, AFileThatIsNoPictureKeepsThePicture)
{
    TBitmap bitmap;
    PictureDialogBitmap(&bitmap, 30, 20);
    picture.Assign(&bitmap);
    const String notes = temp.File("notes.bmp");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the dialog reads it.
    std::ofstream(notes) << "not a picture";
    EditPicture([&](TrptPictureEditorForm* d) {
        AnswerOpen(notes);
        // Loading raises two dialogs in turn, the open dialog and then the error message, so both
        // answers are queued in that order before the click.
        AnswerNextDialog(mrOk);
        Click(d->LoadB);
        EXPECT_EQ(Status(d), "30 x 20");
        Click(d->CancelB);
    });
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(picture.GetWidth(), 30);
}

TEST_F(PictureDialog, ACopiedPicturePastesBackAndClearGivesAnEmptyPicture)
{
    TBitmap bitmap;
    PictureDialogBitmap(&bitmap, 64, 48);
    picture.Assign(&bitmap);
    EditPicture([](TrptPictureEditorForm* d) {
        EXPECT_EQ(Status(d), "64 x 48");
        // Paste with no picture on the clipboard changes nothing.
        Clipboard()->SetAsText("64 x 48");
        Click(d->PasteB);
        EXPECT_EQ(Status(d), "64 x 48");
        // Copy replaces the text put on the clipboard above, which is why the same Paste button
        // that did nothing before now restores the picture after Clear.
        Click(d->CopyB);
        Click(d->ClearB);
        EXPECT_EQ(Status(d), "清空");
        Click(d->PasteB);
        EXPECT_EQ(Status(d), "64 x 48");
        // The status proves just the size; the pixel proves that the content came back too.
        EXPECT_EQ(d->Image->GetPicture()->GetBitmap()->GetCanvas()->GetPixels(10, 10), TColor(0x2080F0));
        Click(d->ClearB);
        Click(d->OkB);
    });
    // A cleared picture comes back with no graphic at all, not with an empty bitmap.
    EXPECT_EQ(picture.GetGraphic(), nullptr);

    // Cancel leaves the caller's picture as it was.
    picture.Assign(&bitmap);
    EXPECT_EQ(EditPicture([](TrptPictureEditorForm* d) {
                  Click(d->ClearB);
                  Click(d->CancelB);
              }),
              mrCancel);
    EXPECT_EQ(picture.GetWidth(), 64);
}

} // namespace
