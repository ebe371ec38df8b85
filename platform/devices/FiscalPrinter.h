// The fiscal-printer control of the sale screen (type library FiscalPrinterLib, class
// TFiscalPrinter, interface IFiscal): the properties with their dispatch ids, the ticket
// operations and the events. No printer protocol is known, so this control simulates
// the printer: it checks the call sequence the way a fiscal printer refuses it, keeps the
// ticket totals, writes a journal (one line per call) and can be told to fail a call.
// Every refusal or failure raises EOleException with a message saying what went wrong.
//
// Failures for demos come from the environment: TALO_FISCAL_FAIL=PrintItem fails every
// PrintItem, "PrintItem:2" only the second one, several separated by commas.
#pragma once

#include "platform/core/ComObj.h"
#include "platform/core/Variant.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Event.h"

#include <map>
#include <vector>

// Dispatch ids of the control's properties.
enum : Integer {
    DISPID_FISCAL_PUERTO = 1,
    DISPID_FISCAL_DESCRIPCIONESLARGAS = 2,
    DISPID_FISCAL_MODELO = 3,
    DISPID_FISCAL_USARASCII = 7,
    DISPID_FISCAL_KIVA = 11,
    DISPID_FISCAL_USARDISPLAY = 18,
    DISPID_FISCAL_EVENTOSINDIVIDUALES = 24,
    DISPID_FISCAL_PRECIOBASE = 26,
    DISPID_FISCAL_IMPUESTOINTERNOFIJO = 27,
    DISPID_FISCAL_FECHAHORAFISCAL = 55,
    DISPID_FISCAL_BAUDIOS = 84,
    DISPID_FISCAL_IMPUESTOINTERNOPORMONTO = 94,
    DISPID_FISCAL_REINTENTOCONSTANTE = 96,
    DISPID_FISCAL_MODOSTATPRN = 98,
    DISPID_FISCAL_TRANSPORTE = 101,
    DISPID_FISCAL_DIRECCIONIP = 102,
    DISPID_FISCAL_VERIFICACIONCOMPLETADEERRORES = 105,
    DISPID_FISCAL_REINTENTOS = 126,
    DISPID_FISCAL_TIEMPODEESPERA = 127,
    DISPID_FISCAL_RESUMENIVA = 133,
    DISPID_FISCAL_INTERLINEADO = 136,
};

class TFiscalPrinter : public TComponent {
    TALO_CLASS(TFiscalPrinter, TComponent)
public:
    explicit TFiscalPrinter(TComponent* AOwner);

    // ---- properties (typed) ----
    Integer GetPuerto() const;
    void SetPuerto(Integer Value);
    bool GetkIVA() const;
    void SetkIVA(bool Value);
    Integer GetTransporte() const;
    void SetTransporte(Integer Value);
    bool GetPrecioBase() const;
    void SetPrecioBase(bool Value);
    Integer GetModelo() const;
    void SetModelo(Integer Value);
    bool GetDescripcionesLargas() const;
    void SetDescripcionesLargas(bool Value);
    Integer GetReintentos() const;
    void SetReintentos(Integer Value);
    Integer GetTiempoDeEspera() const;
    void SetTiempoDeEspera(Integer Value);

    // ---- properties by dispatch id or name (every published property) ----
    // The dispatch id of a property name (any letter case); DISPID_UNKNOWN when none.
    static Integer GetIDsOfNames(const String& Name);
    // EOleException for an unknown id or a value of the wrong type.
    Variant GetProperty(Integer DispId) const;
    void SetProperty(Integer DispId, const Variant& Value);

    // ---- operations ----
    void BeginSession();
    void PrepareForTicket();
    // DocumentType: a character code, 84 ('T') for a ticket.
    void OpenTicket(Integer DocumentType);
    void PrintItem(const WideString& Description, Double Quantity, Double UnitPrice, Double VatRate,
                   Double InternalTax);
    // Outputs: item count, total, VAT in the total, internal taxes, paid, still due.
    void Subtotal(bool Print, Variant& ItemCount, Variant& Total, Variant& Vat, Variant& InternalTaxes,
                  Variant& Paid, Variant& Due);
    void Subtotal(bool Print);
    // Output: the change (paid beyond the total; 0 while something is still due).
    void Payment(const WideString& Text, Double Amount, const Variant& Extra, Variant& Change);
    void Payment(const WideString& Text, Double Amount);
    // Output: the number of the closed ticket.
    void CloseTicket(const Variant& Copies, Variant& TicketNumber);
    void CloseTicket(const Variant& Copies);
    void CancelTicket();
    void EndSession();

    // ---- the simulation ----
    // The journal file: "FiscalPrinter.log" in the devices application folder unless set.
    String GetJournalFile() const;
    void SetJournalFile(const String& FileName) { journalFile_ = FileName; }
    // Makes the occurrence-th next call of the operation (1: the next one; 0: every one)
    // fail with the message (a default one when empty).
    void FailCall(const String& Operation, Integer Occurrence = 1, const String& Message = String());
    void ClearFailures();
    bool GetSessionOpen() const { return session_; }
    bool GetTicketOpen() const { return ticket_; }
    Double GetTicketTotal() const;
    Double GetTicketPaid() const { return paid_; }
    Integer GetLastTicketNumber() const { return ticketNumber_; }

    // ---- events (the control fires them; the till attaches nothing) ----
    TNotifyEvent OnImpresoraNoResponde;   // an operation failed: no answer from the printer
    TNotifyEvent OnEventoImpresora;
    TNotifyEvent OnEventoFiscal;          // a ticket was closed
    TNotifyEvent OnErrorImpresora;
    TNotifyEvent OnEventoCajon;           // the cash drawer opened (cash payment)
    TNotifyEvent OnErrorFiscal;           // an operation was refused
    TNotifyEvent OnImpresoraOcupada;
    TNotifyEvent OnFaltaPapel;
    TNotifyEvent OnProgresoDeteccion;
    TNotifyEvent OnImpresoraOK;           // a session began

private:
    struct Item {
        WideString description;
        Double quantity, price, vat, internalTax;
    };
    struct Failure {
        String operation;
        Integer occurrence;   // 0: every call
        String message;
    };

    // Counts the call, raises an injected failure, then checks the condition.
    void Enter(const String& op, const String& args);
    void Require(bool condition, const String& op, const String& args, const String& reason);
    void Journal(const String& op, const String& args, const String& outcome);
    void Done(const String& op, const String& args);
    void Fire(const TNotifyEvent& e);
    Double Vat() const;

    std::map<Integer, Variant> props_;
    bool session_ = false, ticket_ = false, subtotalTaken_ = false, cancelled_ = false;
    std::vector<Item> items_;
    Double paid_ = 0;
    Integer ticketNumber_ = 0;
    String journalFile_;
    std::vector<Failure> failures_;
    std::map<String, Integer> callCounts_;
};

namespace plat {
// Publishes the control's properties (by name, the same values as by dispatch id) and
// events, and registers the class for streams; called once at start-up.
void PublishFiscalPrinter();
}  // namespace plat
