// The designer's about box: the product's name and the report format's version, and the
// addresses of the people who supply it, each opened by the desktop when clicked (a web
// address as it is, an e-mail address as a "mailto:" link). A row without an address is
// left out. Esc closes the window.
#pragma once

#include "platform/ui/Forms.h"

class TLabel;

// The contact addresses the about box offers (empty: the row is left out).
struct TrptAboutLinks {
    String Web;
    String Mail;
};

class TrptAboutForm : public TForm {
    TALO_CLASS(TrptAboutForm, TForm)
public:
    // Owner: the designer window (its report gives the format version).
    TrptAboutForm(TComponent* AOwner, const TrptAboutLinks& Links);

    TLabel* TitleL;
    TLabel* VersionL;
    // Tag 1: a web address; tag 2: an e-mail address.
    TLabel* WebL;
    TLabel* MailL;

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;

private:
    void LinkClick(TObject* Sender);
    // A row of a caption and a link label under it; nil when Address is empty.
    TLabel* AddLinkRow(Integer Top, Integer CaptionId, const String& Address, Integer Tag);
};
