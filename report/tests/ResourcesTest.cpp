#include "report/rptResources.h"

#include "platform/core/Stream.h"
#include "report/rptXML.h"
#include "script/Languages.h"
#include "platform/testmain/Utf8.h"

#include <gtest/gtest.h>

namespace {

using plat::test::U8;

// Gives the script engine its messages from the library's table again after a test
// loaded other tables (a document of another root copies them without adding any).
class MessageScope {
public:
    ~MessageScope() { GetResources()->AddXML("<?xml version=\"1.0\"?><none/>"); }
};

} // namespace

TEST(ReportResources, LookupRules)
{
    TrptResources* r = GetResources();
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"MBERROR", "错误"},                 // names ignore case
        {"clErrors", "发生下列的错误:"},
        {"poDirect", "直接 (1-9)"},          // the untranslated mark is removed
        {"clDSNotExist", "数据库 \"%s\" 不存在"},
        {"clClose", "关闭(&X)"},
        {"enUnconnGFooter", "没有群组表尾er for"},   // the table's texts stand as it gives them
        {"prDupl", "重复的名称"},
        {"obReport", "报表对象"},
        {"obRepPage", "报表页面"},           // the pages' type captions
        {"obDlgPage", "对话框表单"},
        {"dupSimpl", "Simplex"},             // in the language the table gives it in
        {"Invalid password", "Invalid password"},   // not loaded: the name itself
        {"!Unknown", "Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r->Get(c.name), c.text) << c.name;
    EXPECT_TRUE(r->Contains("MBERROR"));
    EXPECT_FALSE(r->Contains("Invalid password"));
    EXPECT_EQ(GetResourceString(2), "取消");
    EXPECT_EQ(GetResourceString(5000), "5000");
    // The engine's messages come from the table.
    EXPECT_EQ(SLangNotFound, "找不到 '%s' 语言");
    EXPECT_EQ(SClassError, "类(Class) %s 没有预设的属性");
}

TEST(ReportResources, DocumentsAddAndReplaceEntries)
{
    MessageScope scope;
    TrptResources r;
    r.AddXML(U8(u8"<?xml version=\"1.0\"?><Resources CodePage=\"936\">"
                u8"<StrRes Name=\"clNoPrinters\" Text=\"没有打印机\"/>"
                u8"<StrRes Name=\"quote\" Text=\"say &#38;#34;hi&#38;#34;\"/>"
                u8"<Other Name=\"x\" Text=\"y\"/>"
                u8"<StrRes Name=\"SIdUndeclared\" Text=\"未知: \"/>"
                u8"<StrRes Name=\"clNoPrinters\" Text=\"无打印机\"/></Resources>"));
    EXPECT_EQ(r.Get("clNoPrinters"), "无打印机");   // later entries replace earlier ones
    EXPECT_EQ(r.Get("quote"), "say \"hi\"");           // unescaped twice
    EXPECT_EQ(r.Get("x"), "x");
    EXPECT_EQ(r.GetResourceCodePage(), 936u);
    EXPECT_EQ(SIdUndeclared, "未知: ");
    // Messages a document does not name fall back to their names.
    EXPECT_EQ(SClassError, "SClassError");

    r.Add("plain", "文字");
    EXPECT_EQ(r.Get("PLAIN"), "文字");
}

// A document in a code page the texts cannot be read in is refused before it changes
// anything; the code pages the platform converts are taken.
TEST(ReportResources, ADocumentInACodePageThatCannotBeReadIsRefused)
{
    MessageScope scope;
    const struct {
        const char* codePage;
        bool taken;
    } cases[] = {{"12345", false}, {"-5", false}, {"abc", false}, {"0", true}, {"936", true}, {"65001", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        TrptResources r;
        const String document = String("<?xml version=\"1.0\"?><Resources CodePage=\"") + c.codePage +
                                "\"><StrRes Name=\"clNoPrinters\" Text=\"none\"/></Resources>";
        if (c.taken) {
            r.AddXML(document);
            EXPECT_EQ(r.Get("clNoPrinters"), "none");
        } else {
            const String before = r.Get("1");
            const Cardinal codePage = r.GetResourceCodePage();
            EXPECT_THROW(r.AddXML(document), EConvertError);
            EXPECT_EQ(r.Get("1"), before);
            EXPECT_FALSE(before.empty());
            EXPECT_EQ(r.GetResourceCodePage(), codePage);
        }
    }
}

TEST(ReportResources, AnotherRootAddsNothingButCopiesTheMessages)
{
    MessageScope scope;
    TrptResources r;
    r.AddXML("<?xml version=\"1.0\"?><resources CodePage=\"936\">"
             "<StrRes Name=\"SIdUndeclared\" Text=\"x\"/></resources>");
    EXPECT_EQ(r.Get("SIdUndeclared"), "SIdUndeclared");
    EXPECT_EQ(SIdUndeclared, "SIdUndeclared");
    EXPECT_THROW(r.AddXML("<?xml version=\"1.0\"?><Resources/>"), EConvertError);
    r.LoadFromFile("/no/such/file.rrc");   // nothing happens
}
