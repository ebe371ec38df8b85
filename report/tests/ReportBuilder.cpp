/*
 * Sets up a small report, runs it and turns the result into text that tests can compare. Restart
 * gives the empty report and its page, Memo and Table add content, and Prepare must come before
 * Dump or Layout, which read the prepared pages. A failed Prepare marks the test as failed but
 * does not stop the caller.
 */
#include "ReportBuilder.h"

#include "PageDump.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/data/Fields.h"
#include "platform/ui/Forms.h"
#include "report/rptEngine.h"
#include "report/rptOptions.h"
#include "report/rptPreviewControl.h"
#include "report/rptPreviewPages.h"

#include <sstream>

ReportBuilder::ReportBuilder()
{
    Restart();
}

ReportBuilder::~ReportBuilder()
{
    // The report is a member and still alive here, while the preview goes with the form, so the
    // link is cut first. Deleting a null form does nothing.
    report.SetPreview(nullptr);
    delete form;
}

TrptPreview* ReportBuilder::PreviewOnForm()
{
    form = new TForm(Application);
    form->SetBounds(0, 0, 640, 480);
    auto* preview = new TrptPreview(form);
    preview->SetParent(form);
    preview->SetAlign(alClient);
    form->Show();
    Prepare();
    report.SetPreview(preview);
    RunUntilIdle();
    return preview;
}

// Clearing comes first, and the page member then points at a new page. Pointers to objects of the
// earlier report must not be used afterwards.
void ReportBuilder::Restart()
{
    report.Clear();
    report.GetEngineOptions()->SetNewSilentMode(simSilent);
    report.GetEngineOptions()->SetDestroyForms(false);
    page = new TrptReportPage(&report);
    page->SetName("Page1");
    page->SetPaperWidth(100);
    page->SetPaperHeight(100);
}

TrptMemoView* ReportBuilder::Memo(TrptBand* band, const char* name, const WideString& text, Extended top,
                                  Extended height, Extended left, Extended width)
{
    auto* memo = new TrptMemoView(band);
    memo->SetName(name);
    memo->SetBounds(left, top, width, height);
    memo->SetText(text);
    return memo;
}

TrptDBDataset* ReportBuilder::Table(const char* name, std::vector<const char*> columns,
                                    std::vector<std::vector<Variant>> rows)
{
    auto data = std::make_unique<TMemoryDataSet>(nullptr);
    for (const char* column : columns) {
        String field = column;
        TFieldType type = ftString;
        // A column such as "Price:F" splits at the colon: the letter after it picks float, any
        // other letter integer, and the name is cut to "Price". Without a colon the column is a
        // string of size 40.
        const size_t colon = field.find(':');
        if (colon != String::npos) {
            type = field[colon + 1] == 'F' ? ftFloat : ftInteger;
            field.resize(colon);
        }
        data->GetFieldDefs()->Add(field, type, type == ftString ? 40 : 0);
    }
    data->CreateDataSet();
    for (auto& row : rows) {
        data->Append();
        // Values are matched to columns by position, so a row must not be longer than the column
        // list; a shorter one leaves the last fields unset.
        for (size_t i = 0; i < row.size(); ++i)
            data->Fields()->GetField(Integer(i))->SetValue(row[i]);
        data->Post();
    }
    data->First();
    auto* ds = new TrptDBDataset(&owner);
    ds->SetName(name);
    ds->SetDataSet(data.get());
    report.GetDataSets()->AddDataSet(ds);
    // Moving the unique_ptr does not move the table itself, so the pointer given to the dataset
    // above stays valid.
    tables.push_back(std::move(data));
    return ds;
}

void ReportBuilder::Prepare()
{
    const bool ok = report.PrepareReport();
    ASSERT_TRUE(ok) << report.GetErrorLog()->GetText();
}

TrptEngine* ReportBuilder::Engine()
{
    return static_cast<TrptEngine*>(report.GetEngine());
}

TrptPreviewPages* ReportBuilder::Pages()
{
    return static_cast<TrptPreviewPages*>(report.GetPreviewPages());
}

String ReportBuilder::Dump()
{
    return DumpPreparedPages(Pages());
}

String ReportBuilder::Layout()
{
    std::istringstream in(Dump());
    String out;
    String line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<String> w;
        for (String word; words >> word;)
            w.push_back(word);
        if (w[0] == "page") {
            out += "page " + w[1] + " " + w[7] + "\n";
            continue;
        }
        // Loose page objects come in a band without a name.
        if (w.size() < 8 || w[7] == "hidden")
            continue;
        // A quote marks a text object. Its text is taken from the line and not from the words,
        // which keeps the spaces inside it.
        const bool text = line.find('"') != String::npos;
        if (text)
            out += w[0] + "   " + w[2] + " " + w[4] + " " + line.substr(line.find('"')) + "\n";
        else
            out += w[0] + " " + w[2] + " " + w[4] + " " + w[6] + "\n";
    }
    return out;
}
