// The tab order dialog on a dialog page: which objects are listed, moving them, what OK
// and Cancel leave in the container's object list, and a selected container's own
// children.
#include "EditorFixture.h"
#include "SurfaceFixture.h"

#include "designer/editors/rptTabOrderEditor.h"
#include "platform/core/Lists.h"
#include "report/rptDialog.h"
#include "report/rptReport.h"

using namespace plat::test;

namespace {

// A dialog control without a window of its own.
class TrptTabOrderLabelControl : public TrptDialogControl {
    TALO_CLASS(TrptTabOrderLabelControl, TrptDialogControl)
public:
    // The TLabel draws on its parent and has no window handle, so it can hold no tab position.
    // That is what makes this control the odd one out among the four on the page.
    explicit TrptTabOrderLabelControl(TComponent* AOwner) : TrptDialogControl(AOwner) { SetControl(new TLabel(nullptr)); }
};

// Puts four controls on a dialog page in a known order, the windowless one second, so that a move
// in the dialog has to pass over it.
class TabOrderDialog : public edtest::EditorTest {
protected:
    TabOrderDialog()
    {
        dialogPage->SetName("Dialog1");
        for (const char* name : {"Edit1", "Label1", "Button1", "Panel1"}) {
            // Pointers to sibling classes have no common type in a conditional expression. The
            // cast on the panel gives the inner one the base type, to which the button and the
            // label then convert.
            TrptDialogControl* control = String(name) == "Label1"    ? new TrptTabOrderLabelControl(dialogPage)
                                         : String(name) == "Panel1" ? static_cast<TrptDialogControl*>(
                                                                           new TrptTestPanelControl(dialogPage))
                                                                     : new TrptTestButtonControl(dialogPage);
            control->SetName(name);
        }
        designer->ShowPage(dialogPage);
    }
    static std::vector<String> NamesOf(TList* Objects)
    {
        std::vector<String> names;
        for (Integer i = 0; i < Objects->Count(); ++i) names.push_back(static_cast<TrptComponent*>(Objects->Get(i))->GetName());
        return names;
    }
    // The dialog is built inside this call, so the page and the selection must be set up before
    // it. It is destroyed on return, so checks made afterwards see what it left in the containers.
    TModalResult Order(std::function<void(TrptTabOrderEditorForm*)> Work, TModalResult Result = mrOk)
    {
        TrptTabOrderEditorForm dialog(designer.get());
        return Run<TrptTabOrderEditorForm>(&dialog, Work, Result);
    }
    // The casts are unchecked: Name must be a control with a window, so not Label1, whose TLabel
    // is no TWinControl.
    TWinControl* WindowOf(const char* Name)
    {
        return static_cast<TWinControl*>(static_cast<TrptDialogControl*>(report->FindObject(Name))->GetControl());
    }

    // Initialized after the base class and before the constructor's body, which already uses it.
    TrptDialogPage* dialogPage = new TrptDialogPage(report.get());
};

TEST_F(TabOrderDialog, WindowedControlsMoveAndOthersKeepTheirPlaces)
{
    Order([](TrptTabOrderEditorForm* d) {
        TStrings* items = d->ControlsLB->GetItems();
        // Label1 is left out. A failed ASSERT leaves only this lambda, and the checks after Order
        // still run.
        ASSERT_EQ(items->Count(), 3);
        // rfind from position 0 tests for a prefix; what follows the colon is left open.
        EXPECT_EQ(items->Get(0).rfind("Edit1: ", 0), 0u) << items->Get(0);
        EXPECT_EQ(items->Get(2).rfind("Panel1: ", 0), 0u) << items->Get(2);
        // The ends do nothing.
        ClickItem(d->ControlsLB, 0);
        Click(d->UpB);
        EXPECT_EQ(d->ControlsLB->GetItemIndex(), 0);
        ClickItem(d->ControlsLB, 2);
        Click(d->DownB);
        EXPECT_EQ(d->ControlsLB->GetItemIndex(), 2);
        // Panel1 up to the top, then Edit1 down to the end.
        Click(d->UpB);
        Click(d->UpB);
        EXPECT_EQ(d->ControlsLB->GetItemIndex(), 0);
        // The list now reads Panel1, Edit1, Button1, so index 1 is Edit1, and one step down swaps
        // it with Button1.
        ClickItem(d->ControlsLB, 1);
        Click(d->DownB);
        EXPECT_EQ(d->ControlsLB->GetItemIndex(), 2);
        EXPECT_EQ(d->ControlsLB->GetItems()->Get(2).rfind("Edit1: ", 0), 0u);
    });
    // The label keeps its place between the controls that moved round it.
    EXPECT_EQ(NamesOf(dialogPage->GetObjects()), (std::vector<String>{"Panel1", "Label1", "Button1", "Edit1"}));
    EXPECT_EQ(WindowOf("Panel1")->GetTabOrder(), 0);
    // Tab positions count windows only: Button1 is at index 2 of the object list but second in the
    // tab order.
    EXPECT_EQ(WindowOf("Button1")->GetTabOrder(), 1);
    EXPECT_EQ(WindowOf("Edit1")->GetTabOrder(), 2);
}

TEST_F(TabOrderDialog, CancelPutsTheFormerOrderBack)
{
    Order(
        [](TrptTabOrderEditorForm* d) {
            // Edit1 goes from 0 to 2, past Button1 and Panel1, so an order that was kept would
            // show in the names below.
            ClickItem(d->ControlsLB, 0);
            Click(d->DownB);
            Click(d->DownB);
        },
        mrCancel);
    EXPECT_EQ(NamesOf(dialogPage->GetObjects()), (std::vector<String>{"Edit1", "Label1", "Button1", "Panel1"}));
}

TEST_F(TabOrderDialog, ASelectedPanelOrdersItsOwnChildren)
{
    auto* panel = static_cast<TrptComponent*>(report->FindObject("Panel1"));
    for (const char* name : {"Inner1", "Inner2"}) {
        auto* inner = new TrptTestButtonControl(panel);
        inner->SetName(name);
        inner->SetParent(panel);
    }
    designer->ShowPage(dialogPage);
    // With Panel1 selected the dialog lists its two children instead of the page's three windowed
    // controls.
    designer->GetSelectedObjects()->Add(panel);
    Order([](TrptTabOrderEditorForm* d) {
        ASSERT_EQ(d->ControlsLB->GetItems()->Count(), 2);
        ClickItem(d->ControlsLB, 1);
        Click(d->UpB);
    });
    EXPECT_EQ(NamesOf(panel->GetObjects()), (std::vector<String>{"Inner2", "Inner1"}));
    EXPECT_EQ(NamesOf(dialogPage->GetObjects()), (std::vector<String>{"Edit1", "Label1", "Button1", "Panel1"}));
}

} // namespace
