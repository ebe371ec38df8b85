// The dock manager of a dock site: its docked clients arranged as a tree of zones along
// the site. A zone holds one client or splits its area among its children, stacked
// (doHorizontal: one above the other) or side by side (doVertical), in proportion to the
// sizes the clients had; a client resized by anyone but the tree keeps its new size, so
// an auto-sized site grows to it.
//
// The layout travels as a stream of the tree with the clients' names and sizes; reading
// it back finds each client through the site's ReloadDockedControl.
#pragma once

#include "platform/ui/Controls.h"

class TStream;

TALO_ENUM(TDockOrientation, doNoOrient, doHorizontal, doVertical);

class TDockZone {
public:
    TDockZone* Parent = nullptr;
    // The client of a leaf zone (nullptr in a zone that splits).
    TControl* ChildControl = nullptr;
    TDockOrientation Orientation = doNoOrient;
    std::vector<std::unique_ptr<TDockZone>> Children;
    // A leaf's size: its client's, as laid out or as set by others.
    Integer Width = 0, Height = 0;
    // The same size unrounded: the leaf's share of its site as last laid out. The site's
    // area is shared out by these, so a site laid out at other sizes and back at its own
    // gives every client the size it had, however often that happens.
    double ExactWidth = 0, ExactHeight = 0;

    // Sets the size, rounded and unrounded alike.
    void SetSize(Integer AWidth, Integer AHeight);
    struct TExtent {
        double Width, Height;
    };
    // The unrounded size of the zone: a leaf's own, a split's children's together.
    TExtent Extent() const;
};

class TDockTree : public TObject {
    TALO_CLASS(TDockTree, TObject)
public:
    explicit TDockTree(TWinControl* DockSite);
    ~TDockTree() override;

    TWinControl* GetDockSite() const { return site_; }
    TDockZone* GetTopZone() const { return top_.get(); }
    // Adds Control beside DropCtl (the whole tree without one) on its InsertAt side;
    // alNone and alClient stack it below.
    virtual void InsertControl(TControl* Control, TAlign InsertAt, TControl* DropCtl);
    virtual void RemoveControl(TControl* Control);
    // The zone of a docked client, or nullptr.
    TDockZone* FindControlZone(TControl* Control) const;
    // Where a client dropped at the site's client point Pos goes: the docked client under
    // it and the side nearest to the point, and the dock rectangle (screen) it would get.
    virtual void PositionDockRect(TControl* Client, TPoint Pos, TControl*& DropCtl, TAlign& DropAlign, TRect& DockRect);
    // Lays the clients out in the site's client area (as the site adjusts it), each in its
    // zone less what AdjustDockRect takes off for its frame.
    virtual void ResetBounds(bool Force);
    // Takes the room of a client's frame (a caption bar) off the rectangle of its zone;
    // the tree's own clients have no frame.
    virtual void AdjustDockRect(TControl* Control, TRect& ARect);
    // Paints the frame of every visible client on the site's DC once the site has painted
    // itself: PaintDockFrame with the client's zone rectangle.
    virtual void PaintSite(HDC DC);
    // The frame of Control, whose zone (frame included) is ARect; none here.
    virtual void PaintDockFrame(TCanvas* Canvas, TControl* Control, const TRect& ARect);
    // A client resized by someone other than the tree keeps that size as its own.
    void ControlResized(TControl* Control);

    virtual void SaveToStream(TStream* Stream);
    // Reads a layout written by SaveToStream: the clients it names come (from wherever
    // they are docked) in its arrangement and sizes; clients of the site it does not name
    // stay, below. A damaged stream raises EReadError and leaves the layout as it was.
    virtual void LoadFromStream(TStream* Stream);

protected:
    // The zone rectangle of a docked client: its bounds grown back by what AdjustDockRect
    // takes off.
    TRect FrameRectOf(TControl* Control);

private:
    void Insert(std::unique_ptr<TDockZone> Zone, TAlign InsertAt, TDockZone* Beside);
    // Lays Zone out in R, whose unrounded size is ExactWidth by ExactHeight.
    void Layout(TDockZone* Zone, const TRect& R, double ExactWidth, double ExactHeight);
    TWinControl* site_;
    std::unique_ptr<TDockZone> top_;
    bool laying_ = false;
};

namespace plat {

// The dock site a dock drag of Client at the screen point Pos would go to: the first
// dock site up from the control under the point, leaving out Client itself, what it holds
// and the floating window it sits in alone.
TWinControl* FindDockTarget(const TPoint& Pos, TControl* Client);

// The dock tree of a site, or nullptr when it uses none (or a manager of another kind).
inline TDockTree* DockTreeOf(TWinControl* Site) { return dynamic_cast<TDockTree*>(Site->GetDockManager()); }

} // namespace plat
