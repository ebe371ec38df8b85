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

// How the user closes the setup dialog after typing a text.
enum class Closing { Ok, ApplyThenCancel, Cancel };

// Answers the next setup dialog: types a text, then closes it as asked.
void AnswerSetupDialog(Closing How)
{
    plat::test::AnswerNextDialog([How](TCustomForm* form) {
        auto* dialog = dynamic_cast<TEANSetupFmt*>(form);
        ASSERT_NE(dialog, nullptr);
        dialog->EANMEMO->SetText("2000123012346");
        if (How == Closing::ApplyThenCancel) plat::test::Click(dialog->BitBtn6);
        plat::test::Click(How == Closing::Ok ? dialog->BitBtn7 : dialog->BitBtn4);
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

// Apply changes the control while the dialog is open: the editors report a change after
// the dialog whatever closed it, so a change applied and then cancelled is not lost;
// Execute answers true for any tag.
TEST_F(BarcodeEditors, EditAlwaysReportsAChange)
{
    struct Case {
        Closing how;
        bool viaMenu;
        bool textChanged;
    } cases[] = {
        {Closing::Ok, false, true},
        {Closing::Ok, true, true},
        {Closing::ApplyThenCancel, false, true},
        {Closing::ApplyThenCancel, true, true},
        {Closing::Cancel, false, false},
        {Closing::Cancel, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.how) << " menu " << c.viaMenu);
        object->GetBarcode()->SetBarCode("9771210107001");
        AnswerSetupDialog(c.how);
        auto editor = ComponentEditor();
        EXPECT_TRUE(c.viaMenu ? editor->Execute(1, false) : editor->Edit());
        EXPECT_EQ(object->GetBarcode()->GetBarCode(), c.textChanged ? "2000123012346" : "9771210107001");
    }
    // No other menu item exists: nothing opens.
    EXPECT_TRUE(ComponentEditor()->Execute(2, true));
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
    for (const Closing how : {Closing::Cancel, Closing::ApplyThenCancel, Closing::Ok}) {
        sample.barcode->SetBarCode("9771210107001");
        AnswerSetupDialog(how);
        EXPECT_TRUE(editor->Edit()) << int(how);
        EXPECT_EQ(sample.barcode->GetBarCode(), how == Closing::Cancel ? "9771210107001" : "2000123012346") << int(how);
    }
}
