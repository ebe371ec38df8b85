// Panels for tool windows and tool bars, and the routines that keep the positions of
// windows, tool bars and dock sites in a settings store:
//
//   "Form4.<form class>"   Left Top Width Height Maximized Visible Dock4
//   "ToolBar4.<name>"      Float Visible Left Top Width Height
//   "Dock4.<site name>"    Width Height Size
//
// A dock site is a panel along one edge with a splitter on its inner side; the
// splitter's grip collapses the site and brings it back, dragging the splitter resizes
// it. Controls are not yet dragged into a site: the site holds what its user places in
// it.
#pragma once

#include "platform/stdctrls/ExtCtrls.h"

class TCustomForm;
class TCustomIniFile;
class TrptDockSite;

// A panel inside a tool bar holding other controls (a zoom box, a page number box).
// Inside another panel it stacks across the panel's direction.
class TrptTBPanel : public TPanel {
    TALO_CLASS(TrptTBPanel, TPanel)
public:
    explicit TrptTBPanel(TComponent* AOwner);
    void SetParent(TWinControl* AParent) override;

protected:
    void Paint() override;
};

// The splitter of a dock site (its owner): dragging resizes the site, a press on the
// grip in its middle collapses the site or brings its size back.
class TDockSplitter : public TGraphicControl {
    TALO_CLASS(TDockSplitter, TGraphicControl)
public:
    explicit TDockSplitter(TComponent* AOwner);
    bool IsHorizontal() const { return GetAlign() == alTop || GetAlign() == alBottom; }

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
    TrptDockSite* Site() const;
    bool OnGrip(Integer X, Integer Y) const;
    bool dragging_ = false;
    TPoint pressed_;
};

class TrptDockSite : public TPanel {
    TALO_CLASS(TrptDockSite, TPanel)
public:
    explicit TrptDockSite(TComponent* AOwner);

    // Left or right: the site's width is its size; top or bottom: its height.
    bool IsVertical() const { return GetAlign() == alLeft || GetAlign() == alRight; }
    TDockSplitter* GetSplitter() const { return splitter_; }
    // The size a collapsed site gets back.
    Integer Size = 0;
    // Collapses an open site (remembering its size) or opens a collapsed one.
    void ToggleCollapsed();
    // The site's size across its edge.
    Integer Extent() const { return IsVertical() ? GetWidth() : GetHeight(); }
    void SetExtent(Integer Value);

    void SetParent(TWinControl* AParent) override;
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

private:
    void PlaceSplitter();
    TDockSplitter* splitter_ = nullptr;
};

void SaveFormPosition(TCustomIniFile* Store, TCustomForm* Form);
// Bounds (or maximized) and visibility; a form saved maximized keeps its bounds.
void RestoreFormPosition(TCustomIniFile* Store, TCustomForm* Form);
// Bounds or maximized only, for windows whose showing is up to their caller.
void RestoreFormBounds(TCustomIniFile* Store, TCustomForm* Form);
void SaveToolbarPosition(TCustomIniFile* Store, TControl* ToolBar);
void RestoreToolbarPosition(TCustomIniFile* Store, TControl* ToolBar);
void SaveDockSiteState(TCustomIniFile* Store, TrptDockSite* Site);
// A site restored from a section without a size gets Size 100.
void RestoreDockSiteState(TCustomIniFile* Store, TrptDockSite* Site);
