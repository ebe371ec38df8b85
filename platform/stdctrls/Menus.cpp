// Menu items, menus and the menu windows.
#include "platform/stdctrls/Menus.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/gfx/ImageList.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Forms.h"

#include <algorithm>
#include <utility>
#include <vector>

// ---- shortcut text -------------------------------------------------------------------------

namespace {

// Builds menus as trees of items and shows them as popup windows that are measured, painted and
// tracked here. TMenuItem holds the tree and passes clicks to its handler or its action. TMenu
// adds a root item, and TMenuBar draws the root's items on a form. ShowMenu opens a window per
// level; the single Tracker holds the open levels, the menu they belong to and the application's
// saved message handler. Mouse input arrives through capture in MenuProc, keys through
// Application->OnMessage, and both end in Choose, which closes the levels before it runs the
// item's click.
struct KeyName {
    Word vk;
    const char* name;
};
const KeyName KeyNames[] = {
    {VK_BACK, "BkSp"}, {VK_TAB, "Tab"}, {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"}, {VK_END, "End"}, {VK_HOME, "Home"}, {VK_LEFT, "Left"},
    {VK_UP, "Up"}, {VK_RIGHT, "Right"}, {VK_DOWN, "Down"}, {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
};

// Digits and letters are their own key codes, so the code is used as the character. An empty
// result means the key has no name, which ShortCutToText and TextToShortCut both rely on.
String KeyText(Word vk)
{
    for (const KeyName& k : KeyNames)
        if (k.vk == vk) return k.name;
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return String(1, char(vk));
    // F-keys count from VK_F1: VK_F1 + 4 gives "F5".
    if (vk >= VK_F1 && vk <= VK_F24) return Format("F%d", {Integer(vk - VK_F1 + 1)});
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return Format("Num %d", {Integer(vk - VK_NUMPAD0)});
    return {};
}

} // namespace

// The key sits in the low byte and the modifiers in the bits above it. A key without a name gives
// empty text even if modifiers are set, so "Ctrl+" never appears alone.
String ShortCutToText(TShortCut ShortCut)
{
    String key = KeyText(Word(ShortCut & 0xFF));
    if (key.empty()) return {};
    String s;
    if (ShortCut & scShift) s += "Shift+";
    if (ShortCut & scCtrl) s += "Ctrl+";
    if (ShortCut & scAlt) s += "Alt+";
    return s + key;
}

// Strips modifier prefixes in whatever order they come, ignoring case, then looks up what is left
// as a key name. "ctrl+shift+f5" sets both modifiers and finds "F5". An unknown key gives 0, even
// after valid modifiers.
TShortCut TextToShortCut(const String& Text)
{
    TShortCut mods = 0;
    String rest = Text;
    for (;;) {
        // The size must exceed the prefix, so at least one character remains for the key. A bare
        // "Shift+" is not stripped and then matches no key name.
        if (rest.size() > 6 && SameText(rest.substr(0, 6), "Shift+")) { mods |= scShift; rest = rest.substr(6); }
        else if (rest.size() > 5 && SameText(rest.substr(0, 5), "Ctrl+")) { mods |= scCtrl; rest = rest.substr(5); }
        else if (rest.size() > 4 && SameText(rest.substr(0, 4), "Alt+")) { mods |= scAlt; rest = rest.substr(4); }
        else break;
    }
    // Every key with a name, by code (the lowest code of a name wins): named once.
    static const std::vector<std::pair<String, Word>> named = [] {
        std::vector<std::pair<String, Word>> keys;
        // The names come from KeyText itself, so both directions of the conversion agree. The loop
        // starts at 1 because code 0 stands for no key.
        for (Word vk = 1; vk < 256; ++vk)
            if (String name = KeyText(vk); !name.empty()) keys.emplace_back(std::move(name), vk);
        return keys;
    }();
    for (const auto& [name, vk] : named)
        if (SameText(name, rest)) return TShortCut(mods | vk);
    return 0;
}

// Drops single ampersands and turns a doubled one into a literal one: "Save && E&xit" becomes
// "Save & Exit". An ampersand at the very end is dropped too.
String StripHotkey(const String& Text)
{
    String s;
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == '&') {
            if (i + 1 < Text.size() && Text[i + 1] == '&') s += '&';
            else continue;
            // Skips the second ampersand of the pair, or it would be read as the start of another
            // mark.
            ++i;
            continue;
        }
        s += Text[i];
    }
    return s;
}

// ---- TMenuItem -------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

namespace plat {
void ForgetMenuItem(TMenuItem* item);
}

// Any open window that shows this item is closed first, while the item and its sub-items are still
// whole. Then it leaves its parent, so the parent keeps no dangling pointer, and last it deletes
// its own sub-items.
TMenuItem::~TMenuItem()
{
    Destroying();
    plat::ForgetMenuItem(this);
    if (parent_) parent_->Remove(this);
    Clear();
}

void TMenuItem::SetCaption(const String& Value) { caption_ = Value; }

// Checking a radio item unchecks the radio items of the same group under the same parent. They are
// written through checked_ directly, so the setter does not run again for each of them.
void TMenuItem::SetChecked(bool Value)
{
    if (checked_ == Value) return;
    checked_ = Value;
    if (Value && radioItem_ && parent_)
        for (TMenuItem* sibling : parent_->items_)
            if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_) sibling->checked_ = false;
}

TMenuItem* TMenuItem::GetItems(Integer Index) const
{
    if (Index < 0 || Index >= GetCount()) throw EMenuError("Menu index out of range");
    return items_[size_t(Index)];
}

void TMenuItem::Add(TMenuItem* Item) { Insert(GetCount(), Item); }

// Index may equal the count, which appends; Add relies on this. A null item is ignored. An item
// that already has a parent must be removed there first, because an item may sit in only one list.
void TMenuItem::Insert(Integer Index, TMenuItem* Item)
{
    if (!Item) return;
    if (Item->parent_) throw EMenuError("Menu inserted twice");
    if (Index < 0 || Index > GetCount()) throw EMenuError("Menu index out of range");
    items_.insert(items_.begin() + Index, Item);
    Item->parent_ = this;
}

// Only detaches the item; the caller must then keep or delete it. Clear, by contrast, deletes what
// it takes out.
void TMenuItem::Delete(Integer Index)
{
    // GetItems throws on a bad index before anything is erased.
    TMenuItem* item = GetItems(Index);
    items_.erase(items_.begin() + Index);
    item->parent_ = nullptr;
}

// Throws if Item is not a direct child. The destructor calls this only when parent_ is set, so
// code that takes an item out of items_ for good must reset its parent_ too.
void TMenuItem::Remove(TMenuItem* Item)
{
    Integer i = IndexOf(Item);
    if (i < 0) throw EMenuError("Sub-menu is not in menu");
    Delete(i);
}

void TMenuItem::Clear()
{
    while (!items_.empty()) {
        TMenuItem* item = items_.back();
        items_.pop_back();
        // The link is cut before the delete, or the item's destructor would call Remove on this
        // list, which no longer holds it, and Remove would throw.
        item->parent_ = nullptr;
        delete item;
    }
}

Integer TMenuItem::IndexOf(const TMenuItem* Item) const
{
    auto it = std::find(items_.begin(), items_.end(), Item);
    return it == items_.end() ? -1 : Integer(it - items_.begin());
}

// Looks at direct children only and returns the first match. Hotkey marks are ignored on both
// sides, so "Open" finds "&Open".
TMenuItem* TMenuItem::Find(const String& ACaption) const
{
    String want = StripHotkey(ACaption);
    for (TMenuItem* i : items_)
        if (AnsiSameText(StripHotkey(i->caption_), want)) return i;
    return nullptr;
}

Integer TMenuItem::GetMenuIndex() const { return parent_ ? parent_->IndexOf(this) : -1; }

// Moves the item among its siblings; an item without a parent is left alone. Values beyond the
// ends are clamped, so 10 in a menu of four means 3.
void TMenuItem::SetMenuIndex(Integer Value)
{
    if (!parent_) return;
    TMenuItem* p = parent_;
    Integer cur = p->IndexOf(this);
    Value = std::clamp<Integer>(Value, 0, p->GetCount() - 1);
    if (cur == Value) return;
    // The insert position counts without the item itself, so Value is its final index. Moving A to
    // 2 in A B C D gives B C D after the erase and B C A D after the insert.
    p->items_.erase(p->items_.begin() + cur);
    p->items_.insert(p->items_.begin() + Value, this);
}

// The TMenu constructor sets menu_ on its root item, so the search climbs to the topmost item and
// reads it there.
TMenu* TMenuItem::GetParentMenu() const
{
    const TMenuItem* i = this;
    while (i->parent_) i = i->parent_;
    return i->menu_;
}

// A disabled item ignores the click. The check mark flips before OnClick runs, so the handler sees
// the new state. A handler of the item's own takes precedence over the action, and the action does
// not run while designing.
void TMenuItem::Click()
{
    if (!enabled_) return;
    // An item with an action is checked by the action (its AutoCheck).
    if (autoCheck_ && !actionLink_) SetChecked(!checked_);
    if (OnClick) OnClick(this);
    else if (actionLink_ && !GetComponentState().Contains(csDesigning)) actionLink_->Execute(this);
}

TBasicAction* TMenuItem::GetAction() const { return actionLink_ ? actionLink_->GetAction() : nullptr; }

// Unregisters from the old action before linking the new one; null drops the link. An existing
// link object is reused for the next action.
void TMenuItem::SetAction(TBasicAction* Value)
{
    if (Value == GetAction()) return;
    if (TBasicAction* old = GetAction()) old->RemoveFreeNotification(this);
    if (!Value) {
        actionLink_.reset();
        return;
    }
    if (!actionLink_) actionLink_ = std::make_unique<TMenuActionLink>(this);
    actionLink_->SetAction(Value);
    // An action that is still loading is copied with CheckDefaults set, so that property values
    // already given to the item survive.
    ActionChange(Value, Value->GetComponentState().Contains(csLoading));
    Value->FreeNotification(this);
}

// Copies the action's properties to the item. With CheckDefaults set, a property is taken only if
// the item still has its default, such as an empty caption or image index -1. Without it every
// listed property is overwritten.
void TMenuItem::ActionChange(TObject* Sender, bool CheckDefaults)
{
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    if (action) {
        if (!CheckDefaults || caption_.empty()) SetCaption(action->GetCaption());
        if (!CheckDefaults || !checked_) SetChecked(action->GetChecked());
        if (!CheckDefaults || enabled_) SetEnabled(action->GetEnabled());
        if (!CheckDefaults || hint_.empty()) SetHint(action->GetHint());
        if (!CheckDefaults || imageIndex_ == -1) SetImageIndex(action->GetImageIndex());
        if (!CheckDefaults || shortCut_ == 0) SetShortCut(action->GetShortCut());
        if (!CheckDefaults || visible_) SetVisible(action->GetVisible());
    }
    // The action runs on a click unless the item keeps a handler of its own.
    if (!CheckDefaults) OnClick = TNotifyEvent();
}

// When the linked action is destroyed, the link goes with it, so that Click does not reach a dead
// action.
void TMenuItem::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent && AComponent == GetAction()) SetAction(nullptr);
}

// ---- TMenuActionLink ---------------------------------------------------------------------------

TMenuActionLink::TMenuActionLink(TObject* AClient) : TActionLink(AClient), client_(dynamic_cast<TMenuItem*>(AClient))
{
}

// The caption counts as linked only while the item still shows the action's text. An item whose
// caption was changed on its own drops out of later updates; the other Is...Linked methods apply
// the same rule to their property.
bool TMenuActionLink::IsCaptionLinked()
{
    return TActionLink::IsCaptionLinked() && client_->GetCaption() == CustomAction()->GetCaption();
}

bool TMenuActionLink::IsCheckedLinked()
{
    return TActionLink::IsCheckedLinked() && client_->GetChecked() == CustomAction()->GetChecked();
}

bool TMenuActionLink::IsEnabledLinked()
{
    return TActionLink::IsEnabledLinked() && client_->GetEnabled() == CustomAction()->GetEnabled();
}

bool TMenuActionLink::IsHintLinked()
{
    return TActionLink::IsHintLinked() && client_->GetHint() == CustomAction()->GetHint();
}

bool TMenuActionLink::IsImageIndexLinked()
{
    return TActionLink::IsImageIndexLinked() && client_->GetImageIndex() == CustomAction()->GetImageIndex();
}

bool TMenuActionLink::IsShortCutLinked()
{
    return TActionLink::IsShortCutLinked() && client_->GetShortCut() == CustomAction()->GetShortCut();
}

bool TMenuActionLink::IsVisibleLinked()
{
    return TActionLink::IsVisibleLinked() && client_->GetVisible() == CustomAction()->GetVisible();
}

// The link test compares with the action's current caption, so this must be called while the
// action still holds the old value. With both at "Open", a change to "Open file" passes; an item
// renamed "Load" keeps its text. The setters below work alike.
void TMenuActionLink::SetCaption(const String& Value)
{
    if (IsCaptionLinked()) client_->SetCaption(Value);
}

void TMenuActionLink::SetChecked(bool Value)
{
    if (IsCheckedLinked()) client_->SetChecked(Value);
}

void TMenuActionLink::SetEnabled(bool Value)
{
    if (IsEnabledLinked()) client_->SetEnabled(Value);
}

void TMenuActionLink::SetHint(const String& Value)
{
    if (IsHintLinked()) client_->SetHint(Value);
}

void TMenuActionLink::SetImageIndex(Integer Value)
{
    if (IsImageIndexLinked()) client_->SetImageIndex(Value);
}

void TMenuActionLink::SetShortCut(TShortCut Value)
{
    if (IsShortCutLinked()) client_->SetShortCut(Value);
}

void TMenuActionLink::SetVisible(bool Value)
{
    if (IsVisibleLinked()) client_->SetVisible(Value);
}

// ---- TMenu -----------------------------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner)
{
    // The root item has no owner; the menu deletes it itself. Its menu_ is what GetParentMenu
    // finds from any item below it.
    items_ = new TMenuItem(nullptr);
    items_->menu_ = this;
}

TMenu::~TMenu()
{
    Destroying();
    // Deleting the root deletes the whole item tree, and each item closes an open window that
    // shows it.
    delete items_;
}

void TMenu::SetImages(TCustomImageList* Value)
{
    images_ = Value;
    // The notification lets the menu drop its pointer when the image list is destroyed first.
    if (Value) Value->FreeNotification(this);
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == images_) images_ = nullptr;
}

namespace {
// Searches depth first: an item is tested before its sub-items, and those before its next sibling.
// The first match wins if several items share a shortcut.
TMenuItem* FindShortCut(const TMenuItem* parent, TShortCut sc)
{
    for (Integer i = 0; i < parent->GetCount(); ++i) {
        TMenuItem* item = parent->GetItems(i);
        if (item->GetShortCut() == sc) return item;
        if (TMenuItem* sub = FindShortCut(item, sc)) return sub;
    }
    return nullptr;
}
} // namespace

TMenuItem* TMenu::FindItemByShortCut(TShortCut ShortCut) const
{
    // Zero means no shortcut; searching for it would return the first item that has none.
    return ShortCut ? FindShortCut(items_, ShortCut) : nullptr;
}

// Builds the shortcut from the key and the modifier state, then clicks the matching item. The
// result is true only if an item took the key; a disabled or hidden match is not clicked.
bool TMenu::IsShortCut(TWMKey& Message)
{
    TShortCut sc = ::ShortCut(Message.CharCode, KeyDataToShiftState(Message.KeyData));
    TMenuItem* item = FindItemByShortCut(sc);
    if (!item || !item->GetEnabled() || !item->GetVisible()) return false;
    item->Click();
    return true;
}

// ---- the menu windows ---------------------------------------------------------------------------

namespace plat {
namespace {

// One open menu window. items holds only the visible items and rects runs parallel to it, so an
// index here can differ from the item's index in its parent. A selected of -1 means no highlight.
struct Level {
    HWND wnd = nullptr;
    TMenuItem* parent = nullptr;
    std::vector<TMenuItem*> items;
    std::vector<TRect> rects;     // client coordinates
    Integer selected = -1;
};

// levels runs from the outermost window to the innermost, which holds the mouse capture. menu
// supplies the images and tells which menu is open. savedOnMessage is valid only while routing is
// true.
struct Tracker {
    std::vector<Level> levels;
    TMenu* menu = nullptr;
    TMessageEvent savedOnMessage;
    bool routing = false;
};

Tracker& T()
{
    static Tracker t;
    return t;
}

// Sizes in pixels. OpenLevel measures and PaintLevel draws with the same values, so a change
// affects both.
constexpr Integer Frame = 3, CheckWidth = 16, ArrowWidth = 16, SeparatorHeight = 8;

// Falls back to the stock GUI font when there is no Screen or it has no menu font.
HFONT MenuFont()
{
    return Screen && Screen->GetMenuFont() ? Screen->GetMenuFont()->GetHandle()
                                           : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The pointer goes into the levels vector, so it must not be kept across opening or closing a
// level.
Level* LevelOf(HWND wnd)
{
    for (Level& l : T().levels)
        if (l.wnd == wnd) return &l;
    return nullptr;
}

String TabText(TMenuItem* item) { return ShortCutToText(item->GetShortCut()); }

// The menu font in bold, for the caption of a menu's default item (the caller deletes it).
HFONT CreateBoldMenuFont()
{
    LOGFONT lf{};
    GetObject(MenuFont(), sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    return CreateFontIndirect(&lf);
}

// Draws the background, the raised edge and then each row, using the rectangles OpenLevel
// computed. The whole client area is filled, so the window needs no separate erasing.
void PaintLevel(Level& l, HDC dc)
{
    RECT cr;
    GetClientRect(l.wnd, &cr);
    HBRUSH menuBrush = CreateSolidBrush(GetSysColor(COLOR_MENU));
    FillRect(dc, &cr, menuBrush);
    DeleteObject(menuBrush);
    RECT edge = cr;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    SetBkMode(dc, TRANSPARENT);
    HFONT bold = CreateBoldMenuFont();
    TCustomImageList* images = T().menu ? T().menu->GetImages() : nullptr;
    for (size_t i = 0; i < l.items.size(); ++i) {
        TMenuItem* item = l.items[i];
        RECT r = l.rects[i];
        if (item->IsLine()) {
            // The line sits in the middle of the separator: with a height of 8 it spans from 3 to
            // 5 pixels below the top.
            RECT line{r.Left + 1, r.Top + SeparatorHeight / 2 - 1, r.Right - 1, r.Top + SeparatorHeight / 2 + 1};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
            continue;
        }
        bool sel = Integer(i) == l.selected;
        if (sel) {
            HBRUSH hb = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
            FillRect(dc, &r, hb);
            DeleteObject(hb);
        }
        COLORREF fg = GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        // Gray text is used for a disabled item under the highlight; without the highlight such an
        // item goes through DrawDisabledText below.
        if (!item->GetEnabled() && sel) fg = GetSysColor(COLOR_GRAYTEXT);
        SetTextColor(dc, fg);
        // The index is checked against the list, since an item may name an image the list does not
        // have. A drawn image takes the place of the check mark.
        if (images && item->GetImageIndex() >= 0 && item->GetImageIndex() < images->GetCount()) {
            // A canvas selects its own font, brush and background mode into the DC: the
            // menu's are given back for the text that follows.
            const Integer saved = SaveDC(dc);
            TCanvas canvas;
            canvas.SetHandle(dc);
            images->Draw(&canvas, r.Left + 1, r.Top + (r.Height() - images->GetHeight()) / 2, item->GetImageIndex(),
                         item->GetEnabled());
            canvas.SetHandle(nullptr);
            RestoreDC(dc, saved);
        } else if (item->GetChecked()) {
            RECT box{r.Left, r.Top, r.Left + CheckWidth, r.Bottom};
            DrawFrameControl(dc, &box, DFC_MENU, item->GetRadioItem() ? DFCS_MENUBULLET : DFCS_MENUCHECK);
        }
        // Must match the width formula in OpenLevel, or captions would not fit the measured
        // window. Images 16 wide give max(16, 20) = 20.
        Integer iconWidth = images ? std::max<Integer>(CheckWidth, images->GetWidth() + 4) : CheckWidth;
        RECT tr{r.Left + iconWidth + 2, r.Top, r.Right - ArrowWidth, r.Bottom};
        UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
        const String& cap = item->GetCaption();
        auto text = [&](const String& s, RECT rr, UINT f) {
            if (!item->GetEnabled() && !sel) plat::DrawDisabledText(dc, s.data(), Integer(s.size()), &rr, f);
            else DrawText(dc, s.data(), Integer(s.size()), &rr, f);
        };
        // The default item's caption is bold.
        if (item->GetDefault()) SelectObject(dc, bold);
        text(cap, tr, fmt);
        if (item->GetDefault()) SelectObject(dc, MenuFont());
        String sc = TabText(item);
        // The shortcut shares the caption's rectangle but is aligned right; the extra 16 pixels in
        // OpenLevel's width keep the two apart.
        if (!sc.empty()) text(sc, tr, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
        if (item->GetCount() > 0) {
            RECT ar{r.Right - ArrowWidth, r.Top, r.Right, r.Bottom};
            DrawFrameControl(dc, &ar, DFC_MENU, DFCS_MENUARROW);
        }
    }
    // The old font goes back before the bold one is deleted, as a font must not be deleted while
    // selected into a DC.
    SelectObject(dc, old);
    DeleteObject(bold);
}

LRESULT MenuProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

void RouteKeys(bool on);

// Closes the windows from the innermost outward until first levels remain, then gives the capture
// back to the innermost one left.
void DestroyLevelsFrom(size_t first)
{
    while (T().levels.size() > first) {
        HWND w = T().levels.back().wnd;
        // The level leaves the list before its window is destroyed, so messages sent during
        // destruction find no level for that window and MenuProc does not take them for the loss
        // of a live menu's capture.
        T().levels.pop_back();
        if (IsWindow(w)) DestroyWindow(w);
    }
    if (!T().levels.empty()) SetCapture(T().levels.back().wnd);
}

// Ends the whole menu: removes every level, restores the application's message handler and clears
// the current menu. Calling it with nothing open does no harm to the saved handler, because
// RouteKeys checks its state first.
void CloseAll()
{
    DestroyLevelsFrom(0);
    if (GetCapture() && !LevelOf(GetCapture())) {
        // The capture belongs to somebody else now; leave it.
    }
    ReleaseCapture();
    RouteKeys(false);
    T().menu = nullptr;
}

// Measures the visible items of parent, places a window for them and makes it the innermost level.
// at is a screen point; avoid is the parent window for a submenu and empty for the first level. If
// no item is visible or the window can't be created, no level is added, so callers check the level
// count.
void OpenLevel(TMenuItem* parent, TPoint at, TPopupAlignment align, const TRect& avoid)
{
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc;
        wc.style = CS_SAVEBITS | CS_DROPSHADOW;
        wc.lpfnWndProc = MenuProc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = "TaloMenuPopup";
        // A class that already exists counts as registered. After any other failure the next call
        // tries again.
        registered = RegisterClass(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }
    Level l;
    l.parent = parent;
    for (Integer i = 0; i < parent->GetCount(); ++i)
        if (parent->GetItems(i)->GetVisible()) l.items.push_back(parent->GetItems(i));
    if (l.items.empty()) return;
    // Measure the items with the menu font.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // A row fits the font plus 4 pixels but is no lower than the system menu height less 1. Images
    // may raise it further.
    Integer itemHeight = std::max<Integer>(tm.tmHeight + 4, GetSystemMetrics(SM_CYMENU) - 1);
    TCustomImageList* images = T().menu ? T().menu->GetImages() : nullptr;
    if (images) itemHeight = std::max<Integer>(itemHeight, images->GetHeight() + 2);
    Integer iconWidth = images ? std::max<Integer>(CheckWidth, images->GetWidth() + 4) : CheckWidth;
    Integer textWidth = 0, scWidth = 0;
    HFONT bold = CreateBoldMenuFont();
    for (TMenuItem* item : l.items) {
        RECT r{0, 0, 0, 0};
        // The default item is measured in bold because it is painted in bold, which can be wider.
        if (item->GetDefault()) SelectObject(dc, bold);
        DrawText(dc, item->GetCaption().data(), Integer(item->GetCaption().size()), &r, DT_SINGLELINE | DT_CALCRECT);
        if (item->GetDefault()) SelectObject(dc, MenuFont());
        textWidth = std::max<Integer>(textWidth, r.Right);
        String sc = TabText(item);
        if (!sc.empty()) {
            SIZE sz{};
            GetTextExtentPoint32(dc, sc.data(), Integer(sc.size()), &sz);
            scWidth = std::max<Integer>(scWidth, sz.cx);
        }
    }
    SelectObject(dc, old);
    DeleteObject(bold);
    ReleaseDC(nullptr, dc);
    // With icon 16, caption 80 and shortcut 40, the width is 16 + 2 + 80 + 56 + 16 + 6 = 176. The
    // shortcut column with its gap is left out if no item has one.
    Integer width = iconWidth + 2 + textWidth + (scWidth ? scWidth + 16 : 0) + ArrowWidth + 2 * Frame;
    Integer y = Frame;
    for (TMenuItem* item : l.items) {
        Integer h = item->IsLine() ? SeparatorHeight : itemHeight;
        // Rows are stacked without gaps from the top frame. With rows of 20, an item, a separator
        // and an item take 3-23, 23-31 and 31-51, and the window is 54 high.
        l.rects.push_back({Frame, y, width - Frame, y + h});
        y += h;
    }
    Integer height = y + Frame;
    // Place the window: aligned to the point and kept on the screen.
    Integer x = at.X;
    if (align == paRight) x -= width;
    else if (align == paCenter) x -= width / 2;
    Integer sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // Past the right edge, a submenu flips to the left side of its parent window, while a first
    // level is pushed back. On a screen 1920 wide, a first level of width 200 at 1800 moves to
    // 1720.
    if (x + width > sw) x = IsRectEmpty(avoid) ? sw - width : avoid.Left - width;
    Integer top = at.Y;
    if (top + height > sh) top = std::max<Integer>(0, sh - height);
    // Done last, so a menu that fits on neither side still starts at the left edge.
    x = std::max<Integer>(0, x);
    // The window is never activated, so the form keeps the keyboard focus; that is why RouteKeys
    // has to pick up the keys.
    l.wnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "TaloMenuPopup", "", WS_POPUP, x, top,
                           width, height, nullptr, nullptr, HInstance, nullptr);
    if (!l.wnd) return;
    // The level is stored before SetCapture below. The previous level then gets WM_CAPTURECHANGED
    // naming a window LevelOf knows, and the menu stays open. The push may move the vector, so
    // references to levels held by callers become invalid.
    T().levels.push_back(std::move(l));
    SetWindowPos(T().levels.back().wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetCapture(T().levels.back().wnd);
}

// Moves the highlight and closes any deeper levels, which belonged to the old item. Selecting the
// same item again returns early, so its open submenu stays when the mouse moves within the row.
void Select(size_t levelIndex, Integer item)
{
    Level& l = T().levels[levelIndex];
    if (l.selected == item) return;
    DestroyLevelsFrom(levelIndex + 1);
    l.selected = item;
    InvalidateRect(l.wnd, nullptr, FALSE);
}

// Runs an item's click from the menu windows' own procedure: an error it raises is shown
// by the application, as one from any control's window procedure, and the program goes
// on instead of the error leaving the message loop.
void ClickReported(TMenuItem* item)
{
    try {
        item->Click();
    } catch (const ELoopStalled&) {
        // This error is passed on rather than shown, so it can leave the message loop.
        throw;
    } catch (...) {
        if (!Application) throw;
        Application->HandleException(item);
    }
}

// Opens the selected item's submenu unless one is already open below this level. Nothing happens
// for an item that is disabled or has no sub-items.
void OpenSubmenu(size_t levelIndex)
{
    if (T().levels[levelIndex].selected < 0) return;
    TMenuItem* item = T().levels[levelIndex].items[size_t(T().levels[levelIndex].selected)];
    if (item->GetCount() == 0 || !item->GetEnabled() || T().levels.size() > levelIndex + 1) return;
    // The item's click (its OnClick or action) brings its sub-items up to date first; it
    // may have closed the menus.
    ClickReported(item);
    // The click ran outside code, so the levels are checked and fetched again. An item destroyed
    // by its own handler has closed the menus through ForgetMenuItem and also ends here.
    if (T().levels.size() != levelIndex + 1) return;
    Level& l = T().levels[levelIndex];
    RECT wr;
    GetWindowRect(l.wnd, &wr);
    // A copy, because OpenLevel may move the levels in memory.
    TRect r = l.rects[size_t(l.selected)];
    // Overlaps the parent by the frame width. Moving up by Frame puts the first sub-item, which
    // starts Frame below its window's top, level with the selected row.
    OpenLevel(item, {wr.Right - Frame, wr.Top + r.Top - Frame}, paLeft, wr);
    if (T().levels.size() > levelIndex + 1) Select(levelIndex + 1, 0);
}

// The menus close first, so the handler runs with the capture released and the keys back with the
// application, and can open a menu of its own.
void Choose(TMenuItem* item)
{
    CloseAll();
    ClickReported(item);
}

// Activates the item of the innermost level: opens its sub-items or chooses it.
void Activate(size_t levelIndex)
{
    Level& l = T().levels[levelIndex];
    if (l.selected < 0) return;
    TMenuItem* item = l.items[size_t(l.selected)];
    if (item->IsLine() || !item->GetEnabled()) return;
    if (item->GetCount() > 0) OpenSubmenu(levelIndex);
    else Choose(item);
}

// Finds the next item in direction dir that is not a separator, wrapping at the ends. From -1 it
// starts at the first or the last item. If there are only separators, from is returned unchanged.
Integer Step(const Level& l, Integer from, Integer dir)
{
    Integer n = Integer(l.items.size());
    Integer i = from;
    for (Integer k = 0; k < n; ++k) {
        // Adding n keeps the remainder from going negative: with four items, going up from 0 gives
        // (0 - 1 + 4) % 4 = 3.
        i = i < 0 ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
        if (!l.items[size_t(i)]->IsLine()) return i;
    }
    return from;
}

// Keys act on the innermost level only. Left and Escape close one submenu; on the outermost level
// Left does nothing and Escape ends the menu.
void HandleKey(Word vk)
{
    if (T().levels.empty()) return;
    size_t li = T().levels.size() - 1;
    Level& l = T().levels[li];
    switch (vk) {
    case VK_DOWN: Select(li, Step(l, l.selected, 1)); break;
    case VK_UP: Select(li, Step(l, l.selected, -1)); break;
    case VK_HOME: Select(li, Step(l, -1, 1)); break;
    case VK_END: Select(li, Step(l, -1, -1)); break;
    case VK_RIGHT: OpenSubmenu(li); break;
    case VK_LEFT:
        if (li > 0) DestroyLevelsFrom(li);
        break;
    case VK_RETURN: Activate(li); break;
    case VK_ESCAPE:
        if (li > 0) DestroyLevelsFrom(li);
        else CloseAll();
        break;
    case VK_MENU: case VK_F10:
        CloseAll();
        break;
    default:
        break;
    }
}

// Picks items by the accelerator in their captions. A single match is selected and activated at
// once. Control characters are ignored; the cast to Byte keeps characters above 127 from counting
// as negative.
void HandleChar(char c)
{
    if (T().levels.empty() || Byte(c) < 32) return;
    size_t li = T().levels.size() - 1;
    Level& l = T().levels[li];
    std::vector<Integer> matches;
    for (size_t i = 0; i < l.items.size(); ++i)
        if (IsAccelerator(Word(Byte(c)), l.items[i]->GetCaption())) matches.push_back(Integer(i));
    if (matches.empty()) return;
    if (matches.size() == 1) {
        Select(li, matches[0]);
        Activate(li);
        return;
    }
    // Several items share the key: each press moves to the next of them.
    auto next = std::upper_bound(matches.begin(), matches.end(), l.selected);
    Select(li, next == matches.end() ? matches[0] : *next);
}

// While a menu is open, swaps the application's message handler for one that feeds keys to the
// menu. The early return matters: switching on twice would save the menu's own handler as the
// application's, and it would then call itself.
void RouteKeys(bool on)
{
    if (!Application || on == T().routing) return;
    T().routing = on;
    if (on) {
        T().savedOnMessage = Application->OnMessage;
        Application->OnMessage = [](TMsg& m, bool& handled) {
            switch (m.message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN: {
                // The keys are not translated into characters: letters and digits pick
                // their accelerators here.
                Word vk = Word(m.wParam);
                if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) HandleChar(char(vk));
                else HandleKey(vk);
                handled = true;
                return;
            }
            case WM_CHAR:
            case WM_SYSCHAR:
                HandleChar(char(m.wParam));
                handled = true;
                return;
            case WM_KEYUP:
            case WM_SYSKEYUP:
                handled = true;
                return;
            default:
                // Messages other than keys still reach the application's own handler.
                if (T().savedOnMessage) T().savedOnMessage(m, handled);
            }
        };
    } else {
        Application->OnMessage = T().savedOnMessage;
        T().savedOnMessage = nullptr;
    }
}

// The level and item under a screen point (-1 when on no level).
std::pair<Integer, Integer> HitTest(TPoint screen)
{
    // Goes from the innermost level outward, because a submenu overlaps the edge of its parent and
    // lies on top.
    for (Integer li = Integer(T().levels.size()) - 1; li >= 0; --li) {
        Level& l = T().levels[size_t(li)];
        RECT wr;
        GetWindowRect(l.wnd, &wr);
        if (!PtInRect(wr, screen)) continue;
        // The popup has no border of its own, so offsets from the window's corner match the client
        // coordinates in rects.
        TPoint p{screen.X - wr.Left, screen.Y - wr.Top};
        for (size_t i = 0; i < l.rects.size(); ++i)
            if (PtInRect(l.rects[i], p)) return {li, Integer(i)};
        // On the frame, between window edge and rows: the level is known but no item.
        return {li, -1};
    }
    return {-1, -1};
}

// Handles the messages of every menu window. Since one window holds the capture, mouse messages
// for all levels, and for points outside them, arrive there.
LRESULT MenuProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(wnd, &ps);
        if (Level* l = LevelOf(wnd)) PaintLevel(*l, dc);
        EndPaint(wnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // PaintLevel fills the whole window, so erasing first would only cause flicker.
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        // The point is relative to the window with the capture, which may not be the one under the
        // mouse, so it is turned into a screen point for HitTest.
        ClientToScreen(wnd, &p);
        auto [li, item] = HitTest(p);
        bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN;
        bool up = msg == WM_LBUTTONUP || msg == WM_RBUTTONUP;
        if (li < 0) {
            // A press outside every level ends the menu; moves and releases outside are ignored.
            if (down) CloseAll();
            return 0;
        }
        if (item >= 0 && (msg == WM_MOUSEMOVE || down)) {
            // Selecting comes first because OpenSubmenu works on the selected item.
            Select(size_t(li), item);
            if (T().levels[size_t(li)].items[size_t(item)]->GetCount() > 0) OpenSubmenu(size_t(li));
        }
        if (up && item >= 0) {
            TMenuItem* it = T().levels[size_t(li)].items[size_t(item)];
            // An item without sub-items is chosen on release, so the user can press, drag to
            // another row and let go there.
            if (!it->IsLine() && it->GetEnabled() && it->GetCount() == 0) Choose(it);
        }
        return 0;
    }
    case WM_CAPTURECHANGED: {
        // Capture taken by another window (not one of the menus) ends the menu.
        HWND to = reinterpret_cast<HWND>(lp);
        // A null handle is a plain release and does not count. A window already taken off the
        // levels by DestroyLevelsFrom is ignored, so closing a submenu does not end the menu.
        if (to && !LevelOf(to) && LevelOf(wnd)) CloseAll();
        return 0;
    }
    case WM_CANCELMODE:
        CloseAll();
        return 0;
    default:
        return DefWindowProc(wnd, msg, wp, lp);
    }
}

} // namespace

// The windows come in order from the outermost to the innermost.
std::vector<HWND> OpenMenuWindows()
{
    std::vector<HWND> v;
    for (const Level& l : T().levels) v.push_back(l.wnd);
    return v;
}

// Reports the innermost level only; if nothing is selected there, the result is null even though
// an outer level has a highlight.
TMenuItem* HighlightedMenuItem()
{
    if (T().levels.empty()) return nullptr;
    const Level& l = T().levels.back();
    return l.selected >= 0 ? l.items[size_t(l.selected)] : nullptr;
}

void ForgetMenuItem(TMenuItem* item)
{
    // An open menu showing the item (or its sub-items) closes before the item goes.
    for (const Level& l : T().levels)
        if (l.parent == item || std::find(l.items.begin(), l.items.end(), item) != l.items.end()) {
            CloseAll();
            // CloseAll has emptied the vector this loop runs over, so the loop must stop here.
            return;
        }
}

void CloseAllMenus()
{
    if (!T().levels.empty() || T().routing) CloseAll();
}

// Opens parent's sub-items at a screen point and returns at once, without waiting for a choice.
// There is one tracker, so a menu already open is closed first.
void ShowMenu(TMenu* menu, TMenuItem* parent, TPoint at, TPopupAlignment align)
{
    CloseAllMenus();
    // Set before OpenLevel, which reads the menu's images from here to measure the rows.
    T().menu = menu;
    OpenLevel(parent, at, align, {});
    if (T().levels.empty()) {
        // Nothing was opened, so the menu must not stay marked as current.
        T().menu = nullptr;
        return;
    }
    RouteKeys(true);
}

// Connects menus with the control code: one handler shows a control's popup menu, the other offers
// a key to a component that may be a menu.
void InstallMenuHandlers()
{
    SetPopupMenuHandler([](TPopupMenu* menu, TControl* control, TPoint at) {
        if (!menu || !menu->GetAutoPopup()) return;
        // Set before Popup, so an OnPopup handler can already ask which control the menu is for.
        menu->SetPopupComponent(control);
        menu->Popup(at.X, at.Y);
    });
    SetMenuShortCutHandler([](TComponent* component, TWMKey& message) {
        auto* menu = dynamic_cast<TMenu*>(component);
        return menu && menu->IsShortCut(message);
    });
}

} // namespace plat

// ---- TPopupMenu and TMainMenu ------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

TPopupMenu::~TPopupMenu()
{
    // Closes the windows while the items still exist; the base destructor deletes them afterwards.
    CloseMenu();
}

void TPopupMenu::SetPopupComponent(TComponent* Value)
{
    popupComponent_ = Value;
    // Without the notification, popupComponent_ would dangle after the component is destroyed.
    if (Value) Value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    TMenu::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == popupComponent_) popupComponent_ = nullptr;
}

void TPopupMenu::DoPopup(TObject* Sender)
{
    if (OnPopup) OnPopup(Sender);
}

void TPopupMenu::Popup(Integer X, Integer Y)
{
    popupPoint_ = {X, Y};
    // OnPopup runs before the items are measured, so a handler can still add, hide or rename them.
    DoPopup(this);
    plat::ShowMenu(this, GetItems(), {X, Y}, alignment_);
}

bool TPopupMenu::IsOpen() const
{
    return plat::T().menu == this && !plat::OpenMenuWindows().empty();
}

void TPopupMenu::CloseMenu()
{
    // Windows that belong to another menu are left open.
    if (plat::T().menu == this) plat::CloseAllMenus();
}

// Only a menu owned by a form gets a bar. The form owns the bar and may destroy it first, so the
// menu asks to be notified and then clears bar_.
TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner)
{
    if (auto* form = dynamic_cast<TCustomForm*>(AOwner)) {
        bar_ = new TMenuBar(form, this);
        bar_->FreeNotification(this);
        bar_->SetParent(form);
        // The form's menu unless it has one: what the form designer would set.
        if (!form->GetMenu()) form->SetMenu(this);
    }
}

TMainMenu::~TMainMenu()
{
    if (bar_) {
        TMenuBar* bar = bar_;
        // Both the pointer and the notification go before the delete, so the bar's destruction
        // does not call back into this menu.
        bar_ = nullptr;
        bar->RemoveFreeNotification(this);
        delete bar;
    }
}

void TMainMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    TMenu::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == bar_) bar_ = nullptr;
}

// Repainting is enough, because the bar measures its items afresh each time it paints.
void TMainMenu::UpdateItems()
{
    if (bar_) bar_->Invalidate();
}

// ---- TMenuBar ---------------------------------------------------------------------------------

TMenuBar::TMenuBar(TComponent* AOwner, TMainMenu* Menu) : TCustomControl(AOwner), menu_(Menu)
{
    // Opaque because Paint fills the whole client area.
    controlStyle_ = TControlStyle{csOpaque};
    SetColor(clMenu);
    SetHeight(GetSystemMetrics(SM_CYMENU));
    SetAlign(alTop);
}

// Adds up the widths of the visible items before Index, each its caption plus 16 pixels. Captions
// 24 and 30 wide give 0-40 and 40-86. Index counts hidden items too; a hidden item gets no
// rectangle of its own.
TRect TMenuBar::ItemRect(Integer Index)
{
    TMenuItem* root = menu_->GetItems();
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, plat::MenuFont());
    Integer x = 0;
    TRect result;
    for (Integer i = 0; i < root->GetCount(); ++i) {
        TMenuItem* item = root->GetItems(i);
        if (!item->GetVisible()) continue;
        RECT r{0, 0, 0, 0};
        DrawText(dc, item->GetCaption().data(), Integer(item->GetCaption().size()), &r, DT_SINGLELINE | DT_CALCRECT);
        Integer w = r.Right + 16;
        if (i == Index) {
            result = {x, 0, x + w, GetHeight()};
            break;
        }
        x += w;
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return result;
}

// An item without sub-items acts like a button and is clicked at once; otherwise its menu opens
// under its lower left corner, given as a screen point.
void TMenuBar::DropDown(Integer Index)
{
    TMenuItem* item = menu_->GetItems()->GetItems(Index);
    if (!item->GetEnabled()) return;
    if (item->GetCount() == 0) {
        item->Click();
        return;
    }
    TRect r = ItemRect(Index);
    TPoint at = ClientToScreen({r.Left, r.Bottom});
    menu_->DropDown(Index, at.X, at.Y);
}

void TMenuBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    for (Integer i = 0; i < menu_->GetItems()->GetCount(); ++i)
        if (PtInRect(ItemRect(i), {X, Y})) {
            DropDown(i);
            return;
        }
}

// Uses ItemRect for each caption, as MouseDown does, so what is drawn and what reacts to a click
// stay in line.
void TMenuBar::Paint()
{
    TCanvas* c = GetCanvas();
    c->GetBrush()->SetColor(clMenu);
    c->FillRect(GetClientRect());
    HDC dc = c->GetHandle();
    HGDIOBJ old = SelectObject(dc, plat::MenuFont());
    SetBkMode(dc, TRANSPARENT);
    TMenuItem* root = menu_->GetItems();
    for (Integer i = 0; i < root->GetCount(); ++i) {
        TMenuItem* item = root->GetItems(i);
        if (!item->GetVisible()) continue;
        RECT r = ItemRect(i);
        const String& cap = item->GetCaption();
        SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
        if (item->GetEnabled()) DrawText(dc, cap.data(), Integer(cap.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        else plat::DrawDisabledText(dc, cap.data(), Integer(cap.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    // The font is put back so the canvas's DC does not keep the menu font.
    SelectObject(dc, old);
}

void TMenuBar::Dispatch(TMessage& Message)
{
    // Bit 29 of LParam is set when Alt is held down, so plain letters typed in the form do not
    // open menus.
    if (Message.Msg == CM_DIALOGCHAR && (Message.LParam & (LPARAM(1) << 29))) {
        // Alt with an item's accelerator opens it.
        TMenuItem* root = menu_->GetItems();
        for (Integer i = 0; i < root->GetCount(); ++i)
            if (root->GetItems(i)->GetVisible() && plat::IsAccelerator(Word(Message.WParam), root->GetItems(i)->GetCaption())) {
                DropDown(i);
                // Marks the key as taken; the inherited dispatch is skipped for it.
                Message.Result = 1;
                return;
            }
    }
    TCustomControl::Dispatch(Message);
}

// Shows the sub-items of one top-level item; a bad index throws in GetItems before any window
// opens.
void TMainMenu::DropDown(Integer Index, Integer X, Integer Y)
{
    TMenuItem* item = GetItems()->GetItems(Index);
    plat::ShowMenu(this, item, {X, Y}, paLeft);
}
