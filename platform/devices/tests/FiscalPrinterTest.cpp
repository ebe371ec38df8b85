/*
 * Drives a fiscal printer control through a sale ticket and compares what it answers, raises and
 * writes to its journal file. A ticket runs BeginSession, PrepareForTicket, OpenTicket, PrintItem,
 * Subtotal, Payment, CloseTicket, EndSession, and the control refuses steps that come too early.
 * The fixture holds one control, a clock that stands still and a journal path; tests that need a
 * clean state per case build their own control on the same journal. The later tests make chosen
 * calls fail, then reach the control's properties by dispatch id, by name and through component
 * streaming.
 */
#include "platform/devices/FiscalPrinter.h"

#include "platform/core/Clock.h"
#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Stream.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/ObjectText.h"
#include "platform/rtti/TypInfo.h"
#include "platform/core/Variant.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace {

class DevicesFiscalPrinter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of one another's
        // journal; a leftover file is removed before the first line is written.
        journal_ = (std::filesystem::temp_directory_path() /
                    ("talo-fiscal-" + std::to_string(::getpid()) + ".log")).string();
        std::filesystem::remove(journal_);
        fp_.SetJournalFile(journal_);
    }
    void TearDown() override { std::filesystem::remove(journal_); }

    String Journal()
    {
        std::ifstream in(journal_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The till's set-up: the eight properties by dispatch id, in its order.
    void SetUpLikeTheTill()
    {
        // The ids stand, in this order, for Puerto, kIVA, Transporte, PrecioBase, Modelo,
        // DescripcionesLargas, Reintentos and TiempoDeEspera. Each call adds one Set line to the
        // journal, so a change of order here breaks the comparison in the ticket test.
        fp_.SetProperty(1, Integer(3));
        fp_.SetProperty(11, false);
        fp_.SetProperty(101, Integer(0));
        fp_.SetProperty(26, false);
        fp_.SetProperty(3, Integer(9));
        fp_.SetProperty(2, true);
        fp_.SetProperty(126, Integer(3));
        fp_.SetProperty(127, Integer(10000));
    }
    void OpenWithItem()
    {
        // None of the till's properties is set here, so a control with its default values must
        // accept the sequence. 84 is the code of 'T', a ticket; the item adds 2 x 1.25 = 2.50 to
        // the total. Session and ticket stay open for the caller.
        fp_.BeginSession();
        fp_.PrepareForTicket();
        fp_.OpenTicket(84);
        fp_.PrintItem(u"Agua", 2.0, 1.25, 21.0, 0.0);
    }

    // Declared before fp_, so the still clock is in force when the control is built and outlives
    // it. The journal's time stamps are then the same on each line and can be compared as fixed
    // text.
    plat::VirtualClockScope clock_{EncodeDate(2024, 3, 5) + EncodeTime(10, 30, 0, 0)};
    TFiscalPrinter fp_{nullptr};
    String journal_;
};

// Comparing the whole journal as one text also fixes the order of the lines and shows that no
// others are written: the getters called in between leave no trace.
TEST_F(DevicesFiscalPrinter, TheTillsTicketSequenceIsJournaled)
{
    SetUpLikeTheTill();
    EXPECT_EQ(fp_.GetPuerto(), 3);
    EXPECT_EQ(fp_.GetModelo(), 9);
    EXPECT_TRUE(fp_.GetDescripcionesLargas());
    EXPECT_EQ(fp_.GetTiempoDeEspera(), 10000);

    fp_.BeginSession();
    fp_.PrepareForTicket();
    fp_.OpenTicket(84);
    fp_.PrintItem(AnsiToWide("矿泉水 Agua"), 2.0, 1.25, 21.0, 0.0);
    fp_.PrintItem(u"Pan", 1.0, 0.99, 10.0, 0.0);
    Variant count, total, vat, internal, paid, due;
    // Prices include VAT, so the tax is taken out of them: 2.50 x 21/121 is 0.434 and 0.99 x
    // 10/110 is 0.09, together 0.524, given as 0.52. Payment is refused until a subtotal has been
    // taken.
    fp_.Subtotal(true, count, total, vat, internal, paid, due);
    EXPECT_EQ(count.AsInteger(), 2);
    EXPECT_DOUBLE_EQ(total.AsDouble(), 3.49);
    EXPECT_DOUBLE_EQ(vat.AsDouble(), 0.52);   // 2.50*21/121 + 0.99*10/110
    Variant change;
    // 5.00 - 3.49 = 1.51. The journal keeps paid=5.00, the sum handed over, not the part that
    // covers the total.
    fp_.Payment(u"Efectivo", 5.0, Variant(), change);
    EXPECT_DOUBLE_EQ(change.AsDouble(), 1.51);
    Variant number;
    fp_.CloseTicket(Integer(1), number);
    EXPECT_EQ(number.AsInteger(), 1);
    fp_.EndSession();

    // The figures at the end of a line are those after the call, so the first PrintItem already
    // shows items=1 total=2.50. CloseTicket and EndSession leave them standing.
    EXPECT_EQ(Journal(),
              "2024-03-05 10:30:00 Set(Puerto, 3) OK items=0 total=0.00 paid=0.00\n"
              "2024-03-05 10:30:00 Set(kIVA, false) OK items=0 total=0.00 paid=0.00\n"
              "2024-03-05 10:30:00 Set(Transporte, 0) OK items=0 total=0.00 paid=0.00\n"
              "2024-03-05 10:30:00 Set(PrecioBase, false) OK items=0 total=0.00 paid=0.00\n"
              "2024-03-05 10:30:00 Set(Modelo, 9) OK items=0 total=0.00 paid=0.00\n"
              "2024-03-05 10:30:00 Set(DescripcionesLargas, true) OK items=0 total=0.00 paid=0.00\n"
              "2024-03-05 10:30:00 Set(Reintentos, 3) OK items=0 total=0.00 paid=0.00\n"
              "2024-03-05 10:30:00 Set(TiempoDeEspera, 10000) OK items=0 total=0.00 paid=0.00\n"
              "2024-03-05 10:30:00 BeginSession() OK items=0 total=0.00 paid=0.00\n"
              "2024-03-05 10:30:00 PrepareForTicket() OK items=0 total=0.00 paid=0.00\n"
              "2024-03-05 10:30:00 OpenTicket(84) OK items=0 total=0.00 paid=0.00\n"
              "2024-03-05 10:30:00 PrintItem(\"矿泉水 Agua\", 2, 1.25, 21.00, 0.00) OK items=1 total=2.50 paid=0.00\n"
              "2024-03-05 10:30:00 PrintItem(\"Pan\", 1, 0.99, 10.00, 0.00) OK items=2 total=3.49 paid=0.00\n"
              "2024-03-05 10:30:00 Subtotal(true) OK items=2 total=3.49 paid=0.00\n"
              "2024-03-05 10:30:00 Payment(\"Efectivo\", 5.00) OK items=2 total=3.49 paid=5.00\n"
              "2024-03-05 10:30:00 CloseTicket(1) OK items=2 total=3.49 paid=5.00\n"
              "2024-03-05 10:30:00 EndSession() OK items=2 total=3.49 paid=5.00\n");
}

// Items with a negative unit price (a voucher, a discount) print as negative lines and
// lower the total; a ticket whose items cancel out is settled with a payment of 0.
TEST_F(DevicesFiscalPrinter, NegativeItemsPrintAndLowerTheTotal)
{
    struct Item {
        const char16_t* name;
        Double qty, price;
    };
    // First case: 2.50 - 0.90 = 1.60, with VAT 1.60 x 21/121 = 0.278, so 0.28. Rounding each line
    // first would give 0.43 - 0.16 = 0.27, so this case also tells that the rounding comes last.
    // 2.00 paid then leaves 0.40. In the second case 0.90 - 0.90 leaves nothing to tax or to pay.
    const struct {
        const char* what;
        std::vector<Item> items;
        Double total, vat, payment, change;
    } cases[] = {
        {"a voucher on a sale", {{u"Agua", 2, 1.25}, {u"Vale descuento", 1, -0.90}}, 1.60, 0.28, 2.00, 0.40},
        {"items that cancel out", {{u"Agua", 1, 0.90}, {u"Vale descuento", 1, -0.90}}, 0.00, 0.00, 0.00, 0.00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases look for the voucher's line, so the journal starts anew for each. The control
        // itself carries over, which works because a case ends with its ticket and its session
        // closed.
        std::filesystem::remove(journal_);
        SetUpLikeTheTill();
        fp_.BeginSession();
        fp_.PrepareForTicket();
        fp_.OpenTicket(84);
        for (const Item& i : c.items)
            fp_.PrintItem(i.name, i.qty, i.price, 21.0, 0.0);
        Variant count, total, vat, internal, paid, due;
        fp_.Subtotal(true, count, total, vat, internal, paid, due);
        EXPECT_DOUBLE_EQ(total.AsDouble(), c.total);
        EXPECT_DOUBLE_EQ(vat.AsDouble(), c.vat);
        Variant change, number;
        // A payment of 0 is accepted in the second case because nothing is due; with 2.00 due the
        // same call is refused, as the misuse test shows.
        fp_.Payment(u"Efectivo", c.payment, Variant(), change);
        EXPECT_DOUBLE_EQ(change.AsDouble(), c.change);
        fp_.CloseTicket(Integer(1), number);
        fp_.EndSession();
        EXPECT_FALSE(fp_.GetTicketOpen());
        const String journal = Journal();
        EXPECT_NE(journal.find("PrintItem(\"Vale descuento\", 1, -0.90, 21.00, 0.00) OK items=2 total=" +
                               FormatFloat("0.00", c.total)),
                  String::npos)
            << journal;
        EXPECT_NE(journal.find("CloseTicket(1) OK"), String::npos) << journal;
    }
}

// A case runs its preparation outside the try block, so a refusal there ends the test, and its
// misuse inside, where an EOleException with the exact message is expected.
TEST_F(DevicesFiscalPrinter, MisusesAreRefusedWithAClearMessage)
{
    using Steps = std::function<void(TFiscalPrinter&)>;
    const Steps none = [](TFiscalPrinter&) {};
    const Steps session = [](TFiscalPrinter& f) { f.BeginSession(); };
    const Steps open = [](TFiscalPrinter& f) {
        f.BeginSession();
        f.OpenTicket(84);
    };
    const Steps withItem = [](TFiscalPrinter& f) {
        f.BeginSession();
        f.OpenTicket(84);
        f.PrintItem(u"Agua", 1, 2.0, 21, 0);
    };
    const Steps subtotal = [=](TFiscalPrinter& f) {
        withItem(f);
        f.Subtotal(true);
    };
    const struct {
        const char* what;
        Steps before;
        Steps misuse;
        const char* message;
    } cases[] = {
        {"item before a ticket", session, [](TFiscalPrinter& f) { f.PrintItem(u"Agua", 1, 1, 21, 0); },
         "Fiscal printer: PrintItem refused: no ticket is open"},
        {"ticket before a session", none, [](TFiscalPrinter& f) { f.OpenTicket(84); },
         "Fiscal printer: OpenTicket refused: no session is open (BeginSession first)"},
        {"second open ticket", open, [](TFiscalPrinter& f) { f.OpenTicket(84); },
         "Fiscal printer: OpenTicket refused: a ticket is already open"},
        {"unknown document type", session, [](TFiscalPrinter& f) { f.OpenTicket('X'); },
         "Fiscal printer: OpenTicket refused: document type 88 is not supported (84, 'T', is a ticket)"},
        {"payment before subtotal", withItem, [](TFiscalPrinter& f) { f.Payment(u"Efectivo", 2.0); },
         "Fiscal printer: Payment refused: the subtotal has not been taken"},
        {"subtotal of an empty ticket", open, [](TFiscalPrinter& f) { f.Subtotal(true); },
         "Fiscal printer: Subtotal refused: the ticket has no items"},
        {"close without enough payment", subtotal, [](TFiscalPrinter& f) {
             f.Payment(u"Efectivo", 1.0);
             f.CloseTicket(Integer(1));
         },
         "Fiscal printer: CloseTicket refused: the payments (1.00) do not cover the total (2.00)"},
        {"zero quantity", open, [](TFiscalPrinter& f) { f.PrintItem(u"Agua", 0, 1, 21, 0); },
         "Fiscal printer: PrintItem refused: the quantity must be above 0"},
        {"negative quantity", open, [](TFiscalPrinter& f) { f.PrintItem(u"Agua", -1, 1, 21, 0); },
         "Fiscal printer: PrintItem refused: the quantity must be above 0"},
        {"empty description", open, [](TFiscalPrinter& f) { f.PrintItem(u"", 1, 1, 21, 0); },
         "Fiscal printer: PrintItem refused: the description is empty"},
        {"negative total", withItem, [](TFiscalPrinter& f) {
             // The negative line is accepted by itself; the total, 2.00 - 2.50 = -0.50, is refused
             // when the subtotal is taken.
             f.PrintItem(u"Vale", 1, -2.5, 21, 0);
             f.Subtotal(true);
         },
         "Fiscal printer: Subtotal refused: the total (-0.50) is negative: a sale ticket cannot pay money out"},
        {"negative payment", subtotal, [](TFiscalPrinter& f) { f.Payment(u"Efectivo", -1.0); },
         "Fiscal printer: Payment refused: the amount must not be negative"},
        {"nothing paid while something is due", subtotal, [](TFiscalPrinter& f) { f.Payment(u"Efectivo", 0); },
         "Fiscal printer: Payment refused: the amount must be above 0"},
        {"end with an open ticket", open, [](TFiscalPrinter& f) { f.EndSession(); },
         "Fiscal printer: EndSession refused: a ticket is still open"},
        {"port out of range", [](TFiscalPrinter& f) { f.SetPuerto(0); }, [](TFiscalPrinter& f) { f.BeginSession(); },
         "Fiscal printer: BeginSession refused: COM0 is not a serial port"},
    };
    for (const auto& c : cases) {
        // A fresh control per case, since many cases leave a session or a ticket open. The
        // refusals gather in the fixture's one journal.
        TFiscalPrinter f(nullptr);
        f.SetJournalFile(journal_);
        int errors = 0;
        // Counting starts before the preparation runs, so the 1 expected below also shows that the
        // preparation raised no error event.
        f.OnErrorFiscal = [&](TObject*) { ++errors; };
        c.before(f);
        try {
            c.misuse(f);
            ADD_FAILURE() << c.what << ": not refused";
        } catch (const EOleException& e) {
            EXPECT_EQ(e.Message(), c.message) << c.what;
        }
        EXPECT_EQ(errors, 1) << c.what;
    }
    // The journal line carries the bare reason, without the "Fiscal printer: PrintItem refused:"
    // that the exception message puts in front.
    EXPECT_NE(Journal().find("REFUSED no ticket is open"), String::npos);
}

TEST_F(DevicesFiscalPrinter, InjectedFailureRaisesOnTheNamedCallAndTheTillCanRecover)
{
    // Counted per call name: the PrintItem in OpenWithItem is the first and passes, the one in the
    // try block below is the second and fails.
    fp_.FailCall("PrintItem", 2);
    int noAnswer = 0;
    fp_.OnImpresoraNoResponde = [&](TObject*) { ++noAnswer; };
    OpenWithItem();
    try {
        fp_.PrintItem(u"Pan", 1, 1, 21, 0);
        FAIL() << "the second PrintItem should fail";
    } catch (const EOleException& e) {
        EXPECT_EQ(e.Message(), "Fiscal printer: PrintItem failed: the printer does not answer (simulated failure)");
    }
    EXPECT_EQ(noAnswer, 1);
    // The till's failure path.
    fp_.CancelTicket();
    // No ticket is open any more after the cancel, yet this close is accepted, and the journal
    // marks it as closing the cancelled ticket.
    fp_.CloseTicket(Integer(1));
    fp_.EndSession();
    EXPECT_FALSE(fp_.GetTicketOpen());
    EXPECT_FALSE(fp_.GetSessionOpen());
    EXPECT_NE(Journal().find("CloseTicket(1) OK (the cancelled ticket is closed)"), String::npos);
    // Only the second call was to fail.
    OpenWithItem();
    fp_.PrintItem(u"Pan", 1, 1, 21, 0);
}

// Whichever call of the ticket sequence fails, the till's failure path (CancelTicket,
// CloseTicket(1), EndSession) runs without a refusal and leaves nothing open.
TEST_F(DevicesFiscalPrinter, TheFailurePathIsAcceptedAfterAnyFailedCall)
{
    for (const char* failing : {"BeginSession", "PrepareForTicket", "OpenTicket", "PrintItem", "Subtotal", "Payment",
                                "CloseTicket", "EndSession"}) {
        TFiscalPrinter f(nullptr);
        f.SetJournalFile(journal_);
        // Armed without a count. The recovery below calls CloseTicket and EndSession again, so for
        // those two names the repeated call must pass.
        f.FailCall(failing);
        try {
            f.BeginSession();
            f.PrepareForTicket();
            f.OpenTicket(84);
            f.PrintItem(u"Agua", 1, 1.25, 21, 0);
            f.Subtotal(true);
            f.Payment(u"Efectivo", 2);
            f.CloseTicket(Integer(1));
            f.EndSession();
            ADD_FAILURE() << failing << " did not fail";
        } catch (const EOleException&) {
            // The exception may come from the very first call, so CancelTicket has to be accepted
            // even with no session and no ticket open, and so do the calls after it.
            EXPECT_NO_THROW({
                f.CancelTicket();
                f.CloseTicket(Integer(1));
                f.EndSession();
            }) << "after " << failing;
        }
        EXPECT_FALSE(f.GetTicketOpen()) << failing;
        EXPECT_FALSE(f.GetSessionOpen()) << failing;
    }
    // Without a cancel, closing a ticket that is not open stays a misuse.
    TFiscalPrinter f(nullptr);
    f.SetJournalFile(journal_);
    f.BeginSession();
    // What makes the close acceptable in the loop above is the cancel before it.
    EXPECT_THROW(f.CloseTicket(Integer(1)), EOleException);
}

TEST_F(DevicesFiscalPrinter, FailuresFromTheEnvironment)
{
    ::setenv("TALO_FISCAL_FAIL", "Payment, BeginSession:2", 1);
    // The variable is set only while the control is built, so the constructor has to read it, and
    // later tests do not inherit it. A bare name fails each time it is called; a name with :2
    // fails on its second call.
    TFiscalPrinter f(nullptr);
    ::unsetenv("TALO_FISCAL_FAIL");
    f.SetJournalFile(journal_);
    f.BeginSession();
    f.EndSession();
    EXPECT_THROW(f.BeginSession(), EOleException);
    f.BeginSession();
    f.OpenTicket(84);
    f.PrintItem(u"Agua", 1, 1, 21, 0);
    f.Subtotal(true);
    EXPECT_THROW(f.Payment(u"Efectivo", 1), EOleException);
    EXPECT_THROW(f.Payment(u"Efectivo", 1), EOleException);   // every Payment fails
}

TEST_F(DevicesFiscalPrinter, PropertiesByDispatchIdAndName)
{
    EXPECT_EQ(TFiscalPrinter::GetIDsOfNames("tiempodeespera"), 127);
    EXPECT_EQ(TFiscalPrinter::GetIDsOfNames("Interlineado"), 136);
    EXPECT_EQ(TFiscalPrinter::GetIDsOfNames("Velocidad"), DISPID_UNKNOWN);
    fp_.SetProperty(DISPID_FISCAL_DIRECCIONIP, "10.0.0.7");
    EXPECT_EQ(fp_.GetProperty(102).AsString(), "10.0.0.7");
    fp_.SetProperty(DISPID_FISCAL_PUERTO, "4");   // converted to the property's type
    EXPECT_EQ(fp_.GetPuerto(), 4);
    // "4" converts to a number and "COM4" does not, which surfaces as an EOleException. Ids that
    // stand for no property give the same exception.
    EXPECT_THROW(fp_.SetProperty(DISPID_FISCAL_PUERTO, "COM4"), EOleException);
    EXPECT_THROW(fp_.SetProperty(4, Integer(1)), EOleException);
    EXPECT_THROW(fp_.GetProperty(999), EOleException);
}

// The control sits on the sale screen as a streamed component: its properties and events
// are published under their names and reach the values the dispatch ids reach.
TEST_F(DevicesFiscalPrinter, PropertiesArePublishedForFormStreams)
{
    for (const char* name : {"Puerto", "kIVA", "Transporte", "PrecioBase", "Modelo", "DescripcionesLargas",
                             "Reintentos", "TiempoDeEspera", "UsarASCII", "UsarDisplay", "EventosIndividuales",
                             "ImpuestoInternoFijo", "FechaHoraFiscal", "Baudios", "ImpuestoInternoPorMonto",
                             "ReintentoConstante", "ModoStatPrn", "DireccionIP", "VerificacionCompletaDeErrores",
                             "ResumenIVA", "Interlineado", "OnImpresoraNoResponde", "OnEventoImpresora",
                             "OnEventoFiscal", "OnErrorImpresora", "OnEventoCajon", "OnErrorFiscal",
                             "OnImpresoraOcupada", "OnFaltaPapel", "OnProgresoDeteccion", "OnImpresoraOK"})
        EXPECT_TRUE(IsPublishedProp(TFiscalPrinter::StaticClass(), name)) << name;

    // Written by published name and read by dispatch id, then the other way round: both routes
    // must meet in one stored value.
    SetPropValue(&fp_, "puerto", Integer(5));
    EXPECT_EQ(fp_.GetProperty(DISPID_FISCAL_PUERTO).AsInteger(), 5);
    fp_.SetProperty(DISPID_FISCAL_BAUDIOS, Integer(19200));
    EXPECT_EQ(GetOrdProp(&fp_, "Baudios"), 19200);

    const String text = "object FiscalPrinter1: TFiscalPrinter\n"
                        "  Puerto = 3\n"
                        "  Modelo = 9\n"
                        "  DescripcionesLargas = True\n"
                        "  ImpuestoInternoFijo = 1.5\n"
                        "  DireccionIP = '10.0.0.7'\n"
                        "end\n";
    TStringStream in(text);
    TMemoryStream binary;
    // ReadComponent takes the binary form, so the text is converted first. The position then goes
    // back to the start, as writing left it at the end.
    ObjectTextToBinary(&in, &binary);
    binary.SetPosition(0);
    std::unique_ptr<TComponent> read(ReadComponent(&binary, nullptr));
    auto* f = dynamic_cast<TFiscalPrinter*>(read.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetPuerto(), 3);
    EXPECT_EQ(f->GetModelo(), 9);
    EXPECT_TRUE(f->GetDescripcionesLargas());
    EXPECT_EQ(f->GetProperty(DISPID_FISCAL_IMPUESTOINTERNOFIJO).AsDouble(), 1.5);
    EXPECT_EQ(f->GetProperty(DISPID_FISCAL_DIRECCIONIP).AsString(), "10.0.0.7");
    EXPECT_EQ(f->GetReintentos(), 3);   // untouched: the control's own default

    // Writing leaves out what still holds the control's defaults.
    TMemoryStream written, back;
    WriteComponent(&written, f);
    written.SetPosition(0);
    ObjectBinaryToText(&written, &back);
    const String out(static_cast<const char*>(back.Memory()), size_t(back.GetSize()));
    // Puerto is written because 3 differs from its default; Reintentos is 3 by default, so its
    // absence shows that values are compared before writing.
    EXPECT_NE(out.find("Puerto = 3"), String::npos) << out;
    EXPECT_EQ(out.find("Reintentos"), String::npos) << out;
    EXPECT_EQ(out.find("TiempoDeEspera"), String::npos) << out;
}

}  // namespace
