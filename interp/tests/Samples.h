// Classes with published properties for the adapter tests: a base, two descendants.
#pragma once

#include "platform/rtti/Component.h"
#include "platform/rtti/TypInfo.h"

// Supplies components whose values span text, numbers, a flag, a character, a set, an object
// reference and an event. The two descendants add only their own class identity. PublishSamples
// registers the base's accessors under property names, so it must run before those names are
// looked up.
TALO_ENUM(TSampleOption, soFirst, soSecond, soThird);
using TSampleOptions = Set<TSampleOption>;

class TSampleBase : public TComponent {
    TALO_CLASS(TSampleBase, TComponent)
public:
    explicit TSampleBase(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

    String GetCaption() const { return caption_; }
    void SetCaption(const String& v) { caption_ = v; }
    Integer GetWidth() const { return width_; }
    void SetWidth(Integer v) { width_ = v; }
    bool GetVisible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    Double GetRatio() const { return ratio_; }
    void SetRatio(Double v) { ratio_ = v; }
    char GetLetter() const { return letter_; }
    void SetLetter(char v) { letter_ = v; }
    TSampleOptions GetOptions() const { return options_; }
    void SetOptions(TSampleOptions v) { options_ = v; }
    TSampleBase* GetPartner() const { return partner_; }
    void SetPartner(TSampleBase* v) { partner_ = v; }
    // Constant and without a setter, so it is published with a getter alone.
    Integer GetCount() const { return 3; }
    // A public field, since publishing takes the member's address instead of a getter and setter.
    TNotifyEvent OnChange;

private:
    String caption_;
    Integer width_ = 0;
    bool visible_ = false;
    Double ratio_ = 0;
    char letter_ = ' ';
    TSampleOptions options_;
    // Borrowed: the setter only stores the pointer and nothing in this class frees it, so a
    // partner must outlive its use here.
    TSampleBase* partner_ = nullptr;
};

class TSampleChild : public TSampleBase {
    TALO_CLASS(TSampleChild, TSampleBase)
public:
    using TSampleBase::TSampleBase;
};

class TSampleOther : public TSampleBase {
    TALO_CLASS(TSampleOther, TSampleBase)
public:
    using TSampleBase::TSampleBase;
};

// Publishes the base's properties once.
inline void PublishSamples()
{
    // A static local of an inline function is one object for the whole program, so calls from
    // several source files still publish once.
    static bool done = false;
    if (done)
        return;
    done = true;
    plat::Published<TSampleBase>()
        .Property("Caption", &TSampleBase::GetCaption, &TSampleBase::SetCaption)
        .Property("Width", &TSampleBase::GetWidth, &TSampleBase::SetWidth)
        .Property("Visible", &TSampleBase::GetVisible, &TSampleBase::SetVisible)
        .Property("Ratio", &TSampleBase::GetRatio, &TSampleBase::SetRatio)
        .Property("Letter", &TSampleBase::GetLetter, &TSampleBase::SetLetter)
        .Property("Options", &TSampleBase::GetOptions, &TSampleBase::SetOptions)
        .Property("Partner", &TSampleBase::GetPartner, &TSampleBase::SetPartner)
        .Property("Count", &TSampleBase::GetCount)
        .Event("OnChange", &TSampleBase::OnChange);
}
