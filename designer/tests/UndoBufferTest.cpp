// The designer's edit history: snapshots of the report on two stacks, the window's
// contract around them, pictures kept out of the snapshots, and the report's reload flag.
#include "designer/surface/rptUndoBuffer.h"

#include "DesignerWindowPart.h"
#include "platform/core/Stream.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/TypInfo.h"
#include "platform/testmain/TempDir.h"
#include "report/rptBands.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptPictureView.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

String Saved(TrptComponent* Component)
{
    TStringStream stream;
    Component->SaveToStream(&stream);
    return stream.DataString();
}

String FileBytes(const String& File)
{
    TMemoryStream bytes;
    bytes.LoadFromFile(File);
    return String(static_cast<const char*>(bytes.Memory()), size_t(bytes.GetSize()));
}

// A report that tells whether it was reloading when it loaded, and that fails to save
// on request.
class TrptProbeReport : public TrptReport {
    TALO_CLASS(TrptProbeReport, TrptReport)
public:
    using TrptReport::TrptReport;
    void LoadFromStream(TStream* Stream) override
    {
        LoadedWhileReloading.push_back(Reloading);
        TrptReport::LoadFromStream(Stream);
    }
    void SaveToStream(TStream* Stream, bool SaveChildren, bool WithDefaults, bool Copying) override
    {
        if (FailSaving) throw Exception("disk full");
        TrptReport::SaveToStream(Stream, SaveChildren, WithDefaults, Copying);
    }
    std::vector<bool> LoadedWhileReloading;
    bool FailSaving = false;
};

// A report as the designer gets it, read from its file: a data page, then a page with a
// band and a memo, and a picture when asked.
class UndoBufferTest : public testing::Test {
protected:
    void SetUp() override { RegisterClass(TrptProbeReport::StaticClass()); }
    void Build(TrptReport& Report, bool WithPicture = false)
    {
        Add(Report, WithPicture);
        TMemoryStream file;
        Report.SaveToStream(&file);
        file.SetPosition(0);
        Report.LoadFromStream(&file);
    }
    void Add(TrptReport& Report, bool WithPicture)
    {
        auto* page = new TrptReportPage(&Report);
        page->SetName("Page1");
        auto* band = new TrptMasterData(page);
        band->SetName("MasterData1");
        band->SetBounds(0, 20, 700, 60);
        auto* memo = new TrptMemoView(band);
        memo->SetName("Memo1");
        memo->SetBounds(10, 5, 100, 20);
        memo->SetText(u"loaded");
        if (!WithPicture) return;
        auto* picture = new TrptPictureView(band);
        picture->SetName("Picture1");
        picture->SetBounds(200, 5, 40, 40);
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(3, 2);
        bitmap.GetCanvas()->GetBrush()->SetColor(clRed);
        bitmap.GetCanvas()->FillRect(Rect(0, 0, 3, 2));
        picture->GetPicture()->Assign(&bitmap);
    }
    static TrptMemoView* Memo(TrptReport& Report) { return static_cast<TrptMemoView*>(Report.FindObject("Memo1")); }
    // The memo's text without the line break that ends its last line.
    static WideString Text(TrptReport& Report)
    {
        WideString text = Memo(Report)->GetText();
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0) text.resize(text.size() - 2);
        return text;
    }
};

} // namespace

TEST_F(UndoBufferTest, ChangesUndoneAndRedoneInTurn)
{
    TrptReport report(nullptr);
    Build(report);
    TtestDesignerWindow window(&report);
    window.ReportLoaded();
    EXPECT_EQ(window.UndoBuffer.UndoCount(), 1);
    EXPECT_FALSE(window.UndoEnabled());
    EXPECT_FALSE(window.RedoEnabled());

    enum Step { Change, Undo, Redo };
    const struct {
        Step step;
        const char16_t* change;   // the memo's new text for a change
        const char16_t* text;     // the memo's text afterwards
        Integer undo, redo;
    } steps[] = {
        {Change, u"first", u"first", 2, 0},
        {Change, u"second", u"second", 3, 0},
        {Undo, nullptr, u"first", 2, 1},
        {Undo, nullptr, u"loaded", 1, 2},
        {Redo, nullptr, u"first", 2, 1},
        {Change, u"third", u"third", 3, 0},   // a new change ends what could be redone
        {Undo, nullptr, u"first", 2, 1},
        {Redo, nullptr, u"third", 3, 0},
    };
    Integer n = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(++n);
        switch (s.step) {
        case Change:
            Memo(report)->SetText(s.change);
            window.SetModified(true);
            break;
        case Undo: window.UndoCommand(); break;
        case Redo: window.RedoCommand(); break;
        }
        ASSERT_TRUE(Memo(report));
        EXPECT_EQ(Text(report), s.text);
        EXPECT_EQ(window.UndoBuffer.UndoCount(), s.undo);
        EXPECT_EQ(window.UndoBuffer.RedoCount(), s.redo);
        EXPECT_EQ(window.UndoEnabled(), s.undo > 1);
        EXPECT_EQ(window.RedoEnabled(), s.redo > 0);
    }
    EXPECT_EQ(report.GetPagesCount(), 2);   // the data page and the report page
    EXPECT_THROW(TrptUndoBuffer().RestoreUndo(&report), EInvalidOperation);
    EXPECT_THROW(TrptUndoBuffer().RestoreRedo(&report), EInvalidOperation);
}

TEST_F(UndoBufferTest, PicturesTravelByTheirNumberAndTheTemplateKeepsItsBytes)
{
    TrptReport report(nullptr);
    Build(report, true);
    const String template_ = Saved(&report);
    TtestDesignerWindow window(&report);
    window.ReportLoaded();
    auto* picture = static_cast<TrptPictureView*>(report.FindObject("Picture1"));
    ASSERT_EQ(picture->GetImageIndex(), 1);
    const std::vector<Byte> graphic = picture->GetPicture()->GetGraphic()->SaveToBytes();

    // After a snapshot the picture is stored as before: the graphic, no number.
    window.UndoBuffer.AddUndo(&report);
    EXPECT_EQ(Saved(&report), template_);

    report.FindObject("Memo1")->SetLeft(30);
    window.SetModified(true);
    window.UndoCommand();
    window.RedoCommand();
    window.UndoCommand();
    auto* restored = static_cast<TrptPictureView*>(report.FindObject("Picture1"));
    ASSERT_TRUE(restored);
    EXPECT_NE(restored, picture);   // a new object, with the picture from the cache
    ASSERT_TRUE(restored->GetPicture()->GetGraphic());
    EXPECT_EQ(restored->GetPicture()->GetGraphic()->SaveToBytes(), graphic);
    EXPECT_EQ(Saved(&report), template_);
}

// A graphic loaded into a picture during the session, into a picture of the file or a new
// one, is what an undo or a redo gives back, not the file's graphic or none.
TEST_F(UndoBufferTest, AGraphicPutInDuringTheSessionComesBackWithItsPicture)
{
    TrptReport report(nullptr);
    Build(report, true);
    TtestDesignerWindow window(&report);
    window.ReportLoaded();
    const auto filled = [](TColor Color) {
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->SetPixelFormat(pf24bit);
        bitmap->SetSize(4, 3);
        bitmap->GetCanvas()->GetBrush()->SetColor(Color);
        bitmap->GetCanvas()->FillRect(Rect(0, 0, 4, 3));
        return bitmap;
    };
    const auto graphicOf = [&](const char* Name) {
        auto* picture = static_cast<TrptPictureView*>(report.FindObject(Name));
        EXPECT_TRUE(picture && picture->GetPicture()->GetGraphic()) << Name;
        return picture && picture->GetPicture()->GetGraphic() ? picture->GetPicture()->GetGraphic()->SaveToBytes()
                                                                : std::vector<Byte>();
    };
    static_cast<TrptPictureView*>(report.FindObject("Picture1"))->GetPicture()->Assign(filled(clBlue).get());
    auto* added = new TrptPictureView(report.FindObject("MasterData1"));
    added->SetName("Picture2");
    added->GetPicture()->Assign(filled(clLime).get());
    window.SetModified(true);
    const std::vector<Byte> blue = graphicOf("Picture1");
    const std::vector<Byte> lime = graphicOf("Picture2");

    report.FindObject("Memo1")->SetLeft(30);
    window.SetModified(true);
    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "undo" : "redo");
        if (undo)
            window.UndoCommand();
        else
            window.RedoCommand();
        EXPECT_EQ(report.FindObject("Memo1")->GetLeft(), undo ? 10 : 30);
        EXPECT_EQ(graphicOf("Picture1"), blue);
        EXPECT_EQ(graphicOf("Picture2"), lime);
    }
}

TEST_F(UndoBufferTest, APagesSnapshotHoldsThePicturesNumberAndNotItsData)
{
    TrptReport report(nullptr);
    Build(report, true);
    TtestDesignerWindow window(&report);
    window.ReportLoaded();
    auto* page = static_cast<TrptReportPage*>(report.FindObject("Page1"));
    TrptUndoBuffer pageHistory;   // no picture cache: the snapshot alone comes back
    pageHistory.AddUndo(page);
    page->FindObject("Memo1")->SetTop(15);
    pageHistory.AddUndo(page);
    pageHistory.RestoreUndo(page);
    EXPECT_EQ(page->FindObject("Memo1")->GetTop(), 5);
    auto* picture = static_cast<TrptPictureView*>(page->FindObject("Picture1"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetImageIndex(), 1);
    EXPECT_FALSE(picture->GetPicture()->GetGraphic());
    EXPECT_EQ(pageHistory.UndoCount(), 1);
}

TEST_F(UndoBufferTest, AReportLoadsItsSnapshotsAsAReloadAndAFailedSnapshotIsNotKept)
{
    TrptProbeReport report(nullptr);
    Build(report, true);
    TtestDesignerWindow window(&report);
    window.ReportLoaded();
    Memo(report)->SetText(u"changed");
    window.SetModified(true);
    window.UndoCommand();
    window.RedoCommand();
    // The file's load, then the undo and the redo.
    EXPECT_EQ(report.LoadedWhileReloading, (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(report.Reloading);

    report.FailSaving = true;
    auto* picture = static_cast<TrptPictureView*>(report.FindObject("Picture1"));
    EXPECT_THROW(window.UndoBuffer.AddUndo(&report), Exception);
    EXPECT_EQ(window.UndoBuffer.UndoCount(), 2);   // the newest is still the current state
    // The numbering ended with the failed snapshot: a save writes the graphic again.
    EXPECT_TRUE(IsStoredProp(picture, "Picture"));
    EXPECT_FALSE(IsStoredProp(picture, "ImageIndex"));
    report.FailSaving = false;
    window.UndoCommand();
    EXPECT_EQ(Text(report), u"loaded");
}

// A save's history step is what the save wrote, when the report holds no pictures (a
// snapshot numbers them, the file holds their data); other calls of the buffer between
// the save and its step forget the bytes.
TEST_F(UndoBufferTest, ASavesStepIsWhatItWroteWhenTheBytesAreTheSame)
{
    plat::test::TempDir temp{"undo-saved-file"};
    const String file = temp.File("saved.ru3");
    const struct {
        bool picture;
        bool otherCallBetween;
        bool fileTaken;
    } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "picture " << c.picture << ", other call " << c.otherCallBetween);
        TrptProbeReport report(nullptr);
        Build(report, c.picture);
        TrptUndoBuffer buffer;
        buffer.AddUndo(&report);
        Memo(report)->SetText(u"saved");
        std::unique_ptr<TMemoryStream> written = buffer.NewSnapshotStream();
        report.SaveToFile(file, *written);
        EXPECT_EQ(String(static_cast<const char*>(written->Memory()), size_t(written->GetSize())), FileBytes(file));
        buffer.ReuseSavedBytes(&report, std::move(written));
        if (c.otherCallBetween) buffer.ClearRedo();
        // A report that cannot be written again leaves no snapshot unless the file is taken.
        report.FailSaving = true;
        if (c.fileTaken) {
            buffer.AddUndo(&report);
        } else {
            EXPECT_THROW(buffer.AddUndo(&report), Exception);
            continue;
        }
        EXPECT_EQ(buffer.UndoCount(), 2);
        Memo(report)->SetText(u"changed");
        EXPECT_THROW(buffer.AddRedo(&report), Exception);   // not taken from the file
        EXPECT_EQ(buffer.RedoCount(), 0);
        report.FailSaving = false;
        buffer.AddUndo(&report);
        buffer.RestoreUndo(&report);
        EXPECT_EQ(Text(report), u"saved");
        buffer.RestoreUndo(&report);
        EXPECT_EQ(Text(report), u"loaded");
    }
}

// The report is written into memory before the file is made anew: a report that fails
// to be written leaves the file it was to replace as it was.
TEST_F(UndoBufferTest, AReportThatFailsToBeWrittenLeavesItsFileAsItWas)
{
    plat::test::TempDir temp{"undo-failed-save"};
    const String file = temp.File("kept.ru3");
    TrptProbeReport report(nullptr);
    Build(report);
    report.SaveToFile(file);
    const String before = FileBytes(file);
    Memo(report)->SetText(u"changed");
    report.FailSaving = true;
    TMemoryStream written;
    EXPECT_THROW(report.SaveToFile(file, written), Exception);
    EXPECT_THROW(report.SaveToFile(file), Exception);
    EXPECT_EQ(FileBytes(file), before);
}

TEST_F(UndoBufferTest, BeyondTheSizeLimitTheOldestStepsAreForgotten)
{
    TrptReport report(nullptr);
    Build(report);
    TtestDesignerWindow window(&report);
    window.ReportLoaded();
    window.UndoBuffer.SizeLimit = window.UndoBuffer.Size() * 3 + 1;   // room for three snapshots
    for (const char16_t* text : {u"one", u"two", u"three", u"four", u"five"}) {
        Memo(report)->SetText(text);
        window.SetModified(true);
    }
    EXPECT_EQ(window.UndoBuffer.UndoCount(), 3);
    window.UndoCommand();
    window.UndoCommand();
    EXPECT_EQ(Text(report), u"three");
    EXPECT_FALSE(window.UndoEnabled());

    window.UndoBuffer.SizeLimit = 1;   // the last change can always be undone
    Memo(report)->SetText(u"six");
    window.SetModified(true);
    EXPECT_EQ(window.UndoBuffer.UndoCount(), 2);
    window.UndoCommand();
    EXPECT_EQ(Text(report), u"three");
}

TEST_F(UndoBufferTest, APreviewLeavesTheReportAndTheStackAsTheyWere)
{
    TrptReport report(nullptr);
    Build(report);
    TtestDesignerWindow window(&report);
    window.ReportLoaded();
    Memo(report)->SetText(u"designed");
    window.SetModified(true);
    // Before the run: a snapshot; the run changes the report; afterwards it comes back.
    window.UndoBuffer.AddUndo(&report);
    Memo(report)->SetText(u"changed by the run");
    window.UndoBuffer.RestoreUndo(&report);
    EXPECT_EQ(Text(report), u"designed");
    EXPECT_EQ(window.UndoBuffer.UndoCount(), 2);
    window.UndoCommand();
    EXPECT_EQ(Text(report), u"loaded");
}

// A snapshot holds only what differs from the one made before it and shares the rest.
// Whatever the changes (at the report's start or end, longer or shorter, over and over at
// one place, at many places far apart, everywhere), every step undone and redone gives
// the report back as it was at that step.
TEST_F(UndoBufferTest, EveryStepComesBackAsItWasWhateverItSharesWithItsNeighbours)
{
    TrptReport report(nullptr);
    Build(report);
    auto* band = static_cast<TrptComponent*>(report.FindObject("MasterData1"));
    // Texts long enough that the changes of two neighbours are not copied as one piece.
    const Integer memos = 36;
    for (Integer i = 2; i <= memos; ++i) {
        auto* memo = new TrptMemoView(band);
        memo->SetName("Memo" + std::to_string(i));
        memo->SetBounds(10 + i % 20 * 30, 5 + i / 20, 25, 18);
        memo->SetText(WideString(4200, u'x'));
    }
    auto memo = [&](Integer i) { return static_cast<TrptMemoView*>(report.FindObject("Memo" + std::to_string(i))); };

    std::vector<std::function<void()>> changes = {
        [&] { report.GetReportOptions()->SetAuthor("at the start"); },
        [&] { memo(memos)->SetText(u"a longer text at the end"); },
        [&] { memo(memos)->SetText(u"end"); },
        [&] { memo(21)->SetName("RenamedInTheMiddle"); },
        [&] { delete memo(20); },
        [&] {
            auto* added = new TrptMemoView(band);
            added->SetName("Added");
        },
        [&] {
            for (Integer i = 2; i < memos; i += 3)
                if (TrptMemoView* m = memo(i)) m->SetTop(m->GetTop() + 1);
        },
        [&] { report.GetReportOptions()->SetAuthor(String()); },
    };
    for (Integer n = 0; n < 10; ++n)   // one place, over and over
        changes.push_back([&, n] { memo(30)->SetLeft(n % 7); });
    for (Integer i = 2; i <= memos; ++i)   // places far apart, more than a snapshot is cut into
        if (i != 20 && i != 21) changes.push_back([&, i] { memo(i)->SetWidth(40 + i % 3); });

    TrptUndoBuffer buffer;
    std::vector<String> states{Saved(&report)};
    buffer.AddUndo(&report);
    for (const auto& change : changes) {
        change();
        states.push_back(Saved(&report));
        buffer.AddUndo(&report);
    }
    for (size_t n = states.size() - 1; n > 0; --n) {
        SCOPED_TRACE(testing::Message() << "undoing step " << n);
        buffer.AddRedo(&report);
        buffer.RestoreUndo(&report);
        ASSERT_EQ(Saved(&report), states[n - 1]);
    }
    for (size_t n = 1; n < states.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "redoing step " << n);
        buffer.RestoreRedo(&report);
        ASSERT_EQ(Saved(&report), states[n]);
        buffer.AddUndo(&report);
    }
    EXPECT_EQ(buffer.RedoCount(), 0);
    // What the snapshots share is held once.
    Int64 bytes = 0;
    for (const String& state : states) bytes += Int64(state.size());
    EXPECT_GE(buffer.Size(), Int64(states.back().size()));
    EXPECT_LT(buffer.Size(), bytes / 2);
}

// The size limit weighs the bytes the snapshots hold: small steps on a large report share
// its bytes, so many fit where two whole copies would; a step that writes the report anew
// holds a copy of its own, and the older steps go.
TEST_F(UndoBufferTest, TheSizeLimitWeighsWhatTheSnapshotsHold)
{
    TrptReport report(nullptr);
    Build(report);
    auto* band = static_cast<TrptComponent*>(report.FindObject("MasterData1"));
    std::vector<TrptMemoView*> memos;
    for (Integer i = 2; i <= 30; ++i) {
        auto* memo = new TrptMemoView(band);
        memo->SetName("Memo" + std::to_string(i));
        memo->SetBounds(10 + i % 20 * 30, 5 + i / 20, 25, 18);
        memo->SetText(WideString(4200, u'x'));
        memos.push_back(memo);
    }
    TrptUndoBuffer buffer;
    buffer.AddUndo(&report);
    const Int64 whole = buffer.Size();
    buffer.SizeLimit = 2 * whole;
    for (Integer n = 0; n < 40; ++n) {
        memos[15]->SetLeft(n % 7);
        buffer.AddUndo(&report);
    }
    EXPECT_EQ(buffer.UndoCount(), 41);
    EXPECT_LE(buffer.Size(), 2 * whole);

    for (TrptMemoView* memo : memos) memo->SetText(WideString(4200, u'y'));
    buffer.AddUndo(&report);
    EXPECT_LT(buffer.UndoCount(), 42);
    EXPECT_GE(buffer.UndoCount(), 2);
    buffer.RestoreUndo(&report);   // the report's objects are read anew
    auto* moved = static_cast<TrptMemoView*>(report.FindObject("Memo17"));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetLeft(), 39 % 7);
    EXPECT_EQ(moved->GetText().substr(0, 4200), WideString(4200, u'x'));
}
