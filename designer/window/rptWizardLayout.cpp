/*
 * Builds a report page from the report wizard's choices: the texts are measured, the columns
 * squeezed to the printable width on request, and bands with text objects are then placed on the
 * page. The widths travel in one TrptWizardColumns, which rptWizardColumnWidths fills,
 * rptFitWizardColumns narrows and rptBuildWizardReport reads. The page has to exist before
 * anything is built on it, so rptWizardEmptyReport runs first; rptWizardFinish keeps that order.
 * The two functions that take a designer drop its selection before the report changes and reload
 * the report afterwards, also when building fails.
 */
#include "designer/window/rptWizardLayout.h"

#include "designer/window/rptFileCommands.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "report/rptBands.h"
#include "report/rptDMPObjects.h"
#include "report/rptDataSet.h"
#include "report/rptDesign.h"
#include "report/rptFrame.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptStyles.h"

#include <algorithm>
#include <memory>

namespace {

constexpr Extended kMM = rptPixelsPerMM;
// Where the bands start; the design surface stacks them in its own order anyway.
constexpr Extended kBandStep = 30;
constexpr Extended kFooterTop = 1000;

// With a parent, the text object belongs to that band and gets a unique name. Without one it
// serves for measuring: it stays unnamed and the caller has to free it.
TrptCustomMemoView* NewWizardText(TComponent* Parent, bool DotMatrix)
{
    TrptCustomMemoView* text = DotMatrix ? static_cast<TrptCustomMemoView*>(new TrptDMPMemoView(Parent))
                                         : new TrptMemoView(Parent);
    if (Parent) text->CreateUniqueName();
    return text;
}

void SetWizardText(TrptCustomMemoView* Text, const String& Value)
{
    Text->SetText(AnsiToWide(Value));
}

// A Height of 0 is passed for the data band, whose height is known once its rows are laid out, and
// for the group footers, which stay empty.
template <class Band>
Band* NewWizardBand(TrptReportPage* Page, Extended Top, Extended Height)
{
    auto* band = new Band(Page);
    band->CreateUniqueName();
    band->SetTop(Top);
    band->SetHeight(Height);
    return band;
}

void BindWizardText(TrptCustomMemoView* Text, TrptDataSet* DataSet, const String& Field)
{
    Text->SetDataSet(DataSet);
    Text->SetDataField(Field);
}

// The column rows of the tabular layout: a column that would end past the printable
// width (and a pixel of slack) starts a new row RowHeight further down. Place is called
// with each column's index and position; the answer is the height of the rows used.
template <class F>
Extended LayOutWizardRows(const TrptWizardColumns& Columns, Extended Printable, Extended RowHeight, F Place)
{
    // With Printable 700 and columns 300, 300 and 200 wide, the third would end at 800, past 701,
    // so it goes to x 0 on a second row and the answer is two row heights. Without columns the
    // answer is still one row height.
    Extended x = 0, y = 0;
    for (size_t i = 0; i < Columns.Width.size(); ++i) {
        if (x + Columns.Width[i] > Printable + 1) {
            x = 0;
            y += RowHeight;
        }
        Place(i, x, y);
        x += Columns.Width[i];
    }
    return y + RowHeight;
}

TrptReportPage* WizardPage(TrptReport* Report)
{
    // The page built on is the second one, after the data page at index 0. A missing page and a
    // page of another class end in the same exception, so callers use the result unchecked.
    auto* page = Report->GetPagesCount() > 1 ? dynamic_cast<TrptReportPage*>(Report->GetPages(1)) : nullptr;
    if (!page) throw Exception("The report has no page to build on");
    return page;
}

} // namespace

TrptWizardColumns rptWizardColumnWidths(const std::vector<Extended>& Header, const std::vector<Extended>& Data)
{
    TrptWizardColumns c;
    c.Header = Header;
    c.Data = Data;
    // Headers 40 and 60 with data 100 and 30 give widths 100 and 60, SumWidth 160, SumHeader 100,
    // Spare 60 and MaxHeader 60. SumWidth is thus SumHeader plus Spare, which rptFitWizardColumns
    // relies on.
    for (size_t i = 0; i < Header.size(); ++i) {
        const Extended h = Header[i], d = Data[i];
        c.Width.push_back(d >= h ? d : h);
        c.SumWidth += c.Width.back();
        c.SumHeader += h;
        if (d >= h) c.Spare += d - h;
        c.MaxHeader = std::max(c.MaxHeader, h);
    }
    return c;
}

void rptFitWizardColumns(TrptWizardColumns& Columns, Extended Printable, bool Fit)
{
    // A printable width of zero or less leaves the widths alone, since the scaling below divides
    // by it.
    if (!Fit || Columns.SumWidth <= Printable || Printable <= 0) return;
    const Extended excess = Columns.SumWidth - Printable;
    for (size_t i = 0; i < Columns.Width.size(); ++i) {
        const Extended h = Columns.Header[i], d = Columns.Data[i];
        // For widths 100 and 60 over headers 40 and 60 and Printable 130, the excess is 30 and the
        // first column gives up all of it, 30 * 60 / 60, ending at 70. The excess cannot be larger
        // than Spare here, so no column falls below its header. With Printable 50 the headers do
        // not fit either, and the columns become 20 and 30. The sums keep their values from before
        // the squeeze.
        if (Columns.SumHeader <= Printable) {
            // Spare > 0 here: the headers fit, so some data is wider than its header.
            if (d > h) Columns.Width[i] -= excess * (d - h) / Columns.Spare;
        } else {
            Columns.Width[i] = h / (Columns.SumHeader / Printable);
        }
    }
}

TrptWizardColumns rptMeasureWizardColumns(const TrptWizardChoices& Choices)
{
    std::unique_ptr<TrptCustomMemoView> header(NewWizardText(nullptr, Choices.DotMatrix));
    std::unique_ptr<TrptCustomMemoView> data(NewWizardText(nullptr, Choices.DotMatrix));
    // The styles go on before anything is measured, since a style's font changes how wide a text
    // is.
    if (!Choices.DotMatrix && Choices.Style) {
        header->ApplyStyle(Choices.Style->Find("Header"));
        data->ApplyStyle(Choices.Style->Find("Data"));
    }
    std::vector<Extended> h, d;
    for (const String& field : Choices.Columns) {
        SetWizardText(header.get(), field);
        h.push_back(header->CalcWidth());
        // A negative display width is raised to 0 before the cast to size_t, which would turn it
        // into a huge length. Without a dataset the data text is empty.
        const Integer chars = Choices.DataSet ? std::max(Choices.DataSet->DisplayWidthOf(field), 0) : 0;
        SetWizardText(data.get(), String(size_t(chars), '0'));
        d.push_back(data->CalcWidth());
    }
    return rptWizardColumnWidths(h, d);
}

Extended rptPrintableWidth(const TrptReportPage* Page)
{
    // Paper width and margins are in millimetres: 210 with margins of 10 leaves 190 mm, about 718
    // pixels.
    return (Page->GetPaperWidth() - Page->GetLeftMargin() - Page->GetRightMargin()) * 96 / 25.4;
}

void rptWizardEmptyReport(TrptReport* Report, bool DotMatrix)
{
    rptCreateEmptyReport(Report, DotMatrix);
    Report->SetFileName(String());
    Report->SetDotMatrixReport(DotMatrix);
    WizardPage(Report)->SetDefaults();
}

void rptBuildWizardReport(TrptReport* Report, const TrptWizardChoices& Choices)
{
    const bool dmp = Choices.DotMatrix;
    TrptDataSet* dataSet = Choices.DataSet;
    Report->SetFileName(String());
    Report->SetDotMatrixReport(dmp);
    Report->GetDataSets()->Clear();
    if (dataSet) Report->GetDataSets()->AddDataSet(dataSet);

    TrptReportPage* page = WizardPage(Report);
    // The orientation is set before the printable width is read, so the columns are fitted to the
    // page as turned.
    page->SetOrientation(Choices.Portrait ? poPortrait : poLandscape);
    const Extended printable = rptPrintableWidth(page);
    TrptWizardColumns columns = rptMeasureWizardColumns(Choices);
    rptFitWizardColumns(columns, printable, Choices.FitWidth);
    const std::vector<String>& fields = Choices.Columns;

    auto* title = NewWizardBand<TrptReportTitle>(page, 0, 7 * kMM);
    TrptCustomMemoView* titleText = NewWizardText(title, dmp);
    titleText->SetHeight(6 * kMM);
    titleText->SetAlign(baWidth);
    titleText->SetHAlign(haCenter);
    titleText->SetVAlign(vaCenter);
    SetWizardText(titleText, "Report");
    titleText->SetStyle("Title");
    Extended top = kBandStep;

    if (Choices.Tabular) {
        auto* header = NewWizardBand<TrptPageHeader>(page, top, 7 * kMM);
        // The line object starts with the height of one row and is stretched below, once the
        // number of header rows is known.
        TrptCustomMemoView* line = NewWizardText(header, dmp);
        line->SetBounds(0, 0, printable, 6 * kMM);
        line->SetStyle("Header line");
        const Extended height = LayOutWizardRows(columns, printable, 6 * kMM, [&](size_t i, Extended x, Extended y) {
            TrptCustomMemoView* text = NewWizardText(header, dmp);
            text->SetBounds(x, y, columns.Width[i], 6 * kMM);
            SetWizardText(text, fields[i]);
            text->SetStyle("Header");
        });
        header->SetHeight(height);
        line->SetHeight(height);
        // A dot-matrix printer draws no lines under the headers.
        if (dmp) delete line;
        top += height;
    }

    const String alias = dataSet ? dataSet->GetUserName() : String();
    for (const String& field : Choices.Groups) {
        auto* group = NewWizardBand<TrptGroupHeader>(page, top, 7 * kMM);
        // For a dataset named Sales and the field City the condition reads Sales."City".
        group->Condition = alias + ".\"" + field + "\"";
        top += kBandStep;
        TrptCustomMemoView* text = NewWizardText(group, dmp);
        text->SetHeight(6 * kMM);
        text->SetAlign(baWidth);
        text->SetVAlign(vaCenter);
        BindWizardText(text, dataSet, field);
        text->SetStyle("Group header");
    }

    auto* master = NewWizardBand<TrptMasterData>(page, top, 0);
    master->SetDataSet(dataSet);
    top += kBandStep;
    Extended height = 5 * kMM;
    if (Choices.Tabular) {
        height = LayOutWizardRows(columns, printable, 5 * kMM, [&](size_t i, Extended x, Extended y) {
            TrptCustomMemoView* text = NewWizardText(master, dmp);
            text->SetBounds(x, y, columns.Width[i], 5 * kMM);
            BindWizardText(text, dataSet, fields[i]);
            text->SetStyle("Data");
        });
    } else {
        // Label and value pairs under each other, the values lined up past the widest label.
        Extended y = 0;
        // The pairs use the measured data widths, not the fitted ones, so FitWidth has no effect
        // on a columnar layout. One empty row is added below the last pair: three fields make a
        // band 20 mm high.
        for (size_t i = 0; i < fields.size(); ++i) {
            TrptCustomMemoView* label = NewWizardText(master, dmp);
            label->SetBounds(0, y, columns.MaxHeader, 5 * kMM);
            SetWizardText(label, fields[i]);
            label->SetStyle("Header");
            TrptCustomMemoView* value = NewWizardText(master, dmp);
            value->SetBounds(columns.MaxHeader + 5 * kMM, y, columns.Data[i], 5 * kMM);
            BindWizardText(value, dataSet, fields[i]);
            value->SetStyle("Data");
            y += 5 * kMM;
        }
        height = y + 5 * kMM;
    }
    master->SetHeight(height);
    top += height;

    // The groups run from the outermost inwards, so their footers step upwards: the outermost
    // stands at 1000, the next at 970, and the innermost is nearest to the data.
    Extended footerTop = kFooterTop;
    for (size_t i = 0; i < Choices.Groups.size(); ++i, footerTop -= kBandStep)
        NewWizardBand<TrptGroupFooter>(page, footerTop, 0);

    auto* footer = NewWizardBand<TrptPageFooter>(page, kFooterTop, 7 * kMM);
    TrptCustomMemoView* rule = NewWizardText(footer, dmp);
    rule->SetAlign(baWidth);
    rule->GetFrame()->SetTyp({ftTop});
    rule->GetFrame()->SetWidth(2);
    // The date is as wide as it stands written, so the designer shows it whole (it grows
    // with its text when printed anyway); the page number is 2 cm wide.
    TrptCustomMemoView* stamp = NewWizardText(footer, dmp);
    // The text is set before the bounds, because CalcWidth measures the text the object holds.
    SetWizardText(stamp, "[Date] [Time]");
    stamp->SetBounds(0, 1, stamp->CalcWidth(), 6 * kMM);
    stamp->SetAutoWidth(true);
    TrptCustomMemoView* pageNo = NewWizardText(footer, dmp);
    SetWizardText(pageNo, "Page [Page#]");
    pageNo->SetBounds(100, 1, 2 * 10 * kMM, 6 * kMM);
    pageNo->SetAlign(baRight);
    pageNo->SetHAlign(haRight);

    // The texts so far carry style names; the set with those items is handed over last. A
    // dot-matrix report keeps the names but gets no set.
    if (!dmp && Choices.Style) Report->SetStyles(Choices.Style);
}

namespace {

// Runs Build on the designer's report; the designer shows the report again afterwards,
// also as far as it was built when Build failed.
template <class F>
void ChangeDesignedReport(TrptCustomDesigner* Designer, F Build)
{
    // The selection is dropped first because Build removes the objects it may refer to. After a
    // success the reload stands outside the try block, so an exception from it does not start a
    // second reload.
    try {
        Designer->ResetSelection();
        Build(Designer->GetReport());
    } catch (...) {
        Designer->ReloadReport();
        throw;
    }
    Designer->ReloadReport();
}

} // namespace

void rptWizardNewEmptyReport(TrptCustomDesigner* Designer, bool DotMatrix)
{
    ChangeDesignedReport(Designer, [&](TrptReport* Report) { rptWizardEmptyReport(Report, DotMatrix); });
}

void rptWizardFinish(TrptCustomDesigner* Designer, const TrptWizardChoices& Choices)
{
    ChangeDesignedReport(Designer, [&](TrptReport* Report) {
        // The defaults go on the emptied report before the build, which reads the page's width and
        // margins to fit the columns.
        rptWizardEmptyReport(Report, Choices.DotMatrix);
        TrptFileCommands(Designer, String()).ApplyNewReportDefaults();
        rptBuildWizardReport(Report, Choices);
    });
}
