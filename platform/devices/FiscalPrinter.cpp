/*
 * Simulates a fiscal printer in memory and appends a line to a journal file for property writes
 * and ticket operations. A ticket runs from BeginSession through OpenTicket, PrintItem, Subtotal,
 * Payment and CloseTicket to EndSession, with flags recording how far it has come. An operation
 * first passes Enter, which counts the call and can fail it on request, then its Require checks,
 * and reports success through Done. Failed and refused calls are journalled, raise an event and
 * throw EOleException. Settings live in one map keyed by dispatch id, driven by a table that also
 * feeds the constructor, the name lookup and the published metadata.
 */
#include "platform/devices/FiscalPrinter.h"

#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/devices/Handles.h"
#include "platform/rtti/TypInfo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The kind picks the Variant conversion, the journal format and the published accessor type, so a
// new kind needs a branch in each switch over it below.
enum class Kind : uint8_t { Int, Bool, Real, Text, Date };

struct PropInfo {
    const char* name;
    // Key of the value in props_. It must be unique in the table: Find stops at the first match,
    // and two rows with one id would share a single stored value.
    Integer dispId;
    Kind kind;
    Double initial;   // the value of a new control (0 / false / '' unless given)
};

// A new row is enough to give a property its start value, access by name or id, and publication.
// Changing the kind of an existing row also affects the typed getters and setters further down,
// which name their conversion themselves.
const PropInfo kProps[] = {
    {"Puerto", DISPID_FISCAL_PUERTO, Kind::Int, 1},
    {"DescripcionesLargas", DISPID_FISCAL_DESCRIPCIONESLARGAS, Kind::Bool, 0},
    {"Modelo", DISPID_FISCAL_MODELO, Kind::Int, 0},
    {"UsarASCII", DISPID_FISCAL_USARASCII, Kind::Bool, 0},
    {"kIVA", DISPID_FISCAL_KIVA, Kind::Bool, 0},
    {"UsarDisplay", DISPID_FISCAL_USARDISPLAY, Kind::Bool, 0},
    {"EventosIndividuales", DISPID_FISCAL_EVENTOSINDIVIDUALES, Kind::Bool, 0},
    {"PrecioBase", DISPID_FISCAL_PRECIOBASE, Kind::Bool, 0},
    {"ImpuestoInternoFijo", DISPID_FISCAL_IMPUESTOINTERNOFIJO, Kind::Real, 0},
    {"FechaHoraFiscal", DISPID_FISCAL_FECHAHORAFISCAL, Kind::Date, 0},
    {"Baudios", DISPID_FISCAL_BAUDIOS, Kind::Int, 9600},
    {"ImpuestoInternoPorMonto", DISPID_FISCAL_IMPUESTOINTERNOPORMONTO, Kind::Real, 0},
    {"ReintentoConstante", DISPID_FISCAL_REINTENTOCONSTANTE, Kind::Bool, 0},
    {"ModoStatPrn", DISPID_FISCAL_MODOSTATPRN, Kind::Int, 0},
    {"Transporte", DISPID_FISCAL_TRANSPORTE, Kind::Int, 0},
    {"DireccionIP", DISPID_FISCAL_DIRECCIONIP, Kind::Text, 0},
    {"VerificacionCompletaDeErrores", DISPID_FISCAL_VERIFICACIONCOMPLETADEERRORES, Kind::Bool, 0},
    {"Reintentos", DISPID_FISCAL_REINTENTOS, Kind::Int, 3},
    {"TiempoDeEspera", DISPID_FISCAL_TIEMPODEESPERA, Kind::Int, 10000},
    {"ResumenIVA", DISPID_FISCAL_RESUMENIVA, Kind::Bool, 0},
    {"Interlineado", DISPID_FISCAL_INTERLINEADO, Kind::Int, 0},
};

// Returns nullptr for an id outside the table; GetProperty and SetProperty turn that into an
// EOleException.
const PropInfo* Find(Integer dispId)
{
    for (const PropInfo& p : kProps)
        if (p.dispId == dispId)
            return &p;
    return nullptr;
}

String Money(Double v) { return FormatFloat("0.00", v); }

String Quote(const WideString& s) { return '"' + WideToAnsi(s) + '"'; }

// Rounds to whole cents, halves away from zero: 0.999 becomes 1.00. Totals, tax sums, the paid
// amount and change pass through here, so that comparisons between them work on cent values and
// not on leftover fractions.
Double Cents(Double v) { return std::round(v * 100.0) / 100.0; }

// A property value as the journal shows it.
String PropertyText(Kind kind, const Variant& v)
{
    switch (kind) {
    case Kind::Int: return IntToStr(v.AsInteger());
    case Kind::Bool: return v.AsBoolean() ? "true" : "false";
    // Up to three decimals, without trailing zeros: 0.5 is written as 0.5 and 2 as 2.
    case Kind::Real: return FormatFloat("0.###", v.AsDouble());
    case Kind::Date: return FormatDateTime("yyyy-mm-dd hh:nn:ss", TDateTime(v.AsDouble()));
    case Kind::Text: return '"' + v.AsString() + '"';
    }
    return String();
}

}  // namespace

TFiscalPrinter::TFiscalPrinter(TComponent* AOwner) : TComponent(AOwner)
{
    // Fills an entry for every row, which is what lets the getters use props_.at without checking.
    // Values go straight into the map and not through SetProperty, so creating a control writes
    // nothing to the journal.
    for (const PropInfo& p : kProps) {
        switch (p.kind) {
        case Kind::Int: props_[p.dispId] = Integer(p.initial); break;
        case Kind::Bool: props_[p.dispId] = p.initial != 0; break;
        case Kind::Real:
        case Kind::Date: props_[p.dispId] = p.initial; break;
        case Kind::Text: props_[p.dispId] = String(); break;
        }
    }

    // Failures can be requested from the environment as a comma-separated list of operation names,
    // each with an optional call number. "OpenTicket,PrintItem:2" makes every OpenTicket fail, and
    // of the PrintItem calls just the second.
    if (const char* env = std::getenv("TALO_FISCAL_FAIL")) {
        String rest = env;
        while (!rest.empty()) {
            const size_t comma = rest.find(',');
            const String part = Trim(rest.substr(0, comma));
            // Without a further comma the rest becomes empty, which ends the loop after this part.
            rest = comma == String::npos ? String() : rest.substr(comma + 1);
            if (part.empty())
                continue;
            const size_t colon = part.find(':');
            // No colon gives 0, meaning every call; a colon followed by something that is not a
            // number counts as 1, the next call. Nothing has been called yet at this point, so the
            // numbers count from the control's creation.
            FailCall(part.substr(0, colon), colon == String::npos ? 0 : StrToIntDef(part.substr(colon + 1), 1));
        }
    }
}

// ---- properties --------------------------------------------------------------------

Integer TFiscalPrinter::GetIDsOfNames(const String& Name)
{
    // Names match without regard to case; an unknown name gives DISPID_UNKNOWN instead of an
    // exception.
    for (const PropInfo& p : kProps)
        if (SameText(p.name, Name))
            return p.dispId;
    return DISPID_UNKNOWN;
}

Variant TFiscalPrinter::GetProperty(Integer DispId) const
{
    if (!Find(DispId))
        throw EOleException("Fiscal printer: no property has the dispatch id %d", {DispId});
    return props_.at(DispId);
}

// Converts the value to the property's own kind before storing it, so the map keeps the types that
// the getters expect. When the conversion fails, the old value stays and no journal line is
// written. Writes do not pass Enter, so they are not counted and cannot be made to fail by
// FailCall.
void TFiscalPrinter::SetProperty(Integer DispId, const Variant& Value)
{
    const PropInfo* p = Find(DispId);
    if (!p)
        throw EOleException("Fiscal printer: no property has the dispatch id %d", {DispId});
    Variant v;
    try {
        switch (p->kind) {
        case Kind::Int: v = Value.AsInteger(); break;
        case Kind::Bool: v = Value.AsBoolean(); break;
        case Kind::Real: v = Value.AsDouble(); break;
        case Kind::Text: v = Value.AsString(); break;
        case Kind::Date: v = Value.AsDouble(); break;
        }
    } catch (const Exception& e) {
        throw EOleException("Fiscal printer: property %s cannot take the value '%s' (%s)",
                            {p->name, VarToStr(Value), e.Message()});
    }
    props_[DispId] = v;
    // A property write is a call on the printer too: the journal shows the set-up a
    // ticket was printed with, in the order the caller chose.
    Done("Set", String(p->name) + ", " + PropertyText(p->kind, v));
}

// These accessors are shorthands for single table rows. The setters go through SetProperty, so a
// write from code is journalled just like one by dispatch id.
Integer TFiscalPrinter::GetPuerto() const { return props_.at(DISPID_FISCAL_PUERTO).AsInteger(); }
void TFiscalPrinter::SetPuerto(Integer Value) { SetProperty(DISPID_FISCAL_PUERTO, Variant(Value)); }
bool TFiscalPrinter::GetkIVA() const { return props_.at(DISPID_FISCAL_KIVA).AsBoolean(); }
void TFiscalPrinter::SetkIVA(bool Value) { SetProperty(DISPID_FISCAL_KIVA, Variant(Value)); }
Integer TFiscalPrinter::GetTransporte() const { return props_.at(DISPID_FISCAL_TRANSPORTE).AsInteger(); }
void TFiscalPrinter::SetTransporte(Integer Value) { SetProperty(DISPID_FISCAL_TRANSPORTE, Variant(Value)); }
bool TFiscalPrinter::GetPrecioBase() const { return props_.at(DISPID_FISCAL_PRECIOBASE).AsBoolean(); }
void TFiscalPrinter::SetPrecioBase(bool Value) { SetProperty(DISPID_FISCAL_PRECIOBASE, Variant(Value)); }
Integer TFiscalPrinter::GetModelo() const { return props_.at(DISPID_FISCAL_MODELO).AsInteger(); }
void TFiscalPrinter::SetModelo(Integer Value) { SetProperty(DISPID_FISCAL_MODELO, Variant(Value)); }
bool TFiscalPrinter::GetDescripcionesLargas() const
{
    return props_.at(DISPID_FISCAL_DESCRIPCIONESLARGAS).AsBoolean();
}
void TFiscalPrinter::SetDescripcionesLargas(bool Value)
{
    SetProperty(DISPID_FISCAL_DESCRIPCIONESLARGAS, Variant(Value));
}
Integer TFiscalPrinter::GetReintentos() const { return props_.at(DISPID_FISCAL_REINTENTOS).AsInteger(); }
void TFiscalPrinter::SetReintentos(Integer Value) { SetProperty(DISPID_FISCAL_REINTENTOS, Variant(Value)); }
Integer TFiscalPrinter::GetTiempoDeEspera() const { return props_.at(DISPID_FISCAL_TIEMPODEESPERA).AsInteger(); }
void TFiscalPrinter::SetTiempoDeEspera(Integer Value) { SetProperty(DISPID_FISCAL_TIEMPODEESPERA, Variant(Value)); }

// ---- the simulation ----------------------------------------------------------------

String TFiscalPrinter::GetJournalFile() const
{
    return journalFile_.empty() ? plat::ApplicationDir() + "FiscalPrinter.log" : journalFile_;
}

// Plans a failure. An Occurrence above 0 is relative to now: after three Payment calls, FailCall
// with 1 stores 4, so the next Payment fails. Zero or less stores 0, which matches every call
// until ClearFailures.
void TFiscalPrinter::FailCall(const String& Operation, Integer Occurrence, const String& Message)
{
    // Occurrences count from the calls made so far.
    const Integer base = Occurrence > 0 ? callCounts_[Operation] : 0;
    failures_.push_back({Operation, Occurrence > 0 ? base + Occurrence : 0, Message});
}

void TFiscalPrinter::ClearFailures() { failures_.clear(); }

// Computed from the items at each call and not stored. With PrecioBase on, prices are net and VAT
// is added; otherwise they already contain it. Two units at 100 with 21% VAT and an internal tax
// of 1 give 242 + 2 = 244 with it on, and 200 + 2 = 202 with it off.
Double TFiscalPrinter::GetTicketTotal() const
{
    Double total = 0;
    for (const Item& i : items_) {
        Double amount = i.quantity * i.price;
        if (GetPrecioBase())
            amount *= 1.0 + i.vat / 100.0;
        // The internal tax is an amount per unit and carries no VAT in either price mode.
        total += amount + i.quantity * i.internalTax;
    }
    // Rounded once, after adding up: three items of 0.333 make 0.999 and so 1.00, where rounding
    // each item first would give 0.99.
    return Cents(total);
}

Double TFiscalPrinter::Vat() const
{
    Double vat = 0;
    for (const Item& i : items_) {
        const Double amount = i.quantity * i.price;
        // A net price has the tax on top, a gross price has it inside. At 21%, 100 net gives 100 *
        // 21 / 100 = 21, and 121 gross gives 121 * 21 / 121 = 21 as well.
        vat += GetPrecioBase() ? amount * i.vat / 100.0 : amount * i.vat / (100.0 + i.vat);
    }
    return Cents(vat);
}

void TFiscalPrinter::Fire(const TNotifyEvent& e)
{
    if (e)
        e(this);
}

// The item count, total and paid amount are read when the line is written, so whether an operation
// calls this before or after changing the ticket decides which figures the journal shows.
void TFiscalPrinter::Journal(const String& op, const String& args, const String& outcome)
{
    const String line = FormatDateTime("yyyy-mm-dd hh:nn:ss", Now()) + " " + op + "(" + args + ") " + outcome +
                        " items=" + IntToStr(Int64(items_.size())) + " total=" + Money(GetTicketTotal()) +
                        " paid=" + Money(paid_) + "\n";
    const String file = GetJournalFile();
    // Opened for appending and closed again for each line, so earlier lines are kept and no file
    // handle stays open between calls.
    FILE* f = std::fopen(plat::NativePath(file).c_str(), "ab");
    const bool written = f && std::fwrite(line.data(), 1, line.size(), f) == line.size();
    if (f)
        std::fclose(f);
    // A line that cannot be written makes the calling operation throw, so a missing journal entry
    // does not pass unnoticed.
    if (!written)
        throw EOleException("Fiscal printer: cannot write the journal file %s", {file});
}

// Must come first in an operation: it counts the call before any check, so refused calls count
// too, and a planned failure strikes before the ticket is touched.
void TFiscalPrinter::Enter(const String& op, const String& args)
{
    const Integer n = ++callCounts_[op];
    for (auto it = failures_.begin(); it != failures_.end(); ++it) {
        // An occurrence of 0 matches every call; any other must equal this call's number exactly.
        if (!SameText(it->operation, op) || (it->occurrence != 0 && it->occurrence != n))
            continue;
        // Built before the erase below, which invalidates the iterator and the stored message with
        // it.
        const String message = "Fiscal printer: " + op + " failed: " +
                               (it->message.empty() ? String("the printer does not answer (simulated failure)")
                                                    : it->message);
        // A numbered failure is used up once it strikes, so a retry of the same operation can
        // succeed. One for every call stays in the list.
        if (it->occurrence != 0)
            failures_.erase(it);
        Journal(op, args, "FAILED " + message);
        // The handler runs before the caller sees the exception, and after the journal line is
        // written.
        Fire(OnImpresoraNoResponde);
        throw EOleException(message);
    }
}

// Throws when the condition is false, so the statements after a check can rely on it. The reason
// text is built by the caller even when the check passes, so it must be valid to compute in either
// case.
void TFiscalPrinter::Require(bool condition, const String& op, const String& args, const String& reason)
{
    if (condition)
        return;
    const String message = "Fiscal printer: " + op + " refused: " + reason;
    Journal(op, args, "REFUSED " + reason);
    Fire(OnErrorFiscal);
    throw EOleException(message);
}

void TFiscalPrinter::Done(const String& op, const String& args) { Journal(op, args, "OK"); }

// ---- operations ----------------------------------------------------------------------

void TFiscalPrinter::BeginSession()
{
    const String op = "BeginSession", args;
    Enter(op, args);
    const Integer port = GetPuerto();
    // The port is checked whatever the Transporte setting is.
    Require(port >= 1 && port <= 255, op, args, "COM" + IntToStr(port) + " is not a serial port");
    Require(!ticket_, op, args, "a ticket is still open");
    session_ = true;
    Done(op, args);
    Fire(OnImpresoraOK);
}

void TFiscalPrinter::PrepareForTicket()
{
    const String op = "PrepareForTicket", args;
    Enter(op, args);
    Require(session_, op, args, "no session is open (BeginSession first)");
    Require(!ticket_, op, args, "a ticket is already open");
    Done(op, args);
}

// Starts from an empty ticket. The items and payments of the last closed ticket remain readable
// until this point, because CloseTicket does not clear them.
void TFiscalPrinter::OpenTicket(Integer DocumentType)
{
    const String op = "OpenTicket", args = IntToStr(DocumentType);
    Enter(op, args);
    Require(session_, op, args, "no session is open (BeginSession first)");
    Require(!ticket_, op, args, "a ticket is already open");
    Require(DocumentType == 'T', op, args,
            "document type " + IntToStr(DocumentType) + " is not supported (84, 'T', is a ticket)");
    ticket_ = true;
    // Forgetting an earlier cancel matters here: CloseTicket lets a close pass after a cancel, and
    // that allowance must not carry over to the new ticket.
    subtotalTaken_ = cancelled_ = false;
    items_.clear();
    paid_ = 0;
    Done(op, args);
}

void TFiscalPrinter::PrintItem(const WideString& Description, Double Quantity, Double UnitPrice, Double VatRate,
                               Double InternalTax)
{
    const String op = "PrintItem";
    const String args = Quote(Description) + ", " + FormatFloat("0.###", Quantity) + ", " + Money(UnitPrice) + ", " +
                        Money(VatRate) + ", " + Money(InternalTax);
    Enter(op, args);
    Require(ticket_, op, args, "no ticket is open");
    // Items are closed off once money has been taken, so the total that a payment was measured
    // against stays put.
    Require(paid_ == 0, op, args, "payments have begun on this ticket");
    Require(!Description.empty(), op, args, "the description is empty");
    Require(Quantity > 0, op, args, "the quantity must be above 0");
    // A negative unit price prints as a negative item (a discount, a returned voucher);
    // the total of the ticket must stay above or at 0 (Subtotal).
    Require(VatRate >= 0 && VatRate < 100, op, args, "the VAT rate must be from 0 to below 100");
    items_.push_back({Description, Quantity, UnitPrice, VatRate, InternalTax});
    subtotalTaken_ = false;   // a new item needs a new subtotal
    Done(op, args);
}

// Payment requires this call first. The Print flag only shows up in the journal; the figures are
// worked out the same way either way.
void TFiscalPrinter::Subtotal(bool Print, Variant& ItemCount, Variant& Total, Variant& VatOut,
                              Variant& InternalTaxes, Variant& Paid, Variant& Due)
{
    const String op = "Subtotal", args = Print ? "true" : "false";
    Enter(op, args);
    Require(ticket_, op, args, "no ticket is open");
    Require(!items_.empty(), op, args, "the ticket has no items");
    Require(GetTicketTotal() >= 0, op, args,
            "the total (" + Money(GetTicketTotal()) + ") is negative: a sale ticket cannot pay money out");
    subtotalTaken_ = true;
    Double internal = 0;
    for (const Item& i : items_)
        internal += i.quantity * i.internalTax;
    ItemCount = Integer(items_.size());
    Total = GetTicketTotal();
    VatOut = Vat();
    InternalTaxes = Cents(internal);
    Paid = paid_;
    // Never below 0: an overpaid ticket owes nothing, and the surplus is reported as change by
    // Payment.
    Due = Cents(std::max(0.0, GetTicketTotal() - paid_));
    Done(op, args);
}

void TFiscalPrinter::Subtotal(bool Print)
{
    Variant a, b, c, d, e, f;
    Subtotal(Print, a, b, c, d, e, f);
}

// Adds to what is paid already, so a ticket can be settled in parts. For a total of 50, a payment
// of 30 gives change 0, a second 30 brings the paid amount to 60 and gives change 10, and a third
// is refused.
void TFiscalPrinter::Payment(const WideString& Text, Double Amount, const Variant&, Variant& Change)
{
    const String op = "Payment", args = Quote(Text) + ", " + Money(Amount);
    Enter(op, args);
    Require(ticket_, op, args, "no ticket is open");
    Require(subtotalTaken_, op, args, "the subtotal has not been taken");
    Require(Amount >= 0, op, args, "the amount must not be negative");
    // Nothing to pay (the items cancel out) is settled by a payment of 0.
    Require(Amount > 0 || GetTicketTotal() - paid_ <= 0, op, args, "the amount must be above 0");
    // The test for 0 lets the first payment through on a ticket whose total is 0, where paid_ is
    // not below the total.
    Require(paid_ == 0 || paid_ < GetTicketTotal(), op, args, "the ticket is paid already");
    paid_ = Cents(paid_ + Amount);
    Change = Cents(std::max(0.0, paid_ - GetTicketTotal()));
    Done(op, args);
    Fire(OnEventoCajon);
}

void TFiscalPrinter::Payment(const WideString& Text, Double Amount)
{
    Variant change;
    Payment(Text, Amount, Variant(), change);
}

// Closes a ticket that is covered by its payments and hands out the next number. After a cancel it
// succeeds once without doing anything, and then TicketNumber is left as the caller passed it.
void TFiscalPrinter::CloseTicket(const Variant& Copies, Variant& TicketNumber)
{
    const String op = "CloseTicket", args = VarToStr(Copies);
    Enter(op, args);
    if (!ticket_ && cancelled_) {
        // The cancelled ticket was closed by the cancel already: nothing more to close.
        cancelled_ = false;
        Journal(op, args, "OK (the cancelled ticket is closed)");
        return;
    }
    Require(ticket_, op, args, "no ticket is open");
    // The half cent absorbs floating-point noise but not a missing cent: 9.99 paid on 10.00 gives
    // 9.995 and is refused.
    Require(paid_ + 0.005 >= GetTicketTotal() && !items_.empty(), op, args,
            "the payments (" + Money(paid_) + ") do not cover the total (" + Money(GetTicketTotal()) + ")");
    Integer copies = 1;
    try {
        copies = VarIsEmpty(Copies) ? 1 : Copies.AsInteger();
    } catch (const Exception&) {
        // A value that cannot be converted becomes 0, so it is turned away by the range check
        // below as an ordinary journalled refusal.
        copies = 0;
    }
    Require(copies >= 1 && copies <= 9, op, args, "the number of copies must be from 1 to 9");
    ticket_ = false;
    // Numbers run on across sessions of the same control; EndSession does not reset them.
    TicketNumber = ++ticketNumber_;
    Done(op, args);
    Fire(OnEventoFiscal);
}

void TFiscalPrinter::CloseTicket(const Variant& Copies)
{
    Variant number;
    CloseTicket(Copies, number);
}

void TFiscalPrinter::CancelTicket()
{
    const String op = "CancelTicket", args;
    Enter(op, args);
    if (!ticket_) {
        // The till cancels after any failed call, also one before the ticket opened, and
        // closes the cancelled ticket next: that close has nothing to do either.
        cancelled_ = true;
        Journal(op, args, "OK (no ticket was open)");
        return;
    }
    // Journalled before the ticket is cleared, so the line shows the items and amounts that were
    // cancelled.
    Done(op, args);
    ticket_ = false;
    cancelled_ = true;
    subtotalTaken_ = false;
    items_.clear();
    paid_ = 0;
}

void TFiscalPrinter::EndSession()
{
    const String op = "EndSession", args;
    Enter(op, args);
    Require(!ticket_, op, args, "a ticket is still open");
    session_ = false;
    // Ends the allowance for closing a cancelled ticket, so a late CloseTicket after the session
    // is refused.
    cancelled_ = false;
    Done(op, args);
}

// ---- metadata --------------------------------------------------------------------------

void plat::PublishFiscalPrinter()
{
    // Every property of the table, published under its name and reaching the same value
    // as its dispatch id, so a form stream or a script sets it like the till does.
    Published<TFiscalPrinter> p;
    for (const PropInfo& info : kProps) {
        // Copied so that each accessor keeps its own id by value; the accessors outlive this loop.
        const Integer id = info.dispId;
        switch (info.kind) {
        case Kind::Int:
            p.Property(info.name, [id](TFiscalPrinter* f) { return f->GetProperty(id).AsInteger(); },
                       [id](TFiscalPrinter* f, Integer v) { f->SetProperty(id, v); })
                .Default(Integer(info.initial));
            break;
        case Kind::Bool:
            p.Property(info.name, [id](TFiscalPrinter* f) { return f->GetProperty(id).AsBoolean(); },
                       [id](TFiscalPrinter* f, bool v) { f->SetProperty(id, v); })
                .Default(info.initial != 0);
            break;
        case Kind::Real:
            p.Property(info.name, [id](TFiscalPrinter* f) { return f->GetProperty(id).AsDouble(); },
                       [id](TFiscalPrinter* f, Double v) { f->SetProperty(id, v); });
            break;
        case Kind::Date:
            // Stored as a plain Double like a Real, but published as a date, so the accessors
            // convert to and from TDateTime.
            p.DateProperty(info.name, [id](TFiscalPrinter* f) { return TDateTime(f->GetProperty(id).AsDouble()); },
                           [id](TFiscalPrinter* f, TDateTime v) { f->SetProperty(id, v); });
            break;
        case Kind::Text:
            p.Property(info.name, [id](TFiscalPrinter* f) { return f->GetProperty(id).AsString(); },
                       [id](TFiscalPrinter* f, const String& v) { f->SetProperty(id, v); });
            break;
        }
    }
    p.Event("OnImpresoraNoResponde", &TFiscalPrinter::OnImpresoraNoResponde)
        .Event("OnEventoImpresora", &TFiscalPrinter::OnEventoImpresora)
        .Event("OnEventoFiscal", &TFiscalPrinter::OnEventoFiscal)
        .Event("OnErrorImpresora", &TFiscalPrinter::OnErrorImpresora)
        .Event("OnEventoCajon", &TFiscalPrinter::OnEventoCajon)
        .Event("OnErrorFiscal", &TFiscalPrinter::OnErrorFiscal)
        .Event("OnImpresoraOcupada", &TFiscalPrinter::OnImpresoraOcupada)
        .Event("OnFaltaPapel", &TFiscalPrinter::OnFaltaPapel)
        .Event("OnProgresoDeteccion", &TFiscalPrinter::OnProgresoDeteccion)
        .Event("OnImpresoraOK", &TFiscalPrinter::OnImpresoraOK);
    RegisterClass(TFiscalPrinter::StaticClass());
}
