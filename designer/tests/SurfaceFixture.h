// The design surface on a report page, with a small designer window playing the window's
// part (it owns the object list and the selection and counts what the surface tells it),
// a view recording what the surface asks of its window, and synthetic input given in
// page pixels.
#pragma once

#include "DesignerWindowPart.h"
#include "designer/surface/rptDesignSurface.h"
#include "platform/core/Lists.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptDesign.h"
#include "report/rptDialog.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptReport.h"

#include <initializer_list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

// Dialog controls for dialog pages: a panel (which takes child controls) and a button.
class TrptTestPanelControl : public TrptDialogControl {
    TALO_CLASS(TrptTestPanelControl, TrptDialogControl)
public:
    explicit TrptTestPanelControl(TComponent* AOwner);
};

class TrptTestButtonControl : public TrptDialogControl {
    TALO_CLASS(TrptTestButtonControl, TrptDialogControl)
public:
    explicit TrptTestButtonControl(TComponent* AOwner);
};

namespace destest {

// A canvas on a recording device context.
class RecordingCanvas {
public:
    RecordingCanvas(Integer Width = 1000, Integer Height = 1200);
    ~RecordingCanvas();
    RecordingCanvas(const RecordingCanvas&) = delete;
    RecordingCanvas& operator=(const RecordingCanvas&) = delete;

    void Clear();
    // The line segments drawn ("x1,y1-x2,y2"), each with the pen it was drawn with:
    // " solid|dot|... #RRGGBB" and " xor" in XOR mode.
    std::vector<String> Lines() const;
    // The recorded calls whose printed form starts with Prefix.
    std::vector<String> Calls(const char* Prefix) const;

    TCanvas Canvas;

private:
    HDC dc_;
};

// The designer window's object list of a page: its objects, then the report and the page.
void ListPageObjects(TList* Objects, TrptReport* Report, TrptPage* Page);

class RecordingView : public TrptSurfaceView {
public:
    void RepaintSurface() override { ++Repaints; }
    void InvalidateSurface() override { ++Invalidations; }
    void RepaintSurfaceRects(const std::vector<TRect>& Rects) override
    {
        ++Repaints;
        RepaintedRects = Rects;
    }
    void LayoutChanged() override { ++Layouts; }
    void PaperColorChanged() override {}
    void SetSurfaceCursor(TCursor C) override { Cursor = C; }
    TCursor GetSurfaceCursor() override { return Cursor; }
    TSize SurfaceSize() override { return Size; }
    TPoint PointerPosition() override { return Pointer; }
    TCanvas* WindowCanvas() override { return &Window.Canvas; }
    void EndInplaceEdit() override { ++EndedEdits; }
    void OpenInplaceEditor(TrptCustomMemoView* Memo) override { Edited.push_back(Memo); }
    void ActivateForPress(bool) override {}
    bool HasPopupMenu() override { return WithPopup; }
    void PopupAt(Integer X, Integer Y) override { Popups.push_back({X, Y}); }
    void ScrollToPointer(Integer X, Integer Y) override { Scrolls.push_back({X, Y}); }
    void BringSurfaceToFront() override { ++BroughtToFront; }

    TSize Size{794, 1123};
    TPoint Pointer{0, 0};
    TCursor Cursor = crDefault;
    bool WithPopup = false;
    Integer Repaints = 0;
    Integer Invalidations = 0;
    Integer Layouts = 0;
    Integer EndedEdits = 0;
    Integer BroughtToFront = 0;
    std::vector<TrptCustomMemoView*> Edited;
    std::vector<TPoint> Popups;
    std::vector<TPoint> Scrolls;
    // The rectangles of the last repaint of part of the surface.
    std::vector<TRect> RepaintedRects;
    RecordingCanvas Window;
};

class SurfaceTest : public testing::Test {
protected:
    // An A4 report page without margins, shown on a surface at scale 1 with a 1 mm grid,
    // band captions off; the plain surface or the one given.
    explicit SurfaceTest(std::unique_ptr<TrptDesignSurface> Surface = std::make_unique<TrptDesignSurface>());
    ~SurfaceTest() override;

    template <class B>
    B* Band(const char* Name, Extended Top, Extended Height, TrptComponent* On = nullptr)
    {
        auto* band = new B(On ? On : page);
        band->SetName(Name);
        band->SetBounds(0, Top, 700, Height);
        return band;
    }
    TrptMemoView* Memo(TrptComponent* Parent, const char* Name, Extended Left, Extended Top, Extended Width = 100,
                       Extended Height = 20);
    // The page shown anew: Objects refilled (the page's objects, the report, the page),
    // the page alone selected, the bands laid out.
    void ShowPage();
    void Select(std::initializer_list<TrptComponent*> Objects);
    std::vector<String> SelectedNames() const;
    TList* Objects() const { return designer->GetObjects(); }
    TList* Selection() const { return designer->GetSelectedObjects(); }

    // Synthetic input at page points (client pixels = page pixels × scale, rounded).
    void Press(Extended X, Extended Y, TShiftState Shift = {}, TMouseButton Button = mbLeft);
    void MoveTo(Extended X, Extended Y, TShiftState Shift = {});
    void Release(Extended X, Extended Y, TShiftState Shift = {});
    void Click(Extended X, Extended Y, TShiftState Shift = {});
    // Hover to the start (so the surface offers its gesture), press, move in steps, release.
    void Drag(Extended X1, Extended Y1, Extended X2, Extended Y2, TShiftState Shift = {}, Integer Steps = 1);
    void Key(Word Key, TShiftState Shift = {});

    plat::test::PlatformScope platform;
    TrptReport report{nullptr};
    TrptReportPage* page = nullptr;
    std::unique_ptr<TtestDesignerWindow> designer;
    std::unique_ptr<TrptDesignSurface> surfaceHolder;
    TrptDesignSurface& surface;
    RecordingView view;
    Integer modified = 0;
    Integer selectChanges = 0;
    Integer insertsDone = 0;
    Integer editRequests = 0;
    std::vector<TrptFloatRect> positions;
};

} // namespace destest
