#include "barcode/rptBkBarcodeEditors.h"

#include "barcode/EANSetupFmt.h"
#include "barcode/rptBkBarcodeObject.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/Menus.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptPages.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using plat::test::PlatformScope;

// A class that holds a barcode control as a published property.
class TlabelSample : public TPersistent {
    TALO_CLASS(TlabelSample, TPersistent)
public:
    TEan* GetBarcode() const { return barcode.get(); }
    std::unique_ptr<TEan> barcode = std::make_unique<TEan>(nullptr);
};

// Answers the next setup dialog: types a text and confirms, or cancels.
void AnswerSetupDialog(bool confirm)
{
    plat::test::AnswerNextDialog([confirm](TCustomForm* form) {
        auto* dialog = dynamic_cast<TEANSetupFmt*>(form);
        ASSERT_NE(dialog, nullptr);
        dialog->EANMEMO->SetText("2000123012346");
        plat::test::Click(confirm ? dialog->BitBtn7 : dialog->BitBtn4);
    });
}

class BarcodeEditors : public testing::Test {
protected:
    PlatformScope platform;
    std::unique_ptr<TrptReport> report = std::make_unique<TrptReport>(nullptr);
    TrptBkBarcodeObject* object;
    BarcodeEditors()
    {
        auto* page = new TrptReportPage(report.get());
        object = new TrptBkBarcodeObject(page);
    }
    std::unique_ptr<TrptComponentEditor> ComponentEditor(TPopupMenu* menu = nullptr)
    {
        return std::unique_ptr<TrptComponentEditor>(
            GetComponentEditorRegistry()->GetComponentEditor(object, nullptr, menu));
    }
};

} // namespace

TEST_F(BarcodeEditors, AreRegisteredForTheObjectAndForBarcodeControlProperties)
{
    TPopupMenu menu(nullptr);
    auto editor = ComponentEditor(&menu);
    ASSERT_NE(dynamic_cast<TrptBkBarcodeEditor*>(editor.get()), nullptr);
    EXPECT_TRUE(editor->HasEditor());
    editor->GetMenuItems();
    EXPECT_EQ(menu.GetItems()->GetCount(), 0);

    TrptPropertyEditorCollection* properties = GetPropertyEditorRegistry();
    const Integer at = properties->FindEditor(plat::ClassTypeOf(TEan::StaticClass()), object, "AnyName");
    ASSERT_GE(at, 0);
    EXPECT_EQ(properties->GetItem(at)->EditorClass, TrptbkBarcodeProperty::StaticClass());
    TrptbkBarcodeProperty property;
    // AttrDialog, AttrSubProperties and AttrReadOnly: the byte 52.
    EXPECT_EQ(property.GetAttributes(), (TrptPropertyAttributes{AttrDialog, AttrSubProperties, AttrReadOnly}));
}

// The component editor reports a change only when the user confirmed the dialog, also
// through its menu command.
TEST_F(BarcodeEditors, EditReportsAChangeOnlyWhenConfirmed)
{
    const String before = object->GetBarcode()->GetBarCode();
    struct Case {
        bool confirm;
        bool viaMenu;
    } cases[] = {{false, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.confirm);
        AnswerSetupDialog(c.confirm);
        auto editor = ComponentEditor();
        const bool changed = c.viaMenu ? editor->Execute(1, false) : editor->Edit();
        EXPECT_EQ(changed, c.confirm);
        EXPECT_EQ(object->GetBarcode()->GetBarCode(), c.confirm ? "2000123012346" : before);
    }
    // No other menu item exists: nothing opens, nothing changed.
    EXPECT_FALSE(ComponentEditor()->Execute(2, true));
    EXPECT_EQ(plat::test::PendingAnswers(), 0);
}

TEST_F(BarcodeEditors, ThePropertyEditorOpensTheHeldControl)
{
    static bool published = false;
    if (!published) {
        plat::Published<TlabelSample>().Property("Barcode", &TlabelSample::GetBarcode);
        published = true;
    }
    TlabelSample sample;
    std::unique_ptr<TrptPropertyEditor> editor(
        TrptPropertyEditor::Create(TrptbkBarcodeProperty::StaticClass(), nullptr));
    editor->Objects.push_back(&sample);
    editor->PropInfos.push_back(GetPropInfo(&sample, "Barcode"));
    EXPECT_EQ(editor->GetValue(), "(TEan)");
    AnswerSetupDialog(false);
    EXPECT_FALSE(editor->Edit());
    AnswerSetupDialog(true);
    EXPECT_TRUE(editor->Edit());
    EXPECT_EQ(sample.barcode->GetBarCode(), "2000123012346");
}
