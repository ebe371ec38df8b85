#include "FormText.h"

#include "platform/core/Stream.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/ObjectText.h"

namespace rpttest {

String ComponentToText(TComponent* Root)
{
    TMemoryStream binary, text;
    WriteComponent(&binary, Root);
    binary.SetPosition(0);
    ObjectBinaryToText(&binary, &text);
    return String(static_cast<const char*>(text.Memory()), size_t(text.GetSize()));
}

void ComponentFromText(const String& Text, TComponent* Root)
{
    TStringStream text(Text);
    TMemoryStream binary;
    ObjectTextToBinary(&text, &binary);
    binary.SetPosition(0);
    ReadComponent(&binary, Root);
}

void OwnedChildren(TComponent* Self, TGetChildProc Proc, TComponent* Root)
{
    for (Integer i = 0; i < Self->GetComponentCount(); ++i)
        if (Self->GetComponent(i)->GetOwner() == Root)
            Proc(Self->GetComponent(i));
}

} // namespace rpttest
