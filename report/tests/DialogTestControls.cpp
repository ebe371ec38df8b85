/*
 * Each constructor hands a new TButton or TEdit, created without an owner, to its
 * TrptDialogControl base, and one registration function publishes their properties and classes.
 */
#include "DialogTestControls.h"

#include "platform/rtti/TypInfo.h"

TrptTestButtonControl::TrptTestButtonControl(TComponent* AOwner) : TrptDialogControl(AOwner)
{
    SetControl(new TButton(nullptr));
}

TrptTestEditControl::TrptTestEditControl(TComponent* AOwner) : TrptDialogControl(AOwner)
{
    SetControl(new TEdit(nullptr));
}

void RegisterTestDialogControls()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    using B = TrptTestButtonControl;
    // Caption and Text both go through the base's GetCaption and SetCaption; ModalResult alone
    // uses the button's own accessors.
    plat::Published<B>()
        .Property("Caption", &TrptDialogControl::GetCaption, &TrptDialogControl::SetCaption)
        .Property("ModalResult", &B::GetModalResult, &B::SetModalResult).Default(mrNone);
    plat::Published<TrptTestEditControl>().Property("Text", &TrptDialogControl::GetCaption,
                                                    &TrptDialogControl::SetCaption);
    RegisterClasses({B::StaticClass(), TrptTestEditControl::StaticClass()});
}
