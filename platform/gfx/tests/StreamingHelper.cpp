// Component streams in their text form, for the graphics tests.
#include "platform/core/Stream.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/ObjectText.h"

namespace gfxtest {

String ComponentToText(TComponent* component)
{
    TMemoryStream binary, text;
    WriteComponent(&binary, component);
    // Writing leaves the position at the end, so without going back the converter would find
    // nothing to read.
    binary.SetPosition(0);
    ObjectBinaryToText(&binary, &text);
    return String(static_cast<const char*>(text.Memory()), size_t(text.GetSize()));
}

// Takes the opposite path and fills the component passed in, which the caller has to create
// beforehand.
void ComponentFromText(const String& text, TComponent* into)
{
    TStringStream in(text);
    TMemoryStream binary;
    ObjectTextToBinary(&in, &binary);
    binary.SetPosition(0);
    ReadComponent(&binary, into);
}

} // namespace gfxtest
