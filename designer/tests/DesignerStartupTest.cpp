// What the designer adds to the report runtime, and its shut-down takes back: the string
// table, the property descriptions and the pencil cursor.
#include "designer/DesignerResources.h"
#include "platform/core/Strings.h"
#include "platform/rtti/Modules.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptRegistry.h"
#include "report/rptMemoView.h"
#include "report/rptResources.h"
#include "designer/window/rptDesignerForm.h"

#include <algorithm>
#include <iterator>
#include <set>

#include <gtest/gtest.h>

void InitializeDesigner();
void FinalizeDesigner();

TEST(DesignerStartup, StringsAndThePencilCursor)
{
    plat::test::PlatformScope platform;
    EXPECT_EQ(GetResources()->Get("prInvProp"), "无效属性值");
    EXPECT_EQ(Screen->GetCursors(crPencil), LoadCursor(HInstance, "RPTPENCIL"));
    EXPECT_NE(Screen->GetCursors(crPencil), Screen->GetCursors(crDefault));
    EXPECT_EQ(rptDesignerClassRef.Class, TrptDesignerForm::StaticClass());

    FinalizeDesigner();
    EXPECT_EQ(Screen->GetCursors(crPencil), Screen->GetCursors(crDefault));
    EXPECT_FALSE(rptDesignerClassRef);
    InitializeDesigner();
    EXPECT_EQ(Screen->GetCursors(crPencil), LoadCursor(HInstance, "RPTPENCIL"));
    EXPECT_EQ(rptDesignerClassRef.Class, TrptDesignerForm::StaticClass());
}

namespace {

// The object registry's entries of the designer's own classes and categories: class (or
// category), flags, category and picture.
std::vector<String> ObjectEntries()
{
    std::vector<String> entries;
    TrptObjectCollection* objects = GetObjectRegistry();
    for (Integer i = 0; i < objects->GetCount(); ++i) {
        const TrptObjectItem* item = objects->GetItem(i);
        const String entry = (item->ObjectClass ? String(item->ObjectClass->Name) : String("-")) + " " +
                             IntToStr(item->Flags) + " " + item->Category + " " + IntToStr(item->ImageIndex);
        for (const char* prefix : {"TrptMemoView ", "TrptLineView ", "TrptShapeView ", "TrptPictureView ",
                                   "TrptSubreport ", "TrptSysMemoView ", "- 0 Draw ", "- 0 Other "})
            if (entry.rfind(prefix, 0) == 0) entries.push_back(entry);
    }
    return entries;
}

} // namespace

// The designer's shut-down takes its palette entries out again; a stop and start of the
// system (the report library's registries made anew) gives the designer its entries and
// editors back, each once.
TEST(DesignerStartup, AStopAndStartGivesTheRegistriesBackAndTheShutDownTakesThemOut)
{
    plat::test::PlatformScope platform;
    // The entries of some of the designer's property editors (tests may add their own).
    auto designerEditors = [] {
        std::vector<String> found;
        TrptPropertyEditorCollection* registry = GetPropertyEditorRegistry();
        for (Integer i = 0; i < registry->GetCount(); ++i) {
            const TClass editor = registry->GetItem(i)->EditorClass;
            for (const char* name : {"TrptNameProperty", "TrptLocSizeXProperty", "TrptLocSizeYProperty",
                                     "TrptColorProperty", "TrptFontProperty", "TrptEventProperty"})
                if (editor && String(editor->Name) == name) found.push_back(String(name) + " " + registry->GetItem(i)->PropertyName);
        }
        return found;
    };
    auto memoEditor = [] {
        TrptMemoView memo(nullptr);
        std::unique_ptr<TrptComponentEditor> editor(GetComponentEditorRegistry()->GetComponentEditor(&memo, nullptr, nullptr));
        return editor ? String(editor->ClassName()) : String();
    };
    const std::vector<String> before = ObjectEntries();
    const std::vector<String> editors = designerEditors();
    ASSERT_EQ(before.size(), 16u);
    ASSERT_FALSE(editors.empty());
    EXPECT_EQ(memoEditor(), "TrptMemoEditor");

    FinalizeDesigner();
    EXPECT_TRUE(ObjectEntries().empty());
    InitializeDesigner();
    EXPECT_EQ(ObjectEntries(), before);
    EXPECT_EQ(designerEditors(), editors);

    plat::StopModules();
    plat::StartModules();
    EXPECT_EQ(ObjectEntries(), before);
    EXPECT_EQ(designerEditors(), editors);
    EXPECT_EQ(memoEditor(), "TrptMemoEditor");
    EXPECT_GE(GetPropertyEditorRegistry()->EventEditorIndex, 0);
}

namespace {

// The names of a resource document, in order.
std::vector<String> NamesOf(const String& Document)
{
    std::vector<String> names;
    const String tag = "<StrRes Name=\"";
    for (size_t at = Document.find(tag); at != String::npos; at = Document.find(tag, at + 1)) {
        const size_t start = at + tag.size();
        names.push_back(Document.substr(start, Document.find('"', start) - start));
    }
    return names;
}

bool IsNumber(const String& Name)
{
    return !Name.empty() && Name.find_first_not_of("0123456789") == String::npos;
}

} // namespace

TEST(DesignerStartup, TheStringTableByGroupsAndNames)
{
    plat::test::PlatformScope platform;
    const std::vector<String> names = NamesOf(plat::DesignerResourceDocument());
    // 842 texts, and besides them the caption of the data tree's sort check box and the
    // texts the editor dialogs, the name row, the connections dialog, a failed save and a
    // language file that does not load add (the refusals of typed numbers and of page
    // sizes are the report library's).
    const char* const added[] = {"6004",           "dbNotAssigned",  "piUnshown",  "dsNameEmpty",
                                 "dsNameInvalid",  "dsConnNoName",   "dsConnDuplicate", "dsConnNotSaved",
                                 "dsCantSave",     "dsCantLoadLanguage"};
    EXPECT_EQ(names.size(), 842u + std::size(added));
    for (const char* name : added)
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    std::set<String> unique;
    for (const String& n : names) unique.insert(AnsiUpperCase(n));
    EXPECT_EQ(unique.size(), names.size());

    // The numbered texts come first, in order, each in one of the groups.
    const std::pair<Integer, Integer> groups[] = {
        {2000, 2000}, {2100, 2106}, {2200, 2200}, {2300, 2478}, {2600, 2603}, {2700, 2727}, {2800, 2800},
        {2900, 2910}, {3000, 3032}, {3100, 3101}, {3200, 3207}, {3300, 3310}, {3400, 3403}, {3500, 3511},
        {3600, 3605}, {3700, 3700}, {3800, 3805}, {3900, 3907}, {4000, 4004}, {4100, 4126}, {4200, 4213},
        {4300, 4330}, {4400, 4401}, {4500, 4504}, {4600, 4610}, {4700, 4728}, {4800, 4800}, {4900, 4901},
        {5000, 5001}, {5100, 5108}, {5200, 5215}, {5300, 5303}, {5400, 5403}, {5500, 5502}, {5600, 5636},
        {5700, 5714}, {5800, 5802}, {5900, 5903}, {6000, 6004}};
    Integer numbered = 0, last = 0;
    for (const String& n : names) {
        if (!IsNumber(n)) break;
        const Integer id = StrToInt(n);
        EXPECT_GT(id, last) << n;
        last = id;
        EXPECT_TRUE(std::any_of(std::begin(groups), std::end(groups),
                                [id](auto g) { return id >= g.first && id <= g.second; }))
            << n;
        ++numbered;
    }
    EXPECT_EQ(numbered, 540);
    EXPECT_EQ(std::count_if(names.begin(), names.end(), IsNumber), 540);
    // The whole window group is there.
    for (Integer id = 2300; id <= 2478; ++id)
        EXPECT_TRUE(unique.count(IntToStr(id))) << id;

    const std::vector<String> hints = NamesOf(plat::InspectorHintDocument());
    EXPECT_EQ(hints.size(), 267u);
    EXPECT_TRUE(std::all_of(hints.begin(), hints.end(), [](const String& h) { return h.rfind("prop", 0) == 0; }));
    EXPECT_EQ(std::count_if(hints.begin(), hints.end(), [](const String& h) { return h.find('.') != String::npos; }),
              22);
}

// The texts the user reads are in the interface's language: every text of the string
// table and of the property descriptions holds Chinese, save those that are not words of
// a language (format samples and patterns, system variables, printer pitches, names) and
// those the system gives in English (a hint, three menu items, the wizard's fields tab and
// the file filters).
TEST(DesignerStartup, NoTextIsEnglishAlone)
{
    plat::test::PlatformScope platform;
    const std::set<String> notWords = {"2469", "2470", "4900", "obBand", "vt1", "vt2", "vt3", "vt4", "vt5", "vt6",
                                       "2369", "2465", "2466", "2471", "2472", "2473", "dsRepFilter", "bvKeepChild",
                                       "5602"};
    auto hasChinese = [](const String& Text) {
        return std::any_of(Text.begin(), Text.end(), [](char c) { return Byte(c) >= 0x80; });
    };
    auto hasWord = [](const String& Text) {
        Integer run = 0;
        for (char c : Text) {
            run = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? run + 1 : 0;
            if (run >= 3) return true;
        }
        return false;
    };
    for (const String& document : {plat::DesignerResourceDocument(), plat::InspectorHintDocument()})
        for (const String& name : NamesOf(document)) {
            if (notWords.count(name) || name.rfind("fk", 0) == 0) continue;
            const String text = GetResources()->Get(name);
            EXPECT_TRUE(hasChinese(text) || !hasWord(text)) << name << ": " << text;
        }
    // The report library's duplex entry stands in the language its table gives it in.
    EXPECT_EQ(GetResources()->Get("dupSimpl"), "Simplex");
}

TEST(DesignerStartup, TextsAsTheResourcesGiveThem)
{
    plat::test::PlatformScope platform;
    const std::pair<const char*, const char*> cases[] = {
        {"2000", "对象查看器"},
        {"2378", "文件(&F)"},
        {"2403", "关于 ZeraVurudi..."},
        // The system gives these in English.
        {"2369", "Fit to Grid"},
        {"2465", "SuperScript"},
        {"2466", "SubScript"},
        {"bvKeepChild", "Keep Child Together"},
        {"2471", "Report (*.ru3)|*.ru3"},
        {"dsRepFilter", "Report (*.ru3)|*.ru3"},
        {"2472", "Pascal files (*.pas)|*.pas|C++ files (*.cpp)|*.cpp|JavaScript files (*.js)|*.js|Basic files "
                 "(*.vb)|*.vb|All files|*.*"},
        {"2473", "Pascal files (*.pas)|*.pas|C++ files (*.cpp)|*.cpp|JavaScript files (*.js)|*.js|Basic files "
                 "(*.vb)|*.vb|All files|*.*"},
        {"2475", "语言"},
        {"2478", "添加子band"},            // kept untranslated: the mark is removed
        {"6001", "基本和继承的报表有重复的对象。该怎么办?"},
        {"oiProp", "属性"},
        {"oiEvent", "事件"},
        {"dsSaveChangesTo", "保存修改至 "},
        {"dsTextNotFound", "文本 '%s' 找不到"},
        {"dtNoData1", "请用报表菜单的\"数据...\"命令加入数据集"},
        {"fkDateTime7", "02:14am, November 28, 2002;hh:mm am/pm, mmmm dd, yyyy"},
        {"prInvProp", "无效属性值"},
        {"propActive", "设置是否打开数据库(DataSet)。"},
        {"propActive.TrptHighlight", "是否启动高亮功能。"},
        {"propColor.TFont", "文本的颜色。"},
        {"propHightQuality", "是否以高品质显示图片。"},
        {"propShowHint", "预览时是否显示提示。"},
        {"5602", "Fields"},             // the wizard's fields tab is captioned in English
    };
    for (auto [name, text] : cases)
        EXPECT_EQ(GetResources()->Get(name), text) << name;
    // The runtime's own dialogs find the designer's texts.
    EXPECT_EQ(GetResourceStringOr(6002, "x"), "删除重复对象");
    EXPECT_EQ(GetResourceString(5001), "请输入密码:");
}
