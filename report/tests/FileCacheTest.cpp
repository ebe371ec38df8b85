// Prepared pages kept partly in temporary files: with UseFileCache the records of
// earlier pages go to the document's temporary file once MaxMemSize is passed, and with
// PictureCacheInFile the pictures go to temporary files of their own; both in the
// temporary folder as given, however long its name. What comes back is the same.
#include "report/rptPreviewPages.h"

#include "ReportBuilder.h"
#include "platform/core/CodePage.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Stream.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/testmain/TempDir.h"
#include "report/rptBands.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptPictureCache.h"
#include "report/rptPictureView.h"
#include "report/rptXML.h"

#include <gtest/gtest.h>

namespace {

class FileCache : public ReportBuilder {
protected:
    // Twelve records, two per page, each with a picture.
    void Build()
    {
        std::vector<std::vector<Variant>> rows;
        for (Integer i = 0; i < 12; ++i)
            rows.push_back({IntToStr(i)});
        Table("Items", {"Name"}, rows);
        auto* data = Band<TrptMasterData>("MasterData1", 0, 150);
        data->SetDataSetName("Items");
        Memo(data, "Name", u"item [Items.\"Name\"]");
        auto* picture = new TrptPictureView(data);
        picture->SetName("Photo");
        picture->SetBounds(120, 0, 40, 20);
        picture->SetFileLink(photo);
    }

    void SetUp() override
    {
        TBitmap bitmap;
        bitmap.SetWidth(6);
        bitmap.SetHeight(3);
        bitmap.GetCanvas()->GetBrush()->SetColor(clBlue);
        bitmap.GetCanvas()->FillRect(Rect(0, 0, 6, 3));
        photo = dir.File("photo.bmp");
        bitmap.SaveToFile(photo);
        // Longer than any length a folder name was once cut to.
        longFolder = dir.File(String(80, 'f'));
        ASSERT_TRUE(ForceDirectories(longFolder));
    }

    Integer Spilled()
    {
        TrptXMLItem* root = Pages()->GetDocument()->GetRoot();
        TrptXMLItem* pages = root->GetItem(root->Find("previewpages"));
        Integer count = 0;
        for (Integer i = 0; i < pages->Count(); ++i)
            count += pages->GetItem(i)->GetLoaded() ? 0 : 1;
        return count;
    }

    plat::test::TempDir dir{"rpcache"};
    String photo;
    String longFolder;
};

TEST_F(FileCache, SpilledPagesAndFiledPicturesComeBackUnchanged)
{
    Build();
    Prepare();
    const String inMemory = Dump();
    ASSERT_EQ(Pages()->PageCount(), 6);

    // Records spilled after every page, pictures in files, both in the long folder.
    TrptEngineOptions* engine = report.GetEngineOptions();
    engine->SetUseFileCache(true);
    engine->SetMaxMemSize(0);
    engine->SetTempDir(longFolder);
    report.GetPreviewOptions()->SetPictureCacheInFile(true);
    Prepare();
    // The pages before the last finished one went to the temporary file, but the first
    // two, which always stay; the file lies in the folder given.
    EXPECT_EQ(Spilled(), 2);
    const String document = Pages()->GetDocument()->GetTempFileName();
    EXPECT_EQ(ExtractFilePath(document), IncludeTrailingPathDelimiter(longFolder));
    const std::vector<String> pictureFiles = Pages()->GetPictureCache()->GetFileNames();
    ASSERT_EQ(pictureFiles.size(), 1u);
    EXPECT_EQ(ExtractFilePath(pictureFiles[0]), IncludeTrailingPathDelimiter(longFolder));
    EXPECT_EQ(ExtractFileName(pictureFiles[0]).substr(0, 3), "rpP");

    EXPECT_EQ(Dump(), inMemory);
    TMemoryStream fileSaved;
    Pages()->SaveToStream(&fileSaved);

    // Clearing the pages removes the temporary files.
    Pages()->Clear();
    EXPECT_FALSE(FileExists(document));
    EXPECT_FALSE(FileExists(pictureFiles[0]));

    // A run all in memory saves the same file.
    engine->SetUseFileCache(false);
    report.GetPreviewOptions()->SetPictureCacheInFile(false);
    Prepare();
    TMemoryStream memorySaved;
    Pages()->SaveToStream(&memorySaved);
    EXPECT_EQ(String(static_cast<const char*>(fileSaved.Memory()), size_t(fileSaved.GetSize())),
              String(static_cast<const char*>(memorySaved.Memory()), size_t(memorySaved.GetSize())));
}

// Output written onto an earlier page after that page went to the temporary file: the
// engine goes back to the page a band started on for subreports side by side, and a run
// appended to earlier pages starts on the last of them. Each report is prepared in memory
// and with every page spilled at once; the pages must be the same.
TEST_F(FileCache, OutputOntoAnEarlierPageIsKeptWhenThatPageWasSpilled)
{
    struct Case {
        const char* what;
        bool appended;    // prepared twice, the second run added to the first one's pages
        bool doublePass;
    };
    const Case cases[] = {
        {"subreports side by side", false, false},
        {"two passes", false, true},
        {"appended to earlier pages", true, false},
        {"appended, two passes", true, true},
    };
    std::vector<std::vector<Variant>> lead, longRows;
    for (Integer i = 0; i < 8; ++i)
        lead.push_back({"lead" + IntToStr(i)});
    for (Integer i = 0; i < 12; ++i)
        longRows.push_back({"long" + IntToStr(i)});
    Table("Lead", {"Name"}, lead);
    Table("One", {"Name"}, {{"one"}});
    Table("Long", {"Name"}, longRows);
    Table("Short", {"Name"}, {{"x"}, {"y"}});
    auto* leadBand = Band<TrptMasterData>("Lead1", 0, 100);
    leadBand->SetDataSetName("Lead");
    Memo(leadBand, "LeadText", u"[Lead.\"Name\"] of [TotalPages#]");
    // A band low on page 3 with two subreports: the long one runs on to page 5, the
    // short one is written onto page 3 afterwards.
    auto* holder = Band<TrptMasterData>("Holder", 150, 40);
    holder->SetDataSetName("One");
    const struct {
        const char* page;
        const char* band;
        const char* table;
        Extended left;
    } sides[] = {{"LongPage", "Long1", "Long", 0}, {"ShortPage", "Short1", "Short", 150}};
    for (const auto& side : sides) {
        auto* subPage = new TrptReportPage(&report);
        subPage->SetName(side.page);
        auto* subreport = new TrptSubreport(holder);
        subreport->SetName(String("Sub") + side.band);
        subreport->SetBounds(side.left, 20, 100, 20);
        subreport->SetPage(subPage);
        auto* data = Band<TrptMasterData>(side.band, 0, 100, subPage);
        data->SetDataSetName(side.table);
        Memo(data, (String(side.band) + "Text").c_str(), u"[" + AnsiToWide(side.table) + u".\"Name\"]");
    }

    TrptEngineOptions* engine = report.GetEngineOptions();
    auto layout = [&](const Case& c, bool fileCache) {
        engine->SetUseFileCache(fileCache);
        engine->SetMaxMemSize(0);
        engine->SetDoublePass(c.doublePass);
        Prepare();
        if (c.appended) {
            const bool ok = report.PrepareReport(false);
            EXPECT_TRUE(ok) << report.GetErrorLog()->GetText();
        }
        // Pages were spilled (reading them for the layout brings them back).
        EXPECT_EQ(Spilled() > 0, fileCache);
        return Layout();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const String inMemory = layout(c, false);
        ASSERT_NE(inMemory.find("\"y\""), String::npos) << inMemory;
        EXPECT_EQ(layout(c, true), inMemory);
    }
}

} // namespace
