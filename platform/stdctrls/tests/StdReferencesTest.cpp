// What the standard controls and forms point at without owning it: a control's popup menu
// and action, a form's menu and active control, a label's focus control, the image lists
// of tree and list views, menus and tool bars, a tool button's drop-down menu, an up-down's
// associate, a menu item's action, a popup menu's component. Each goes while the holder
// shows it, in every way it can go; the holder lets go of it, and paints, streams and
// works on without it.

#include "platform/gfx/ImageList.h"
#include "platform/rtti/testing/References.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ComCtrlsListView.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/ComCtrlsTree.h"
#include "platform/stdctrls/Menus.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

// Makes a control that the form both owns and shows: passing the form to the constructor means the
// form frees it, so callers keep only a borrowed pointer. SetBounds wants a width and a height,
// while TRect keeps edges, so Bounds(10, 10, 120, 24) is stored with Right 130 and Bottom 34 and
// is turned back into 120 and 24 here.
template <class C>
C* OnForm(TForm* form, TRect bounds)
{
    auto* c = new C(form);
    c->SetParent(form);
    c->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    return c;
}

// The return type is the base TComponent so that the function fits the factory place of a
// Reference row; the row's setter casts back to the image list type. The list has a size but no
// pictures are added.
TComponent* Images(TComponent* owner)
{
    auto* list = new TImageList(owner);
    list->SetWidth(16);
    list->SetHeight(16);
    return list;
}

// The item is owned by the menu and so goes with it. It gives the menu one entry to show when a
// right click or a drop-down opens it.
TComponent* Popup(TComponent* owner)
{
    auto* menu = new TPopupMenu(owner);
    auto* item = new TMenuItem(menu);
    item->SetCaption("Copiar");
    menu->GetItems()->Add(item);
    return menu;
}

// The caption matters: the button's row below compares the button's text with this same word, so
// the two must change together.
TComponent* Action(TComponent* owner)
{
    auto* action = new TAction(owner);
    action->SetCaption("Guardar");
    return action;
}

} // namespace

// Builds one form that carries all the holders, then runs a table with a row for each reference.
// The holders stay for the whole test, and only the things they point at are made by the rows'
// factories. The form belongs to Application and is not deleted here.
TEST(StdReferences, EachHolderLetsGoOfWhatGoes)
{
    PlatformScope platform;
    auto* form = new TForm(Application);
    form->SetName("Form1");
    form->SetBounds(0, 0, 640, 480);
    auto* edit = OnForm<TEdit>(form, Bounds(10, 10, 120, 24));
    edit->SetName("Edit1");
    auto* label = OnForm<TLabel>(form, Bounds(10, 40, 120, 20));
    label->SetName("Label1");
    // The ampersand makes N the label's access key, which the FocusControl row presses as Alt+N.
    label->SetCaption("&Nombre");
    auto* button = OnForm<TButton>(form, Bounds(140, 10, 80, 24));
    button->SetName("Button1");
    auto* tree = OnForm<TTreeView>(form, Bounds(10, 70, 200, 120));
    tree->SetName("Tree1");
    // The node asks for image 0, so painting the tree has a reason to consult its image list, and
    // to cope when that list has gone.
    tree->GetItems()->Add(nullptr, "Raiz")->SetImageIndex(0);
    auto* list = OnForm<TListView>(form, Bounds(220, 70, 200, 120));
    list->SetName("List1");
    // A list view draws from LargeImages in icon style only; in the other styles the LargeImages
    // row would repaint without using the list.
    list->SetViewStyle(vsIcon);
    list->GetItems()->Add()->SetCaption("Uno");
    auto* bar = OnForm<TToolBar>(form, Bounds(0, 200, 400, 30));
    bar->SetName("Bar1");
    // Not made through OnForm because its parent is the tool bar; the form is still the owner.
    auto* tool = new TToolButton(form);
    tool->SetName("Tool1");
    tool->SetParent(bar);
    tool->SetImageIndex(0);
    auto* upDown = OnForm<TUpDown>(form, Bounds(300, 10, 16, 24));
    upDown->SetName("UpDown1");
    auto* popup = new TPopupMenu(form);
    popup->SetName("Popup1");
    // Owned by the popup menu as well as listed in it. It is the holder in the menu item's action
    // row, so it has to outlast the table, as does the popup.
    auto* item = new TMenuItem(popup);
    item->SetName("Item1");
    popup->GetItems()->Add(item);
    auto* main = new TMainMenu(form);
    main->SetName("Main1");
    // The rows click and type at real windows, so the form is shown and its first messages are
    // worked off before the table starts.
    form->Show();
    RunUntilIdle();

    // The edit gets no parent and so is never shown: a popup component only has to be a component.
    auto control = [](TComponent* owner) -> TComponent* { return new TEdit(owner); };
    // A row gives a name, a factory that takes the owner, a setter, a getter and, where painting
    // alone is not enough, a step that uses the holder. The setter's static_cast is unchecked, so
    // it must name a type that the same row's factory really makes; a null pointer passes through
    // the cast as null. The lambdas capture the local pointers by reference and are valid only
    // while this body runs.
    CheckReferencesLetGo(
        form,
        {
            Reference("PopupMenu of a control", Popup,
                      [&](TComponent* t) { edit->SetPopupMenu(static_cast<TPopupMenu*>(t)); },
                      [&]() -> TComponent* { return edit->GetPopupMenu(); },
                      [&]() { Click(edit, {5, 5}, mbRight); }),
            Reference("Action of a control", Action,
                      [&](TComponent* t) { button->SetAction(static_cast<TBasicAction*>(t)); },
                      [&]() -> TComponent* { return button->GetAction(); },
                      [&]() {
                          // The test sets no such caption on the button itself, so finding it
                          // shows that the action's caption reached the button.
                          EXPECT_EQ(button->GetCaption(), "Guardar");
                          Click(button);
                      }),
            Reference("Menu of a form",
                      [](TComponent* owner) -> TComponent* {
                          // The menu owns its item, so both go together. The ampersand in the
                          // caption makes A the access key for the Alt+A that the row presses.
                          auto* menu = new TMainMenu(owner);
                          auto* file = new TMenuItem(menu);
                          file->SetCaption("&Archivo");
                          menu->GetItems()->Add(file);
                          return menu;
                      },
                      [&](TComponent* t) { form->SetMenu(static_cast<TMainMenu*>(t)); },
                      [&]() -> TComponent* { return form->GetMenu(); },
                      [&]() { PressKeys("Alt+A"); }),
            Reference("ActiveControl of a form",
                      [&](TComponent* owner) -> TComponent* {
                          // Owner and parent are separate here: the owner handed in decides who
                          // frees the edit, while the form as parent gives it a window that can
                          // take the focus. Top 400 lies below the tool bar, which ends at 230, so
                          // the edit covers none of the controls that other rows click.
                          auto* other = new TEdit(owner);
                          other->SetParent(form);
                          other->SetBounds(10, 400, 100, 24);
                          return other;
                      },
                      [&](TComponent* t) { form->SetActiveControl(static_cast<TWinControl*>(t)); },
                      [&]() -> TComponent* { return form->GetActiveControl(); },
                      [&]() { TypeText("x"); }),
            Reference("FocusControl of a label",
                      [&](TComponent* owner) -> TComponent* {
                          // Needs the form as parent for the same reason: Alt+N can move the focus
                          // only to a control on the form. Left 140 keeps it clear of the
                          // ActiveControl row's edit, which ends at 110.
                          auto* other = new TEdit(owner);
                          other->SetParent(form);
                          other->SetBounds(140, 400, 100, 24);
                          return other;
                      },
                      [&](TComponent* t) { label->SetFocusControl(static_cast<TWinControl*>(t)); },
                      [&]() -> TComponent* { return label->GetFocusControl(); },
                      [&]() { PressKeys("Alt+N"); }),
            Reference("Images of a tree view", Images,
                      [&](TComponent* t) { tree->SetImages(static_cast<TCustomImageList*>(t)); },
                      [&]() -> TComponent* { return tree->GetImages(); }),
            Reference("StateImages of a tree view", Images,
                      [&](TComponent* t) { tree->SetStateImages(static_cast<TCustomImageList*>(t)); },
                      [&]() -> TComponent* { return tree->GetStateImages(); }),
            Reference("LargeImages of a list view", Images,
                      [&](TComponent* t) { list->SetLargeImages(static_cast<TCustomImageList*>(t)); },
                      [&]() -> TComponent* { return list->GetLargeImages(); }),
            Reference("Images of a tool bar", Images,
                      [&](TComponent* t) { bar->SetImages(static_cast<TCustomImageList*>(t)); },
                      [&]() -> TComponent* { return bar->GetImages(); }),
            Reference("DropdownMenu of a tool button", Popup,
                      [&](TComponent* t) { tool->SetDropdownMenu(static_cast<TPopupMenu*>(t)); },
                      [&]() -> TComponent* { return tool->GetDropdownMenu(); },
                      [&]() { Click(tool); }),
            Reference("Images of a menu", Images,
                      [&](TComponent* t) { popup->SetImages(static_cast<TCustomImageList*>(t)); },
                      [&]() -> TComponent* { return popup->GetImages(); }),
            Reference("PopupComponent of a popup menu", control,
                      [&](TComponent* t) { popup->SetPopupComponent(t); },
                      [&]() -> TComponent* { return popup->GetPopupComponent(); }),
            Reference("Action of a menu item", Action,
                      [&](TComponent* t) { item->SetAction(static_cast<TBasicAction*>(t)); },
                      [&]() -> TComponent* { return item->GetAction(); },
                      [&]() { item->Click(); }),
            Reference("Associate of an up-down",
                      [&](TComponent* owner) -> TComponent* {
                          // The edit sits beside the up-down, with the same top and height. The
                          // row then clicks the up-down at (8, 4), the middle of its width and
                          // within the upper half of its 24 pixels, which is the up arrow.
                          auto* other = new TEdit(owner);
                          other->SetParent(form);
                          other->SetBounds(320, 10, 60, 24);
                          return other;
                      },
                      [&](TComponent* t) { upDown->SetAssociate(static_cast<TWinControl*>(t)); },
                      [&]() -> TComponent* { return upDown->GetAssociate(); },
                      [&]() { Click(upDown, {8, 4}); }),
        },
        RepaintAllWindows);
}

// The holder goes first: an up-down freed before the edit it steps gives the edit its own
// window procedure back, and the edit takes keys as before.
TEST(StdReferences, AnUpDownGoingGivesItsAssociateItsKeysBack)
{
    PlatformScope platform;
    auto* form = new TForm(Application);
    form->SetBounds(0, 0, 300, 200);
    auto* edit = OnForm<TEdit>(form, Bounds(10, 10, 80, 24));
    auto* upDown = OnForm<TUpDown>(form, Bounds(90, 10, 16, 24));
    upDown->SetAssociate(edit);
    form->Show();
    edit->SetFocus();
    // The position starts at 0 and one Up raises it by 1, which the up-down writes into the edit.
    // This shows that the key really was being taken over before the up-down goes.
    PressKeys("Up");
    EXPECT_EQ(edit->GetText(), "1");
    // Deleting the up-down directly is fine although the form owns it: a component leaves its
    // owner's list as it is destroyed, so the form does not free it again.
    delete upDown;
    // End puts the caret behind the 1 and drops any selection, so the typed 5 gives "15" and not
    // "51" or "5".
    PressKeys("End");
    TypeText("5");
    PressKeys("Up");
    // In a single-line edit Up moves at most the caret. If the key still stepped a value, the text
    // would no longer be "15".
    EXPECT_EQ(edit->GetText(), "15");
}
