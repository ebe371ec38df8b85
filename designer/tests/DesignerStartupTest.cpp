// What the designer's start-up adds to the report runtime, and its shut-down takes back.
#include "designer/DesignerResources.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptResources.h"

#include <gtest/gtest.h>

void InitializeDesigner();
void FinalizeDesigner();

TEST(DesignerStartup, StringsAndThePencilCursor)
{
    plat::test::PlatformScope platform;
    EXPECT_EQ(GetResources()->Get("prInvProp"), "无效属性值");
    EXPECT_EQ(Screen->GetCursors(crPencil), LoadCursor(HInstance, "RPTPENCIL"));
    EXPECT_NE(Screen->GetCursors(crPencil), Screen->GetCursors(crDefault));

    FinalizeDesigner();
    EXPECT_EQ(Screen->GetCursors(crPencil), Screen->GetCursors(crDefault));
    InitializeDesigner();
    EXPECT_EQ(Screen->GetCursors(crPencil), LoadCursor(HInstance, "RPTPENCIL"));
}
