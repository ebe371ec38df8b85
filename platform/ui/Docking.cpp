// Docking: controls dragged (DragKind dkDock) or moved by ManualDock/ManualFloat into and
// out of dock sites, the dock tree that arranges a site's clients and keeps their layout,
// and the floating host window.
#include "platform/ui/Docking.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WindowImpl.h"

#include <algorithm>
#include <cmath>

namespace {

// The window a control floats in alone, or nullptr.
TCustomDockForm* FloatingHostOf(const TControl* Control)
{
    // A host shared by two or more clients gives nullptr, so ManualFloat then takes the control
    // out into a window of its own instead of moving the shared one.
    auto* host = dynamic_cast<TCustomDockForm*>(Control->GetHostDockSite());
    return host && host->GetDockClientCount() == 1 ? host : nullptr;
}

} // namespace

namespace plat {

// Works from the window under the point down to the deepest control there, then climbs through the
// parents until one is a dock site that may take Client. Returns nullptr when the climb ends
// without one.
TWinControl* FindDockTarget(const TPoint& Pos, TControl* Client)
{
    // The dragged window itself does not hide the sites under it.
    HWND skip = nullptr;
    if (auto* host = FloatingHostOf(Client))
        skip = host->HandleAllocated() ? host->GetHandle() : nullptr;
    else if (!Client->GetParent() && Client->IsWindowed() && static_cast<TWinControl*>(Client)->HandleAllocated())
        skip = static_cast<TWinControl*>(Client)->GetHandle();
    HWND h = WindowUnderPoint(Pos, true, skip);
    // A window that belongs to no control of ours is passed over by climbing to its parent window
    // until FindControl knows one.
    TWinControl* w = nullptr;
    while (h && !(w = FindControl(h))) h = GetParent(h);
    if (!w) return nullptr;
    TControl* under = w->ControlAtPos(w->ScreenToClient(Pos), false);
    auto* inside = Client->IsWindowed() ? static_cast<TWinControl*>(Client) : nullptr;
    for (TControl* c = under ? under : w; c; c = c->GetParent()) {
        // A control cannot dock into itself or into something it contains, as that would make it
        // its own ancestor. The climb goes on, so a site further out can still be found.
        if (c == Client || (inside && inside->ContainsControl(c))) continue;
        auto* site = dynamic_cast<TWinControl*>(c);
        if (!site || !site->GetDockSite()) continue;
        // The window Client floats in alone is no target, since dropping there would only dock it
        // where it already is.
        if (site == FloatingHostOf(Client)) continue;
        return site;
    }
    return nullptr;
}

} // namespace plat

// ---- the control's side -----------------------------------------------------------------

bool TControl::GetFloating() const
{
    // A form is judged by its parent alone. Other controls float while their site is a floating
    // host, even one shared with further clients, where FloatingHostOf would give nullptr.
    if (dynamic_cast<const TCustomForm*>(this)) return GetParent() == nullptr;
    return dynamic_cast<TCustomDockForm*>(hostDockSite_) != nullptr;
}

// Joins the control to the site without asking or telling the site it was in: callers run UnDock
// on that one first. It does not touch the dock tree either; DockDrop adds the zone afterwards.
void TControl::Dock(TWinControl* NewDockSite, const TRect& ARect)
{
    SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
    NewDockSite->DoAddDockClient(this, ARect);
    hostDockSite_ = NewDockSite;
    NewDockSite->AddDockClient(this);
}

// Asks the new site, then leaves the old one, then drops, in the same order as a mouse drag. A
// refusal at either of the first two steps returns false with the control still docked where it
// was.
bool TControl::ManualDock(TWinControl* NewDockSite, TControl* DropControl, TAlign ControlSide)
{
    if (!NewDockSite || NewDockSite == this) return false;
    const TPoint origin = NewDockSite->ClientToScreen({0, 0});
    // The rectangle is in screen coordinates, as in a drag. DockDrop turns it back into client
    // coordinates, so the control lands at the site's 0,0 with its present size, and a dock tree
    // then moves it.
    const TRect dockRect = Bounds(origin.X, origin.Y, GetWidth(), GetHeight());
    // The new site has its say first, as it has over a mouse drop, so that a control it
    // turns away never leaves the site or floating window it is in. It is asked about a
    // copy: its answer may move the dock rectangle to where a mouse at its corner would
    // drop, while the caller says where this control goes.
    {
        TDragDockObject asked(this);
        asked.SetDockRect(dockRect);
        bool accept = true;
        NewDockSite->DockOver(&asked, 0, 0, dsDragMove, accept);
        if (!accept) return false;
    }
    if (hostDockSite_ && !hostDockSite_->UnDock(NewDockSite, this)) return false;
    TDragDockObject source(this);
    source.SetDockRect(dockRect);
    source.SetDropAlign(ControlSide);
    source.SetDropOnControl(DropControl);
    NewDockSite->DockDrop(&source, 0, 0);
    // Reports where the control really ended up rather than assuming that DockDrop docked it.
    return hostDockSite_ == NewDockSite;
}

// There are three cases: a control alone in a floating host moves that host, a form becomes a
// top-level window itself, and any other control gets a new host window. A refusal by the present
// site returns false and changes nothing.
bool TControl::ManualFloat(const TRect& ScreenPos)
{
    if (TCustomDockForm* host = FloatingHostOf(this)) {
        // Floating already: its window moves.
        host->SetBounds(ScreenPos.Left, ScreenPos.Top, host->GetWidth(), host->GetHeight());
        // For a hosted control the size of ScreenPos is that of the client area, so the window
        // comes out larger by its border and caption. A form floating by itself takes ScreenPos as
        // its outer bounds.
        host->SetClientSize({ScreenPos.Width(), ScreenPos.Height()});
        SetBounds(0, 0, ScreenPos.Width(), ScreenPos.Height());
        return true;
    }
    if (hostDockSite_ && !hostDockSite_->UnDock(nullptr, this)) return false;
    if (auto* form = dynamic_cast<TCustomForm*>(this)) {
        form->SetParent(nullptr);
        form->SetBounds(ScreenPos.Left, ScreenPos.Top, ScreenPos.Width(), ScreenPos.Height());
        return true;
    }
    // Application owns the host, but the host also ends itself: TCustomDockForm::Dispatch posts
    // its release when the last client has left.
    auto* host = new TCustomDockForm(Application);
    host->SetBounds(ScreenPos.Left, ScreenPos.Top, ScreenPos.Width(), ScreenPos.Height());
    host->SetClientSize({ScreenPos.Width(), ScreenPos.Height()});
    Dock(host, Rect(0, 0, ScreenPos.Width(), ScreenPos.Height()));
    // A hidden control gets a hidden host. The host shows later, when the control's change of
    // visibility reaches its Dispatch.
    if (GetVisible()) host->Show();
    return true;
}

void TDragDockObject::Finished(TObject* Target, Integer X, Integer Y, bool Accepted)
{
    // A drop that no site took makes the control float at the last dock rectangle, while a
    // cancelled drag leaves it where it was.
    if (!Accepted && !GetCancelling() && GetControl()) GetControl()->ManualFloat(dockRect_);
    // A dock drag ends as a dock: OnEndDock, not OnEndDrag.
    if (GetControl()) GetControl()->DoEndDock(Target, X, Y);
}

// ---- the site's side --------------------------------------------------------------------

TObject* TWinControl::CreateDockManager() { return new TDockTree(this); }

// Gives nullptr when the site has no dock manager or one of another kind. Callers must test for
// it, and such a site leaves its clients at the bounds they were dropped with.
TDockTree* TWinControl::DockTree() const { return dynamic_cast<TDockTree*>(dockManager_.get()); }

TControl* TWinControl::GetDockClients(Integer Index) const
{
    if (Index < 0 || Index >= GetDockClientCount()) throw EListError("List index out of bounds (%d)", {Index});
    return dockClients_[size_t(Index)];
}

// Turns the messages of a dock drag into DockOver and DockDrop, with the mouse position in client
// coordinates. The source is cast unchecked, so this message must carry a TDragDockObject.
void TWinControl::CMDockDrag(TCMDrag& Message)
{
    TDragRec* rec = Message.DragRec;
    auto* source = static_cast<TDragDockObject*>(rec->Source);
    const TPoint p = ScreenToClient(rec->Pos);
    switch (Message.DragMessage) {
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove: {
        bool accept = true;
        const TDragState state = Message.DragMessage == dmDragEnter   ? dsDragEnter
                                 : Message.DragMessage == dmDragLeave ? dsDragLeave
                                                                      : dsDragMove;
        DockOver(source, p.X, p.Y, state, accept);
        Message.Result = accept ? 1 : 0;
        break;
    }
    case dmDragDrop: {
        TControl* client = source->GetControl();
        // The old site must let go before the drop, because Dock does not remove the control from
        // that site's list. If it refuses, the drop is abandoned and the control stays.
        if (client->hostDockSite_ && !client->hostDockSite_->UnDock(this, client)) break;
        DockDrop(source, p.X, p.Y);
        break;
    }
    default:
        break;
    }
}

// The tree's proposal is stored in Source before the event fires, so a handler sees the proposed
// rectangle and can replace it. DockDrop later reads the side, the neighbour and the rectangle
// from the same object.
void TWinControl::DockOver(TDragDockObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)
{
    if (TDockTree* tree = DockTree()) {
        TControl* dropOn = nullptr;
        TAlign side = alNone;
        TRect rect = Source->GetDockRect();
        tree->PositionDockRect(Source->GetControl(), {X, Y}, dropOn, side, rect);
        Source->SetDropOnControl(dropOn);
        Source->SetDropAlign(side);
        Source->SetDockRect(rect);
    }
    if (OnDockOver) OnDockOver(this, Source, X, Y, State, Accept);
}

void TWinControl::DockDrop(TDragDockObject* Source, Integer X, Integer Y)
{
    TControl* client = Source->GetControl();
    const TRect r = Source->GetDockRect();
    const TPoint at = ScreenToClient(r.TopLeft());
    // Docking comes before the insertion because the new zone takes its size from the control: the
    // size of the dropped rectangle thus decides what share of the site the control asks for.
    client->Dock(this, Bounds(at.X, at.Y, r.Width(), r.Height()));
    if (TDockTree* tree = DockTree()) tree->InsertControl(client, Source->GetDropAlign(), Source->GetDropOnControl());
    if (OnDockDrop) OnDockDrop(this, Source, X, Y);
}

// The zone is removed only once OnUnDock has allowed it, so a refusal leaves the tree as it was.
bool TWinControl::DoUnDock(TWinControl* NewTarget, TControl* Client)
{
    bool allow = true;
    if (OnUnDock) OnUnDock(this, Client, NewTarget, allow);
    if (TDockTree* tree = DockTree(); allow && tree) tree->RemoveControl(Client);
    return allow;
}

bool TWinControl::UnDock(TWinControl* NewTarget, TControl* Client)
{
    if (!DoUnDock(NewTarget, Client)) return false;
    UnDockClient(Client);
    return true;
}

void TWinControl::DoAddDockClient(TControl* Client, const TRect&) { Client->SetParent(this); }

void TWinControl::AddDockClient(TControl* Client)
{
    // A control docked again into the same site must not be listed twice, or the client count
    // would stay above zero after it left.
    if (std::find(dockClients_.begin(), dockClients_.end(), Client) == dockClients_.end()) dockClients_.push_back(Client);
}

// UnDock has already dropped the zone through DoUnDock. Removing it again does nothing then, and
// covers callers that come here directly.
void TWinControl::UnDockClient(TControl* Client)
{
    dockClients_.erase(std::remove(dockClients_.begin(), dockClients_.end(), Client), dockClients_.end());
    // The control may already name another site as its host, and that link must survive its
    // removal from this one.
    if (Client->hostDockSite_ == this) Client->hostDockSite_ = nullptr;
    if (TDockTree* tree = DockTree()) tree->RemoveControl(Client);
    // However it went (undocked, moved elsewhere, freed), the site hears of it.
    Perform(CM_UNDOCKCLIENT, 0, reinterpret_cast<LPARAM>(Client));
}

// Looks the name up among the components of the site's owner. LoadFromStream depends on this, so a
// client with another owner, or a site without one, gives nullptr and its zone drops out of the
// layout.
void TWinControl::ReloadDockedControl(const String& AControlName, TControl*& AControl)
{
    TComponent* owner = GetOwner();
    AControl = owner ? dynamic_cast<TControl*>(owner->FindComponent(AControlName)) : nullptr;
}

// ---- the floating host window -----------------------------------------------------------

TCustomDockForm::TCustomDockForm(TComponent* AOwner) : TCustomForm(AOwner)
{
    SetBorderStyle(bsSizeToolWin);
    SetDockSite(true);
}

// Destroying must come first: it sets csDestroying, which stops Dispatch from posting a release as
// the last client leaves. The loop relies on SetParent(nullptr) shortening the control list.
TCustomDockForm::~TCustomDockForm()
{
    // Its clients belong to their owners: they leave rather than go with the window.
    Destroying();
    while (GetControlCount() > 0) GetControls(0)->SetParent(nullptr);
}

// UnDockClient shortens the list before it sends CM_UNDOCKCLIENT, so a count of zero here means
// that the last client has just gone.
void TCustomDockForm::Dispatch(TMessage& Message)
{
    if (Message.Msg == CM_DOCKNOTIFICATION && Message.LParam == CM_VISIBLECHANGED) {
        // The window shows while its client does.
        auto* client = reinterpret_cast<TControl*>(Message.WParam);
        SetVisible(client->GetVisible());
        return;
    }
    // The window goes once its last client has left (after the message at hand).
    if (Message.Msg == CM_UNDOCKCLIENT && GetDockClientCount() == 0 && !GetComponentState().Contains(csDestroying))
        PostMessage(GetHandle(), CM_RELEASE, 0, 0);
    TCustomForm::Dispatch(Message);
}

void TCustomDockForm::DoClose(TCloseAction& Action)
{
    // Closing hides the clients, so showing one again brings the window back. Counting down keeps
    // the remaining indices right should a client leave while it is being hidden.
    for (Integer i = GetDockClientCount() - 1; i >= 0; --i) GetDockClients(i)->SetVisible(false);
    TCustomForm::DoClose(Action);
}

// ---- the dock tree ----------------------------------------------------------------------

namespace {

// Written first by SaveToStream and compared for equality on loading, so a change to what
// WriteZone writes needs a new number here.
constexpr Integer DockLayoutVersion = 1;
// Nesting deeper than this is a damaged layout.
constexpr Integer MaxZoneDepth = 64;

// The control's present size becomes the new zone's claim on space, which Layout weighs against
// its neighbours.
std::unique_ptr<TDockZone> LeafFor(TControl* Control)
{
    auto z = std::make_unique<TDockZone>();
    z->ChildControl = Control;
    z->SetSize(Control->GetWidth(), Control->GetHeight());
    return z;
}

// ChildControl tells the two kinds of zone apart: a zone that has one is a leaf, and its Children
// are not searched.
TDockZone* FindZone(TDockZone* Zone, const TControl* Control)
{
    if (!Zone) return nullptr;
    if (Zone->ChildControl) return Zone->ChildControl == Control ? Zone : nullptr;
    for (auto& c : Zone->Children)
        if (TDockZone* found = FindZone(c.get(), Control)) return found;
    return nullptr;
}

// The owning pointer of a zone: the tree's top or a slot among its parent's children.
std::unique_ptr<TDockZone>& SlotOf(std::unique_ptr<TDockZone>& Top, TDockZone* Zone)
{
    // The result is a reference, so the caller can swap in another zone. It relies on Zone->Parent
    // being right and is invalid once the parent's Children vector changes.
    if (!Zone->Parent) return Top;
    for (auto& c : Zone->Parent->Children)
        if (c.get() == Zone) return c;
    throw EInvalidOperation("Dock zone not in its parent");
}

// A layout as stored: the clients' names and sizes in their arrangement.
struct StoredZone {
    // doNoOrient marks a client, which uses the size and the name. A split uses only its
    // orientation and children.
    TDockOrientation orientation = doNoOrient;
    Integer width = 0, height = 0;
    String name;
    std::vector<StoredZone> children;
};

// Integers are stored as they lie in memory, so a layout is read back with the same byte order and
// integer size as it was written with.
Integer ReadInt(TStream* S)
{
    Integer v = 0;
    S->ReadBuffer(&v, sizeof v);
    return v;
}

void WriteInt(TStream* S, Integer V) { S->WriteBuffer(&V, sizeof V); }

// Reads what WriteZone writes: a kind byte, then width, height, name length and name for a client,
// or a count and the children for a split.
StoredZone ReadZone(TStream* S, Integer Depth)
{
    if (Depth > MaxZoneDepth) throw EReadError("Dock layout nested too deeply");
    StoredZone z;
    Byte kind = 0;
    S->ReadBuffer(&kind, 1);
    if (kind > doVertical) throw EReadError("Invalid dock zone kind %d", {Integer(kind)});
    z.orientation = TDockOrientation(kind);
    // A name takes one byte per character and a child zone at least one byte, so neither number
    // can exceed what is left. Testing against this keeps a damaged layout from causing a huge
    // allocation or loop.
    const Int64 left = S->GetSize() - S->GetPosition();
    if (z.orientation == doNoOrient) {
        // A stored client size is a share of its site: read as a window of the screen can
        // be, never below nothing, so that shares add up without overflow or sign flips.
        z.width = std::clamp(ReadInt(S), 0, plat::MaxWindowReach);
        z.height = std::clamp(ReadInt(S), 0, plat::MaxWindowReach);
        const Integer len = ReadInt(S);
        if (len < 0 || len > left) throw EReadError("Invalid dock client name length %d", {len});
        z.name.resize(size_t(len));
        if (len) S->ReadBuffer(z.name.data(), len);
        return z;
    }
    const Integer count = ReadInt(S);
    if (count < 0 || count > left) throw EReadError("Invalid dock zone count %d", {count});
    for (Integer i = 0; i < count; ++i) z.children.push_back(ReadZone(S, Depth + 1));
    return z;
}

void WriteZone(TStream* S, const TDockZone* Zone)
{
    // A leaf is written as doNoOrient whatever its Orientation holds, because ReadZone tells
    // clients from splits by this byte alone.
    const Byte kind = Byte(Zone->ChildControl ? doNoOrient : Zone->Orientation);
    S->WriteBuffer(&kind, 1);
    if (Zone->ChildControl) {
        // The whole sizes are stored, not the exact ones, so fractions of a pixel are lost between
        // saving and loading.
        WriteInt(S, Zone->Width);
        WriteInt(S, Zone->Height);
        const String name = Zone->ChildControl->GetName();
        WriteInt(S, Integer(name.size()));
        if (!name.empty()) S->WriteBuffer(name.data(), name.size());
        return;
    }
    WriteInt(S, Integer(Zone->Children.size()));
    for (auto& c : Zone->Children) WriteZone(S, c.get());
}

} // namespace

// Sets the exact size along with the whole one, as Extent reads only the exact one. Layout writes
// the four fields itself to keep the fractions.
void TDockZone::SetSize(Integer AWidth, Integer AHeight)
{
    Width = AWidth;
    Height = AHeight;
    ExactWidth = AWidth;
    ExactHeight = AHeight;
}

// A split's size is worked out from its leaves at each call, so its own Width and Height are not
// used. Clients of 200x100 and 150x50 make 200x150 stacked (doHorizontal) and 350x100 side by
// side.
TDockZone::TExtent TDockZone::Extent() const
{
    if (ChildControl) return {ExactWidth, ExactHeight};
    TExtent r{0, 0};
    for (auto& c : Children) {
        const TExtent s = c->Extent();
        if (Orientation == doHorizontal) {
            r.Width = std::max(r.Width, s.Width);
            r.Height += s.Height;
        } else {
            r.Width += s.Width;
            r.Height = std::max(r.Height, s.Height);
        }
    }
    return r;
}

TDockTree::TDockTree(TWinControl* DockSite) : site_(DockSite) {}

TDockTree::~TDockTree() = default;

TDockZone* TDockTree::FindControlZone(TControl* Control) const { return FindZone(top_.get(), Control); }

void TDockTree::InsertControl(TControl* Control, TAlign InsertAt, TControl* DropCtl)
{
    // The old zone goes before the neighbour is looked up, since removal can collapse splits and
    // replace the top zone.
    if (FindControlZone(Control)) RemoveControl(Control);
    // Without a neighbour in the tree the control is placed against the whole tree, along one full
    // side of the site.
    TDockZone* beside = DropCtl && DropCtl != Control ? FindControlZone(DropCtl) : nullptr;
    Insert(LeafFor(Control), InsertAt, beside ? beside : top_.get());
    ResetBounds(true);
}

// Beside must be a zone of this tree unless the tree is empty. With A alone, B dropped at its
// right gives a vertical split [A, B]. C dropped below B splits B's slot into a horizontal [B, C],
// and D at the right of A joins the first split: [A, D, [B, C]].
void TDockTree::Insert(std::unique_ptr<TDockZone> Zone, TAlign InsertAt, TDockZone* Beside)
{
    if (!top_) {
        top_ = std::move(Zone);
        return;
    }
    // Sides other than left and right, alNone included, stack the zones, and alNone goes after
    // Beside. A drop on empty space of the site therefore lands at the bottom.
    const TDockOrientation orientation = InsertAt == alLeft || InsertAt == alRight ? doVertical : doHorizontal;
    const bool before = InsertAt == alTop || InsertAt == alLeft;
    // A split of the same direction takes it at its start or end; a zone in one takes
    // it next to itself; otherwise the zone splits in two.
    TDockZone* parent = nullptr;
    size_t at = 0;
    if (!Beside->ChildControl && Beside->Orientation == orientation) {
        parent = Beside;
        at = before ? 0 : parent->Children.size();
    } else if (Beside->Parent && Beside->Parent->Orientation == orientation) {
        parent = Beside->Parent;
        while (parent->Children[at].get() != Beside) ++at;
        if (!before) ++at;
    } else {
        auto split = std::make_unique<TDockZone>();
        split->Orientation = orientation;
        split->Parent = Beside->Parent;
        // The slot must be found before Beside->Parent changes, because SlotOf follows that
        // pointer. The old zone is then moved into the split before the slot is overwritten, which
        // would otherwise destroy it.
        std::unique_ptr<TDockZone>& slot = SlotOf(top_, Beside);
        Beside->Parent = split.get();
        split->Children.push_back(std::move(slot));
        slot = std::move(split);
        parent = slot.get();
        at = before ? 0 : 1;
    }
    Zone->Parent = parent;
    parent->Children.insert(parent->Children.begin() + std::ptrdiff_t(at), std::move(Zone));
}

// Changes the tree only: the remaining clients keep their bounds until ResetBounds runs. A control
// without a zone is ignored.
void TDockTree::RemoveControl(TControl* Control)
{
    TDockZone* zone = FindControlZone(Control);
    if (!zone) return;
    TDockZone* parent = zone->Parent;
    if (!parent) {
        top_.reset();
        return;
    }
    auto& kids = parent->Children;
    kids.erase(std::find_if(kids.begin(), kids.end(), [zone](auto& c) { return c.get() == zone; }));
    if (kids.size() != 1) return;
    // A split left with one zone gives its place to it; a split of its grandparent's
    // direction merges into the grandparent.
    std::unique_ptr<TDockZone> lone = std::move(kids.front());
    // Read now because filling the slot below destroys parent, and kids with it.
    TDockZone* grand = parent->Parent;
    std::unique_ptr<TDockZone>& slot = SlotOf(top_, parent);
    lone->Parent = grand;
    slot = std::move(lone);
    TDockZone* moved = slot.get();
    if (grand && !moved->ChildControl && moved->Orientation == grand->Orientation) {
        auto pos = std::find_if(grand->Children.begin(), grand->Children.end(),
                                [moved](auto& c) { return c.get() == moved; });
        // The children are taken out before the erase destroys their split, and go in at the
        // position it held, so the order stays. In a vertical [A, horizontal [B, vertical [C,
        // D]]], removing B leaves [A, C, D].
        std::vector<std::unique_ptr<TDockZone>> inner = std::move(moved->Children);
        pos = grand->Children.erase(pos);
        for (auto& c : inner) c->Parent = grand;
        grand->Children.insert(pos, std::make_move_iterator(inner.begin()), std::make_move_iterator(inner.end()));
    }
}

// Pos is in the site's client coordinates, but DockRect is returned in screen coordinates, as the
// drag object keeps it. Over no other visible client the proposal is the whole client area with
// alNone.
void TDockTree::PositionDockRect(TControl* Client, TPoint Pos, TControl*& DropCtl, TAlign& DropAlign, TRect& DockRect)
{
    DropCtl = nullptr;
    DropAlign = alNone;
    for (Integer i = 0; i < site_->GetDockClientCount(); ++i) {
        TControl* c = site_->GetDockClients(i);
        if (c != Client && c->GetVisible() && PtInRect(c->GetBoundsRect(), Pos)) DropCtl = c;
    }
    TRect r = site_->GetClientRect();
    if (DropCtl) {
        // The side of the client under the point nearest to it takes half the client.
        r = DropCtl->GetBoundsRect();
        // Distances are fractions of the client's size, not pixels. At 300,60 in a client of
        // 400x100 the right side is 0.25 away and the bottom 0.4, so the right wins though the
        // bottom is nearer in pixels. Ties go to the first in the list, so the exact centre gives
        // left.
        const double fx = double(Pos.X - r.Left) / std::max(1, r.Width());
        const double fy = double(Pos.Y - r.Top) / std::max(1, r.Height());
        const std::pair<double, TAlign> sides[] = {{fx, alLeft}, {1 - fx, alRight}, {fy, alTop}, {1 - fy, alBottom}};
        DropAlign = std::min_element(std::begin(sides), std::end(sides),
                                     [](auto& a, auto& b) { return a.first < b.first; })->second;
        switch (DropAlign) {
        case alLeft: r.Right = r.Left + r.Width() / 2; break;
        case alRight: r.Left = r.Right - r.Width() / 2; break;
        case alTop: r.Bottom = r.Top + r.Height() / 2; break;
        default: r.Top = r.Bottom - r.Height() / 2; break;
        }
    }
    const TPoint origin = site_->ClientToScreen({0, 0});
    OffsetRect(r, origin.X, origin.Y);
    DockRect = r;
}

void TDockTree::ResetBounds(bool /*Force*/)
{
    // Setting the clients' bounds can lead back here or to ControlResized. While laying_ is set
    // both return at once, and the catch clears it so that a failed layout does not block later
    // ones.
    if (!top_ || laying_) return;
    laying_ = true;
    try {
        TRect area = site_->GetClientRect();
        site_->AdjustClientRect(area);
        Layout(top_.get(), area, area.Width(), area.Height());
    } catch (...) {
        laying_ = false;
        throw;
    }
    laying_ = false;
}

// The zone's area is shared among its children in proportion to their unrounded extents
// along its direction; each child's unrounded share is its exact part of the zone's.
void TDockTree::Layout(TDockZone* Zone, const TRect& R, double ExactWidth, double ExactHeight)
{
    if (Zone->ChildControl) {
        TRect client = R;
        AdjustDockRect(Zone->ChildControl, client);
        Zone->ChildControl->SetBounds(client.Left, client.Top, client.Width(), client.Height());
        // The zone keeps the size of its whole area, not of the client inside it, so what
        // AdjustDockRect takes off is not lost from its share next time.
        Zone->Width = R.Width();
        Zone->Height = R.Height();
        Zone->ExactWidth = ExactWidth;
        Zone->ExactHeight = ExactHeight;
        return;
    }
    const bool stacked = Zone->Orientation == doHorizontal;
    auto along = [stacked](const TDockZone* Z) { return stacked ? Z->Extent().Height : Z->Extent().Width; };
    const Int64 total = stacked ? R.Height() : R.Width();
    const double exactTotal = stacked ? ExactHeight : ExactWidth;
    double wanted = 0;
    // Summed before the loop, because laying out a child overwrites the extents this total is made
    // of.
    for (auto& c : Zone->Children) wanted += along(c.get());
    const size_t n = Zone->Children.size();
    const Integer start = stacked ? R.Top : R.Left;
    Integer pos = start;
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        TDockZone* c = Zone->Children[i].get();
        const double own = along(c);
        // Borders come from the running sum, so rounding does not pile up. Three equal children in
        // 100 pixels end at 33, 66 and 100. Their exact sizes stay 33.33, so at 300 pixels they
        // get 100 each, where the rounded sizes would give 99, 99 and 102.
        sum += own;
        // Rounded down, as whole extents would divide; the small allowance keeps a share
        // that comes out whole from falling a pixel short by the floating point.
        const Int64 share = wanted > 0 ? Int64(std::floor(double(total) * sum / wanted + 1e-6))
                                       : total * Int64(i + 1) / Int64(n);
        // The last child ends at the zone's own edge, so no pixel is left over. When no child
        // claims any space, the shares above are equal instead.
        const Integer end = i + 1 == n ? start + Integer(total) : start + Integer(share);
        const double exact = wanted > 0 ? exactTotal * own / wanted : exactTotal / double(n);
        Layout(c, stacked ? TRect(R.Left, pos, R.Right, end) : TRect(pos, R.Top, end, R.Bottom),
               stacked ? ExactWidth : exact, stacked ? exact : ExactHeight);
        pos = end;
    }
}

// With this body a client fills its whole zone, and FrameRectOf returns the client's own bounds.
void TDockTree::AdjustDockRect(TControl*, TRect&) {}

void TDockTree::PaintDockFrame(TCanvas*, TControl*, const TRect&) {}

// If the adjustment moves a left side of 10 to 14, the frame starts at 2 * 10 - 14 = 6. This is
// exact only while AdjustDockRect takes off the same amount whatever the size of the rectangle.
TRect TDockTree::FrameRectOf(TControl* Control)
{
    // The adjustment turned around: what it takes off one side is given back there.
    const TRect bounds = Control->GetBoundsRect();
    TRect r = bounds;
    AdjustDockRect(Control, r);
    return TRect{2 * bounds.Left - r.Left, 2 * bounds.Top - r.Top, 2 * bounds.Right - r.Right,
                 2 * bounds.Bottom - r.Bottom};
}

void TDockTree::PaintSite(HDC DC)
{
    TControlCanvas canvas;
    canvas.SetControl(site_);
    // The DC belongs to the caller, so the canvas is detached from it on both ways out before it
    // is destroyed.
    canvas.SetHandle(DC);
    try {
        for (Integer i = 0; i < site_->GetDockClientCount(); ++i) {
            TControl* client = site_->GetDockClients(i);
            if (client->GetVisible() && FindControlZone(client))
                PaintDockFrame(&canvas, client, FrameRectOf(client));
        }
    } catch (...) {
        canvas.SetHandle(nullptr);
        throw;
    }
    canvas.SetHandle(nullptr);
}

void TDockTree::ControlResized(TControl* Control)
{
    // Sizes set by Layout are rounded and would wipe out the exact ones. A resize from elsewhere
    // becomes the client's new claim, which counts from the next layout on.
    if (laying_) return;
    if (TDockZone* z = FindControlZone(Control)) z->SetSize(Control->GetWidth(), Control->GetHeight());
}

void TDockTree::SaveToStream(TStream* Stream)
{
    WriteInt(Stream, DockLayoutVersion);
    const Byte hasTop = top_ ? 1 : 0;
    Stream->WriteBuffer(&hasTop, 1);
    if (top_) WriteZone(Stream, top_.get());
}

void TDockTree::LoadFromStream(TStream* Stream)
{
    const Integer version = ReadInt(Stream);
    if (version != DockLayoutVersion) throw EReadError("Unknown dock layout version %d", {version});
    Byte hasTop = 0;
    Stream->ReadBuffer(&hasTop, 1);
    StoredZone stored;
    // The whole layout is read before a control is touched, so a damaged stream throws with the
    // site unchanged.
    if (hasTop) stored = ReadZone(Stream, 0);

    // Docking and resizing below must not start a layout or record sizes while the tree is half
    // built.
    laying_ = true;
    try {
        std::vector<TControl*> placed;
        // Builds the zones of what is stored, docking the clients named; zones whose
        // client is not found (or refuses to leave its site) drop out.
        auto build = [&](auto& self, const StoredZone& s) -> std::unique_ptr<TDockZone> {
            if (s.orientation == doNoOrient) {
                TControl* c = nullptr;
                site_->ReloadDockedControl(s.name, c);
                // A name stored twice would give one control two zones, so the second is dropped,
                // as is the site itself.
                if (!c || c == site_ || std::find(placed.begin(), placed.end(), c) != placed.end()) return nullptr;
                if (c->GetHostDockSite() != site_) {
                    if (c->GetHostDockSite() && !c->GetHostDockSite()->UnDock(site_, c)) return nullptr;
                    // Docks directly rather than through DockDrop, which would add a zone to the
                    // old tree and fire OnDockDrop.
                    c->Dock(site_, Bounds(0, 0, s.width, s.height));
                }
                placed.push_back(c);
                auto z = LeafFor(c);
                // The stored size replaces the control's present one, which for a client already
                // docked here is still that of the old arrangement.
                z->SetSize(s.width, s.height);
                return z;
            }
            auto z = std::make_unique<TDockZone>();
            z->Orientation = s.orientation;
            for (const StoredZone& child : s.children)
                if (auto built = self(self, child)) {
                    built->Parent = z.get();
                    z->Children.push_back(std::move(built));
                }
            if (z->Children.empty()) return nullptr;
            if (z->Children.size() == 1) {
                std::unique_ptr<TDockZone> lone = std::move(z->Children.front());
                // The caller sets the parent when it takes the zone into a split. At the top it
                // must stay null, as SlotOf knows the top zone by that.
                lone->Parent = nullptr;
                return lone;
            }
            return z;
        };
        std::unique_ptr<TDockZone> top = hasTop ? build(build, stored) : nullptr;
        // The old tree is replaced only now, so an exception while building leaves it in place.
        top_ = std::move(top);
        // Clients the layout does not name stay, below the others.
        for (Integer i = 0; i < site_->GetDockClientCount(); ++i) {
            TControl* c = site_->GetDockClients(i);
            if (std::find(placed.begin(), placed.end(), c) == placed.end()) Insert(LeafFor(c), alBottom, top_.get());
        }
    } catch (...) {
        laying_ = false;
        throw;
    }
    // Must be cleared before ResetBounds, which returns without doing anything while it is set.
    laying_ = false;
    ResetBounds(true);
}
