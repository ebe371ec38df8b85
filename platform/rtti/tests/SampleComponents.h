// A small class family with one published property of every kind, shared by the rtti
// tests. tests/data/make-reference.pas declares the same classes for the reference
// streams.
#pragma once

#include "platform/core/StringList.h"
#include "platform/core/Variant.h"
#include "platform/rtti/Collection.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Filer.h"

#include <gtest/gtest.h>

#include <memory>

// Ordinals follow the order here: skRed is 0, skGreen 1, skBlue 2. The property tests set Kind by
// number as well as by name, so a reordering or an insertion changes what they expect.
TALO_ENUM(TSampleKind, skRed, skGreen, skBlue);
// An element's ordinal is its bit in the set below: ssBold is bit 0 and ssStrikeOut bit 3, so the
// two together are 0b1001.
TALO_ENUM(TSampleStyle, ssBold, ssItalic, ssUnderline, ssStrikeOut);
using TSampleStyles = Set<TSampleStyle>;

class TSampleFont : public TPersistent {
    TALO_CLASS(TSampleFont, TPersistent)
public:
    String GetName() const { return name_; }
    void SetName(const String& v) { name_ = v; }
    Integer GetSize() const { return size_; }
    void SetSize(Integer v) { size_ = v; }
    TSampleStyles GetStyle() const { return style_; }
    void SetStyle(TSampleStyles v) { style_ = v; }
    // Takes another TSampleFont. A source of another class, or a null one, ends in an
    // EConvertError that names both sides.
    void Assign(TPersistent* Source) override;

private:
    String name_;
    Integer size_ = 10;
    TSampleStyles style_;
};

class TSampleItem : public TCollectionItem {
    TALO_CLASS(TSampleItem, TCollectionItem)
public:
    using TCollectionItem::TCollectionItem;
    String GetCaption() const { return caption_; }
    void SetCaption(const String& v) { caption_ = v; }
    Integer GetWidth() const { return width_; }
    void SetWidth(Integer v) { width_ = v; }
    void Assign(TPersistent* Source) override;

private:
    String caption_;
    Integer width_ = 0;
};

// Scalar properties are plain fields behind a getter and a setter. The font, the items and the
// lines are objects that the sample owns and hands out by pointer, while the buddy is only
// referred to.
class TSample : public TComponent {
    TALO_CLASS(TSample, TComponent)
public:
    // Has to create the font, the items and the lines, because their setters use the pointers
    // without a check.
    explicit TSample(TComponent* AOwner);
    ~TSample() override;

    Integer GetNumber() const { return number_; }
    void SetNumber(Integer v) { number_ = v; }
    Char GetLetter() const { return letter_; }
    void SetLetter(Char v) { letter_ = v; }
    TSampleKind GetKind() const { return kind_; }
    void SetKind(TSampleKind v) { kind_ = v; }
    bool GetFlag() const { return flag_; }
    void SetFlag(bool v) { flag_ = v; }
    TSampleStyles GetStyles() const { return styles_; }
    void SetStyles(TSampleStyles v) { styles_ = v; }
    Double GetRatio() const { return ratio_; }
    void SetRatio(Double v) { ratio_ = v; }
    Single GetScale() const { return scale_; }
    void SetScale(Single v) { scale_ = v; }
    Currency GetPrice() const { return price_; }
    void SetPrice(Currency v) { price_ = v; }
    TDateTime GetStamp() const { return stamp_; }
    void SetStamp(TDateTime v) { stamp_ = v; }
    String GetText() const { return text_; }
    void SetText(const String& v) { text_ = v; }
    WideString GetWideText() const { return wide_; }
    void SetWideText(const WideString& v) { wide_ = v; }
    Int64 GetBig() const { return big_; }
    void SetBig(Int64 v) { big_ = v; }
    Cardinal GetCode() const { return code_; }
    void SetCode(Cardinal v) { code_ = v; }
    Variant GetValue() const { return value_; }
    void SetValue(const Variant& v) { value_ = v; }
    TSampleFont* GetFont() const { return font_.get(); }
    // Copies the contents of v into the sample's own font, so the caller keeps v and a pointer got
    // from GetFont stays valid.
    void SetFont(TSampleFont* v) { font_->Assign(v); }
    TCollection* GetItems() const { return items_.get(); }
    void SetItems(TCollection* v) { items_->Assign(v); }
    TComponent* GetBuddy() const { return buddy_; }
    // Keeps a reference without taking ownership. Once the buddy is destroyed, GetBuddy has to
    // return null.
    void SetBuddy(TComponent* v);
    TStrings* GetLines() const { return lines_.get(); }
    // Dereferences v, so it must not be null; the font and item setters pass the pointer on
    // instead.
    void SetLines(TStrings* v) { lines_->Assign(*v); }
    Integer GetHidden() const { return hidden_; }
    void SetHidden(Integer v) { hidden_ = v; }
    // Returns the field itself, so the reference lives no longer than the sample.
    const String& GetData() const { return data_; }
    void SetData(const String& v) { data_ = v; }
    // The list of numbers the "Extra" defined property read, in order.
    const std::vector<Integer>& ExtraRead() const { return extra_; }

    // A public field without accessors. It compares equal to nullptr until a handler is bound.
    TNotifyEvent OnClick;

protected:
    // Told about components that come and go. The buddy pointer depends on it, since nothing else
    // here would clear it when the buddy is deleted elsewhere.
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void DefineProperties(TFiler* Filer) override;

private:
    Integer number_ = 0;
    Char letter_ = 0;
    TSampleKind kind_ = skRed;
    bool flag_ = false;
    TSampleStyles styles_;
    Double ratio_ = 0;
    Single scale_ = 0;
    Currency price_;
    TDateTime stamp_ = 0;
    String text_;
    WideString wide_;
    Int64 big_ = 0;
    Cardinal code_ = 0;
    Variant value_;
    // These objects are replaced in content, not in identity: the setters assign into them and
    // leave the pointers alone.
    std::unique_ptr<TSampleFont> font_;
    std::unique_ptr<TCollection> items_;
    // Not owned, so the destructor must not delete it.
    TComponent* buddy_ = nullptr;
    std::unique_ptr<TStringList> lines_;
    Integer hidden_ = 0;
    String data_;
    std::vector<Integer> extra_;
};

// A root that streams the components it owns as its children, in their order, and
// publishes a handler.
class TSampleRoot : public TComponent {
    TALO_CLASS(TSampleRoot, TComponent)
public:
    using TComponent::TComponent;
    // Records both the sender and the number of calls, so a test can tell that an event arrived
    // once and from whom.
    void ButtonClick(TObject* Sender) { lastSender = Sender; ++clicks; }
    TObject* lastSender = nullptr;
    Integer clicks = 0;
    Integer loadedCalls = 0;

    void GetChildren(TGetChildProc Proc, TComponent* Root) override;

protected:
    void Loaded() override;
    void SetChildOrder(TComponent* Child, Integer Order) override;
};

// Publishes the sample classes once (the tests' stand-in for a library's start-up).
void RegisterSampleClasses();

// The state the reference streams were written from (see make-reference.pas);
// withWideText: the "root" variant, without: the "written" one.
TSampleRoot* MakeReferenceRoot(bool withWideText);
// Property-by-property comparison for EXPECT_TRUE with a message.
testing::AssertionResult SameSample(TSample* a, TSample* b);

String ReadDataFile(const char* name);
