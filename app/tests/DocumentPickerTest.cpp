// The document picker on the demo database: which documents it lists, the current
// document's label and lines, the search, its keys and a failing statement.
#include "SaleScreenFixture.h"

#include "app/UnitOfPubDB.h"
#include "app/UnitOfPubFunc.h"
#include "app/UnitOfSelectDanCode.h"

#include "controls/UiEdit.h"
#include "controls/UiLabel.h"
#include "dbgrid/GDDBGrid.h"
#include "grid/base/GDColumns.h"
#include "grid/control/GDGrid.h"
#include "platform/core/DateTime.h"
#include "platform/data/ADODB.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace apptest;
namespace pt = plat::test;

// Gives each test a demo database with a few known documents and a clock standing on their day.
// Tests open the picker through Pick, which runs their steps while the dialog is modal and keeps
// the chosen number after the dialog is gone.
class DocumentPicker : public ::testing::Test {
protected:
    // The picker selects by terminal, day and flag, so each document outside the expected list
    // differs in one of these. The times sit on the edges of the day: 00:00:00 and 23:59:59 belong
    // to it, one second earlier or later does not.
    void SetUp() override
    {
        ApplicationState.PosCode = "POS01";
        // Today's documents of this terminal, one of another terminal, and documents of
        // the days before and after.
        Document("POS0120240302" "0001", "POS01", "2024-03-02 00:00:00", 1, "001");
        Document("POS0120240302" "0002", "POS01", "2024-03-02 23:59:59", 1, "002");
        // Same terminal and day, but flag 0, so only a picker opened with that flag lists it.
        Document("POS0120240302" "0003", "POS01", "2024-03-02 10:30:00", 0, "001");
        // Only the terminal keeps this one out of the list.
        Document("POS0220240302" "0001", "POS02", "2024-03-02 09:00:00", 1, "001");
        Document("POS0120240301" "0009", "POS01", "2024-03-01 23:59:59", 1, "001");
        Document("POS0120240303" "0001", "POS01", "2024-03-03 00:00:00", 1, "001");
        // The two lines of document 0001 add up to a quantity of 3 and an amount of 2.30 + 3.50 =
        // 5.80, which the strip below the lines must show.
        Line("POS0120240302" "0001", "8412340000374", "Arroz largo 1kg", 1.15, 2);
        Line("POS0120240302" "0001", "99999999", "Arreglo floral", 3.5, 1);
        Line("POS0120240302" "0002", "6912340001118", "Leche entera 1L", 0.89, 6);
    }
    void TearDown() override
    {
        // An answer left over from a failed test would otherwise be given to the next test's first
        // dialog.
        pt::ClearAnswers();
        // The terminal code and other settings are global and would carry over into later tests.
        ApplicationState = TApplicationState{};
    }
    // Count and amounts are the same for each document, 3 and 7.5, so two listed documents sum to
    // 6 and 15.00.
    static void Document(const String& dan, const String& pos, const String& date, Integer flag, const String& man)
    {
        // The values follow the placeholders, terminal before number, and not the order of the
        // parameters.
        ExecuteSQL(FormatSQL("Insert Into KV_SALE_MAIN(SSalePOS,SSaleDan,SSaleDate,SSaleCount,SSaleMoney,SSaleZheKou,"
                             "SSaleZheMoney,SSaleMan,SDanFlag) Values('%s','%s','%s',3,7.5,0,7.5,'%s',%d)",
                             {pos, dan, date, man, flag}));
    }
    // There is no discount, so the total and the discounted amount are both price times quantity.
    static void Line(const String& dan, const String& barcode, const String& name, Double price, Integer qty)
    {
        ExecuteSQL(FormatSQL("Insert Into KV_SALE_TABLE(DSaleDan,DBarcode,DGoodName,DSalePrice,DSaleCount,DTotal,"
                             "DZheKou,DZheMoney) Values('%s','%s','%s',%.2f,%d,%.2f,0,%.2f)",
                             {dan, barcode, name, price, qty, price * qty, price * qty}));
    }

    // Shows the picker with the flag; steps run while it is shown and must end it.
    Integer Pick(Integer flag, const std::function<void(TFormOfSelectDanCode*)>& steps)
    {
        auto picker = std::make_unique<TFormOfSelectDanCode>(Application);
        picker->Flag = flag;
        TFormOfSelectDanCode* d = picker.get();
        // ShowModal does not return until the dialog ends, so the steps have to be queued before
        // it is called.
        pt::AnswerNextDialog([&](TCustomForm*) { steps(d); });
        const Integer result = picker->ShowModal();
        // Copied out here because the picker is destroyed on return.
        chosen = picker->ChosenNumber;
        return result;
    }

    // The line grid as barcode and quantity of each row.
    static std::vector<std::pair<String, String>> Lines(TFormOfSelectDanCode* d)
    {
        // Grid rows and columns count from 1; column 1 holds the barcode and column 3 the
        // quantity.
        std::vector<std::pair<String, String>> rows;
        for (Integer r = 1; r <= d->gdGrid3->GetRows(); ++r)
            rows.emplace_back(VarToStr(d->gdGrid3->ReadCellValue(1, r)), VarToStr(d->gdGrid3->ReadCellValue(3, r)));
        return rows;
    }

    // Declared before the directory, so the clock is already fixed when the database is created
    // and stays so until the directory is gone.
    pt::PlatformScope platform{EncodeDate(2024, 3, 2) + EncodeTime(10, 0, 0, 0)};
    DemoAppDir dir;
    String chosen;
};

using LineRows = std::vector<std::pair<String, String>>;

// The modal result is 2 when the picker is left without a choice, by Escape or by its picture, and
// the chosen number stays empty.
TEST_F(DocumentPicker, ListsTodaysDocumentsOfThisTerminalWithTheFlag)
{
    EXPECT_EQ(Pick(1,
                   [](TFormOfSelectDanCode* d) {
                       EXPECT_EQ(ListedDocuments(d), (std::vector<String>{"POS0120240302" "0001", "POS0120240302" "0002"}));
                       EXPECT_TRUE(d->UiEdit13->Focused());
                       pt::PressKey(VK_ESCAPE);
                   }),
              2);
    EXPECT_EQ(chosen, "");
    EXPECT_EQ(Pick(0,
                   [](TFormOfSelectDanCode* d) {
                       EXPECT_EQ(ListedDocuments(d), std::vector<String>{"POS0120240302" "0003"});
                       pt::Click(dynamic_cast<TControl*>(d->FindComponent("Image4")));
                   }),
              2);
}

TEST_F(DocumentPicker, TheListsCarryTheirHeadingsAndTheStripFollows)
{
    Pick(1, [](TFormOfSelectDanCode* d) {
        TgdDBGrid* list = d->gdDBGrid1;
        ASSERT_EQ(list->GetCols(), 8);
        ASSERT_EQ(d->gdGrid2->GetCols(), 8);
        const char* headings[] = {"F", "   销售单号   ", "     销售时间     ", " 销售数量 ", "销售金额", "折扣", "折扣金额",
                                  "销售人员"};
        for (Integer c = 1; c <= 8; ++c) {
            SCOPED_TRACE(c);
            TgdCol* col = list->GetCol(Variant(c));
            // Columns count from 1 but the array from 0. The first column is part of the list and
            // its strip, yet hidden in both.
            EXPECT_EQ(col->GetHeading(), headings[c - 1]);
            EXPECT_EQ(col->GetVisible(), c != 1);
            EXPECT_EQ(d->gdGrid2->GetCol(Variant(c))->GetVisible(), c != 1);
            // Equal widths keep each sum directly below the column it belongs to.
            EXPECT_EQ(d->gdGrid2->GetCol(Variant(c))->GetWidth(), col->GetWidth());
        }
        // The heading has six blanks and four characters of two bytes each.
        EXPECT_EQ(list->GetCol(Variant(2))->GetWidth(), 140);   // 14 bytes, ten pixels each
        EXPECT_EQ(d->gdGrid2->GetCol(Variant(2))->GetHeading(), "合    计");
        ASSERT_EQ(d->gdGrid3->GetCols(), 7);
        EXPECT_EQ(d->gdGrid3->GetCol(Variant(2))->GetHeading(), "     商品名称     ");
        // By the same rule as above, ten blanks and four two-byte characters make 18 bytes, or 180
        // pixels.
        EXPECT_EQ(d->gdGrid1->GetCol(Variant(2))->GetWidth(), 180);

        // The strips sum the counts and amounts above them, which read from the right.
        const auto stripHeadings = [](TgdGrid* strip) {
            // A strip has its sums in the column headings, so reading the headings reads the sums.
            std::vector<String> texts;
            for (Integer c = 1; c <= strip->GetCols(); ++c)
                texts.push_back(strip->GetCol(Variant(c))->GetHeading());
            return texts;
        };
        // Two documents of 3 pieces and 7.50 each; the discount column is left without a sum.
        EXPECT_EQ(stripHeadings(d->gdGrid2), (std::vector<String>{"", "合    计", "", "6", "15.00", "", "15.00", ""}));
        // Quantities 2 + 1 and amounts 2.30 + 3.50; unit prices and discounts are not summed.
        EXPECT_EQ(stripHeadings(d->gdGrid1), (std::vector<String>{"", "", "3", "", "5.80", "", "5.80"}));
        for (Integer c = 1; c <= 7; ++c) {
            SCOPED_TRACE(c);
            // The comparison works both ways: columns 3 to 7 must be aligned right, and columns 1
            // and 2 must not be.
            EXPECT_EQ(d->gdGrid3->GetCol(Variant(c))->GetHorzAlignment() == htaRight, c >= 3);
            EXPECT_EQ(d->gdGrid1->GetCol(Variant(c))->GetHeadingHorzAlignment() == htaRight, c >= 3);
            if (c >= 4) {
                EXPECT_EQ(d->gdDBGrid1->GetCol(Variant(c))->GetHorzAlignment(), htaRight);
            }
        }
        // The barcode column is wider than its heading asks: the barcode shows whole.
        EXPECT_GT(d->gdGrid3->GetCol(Variant(1))->GetWidth(), d->gdGrid3->GetCellTextWidth(1, 1));
        // The strip has to take over the widened column, or its sums would shift against the
        // lines.
        EXPECT_EQ(d->gdGrid1->GetCol(Variant(1))->GetWidth(), d->gdGrid3->GetCol(Variant(1))->GetWidth());
        pt::PressKey(VK_ESCAPE);
    });
}

// Numbers wider than their column are cut at its edge, on one line.
TEST_F(DocumentPicker, ACellShowsOneLineCutAtItsColumnsEdge)
{
    Pick(1, [](TFormOfSelectDanCode* d) {
        // At 60 pixels neither the document number nor the barcode fits, which forces the cut.
        d->gdDBGrid1->GetCol(Variant(2))->SetWidth(60);
        d->gdGrid3->GetCol(Variant(1))->SetWidth(60);
        // Lets the grids repaint with the new widths before their cells are examined.
        pt::RunUntilIdle();
        const TRect number = d->gdDBGrid1->CellBounds(2, 1);
        const TRect barcode = d->gdGrid3->CellBounds(1, 1);
        // An empty rectangle would mean the cell is not visible, and there would be nothing to
        // judge.
        ASSERT_FALSE(IsRectEmpty(number));
        ASSERT_FALSE(IsRectEmpty(barcode));
        EXPECT_TRUE(ShowsOneLine(d->gdDBGrid1, d->gdDBGrid1->GetFont(), number));
        EXPECT_TRUE(ShowsOneLine(d->gdGrid3, d->gdGrid3->GetFont(), barcode));
        pt::PressKey(VK_ESCAPE);
    });
}

TEST_F(DocumentPicker, TheCurrentDocumentShowsItsLabelAndLines)
{
    Pick(1, [](TFormOfSelectDanCode* d) {
        // The label joins number, terminal and cashier of the current document.
        EXPECT_EQ(d->Label2->GetCaption(), "【POS0120240302" "0001  POS01  001】");
        EXPECT_EQ(Lines(d), (LineRows{{"8412340000374", "2"}, {"99999999", "1"}}));
        EXPECT_EQ(VarToStr(d->gdGrid3->ReadCellValue(2, 2)), "Arreglo floral");
        // Amounts show as "0.00", without a currency sign, counts and discounts whole, in
        // both lists.
        EXPECT_EQ(VarToStr(d->gdGrid3->ReadCellValue(4, 1)), "1.15");
        // Two pieces at 1.15.
        EXPECT_EQ(VarToStr(d->gdGrid3->ReadCellValue(5, 1)), "2.30");
        EXPECT_EQ(VarToStr(d->gdGrid3->ReadCellValue(6, 1)), "0");
        // The display text is checked instead of the stored value: the count 3 and discount 0 stay
        // whole, while 7.5 becomes "7.50".
        for (const char* field : {"SSaleCount", "SSaleMoney", "SSaleZheKou", "SSaleZheMoney"})
            EXPECT_EQ(d->ADOQuery1->FieldByName(field)->GetDisplayText(),
                      String(field) == "SSaleCount" ? "3" : String(field) == "SSaleZheKou" ? "0" : "7.50")
                << field;

        // Down from the search field moves the list and gives it the focus.
        pt::PressKey(VK_DOWN);
        EXPECT_TRUE(d->gdDBGrid1->Focused());
        EXPECT_EQ(d->Label2->GetCaption(), "【POS0120240302" "0002  POS01  002】");
        EXPECT_EQ(Lines(d), (LineRows{{"6912340001118", "6"}}));
        // In the list, the list's own keys move it.
        pt::PressKey(VK_UP);
        EXPECT_EQ(d->CurrentNumber(), "POS0120240302" "0001");
        // Back on document 0001, whose two lines give the line grid room to move in the next step.
        EXPECT_EQ(Lines(d).size(), 2u);
        // Ctrl moves the line grid instead.
        const Integer line = d->gdGrid3->GetCurrentDataRow();
        pt::PressKeys("Ctrl+Down");
        EXPECT_EQ(d->CurrentNumber(), "POS0120240302" "0001");
        // Compared with the row noted beforehand, so the test does not depend on where the grid
        // starts.
        EXPECT_EQ(d->gdGrid3->GetCurrentDataRow(), line + 1);
        pt::PressKeys("Ctrl+Up");
        EXPECT_EQ(d->gdGrid3->GetCurrentDataRow(), line);

        pt::PressKey(VK_F1);
        EXPECT_TRUE(d->UiEdit13->Focused());
        pt::PressKey(VK_ESCAPE);
    });
}

TEST_F(DocumentPicker, EnterChoosesTheCurrentDocument)
{
    // Down moves to the second document and puts the focus in the list, where Enter chooses. In
    // the search field Enter would run the search instead.
    EXPECT_EQ(Pick(1,
                   [](TFormOfSelectDanCode*) {
                       pt::PressKey(VK_DOWN);
                       pt::PressKey(VK_RETURN);
                   }),
              1);
    EXPECT_EQ(chosen, "POS0120240302" "0002");
}

TEST_F(DocumentPicker, TheSearchNarrowsToNumbersContainingTheText)
{
    // "0002" occurs in one number only, while "20240302" is the day inside both. A percent sign
    // occurs in neither number and still lists both, so it acts as a wildcard.
    struct Case {
        const char* typed;
        std::vector<String> listed;
        const char* cashier;         // of the first document listed
    } cases[] = {
        {"0002", {"POS0120240302" "0002"}, "002"},
        {"20240302", {"POS0120240302" "0001", "POS0120240302" "0002"}, "001"},
        {"O'B", {}, ""},             // a quote is searched for, not a fault
        {"%", {"POS0120240302" "0001", "POS0120240302" "0002"}, "001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Pick(1, [&](TFormOfSelectDanCode* d) {
            // The carriage return is the Enter that starts the search.
            pt::TypeText(String(c.typed) + "\r");
            EXPECT_EQ(ListedDocuments(d), c.listed);
            EXPECT_TRUE(d->gdDBGrid1->Focused());
            EXPECT_EQ(d->UiEdit13->GetText(), c.typed);   // Enter was taken by the search
            if (c.listed.empty()) {
                EXPECT_EQ(d->Label2->GetCaption(), "");
                EXPECT_TRUE(Lines(d).empty());
                pt::PressKey(VK_RETURN);   // nothing to choose: the picker stays
                // With an empty list Enter must not end the dialog, since there would be no number
                // to hand back.
                EXPECT_TRUE(d->GetVisible());
            } else {
                EXPECT_EQ(d->Label2->GetCaption(), "【" + c.listed[0] + "  POS01  " + c.cashier + "】");
            }
            pt::PressKey(VK_ESCAPE);
        });
    }
    // A statement broken by the quote would have shown an error box.
    EXPECT_TRUE(pt::MessageBoxes().empty());
}

TEST_F(DocumentPicker, AFailingStatementSaysSoAndShowsNothing)
{
    // Renaming the table after SetUp has filled it makes the picker's own statement fail while the
    // connection stays good.
    ExecuteSQL("Alter Table KV_SALE_MAIN Rename To KV_SALE_MAIN_GONE");
    auto picker = std::make_unique<TFormOfSelectDanCode>(Application);
    picker->Flag = 1;
    TFormOfSelectDanCode* d = picker.get();
    // Answers are used in the order they are queued: this one goes to the error box, the next one
    // to the picker itself.
    pt::AnswerNextDialog(mrOk);   // the box of the opening, shown before the picker waits
    pt::AnswerNextDialog([d](TCustomForm*) {
        EXPECT_TRUE(ListedDocuments(d).empty());
        EXPECT_EQ(d->Label2->GetCaption(), "");
        // Enter in the search field runs the search again: the same box, the picker stays.
        pt::AnswerNextDialog(mrOk);
        pt::PressKey(VK_RETURN);
        // No answer left over proves that the second box really appeared.
        EXPECT_EQ(pt::PendingAnswers(), 0);
        EXPECT_TRUE(d->GetVisible());
        pt::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(picker->ShowModal(), 2);
    const auto boxes = pt::MessageBoxes();
    // One box from opening the picker and one from repeating the search.
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        // Matching at position 0 means the box starts with the fixed text, and the database's own
        // message follows after the line break.
        EXPECT_EQ(box.text.rfind(String(kQueryFailureText) + "\r", 0), 0u) << box.text;
        EXPECT_NE(box.text.find("no such table"), String::npos) << AnsiToUtf8(box.text);
        EXPECT_EQ(box.caption, "错误信息");
    }
}

TEST_F(DocumentPicker, LinesThatCannotBeReadAreSaidAndNotShownAsNone)
{
    // Only the lines' table is gone. The documents can still be listed, so the label is filled
    // while the line grid stays empty.
    ExecuteSQL("Alter Table KV_SALE_TABLE Rename To KV_SALE_TABLE_GONE");
    pt::AnswerNextDialog(mrOk);   // the box of the first document's lines, as the picker opens
    Pick(1, [](TFormOfSelectDanCode* d) {
        EXPECT_EQ(d->Label2->GetCaption(), "【POS0120240302" "0001  POS01  001】");
        EXPECT_TRUE(Lines(d).empty());
        // No sums for lines that were not read: neither zero nor the last document's.
        for (const Integer col : {3, 5, 7})
            EXPECT_EQ(d->gdGrid1->GetCol(Variant(col))->GetHeading(), "") << col;
        // The next document's lines fail the same way, and are said again.
        pt::AnswerNextDialog(mrOk);
        pt::PressKey(VK_DOWN);
        EXPECT_EQ(pt::PendingAnswers(), 0);
        // The label moves on to the second document even though its lines could not be read.
        EXPECT_EQ(d->Label2->GetCaption(), "【POS0120240302" "0002  POS01  002】");
        EXPECT_TRUE(Lines(d).empty());
        pt::PressKey(VK_ESCAPE);
    });
    const auto boxes = pt::MessageBoxes();
    // One box for each document that became current.
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.text.rfind(String(kQueryFailureText) + "\r", 0), 0u) << box.text;
        EXPECT_NE(box.text.find("no such table"), String::npos) << AnsiToUtf8(box.text);
        EXPECT_EQ(box.caption, "错误信息");
    }
}

} // namespace
