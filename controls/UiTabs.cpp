// The tab control's data: tab items and their list, the region cache, the colour sets,
// construction, properties and the selection.
#include "controls/UiTabs.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "platform/rtti/Filer.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WinApi.h"

#include <algorithm>

namespace {

// A length the layout takes for a size, margin, overlap or indent: neither negative nor
// beyond what it can add up. A setter ignores any other value.
bool IsExtent(Integer Value)
{
    // Both ends pass: 0 is a valid extent and so is MaxControlExtent itself.
    return Value >= 0 && Value <= MaxControlExtent;
}

} // namespace

// ---- tab items -----------------------------------------------------------------------------

void TUiTabData::Assign(TPersistent* Source)
{
    // A null source or one of another class fails the cast and goes on to the inherited Assign.
    // LayoutRect and Row are left alone, so this tab keeps its old place until the next layout.
    if (auto* s = dynamic_cast<TUiTabData*>(Source)) {
        Caption = s->Caption;
        DisabledIndex = s->DisabledIndex;
        ImageIndex = s->ImageIndex;
        Color = s->Color;
        Enabled = s->Enabled;
        Visible = s->Visible;
        Hint = s->Hint;
        return;
    }
    TPersistent::Assign(Source);
}

TUiTabDataList::~TUiTabDataList() { Clear(); }

void TUiTabDataList::Assign(TPersistent* Source)
{
    if (auto* s = dynamic_cast<TUiTabDataList*>(Source)) {
        // Clear would destroy the very tabs about to be copied, so assigning a list to itself must
        // stop here.
        if (s == this)
            return;
        Clear();
        for (Integer i = 0; i < s->Count(); ++i) {
            // The two lists own their tabs separately, so the copies are new objects. Their
            // LayoutRect and Row hold the defaults until a layout places them.
            auto* item = new TUiTabData;
            item->Assign(s->Items(i));
            Add(item);
        }
        return;
    }
    TPersistent::Assign(Source);
}

// Valid indexes run from 0 to Count() - 1, so an empty list raises for any index. The list still
// owns the tab it returns; the pointer dangles after Clear or after SetItems replaces that entry.
TUiTabData* TUiTabDataList::Items(Integer Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (%d)", {Index});
    return FItems[size_t(Index)].get();
}

void TUiTabDataList::SetItems(Integer Index, TUiTabData* Item)
{
    Items(Index);   // range check
    FItems[size_t(Index)].reset(Item);
}

// The list has no link to the control, so adding or clearing tabs neither relayouts nor repaints.
// Whoever edits it has to call the control's TabsChanged afterwards.
void TUiTabDataList::Add(TUiTabData* Item) { FItems.emplace_back(Item); }

void TUiTabDataList::Clear() { FItems.clear(); }

// ---- the region cache ----------------------------------------------------------------------

TUiTabRegionCacheItem::~TUiTabRegionCacheItem() { SetRegion(nullptr); }

void TUiTabRegionCacheItem::SetRegion(HRGN Region)
{
    // Without this test, setting the same handle again would delete the region and then keep the
    // dead handle.
    if (Region == FRegion)
        return;
    if (FRegion)
        DeleteObject(FRegion);
    FRegion = Region;
}

TUiTabRegionCache::~TUiTabRegionCache() { Clear(); }

// A linear search that leaves the order alone. The key is the rectangle by itself; the tab's shape
// plays no part in it. The cache still owns the handle it returns, and with a capacity of 1 the
// next Add for other bounds deletes it.
HRGN TUiTabRegionCache::Find(const TRect& Bounds) const
{
    for (const auto& item : FItems)
        if (item->Bounds == Bounds)
            return item->GetRegion();
    return nullptr;
}

void TUiTabRegionCache::Add(const TRect& Bounds, HRGN Region)
{
    auto same = std::find_if(FItems.begin(), FItems.end(), [&](const auto& i) { return i->Bounds == Bounds; });
    if (same != FItems.end()) {
        // Moves the found item to the front and shifts those before it back by one: with A, B, C
        // cached, adding C's bounds gives C, A, B. The Region argument is not stored on this path,
        // so it remains the caller's.
        std::rotate(FItems.begin(), same, same + 1);
    } else {
        auto item = std::make_unique<TUiTabRegionCacheItem>();
        item->Bounds = Bounds;
        item->SetRegion(Region);
        // The newest item goes in front, so the trim below drops the oldest one rather than the
        // region just added.
        FItems.insert(FItems.begin(), std::move(item));
    }
    // One removal is enough: an Add inserts at most one item, and SetCapacity has already trimmed
    // the list to the limit. At capacity 1 with A cached, adding B gives B, A and then drops A
    // along with its region.
    if (FCapacity != -1 && Integer(FItems.size()) > FCapacity)
        FItems.pop_back();
}

void TUiTabRegionCache::Clear() { FItems.clear(); }

void TUiTabRegionCache::SetCapacity(Integer Value)
{
    if (Value < -1 || Value == 0)
        throw EUiTabControlError("Capacity must be -1 (to cache all regions) or > 0");
    if (Value == FCapacity)
        return;
    FCapacity = Value;
    // Trims from the back, where the least recently added regions are: going from 4 cached items
    // to a capacity of 2 deletes the fourth, then the third. Changing to -1 keeps them all.
    if (FCapacity != -1)
        while (Integer(FItems.size()) > FCapacity)
            FItems.pop_back();
}

// ---- colour sets ---------------------------------------------------------------------------

void TUiTabColors::Changed(TColor& Field, TColor Value)
{
    // The three setters all end here, so assigning a colour that is already set costs no repaint.
    // Without a control the value is simply stored.
    if (Field == Value)
        return;
    Field = Value;
    if (FControl)
        FControl->RepaintTabs();
}

void TUiTabColors::Assign(TPersistent* Source)
{
    if (auto* s = dynamic_cast<TUiTabColors*>(Source)) {
        // Going through the setters limits repaints to colours that differ. FControl is not
        // copied, so these colours stay tied to their own control and not to the source's.
        SetHighlightBar(s->FHighlightBar);
        SetShadow(s->FShadow);
        SetUnselected(s->FUnselected);
        return;
    }
    TPersistent::Assign(Source);
}

void TUiTabColors::SetHighlightBar(TColor Value) { Changed(FHighlightBar, Value); }
void TUiTabColors::SetShadow(TColor Value) { Changed(FShadow, Value); }
void TUiTabColors::SetUnselected(TColor Value) { Changed(FUnselected, Value); }

void TUiTextColors::Changed(TColor& Field, TColor Value)
{
    if (Field == Value)
        return;
    Field = Value;
    if (FControl)
        FControl->RepaintTabs();
}

void TUiTextColors::Assign(TPersistent* Source)
{
    if (auto* s = dynamic_cast<TUiTextColors*>(Source)) {
        // As with the tab colours, the setters notify the control these text colours belong to,
        // whichever control the source serves.
        SetDisabled(s->FDisabled);
        SetSelected(s->FSelected);
        SetUnselected(s->FUnselected);
        return;
    }
    TPersistent::Assign(Source);
}

void TUiTextColors::SetDisabled(TColor Value) { Changed(FDisabled, Value); }
void TUiTextColors::SetSelected(TColor Value) { Changed(FSelected, Value); }
void TUiTextColors::SetUnselected(TColor Value) { Changed(FUnselected, Value); }

// ---- the control ---------------------------------------------------------------------------

TUiCustomTabControl::TUiCustomTabControl(TComponent* AOwner)
    : TCustomControl(AOwner),
      FTabs(std::make_unique<TUiTabDataList>()),
      FRegionCache(std::make_unique<TUiTabRegionCache>()),
      FTabColors(std::make_unique<TUiTabColors>(this)),
      FTextColors(std::make_unique<TUiTextColors>(this)),
      FTabFont(std::make_unique<TFont>()),
      FBuffer(std::make_unique<TBitmap>()),
      FImageChangeLink(std::make_unique<TChangeLink>())
{
    // The tab list, colours, fonts and buffer already exist at this point, so handlers set off by
    // these calls can use them.
    SetBounds(GetLeft(), GetTop(), 300, 100);
    SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks});
    SetTabStop(true);
    SetColor(clBtnFace);
    SetParentColor(false);
    FRegionCache->SetCapacity(1);
    // FTabFont is a copy of the control's font and does not follow it by itself; the
    // CM_FONTCHANGED handler refreshes it later.
    FTabFont->Assign(GetFont());
    FBuffer->SetPixelFormat(pf32bit);
    FImageChangeLink->OnChange = TNotifyEvent(this, &TUiCustomTabControl::ImageListChange);
    // FLayoutDirty starts out false, so without this the first paint would find nothing to lay
    // out.
    SetLayoutDirty(true);
}

TUiCustomTabControl::~TUiCustomTabControl()
{
    StopHoverTimer();
    // Undoes fonts that are still selected while the buffer and its canvas exist. The loop ends
    // because RestoreTabFont takes the latest entry off the stack.
    while (!FFontStack.empty())
        RestoreTabFont();
    // The change link is freed with this control, while the image list may live on and would
    // otherwise notify a dead link.
    if (FImages)
        FImages->UnRegisterChanges(FImageChangeLink.get());
}

bool TUiCustomTabControl::Loading() const
{
    // True while the control is being streamed in, when properties arrive one by one and the tabs
    // may not be there yet.
    const TComponentState s = GetComponentState();
    return s.Contains(csLoading) || s.Contains(csReading);
}

void TUiCustomTabControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SIZE:
        // The base class goes first so that the new size is in place before the layout is marked
        // for recalculation.
        TCustomControl::Dispatch(Message);
        TabsChanged();
        return;
    case CM_FONTCHANGED:
        TCustomControl::Dispatch(Message);
        // Tabs are measured with FTabFont, so a new font means both a fresh copy and a new layout.
        FTabFont->Assign(GetFont());
        SetLayoutDirty(true);
        return;
    case CM_PARENTCOLORCHANGED:
        TCustomControl::Dispatch(Message);
        ParentColorChanged();
        return;
    case WM_PAINT:
        // Laying out can move the pages; done inside the paint, the moves would come
        // after the paint's device context was set up and the paint would be lost.
        PrepareLayout();
        TCustomControl::Dispatch(Message);
        return;
    case WM_ERASEBKGND:
        Message.Result = 1;   // everything is painted from the buffer
        return;
    case WM_TIMER:
        // Timer 1 is the hover timer; any other timer id is passed on to the base class.
        if (Message.WParam == 1) {
            HoverTimerTick();
            return;
        }
        TCustomControl::Dispatch(Message);
        return;
    case CM_DIALOGCHAR:
        // A character that DialogChar takes is answered with 1, which ends the search for its
        // accelerator; otherwise the base class gets its turn.
        if (DialogChar(Word(Message.WParam)))
            Message.Result = 1;
        else
            TCustomControl::Dispatch(Message);
        return;
    case CM_DESIGNHITTEST: {
        // In the form designer a click on another tab selects it.
        const Integer t = TabAtPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
        Message.Result = t >= 0 && t != FTabIndex ? 1 : 0;
        return;
    }
    case CM_FOCUSCHANGED:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The base class handles the focus change first, so the repaint that follows sees the new
        // state.
        TCustomControl::Dispatch(Message);
        RepaintTabs();
        return;
    case CM_COLORCHANGED:
        if (FUseColoredTabs) {
            // The tabs and the card show their own colours: only the children hear of it.
            NotifyControls(CM_PARENTCOLORCHANGED);
            return;
        }
        TCustomControl::Dispatch(Message);
        RepaintTabs();
        return;
    default:
        TCustomControl::Dispatch(Message);
    }
}

void TUiCustomTabControl::ParentColorChanged()
{
    if (!FParentBackgroundColor || !GetParent())
        return;
    SetBackgroundColor(GetParent()->GetColor());
    // SetBackgroundColor treats a new colour as an explicit choice and stops following the parent.
    // This assignment turns following back on; without it, only the first change of the parent's
    // colour would get through.
    FParentBackgroundColor = true;
}

void TUiCustomTabControl::Loaded()
{
    TCustomControl::Loaded();
    FSavedHint = GetHint();
    SetLayoutDirty(true);
    // The selection is set to the loaded index before SetTabIndex runs, so old and new index are
    // equal and no change event fires. The call still turns an index outside the tabs into -1 and
    // brings the selected tab into view.
    FTabIndex = FLoadTabIndex;
    if (FTextOrientation == orVertical && !FontIsTrueType(GetFont()))
        GetFont()->SetName("Verdana");
    SetTabIndex(FTabIndex);
}

void TUiCustomTabControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages) {
        // The list lets go of the change link itself as it goes.
        FImages = nullptr;
        // Images take room in the tabs, so losing the list calls for a new layout and not just a
        // repaint.
        TabsChanged();
    }
}

void TUiCustomTabControl::DefineProperties(TFiler* Filer)
{
    TCustomControl::DefineProperties(Filer);
    // The depth of a row is streamed by hand, and the final true has it written whatever its
    // value. Reading it stores the field without a relayout; Loaded marks the layout dirty
    // afterwards.
    Filer->DefineProperty(
        "FixedDimension", [this](TReader* Reader) { FFixedDimension = Reader->ReadInteger(); },
        [this](TWriter* Writer) { Writer->WriteInteger(FFixedDimension); }, true);
}

void TUiCustomTabControl::ImageListChange(TObject*) { RepaintTabs(); }

Integer TUiCustomTabControl::FirstVisibleTab() const
{
    for (Integer i = 0; i < TabCount(); ++i)
        if (FTabs->Items(i)->Visible)
            return i;
    return -1;
}

Integer TUiCustomTabControl::LastVisibleTab() const
{
    // With no tabs the loop starts at -1 and does not run, so the result is -1, as it is when all
    // tabs are hidden.
    for (Integer i = TabCount() - 1; i >= 0; --i)
        if (FTabs->Items(i)->Visible)
            return i;
    return -1;
}

void TUiCustomTabControl::TabsChanged() { SetLayoutDirty(true); }

void TUiCustomTabControl::RepaintTabs()
{
    FHotTrackRepaint = false;
    Invalidate();
}

void TUiCustomTabControl::SetLayoutDirty(bool Value)
{
    // Only marks and repaints; the recalculation waits for PrepareLayout in WM_PAINT. Setting five
    // properties in a row therefore costs one layout, but geometry read in between may be out of
    // date.
    FLayoutDirty = Value;
    if (Value)
        RepaintTabs();
}

template <class T>
void TUiCustomTabControl::Change(T& Field, T Value, bool Relayout)
{
    // Relayout is for values that affect tab sizes or places, while colours and the like need just
    // a repaint. TabsChanged is virtual, so a derived control can hook in here.
    if (Field == Value)
        return;
    Field = Value;
    if (Relayout)
        TabsChanged();
    else
        RepaintTabs();
}

// ---- selection -----------------------------------------------------------------------------

bool TUiCustomTabControl::CanChangeTab(Integer Index)
{
    // The range test must come first, because Items raises for a bad index: with 3 tabs, index 3
    // gives false and no exception. In the form designer a disabled tab may be selected too, but a
    // hidden one may not.
    bool allow = Index >= 0 && Index < TabCount() && FTabs->Items(Index)->Visible &&
                 (FTabs->Items(Index)->Enabled || GetComponentState().Contains(csDesigning));
    // The handler is asked about a real move only, and only after the checks above have passed. It
    // can refuse by clearing allow.
    if (allow && Index != FTabIndex)
        DoChanging(Index, allow);
    return allow;
}

void TUiCustomTabControl::SetTabIndex(Integer Value)
{
    // The tabs may not be loaded yet, so the index is stored unchecked and without events.
    if (Loading()) {
        FTabIndex = Value;
        return;
    }
    // An index outside the tabs clears the selection. This path returns early, so neither
    // OnChanging nor OnChange nor OnPageChange is raised.
    if (Value < 0 || Value >= TabCount()) {
        FTabIndex = -1;
        RepaintTabs();
        return;
    }
    const Integer oldIndex = FTabIndex;
    const Integer oldFirst = FFirstShownTab;
    // FChangeApproved skips CanChangeTab and with it a second OnChanging question. Reselecting the
    // current tab also counts as allowed, which lets the code below bring it back into view
    // without asking.
    const bool allowed = Value == oldIndex || FChangeApproved || CanChangeTab(Value);
    if (allowed) {
        FTabIndex = Value;
        if (!FScrollingNeeded) {
            BringRowToFront();
        } else if (Value < FFirstShownTab) {
            FFirstShownTab = Value;
        } else {
            // Scrolls on one tab at a time until the selected tab is in view. With tab 0 shown
            // first and tab 5 selected, the first tab moves to 1, 2 and so on, and stops at 5 at
            // the latest, so a tab wider than the strip cannot loop forever.
            while (FFirstShownTab < FTabIndex && !TabInView(FTabIndex))
                ++FFirstShownTab;
        }
    }
    if (FFirstShownTab != oldFirst || FTabIndex != oldIndex) {
        RepaintTabs();
        if (FScroller)
            FScroller->Invalidate();
    }
    // The events come after the index and the scroll position are settled, so a handler reads the
    // new state. OnChange precedes OnPageChange.
    if (FTabIndex != oldIndex) {
        DoChange();
        DoPageChange();
    }
    // The strip buttons are controls that paint themselves, so they are invalidated separately
    // from the tabs.
    if (FCloseButton && FShowCloseButton)
        FCloseButton->Invalidate();
    if (FMenuButton && FShowMenuButton)
        FMenuButton->Invalidate();
}

void TUiCustomTabControl::DoChanging(Integer NewIndex, bool& AllowChange)
{
    if (OnChanging)
        OnChanging(this, NewIndex, AllowChange);
}

void TUiCustomTabControl::DoTabClick()
{
    if (OnTabClick)
        OnTabClick(this);
}

void TUiCustomTabControl::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TUiCustomTabControl::DoPageChange()
{
    if (OnPageChange)
        OnPageChange(this);
}

void TUiCustomTabControl::DoTabOrderChange(Integer OldIndex, Integer NewIndex)
{
    if (OnTabOrderChange)
        OnTabOrderChange(this, OldIndex, NewIndex);
}

// ---- properties ----------------------------------------------------------------------------

void TUiCustomTabControl::SetAlignTabs(bool Value)
{
    if (FAlignTabs == Value)
        return;
    FAlignTabs = Value;
    // Alignment matters with several rows only. In a single row the value is just stored, and
    // switching to MultiLine brings the layout up to date.
    if (FMultiLine)
        TabsChanged();
}

void TUiCustomTabControl::SetBackgroundColor(TColor Value)
{
    if (Value == FBackgroundColor)
        return;
    // Choosing a different colour ends following the parent. Assigning the colour already in place
    // returns above and leaves that setting untouched.
    FParentBackgroundColor = false;
    Change(FBackgroundColor, Value, false);
}

void TUiCustomTabControl::SetBoldCurrentTab(bool Value) { Change(FBoldCurrentTab, Value, true); }

void TUiCustomTabControl::SetCutCornerSize(Integer Value)
{
    if (!IsExtent(Value) || Value == FCutCornerSize)
        return;
    FCutCornerSize = Value;
    // Other tab styles do not use this size, so it is merely stored; SetTabStyle relayouts when
    // the style changes.
    if (FTabStyle == tsCutCorner)
        TabsChanged();
}

void TUiCustomTabControl::SetFlatColor(TColor Value)
{
    Change(FFlatColor, Value, false);
    UpdateButtonFrameColors();
}

void TUiCustomTabControl::SetFlatColorAdjustment(Integer Value)
{
    // Clamping comes before the comparison: 300 becomes 255, and if 255 is already set nothing is
    // repainted.
    Change(FFlatColorAdjustment, ClampColorAdjustment(Value), false);
    UpdateButtonFrameColors();
}

void TUiCustomTabControl::SetHotTrackColor(TColor Value) { Change(FHotTrackColor, Value, false); }

void TUiCustomTabControl::SetHotTrackColorType(TUiHotTrackColorType Value)
{
    Change(FHotTrackColorType, Value, false);
}

void TUiCustomTabControl::SetHotTrackStyle(TUiTabHotTrackStyle Value) { Change(FHotTrackStyle, Value, false); }

void TUiCustomTabControl::SetImageAlignment(TUiHorizontalAlignment Value) { Change(FImageAlignment, Value, true); }

void TUiCustomTabControl::SetImageAlignmentVertical(TUiVerticalAlignment Value)
{
    Change(FImageAlignmentVertical, Value, true);
}

void TUiCustomTabControl::SetImageMargin(Integer Value)
{
    if (IsExtent(Value))
        Change(FImageMargin, Value, true);
}

void TUiCustomTabControl::SetImagePosition(TUiImagePosition Value) { Change(FImagePosition, Value, true); }

void TUiCustomTabControl::SetImages(TCustomImageList* Value)
{
    if (FImages == Value)
        return;
    // The old list must drop both the change link and the free notification, or it would go on
    // reporting to this control. The new list gets both, so that its changes repaint the tabs and
    // its destruction clears FImages.
    if (FImages) {
        FImages->UnRegisterChanges(FImageChangeLink.get());
        FImages->RemoveFreeNotification(this);
    }
    FImages = Value;
    if (FImages) {
        FImages->RegisterChanges(FImageChangeLink.get());
        FImages->FreeNotification(this);
    }
    TabsChanged();
}

void TUiCustomTabControl::SetMargin(Integer Value)
{
    if (IsExtent(Value))
        Change(FMargin, Value, true);
}

void TUiCustomTabControl::SetMultiLine(bool Value) { Change(FMultiLine, Value, true); }

void TUiCustomTabControl::SetParentBackgroundColor(bool Value)
{
    FParentBackgroundColor = Value;
    // Perform runs the handler at once, and ParentColorChanged copies the parent's colour if
    // following was just turned on. Without a parent there is nothing to copy yet.
    if (GetParent())
        Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TUiCustomTabControl::SetRowIndent(Integer Value)
{
    if (IsExtent(Value))
        Change(FRowIndent, Value, true);
}

void TUiCustomTabControl::SetRowOverlap(Integer Value)
{
    if (IsExtent(Value))
        Change(FRowOverlap, Value, true);
}

void TUiCustomTabControl::SetShowCardFrame(bool Value) { Change(FShowCardFrame, Value, true); }

void TUiCustomTabControl::SetShowFocusRect(bool Value)
{
    if (FShowFocusRect == Value)
        return;
    FShowFocusRect = Value;
    Invalidate();
}

void TUiCustomTabControl::SetShowFullFrame(bool Value)
{
    if (FShowFullFrame == Value)
        return;
    FShowFullFrame = Value;
    // A shadow needs the full frame, so removing the frame removes the shadow. Writing the field
    // directly avoids a second pass through SetShowShadow.
    if (!Value)
        FShowShadow = false;
    TabsChanged();
}

void TUiCustomTabControl::SetShowShadow(bool Value)
{
    if (FShowShadow == Value)
        return;
    FShowShadow = Value;
    // The other half of that rule: turning the shadow on brings the full frame with it, while
    // turning it off leaves the frame as it is.
    if (Value)
        FShowFullFrame = true;
    TabsChanged();
}

void TUiCustomTabControl::SetSoftCorners(bool Value) { Change(FSoftCorners, Value, true); }

void TUiCustomTabControl::SetTabHeight(Integer Value)
{
    if (IsExtent(Value))
        Change(FTabHeight, Value, true);
}

void TUiCustomTabControl::SetTabOrientation(TUiTabOrientation Value)
{
    if (FTabOrientation == Value)
        return;
    FTabOrientation = Value;
    // Loaded marks the layout dirty in any case, so nothing needs doing while the control is still
    // being read.
    if (!Loading())
        TabsChanged();
}

void TUiCustomTabControl::SetTabOverlap(Integer Value)
{
    // An overlap may be negative (tabs standing apart), within the same bound.
    if (Value >= -MaxControlExtent && Value <= MaxControlExtent)
        Change(FTabOverlap, Value, true);
}

void TUiCustomTabControl::SetTabSequence(TUiTabSequence Value) { Change(FTabSequence, Value, true); }

void TUiCustomTabControl::SetTabStyle(TUiTabStyle Value) { Change(FTabStyle, Value, true); }

void TUiCustomTabControl::SetTabWidth(Integer Value)
{
    if (IsExtent(Value))
        Change(FTabWidth, Value, true);
}

void TUiCustomTabControl::SetTextAlignment(TUiHorizontalAlignment Value) { Change(FTextAlignment, Value, true); }

void TUiCustomTabControl::SetTextAlignmentVertical(TUiVerticalAlignment Value)
{
    Change(FTextAlignmentVertical, Value, true);
}

void TUiCustomTabControl::SetTextOrientation(TOrientation Value)
{
    if (FTextOrientation == Value)
        return;
    FTextOrientation = Value;
    // During loading the font may still change, so the check is left to Loaded.
    if (!GetComponentState().Contains(csLoading) && !FontIsTrueType(GetFont()))
        GetFont()->SetName("Verdana");
    TabsChanged();
}

void TUiCustomTabControl::SetTransparent(bool Value) { Change(FTransparent, Value, false); }

void TUiCustomTabControl::SetUseColoredTabs(bool Value) { Change(FUseColoredTabs, Value, false); }

void TUiCustomTabControl::SetUseGradients(bool Value) { Change(FUseGradients, Value, false); }

void TUiCustomTabControl::SetCardVisible(bool Value) { Change(FCardVisible, Value, true); }

void TUiCustomTabControl::SetRegionCacheCapacity(Integer Value)
{
    // SetCapacity raises for 0 and for values below -1; here they are ignored, so a bad property
    // value leaves the cache as it was. The field starts at 1, the same capacity the constructor
    // gives the cache.
    if ((Value == -1 || Value > 0) && Value != FRegionCacheCapacity) {
        FRegionCacheCapacity = Value;
        FRegionCache->SetCapacity(Value);
    }
}
