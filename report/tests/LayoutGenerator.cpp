/*
 * Turns a seed into a report layout, and a layout into text and back. The tables are filled once
 * in memory, and report datasets with their names are lent to a report, whose bands and
 * expressions then refer to them by name. The builder first lays out the bands of a page, then
 * goes over them to place objects; a subreport object makes a page of its own and fills it by the
 * same path before the host page goes on. Choices come from one random sequence, so a change in
 * the order or number of draws changes what later draws give for the same seed.
 */
#include "LayoutGenerator.h"

#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/data/Fields.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/TypInfo.h"
#include "report/rptBands.h"
#include "report/rptDBDataSet.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptPictureView.h"
#include "report/rptReport.h"
#include "report/rptShapeView.h"

#include <random>

namespace rpttest {

LayoutTables::LayoutTables() : owner_(std::make_unique<TComponent>(nullptr))
{
    for (const LayoutTable& table : kLayoutTables) {
        auto data = std::make_unique<TMemoryDataSet>(nullptr);
        // Rows are filled by field position further down, so the order of these definitions must
        // match the indexes 0 to 3 there.
        data->GetFieldDefs()->Add("Name", ftString, 200);
        data->GetFieldDefs()->Add("Kind", ftString, 20);
        data->GetFieldDefs()->Add("Qty", ftInteger, 0);
        data->GetFieldDefs()->Add("Price", ftFloat, 0);
        data->CreateDataSet();
        for (Integer row = 0; row < table.rows; ++row) {
            // Every fifth name runs over several lines, so that text objects stretch.
            String name = String(table.name) + " " + IntToStr(row + 1);
            if (row % 5 == 2)
                for (Integer line = 0; line < 3 + row; ++line)
                    name += "\r\nline " + IntToStr(line);
            data->Append();
            data->Fields()->GetField(0)->SetValue(Variant(name));
            // Integer division gives runs of three equal keys: "Few" holds K0, K0, K0, K1.
            // Grouping on Kind thus makes groups of several rows, and a last one that may be
            // shorter.
            data->Fields()->GetField(1)->SetValue(Variant(String("K") + IntToStr(row / 3)));
            // Runs from -2 to 4 and starts again, so sums meet negative numbers and zero, and
            // neighbouring rows never share a value.
            data->Fields()->GetField(2)->SetValue(Variant(row % 7 - 2));
            data->Fields()->GetField(3)->SetValue(Variant(row * 1.25));
            data->Post();
        }
        data->First();
        // Owned by owner_, which frees it; the name given next is what bands and expressions use
        // to find the table.
        auto* ds = new TrptDBDataset(owner_.get());
        ds->SetName(table.name);
        ds->SetDataSet(data.get());
        // Moving the pointer does not move the dataset itself, so the address just handed to the
        // report dataset stays valid.
        data_.push_back(std::move(data));
    }
}

// The report datasets go before the tables they read.
LayoutTables::~LayoutTables()
{
    // Members are destroyed in reverse order of declaration, which would free data_ first; the
    // explicit reset turns that order round.
    owner_.reset();
}

void LayoutTables::AddTo(TrptReport& Report) const
{
    // The cast holds because the constructor gives owner_ nothing but report datasets. They stay
    // owned by this object, so it must outlive the report's use of them.
    for (Integer i = 0; i < owner_->GetComponentCount(); ++i)
        Report.GetDataSets()->AddDataSet(static_cast<TrptDataSet*>(owner_->GetComponent(i)));
}

String LayoutText(TrptReport& Report)
{
    TStringStream stream;
    Report.SaveToStream(&stream);
    return stream.DataString();
}

void LoadLayout(TrptReport& Report, const String& Text)
{
    TStringStream stream(Text);
    Report.LoadFromStream(&stream);
}

namespace {

// One layout being built: names numbered through the report, the random choices of the
// seed, and the data bands made so far (for aggregates and group conditions).
class GenLayoutBuilder {
public:
    GenLayoutBuilder(uint32_t Seed, TrptReport& Report) : random_(Seed), report_(Report) {}

    // Sets the options of the whole report first, then fills one page, or two in a fifth of the
    // layouts. Depth 0 marks these as pages of the report itself, not of a subreport.
    void Build()
    {
        report_.GetEngineOptions()->SetDoublePass(Chance(0.3));
        report_.GetEngineOptions()->SetDestroyForms(!Chance(0.2));
        report_.GetPreviewOptions()->SetPagesInCache(Chance(0.3) ? 1 : 50);
        const Integer pages = Chance(0.2) ? 2 : 1;
        for (Integer i = 0; i < pages; ++i)
            FillPage(NewPage(false), 0);
    }

private:
    bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
    Integer Between(Integer lo, Integer hi) { return std::uniform_int_distribution<Integer>(lo, hi)(random_); }
    template <class T, size_t N>
    T Pick(const T (&values)[N])
    {
        // Both ends of Between can be drawn, hence N - 1. A value listed twice in a table is drawn
        // twice as often: a margin of 0 comes up two times in seven.
        return values[size_t(Between(0, Integer(N) - 1))];
    }
    // One counter serves all stems, so no two generated names are equal whatever their kind: Page1
    // may be followed by ReportTitle2 and PageHeader3. Aggregates rely on this, as they name their
    // data band.
    String Name(const char* stem) { return String(stem) + IntToStr(++count_); }
    // Widens character by character without decoding, which is enough for the ASCII texts built
    // here.
    static WideString Wide(const String& text) { return WideString(text.begin(), text.end()); }

    TrptReportPage* NewPage(bool subreport)
    {
        auto* page = new TrptReportPage(&report_);
        page->SetName(Name(subreport ? "SubPage" : "Page"));
        // From a label to a wall: what the page editor lets a user type and a script set.
        const Extended sizes[] = {3, 12, 40, 100, 148, 210, 297, 420, 1200, 5000};
        // Margins are drawn without regard to the paper, so they can exceed it: a width of 3 with
        // margins of 60 leaves no room at all for the bands.
        const Extended margins[] = {0, 0, 1, 5, 10, 25, 60};
        page->SetPaperWidth(Pick(sizes));
        page->SetPaperHeight(Pick(sizes));
        if (Chance(0.2))
            page->SetOrientation(TPrinterOrientation(1));
        page->SetLeftMargin(Pick(margins));
        page->SetRightMargin(Pick(margins));
        page->SetTopMargin(Pick(margins));
        page->SetBottomMargin(Pick(margins));
        if (Chance(0.15))
            page->SetColumns(Between(2, 3));
        if (Chance(0.1))
            page->SetPageCount(2);
        page->PrintIfEmpty = !Chance(0.2);
        page->TitleBeforeHeader = !Chance(0.3);
        page->EndlessHeight = Chance(0.05);
        page->EndlessWidth = Chance(0.05);
        page->ResetPageNumbers = Chance(0.1);
        page->PrintOnPreviousPage = Chance(0.1);
        return page;
    }

    // Makes a band of the given kind below the previous one and records it in bands_, from where
    // it may later get a child and objects. The concrete type is returned so that the caller can
    // set options only that kind has.
    template <class B>
    B* AddBand(TrptReportPage* page, const char* stem)
    {
        const Extended heights[] = {0, 4, 18, 20, 40, 90, 400, 2500};
        auto* band = new B(page);
        band->SetName(Name(stem));
        band->SetBounds(0, top_, 300, Pick(heights));
        // Leaves a gap of one, so even bands of zero height get different tops: heights 18, 0 and
        // 40 give tops 0, 19 and 20.
        top_ += band->GetHeight() + 1;
        band->SetStartNewPage(Chance(0.1));
        band->SetStretched(Chance(0.3));
        band->SetAllowSplit(Chance(0.3));
        band->SetPrintChildIfInvisible(Chance(0.1));
        bands_.push_back(band);
        return band;
    }

    // Gives the band its rows, from a table or as a plain count of 0 to 5. With a plain count the
    // dataset name stays empty, which group conditions and memos test for. The band is recorded in
    // dataBands_ so that memos can aggregate over it.
    TrptDataBand* AddData(TrptDataBand* band)
    {
        if (Chance(0.85))
            band->SetDataSetName(Pick(kLayoutTables).name);
        else
            band->SetRowCount(Between(0, 5));
        if (Chance(0.15)) {
            band->SetColumns(Between(1, 4));
            band->SetColumnWidth(Between(0, 300));
            band->SetColumnGap(Between(0, 20));
        }
        band->KeepTogether = Chance(0.2);
        band->KeepHeader = Chance(0.2);
        band->KeepFooter = Chance(0.2);
        band->FooterAfterEach = Chance(0.1);
        band->PrintIfDetailEmpty = Chance(0.3);
        dataBands_.push_back(band);
        return band;
    }

    // The bands of a page, top to bottom in the order the designer shows them; a
    // subreport's page (Depth above 0) has no page bands.
    void FillPage(TrptReportPage* page, Integer depth)
    {
        top_ = 0;
        // Both vectors may already hold the bands of host pages. What lies from these two indexes
        // on belongs to this page, and later steps pick only from there.
        const size_t firstBand = bands_.size();
        const size_t firstData = dataBands_.size();
        if (depth == 0) {
            if (Chance(0.4))
                AddBand<TrptReportTitle>(page, "ReportTitle");
            if (Chance(0.5)) {
                auto* header = AddBand<TrptPageHeader>(page, "PageHeader");
                header->PrintOnFirstPage = !Chance(0.2);
            }
            if (Chance(0.2))
                AddBand<TrptColumnHeader>(page, "ColumnHeader");
        }
        if (Chance(0.3))
            AddBand<TrptHeader>(page, "Header")->ReprintOnNewPage = Chance(0.5);
        std::vector<TrptGroupHeader*> groups;
        // Group headers must stand above the master band but take their condition from its
        // dataset, so they are collected here and get the condition once that band exists.
        for (Integer i = Chance(0.35) ? Between(1, 2) : 0; i > 0; --i) {
            auto* group = AddBand<TrptGroupHeader>(page, "GroupHeader");
            groups.push_back(group);
            group->KeepTogether = Chance(0.3);
            group->ReprintOnNewPage = Chance(0.3);
            group->ResetPageNumbers = Chance(0.1);
        }
        if (Chance(0.9)) {
            auto* master = AddData(AddBand<TrptMasterData>(page, "MasterData"));
            // Over "Few", the Kind condition breaks after three rows, while Qty breaks at each
            // row. Two groups draw separately and may end up with the same condition. A master
            // without a table groups on its line number instead.
            for (TrptGroupHeader* group : groups)
                group->Condition = master->GetDataSetName().empty()
                                       ? String("Line")
                                       : master->GetDataSetName() + (Chance(0.5) ? ".\"Kind\"" : ".\"Qty\"");
            if (Chance(0.4)) {
                AddData(AddBand<TrptDetailData>(page, "DetailData"));
                if (Chance(0.3)) {
                    AddData(AddBand<TrptSubdetailData>(page, "SubdetailData"));
                    if (Chance(0.2))
                        AddData(AddBand<TrptDataBand4>(page, "DataBand4"));
                }
            }
        }
        // Footers are drawn one by one, so a page can have fewer group footers than group headers.
        for (size_t i = 0; i < groups.size(); ++i)
            if (Chance(0.6))
                AddBand<TrptGroupFooter>(page, "GroupFooter")->HideIfSingleDataRecord = Chance(0.2);
        if (Chance(0.3))
            AddBand<TrptFooter>(page, "Footer");
        if (depth == 0) {
            if (Chance(0.2))
                AddBand<TrptColumnFooter>(page, "ColumnFooter");
            if (Chance(0.4))
                AddBand<TrptReportSummary>(page, "ReportSummary");
            if (Chance(0.5)) {
                auto* footer = AddBand<TrptPageFooter>(page, "PageFooter");
                footer->PrintOnFirstPage = !Chance(0.2);
                footer->PrintOnLastPage = !Chance(0.2);
            }
            if (Chance(0.15))
                AddBand<TrptOverlay>(page, "Overlay")->PrintOnTop = Chance(0.5);
        }
        // Child bands hang under bands of the page (a child may have its own child).
        for (Integer i = Chance(0.3) ? Between(1, 2) : 0; i > 0 && bands_.size() > firstBand; --i) {
            // Children made earlier in this loop can be picked too, which gives chains. The loop
            // condition keeps the range valid, since a page may have drawn no band at all.
            TrptBand* parent = bands_[firstBand + size_t(Between(0, Integer(bands_.size() - firstBand) - 1))];
            // A band holds one child; picking one that has it already uses up the turn, so fewer
            // children may result than were drawn.
            if (parent->GetChild())
                continue;
            auto* child = AddBand<TrptChild>(page, "Child");
            parent->SetChild(child);
            parent->SetKeepChild(Chance(0.3));
        }
        // A cross-table: a vertical header and a vertical data band across the page.
        if (Chance(0.15))
            AddVertical(page);
        // Objects come last so that a memo can refer to any data band of its page, even one below
        // it. Filling a band can add the bands of subreport pages to bands_, but AddSubreports
        // removes them before returning, so this loop meets only the page's own.
        for (size_t i = firstBand; i < bands_.size(); ++i)
            FillBand(bands_[i], depth, firstData);
    }

    // These bands are recorded in neither bands_ nor dataBands_, so they get no objects or
    // children from the later steps and no memo aggregates over them.
    void AddVertical(TrptReportPage* page)
    {
        const Extended widths[] = {0, 20, 60, 150, 900};
        Extended left = 0;
        if (Chance(0.6)) {
            auto* header = new TrptHeader(page);
            header->SetName(Name("VHeader"));
            header->SetVertical(true);
            header->SetBounds(left, 0, Pick(widths), 200);
            header->ReprintOnNewPage = Chance(0.5);
            // The data column begins where the header ends: a header 60 wide puts it at 60, and
            // without a header it starts at 0.
            left += header->GetWidth();
        }
        auto* column = new TrptMasterData(page);
        column->SetName(Name("VData"));
        column->SetVertical(true);
        column->SetBounds(left, 0, Pick(widths), 200);
        column->SetDataSetName(Pick(kLayoutTables).name);
    }

    // Objects across the band, some of them beyond its edges or the page's.
    void FillBand(TrptBand* band, Integer depth, size_t firstData)
    {
        for (Integer i = Between(0, 3); i > 0; --i) {
            // Six kinds in ten are memos and one each a picture, shape, barcode or subreport. The
            // depth test ends the recursion: pages at depth 0 and 1 may hold subreports, those at
            // depth 2 may not. A subreport refused there or on an overlay is not replaced by
            // another object.
            const Integer kind = Between(0, 9);
            if (kind <= 5)
                AddMemo(band, firstData);
            else if (kind == 6)
                AddPicture(band);
            else if (kind == 7)
                AddShape(band);
            else if (kind == 8)
                AddBarcode(band);
            else if (depth < 2 && !dynamic_cast<TrptOverlay*>(band))
                AddSubreports(band, depth);
        }
    }

    template <class V>
    V* Place(V* view, TrptBand* band, const char* stem)
    {
        const Extended lefts[] = {-20, 0, 0, 30, 120, 250, 700};
        const Extended widths[] = {0, 10, 40, 100, 200, 800};
        const Extended heights[] = {0, 5, 18, 18, 40, 300};
        view->SetName(Name(stem));
        // The top is counted on the page, from the band's own top. One object in five is shifted
        // by -5 to 30, so in a band at 19 it starts between 14 and 49, perhaps above the band or
        // past its end.
        view->SetBounds(Pick(lefts), band->GetTop() + (Chance(0.8) ? 0 : Between(-5, 30)), Pick(widths),
                        Pick(heights));
        return view;
    }

    void AddMemo(TrptBand* band, size_t firstData)
    {
        auto* memo = Place(new TrptMemoView(band), band, "Memo");
        // Any data band of this page may be picked, not just the one the memo stands in, so an
        // aggregate can also sit in a header, a footer or another data band.
        TrptDataBand* data = dataBands_.size() > firstData
                                 ? dataBands_[firstData + size_t(Between(0, Integer(dataBands_.size() - firstData) - 1))]
                                 : nullptr;
        // Falls back to "Many" when the page has no data band or the picked one only counts rows,
        // so the expressions below always name an existing table.
        const String table = data && !data->GetDataSetName().empty() ? data->GetDataSetName() : String("Many");
        String text;
        switch (Between(0, 6)) {
        case 0: text = "plain text"; break;
        case 1: text = "[" + table + ".\"Name\"]"; break;
        case 2: text = "Page [Page#] of [TotalPages#], line [Line]"; break;
        case 3:
            // For a band MasterData3 over "Few" this gives [SUM(<Few."Qty">,MasterData3)]
            // [COUNT(MasterData3)]. Without a data band the sum names no band.
            text = data ? "[SUM(<" + table + ".\"Qty\">," + data->GetName() + ")] [COUNT(" + data->GetName() + ")]"
                        : String("[SUM(<Many.\"Qty\">)]");
            break;
        case 4: text = data ? "[MAX(<" + table + ".\"Price\">," + data->GetName() + ")]" : String("[Date]"); break;
        case 5: text = "[" + table + ".\"Kind\"] [" + table + ".\"Price\" #n%2.2f]"; break;
        default: text = "a longer text that wraps across the width of a narrow object more than once"; break;
        }
        memo->SetText(Wide(text));
        memo->SetWordWrap(!Chance(0.2));
        if (Chance(0.5))
            memo->SetStretchMode(Chance(0.7) ? smActualHeight : smMaxHeight);
        if (Chance(0.2))
            memo->SetShiftMode(TrptShiftMode(Between(0, 2)));
    }

    void AddPicture(TrptBand* band)
    {
        auto* picture = Place(new TrptPictureView(band), band, "Picture");
        if (Chance(0.7)) {
            TBitmap bitmap;
            // Sizes start at 1, so a picture that gets a bitmap never gets an empty one; the other
            // three in ten stay without an image.
            bitmap.SetWidth(Between(1, 12));
            bitmap.SetHeight(Between(1, 12));
            bitmap.GetCanvas()->GetBrush()->SetColor(clBlue);
            bitmap.GetCanvas()->FillRect(Rect(0, 0, bitmap.GetWidth(), bitmap.GetHeight()));
            picture->GetPicture()->Assign(&bitmap);
        }
    }

    void AddShape(TrptBand* band)
    {
        if (Chance(0.5))
            Place(new TrptShapeView(band), band, "Shape");
        else
            Place(new TrptLineView(band), band, "Line");
    }

    // The barcode object belongs to the barcode library: made by its class name where
    // that library is linked.
    void AddBarcode(TrptBand* band)
    {
        // Without the class the turn passes with no name or random draw used. With it, the barcode
        // uses both, so a seed that comes through here gives a different rest of the layout
        // depending on whether the library is linked.
        TClass cls = GetClass("TrptBarCodeView");
        if (!cls)
            return;
        auto* barcode = static_cast<TrptView*>(CreateObject(cls, band));
        Place(barcode, band, "BarCode");
        // Set by property name, since only the base view type is known here. The text is either
        // fixed digits or an expression that takes its value from the data.
        SetPropValue(barcode, "Text", Variant(String(Chance(0.5) ? "12345670" : "[Many.\"Qty\"]")));
    }

    // One subreport, or two side by side, each on a page of its own (nested up to twice).
    void AddSubreports(TrptBand* band, Integer depth)
    {
        // FillPage restarts top_ at 0 and appends to both vectors, so the host page's state is
        // noted before the first subreport page is filled.
        const Extended top = top_;
        const size_t bandCount = bands_.size();
        const size_t dataCount = dataBands_.size();
        for (Integer i = Chance(0.4) ? 2 : 1; i > 0; --i) {
            auto* subreport = Place(new TrptSubreport(band), band, "Subreport");
            subreport->PrintOnParent = Chance(0.2);
            TrptReportPage* page = NewPage(true);
            subreport->SetPage(page);
            FillPage(page, depth + 1);
        }
        // The bands of the subreports' pages were filled with their pages; the host page
        // goes on below where it was.
        bands_.resize(bandCount);
        dataBands_.resize(dataCount);
        top_ = top;
    }

    std::mt19937 random_;
    TrptReport& report_;
    Integer count_ = 0;
    Extended top_ = 0;
    // Used like a stack: the host page's bands lie below those of the subreport page being filled.
    // The pointers do not own the bands.
    std::vector<TrptBand*> bands_;
    std::vector<TrptDataBand*> dataBands_;
};

}  // namespace

// The report only borrows the datasets of Tables, so Tables must live as long as the report is run
// or loaded with this layout.
void GenerateLayout(uint32_t Seed, TrptReport& Report, const LayoutTables& Tables)
{
    Report.Clear();
    Tables.AddTo(Report);
    GenLayoutBuilder(Seed, Report).Build();
    Report.CheckDataPage();
}

}  // namespace rpttest
