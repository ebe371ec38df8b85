// The state of a preview apart from its windows: the current page and zoom with their
// limits, the zoom that fits a page into the view, the wheel, the keyboard map, which
// commands may run while a report is being prepared, and how often the status is
// refreshed during a run.
#pragma once

#include "platform/core/Types.h"
#include "platform/ui/Controls.h"
#include "report/rptOptions.h"

TALO_ENUM(TrptPreviewCommand, pcPrint, pcExport, pcSave, pcLoad, pcPageSettings, pcAddPage, pcDeletePage, pcClear,
          pcFind, pcFindNext, pcEditPage, pcEditTemplate, pcCancel);

// What a key does in the preview: a scroll of the main view by (DX, DY) pixels, a page
// to go to (relative or absolute), or a command.
struct TrptPreviewKeyAction {
    enum TKind { kaNone, kaScroll, kaPageStep, kaPageFirst, kaPageLast, kaCommand } Kind = kaNone;
    Integer DX = 0;
    Integer DY = 0;
    Integer PageStep = 0;
    TrptPreviewCommand Command = pcPrint;
};

class TrptPreviewState {
public:
    // Pages are counted from 1; 0 only when there are none.
    Integer GetShownPage() const { return shownPage_; }
    // Stores Value within 1 .. PageCount and says whether the page changed.
    bool SetShownPage(Integer Value, Integer PageCount);

    Extended GetZoom() const { return zoom_; }
    // The largest zoom: page sizes and text positions in device pixels stay far inside
    // the integer range.
    static constexpr Extended MaxZoom = 20;
    // A zoom set by the user: 0.25 .. MaxZoom, and the mode becomes zmDefault.
    void SetZoom(Extended Value);
    // A zoom taken as it is (from the report's options, or computed for a fitting mode)
    // up to MaxZoom.
    void StoreZoom(Extended Value);
    TrptZoomMode GetZoomMode() const { return zoomMode_; }
    void SetZoomMode(TrptZoomMode Value) { zoomMode_ = Value; }

    // The zoom of the fitting modes for a page of PageSize pixels at zoom 1 in a control
    // of Client pixels whose main view is View pixels (VScroll: the vertical scroll bar's
    // width). Whole page fits the side that is the tighter one relative to the control;
    // page width fits the width. Other modes keep the current zoom.
    Extended FittingZoom(TPoint PageSize, TSize Client, TSize View, Integer VScroll) const;

    // The zoom after one wheel step (only the delta's sign counts): a tenth more or less,
    // not below 0.3.
    static Extended WheelZoom(Extended Zoom, Integer WheelDelta);

    // The zoom a zoom box text asks for, read by rptParseZoomText ("150 %" gives 1.5,
    // "1,500" is refused): false (nothing to change) for a text without a number; a text
    // that is no such number raises ErptTypedNumber naming the preview's zoom box.
    static bool ZoomFromText(const String& Text, Extended& Zoom);
    // The zoom box's text for a zoom: whole percent and "%" ("150%").
    static String ZoomText(Extended Zoom);

    // File, print, export, page-setting and page-editing commands wait for the run to
    // finish; searching, designing and cancelling do not.
    bool Allows(TrptPreviewCommand Command) const;
    // The preview's keys; commands only when their button is among Buttons.
    static TrptPreviewKeyAction KeyAction(Word Key, Set<TShiftStateItem> Shift, TrptPreviewButtons Buttons);

    // The page interval of status refreshes during a run, from the milliseconds the
    // first page took: quick runs refresh less often.
    static Integer RefreshInterval(Cardinal FirstPageMs);

    bool Running = false;
    bool Locked = false;
    bool Refreshing = false;
    // A search was started, so "find next" goes on with it.
    bool FindDone = false;

private:
    Integer shownPage_ = 1;
    Extended zoom_ = 1;
    TrptZoomMode zoomMode_ = zmDefault;
};
