// The designer's built-in string table (code page 936 texts, stored as UTF-8), added to
// the report runtime's resources at the designer's start-up.
#include "designer/DesignerResources.h"

namespace {

const char8_t kDesignerResources[] = u8R"RES(<?xml version="1.0" encoding="utf-8"?>
<Resources CodePage="936">
  <StrRes Name="prInvProp" Text="无效属性值"/>
  <!-- Script code editor and language templates -->
  <StrRes Name="dsCantFindProc" Text="找不到主过程"/>
</Resources>
)RES";

} // namespace

String plat::DesignerResourceDocument()
{
    return String(reinterpret_cast<const char*>(kDesignerResources));
}
