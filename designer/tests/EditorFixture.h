// The editor dialogs' test bench: a report with a page, two datasets (Sales, a database
// dataset, and Items, a user dataset) and a master band, and a designer playing the
// designer window's part: its units, its modified state, the script code and where it was
// shown, and an expression editor that answers what the test tells it.
#pragma once

#include "platform/core/StringList.h"
#include "platform/testmain/TempDir.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptDesign.h"

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

class TCommonDialog;
class TCustomComboBox;
class TCustomListBox;
class TrptBand;
class TrptDataBand;
class TrptDataSet;
class TrptReportPage;

namespace edtest {

class THarnessDesigner : public TrptCustomDesigner {
public:
    explicit THarnessDesigner(TrptReport* Report) : TrptCustomDesigner(nullptr, Report, false) {}

    void SetModified(bool Value) override
    {
        TrptCustomDesigner::SetModified(Value);
        if (Value) ++ModifiedCount;
    }
    TStrings* GetCode() override { return &Code; }
    // Records where the code was shown.
    void ShowCode(Integer LineIndex, Integer Column) override
    {
        TrptCustomDesigner::ShowCode(LineIndex, Column);
        ShownCodeLine = LineIndex;
        ShownCodeColumn = Column;
    }
    // Answers with the next of ExpressionAnswers (empty when they are used up).
    String EditExpression(const String& Expr) override;
    void ResetSelection() override;
    void ReloadPages(Integer) override {}
    void ReloadReport() override {}
    void UpdateDataTree() override {}
    void UpdatePage() override {}
    // The page shown, with its objects as the window lists them.
    void ShowPage(TrptPage* Page);

    TStringList Code;
    Integer ShownCodeLine = -1;
    Integer ShownCodeColumn = -1;
    std::vector<String> ExpressionAnswers;
    std::vector<String> EditedExpressions;
    Integer ModifiedCount = 0;
};

class EditorTest : public testing::Test {
protected:
    EditorTest();
    ~EditorTest() override;

    // Shows Dialog modally; Work acts on it before the button with Result is pressed
    // (mrNone: Work closes it). Returns the modal result.
    template <class F>
    TModalResult Run(F* Dialog, std::function<void(F*)> Work, TModalResult Result = mrOk)
    {
        plat::test::AnswerNextDialog([Dialog, Work, Result](TCustomForm*) {
            if (Work) Work(Dialog);
            if (Result != mrNone) Dialog->SetModalResult(Result);
        });
        return Dialog->ShowModal();
    }

    // Answers the next common dialog (colour, open file ...): Work sets its result and
    // says whether it was confirmed.
    void AnswerCommonDialog(std::function<bool(TCommonDialog*)> Work);
    // Clicks an item of a list box.
    static void ClickItem(TCustomListBox* List, Integer Index);
    // Chooses the item with that text in a drop-down list with the keyboard, as a user
    // steps onto it.
    static void Choose(TCustomComboBox* Combo, const String& Item);

    plat::test::PlatformScope platform;
    plat::test::TempDir temp{"designer-editors"};
    std::unique_ptr<TrptReport> report;
    TrptReportPage* page = nullptr;
    TrptDataBand* masterData = nullptr;
    TrptDataSet* sales = nullptr;
    TrptDataSet* items = nullptr;
    std::unique_ptr<THarnessDesigner> designer;

private:
    std::vector<std::function<bool(TCommonDialog*)>> commonAnswers_;
};

} // namespace edtest
