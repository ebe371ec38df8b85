// The designer's interface language remembered under the current user: read only from a
// key that exists, written only into one, and a missing language file leaving the texts.
#include "designer/window/rptDesignerLanguage.h"

#include "platform/core/Registry.h"
#include "platform/testmain/TempRegistry.h"
#include "report/rptResources.h"

#include <gtest/gtest.h>

namespace {

TEST(DesignerLanguage, RememberedOnlyWhereTheKeyExists)
{
    plat::test::TempRegistry registry;
    EXPECT_EQ(DesignerLanguageKey(), "\\Software\\Vellumor\\Resources");
    const String before = GetResources()->Get("dsCm");
    EXPECT_EQ(StoredDesignerLanguage(), "");
    SelectDesignerLanguage("Nowhere");
    EXPECT_EQ(GetResources()->Get("dsCm"), before);
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        EXPECT_FALSE(reg.KeyExists(DesignerLanguageKey()));
        ASSERT_TRUE(reg.OpenKey(DesignerLanguageKey(), true));
    }
    EXPECT_EQ(StoredDesignerLanguage(), "");
    SelectDesignerLanguage("Nowhere");
    EXPECT_EQ(StoredDesignerLanguage(), "Nowhere");
    EXPECT_EQ(GetResources()->Get("dsCm"), before);
}

} // namespace
