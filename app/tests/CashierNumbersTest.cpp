// Every number a cashier types into the till, read one way or refused in the cashier's
// Spanish: one table of fields × typed texts, each checked where the value ends up (the
// fiscal journal's payment, the stored sale and its lines, the special items the till
// records, the records a picker's search finds) or by the message the cashier is given.
#include "SaleScreenFixture.h"

#include "app/UnitOfCustomList.h"
#include "app/UnitOfFrontPrintSet.h"
#include "app/UnitOfNewInput.h"
#include "app/UnitOfViewProp.h"

#include "controls/UiComboBox.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

namespace {

using namespace apptest;

const char kPenny[] = "2000000000901";    // 0.01: any cash pays it
const char kTenner[] = "2000000000902";   // 10.00: a discount shows in whole cents

// Articles and customers whose names and codes hold the typed texts, so that a search
// finding anything but the typed text as it is shows.
const char* const kLookupArticles[][2] = {
    {"2500000000017", "Tornillo 2,500"}, {"0002500000015", "Tuerca 2.500"}, {"7700000000013", "Arandela 1.234,50"},
    {"2147483647004", "Clavo 10,5"},     {"7700000000020", "Cola 1e3"},
};
const char* const kCustomerNames[] = {"2,500", "2.500", "2500", "0002,50", "1e3", "-5"};

// The article lookup's search field (F3) and the customer picker's name filter (Home)
// search for the text as it is typed: there is no number to read in them. The fiscal
// printer's port (print settings, Ctrl+P) is chosen from its list: typing searches it.
// The held documents' picker (F8) finds the numbers holding the typed text.
enum class Field { Cash, Discount, Price, Quantity, Lookup, Customer, PrintPort, Held };

// The held documents of the day, by the running number that ends their number.
const char* const kHeldNumbers[] = {"0125", "2500"};

const char* FieldName(Field f)
{
    switch (f) {
    case Field::Cash: return "cash";
    case Field::Discount: return "discount";
    case Field::Price: return "price";
    case Field::Lookup: return "article lookup";
    case Field::Customer: return "customer filter";
    case Field::PrintPort: return "printer port";
    case Field::Held: return "held document";
    default: return "quantity";
    }
}

// What a typed text came to: the message the cashier was told (empty when none), and
// where the value ended up (empty when nowhere).
struct Outcome {
    String told;
    String stored;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    return out << "told '" << o.told << "', stored '" << o.stored << "'";
}

class CashierNumbers : public SaleScreenTest {
protected:
    void SetUp() override
    {
        SaleScreenTest::SetUp();
        ApplicationState.SupervisorPassword = "888";
        for (const auto& [code, price] : {std::pair{kPenny, "0.01"}, std::pair{kTenner, "10.00"}})
            ExecuteSQL(String("Insert Into KV_GOODLIST(GNeiCode,GBarcode,GNameX,GSalePrice,GUpdateTime) Values('T','") +
                       code + "','Prueba'," + price + ",'2024-03-01 00:00:00')");
        for (const auto& [code, name] : kLookupArticles)
            ExecuteSQL(String("Insert Into KV_GOODLIST(GNeiCode,GBarcode,GNameX,GSalePrice,GUpdateTime) Values('L','") +
                       code + "','" + name + "',1.00,'2024-03-01 00:00:00')");
        for (const char* name : kCustomerNames)
            ExecuteSQL(String("Insert Into KV_CUSTOMLIST(TNumCode,TName,TStopFlag,TCANDEL,TORderNum) Values('N") + name +
                       "','" + name + "',0,0,0)");
        Open();
        for (const char* number : kHeldNumbers)
            ExecuteSQL("Insert Into KV_SALE_MAIN(SSalePOS,SSaleDan,SSaleDate,SSaleCount,SSaleMoney,SSaleZheKou,"
                       "SSaleZheMoney,SSaleMan,SDanFlag) Values('" +
                       ApplicationState.PosCode + "','" + HeldPrefix() + number +
                       "','2024-03-02 09:00:00',1,1,0,1,'001',1)");
    }

    // Types the text over the field's selection: ASCII as keys, the emoji as an input
    // method delivers it; nothing typed empties the field.
    static void Type(const String& text)
    {
        if (text == kEmoji)
            pt::TypeText(WideString(u"\U0001F600"));
        else if (text.empty())
            pt::PressKey(VK_BACK);
        else
            pt::TypeText(text);
    }

    // The current sale holds one line of the article (a new sale when the last one was
    // paid).
    void SaleOf(const char* code)
    {
        if (LineCount() == 0)
            Scan(code);
        ASSERT_EQ(LineCount(), 1);
    }

    // The fiscal journal's payment of the last ticket.
    String JournalPayment() const
    {
        String payment;
        std::istringstream in(dir.ReadFile("FiscalPrinter.log"));
        for (std::string line; std::getline(in, line);)
            if (const auto at = line.find("Payment("); at != std::string::npos)
                payment = line.substr(at, line.find(") ", at) + 1 - at);
        return payment;
    }
    // What a picker's search found: the names of the field's own records among them
    // (sorted), and "+ others" when it found records of the demo data too.
    static String Found(TDataSet* query, const char* nameColumn, const std::set<String>& own)
    {
        bool others = false;
        std::vector<String> names;
        for (query->First(); !query->Eof(); query->Next())
            if (const String name = query->FieldByName(nameColumn)->GetAsString(); own.count(name))
                names.push_back(name);
            else
                others = true;
        std::sort(names.begin(), names.end());
        String found;
        for (const String& name : names)
            found += (found.empty() ? "" : " | ") + name;
        return others ? found + " + others" : found;
    }
    // A picker is opened with Key; its search field gets the typed text and Enter, and the
    // picker is left with Esc once Seen has told what the search found.
    template <class Picker>
    Outcome Search(Word Key, const String& typed, const std::function<String(Picker*)>& Seen)
    {
        const size_t shown = pt::MessageBoxes().size();
        Outcome o;
        pt::AnswerNextDialog([&](TCustomForm* form) {
            auto* d = dynamic_cast<Picker*>(form);
            ASSERT_NE(d, nullptr);
            pt::PressKey(VK_F1);
            Type(typed);
            pt::PressKey(VK_RETURN);
            o.stored = Seen(d);
            pt::PressKey(VK_ESCAPE);
        });
        pt::PressKey(Key);
        o.told = Told(shown);
        return o;
    }
    // A document number of this terminal and day before its running number.
    static String HeldPrefix() { return ApplicationState.PosCode + "20240302"; }
    static String Last(const String& sql)
    {
        const Rows rows = Query(sql);
        String text;
        for (const String& value : rows.empty() ? std::vector<String>{} : rows[0])
            text += (text.empty() ? "" : " ") + value;
        return text;
    }

    // The checkout: Work types into the dialog; a refusal is answered and the dialog left
    // with Esc, a payment goes through.
    Outcome Checkout(bool refused, const std::function<void(TFormOfJieZhang*)>& Work)
    {
        std::filesystem::remove(dir.Native("FiscalPrinter.log"));
        const size_t shown = pt::MessageBoxes().size();
        pt::AnswerNextDialog([&](TCustomForm* form) {
            auto* d = dynamic_cast<TFormOfJieZhang*>(form);
            ASSERT_NE(d, nullptr);
            if (refused)
                pt::AnswerNextDialog(mrOk);
            Work(d);
            if (refused)
                pt::PressKey(VK_ESCAPE);
        });
        pt::PressKey(VK_F12);
        return {Told(shown), refused ? String() : JournalPayment()};
    }
    // The message the sale's dialogs told since Shown boxes, with their buttons when they
    // are not the cashier's Spanish ones.
    static String Told(size_t Shown)
    {
        const auto boxes = pt::MessageBoxes();
        String told;
        for (size_t i = Shown; i < boxes.size(); ++i) {
            told += boxes[i].text;
            if (boxes[i].buttons != std::vector<String>{"Aceptar"})
                told += " [not the Spanish buttons]";
        }
        return told;
    }

    Outcome Enter(Field f, const String& typed, bool refused)
    {
        switch (f) {
        case Field::Cash:
            SaleOf(kPenny);
            return Checkout(refused, [&](TFormOfJieZhang* d) {
                d->UiNumericEdit2->SetFocus();
                Type(typed);
                pt::PressKey(VK_RETURN);
            });
        case Field::Discount: {
            SaleOf(kTenner);
            Outcome o = Checkout(refused, [&](TFormOfJieZhang* d) {
                d->UiNumericEdit5->SetFocus();
                d->UiNumericEdit5->SelectAll();
                Type(typed);
                if (!refused && d->UiNumericEdit5->GetValue() != 0)
                    Password();
                pt::PressKey(VK_RETURN);   // on to the cash field
                if (!refused)
                    pt::PressKey(VK_RETURN);   // the amount due paid
            });
            if (!refused)
                o.stored = Last("Select SSaleZheKou, SSaleZheMoney From KV_SALE_MAIN Order By SID Desc");
            return o;
        }
        case Field::Price: {
            const size_t shown = pt::MessageBoxes().size();
            pt::AnswerNextDialog(mrYes);
            pt::AnswerNextDialog([&](TCustomForm* form) {
                auto* d = dynamic_cast<TFormOfNewInput*>(form);
                ASSERT_NE(d, nullptr);
                d->UiEdit1->SetFocus();
                pt::TypeText("Arreglo\r");
                if (!refused && typed.rfind('-', 0) == 0)
                    Password();
                if (refused)
                    pt::AnswerNextDialog(mrOk);
                Type(typed);
                pt::PressKey(VK_RETURN);
                if (refused)
                    pt::PressKey(VK_ESCAPE);
            });
            const String before = Last("Select Count(*) From KV_GOOD_FUNEW");
            pt::PressKey(VK_F5);
            // The question before the dialog is the system's own box.
            String told = Told(shown + 1);
            const bool recorded = Last("Select Count(*) From KV_GOOD_FUNEW") != before;
            return {told, recorded ? Last("Select AGPrice From KV_GOOD_FUNEW Order By AGID Desc") : String()};
        }
        case Field::Lookup:
            return Search<TFormOfViewProp>(VK_F3, typed, [](TFormOfViewProp* d) {
                std::set<String> own;
                for (const auto& article : kLookupArticles)
                    own.insert(article[1]);
                return Found(d->ADOQuery1, "GNameX", own);
            });
        case Field::Customer:
            return Search<TFormOfCustomList>(VK_HOME, typed, [](TFormOfCustomList* d) {
                return Found(d->ADOQuery1, "TName", std::set<String>(std::begin(kCustomerNames), std::end(kCustomerNames)));
            });
        case Field::Held: {
            const size_t shown = pt::MessageBoxes().size();
            boxes.clear();
            Box();   // recalling asks first
            Outcome o;
            pt::AnswerNextDialog([&](TCustomForm* form) {
                auto* d = dynamic_cast<TFormOfSelectDanCode*>(form);
                ASSERT_NE(d, nullptr);
                Type(typed);
                pt::PressKey(VK_RETURN);
                for (const String& number : ListedDocuments(d))
                    o.stored += (o.stored.empty() ? "" : " ") + number.substr(HeldPrefix().size());
                pt::PressKey(VK_ESCAPE);
            });
            pt::PressKey(VK_F8);
            o.told = Told(shown);
            return o;
        }
        case Field::PrintPort: {
            WriteSysSet("FISCAL", "Com3", "PDF", "1", "1", "1");
            const size_t shown = pt::MessageBoxes().size();
            pt::AnswerNextDialog([&](TCustomForm* form) {
                auto* d = dynamic_cast<TFormOfFrontPrintSet*>(form);
                ASSERT_NE(d, nullptr);
                d->UiComboBox3->SetFocus();
                Type(typed);
                pt::AnswerNextDialog(mrOk);
                pt::Click(d->UiBitBtn10);
            });
            pt::PressKeys("Ctrl+P");
            const auto shownBoxes = pt::MessageBoxes();
            String told;
            for (size_t i = shown; i < shownBoxes.size(); ++i) {
                told += shownBoxes[i].text + " [";
                for (const String& button : shownBoxes[i].buttons)
                    told += (told.back() == '[' ? "" : "|") + button;
                told += "]";
            }
            return {told, ReadIniValue("FrontPrint2", "PrintCount", "App_Ini\\SysSet.Conf")};
        }
        default: {
            SaleOf(kPenny);
            boxes.clear();
            if (refused)
                Box();
            screen->UiEdit1->SetFocus();
            Type(typed);
            pt::TypeText("+\r");
            Outcome o{boxes.empty() ? String() : boxes[0], String()};
            if (!refused) {
                Checkout(false, [](TFormOfJieZhang*) { pt::PressKey(VK_RETURN); });
                o.stored = Last("Select DSaleCount From KV_SALE_TABLE Order By DID Desc");
            }
            return o;
        }
        }
    }

    static inline const String kEmoji = "(emoji)";
};

TEST_F(CashierNumbers, EveryFieldReadsATypedTextOneWayOrRefusesIt)
{
    const String digits300(300, '9'), shown300 = String(30, '9') + "...";
    const String twoReadings =
        "' puede leerse como 2,5 o como 2500.\rEscriba los decimales tras una coma, sin separador de miles.";
    const String quantityRule = "\rLa cantidad es un número entero de 1 a 9999.";
    const String e = CashierNumbers::kEmoji;
    const String saved = "信息设置成功 [确定]";   // the print settings' own box
    struct Row {
        Field field;
        String typed;
        Outcome outcome;
    };
    const Row rows[] = {
        // Cash on a sale of 0.01: the payment the fiscal journal records.
        {Field::Cash, "2,50", {"", "Payment(\"Efectivo\", 2.50)"}},
        {Field::Cash, "2,500", {"Efectivo: '2,500" + twoReadings, ""}},
        {Field::Cash, "0,500", {"", "Payment(\"Efectivo\", 0.50)"}},
        {Field::Cash, "0,001", {"Check Pay", ""}},   // counts 0.00
        {Field::Cash, "2.500", {"Efectivo: '2.500" + twoReadings, ""}},
        {Field::Cash, "1.234,50", {"", "Payment(\"Efectivo\", 1234.50)"}},
        {Field::Cash, "1,234.50", {"", "Payment(\"Efectivo\", 1234.50)"}},
        {Field::Cash, "10,5", {"", "Payment(\"Efectivo\", 10.50)"}},
        {Field::Cash, "1e3", {"Efectivo: '1e3' no es un número.", ""}},
        {Field::Cash, "-5", {"Check Pay", ""}},
        {Field::Cash, "0", {"Check Pay", ""}},
        {Field::Cash, "", {"", "Payment(\"Efectivo\", 0.01)"}},   // Enter pays the amount due
        {Field::Cash, "0002,50", {"", "Payment(\"Efectivo\", 2.50)"}},
        {Field::Cash, digits300, {"Efectivo: '" + shown300 + "' tiene demasiadas cifras.", ""}},
        {Field::Cash, e, {"", "Payment(\"Efectivo\", 0.01)"}},   // no key for it: the field stays empty
        {Field::Cash, "1e308", {"Efectivo: '1e308' no es un número.", ""}},
        {Field::Cash, "2147483647", {"Efectivo máximo: 999999.99", ""}},
        // A discount in percent on a sale of 10.00: the stored discount and amount due.
        {Field::Discount, "2,50", {"Descuento: '2,50' no es un número entero.", ""}},
        {Field::Discount, "2,500", {"Descuento: '2,500" + twoReadings, ""}},
        {Field::Discount, "0,500", {"Descuento: '0,500' no es un número entero.", ""}},
        {Field::Discount, "0,001", {"Descuento: '0,001' no es un número entero.", ""}},
        {Field::Discount, "2.500", {"Descuento: '2.500" + twoReadings, ""}},
        {Field::Discount, "1.234,50", {"Descuento: '1.234,50' no es un número entero.", ""}},
        {Field::Discount, "1,234.50", {"Descuento: '1,234.50' no es un número entero.", ""}},
        {Field::Discount, "10,5", {"Descuento: '10,5' no es un número entero.", ""}},
        {Field::Discount, "1e3", {"Descuento: '1e3' no es un número.", ""}},
        {Field::Discount, "-5", {"Descuento: de 0 a 100 %", ""}},
        {Field::Discount, "0", {"", "0 10"}},
        {Field::Discount, "", {"", "0 10"}},
        {Field::Discount, "010", {"", "10 9"}},
        {Field::Discount, digits300, {"Descuento: '" + shown300 + "' tiene demasiadas cifras.", ""}},
        {Field::Discount, e, {"", "0 10"}},
        {Field::Discount, "1e308", {"Descuento: '1e308' no es un número.", ""}},
        {Field::Discount, "2147483647", {"Descuento: de 0 a 100 %", ""}},
        // A special item's price: what the till records of the item.
        {Field::Price, "2,50", {"", "2.5"}},
        {Field::Price, "2,500", {"Precio: '2,500" + twoReadings, ""}},
        {Field::Price, "0,500", {"", "0.5"}},
        {Field::Price, "0,001", {"Enter Precio ", ""}},   // counts 0.00: no price
        {Field::Price, "2.500", {"Precio: '2.500" + twoReadings, ""}},
        {Field::Price, "1.234,50", {"", "1234.5"}},
        {Field::Price, "1,234.50", {"", "1234.5"}},
        {Field::Price, "10,5", {"", "10.5"}},
        {Field::Price, "1e3", {"Precio: '1e3' no es un número.", ""}},
        {Field::Price, "-5", {"", "-5"}},   // after the supervisor's password
        {Field::Price, "0", {"Enter Precio ", ""}},
        {Field::Price, "", {"Enter Precio ", ""}},
        {Field::Price, "0002,50", {"", "2.5"}},
        {Field::Price, digits300, {"Precio: '" + shown300 + "' tiene demasiadas cifras.", ""}},
        {Field::Price, e, {"Enter Precio ", ""}},
        {Field::Price, "1e308", {"Precio: '1e308' no es un número.", ""}},
        {Field::Price, "2147483647", {"Precio máximo: 99999.99", ""}},
        // A quantity command ("<count>+") on a line of 1: the quantity the sale stores.
        {Field::Quantity, "2,50", {"Error + \rCantidad: '2,50' no es un número entero." + quantityRule, ""}},
        {Field::Quantity, "2,500", {"Error + \rCantidad: '2,500" + twoReadings + quantityRule, ""}},
        {Field::Quantity, "0,500", {"Error + \rCantidad: '0,500' no es un número entero." + quantityRule, ""}},
        {Field::Quantity, "0,001", {"Error + \rCantidad: '0,001' no es un número entero." + quantityRule, ""}},
        {Field::Quantity, "2.500", {"Error + \rCantidad: '2.500" + twoReadings + quantityRule, ""}},
        {Field::Quantity, "1.234,50", {"Error + \rCantidad: '1.234,50' no es un número entero." + quantityRule, ""}},
        {Field::Quantity, "1,234.50", {"Error + \rCantidad: '1,234.50' no es un número entero." + quantityRule, ""}},
        {Field::Quantity, "10,5", {"Error + \rCantidad: '10,5' no es un número entero." + quantityRule, ""}},
        {Field::Quantity, "1e3", {"Error + \rCantidad: '1e3' no es un número." + quantityRule, ""}},
        {Field::Quantity, "-5", {"Error + \rCantidad: '-5' es menor que 1." + quantityRule, ""}},
        {Field::Quantity, "0", {"Error + \rCantidad: '0' es menor que 1." + quantityRule, ""}},
        {Field::Quantity, "", {"", "2"}},
        {Field::Quantity, "007", {"", "8"}},
        {Field::Quantity, digits300,
         {"Error + \rCantidad: '" + shown300 + "' tiene demasiadas cifras." + quantityRule, ""}},
        {Field::Quantity, e, {"", "2"}},   // no key for it: "+" adds one
        {Field::Quantity, "1e308", {"Error + \rCantidad: '1e308' no es un número." + quantityRule, ""}},
        {Field::Quantity, "2147483647", {"Error + \rCantidad máxima por línea: 9999", ""}},
        // The article lookup's search: names holding the text, barcodes beginning with it.
        {Field::Lookup, "2,50", {"", "Tornillo 2,500"}},
        {Field::Lookup, "2,500", {"", "Tornillo 2,500"}},
        {Field::Lookup, "0,500", {"", ""}},
        {Field::Lookup, "0,001", {"", ""}},
        {Field::Lookup, "2.500", {"", "Tuerca 2.500"}},
        {Field::Lookup, "1.234,50", {"", "Arandela 1.234,50"}},
        {Field::Lookup, "1,234.50", {"", ""}},
        {Field::Lookup, "10,5", {"", "Clavo 10,5"}},
        {Field::Lookup, "1e3", {"", "Cola 1e3"}},
        {Field::Lookup, "-5", {"", ""}},
        {Field::Lookup, "0", {"", "Arandela 1.234,50 | Clavo 10,5 | Tornillo 2,500 | Tuerca 2.500 + others"}},
        {Field::Lookup, "", {"", "Arandela 1.234,50 | Clavo 10,5 | Cola 1e3 | Tornillo 2,500 | Tuerca 2.500 + others"}},
        {Field::Lookup, "0002", {"", "Tuerca 2.500"}},   // its barcode begins with 0002, not 2
        {Field::Lookup, digits300, {"", ""}},
        // No key for the emoji: the field stays empty and the search lists every article.
        {Field::Lookup, e, {"", "Arandela 1.234,50 | Clavo 10,5 | Cola 1e3 | Tornillo 2,500 | Tuerca 2.500 + others"}},
        {Field::Lookup, "1e308", {"", ""}},
        {Field::Lookup, "2147483647", {"", "Clavo 10,5"}},   // by its barcode
        // The customer picker's filter: names equal to the text ("%" where the cashier
        // wants a wildcard).
        {Field::Customer, "2,50", {"", ""}},
        {Field::Customer, "2,500", {"", "2,500"}},
        {Field::Customer, "0,500", {"", ""}},
        {Field::Customer, "0,001", {"", ""}},
        {Field::Customer, "2.500", {"", "2.500"}},
        {Field::Customer, "1.234,50", {"", ""}},
        {Field::Customer, "1,234.50", {"", ""}},
        {Field::Customer, "10,5", {"", ""}},
        {Field::Customer, "1e3", {"", "1e3"}},
        {Field::Customer, "-5", {"", "-5"}},
        {Field::Customer, "0", {"", ""}},
        {Field::Customer, "", {"", ""}},   // no name is empty
        {Field::Customer, "0002,50", {"", "0002,50"}},
        {Field::Customer, digits300, {"", ""}},
        {Field::Customer, e, {"", ""}},
        {Field::Customer, "1e308", {"", ""}},
        {Field::Customer, "2147483647", {"", ""}},
        // The fiscal printer's port chosen by typing into its list (Com3 before), saved:
        // the setting the file keeps. A text is searched among "Com1" … "Com8", never read
        // as a port number.
        {Field::PrintPort, "2,50", {saved, "Com3"}},
        {Field::PrintPort, "2,500", {saved, "Com3"}},
        {Field::PrintPort, "0,500", {saved, "Com3"}},
        {Field::PrintPort, "0,001", {saved, "Com3"}},
        {Field::PrintPort, "2.500", {saved, "Com3"}},
        {Field::PrintPort, "1.234,50", {saved, "Com3"}},
        {Field::PrintPort, "1,234.50", {saved, "Com3"}},
        {Field::PrintPort, "10,5", {saved, "Com3"}},
        {Field::PrintPort, "1e3", {saved, "Com3"}},
        {Field::PrintPort, "-5", {saved, "Com3"}},
        {Field::PrintPort, "0", {saved, "Com3"}},
        {Field::PrintPort, "", {saved, "Com1"}},   // Backspace in a list selects its first item
        {Field::PrintPort, "05", {saved, "Com3"}},
        {Field::PrintPort, digits300, {saved, "Com3"}},
        {Field::PrintPort, e, {saved, "Com3"}},
        {Field::PrintPort, "1e308", {saved, "Com3"}},
        {Field::PrintPort, "2147483647", {saved, "Com3"}},
        {Field::PrintPort, "5", {saved, "Com3"}},   // no item begins with 5
        {Field::PrintPort, "Com5", {saved, "Com5"}},
        // The held documents' picker (the documents ...0125 and ...2500 of the day): the
        // running numbers of the documents it lists.
        {Field::Held, "2,50", {"", ""}},
        {Field::Held, "2,500", {"", ""}},
        {Field::Held, "0,500", {"", ""}},
        {Field::Held, "0,001", {"", ""}},
        {Field::Held, "2.500", {"", ""}},
        {Field::Held, "1.234,50", {"", ""}},
        {Field::Held, "1,234.50", {"", ""}},
        {Field::Held, "10,5", {"", ""}},
        {Field::Held, "1e3", {"", ""}},
        {Field::Held, "-5", {"", ""}},
        {Field::Held, "0", {"", "0125 2500"}},
        {Field::Held, "", {"", "0125 2500"}},
        {Field::Held, "0125", {"", "0125"}},   // its number holds 0125, not 125
        {Field::Held, digits300, {"", ""}},
        {Field::Held, e, {"", "0125 2500"}},
        {Field::Held, "1e308", {"", ""}},
        {Field::Held, "2147483647", {"", ""}},
        {Field::Held, "2500", {"", "2500"}},
    };
    std::optional<Field> last;
    for (const Row& row : rows) {
        SCOPED_TRACE(String(FieldName(row.field)) + " '" + row.typed.substr(0, 20) + "'");
        // A field starts on a sale of its own: what the last one left is paid.
        if (last != row.field && LineCount() > 0)
            Checkout(false, [](TFormOfJieZhang*) { pt::PressKey(VK_RETURN); });
        last = row.field;
        EXPECT_EQ(Enter(row.field, row.typed, !row.outcome.told.empty()), row.outcome);
        EXPECT_EQ(pt::PendingAnswers(), 0);
        pt::ClearAnswers();
    }
}

} // namespace
