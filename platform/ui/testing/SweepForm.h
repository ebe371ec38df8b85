// A form for the tests that stream controls and components with every event bound: it
// publishes a method for each event signature of the framework's controls and writes
// the components it owns as a form file holds them. A test derives its own form from it
// for the signatures of its library and calls Publish once.
#pragma once

#include "platform/core/Exceptions.h"
#include "platform/testmain/PublishedTable.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

namespace plat::test {

class TSweepForm : public TForm {
    TALO_CLASS(TSweepForm, TForm)
public:
    using TForm::TForm;
    // Every component the form owns, in creation order.
    void GetChildren(TGetChildProc Proc, TComponent* Root) override
    {
        for (Integer i = 0; i < GetComponentCount(); ++i)
            if (GetComponent(i)->GetOwner() == Root) Proc(GetComponent(i));
    }

    void Notify(TObject*) {}
    void Mouse(TObject*, TMouseButton, TShiftState, Integer, Integer) {}
    void MouseMove(TObject*, TShiftState, Integer, Integer) {}
    void MouseWheel(TObject*, TShiftState, Integer, TPoint, bool&) {}
    void MouseWheelUpDown(TObject*, TShiftState, TPoint, bool&) {}
    void Key(TObject*, Word&, TShiftState) {}
    void KeyPress(TObject*, char&) {}
    void CanResize(TObject*, Integer&, Integer&, bool&) {}
    void ConstrainedResize(TObject*, Integer&, Integer&, Integer&, Integer&) {}
    void ContextPopup(TObject*, TPoint, bool&) {}
    void DragOver(TObject*, TObject*, Integer, Integer, TDragState, bool&) {}
    void DragDrop(TObject*, TObject*, Integer, Integer) {}
    void StartDrag(TObject*, TDragObject*&) {}
    void StartDock(TObject*, TDragDockObject*&) {}
    void DockOver(TObject*, TDragDockObject*, Integer, Integer, TDragState, bool&) {}
    void DockDrop(TObject*, TDragDockObject*, Integer, Integer) {}
    void UnDock(TObject*, TControl*, TWinControl*, bool&) {}

    // Publishes the methods (once per class; publishing again replaces the entries).
    static void Publish()
    {
        using F = TSweepForm;
        plat::Published<F>()
            .Method("Notify", &F::Notify)
            .Method("Mouse", &F::Mouse)
            .Method("MouseMove", &F::MouseMove)
            .Method("MouseWheel", &F::MouseWheel)
            .Method("MouseWheelUpDown", &F::MouseWheelUpDown)
            .Method("Key", &F::Key)
            .Method("KeyPress", &F::KeyPress)
            .Method("CanResize", &F::CanResize)
            .Method("ConstrainedResize", &F::ConstrainedResize)
            .Method("ContextPopup", &F::ContextPopup)
            .Method("DragOver", &F::DragOver)
            .Method("DragDrop", &F::DragDrop)
            .Method("StartDrag", &F::StartDrag)
            .Method("StartDock", &F::StartDock)
            .Method("DockOver", &F::DockOver)
            .Method("DockDrop", &F::DockDrop)
            .Method("UnDock", &F::UnDock);
    }
};

// What reading back a form file that holds a new component of Class alone (a control
// placed on the form) raises; empty when the form read holds it again. A class a form
// file cannot name ("Class ... not found") is the usual answer.
inline String FormFileReadError(TClass Class)
{
    TSweepForm form(nullptr);
    form.SetName("Host");
    auto* component = static_cast<TComponent*>(CreateObject(Class, &form));
    component->SetName("Sample");
    if (auto* control = dynamic_cast<TControl*>(component)) control->SetParent(&form);
    const String text = ComponentToText(&form);
    TSweepForm read(nullptr);
    try {
        ComponentFromText(text, &read);
    } catch (const Exception& e) {
        return e.Message();
    }
    return read.FindComponent("Sample") ? String() : String("not read back");
}

} // namespace plat::test
