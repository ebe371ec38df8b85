// Panels for tool windows and tool bars, and the routines that keep the positions of
// windows, tool bars and dock sites in a settings store:
//
//   "Form4.<form class>"   Left Top Width Height Maximized Visible Dock4
//   "ToolBar4.<name>"      Float Visible Left Top Width Height Dock4
//   "Dock4.<site name>"    Data Width Height Size
//
// A dock site is an auto-sized panel along one edge that tool windows are dragged into
// and out of, with a splitter on its inner side shown while it holds something; the
// splitter's grip collapses the site and brings it back, dragging the splitter resizes
// it. "Data" is the site's dock layout (the clients by name, their arrangement and
// sizes) as upper-case hexadecimal text.
#pragma once

#include "platform/stdctrls/ExtCtrls.h"

class TCustomForm;
class TCustomIniFile;
class TDragDockObject;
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
    // The site's size across its edge; setting it holds the auto-sizing off meanwhile.
    Integer Extent() const { return IsVertical() ? GetWidth() : GetHeight(); }
    void SetExtent(Integer Value);
    // The height (horizontal site) or width (vertical site) of the control last dragged
    // over the site: a dropped control gets at least that much room.
    Integer DraggedSize = 0;
    // When set, only controls owned by a component of this form's name dock here, and a
    // stored layout finds its controls among the form's components.
    TCustomForm* GetOwnerForm() const { return ownerForm_; }
    void SetOwnerForm(TCustomForm* Value);

    void SetParent(TWinControl* AParent) override;
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    void DockOver(TDragDockObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
    void DockDrop(TDragDockObject* Source, Integer X, Integer Y) override;
    // Refuses to let a client go to a site of another owner.
    bool DoUnDock(TWinControl* NewTarget, TControl* Client) override;
    void ReloadDockedControl(const String& AControlName, TControl*& AControl) override;

    // The splitter goes with the last client, however it leaves.
    void Dispatch(TMessage& Message) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void PlaceSplitter();
    bool TakesFrom(TControl* Client) const;
    TDockSplitter* splitter_ = nullptr;
    TCustomForm* ownerForm_ = nullptr;
};

void SaveFormPosition(TCustomIniFile* Store, TCustomForm* Form);
// Bounds (or maximized) and visibility; a form saved maximized keeps its bounds.
void RestoreFormPosition(TCustomIniFile* Store, TCustomForm* Form);
// Bounds or maximized only, for windows whose showing is up to their caller.
void RestoreFormBounds(TCustomIniFile* Store, TCustomForm* Form);
// A floating tool bar is stored with its window's place; one in a control bar with the
// bar's name.
void SaveToolbarPosition(TCustomIniFile* Store, TControl* ToolBar);
// Floats the tool bar, or docks it into the stored control bar (EInvalidCast when the
// name is another kind of component), and gives it its bounds.
void RestoreToolbarPosition(TCustomIniFile* Store, TControl* ToolBar);
void SaveDockSiteState(TCustomIniFile* Store, TrptDockSite* Site);
// A site restored from a section without a size gets Size 100; one without a layout (or
// with a damaged one) keeps the clients it has where they are.
void RestoreDockSiteState(TCustomIniFile* Store, TrptDockSite* Site);
