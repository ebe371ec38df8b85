// The report designer on the headless back end.
//
// Design surface: a report page with 500 text objects in 10 bands shown on the surface's
// window at scale 1 and 2 with 50 objects selected, repainted whole, and repainted after
// a one-step drag of the selection (the handles hidden); one drag step of 100 selected
// objects with grid snapping and page guides, alone and with the release that lays the
// bands out again; and the band layout alone on a page with 50 bands.
//
// Script code editor: a 10,000-line PascalScript text set into the editor and its first
// screen painted with colouring; one character typed on line 5,000 with the view there
// (the edit, the colouring dropped from the line before it and the repaint); one page
// scrolled down into text not coloured yet; Find of a word on the last line; listing
// the handlers of an event and finding one by name in that text.
//
// Tool windows: the data tree filled for a report of 50 datasets with 100 fields each,
// and the report tree for a report of 50 pages with 500 objects each; each also with the
// windowless contents alone (the floor of the fill).
//
// Object inspector: its rows rebuilt from the metadata and repainted after a selection
// change, for 1, 10 and 100 selected text objects. Settings: the designer's settings and
// the inspector's written to and read from the registry store and an INI file, as the
// window does on every close and open.
//
// Editor dialogs: the display format dialog and the page settings dialog (with the
// current printer's papers and trays) from creation until shown; the picture dialog
// loading a 4000 x 3000 JPEG file, showing it, and the picture stored into the
// designer's picture cache.
//
// Designer window: opening it (the report's non-modal design call until its first page
// is painted and the first undo snapshot taken) on the till's sale report and on a
// template of 50 pages with 200 objects each; switching from the first to the last page
// tab of that template and from a page to the code tab and back; a zoom change from 100
// to 200 percent on a page with 500 objects (layout and repaint).
//
// Edit commands, on a page of 500 text objects in the window: Select All (the selection
// and the repaint); aligning the lefts of the 500 selected and spacing them evenly (one
// command each with its undo snapshot); Cut and Paste of the 500 through the designer
// clipboard; Replace All of a word in the 500 (the search with the answer All given, the
// changed texts and the undo snapshot); inserting one text object from the palette
// (insertion, band layout, undo snapshot and repaint).
//
// Many objects: Select All, a four-step drag of the selection and Save over 2,000 and
// 20,000 text objects on one page, the larger against ten times the smaller.
//
// Preview from the designer: the Preview command from the key until the modal preview
// has shown its pages, is closed and the design is read back from the undo snapshot, on
// the till's estimate template with 50 sale lines and on a report of 50 pages. The
// debugger's line hook: a script of 100,000 executed lines run with the hook attached
// (a breakpoint elsewhere, so the script is never held) against the same run without it.
// File commands: Save As and Open of a template of 50 pages with 200 objects each.
//
// Variables editor: the designer's Variables command on 1,000 variables in 20 categories,
// from the command until the editor is shown and closed with OK (the working copy, the
// tree, the embedded data tree, the copy back, the undo snapshot and the designer's data
// tree); beside it the editor's list logic alone (copy, tree model, copy back).
// Report wizard: Finish on a dataset of 50 fields (the designer window's report emptied,
// given its defaults, built and shown again), tabular and columnar, with and without
// fitting the columns to the page width; the report built alone (no window) as the floor.
// The design session as the user waits for it, on a copy of the till's estimate template
// with the sale's datasets bound (10 lines): the file opened in the designer (loaded, the
// window shown and its first page painted); Save (Ctrl+S) under the template's name; the
// Preview command (Ctrl+P) until the preview shows its first page.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/Bench.h"
#include "designer/editors/rptFormatEditor.h"
#include "designer/editors/rptPageEditor.h"
#include "designer/editors/rptPictureEditor.h"
#include "designer/surface/rptClipboard.h"
#include "designer/surface/rptDesignerWorkspace.h"
#include "designer/surface/rptPageWorkspace.h"
#include "designer/surface/rptUndoBuffer.h"
#include "designer/tools/rptCodeUtils.h"
#include "designer/tools/rptDataTree.h"
#include "designer/tools/rptDataTreeItems.h"
#include "designer/tools/rptObjectInspector.h"
#include "designer/tools/rptReportTree.h"
#include "designer/tools/rptReportTreeItems.h"
#include "designer/tools/rptSynMemo.h"
#include "designer/tools/rptCodeText.h"
#include "designer/window/rptDebugger.h"
#include "designer/window/rptDesignerCommands.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptDesignerPreview.h"
#include "designer/window/rptFileCommands.h"
#include "designer/window/rptWizardLayout.h"
#include "designer/window/rptDesignerSettings.h"
#include "designer/window/rptVariablesEditor.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/core/LargeBuffers.h"
#include "platform/core/Lists.h"
#include "platform/core/StringList.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Jpeg.h"
#include "platform/data/Fields.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/rtti/Modules.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/ui/Backend.h"
#include "platform/ui/WinApi.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"
#include "report/rptBands.h"
#include "report/rptComponent.h"
#include "report/rptDBDataSet.h"
#include "report/rptDataSet.h"
#include "report/rptDesign.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptPictureCache.h"
#include "report/rptPictureView.h"
#include "report/rptPreviewPages.h"
#include "report/rptPreviewWindow.h"
#include "report/rptPropertyList.h"
#include "report/rptReport.h"
#include "script/Script.h"
#include "platform/core/CodePage.h"
#include "report/rptWideStrings.h"

#include <array>

#include <cairo.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <pango/pangocairo.h>

namespace {

// The pages of the large templates; a quick run (bench/Bench.h) takes every template, text
// and sequence of steps small.
const Integer kPages = bench::Size(50, 2);

// ---- design surface -------------------------------------------------------------------

// A report page of Bands bands with PerBand text objects each, shown on a surface window
// on a form (the designer window's lists kept here).
class SurfacePage {
public:
    // Stacked: every text object of a band at the same place, one on another.
    SurfacePage(Integer Bands, Integer PerBand, Extended Scale, bool Stacked = false)
    {
        page_ = new TrptReportPage(&report_);
        page_->SetName("Page1");
        page_->SetPaperHeight(Bands * 30 + 20);
        for (Integer b = 0; b < Bands; ++b) {
            auto* band = new TrptMasterData(page_);
            band->SetName("Band" + std::to_string(b + 1));
            band->SetBounds(0, b * 110, 700, 100);
            for (Integer i = 0; i < PerBand; ++i) {
                auto* memo = new TrptMemoView(band);
                memo->SetName("Memo" + std::to_string(b * PerBand + i + 1));
                if (Stacked)
                    memo->SetBounds(10, 5, 65, 18);
                else
                    memo->SetBounds(10 + (i % 10) * 70, 5 + (i / 10) * 19, 65, 18);
                memo->SetText(u"[Items.\"Field\"]");
            }
        }
        form_ = new TForm(Application);
        form_->SetBounds(0, 0, 1000, 800);
        box_ = new TScrollBox(form_);
        box_->SetParent(form_);
        box_->SetAlign(alClient);
        workspace_ = new TrptDesignerWorkspace(form_);
        workspace_->SetParent(box_);
        surface_ = workspace_->GetSurface();
        surface_->Objects = &objects_;
        surface_->SelectedObjects = &selected_;
        surface_->Page = page_;
        surface_->SetShowBandCaptions(true);
        surface_->BandsGap = 4;
        surface_->SetScale(Scale);
        surface_->SetPageDimensions(Integer(page_->GetWidth()), Integer(page_->GetHeight()), TRect{38, 38, 38, 38});
        workspace_->SetOrigin({10, 10});
        TList* all = page_->GetAllObjects();
        for (Integer i = 0; i < all->Count(); ++i)
            objects_.Add(all->Get(i));
        objects_.Add(static_cast<TrptComponent*>(&report_));
        objects_.Add(static_cast<TrptComponent*>(page_));
        selected_.Add(page_);
        surface_->UnlockInput();
        surface_->AdjustBands(true);
        form_->Show();
        Application->ProcessMessages();
    }
    ~SurfacePage() { delete form_; }

    // Count text objects, every fifth one, spread over the bands; FromTop: counted from the
    // last one, which lies on top of the others, so that a press on it keeps the selection.
    void Select(Integer Count, bool FromTop = false)
    {
        selected_.Clear();
        Integer memos = 0;
        for (Integer i = 0; i < objects_.Count(); ++i) {
            const Integer at = FromTop ? objects_.Count() - 1 - i : i;
            auto* memo = dynamic_cast<TrptMemoView*>(static_cast<TrptComponent*>(objects_.Get(at)));
            if (memo && memos++ % 5 == 0 && selected_.Count() < Count)
                selected_.Add(memo);
        }
    }
    TrptComponent* FirstSelected() const { return static_cast<TrptComponent*>(selected_.Get(0)); }
    // The client point of a page point.
    TPoint Client(Extended X, Extended Y) const
    {
        const Extended s = surface_->GetScale();
        return {Integer(Round(X * s)), Integer(Round(Y * s))};
    }
    void Paint()
    {
        workspace_->Invalidate();
        workspace_->Update();
    }

    TrptReport report_{nullptr};
    TrptReportPage* page_;
    TList objects_;
    TList selected_;
    TForm* form_;
    TScrollBox* box_;
    TrptDesignerWorkspace* workspace_;
    TrptDesignSurface* surface_;
};

void SurfacePaint(Extended Scale)
{
    SurfacePage page(10, 50, Scale);
    page.Select(50);
    const std::string at = " at scale " + std::to_string(Integer(Scale));
    bench::Report("surface paint, 500 objects, 50 selected" + at, bench::Time(20, [&] { page.Paint(); }));

    // The selection held one grid step to the right: the paint of a drag.
    TrptComponent* first = page.FirstSelected();
    const Extended x = first->GetAbsLeft() + 20, y = first->GetAbsTop() + 9;
    const TPoint from = page.Client(x, y), to = page.Client(x + 3.77953, y);
    page.surface_->MouseMove({}, from.X, from.Y);
    page.surface_->MouseDown(mbLeft, {}, from.X, from.Y);
    page.surface_->MouseMove({}, to.X + 1, to.Y);
    bench::Report("surface paint after a one-step drag" + at, bench::Time(20, [&] { page.Paint(); }));
    page.surface_->MouseUp(mbLeft, {}, to.X + 1, to.Y);
}

void SurfaceDragStep()
{
    SurfacePage page(10, 50, 1);
    page.surface_->SetShowGuides(true);
    for (const char* g : {"100", "250", "400"})
        page.page_->GetHGuides()->Add(g);
    page.page_->GetVGuides()->Add("300");
    page.Select(100);
    // Detached from its window so that only the surface's work is timed.
    page.surface_->SetView(nullptr);
    TrptComponent* first = page.FirstSelected();
    const Extended x = first->GetAbsLeft() + 20, y = first->GetAbsTop() + 9;
    bool right = true;
    // Each sample moves the selection one grid step, alternately right and back.
    auto step = [&](bool release) {
        const TPoint from = page.Client(right ? x : x + 3.77953, y), to = page.Client(right ? x + 3.77953 : x, y);
        page.surface_->MouseMove({}, from.X, from.Y);
        page.surface_->MouseDown(mbLeft, {}, from.X, from.Y);
        const double t0 = bench::Now();
        page.surface_->MouseMove({}, to.X + (right ? 1 : -1), to.Y);
        if (release)
            page.surface_->MouseUp(mbLeft, {}, to.X, to.Y);
        const double t = bench::Now() - t0;
        if (!release)
            page.surface_->MouseUp(mbLeft, {}, to.X, to.Y);
        right = !right;
        return t;
    };
    for (bool release : {false, true}) {
        std::vector<double> samples;
        for (Integer i = 0; i <= bench::Runs(20); ++i)
            samples.push_back(step(release));
        samples.erase(samples.begin());
        bench::Report(release ? "drag step of 100 selected + release (band layout)" : "drag step of 100 selected",
                      bench::Summarise(samples));
    }
}

void SurfaceAdjustBands()
{
    SurfacePage page(50, 10, 1);
    page.surface_->SetView(nullptr);
    bench::Report("band layout, 50 bands, 500 objects", bench::Time(20, [&] { page.surface_->AdjustBands(true); }));
}

void SurfaceBenchmarks()
{
    SurfacePaint(1);
    SurfacePaint(2);
    SurfaceDragStep();
    SurfaceAdjustBands();
}

// ---- one drag step as the user sees it -------------------------------------------------

// The floor of a drag step: the objects of the page that lie in the visible part of the
// surface drawn directly with cairo and pango (each band's frame and caption, each text
// object's text clipped to it and its corner marks) into an image of the visible area.
class DirectPageDrawing {
public:
    DirectPageDrawing(SurfacePage& Page, const TRect& Visible) : visible_(Visible)
    {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Visible.Width(), Visible.Height());
        cr_ = cairo_create(surface_);
        layout_ = pango_cairo_create_layout(cr_);
        const Extended caption = Page.surface_->GetBandCaptionHeight();
        for (Integer i = 0; i < Page.objects_.Count(); ++i) {
            auto* obj = static_cast<TrptComponent*>(Page.objects_.Get(i));
            const Extended l = obj->GetAbsLeft(), t = obj->GetAbsTop();
            Item item{l, t, obj->GetWidth(), obj->GetHeight(), false, {}};
            if (auto* band = dynamic_cast<TrptBand*>(obj)) {
                item.band = true;
                item.text = WideToUtf8(AnsiToWide(band->GetBandName() + ": " + band->GetName()));
                item.t -= caption;
                item.h += caption;
            } else if (auto* memo = dynamic_cast<TrptMemoView*>(obj)) {
                item.text = WideToUtf8(memo->GetMemo()->GetText());
            } else {
                continue;
            }
            if (item.l < Visible.Right && item.l + item.w > Visible.Left && item.t < Visible.Bottom &&
                item.t + item.h > Visible.Top)
                items_.push_back(item);
        }
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, "Liberation Sans");
        pango_font_description_set_absolute_size(font, 13 * PANGO_SCALE);
        pango_layout_set_font_description(layout_, font);
        pango_font_description_free(font);
    }
    ~DirectPageDrawing()
    {
        g_object_unref(layout_);
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    size_t Count() const { return items_.size(); }

    void Draw()
    {
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_paint(cr_);
        cairo_save(cr_);
        cairo_translate(cr_, -visible_.Left, -visible_.Top);
        cairo_set_line_width(cr_, 1);
        for (const Item& i : items_) {
            if (i.band) {
                cairo_set_source_rgb(cr_, 0.5, 0.5, 0.5);
                cairo_rectangle(cr_, 0.5, i.t + 0.5, i.w, i.h);
                cairo_stroke(cr_);
                cairo_set_source_rgb(cr_, 0.88, 0.65, 0.19);
                cairo_rectangle(cr_, 1, i.t + 1, i.w - 1, 18);
                cairo_fill(cr_);
            } else {
                // The corner marks.
                cairo_set_source_rgb(cr_, 0, 0, 0);
                const double l = i.l + 0.5, t = i.t + 0.5, r = i.l + i.w + 0.5, b = i.t + i.h + 0.5;
                const std::array<std::array<double, 6>, 4> marks{{{l, t + 3, l, t, l + 4, t},
                                                                   {r - 3, t, r, t, r, t + 4},
                                                                   {l, b - 3, l, b, l + 4, b},
                                                                   {r - 3, b, r, b, r, b - 4}}};
                for (const auto& m : marks) {
                    cairo_move_to(cr_, m[0], m[1]);
                    cairo_line_to(cr_, m[2], m[3]);
                    cairo_line_to(cr_, m[4], m[5]);
                }
                cairo_stroke(cr_);
            }
            cairo_save(cr_);
            cairo_rectangle(cr_, i.l, i.t, i.w, i.band ? 18 : i.h);
            cairo_clip(cr_);
            cairo_set_source_rgb(cr_, 0, 0, 0);
            pango_layout_set_text(layout_, i.text.data(), int(i.text.size()));
            cairo_move_to(cr_, i.l + (i.band ? 6 : 2), i.t + (i.band ? 2 : 1));
            pango_cairo_show_layout(cr_, layout_);
            cairo_restore(cr_);
        }
        cairo_restore(cr_);
        cairo_surface_flush(surface_);
    }

private:
    struct Item {
        Extended l, t, w, h;
        bool band;
        std::string text;
    };
    TRect visible_;
    std::vector<Item> items_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
    PangoLayout* layout_;
};

// One step of a drag as the user makes it: the pointer moved 8 pixels with the button held
// (through the window's messages, page guides shown) until the window has painted, on a
// page of 500 text objects with Count of them selected, or of Stacked text objects lying
// one on another in one band (each selected one meets the edges of all the others);
// beside it the floor.
void DragStepRepaint(Integer Count, Integer Stacked = 0)
{
    SurfacePage page(Stacked ? 1 : 10, Stacked ? Stacked : 50, 1, Stacked > 0);
    page.surface_->SetShowGuides(true);
    for (const char* g : {"100", "250", "400"})
        page.page_->GetHGuides()->Add(g);
    page.page_->GetVGuides()->Add("300");
    page.Select(Count, Stacked > 0);
    page.Paint();
    // The part of the surface the scroll box shows, in the surface's coordinates.
    TRect visible{0, 0, page.workspace_->GetWidth(), page.workspace_->GetHeight()};
    visible.Left = std::max(visible.Left, -page.workspace_->GetLeft());
    visible.Top = std::max(visible.Top, -page.workspace_->GetTop());
    visible.Right = std::min(visible.Right, page.box_->GetClientWidth() - page.workspace_->GetLeft());
    visible.Bottom = std::min(visible.Bottom, page.box_->GetClientHeight() - page.workspace_->GetTop());
    DirectPageDrawing direct(page, visible);

    TrptComponent* first = page.FirstSelected();
    TPoint at = page.workspace_->ClientToScreen(page.Client(first->GetAbsLeft() + 20, first->GetAbsTop() + 9));
    plat::InjectMouseMove(at);
    Application->ProcessMessages();
    plat::InjectMouseButton(plat::MouseButton::Left, true, at);
    Application->ProcessMessages();
    // The first step starts the drag; the measured ones go right and back by turns.
    at.X += 8;
    plat::InjectMouseMove(at);
    Application->ProcessMessages();
    std::vector<double> samples;
    for (Integer i = 0; i < bench::Runs(40); ++i) {
        at.X += i % 2 ? 8 : -8;
        const double t0 = bench::Now();
        plat::InjectMouseMove(at);
        Application->ProcessMessages();
        samples.push_back(bench::Now() - t0);
    }
    plat::InjectMouseButton(plat::MouseButton::Left, false, at);
    Application->ProcessMessages();
    if (page.selected_.Count() != Count)
        bench::Fail("designer bench: the drag did not keep the selection");
    const std::string objects = Stacked ? std::to_string(Stacked) + " stacked" : "500";
    bench::Report("drag step (8 px) on the window, " + std::to_string(Count) + " of " + objects + " selected",
                  bench::Summarise(samples), std::to_string(direct.Count()) + " visible objects drawn directly",
                  bench::Time(40, [&] { direct.Draw(); }));
}

void DragStepBenchmarks()
{
    DragStepRepaint(1);
    DragStepRepaint(100);
    DragStepRepaint(100, bench::Size(1000, 500));
}

// ---- the floor of saving and of the history: an XML library ----------------------------

// A report's XML held as libxml2's tree (the blanks between elements kept, so that the
// tree writes back the bytes it was read from).
class LibXmlTree {
public:
    explicit LibXmlTree(const std::string& Bytes)
        : doc_(xmlReadMemory(Bytes.data(), int(Bytes.size()), nullptr, nullptr, XML_PARSE_HUGE))
    {
        if (!doc_) bench::Fail("designer bench: libxml2 does not read the report's XML");
    }
    ~LibXmlTree() { xmlFreeDoc(doc_); }
    LibXmlTree(const LibXmlTree&) = delete;
    LibXmlTree& operator=(const LibXmlTree&) = delete;

    static std::string FileBytes(const std::string& File)
    {
        TMemoryStream data;
        data.LoadFromFile(File);
        return std::string(static_cast<const char*>(data.Memory()), size_t(data.GetSize()));
    }
    static std::string ReportBytes(TrptReport& Report)
    {
        TMemoryStream data;
        Report.SaveToStream(&data);
        return std::string(static_cast<const char*>(data.Memory()), size_t(data.GetSize()));
    }

    // The tree written to a file (xmlSaveFile).
    bench::Figure SaveFile(int Runs, const std::string& File)
    {
        const bench::Figure f = bench::Time(Runs, [&] { xmlSaveFile(File.c_str(), doc_); });
        std::remove(File.c_str());
        return f;
    }
    // The tree dumped into memory, and with Parse also read back into a tree of its own.
    bench::Figure Dump(int Runs, bool Parse)
    {
        return bench::Time(Runs, [&] {
            xmlChar* bytes = nullptr;
            int size = 0;
            xmlDocDumpMemory(doc_, &bytes, &size);
            if (Parse) xmlFreeDoc(xmlReadMemory(reinterpret_cast<const char*>(bytes), size, nullptr, nullptr, XML_PARSE_HUGE));
            xmlFree(bytes);
        });
    }

private:
    xmlDocPtr doc_;
};

// ---- property list, undo buffer and clipboard ------------------------------------------

// A designer without a window standing in for the real one: the report, the lists of the
// page shown (none without a page) and the selection.
class BenchDesigner : public TrptCustomDesigner {
public:
    explicit BenchDesigner(TrptReport* Report, TrptPage* Page = nullptr)
        : TrptCustomDesigner(nullptr, Report, false)
    {
        if (!Page) return;
        SetPage(Page);
        TList* all = Page->GetAllObjects();
        for (Integer i = 0; i < all->Count(); ++i)
            GetObjects()->Add(all->Get(i));
    }
    TStrings* GetCode() override { return nullptr; }
    String EditExpression(const String& Expr) override { return Expr; }
    void ResetSelection() override { GetSelectedObjects()->Clear(); }
    void ReloadPages(Integer) override {}
    void ReloadReport() override {}
    void UpdateDataTree() override {}
    void UpdatePage() override {}
};

// Pages report pages of Bands bands with PerBand text objects each.
void FillReport(TrptReport& Report, Integer Pages, Integer Bands, Integer PerBand)
{
    for (Integer p = 0; p < Pages; ++p) {
        auto* page = new TrptReportPage(&Report);
        page->SetName("Page" + std::to_string(p + 1));
        for (Integer b = 0; b < Bands; ++b) {
            auto* band = new TrptMasterData(page);
            band->SetName("Band" + std::to_string(p * Bands + b + 1));
            band->SetBounds(0, b * 110, 700, 100);
            for (Integer i = 0; i < PerBand; ++i) {
                auto* memo = new TrptMemoView(band);
                memo->SetName("Memo" + std::to_string((p * Bands + b) * PerBand + i + 1));
                memo->SetBounds(10 + (i % 10) * 70, 5 + (i / 10) * 19, 65, 18);
                memo->SetText(u"[Items.\"Field\"] 价格");
            }
        }
    }
}

void PropertyListBuild()
{
    TrptReport report(nullptr);
    FillReport(report, 1, 1, 100);
    TList memos;
    TList* all = report.GetPages(0)->GetAllObjects();
    for (Integer i = 0; i < all->Count(); ++i)
        if (dynamic_cast<TrptMemoView*>(static_cast<TrptComponent*>(all->Get(i)))) memos.Add(all->Get(i));
    for (Integer n : {1, 10, 100}) {
        TList selected;
        for (Integer i = 0; i < n; ++i) selected.Add(memos.Get(i));
        bench::Report("property list, " + std::to_string(n) + " text objects selected",
                      bench::Time(20, [&] { delete BuildPropertyList(&selected, nullptr); }));
    }
}

void UndoSnapshots()
{
    TrptReport report(nullptr);
    FillReport(report, kPages, 10, 50);
    TrptComponent* memo = report.FindObject("Memo1");
    LibXmlTree tree(LibXmlTree::ReportBytes(report));
    // With a picture cache, as the designer's window gives its history one.
    TrptPictureCache pictures;
    TrptUndoBuffer buffer;
    buffer.PictureCache = &pictures;
    buffer.AddUndo(&report);
    Integer change = 0;
    bench::Report("undo snapshot, 50 pages of 500 objects", bench::Time(10, [&] {
                      memo->SetLeft(10 + ++change % 7);
                      buffer.AddUndo(&report);
                  }),
                  "libxml2 dump of the same tree", tree.Dump(10, false));
    // An undo as the designer's command makes it, and the redo after it (reading 25 000
    // objects back takes long: three of each).
    std::vector<double> undos, redos;
    for (Integer i = 0; i < bench::Runs(3); ++i) {
        double t0 = bench::Now();
        buffer.AddRedo(&report);
        buffer.RestoreUndo(&report);
        undos.push_back(bench::Now() - t0);
        t0 = bench::Now();
        buffer.RestoreRedo(&report);
        buffer.AddUndo(&report);
        redos.push_back(bench::Now() - t0);
    }
    const bench::Figure dumpParse = tree.Dump(3, true);
    bench::Report("undo, 50 pages of 500 objects", bench::Summarise(undos), "libxml2 dump and parse", dumpParse);
    bench::Report("redo, 50 pages of 500 objects", bench::Summarise(redos), "libxml2 dump and parse", dumpParse);

    // What the stacks hold after 100 changes, without a limit and within the default one.
    for (const Int64 limit : {Int64(0), TrptUndoBuffer().SizeLimit}) {
        TrptUndoBuffer history;
        history.SizeLimit = limit;
        history.AddUndo(&report);
        for (Integer i = 0; i < bench::Size(100, 3); ++i) {
            report.FindObject("Memo1")->SetLeft(10 + i % 7);
            history.AddUndo(&report);
        }
        std::printf("%-48s %10.1f MB in %d snapshots after 100 changes\n",
                    limit ? "undo stack, default size limit" : "undo stack, no size limit",
                    double(history.Size()) / 1048576.0, history.UndoCount());
        std::fflush(stdout);
    }
}

void ClipboardCopyPaste()
{
    TrptReport report(nullptr);
    FillReport(report, 1, 4, 50);
    (new TrptReportPage(&report))->SetName("Target");
    auto* source = report.GetPages(0);
    BenchDesigner from(&report, source);
    TList* all = source->GetAllObjects();
    for (Integer i = 0; i < all->Count(); ++i)
        if (dynamic_cast<TrptMemoView*>(static_cast<TrptComponent*>(all->Get(i))))
            from.GetSelectedObjects()->Add(all->Get(i));
    TrptClipboard copy(&from);
    bench::Report("copy of 200 objects to the clipboard text", bench::Time(20, [&] { copy.Copy(); }));

    BenchDesigner to(&report, report.GetPages(1));
    TrptClipboard paste(&to);
    bench::Report("paste of 200 objects from the clipboard text", bench::Time(20, [&] {
                      paste.Paste();
                      report.GetPages(1)->Clear();
                      to.GetObjects()->Clear();
                  }));
}

void HistoryAndClipboardBenchmarks()
{
    PropertyListBuild();
    UndoSnapshots();
    ClipboardCopyPaste();
}

// ---- script code editor ---------------------------------------------------------------

// Event handlers of ten lines each, then the main block; the last line ends with "finis".
void FillScript(TStrings* Lines, Integer Count)
{
    Lines->BeginUpdate();
    Lines->Clear();
    for (Integer n = 1; Lines->Count() < Count - 3; ++n) {
        const String memo = "Memo" + std::to_string(n);
        Lines->Add("// 第" + std::to_string(n) + "段: the total of the group");
        Lines->Add("procedure " + memo + "OnBeforePrint(Sender: TrptComponent);");
        Lines->Add("var s: String;");
        Lines->Add("begin");
        Lines->Add("  s := '合计: ' + IntToStr(" + std::to_string(n) + " * $FF);");
        Lines->Add("  { the text is only set when there is one }");
        Lines->Add("  if s <> '' then");
        Lines->Add("    " + memo + ".Text := s;");
        Lines->Add("end;");
        Lines->Add("");
    }
    Lines->Add("begin");
    Lines->Add("  ShowMessage('done');");
    Lines->Add("end. // finis");
    Lines->EndUpdate();
}

void CodeEditorBenchmarks()
{
    AddCodeTemplates();
    auto* form = new TForm(Application);
    form->SetBounds(0, 0, 900, 700);
    auto* memo = new TrptSyntaxMemo(form);
    memo->SetParent(form);
    memo->SetAlign(alClient);
    memo->SetSyntax("PascalScript");
    form->Show();
    Application->ProcessMessages();
    TStringList script;
    const Integer lines = bench::Size(10000, 400);
    FillScript(&script, lines);
    auto paint = [&] {
        memo->Invalidate();
        memo->Update();
    };

    bench::Report("code editor: 10,000 lines set, first screen painted", bench::Time(10, [&] {
                      memo->SetLines(&script);
                      paint();
                  }));

    TrptCodeText& text = memo->CodeText();
    text.SetPos(5, lines / 2);
    paint();
    // The floor of the figures below: painting a screen whose colouring is known.
    const bench::Figure repaint = bench::Time(50, paint);
    bench::Report("code editor: repaint, colouring known", repaint);
    bench::Report("code editor: a character typed on line 5,000", bench::Time(50, [&] {
                      text.TypeChar('x', false);
                      paint();
                  }),
                  "repaint", repaint);

    // Every sample scrolls onto lines not coloured yet.
    memo->SetLines(&script);
    paint();
    std::vector<double> samples;
    for (Integer i = 0; i < bench::Runs(60); ++i) {
        const double t0 = bench::Now();
        text.KeyDown(VK_NEXT, false, false, false);
        paint();
        samples.push_back(bench::Now() - t0);
    }
    bench::Report("code editor: one page scrolled down", bench::Summarise(samples), "repaint", repaint);

    bench::Report("code editor: Find of a word on the last line", bench::Time(20, [&] {
                      Integer start = 0;
                      text.Find("finis", false, start);
                  }));

    TStringList handlers;
    PTypeInfo notify = rptEventType("TrptNotifyEvent");
    bench::Report("GetEventHandlers on 10,000 lines", bench::Time(20, [&] {
                      GetEventHandlers(&script, "PascalScript", notify, &handlers);
                  }));
    bench::Report("FindEventHandler of the last handler", bench::Time(20, [&] {
                      // FillScript writes a handler every ten lines.
                      FindEventHandler(&script, "PascalScript",
                                       "Memo" + std::to_string((lines - 3 + 9) / 10 - 1) + "OnBeforePrint");
                  }));
    delete form;
}

// ---- tool windows ---------------------------------------------------------------------

void DataTreeFill()
{
    TrptReport report(nullptr);
    report.CheckDataPage();
    TStringList fields;
    for (Integer f = 0; f < 100; ++f) fields.Add("Field" + std::to_string(f + 1));
    for (Integer d = 0; d < 50; ++d) {
        auto* ds = new TrptUserDataSet(report.FindObject("Data"));
        ds->SetName("DataSet" + std::to_string(d + 1));
        ds->GetFields()->Assign(fields);
        report.GetDataSets()->AddDataSet(ds);
    }
    auto* tree = new TrptDataTreeForm(Application);
    tree->SetReport(&report);
    bench::Report("data tree fill, 50 datasets of 100 fields", bench::Time(20, [&] { tree->UpdateItems(); }));
    bench::Report("data tab contents alone", bench::Time(20, [&] { DataTabItems(&report, false, ""); }));
    delete tree;
}

void ReportTreeFill()
{
    TrptReport report(nullptr);
    FillReport(report, kPages, 10, 49);
    BenchDesigner designer(&report);
    designer.GetSelectedObjects()->Add(report.FindObject("Memo" + std::to_string(kPages * 10 * 49 / 2)));
    auto* tree = new TrptReportTreeForm(&designer);
    bench::Report("report tree fill, 50 pages of 500 objects", bench::Time(10, [&] { tree->UpdateItems(); }));
    bench::Report("report tree contents alone", bench::Time(10, [&] { ReportTreeItems(&report); }));
    delete tree;
}

void ToolWindowBenchmarks()
{
    DataTreeFill();
    ReportTreeFill();
}

// ---- object inspector and settings -----------------------------------------------------

void InspectorSelectionChange()
{
    TrptReport report(nullptr);
    FillReport(report, 1, 1, 100);
    std::vector<TrptComponent*> memos;
    for (Integer i = 0; i < 100; ++i) memos.push_back(report.FindObject("Memo" + std::to_string(i + 1)));
    BenchDesigner designer(&report);
    auto* inspector = new TrptObjectInspector(&designer);
    inspector->SetBounds(0, 0, 220, 600);
    inspector->Show();
    Application->ProcessMessages();
    TList* selection = designer.GetSelectedObjects();
    for (Integer count : {1, 10, 100}) {
        // Two selections of the same size taken in turn, so each run is a change.
        Integer turn = 0;
        bench::Report("inspector after a selection change, " + std::to_string(count) + " text objects",
                      bench::Time(20, [&] {
                          selection->Clear();
                          for (Integer i = 0; i < count; ++i) selection->Add(memos[size_t((i + turn) % 100)]);
                          turn = 1 - turn;
                          inspector->Inspect(selection);
                          inspector->PB->Invalidate();
                          inspector->PB->Update();
                      }));
    }
}

void SettingsReadWrite()
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "talo-bench-designer-settings";
    std::filesystem::create_directories(folder);
    TrptDesignerSettings settings;
    settings.RecentFiles = {"/reports/a.ru3", "/reports/b.ru3", "/reports/c.ru3"};
    settings.WatchList = {"Memo1.Text", "Total + 1"};
    const struct {
        const char* name;
        std::string store;
    } stores[] = {{"registry", "\\Software\\TaloBench\\Designer"}, {"INI file", (folder / "designer.ini").string()}};
    for (const auto& s : stores) {
        TrptReport report(nullptr);
        report.SetIniFileName(s.store);
        bench::Report(std::string("designer settings written, ") + s.name,
                      bench::Time(20, [&] { SaveDesignerSettings(&report, false, settings, TrptDesignerLayout{}); }));
        TrptDesignerSettings read;
        bench::Report(std::string("designer settings read, ") + s.name, bench::Time(20, [&] {
                          LoadDesignerSettings(&report, false, false, false, 400, read, TrptDesignerLayout{});
                      }));
    }
    std::filesystem::remove_all(folder);
}

void InspectorAndSettingsBenchmarks()
{
    InspectorSelectionChange();
    SettingsReadWrite();
}

// ---- editor dialogs ---------------------------------------------------------------------

// Creates a dialog, shows it and lets it paint; Prepare acts on it before it is shown.
template <class F>
void ShowEditorDialog(TComponent* Owner, const std::function<void(F*)>& Prepare = nullptr)
{
    F dialog(Owner);
    if (Prepare) Prepare(&dialog);
    dialog.Show();
    Application->ProcessMessages();
    dialog.Hide();
}

void EditorDialogBenchmarks()
{
    TrptReport report(nullptr);
    auto* page = new TrptReportPage(&report);
    page->SetName("Page1");
    BenchDesigner designer(&report, page);
    bench::Report("display format dialog shown",
                  bench::Time(20, [&] { ShowEditorDialog<TrptFormatEditorForm>(&designer); }));
    bench::Report("page settings dialog shown",
                  bench::Time(20, [&] { ShowEditorDialog<TrptPageEditorForm>(&designer); }));

    const std::string file = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                             "/designer-bench-" + std::to_string(getpid()) + ".jpg";
    {
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        const Integer width = bench::Size(4000, 400), height = width * 3 / 4;
        bitmap.SetSize(width, height);
        bitmap.GetCanvas()->GetBrush()->SetColor(TColor(0x2080F0));
        bitmap.GetCanvas()->FillRect(Rect(0, 0, width, height));
        bitmap.GetCanvas()->Ellipse(width / 20, height / 15, width * 19 / 20, height * 14 / 15);
        TJPEGImage jpeg;
        jpeg.Assign(&bitmap);
        jpeg.SaveToFile(file);
    }
    TrptPictureCache cache;
    TrptPictureView view(nullptr);
    bench::Report("picture dialog: 4000 x 3000 JPEG loaded, shown, cached", bench::Time(5, [&] {
                      ShowEditorDialog<TrptPictureEditorForm>(&designer, [&](TrptPictureEditorForm* d) {
                          d->Image->GetPicture()->LoadFromFile(file);
                          view.GetPicture()->Assign(d->Image->GetPicture());
                      });
                      cache.AddPicture(&view);
                  }));
    std::remove(file.c_str());
}

// ---- designer window ---------------------------------------------------------------------

// Opens the window on Report and paints its page; closed again by the caller.
TrptDesignerForm* OpenDesigner(TrptReport& Report)
{
    Report.DesignReport(false, false);
    auto* window = static_cast<TrptDesignerForm*>(Report.Designer);
    window->GetWorkspace()->Update();
    return window;
}

void CloseDesigner(TrptReport& Report)
{
    delete Report.Designer;
    Application->ProcessMessages();
}

void SelectTab(TrptDesignerForm* Window, Integer Tab)
{
    TTabControl* tabs = Window->GetTabControl();
    tabs->SetTabIndex(Tab);
    tabs->OnChange(tabs);
    if (Window->GetPage()) Window->GetWorkspace()->Update();
    else Window->GetCodeWindow()->Update();
}

// The variables editor on 1,000 variables in 20 categories.
void VariablesEditorBenchmark()
{
    TrptReport report(nullptr);
    FillReport(report, 1, 1, 10);
    TrptVariables* vars = report.GetVariables();
    const Integer perCategory = bench::Size(50, 5);
    for (Integer c = 0; c < 20; ++c) {
        vars->SetVariables(" Category" + std::to_string(c + 1), "");
        for (Integer v = 0; v < perCategory; ++v)
            vars->SetVariables("Var" + std::to_string(c * perCategory + v + 1), "[Sum] * " + std::to_string(v));
    }
    TrptDesignerForm* window = OpenDesigner(report);
    // The editor, once shown, is closed with its OK button.
    const Cardinal closer = plat::AddWaitHook([] {
        auto* editor = dynamic_cast<TrptVarEditorForm*>(Screen->GetActiveForm());
        if (!editor || editor->GetModalResult() != mrNone) return false;
        editor->OkB->Click();
        return true;
    });
    bench::Report("variables editor opened and closed with OK, 1,000 variables",
                  bench::Time(10, [&] { rptVariablesCommand(window); }), "list logic alone",
                  bench::Time(10, [&] {
                      TrptVariableListEdit edit(&report);
                      edit.Tree();
                      edit.Commit();
                  }));
    plat::RemoveWaitHook(closer);
    CloseDesigner(report);
}

void DesignerWindowBenchmarks()
{
    {
        TrptReport sale(nullptr);
        // scripts/bench runs the programs in build-bench/, beside the application directory.
        sale.LoadFromFile("talo/App_Report/SaleDan.ru3", true);
        bench::Report("designer open on SaleDan.ru3", bench::Time(5, [&] {
                          OpenDesigner(sale);
                          CloseDesigner(sale);
                      }));
    }
    TrptReport big(nullptr);
    FillReport(big, kPages, 4, 50);
    bench::Report("designer open on 50 pages of 200 objects", bench::Time(5, [&] {
                      OpenDesigner(big);
                      CloseDesigner(big);
                  }));
    TrptDesignerForm* window = OpenDesigner(big);
    const Integer last = window->GetTabControl()->GetTabs()->Count() - 1;
    bench::Report("designer tab switch, first to last page of 50", bench::Time(10, [&] {
                      SelectTab(window, last);
                      SelectTab(window, 2);
                  }));
    bench::Report("designer tab switch, page to code and back", bench::Time(10, [&] {
                      SelectTab(window, 0);
                      SelectTab(window, 2);
                  }));
    CloseDesigner(big);

    TrptReport zoomed(nullptr);
    FillReport(zoomed, 1, 10, 50);
    window = OpenDesigner(zoomed);
    bench::Report("designer zoom 100% to 200%, 500 objects", bench::Time(10, [&] {
                      window->SetScale(2);
                      window->GetWorkspace()->Update();
                      window->SetScale(1);
                      window->GetWorkspace()->Update();
                  }));
    CloseDesigner(zoomed);
}

// ---- edit commands ---------------------------------------------------------------------------

void SelectTextObjects(TrptDesignerForm* Window)
{
    TList* selected = Window->GetSelectedObjects();
    selected->Clear();
    TList* objects = Window->GetObjects();
    for (Integer i = 0; i < objects->Count(); ++i)
        if (dynamic_cast<TrptMemoView*>(static_cast<TrptComponent*>(objects->Get(i)))) selected->Add(objects->Get(i));
    Window->SelectionChanged(Window);
}

void SelectPage(TrptDesignerForm* Window)
{
    Window->GetSelectedObjects()->Clear();
    Window->GetSelectedObjects()->Add(static_cast<TrptComponent*>(Window->GetPage()));
    Window->SelectionChanged(Window);
}

// Runs Work Runs times after Prepare (not timed) each time.
bench::Figure TimePrepared(int Runs, const std::function<void()>& Prepare, const std::function<void()>& Work)
{
    std::vector<double> samples;
    // The first run warms up; a quick run has only the one it times.
    for (int i = bench::Quick() ? 1 : 0; i <= bench::Runs(Runs); ++i) {
        Prepare();
        const double t0 = bench::Now();
        Work();
        if (i > 0) samples.push_back(bench::Now() - t0);
    }
    return bench::Summarise(std::move(samples));
}

void EditCommandBenchmarks()
{
    // One band holding 500 text objects.
    TrptReport report(nullptr);
    auto* page = new TrptReportPage(&report);
    page->SetName("Page1");
    auto* band = new TrptMasterData(page);
    band->SetName("Band1");
    band->SetBounds(0, 0, 700, 960);
    for (Integer i = 0; i < bench::Size(500, 50); ++i) {
        auto* memo = new TrptMemoView(band);
        memo->SetName("Memo" + std::to_string(i + 1));
        memo->SetBounds(10 + (i % 10) * 70, 5 + (i / 10) * 19, 65, 18);
        memo->SetText(u"[Items.\"Field\"] 价格");
    }
    TrptDesignerForm* window = OpenDesigner(report);
    TrptDesignerCommands* commands = window->GetCommands();
    TrptPageSurface* surface = window->GetSurface();
    auto paint = [&] { window->GetWorkspace()->Update(); };

    // One object of the band selected: Select All selects the band's 500.
    auto selectFirst = [&] {
        SelectTextObjects(window);
        TList* selected = window->GetSelectedObjects();
        while (selected->Count() > 1) selected->Delete(selected->Count() - 1);
        window->SelectionChanged(window);
        paint();
    };
    bench::Report("designer Select All, page of 500 objects", TimePrepared(10, selectFirst, [&] {
                      commands->SelectAll();
                      paint();
                  }));
    bench::Report("designer align lefts, 500 selected", TimePrepared(10, [&] { SelectTextObjects(window); }, [&] {
                      commands->Align(acAlignLefts);
                      paint();
                  }));
    bench::Report("designer space evenly, 500 selected", TimePrepared(10, [&] { SelectTextObjects(window); }, [&] {
                      commands->Align(acSpaceVert);
                      paint();
                  }));
    bench::Report("designer Cut and Paste, 500 objects",
                  TimePrepared(5, [&] { SelectTextObjects(window); }, [&] {
                      commands->Cut();
                      commands->Paste();
                      // The click that places the pasted objects.
                      surface->MouseDown(mbLeft, {}, 5, 5);
                      surface->MouseUp(mbLeft, {}, 5, 5);
                      paint();
                  }));
    // Replace All without the question: the search as the command runs it once All is given.
    bool forth = true;
    bench::Report("designer Replace All, 500 text objects", TimePrepared(10, [] {}, [&] {
                      TrptTextSearch search;
                      search.FindText = forth ? "Items" : "Goods";
                      search.ReplaceText = forth ? "Goods" : "Items";
                      search.Replace = true;
                      forth = !forth;
                      search.Run(window->GetObjects(), [&](TrptComponent* o) {
                          window->GetSelectedObjects()->Clear();
                          window->GetSelectedObjects()->Add(o);
                          window->SelectionChanged(window);
                      }, [] { return raAll; });
                      window->SetModified(true);
                      paint();
                  }));
    // The insertion alone: the text editor the designer's defaults open after it would wait
    // for the user.
    TrptDesignerSettings settings = window->CurrentSettings();
    settings.EditAfterInsert = false;
    window->ApplySettings(settings);
    bench::Report("designer insert one object, page of 500", TimePrepared(10, [&] {
                      SelectPage(window);
                      surface->StartInsertion(TrptMemoView::StaticClass(), 0, 80, 16);
                  }, [&] {
                      surface->MouseMove({}, 20, 990);
                      surface->MouseDown(mbLeft, {}, 20, 990);
                      surface->MouseMove({}, 100, 1006);
                      surface->MouseUp(mbLeft, {}, 100, 1006);
                      paint();
                  }));
    CloseDesigner(report);
}

// ---- many objects: select all, move, save ---------------------------------------------------

// Count text objects lying on one report page (no band), opened in the window: Select All,
// the selection dragged 40 by 20 pixels in four steps of the pointer (the release takes
// the undo snapshot), and Save (Ctrl+S) to a file. The same work at 2,000 and 20,000
// objects: linear work takes ten times as long at ten times the objects.
bench::Figure SelectMoveSave(Integer Count)
{
    const std::string file =
        (std::filesystem::temp_directory_path() / ("bench-designer-" + std::to_string(Count) + ".ru3")).string();
    TrptReport report(nullptr);
    auto* page = new TrptReportPage(&report);
    page->SetName("Page1");
    page->SetPaperHeight(2000);
    const Integer perRow = 10;
    for (Integer i = 0; i < Count; ++i) {
        auto* memo = new TrptMemoView(page);
        memo->SetName("Memo" + std::to_string(i + 1));
        memo->SetBounds(10 + (i % perRow) * 70, 20 + (i / perRow) % 350 * 20, 65, 18);
        memo->SetText(u"[Items.\"Field\"] 价格");
    }
    report.SetFileName(file);
    TrptDesignerForm* window = OpenDesigner(report);
    TControl* workspace = window->GetWorkspace();
    bool right = true;
    const bench::Figure f = TimePrepared(2, [&] { SelectPage(window); }, [&] {
        window->GetCommands()->SelectAll();
        workspace->Update();
        // The first object lies at (10, 20) and moves with the others, right and back by turns.
        const Integer x0 = right ? 30 : 70, y0 = right ? 30 : 50;
        TPoint at = workspace->ClientToScreen({x0, y0});
        plat::InjectMouseMove(at);
        Application->ProcessMessages();
        plat::InjectMouseButton(plat::MouseButton::Left, true, at);
        Application->ProcessMessages();
        for (Integer step = 0; step < 4; ++step) {
            at.X += right ? 10 : -10;
            at.Y += right ? 5 : -5;
            plat::InjectMouseMove(at);
            Application->ProcessMessages();
        }
        plat::InjectMouseButton(plat::MouseButton::Left, false, at);
        Application->ProcessMessages();
        right = !right;
        window->SaveReport();
    });
    CloseDesigner(report);
    std::remove(file.c_str());
    return f;
}

void ManyObjectsBenchmarks()
{
    const bench::Figure small = SelectMoveSave(bench::Size(2000, 50));
    bench::Report("select all, move and save, 2,000 objects", small);
    const bench::Figure large = SelectMoveSave(bench::Size(20000, 500));
    bench::Report("select all, move and save, 20,000 objects", large, "ten times 2,000",
                  bench::Figure{small.median * 10, small.min * 10});
}

// ---- preview, debugger, file commands ------------------------------------------------------

// Closes the runtime's modal preview as soon as it waits for the user (its pages are shown
// by then), as a user would.
class PreviewCloser {
public:
    explicit PreviewCloser(TrptReport& Report) : report_(Report)
    {
        id_ = plat::AddWaitHook([this] {
            TrptPreviewForm* window = report_.PreviewWindow;
            if (!window) return false;
            window->Close();
            PostMessage(window->GetHandle(), WM_NULL, 0, 0);
            return true;
        });
    }
    ~PreviewCloser() { plat::RemoveWaitHook(id_); }

private:
    TrptReport& report_;
    Cardinal id_;
};

// The till's datasets of an estimate: the sale with Lines lines and its header.
class SaleData {
public:
    explicit SaleData(Integer Lines)
    {
        Add("rptDBDataset1", {"DBarcode", "DGoodName"}, {"DSaleCount", "DSalePrice", "DZheKou", "DZheMoney"}, Lines);
        Add("rptDBDataset2", {"SSaleCustom", "SSaleDan", "SSaleDate", "SSaleMan", "TName"},
            {"SSaleMoney", "SSaleZheKou", "SSaleZheMoney"}, 1);
    }

private:
    void Add(const char* Name, std::vector<const char*> Texts, std::vector<const char*> Numbers, Integer Rows)
    {
        auto data = std::make_unique<TMemoryDataSet>(nullptr);
        for (const char* f : Texts) data->GetFieldDefs()->Add(f, ftString, 40);
        for (const char* f : Numbers) data->GetFieldDefs()->Add(f, ftFloat, 0);
        data->CreateDataSet();
        for (Integer r = 0; r < Rows; ++r) {
            data->Append();
            for (Integer i = 0; i < Integer(Texts.size()); ++i)
                data->Fields()->GetField(i)->SetValue(Variant(String("6901234567") + std::to_string(r)));
            for (Integer i = 0; i < Integer(Numbers.size()); ++i)
                data->Fields()->GetField(Integer(Texts.size()) + i)->SetValue(Variant(12.5 + r));
            data->Post();
        }
        data->First();
        auto* ds = new TrptDBDataset(&owner_);
        ds->SetName(Name);
        ds->SetDataSet(data.get());
        tables_.push_back(std::move(data));
    }

    TComponent owner_{nullptr};
    std::vector<std::unique_ptr<TMemoryDataSet>> tables_;
};

void PreviewFromDesigner(const std::string& Name, TrptReport& Report)
{
    Report.GetEngineOptions()->SetSilentMode(true);
    TrptDesignerForm* window = OpenDesigner(Report);
    PreviewCloser closer(Report);
    bench::Report(Name, bench::Time(5, [&] { window->PreviewReport(); }));
    CloseDesigner(Report);
}

// Stands in for the window: the debugger's host is never asked anything while the script
// runs past the breakpoint it never reaches.
class HookOnlyHost : public TrptDebuggerHost {
public:
    void RunReport() override {}
    void ShowCodePage() override {}
    void HoldWhile(const bool&) override {}
};

void DebuggerLineHook()
{
    TrptReport report(nullptr);
    // Two statements a turn: 100,000 executed lines.
    report.GetScriptText()->SetText("var i, x, y: Integer;\r\nbegin\r\n  for i := 1 to " +
                                    std::to_string(bench::Size(50000, 500)) +
                                    " do\r\n  begin\r\n    x := x + 1;\r\n    y := y + 2;\r\n  end;\r\nend.");
    if (!report.PrepareScript()) {
        bench::Fail("debugger bench: the script does not compile");
        return;
    }
    TrptCodeText code;
    code.AddBreakPoint(99, String());
    HookOnlyHost host;
    TrptReportDebugScript script(&report);
    TrptScriptDebugger debugger(code, script, host);
    script.SetDebugger(&debugger);
    // The lines one run executes, counted once.
    Integer executed = 0;
    report.GetScript()->OnRunLine = [&](TscScript*, const String&, const String&) { ++executed; };
    report.GetScript()->Execute();
    report.GetScript()->OnRunLine = nullptr;
    std::printf("debugger bench: %d lines executed a run\n", int(executed));
    const bench::Figure plain = bench::Time(5, [&] { report.GetScript()->Execute(); });
    script.SetLineHook(true);
    const bench::Figure hooked = bench::Time(5, [&] { report.GetScript()->Execute(); });
    script.SetLineHook(false);
    bench::Report("script of 100,000 lines with the debugger's line hook", hooked,
                  "the same script without the hook", plain);
}

void FileCommandsSaveOpen()
{
    const std::string file = (std::filesystem::temp_directory_path() / "bench-designer-50x200.ru3").string();
    auto previous = plat::SetCommonDialogProvider([&](TCommonDialog* Dialog) {
        static_cast<TOpenDialog*>(Dialog)->SetFileName(file);
        return true;
    });
    TrptReport big(nullptr);
    FillReport(big, kPages, 4, 50);
    TrptDesignerForm* window = OpenDesigner(big);
    TrptFileCommands* commands = window->GetFileCommands();
    const bench::Figure saveAs = bench::Time(5, [&] { commands->SaveFile(true, false); });
    LibXmlTree tree(LibXmlTree::FileBytes(file));
    bench::Report("file commands: Save As, 50 pages of 200 objects", saveAs, "libxml2 xmlSaveFile of the same tree",
                  tree.SaveFile(5, file + ".libxml2"));
    bench::Report("file commands: Open, 50 pages of 200 objects",
                  bench::Time(5, [&] { commands->LoadFile(file, false); }));
    CloseDesigner(big);
    plat::SetCommonDialogProvider(previous);
    std::remove(file.c_str());
}

void PreviewAndDebuggerBenchmarks()
{
    {
        SaleData data(50);
        TrptReport sale(nullptr);
        sale.LoadFromFile("talo/App_Report/SaleDan.ru3", true);
        PreviewFromDesigner("preview from the designer, SaleDan.ru3 with 50 lines", sale);
    }
    {
        TrptReport pages(nullptr);
        for (Integer p = 0; p < kPages; ++p) {
            auto* page = new TrptReportPage(&pages);
            page->SetName("Page" + std::to_string(p + 1));
            auto* title = new TrptReportTitle(page);
            title->SetName("Title" + std::to_string(p + 1));
            title->SetBounds(0, 20, 700, 200);
            for (Integer i = 0; i < 20; ++i) {
                auto* memo = new TrptMemoView(title);
                memo->SetName("Text" + std::to_string(p * 20 + i + 1));
                memo->SetBounds(10 + (i % 10) * 70, 25 + (i / 10) * 19, 65, 18);
                memo->SetText(u"价格 12.50");
            }
        }
        PreviewFromDesigner("preview from the designer, 50 pages", pages);
    }
    DebuggerLineHook();
}

void ReportWizardFinish()
{
    TMemoryDataSet table(nullptr);
    for (Integer f = 0; f < 50; ++f) table.GetFieldDefs()->Add("Field" + std::to_string(f + 1), ftString, 4 + f % 30);
    table.CreateDataSet();
    TrptDBDataset data(nullptr);
    data.SetName("Wide");
    data.SetDataSet(&table);
    TStringList fields;
    data.GetFieldList(&fields);
    TrptReport report(nullptr);
    TrptReport alone(nullptr);
    TrptDesignerForm* window = OpenDesigner(report);
    for (bool tabular : {true, false})
        for (bool fit : {true, false}) {
            TrptWizardChoices choices;
            choices.DataSet = &data;
            for (Integer i = 0; i < fields.GetCount(); ++i) choices.Columns.push_back(fields.Get(i));
            choices.Tabular = tabular;
            choices.FitWidth = fit;
            const std::string what = std::string(tabular ? "tabular" : "columnar") + (fit ? ", fitted" : ", not fitted");
            bench::Report("report wizard Finish, 50 fields, " + what, bench::Time(10, [&] {
                rptWizardFinish(window, choices);
                window->GetWorkspace()->Update();
            }));
            bench::Report("report wizard build alone, 50 fields, " + what, bench::Time(10, [&] {
                rptWizardEmptyReport(&alone, false);
                rptBuildWizardReport(&alone, choices);
            }));
        }
    CloseDesigner(report);
}

// ---- the design session ----------------------------------------------------------------------

// Notes when the runtime's modal preview first waits for the user with its pages there
// (the first page is shown by then), and closes it.
class FirstPageWatch {
public:
    explicit FirstPageWatch(TrptReport& Report) : report_(Report)
    {
        id_ = plat::AddWaitHook([this] {
            TrptPreviewForm* window = report_.PreviewWindow;
            if (!window || !report_.GetPreviewPages() || report_.GetPreviewPages()->PageCount() == 0) return false;
            if (Shown == 0) Shown = bench::Now();
            window->Close();
            PostMessage(window->GetHandle(), WM_NULL, 0, 0);
            return true;
        });
    }
    ~FirstPageWatch() { plat::RemoveWaitHook(id_); }
    double Shown = 0;

private:
    TrptReport& report_;
    Cardinal id_;
};

void DesignSessionBenchmarks()
{
    SaleData data(10);
    const std::string file = (std::filesystem::temp_directory_path() / "bench-designer-SaleDan.ru3").string();
    std::filesystem::copy_file("talo/App_Report/SaleDan.ru3", file, std::filesystem::copy_options::overwrite_existing);
    std::unique_ptr<TrptReport> report;
    bench::Report("session: open SaleDan.ru3 in the designer", TimePrepared(5, [&] {
                      if (report) CloseDesigner(*report);
                      report = std::make_unique<TrptReport>(nullptr);
                  }, [&] {
                      report->LoadFromFile(file, true);
                      OpenDesigner(*report);
                  }));
    auto* window = static_cast<TrptDesignerForm*>(report->Designer);
    const bench::Figure save = bench::Time(30, [&] { window->SaveReport(); });
    LibXmlTree tree(LibXmlTree::FileBytes(file));
    bench::Report("session: save SaleDan.ru3 (Ctrl+S)", save, "libxml2 xmlSaveFile of the same tree",
                  tree.SaveFile(30, file + ".libxml2"));
    report->GetEngineOptions()->SetSilentMode(true);
    std::vector<double> samples;
    for (int i = 0; i <= bench::Runs(5); ++i) {
        FirstPageWatch watch(*report);
        const double t0 = bench::Now();
        window->PreviewReport();
        if (i > 0 && watch.Shown > 0) samples.push_back(watch.Shown - t0);
    }
    bench::Report("session: preview from the designer to the first page (Ctrl+P)", bench::Summarise(samples));
    CloseDesigner(*report);
    std::remove(file.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    // The heap as the designer keeps it.
    plat::UseHugePagesForHeap();
    setenv("TALO_BACKEND", "headless", 0);
    // The designer reads and writes its settings in a store of this run's own: every group
    // starts from the built-in defaults, whatever the user's settings hold or the groups run
    // before left.
    const std::filesystem::path settings =
        std::filesystem::temp_directory_path() / ("talo-bench-designer-" + std::to_string(getpid()));
    setenv("TALO_REGISTRY_DIR", settings.c_str(), 1);
    plat::StartModules();
    // Each group of figures by name; bench_designer <names> runs only those named.
    const std::vector<std::pair<const char*, void (*)()>> groups = {
        {"surface", SurfaceBenchmarks},
        {"drag", DragStepBenchmarks},
        {"history", HistoryAndClipboardBenchmarks},
        {"code", CodeEditorBenchmarks},
        {"tools", ToolWindowBenchmarks},
        {"inspector", InspectorAndSettingsBenchmarks},
        {"dialogs", EditorDialogBenchmarks},
        {"variables", VariablesEditorBenchmark},
        {"window", DesignerWindowBenchmarks},
        {"edit", EditCommandBenchmarks},
        {"many", ManyObjectsBenchmarks},
        {"preview", PreviewAndDebuggerBenchmarks},
        {"file", FileCommandsSaveOpen},
        {"wizard", ReportWizardFinish},
        {"session", DesignSessionBenchmarks},
    };
    for (const auto& [name, run] : groups) {
        bool wanted = argc < 2;
        for (int i = 1; i < argc; ++i) wanted = wanted || std::string(argv[i]) == name;
        if (wanted) run();
    }
    plat::StopModules();
    std::filesystem::remove_all(settings);
    return bench::ExitStatus();
}
