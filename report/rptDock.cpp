#include "report/rptDock.h"

#include <algorithm>

#include "platform/core/IniFiles.h"
#include "platform/core/Stream.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/Filer.h"
#include "platform/ui/Docking.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "report/rptDesign.h"
#include "report/rptUtils.h"

#include <algorithm>

// ---- tool-bar panel ----------------------------------------------------------------------

TrptTBPanel::TrptTBPanel(TComponent* AOwner) : TPanel(AOwner)
{
    SetAlign(alLeft);
    SetBounds(0, 0, 8, 8);
    SetBevelInner(bvNone);
    SetBevelOuter(bvNone);
    SetCaption("");
}

void TrptTBPanel::SetParent(TWinControl* AParent)
{
    TPanel::SetParent(AParent);
    if (GetComponentState().Contains(csDestroying) || !dynamic_cast<TCustomPanel*>(AParent)) return;
    TWinControl* bar = AParent->GetParent();
    const bool across = bar && (bar->GetAlign() == alLeft || bar->GetAlign() == alRight);
    SetAlign(across ? alTop : alLeft);
}

void TrptTBPanel::Paint()
{
    TCanvas* c = GetCanvas();
    c->GetBrush()->SetColor(clBtnFace);
    c->GetBrush()->SetStyle(bsSolid);
    c->FillRect(GetClientRect());
    if (GetComponentState().Contains(csDesigning)) {
        c->GetPen()->SetColor(clBtnShadow);
        c->GetPen()->SetStyle(psDot);
        c->GetBrush()->SetStyle(bsClear);
        c->Rectangle(GetClientRect());
    }
}

// ---- dock site and its splitter ----------------------------------------------------------

TDockSplitter::TDockSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {}

TrptDockSite* TDockSplitter::Site() const { return static_cast<TrptDockSite*>(GetOwner()); }

// The grip: within 20 pixels of the splitter's middle along it.
bool TDockSplitter::OnGrip(Integer X, Integer Y) const
{
    const Integer along = IsHorizontal() ? X : Y;
    const Integer middle = (IsHorizontal() ? GetWidth() : GetHeight()) / 2;
    return along > middle - 20 && along < middle + 20;
}

void TDockSplitter::Paint()
{
    TCanvas* c = GetCanvas();
    c->GetBrush()->SetColor(clBtnFace);
    c->FillRect(GetClientRect());
    const bool horz = IsHorizontal();
    const Integer half = (horz ? GetWidth() : GetHeight()) / 2;
    auto at = [horz](Integer along, Integer across) { return horz ? TPoint{along, across} : TPoint{across, along}; };
    TPoint a = at(half - 14, 0), b = at(half + 15, 7);
    c->GetBrush()->SetColor(TColor(12636368));
    c->FillRect(TRect(a.X, a.Y, b.X, b.Y));
    for (Integer i = 0; i < 7; ++i) {
        TPoint p = at(half - 9 + i * 3, 2);
        c->SetPixels(p.X, p.Y, clWhite);
        c->SetPixels(p.X + 1, p.Y, TColor(8421504));
        c->SetPixels(p.X, p.Y + 1, TColor(8421504));
        c->SetPixels(p.X + 1, p.Y + 1, TColor(8421504));
    }
}

void TDockSplitter::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (OnGrip(X, Y)) {
        Site()->ToggleCollapsed();
        return;
    }
    dragging_ = true;
    pressed_ = {X, Y};
}

void TDockSplitter::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    SetCursor(OnGrip(X, Y) ? crHandPoint : IsHorizontal() ? crVSplit : crHSplit);
    if (!dragging_) return;
    // The point pressed stays under the mouse.
    TrptDockSite* site = Site();
    const Integer dx = X - pressed_.X, dy = Y - pressed_.Y;
    switch (site->GetAlign()) {
    case alTop: site->SetExtent(site->GetHeight() + dy); break;
    case alBottom: site->SetExtent(site->GetHeight() - dy); break;
    case alLeft: site->SetExtent(site->GetWidth() + dx); break;
    case alRight: site->SetExtent(site->GetWidth() - dx); break;
    default: break;
    }
}

void TDockSplitter::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    dragging_ = false;
}

TrptDockSite::TrptDockSite(TComponent* AOwner) : TPanel(AOwner)
{
    SetAlign(alLeft);
    SetCaption(" ");
    SetBevelInner(bvNone);
    SetBevelOuter(bvNone);
    SetBounds(0, 0, 10, 10);
    splitter_ = new TDockSplitter(this);
    splitter_->SetVisible(false);
    if (GetComponentState().Contains(csDesigning)) SetDockSite(true);
    SetAutoSize(true);
}

void TrptDockSite::SetParent(TWinControl* AParent)
{
    TPanel::SetParent(AParent);
    if (splitter_ && !GetComponentState().Contains(csDestroying)) splitter_->SetParent(AParent);
    PlaceSplitter();
}

void TrptDockSite::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    TPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
    PlaceSplitter();
}

// The splitter lies on the site's inner side, aligned as the site is.
void TrptDockSite::PlaceSplitter()
{
    if (!splitter_ || splitter_->GetAlign() == GetAlign()) return;
    switch (GetAlign()) {
    case alTop: splitter_->SetBounds(GetLeft(), GetTop() + GetHeight() + 6, GetWidth(), 6); break;
    case alBottom: splitter_->SetBounds(GetLeft(), GetTop() - 6, GetWidth(), 6); break;
    case alLeft: splitter_->SetBounds(GetLeft() + GetWidth() + 6, GetTop(), 6, GetHeight()); break;
    case alRight: splitter_->SetBounds(GetLeft() - 6, GetTop(), 6, GetHeight()); break;
    default: return;
    }
    splitter_->SetAlign(GetAlign());
}

namespace {

void SetExtentOf(TrptDockSite* Site, Integer Value)
{
    if (Site->IsVertical())
        Site->SetWidth(Value);
    else
        Site->SetHeight(Value);
}

} // namespace

// An auto-sized site would keep the size its clients give it.
void TrptDockSite::SetExtent(Integer Value)
{
    SetAutoSize(false);
    SetExtentOf(this, Value);
    SetAutoSize(true);
}

void TrptDockSite::ToggleCollapsed()
{
    if (Extent() != 0) {
        // Stays collapsed: no auto-sizing until it opens again.
        Size = Extent();
        SetAutoSize(false);
        SetExtentOf(this, 0);
        return;
    }
    SetExtentOf(this, Size);
    // The splitter goes back beside the site it belongs to.
    if (splitter_) {
        switch (GetAlign()) {
        case alTop: splitter_->SetTop(GetTop() + GetHeight()); break;
        case alBottom: splitter_->SetTop(GetTop() - splitter_->GetHeight()); break;
        case alLeft: splitter_->SetLeft(GetLeft() + GetWidth()); break;
        case alRight: splitter_->SetLeft(GetLeft() - splitter_->GetWidth()); break;
        default: break;
        }
    }
    SetAutoSize(true);
}

void TrptDockSite::SetOwnerForm(TCustomForm* Value)
{
    if (ownerForm_ == Value) return;
    if (ownerForm_) ownerForm_->RemoveFreeNotification(this);
    ownerForm_ = Value;
    if (ownerForm_) ownerForm_->FreeNotification(this);
}

void TrptDockSite::Notification(TComponent* AComponent, TOperation Operation)
{
    TPanel::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == ownerForm_) ownerForm_ = nullptr;
    // The splitter may go before the site: the parent it was given frees it with its
    // other controls.
    if (AComponent == splitter_) splitter_ = nullptr;
}

// With an owner form, only controls of a form of that name come in.
bool TrptDockSite::TakesFrom(TControl* Client) const
{
    if (!ownerForm_) return true;
    TComponent* owner = Client->GetOwner();
    return owner && SameText(owner->GetName(), ownerForm_->GetName());
}

// A control the site does not take cannot be dropped here (rather than leave the site it
// comes from and find no place).
void TrptDockSite::DockOver(TDragDockObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)
{
    TControl* client = Source->GetControl();
    if (!TakesFrom(client)) {
        Accept = false;
        return;
    }
    TPanel::DockOver(Source, X, Y, State, Accept);
    DraggedSize = IsVertical() ? client->GetWidth() : client->GetHeight();
}

void TrptDockSite::DockDrop(TDragDockObject* Source, Integer X, Integer Y)
{
    TControl* client = Source->GetControl();
    if (!TakesFrom(client)) return;
    TPanel::DockDrop(Source, X, Y);
    // The client keeps the room it had: the site grows to it (set here, since a site
    // that is not shown does not size itself to its clients).
    if (Extent() < DraggedSize) SetExtent(DraggedSize);
    if (splitter_) splitter_->SetVisible(true);
}

bool TrptDockSite::DoUnDock(TWinControl* NewTarget, TControl* Client)
{
    if (NewTarget && NewTarget->GetOwner() != GetOwner()) return false;
    return TPanel::DoUnDock(NewTarget, Client);
}

void TrptDockSite::Dispatch(TMessage& Message)
{
    if (Message.Msg == CM_UNDOCKCLIENT && GetDockClientCount() == 0 && splitter_) splitter_->SetVisible(false);
    TPanel::Dispatch(Message);
}

void TrptDockSite::ReloadDockedControl(const String& AControlName, TControl*& AControl)
{
    AControl = nullptr;
    if (AControlName.empty()) return;
    if (ownerForm_ && ownerForm_->GetComponentCount() > 0) {
        for (Integer i = 0; i < ownerForm_->GetComponentCount(); ++i) {
            TComponent* c = ownerForm_->GetComponent(i);
            if (c->GetName().find(AControlName) == String::npos) continue;
            if ((AControl = dynamic_cast<TControl*>(c))) return;
        }
        return;
    }
    AControl = dynamic_cast<TControl*>(FindGlobalComponent(AControlName));
}

// ---- position store ----------------------------------------------------------------------

namespace {

String FormSection(TCustomForm* Form) { return "Form4." + String(Form->ClassName()); }

void WriteBounds(TCustomIniFile* Store, const String& Section, TControl* Control)
{
    Store->WriteInteger(Section, "Left", Control->GetLeft());
    Store->WriteInteger(Section, "Top", Control->GetTop());
    Store->WriteInteger(Section, "Width", Control->GetWidth());
    Store->WriteInteger(Section, "Height", Control->GetHeight());
}

// A place or size read from the store as a window can have it: a place at most a screen
// away from the screen, a size not beyond the screen's. A stored size below Smallest is
// taken as absent: the control keeps its own. A damaged store moves no window out of reach
// and makes none invisible or larger than can be drawn.
struct StoredBounds {
    Integer Left, Top, Width, Height;
};

StoredBounds ReadStoredBounds(TCustomIniFile* Store, const String& Section, const TRect& Current,
                              TPoint Smallest)
{
    const Integer w = std::max(Screen->GetWidth(), 1), h = std::max(Screen->GetHeight(), 1);
    auto read = [&](const char* Key, Integer Value, Integer Low, Integer High) {
        return plat::ReadIntegerWithin(*Store, Section, Key, Value, Low, High);
    };
    auto readSize = [&](const char* Key, Integer Value, Integer Least, Integer High) {
        const Integer size = Store->ReadInteger(Section, Key, Value);
        return size < Least ? Value : std::min(size, High);
    };
    return {read("Left", Current.Left, -w, 2 * w), read("Top", Current.Top, -h, 2 * h),
            readSize("Width", Current.Width(), Smallest.X, w), readSize("Height", Current.Height(), Smallest.Y, h)};
}

// A window or a tool bar is never restored with no width or height, nor below its own
// smallest size.
StoredBounds ReadStoredBounds(TCustomIniFile* Store, const String& Section, TControl* Control)
{
    TSizeConstraints* limits = Control->GetConstraints();
    return ReadStoredBounds(Store, Section, Control->GetBoundsRect(),
                            Point(std::max(limits->GetMinWidth(), 1), std::max(limits->GetMinHeight(), 1)));
}

void ReadBounds(TCustomIniFile* Store, const String& Section, TControl* Control)
{
    const StoredBounds b = ReadStoredBounds(Store, Section, Control);
    Control->SetBounds(b.Left, b.Top, b.Width, b.Height);
}

} // namespace

void SaveFormPosition(TCustomIniFile* Store, TCustomForm* Form)
{
    const String section = FormSection(Form);
    WriteBounds(Store, section, Form);
    Store->WriteBool(section, "Maximized", Form->GetWindowState() == wsMaximized);
    Store->WriteBool(section, "Visible", Form->GetVisible());
    TWinControl* host = Form->GetHostDockSite();
    Store->WriteString(section, "Dock4", host ? host->GetName() : String());
}

void RestoreFormBounds(TCustomIniFile* Store, TCustomForm* Form)
{
    if (Form->GetFormStyle() == fsMDIChild) return;
    const String section = FormSection(Form);
    if (Store->ReadBool(section, "Maximized", false))
        Form->SetWindowState(wsMaximized);
    else
        ReadBounds(Store, section, Form);
}

void RestoreFormPosition(TCustomIniFile* Store, TCustomForm* Form)
{
    RestoreFormBounds(Store, Form);
    const String section = FormSection(Form);
    const String dock = Store->ReadString(section, "Dock4", "");
    // A window goes back only into a control that is a dock site: an entry naming anything
    // else (another component, a plain panel) is ignored, so a dialog is never docked by it.
    if (!dock.empty()) {
        auto* site = dynamic_cast<TWinControl*>(rpt::FindComponentByPath(Form->GetOwner(), dock));
        if (site && site->GetDockSite() && Form->GetHostDockSite() != site) Form->ManualDock(site);
    }
    if (!dynamic_cast<TrptCustomDesigner*>(Form))
        Form->SetVisible(Store->ReadBool(section, "Visible", true));
}

void SaveToolbarPosition(TCustomIniFile* Store, TControl* ToolBar)
{
    const String section = "ToolBar4." + ToolBar->GetName();
    const bool floating = ToolBar->GetFloating();
    Store->WriteBool(section, "Float", floating);
    Store->WriteBool(section, "Visible", ToolBar->GetVisible());
    // A floating bar's place is its window's.
    TControl* placed = floating && ToolBar->GetHostDockSite() ? ToolBar->GetHostDockSite() : ToolBar;
    Store->WriteInteger(section, "Left", placed->GetLeft());
    Store->WriteInteger(section, "Top", placed->GetTop());
    Store->WriteInteger(section, "Width", ToolBar->GetWidth());
    Store->WriteInteger(section, "Height", ToolBar->GetHeight());
    if (auto* bar = dynamic_cast<TCustomControlBar*>(ToolBar->GetParent())) Store->WriteString(section, "Dock", bar->GetName());
}

void RestoreToolbarPosition(TCustomIniFile* Store, TControl* ToolBar)
{
    const String section = "ToolBar4." + ToolBar->GetName();
    const StoredBounds b = ReadStoredBounds(Store, section, ToolBar);
    const Integer left = b.Left, top = b.Top, width = b.Width, height = b.Height;
    ToolBar->SetVisible(false);
    if (Store->ReadBool(section, "Float", false)) {
        ToolBar->ManualFloat(Rect(left, top, left + width, top + height));
    } else {
        // Only a control bar that was stored is looked for: a bar saved elsewhere stays
        // in the parent it has. Stores written before the key was "Dock" name it "Dock4".
        const String dock = Store->ReadString(section, "Dock", Store->ReadString(section, "Dock4", ""));
        TComponent* found = dock.empty() || !ToolBar->GetOwner() ? nullptr : ToolBar->GetOwner()->FindComponent(dock);
        if (found) {
            auto* bar = dynamic_cast<TCustomControlBar*>(found);
            if (!bar) throw EInvalidCast("Invalid class typecast");
            if (bar != ToolBar->GetParent()) ToolBar->ManualDock(bar);
        }
        ToolBar->SetBounds(left, top, width, height);
    }
    ToolBar->SetVisible(Store->ReadBool(section, "Visible", true));
}

void SaveDockSiteState(TCustomIniFile* Store, TrptDockSite* Site)
{
    const String section = "Dock4." + Site->GetName();
    TMemoryStream layout;
    if (TDockTree* tree = plat::DockTreeOf(Site)) tree->SaveToStream(&layout);
    Store->WriteString(section, "Data", StreamToHexText(&layout));
    Store->WriteInteger(section, "Width", Site->GetWidth());
    Store->WriteInteger(section, "Height", Site->GetHeight());
    Store->WriteInteger(section, "Size", Site->Size);
}

void RestoreDockSiteState(TCustomIniFile* Store, TrptDockSite* Site)
{
    const String section = "Dock4." + Site->GetName();
    // A damaged layout is passed over: the site keeps what it holds and still gets its
    // size back.
    try {
        TMemoryStream layout;
        HexTextToStream(Store->ReadString(section, "Data", ""), &layout);
        TDockTree* tree = plat::DockTreeOf(Site);
        if (layout.GetSize() > 0 && tree) {
            layout.SetPosition(0);
            tree->LoadFromStream(&layout);
        }
    } catch (const EConvertError&) {
    } catch (const EReadError&) {
    }
    Site->SetAutoSize(false);
    const StoredBounds b = ReadStoredBounds(Store, section, Site->GetBoundsRect(), Point(0, 0));
    Site->SetWidth(b.Width);
    Site->SetHeight(b.Height);
    Site->Size = plat::ReadIntegerWithin(*Store, section, "Size", 100, 0, std::max(Screen->GetWidth(), Screen->GetHeight()));
    Site->SetAutoSize(true);
}
