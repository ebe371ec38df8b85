// The article lookup (F3 and a name with several matches) and the article photo, in the
// lookup dialog and in the photo window (F9).
#include "SaleScreenFixture.h"

#include "app/Statements.h"
#include "app/UnitOfGoodImage.h"
#include "app/UnitOfViewProp.h"

#include "controls/UiStatus.h"
#include "dbgrid/GDDBGrid.h"
#include "platform/core/Format.h"
#include "platform/data/ADODB.h"
#include "platform/gfx/Graphics.h"

#include <algorithm>
#include <functional>

namespace apptest {
// The picture in the lookup's photo panel (defined with the photo tests: the panel and
// grid headers cannot share a source).
TGraphic* ShownPhoto(TFormOfViewProp* d);
}

namespace {

using namespace apptest;
using LineList = std::vector<std::pair<String, String>>;

const char* const kNamesHeadings = "    EAN    |            Articulo            |    Articulo      | Precio |    Fecha    |";

// Adds an article with a fresh price (the clock stands at 2024-03-02).
void AddArticle(const char* code, const char* barcode, const char* second, const char* name)
{
    ExecuteSQL(String("Insert Into KV_GOODLIST(GNeiCode,GBarcode,GFuBarCode,GNameX,GNameC,GNameJian,GRuler,UName,"
                      "GType,GProduct,RTypeCode,SSui,GPrice,GSalePrice,GUpdateTime) Values('") +
               code + "','" + barcode + "','" + second + "','" + SqlEscape(name) +
               "','','','','','','',1,21,1.00,2.50,'2024-03-01 10:00:00')");
}

// The barcodes of the records the dialog lists, sorted; the list stays on its first record.
std::vector<String> Listed(TFormOfViewProp* d)
{
    std::vector<String> codes;
    if (!d->ADOQuery1->GetActive())
        return codes;
    for (d->ADOQuery1->First(); !d->ADOQuery1->Eof(); d->ADOQuery1->Next())
        codes.push_back(d->ADOQuery1->Fields()->GetField(0)->GetAsString());
    d->ADOQuery1->First();
    std::sort(codes.begin(), codes.end());
    return codes;
}

String Status(TFormOfViewProp* d)
{
    return d->UiGlyphStatus1->GetCaption();
}

class ArticleLookup : public SaleScreenTest {
protected:
    // The next modal dialog is the lookup; work runs in it and must close it.
    void InLookup(std::function<void(TFormOfViewProp*)> work)
    {
        pt::AnswerNextDialog([work](TCustomForm* form) {
            auto* d = dynamic_cast<TFormOfViewProp*>(form);
            if (!d) {
                ADD_FAILURE() << "not the lookup dialog: " << form->GetCaption();
                form->SetModalResult(2);
                return;
            }
            work(d);
        });
    }
};

TEST_F(ArticleLookup, F3FindsNamesAndBarcodePrefixesAndEntersTheChoiceAsScanned)
{
    AddArticle("T1", "9990000000011", "", "Clips 123 caja");
    AddArticle("T2", "1234567890128", "", "Vela");
    AddArticle("T3", "9990000000028", "1239999999990", "Hilo");
    AddArticle("T4", "9991230000004", "", "Cinta");   // 123 inside the barcode only
    Open();
    String chosen;
    InLookup([&](TFormOfViewProp* d) {
        EXPECT_EQ(d->FirstSQL, SqlLookupFirst);
        EXPECT_EQ(d->ParamCount, 4);
        ASSERT_EQ(d->gdDBGrid1->GetCols(), 6);
        EXPECT_EQ(d->gdDBGrid1->GetCol(Variant(1))->GetHeading(), "    EAN    ");
        EXPECT_EQ(d->gdDBGrid1->GetCol(Variant(6))->GetHeading(), "    Fecha    ");
        EXPECT_EQ(Status(d), "Record：40");
        // The first record's row is as high as the others (not the height of the grid's
        // row before it was bound).
        EXPECT_EQ(d->gdDBGrid1->GetRowHeights(1), d->gdDBGrid1->GetDefaultRowHeight());
        EXPECT_EQ(d->gdDBGrid1->GetRowHeights(2), d->gdDBGrid1->GetDefaultRowHeight());
        EXPECT_EQ(d->GetActiveControl(), d->UiEdit13);
        // Prices show as "0.00" without a currency sign.
        EXPECT_EQ(d->ADOQuery1->FieldByName("GSalePrice")->GetDisplayText(),
                  FormatFloat("0.00", d->ADOQuery1->FieldByName("GSalePrice")->GetAsFloat()));

        pt::TypeText("123\r");
        EXPECT_EQ(Listed(d), (std::vector<String>{"1234567890128", "9990000000011", "9990000000028"}));
        EXPECT_EQ(Status(d), "Record：3");
        EXPECT_EQ(d->GetActiveControl(), d->UiEdit13);
        EXPECT_EQ(d->UiEdit13->GetSelLength(), 3);

        // Down from the search field goes to the second record and into the list; Enter
        // there chooses it.
        pt::PressKey(VK_DOWN);
        EXPECT_EQ(d->GetActiveControl(), d->gdDBGrid1);
        chosen = d->ADOQuery1->FieldByName("GBarcode")->GetAsString();
        // The record moved to is the selected one.
        EXPECT_EQ(d->gdDBGrid1->GetSelection()->Count(), 1);
        EXPECT_TRUE(d->gdDBGrid1->GetSelection()->IsSelected(Variant(d->ADOQuery1->GetBookmark())));
        pt::PressKey(VK_RETURN);
        EXPECT_EQ(RecordBuffer[1], d->ADOQuery1->FieldByName("GNameX")->GetAsString());
    });
    pt::PressKey(VK_F3);
    EXPECT_EQ(pt::PendingAnswers(), 0);
    ASSERT_FALSE(chosen.empty());
    EXPECT_EQ(SaleLines(), (LineList{{chosen, "1"}}));
    EXPECT_EQ(screen->UiEdit1->GetText(), "");
    EXPECT_EQ(screen->GetActiveControl(), screen->UiEdit1);

    // The same article chosen again raises its line; a cancelled lookup changes nothing.
    InLookup([&](TFormOfViewProp* d) {
        pt::TypeText(chosen + "\r");
        d->gdDBGrid1->SetFocus();
        pt::PressKey(VK_RETURN);
    });
    pt::PressKey(VK_F3);
    InLookup([](TFormOfViewProp*) { pt::PressKey(VK_ESCAPE); });
    pt::PressKey(VK_F3);
    EXPECT_EQ(SaleLines(), (LineList{{chosen, "2"}}));
    EXPECT_EQ(screen->GetActiveControl(), screen->UiEdit1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ArticleLookup, ANameWithSeveralMatchesIsChosenInTheLookup)
{
    Open();
    // Cancelled: nothing added, the name field emptied, back in the barcode field.
    InLookup([&](TFormOfViewProp* d) {
        EXPECT_EQ(d->FirstSQL, SqlArticleNameSearch("Agua"));
        EXPECT_EQ(d->SearchSQL, SqlArticleNameSearchPattern);
        EXPECT_EQ(d->ParamCount, 2);
        EXPECT_EQ(d->HeadingList, kNamesHeadings);
        EXPECT_EQ(d->gdDBGrid1->GetCols(), 5);
        EXPECT_EQ(Listed(d), (std::vector<String>{"8412340002965", "8412340011844"}));
        // The date is shown whole: the last pixels of its cell, on a line not selected,
        // are the cell's background.
        pt::RunUntilIdle();
        const TRect date = d->gdDBGrid1->CellBounds(5, d->gdDBGrid1->GetFixedRowCount() + 2);
        ASSERT_FALSE(IsRectEmpty(date));
        const pt::Picture shown = pt::Snapshot(d->gdDBGrid1);
        const COLORREF background = shown.ColorAt(date.Right - 3, (date.Top + date.Bottom) / 2 + 6);
        Integer inked = 0;
        for (Integer x = date.Right - 6; x < date.Right - 1; ++x)
            for (Integer y = date.Top + 3; y < date.Bottom - 2; ++y)
                inked += shown.ColorAt(x, y) != background;
        EXPECT_EQ(inked, 0) << "the date reaches its column's edge";
        pt::PressKey(VK_ESCAPE);
    });
    Name("Agua");
    EXPECT_EQ(SaleLines(), LineList{});
    EXPECT_EQ(screen->UiEdit2->GetText(), "");
    EXPECT_EQ(screen->GetActiveControl(), screen->UiEdit1);

    // Chosen by Enter on the second record, then by a double click on its row: added,
    // then raised.
    const String offer = "8412340011844";   // "OF. Agua 6 botellas", listed second
    InLookup([](TFormOfViewProp*) {
        pt::PressKey(VK_DOWN);
        pt::PressKey(VK_RETURN);
    });
    Name("Agua");
    InLookup([](TFormOfViewProp* d) {
        const TRect second = d->gdDBGrid1->CellBounds(1, d->gdDBGrid1->GetFixedRowCount() + 2);
        pt::DoubleClick(d->gdDBGrid1, {second.Left + 10, second.Top + 5});
    });
    Name("Agua");
    EXPECT_EQ(SaleLines(), (LineList{{offer, "2"}}));
    EXPECT_EQ(screen->UiEdit2->GetText(), "");
    EXPECT_TRUE(boxes.empty());
}

// The dialog on its own over the demo articles, as F3 opens it.
class LookupDialog : public ::testing::Test {
protected:
    void TearDown() override { pt::ClearAnswers(); }
    Integer Run(std::function<void(TFormOfViewProp*)> work, Integer paramCount = 4,
                const String& first = SqlLookupFirst, Integer selectMode = 1)
    {
        auto* d = new TFormOfViewProp(Application);
        d->HeadingList = "    EAN    |           Articulo            |    Articulo      |    Articulo      | Precio |    Fecha    |";
        d->FirstSQL = first;
        d->SearchSQL = SqlLookupSearchPattern;
        d->ParamCount = paramCount;
        d->SelectMode = selectMode;
        pt::AnswerNextDialog([work](TCustomForm* form) { work(static_cast<TFormOfViewProp*>(form)); });
        const Integer result = d->ShowModal();
        delete d;
        return result;
    }

    pt::PlatformScope platform{EncodeDate(2024, 3, 2) + EncodeTime(10, 0, 0, 0)};
    DemoAppDir dir;
};

TEST_F(LookupDialog, SearchStatementsAndFailingStatements)
{
    // Counts other than 1 to 5 list the first statement again, whatever was typed.
    for (Integer count : {0, 6}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(Run(
                      [](TFormOfViewProp* d) {
                          EXPECT_EQ(d->SearchStatement("Arroz"), SqlLookupFirst);
                          pt::TypeText("Arroz\r");
                          EXPECT_EQ(Status(d), "Record：36");
                          pt::PressKey(VK_ESCAPE);
                      },
                      count),
                  2);
    }
    // The typed text is escaped: a quote neither breaks the statement nor reaches past it.
    ExecuteSQL("Update KV_GOODLIST Set GNameX='Té O''Brien' Where GBarcode='8412340002590'");
    Run([](TFormOfViewProp* d) {
        EXPECT_EQ(d->SearchStatement("O'B"), SqlLookupSearch("O'B"));
        pt::TypeText("O'B\r");
        EXPECT_EQ(Listed(d), std::vector<String>{"8412340002590"});
        pt::PressKey(VK_ESCAPE);
    });
    EXPECT_TRUE(pt::MessageBoxes().empty());
    // A failing first statement leaves the list empty, a failing search empties it; each
    // is said with the database's error, never shown as a list without articles.
    pt::AnswerNextDialog(mrOk);   // the box of the opening, shown before the dialog waits
    Run(
        [](TFormOfViewProp* d) {
            EXPECT_FALSE(d->ADOQuery1->GetActive());
            EXPECT_EQ(d->gdDBGrid1->GetDBRows(), 0);
            pt::PressKey(VK_ESCAPE);
        },
        4, "Select Nothing From NoSuchTable");
    Run([](TFormOfViewProp* d) {
        d->SearchSQL = "Select %s From NoSuchTable";
        d->ParamCount = 1;
        pt::AnswerNextDialog(mrOk);
        pt::TypeText("x\r");
        EXPECT_EQ(pt::PendingAnswers(), 0);
        EXPECT_FALSE(d->ADOQuery1->GetActive());
        EXPECT_EQ(d->gdDBGrid1->GetDBRows(), 0);
        EXPECT_TRUE(d->GetVisible());
        pt::PressKey(VK_ESCAPE);
    });
    const auto boxes = pt::MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        const String said = String(kQueryFailureText) + "\r";
        EXPECT_EQ(box.text.rfind(said, 0), 0u) << AnsiToUtf8(box.text);
        EXPECT_GT(box.text.size(), said.size()) << AnsiToUtf8(box.text);   // the database's error follows
    }
}

TEST_F(LookupDialog, AChoiceWithoutARecordIsNoChoice)
{
    // A search that finds nothing: Enter and a double click in the empty list answer 2 with
    // an empty buffer (the caller keeps what it had).
    for (bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick);
        RecordBuffer.fill("stale");
        EXPECT_EQ(Run([&](TFormOfViewProp* d) {
                      pt::TypeText("zzzz\r");
                      EXPECT_EQ(Status(d), "Record：0");
                      d->gdDBGrid1->SetFocus();
                      if (doubleClick)
                          d->gdDBGrid1DblClick(d->gdDBGrid1);
                      else
                          pt::PressKey(VK_RETURN);
                  }),
                  2);
        EXPECT_EQ(RecordBuffer[0], "");
    }
    // With several rows markable nothing is chosen.
    EXPECT_EQ(Run(
                  [](TFormOfViewProp* d) {
                      EXPECT_EQ(d->gdDBGrid1->GetRowSelectMode(), rsMulti);
                      d->gdDBGrid1->SetFocus();
                      pt::PressKey(VK_RETURN);
                      EXPECT_EQ(d->GetModalResult(), 0);
                      pt::PressKey(VK_ESCAPE);
                  },
                  4, SqlLookupFirst, 0),
              2);
}

TEST_F(LookupDialog, KeysAndMouseOfTheListAndThePhoto)
{
    EXPECT_EQ(Run([](TFormOfViewProp* d) {
                  // F9: the first record (the rice) has a photo.
                  ASSERT_EQ(d->ADOQuery1->FieldByName("GBarcode")->GetAsString(), kRice);
                  pt::PressKey(VK_F9);
                  EXPECT_TRUE(d->PhotoShown());
                  ASSERT_NE(ShownPhoto(d), nullptr);
                  EXPECT_EQ(ShownPhoto(d)->GetWidth(), 48);
                  // Esc hides the photo first; the dialog stays.
                  pt::PressKey(VK_ESCAPE);
                  EXPECT_FALSE(d->PhotoShown());
                  EXPECT_EQ(d->GetModalResult(), 0);
                  // Down from the search field: the next record, the list focused, the photo hidden.
                  pt::PressKey(VK_F9);
                  pt::PressKey(VK_DOWN);
                  EXPECT_FALSE(d->PhotoShown());
                  EXPECT_EQ(d->ADOQuery1->GetRecNo(), 2);
                  EXPECT_EQ(d->GetActiveControl(), d->gdDBGrid1);
                  pt::PressKey(VK_DOWN);   // the list's own key
                  EXPECT_EQ(d->ADOQuery1->GetRecNo(), 3);
                  pt::PressKey(VK_UP);
                  EXPECT_EQ(d->ADOQuery1->GetRecNo(), 2);
                  // A right button on the list shows the photo of the record (none: empty);
                  // another button hides it.
                  const TPoint row{100, d->gdDBGrid1->GetHeadingHeight() + 30};
                  pt::Click(d->gdDBGrid1, row, mbRight);
                  EXPECT_TRUE(d->PhotoShown());
                  EXPECT_TRUE(ShownPhoto(d) == nullptr || ShownPhoto(d)->GetEmpty());
                  pt::Click(d->gdDBGrid1, row, mbLeft);
                  EXPECT_FALSE(d->PhotoShown());
                  // F1: back to the search field with its text selected.
                  d->UiEdit13->SetText("abc");
                  pt::PressKey(VK_F1);
                  EXPECT_EQ(d->GetActiveControl(), d->UiEdit13);
                  EXPECT_EQ(d->UiEdit13->GetSelLength(), 3);
                  pt::PressKey(VK_ESCAPE);
              }),
              2);
}

TEST_F(ArticleLookup, F9ShowsThePhotoOfTheCurrentLine)
{
    Open();
    std::vector<String> asked;
    auto answer = [&] {
        pt::AnswerNextDialog([&](TCustomForm* form) {
            auto* w = dynamic_cast<TFormOfGoodImage*>(form);
            asked.push_back(w ? w->Barcode : "(not the photo window)");
            form->SetModalResult(2);
        });
    };
    answer();
    pt::PressKey(VK_F9);   // an empty sale: the window opens without a picture
    Scan(kRice);
    Scan(kOil);
    pt::PressKey(VK_UP);
    answer();
    pt::PressKey(VK_F9);
    EXPECT_EQ(asked, (std::vector<String>{"", kRice}));
}

} // namespace
