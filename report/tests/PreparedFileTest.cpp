// Prepared reports kept as files: a run with several pages, pictures, an outline,
// anchors, logical page numbers and a page edited into a whole page is saved, opened by
// another report and saved again; the pages, the outline and the bytes come back the
// same, also when the file's sections come in another order.
#include "report/rptPreviewPages.h"

#include "PageDump.h"
#include "ReportBuilder.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/testmain/FileSizeLimit.h"
#include "platform/testmain/TempDir.h"
#include "report/rptEngine.h"
#include "report/rptOptions.h"
#include "report/rptPictureView.h"
#include "report/rptXML.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

String Bytes(TMemoryStream& stream)
{
    return String(static_cast<const char*>(stream.Memory()), size_t(stream.GetSize()));
}

// Every node under the root but the pages: name, attribute text and children.
String Sections(TrptPreviewPages* pages)
{
    std::function<String(TrptXMLItem*)> nodes = [&](TrptXMLItem* node) {
        String out;
        for (Integer i = 0; i < node->Count(); ++i) {
            TrptXMLItem* item = node->GetItem(i);
            out += "<" + item->GetName() + " " + item->GetText() + ">" + nodes(item) + "</>";
        }
        return out;
    };
    String out;
    TrptXMLItem* root = pages->GetDocument()->GetRoot();
    for (const char* name : {"anchors", "logicalpagenumbers", "outline"}) {
        const Integer index = root->Find(name);
        out += String(name) + ":" + (index < 0 ? String("none") : nodes(root->GetItem(index))) + "\n";
    }
    return out;
}

class PreparedFile : public ReportBuilder {
protected:
    // Five records (or Rows) on pages that hold two each, logical numbering restarted by
    // a group, a logo picture, an outline entry per record and an anchor per record.
    void Run(std::vector<std::vector<Variant>> Rows = {{"a", "x"}, {"b", "x"}, {"c", "x"}, {"d", "y"}, {"e", "y"}})
    {
        Table("Items", {"Name", "Kind"}, std::move(Rows));
        auto* header = Band<TrptPageHeader>("PageHeader1", 0, 30);
        Memo(header, "Head", u"Page [Page] of [TotalPages]");
        auto* logo = new TrptPictureView(header);
        logo->SetName("Logo");
        logo->SetBounds(200, 0, 40, 20);
        TBitmap bitmap;
        bitmap.SetWidth(8);
        bitmap.SetHeight(4);
        bitmap.GetCanvas()->GetBrush()->SetColor(clRed);
        bitmap.GetCanvas()->FillRect(Rect(0, 0, 8, 4));
        logo->GetPicture()->Assign(&bitmap);
        auto* group = Band<TrptGroupHeader>("GroupHeader1", 40, 20);
        group->Condition = "Items.\"Kind\"";
        group->SetStartNewPage(true);
        group->ResetPageNumbers = true;
        auto* data = Band<TrptMasterData>("MasterData1", 100, 120);
        data->SetDataSetName("Items");
        data->OnBeforePrint = "Mark";
        Memo(data, "Name", u"item [Items.\"Name\"] & \"more\"");
        report.GetScriptText()->SetText("procedure Mark(Sender: Integer);\r\n"
                                        "begin Engine.AddAnchor(<Items.\"Name\">); Outline.AddItem(<Items.\"Name\">);"
                                        " Outline.LevelUp end;\r\n"
                                        "begin end.");
        report.GetReportOptions()->SetName("Prices & \"specials\"");
        report.GetPreviewOptions()->SetOutlineVisible(true);
        report.GetPreviewOptions()->SetOutlineWidth(180);
        Prepare();
        // The second page edited: it is kept whole from now on.
        TrptReportPage* edited = Pages()->BuildPage(1);
        ASSERT_TRUE(edited);
        edited->FindObject("Head")->SetLeft(50);
        Pages()->ReplacePage(1, edited);
    }
};

TEST_F(PreparedFile, SavedPagesOpenTheSameAndSaveToTheSameBytes)
{
    Run();
    const String dump = Dump();
    const String sections = Sections(Pages());
    ASSERT_NE(dump.find("image 1"), String::npos) << dump;
    ASSERT_NE(sections.find("page n=\"1\" t=\"2\""), String::npos) << sections;

    TMemoryStream first;
    Pages()->SaveToStream(&first);

    TrptReport other{nullptr};
    auto* pages = static_cast<TrptPreviewPages*>(other.GetPreviewPages());
    first.SetPosition(0);
    pages->LoadFromStream(&first);
    EXPECT_EQ(DumpPreparedPages(pages), dump);
    EXPECT_EQ(Sections(pages), sections);
    EXPECT_EQ(other.GetReportOptions()->GetName(), "Prices & \"specials\"");
    EXPECT_TRUE(other.GetPreviewOptions()->GetOutlineVisible());
    EXPECT_EQ(other.GetPreviewOptions()->GetOutlineWidth(), 180);
    EXPECT_EQ(pages->GetAnchorPage("d"), 3);

    // A whole read takes the marker of pages that were in the temporary file out of
    // them: the same bytes but for it.
    TMemoryStream second;
    pages->SaveToStream(&second);
    EXPECT_EQ(Bytes(second), StringReplace(Bytes(first), " ld=\"0\"", "", {rfReplaceAll}));

    // Through a file too, loaded completely so that it can go at once.
    plat::test::TempDir dir("rp3");
    const String file = dir.File("prices.rp3");
    pages->SaveToFile(file);
    TrptReport third{nullptr};
    auto* fromFile = static_cast<TrptPreviewPages*>(third.GetPreviewPages());
    EXPECT_TRUE(fromFile->LoadFromFile(file));
    EXPECT_EQ(DumpPreparedPages(fromFile), dump);
    EXPECT_FALSE(fromFile->LoadFromFile(dir.File("missing.rp3")));
    EXPECT_THROW(fromFile->LoadFromFile(dir.File("missing.rp3"), true), Exception);
}

// Read partially, pages stay in the file until they are shown; with the file cache the
// pages dropped from the page cache go to a temporary file, and the pages not yet shown
// are still read from where they came from: all of them show, and save, as they were.
TEST_F(PreparedFile, PartiallyReadPagesAllComeBackWithTheFileCache)
{
    Run({{"a", "x"}, {"b", "x"}, {"c", "x"}, {"d", "x"}, {"e", "x"}, {"f", "y"}, {"g", "y"}, {"h", "y"}});
    const String dump = Dump();
    TMemoryStream first;
    Pages()->SaveToStream(&first);
    ASSERT_NE(Bytes(first).find(" ld=\"0\""), String::npos);

    TrptReport other{nullptr};
    other.GetEngineOptions()->SetUseFileCache(true);
    other.GetPreviewOptions()->SetPagesInCache(1);
    auto* pages = static_cast<TrptPreviewPages*>(other.GetPreviewPages());
    auto* source = new TMemoryStream;   // the pages own it from now on
    source->WriteBuffer(first.Memory(), first.GetSize());
    source->SetPosition(0);
    pages->LoadFromStream(source, true);
    ASSERT_GE(pages->PageCount(), 4);
    EXPECT_EQ(DumpPreparedPages(pages), dump);
    EXPECT_FALSE(pages->GetDocument()->GetTempFileName().empty());   // pages went there

    TMemoryStream second;
    pages->SaveToStream(&second);
    EXPECT_EQ(Bytes(second), Bytes(first));
}

// A prepared report read into pages that hold a run already (their report bound to its
// table, with a handler of the host's) gives what it gives a new report's pages: the same
// pages, sections and options, saved again to the same bytes; the handler stays.
TEST_F(PreparedFile, PagesThatHoldARunReadAFileAsNewOnesDo)
{
    Run();
    TMemoryStream file;
    Pages()->SaveToStream(&file);
    auto readInto = [&](TrptReport& Into) {
        auto* pages = static_cast<TrptPreviewPages*>(Into.GetPreviewPages());
        file.SetPosition(0);
        pages->LoadFromStream(&file);
        TMemoryStream again;
        pages->SaveToStream(&again);
        return DumpPreparedPages(pages) + Sections(pages) + Into.GetReportOptions()->GetName() + "\n" + Bytes(again);
    };
    TrptReport fresh{nullptr};
    const String expected = readInto(fresh);

    Integer ended = 0;
    report.OnEndDoc = [&](TObject*) { ++ended; };
    report.GetReportOptions()->SetName("Another run");
    report.GetPreviewOptions()->SetOutlineWidth(90);
    Prepare();
    EXPECT_EQ(readInto(report), expected);
    EXPECT_EQ(report.GetPreviewOptions()->GetOutlineWidth(), 180);
    ASSERT_TRUE(bool(report.OnEndDoc));
    const Integer before = ended;
    report.OnEndDoc(&report);
    EXPECT_EQ(ended, before + 1);
}

// The file is written whole beside the old one and then put in its place: pages still
// to be read from the old file can be saved over it, and a disk that takes nothing more
// leaves the old file as it was.
TEST_F(PreparedFile, SavingOverAFileKeepsItReadableUntilTheNewOneIsWhole)
{
    Run();
    const String dump = Dump();
    plat::test::TempDir dir("rp3");
    const String file = dir.File("prices.rp3");
    Pages()->SaveToFile(file);
    String old;
    ASSERT_TRUE(plat::ReadWholeFile(file, old));
    {
        plat::test::FileSizeLimit full(old.size() / 2);
        EXPECT_THROW(Pages()->SaveToFile(file), EFCreateError);
    }
    String now;
    ASSERT_TRUE(plat::ReadWholeFile(file, now));
    EXPECT_EQ(now, old);

    TrptReport reader{nullptr};
    auto* pages = static_cast<TrptPreviewPages*>(reader.GetPreviewPages());
    // Read in part: the rest of the pages stay in the file, which the pages keep open.
    pages->LoadFromStream(new TFileStream(file, fmOpenRead), true);
    pages->SaveToFile(file);
    TrptReport again{nullptr};
    auto* saved = static_cast<TrptPreviewPages*>(again.GetPreviewPages());
    EXPECT_TRUE(saved->LoadFromFile(file));
    EXPECT_EQ(DumpPreparedPages(saved), dump);
}

TEST_F(PreparedFile, SectionsInAnotherOrderLoadTheSame)
{
    Run();
    const String dump = Dump();
    const String sections = Sections(Pages());
    TMemoryStream saved;
    Pages()->SaveToStream(&saved);

    // The file's sections reversed.
    TrptXMLDocument document;
    saved.SetPosition(0);
    document.LoadFromStream(&saved);
    TrptXMLItem* root = document.GetRoot();
    for (Integer i = 0; i < root->Count(); ++i)
        root->InsertItem(0, root->GetItem(i));
    ASSERT_EQ(root->GetItem(0)->GetName(), "picturecache");
    TMemoryStream shuffled;
    document.SaveToStream(&shuffled);

    TrptReport third{nullptr};
    auto* again = static_cast<TrptPreviewPages*>(third.GetPreviewPages());
    shuffled.SetPosition(0);
    again->LoadFromStream(&shuffled);
    EXPECT_EQ(DumpPreparedPages(again), dump);
    EXPECT_EQ(Sections(again), sections);
}

// A record whose tag is blanks and control characters names no object: its page is
// built without it.
TEST_F(PreparedFile, ARecordThatNamesNoObjectIsLeftOut)
{
    Run();
    const String dump = Dump();
    TMemoryStream saved;
    Pages()->SaveToStream(&saved);
    String bytes = Bytes(saved);
    const size_t page = bytes.find("<page0");
    ASSERT_NE(page, String::npos);
    bytes.insert(bytes.find('>', page) + 1, "<\x01\x02/>");

    TMemoryStream damaged;
    damaged.WriteBuffer(bytes.data(), Integer(bytes.size()));
    damaged.SetPosition(0);
    TrptReport other{nullptr};
    auto* pages = static_cast<TrptPreviewPages*>(other.GetPreviewPages());
    pages->LoadFromStream(&damaged);
    EXPECT_EQ(DumpPreparedPages(pages), dump);
}

TEST_F(PreparedFile, AFileThatIsNoDocumentLeavesNoPages)
{
    Run();
    TStringStream junk("<preparedreport><previewpages>");
    EXPECT_THROW(Pages()->LoadFromStream(&junk), Exception);
    EXPECT_EQ(Pages()->PageCount(), 0);
}

} // namespace
