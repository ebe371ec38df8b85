/*
 * Puts four check items into a view's context menu and applies the chosen one to the designer's
 * selection. GetMenuItems takes the check marks from the one edited component, whereas Execute
 * changes each modifiable selected view, and the tags connect the two. RegisterViewEditor supplies
 * the captions that GetMenuItems looks up by name.
 */
#include "report/rptViewEditor.h"

#include "platform/core/Lists.h"
#include "report/rptDesign.h"
#include "report/rptResources.h"
#include "report/rptView.h"

namespace {

// The captions of the view items (code page 936, stored as UTF-8).
const char8_t kViewEditorResources[] = u8R"RES(<?xml version="1.0" encoding="utf-8"?>
<Resources CodePage="936">
  <StrRes Name="mvShift" Text="切换"/>
  <StrRes Name="mvShiftOver" Text="重叠时切换"/>
  <StrRes Name="mvVisible" Text="可见的"/>
  <StrRes Name="mvPrintable" Text="可打印的"/>
</Resources>
)RES";

} // namespace

void TrptViewEditor::GetMenuItems()
{
    auto* view = dynamic_cast<TrptView*>(GetComponent());
    if (!view) return;
    TrptResources* res = GetResources();
    AddMenuItem(res->Get("mvShift"), ShiftTag, view->GetShiftMode() == smAlways);
    AddMenuItem(res->Get("mvShiftOver"), ShiftOverTag, view->GetShiftMode() == smWhenOverlapped);
    AddMenuItem(res->Get("mvVisible"), VisibleTag, view->GetVisible());
    AddMenuItem(res->Get("mvPrintable"), PrintableTag, view->GetPrintable());
}

bool TrptViewEditor::Execute(Integer Tag, bool Checked)
{
    // The range test relies on the four tags being consecutive, and it leaves PrintableTag as the
    // only one to reach the default branch below.
    if (Tag < ShiftTag || Tag > PrintableTag) return false;
    const std::vector<TrptView*> views = ModifiableSelection();
    for (TrptView* view : views) {
        switch (Tag) {
        // Both shift items write the same property, so checking one unchecks the other, and
        // unchecking either gives smDontShift.
        case ShiftTag: view->SetShiftMode(Checked ? smAlways : smDontShift); break;
        case ShiftOverTag: view->SetShiftMode(Checked ? smWhenOverlapped : smDontShift); break;
        case VisibleTag: view->SetVisible(Checked); break;
        default: view->SetPrintable(Checked); break;
        }
    }
    return !views.empty();
}

std::vector<TrptView*> TrptViewEditor::ModifiableSelection() const
{
    std::vector<TrptView*> views;
    // Without a designer the list is empty, and Execute then returns false.
    if (!GetDesigner()) return views;
    TList* selection = GetDesigner()->GetSelectedObjects();
    for (Integer i = 0; i < selection->GetCount(); ++i) {
        // The list holds untyped pointers, so its entries must be TrptComponent objects; the
        // dynamic cast then drops those that are not views.
        auto* view = dynamic_cast<TrptView*>(static_cast<TrptComponent*>(selection->Get(i)));
        if (view && !view->GetRestrictions().Contains(rfDontModify)) views.push_back(view);
    }
    return views;
}

void RegisterViewEditor()
{
    GetResources()->AddXML(String(reinterpret_cast<const char*>(kViewEditorResources)));
    GetComponentEditorRegistry()->RegisterEditor<TrptViewEditor>(TrptView::StaticClass());
}
