// String lists: TStrings, the abstract interface every list of text lines offers, and
// TStringList, the list that stores its lines (optionally sorted) with an object each.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <functional>
#include <vector>

class TStream;
class TStringList;

enum TDuplicates : uint8_t { dupIgnore, dupAccept, dupError };

// Negative when the line at index1 sorts before the one at index2, 0 when equal.
using TStringListSortCompare = Integer (*)(TStringList* list, Integer index1, Integer index2);

class TStrings : public TObject {
    TALO_CLASS(TStrings, TObject)

public:
    TStrings() = default;
    ~TStrings() override = default;

    // The primitives a concrete list provides.
    virtual Integer GetCount() const = 0;
    virtual String Get(Integer index) const = 0;
    virtual void Put(Integer index, const String& s);
    virtual TObject* GetObject(Integer index) const;
    virtual void PutObject(Integer index, TObject* obj);
    virtual void Insert(Integer index, const String& s) = 0;
    virtual void Delete(Integer index) = 0;
    virtual void Clear() = 0;
    virtual Integer GetCapacity() const { return GetCount(); }
    virtual void SetCapacity(Integer) {}

    // Adds a line; a sorted list puts it in its place. Returns its index (or, for a
    // duplicate ignored by a sorted list, the index of the line already there).
    virtual Integer Add(const String& s);
    virtual Integer AddObject(const String& s, TObject* obj);
    void Append(const String& s) { Add(s); }
    virtual void AddStrings(const TStrings& strings);
    // Replaces the lines and objects by those of source.
    virtual void Assign(const TStrings& source);
    void InsertObject(Integer index, const String& s, TObject* obj);
    virtual void Exchange(Integer index1, Integer index2);
    virtual void Move(Integer curIndex, Integer newIndex);
    // True when both hold the same lines in the same order (exact bytes).
    bool Equals(const TStrings& strings) const;

    virtual Integer IndexOf(const String& s) const;
    virtual Integer IndexOfName(const String& name) const;
    Integer IndexOfObject(const TObject* obj) const;

    // Changes made between the outermost BeginUpdate and EndUpdate are announced once.
    void BeginUpdate();
    void EndUpdate();

    // Text files hold the lines as they are (code page 936 bytes).
    virtual void LoadFromFile(const String& fileName);
    virtual void LoadFromStream(TStream& stream);
    virtual void SaveToFile(const String& fileName) const;
    virtual void SaveToStream(TStream& stream) const;

    Integer Count() const { return GetCount(); }
    String GetStrings(Integer index) const { return Get(index); }
    void SetStrings(Integer index, const String& s) { Put(index, s); }
    String operator[](Integer index) const { return Get(index); }
    TObject* GetObjects(Integer index) const { return GetObject(index); }
    void SetObjects(Integer index, TObject* obj) { PutObject(index, obj); }

    // name=value lines. Names are compared as the list compares its lines.
    String GetNames(Integer index) const;
    String GetValues(const String& name) const;
    // Setting an empty value deletes the line; setting a new name appends a line.
    void SetValues(const String& name, const String& value);
    String GetValueFromIndex(Integer index) const;
    void SetValueFromIndex(Integer index, const String& value);
    Char GetNameValueSeparator() const { return nameValueSeparator_; }
    void SetNameValueSeparator(Char c) { nameValueSeparator_ = c; }

    // The lines as one text: each line followed by CR LF. Setting splits at CR, LF or
    // CR LF.
    virtual String GetText() const;
    virtual void SetText(const String& text);
    // The lines joined by ',' with '"' quoting (blanks, commas and quotes are quoted).
    String GetCommaText() const;
    void SetCommaText(const String& text);
    // The lines joined by Delimiter with QuoteChar quoting.
    String GetDelimitedText() const;
    void SetDelimitedText(const String& text);
    Char GetDelimiter() const { return delimiter_; }
    void SetDelimiter(Char c) { delimiter_ = c; }
    Char GetQuoteChar() const { return quoteChar_; }
    void SetQuoteChar(Char c) { quoteChar_ = c; }
    // When true, only the delimiter separates lines (blanks are part of the line).
    bool GetStrictDelimiter() const { return strictDelimiter_; }
    void SetStrictDelimiter(bool strict) { strictDelimiter_ = strict; }

protected:
    // Called with true when the outermost update begins and false when it ends.
    virtual void SetUpdateState(bool) {}
    Integer UpdateCount() const { return updateCount_; }
    // Compares two lines as IndexOf does: here without regard to ASCII case.
    virtual Integer CompareStrings(const String& s1, const String& s2) const;
    // Replaces a line for SetValues/SetValueFromIndex; a sorted list moves it into place.
    virtual void ReplaceLine(Integer index, const String& s) { Put(index, s); }
    [[noreturn]] static void Error(const char* message, Integer value);

private:
    String DelimitedText(Char delimiter, Char quote, bool strict) const;
    void SetDelimited(const String& text, Char delimiter, Char quote, bool strict);

    Integer updateCount_ = 0;
    Char nameValueSeparator_ = '=';
    Char delimiter_ = ',';
    Char quoteChar_ = '"';
    bool strictDelimiter_ = false;
};

class TStringList : public TStrings {
    TALO_CLASS(TStringList, TStrings)

public:
    TStringList() = default;
    explicit TStringList(bool ownsObjects) : ownsObjects_(ownsObjects) {}
    ~TStringList() override;

    Integer GetCount() const override { return static_cast<Integer>(items_.size()); }
    String Get(Integer index) const override;
    void Put(Integer index, const String& s) override;
    TObject* GetObject(Integer index) const override;
    void PutObject(Integer index, TObject* obj) override;
    void Insert(Integer index, const String& s) override;
    void Delete(Integer index) override;
    void Clear() override;
    Integer GetCapacity() const override { return capacity_; }
    void SetCapacity(Integer capacity) override;

    Integer Add(const String& s) override;
    Integer AddObject(const String& s, TObject* obj) override;
    void Exchange(Integer index1, Integer index2) override;
    // Moves a line with its object (an owned object is not freed on the way).
    void Move(Integer curIndex, Integer newIndex) override;
    Integer IndexOf(const String& s) const override;
    // Binary search of a sorted list: true when found; index is the line's position or
    // the position where it would be inserted.
    virtual bool Find(const String& s, Integer& index) const;
    virtual void Sort();
    virtual void CustomSort(TStringListSortCompare compare);

    bool GetSorted() const { return sorted_; }
    // Switching on sorts the list.
    void SetSorted(bool sorted);
    TDuplicates GetDuplicates() const { return duplicates_; }
    // Takes effect on later additions to a sorted list; the list is not re-examined.
    void SetDuplicates(TDuplicates d) { duplicates_ = d; }
    bool GetCaseSensitive() const { return caseSensitive_; }
    // Changing it re-sorts a sorted list.
    void SetCaseSensitive(bool caseSensitive);
    // An owning list frees the objects of the lines it deletes or clears.
    bool GetOwnsObjects() const { return ownsObjects_; }
    void SetOwnsObjects(bool owns) { ownsObjects_ = owns; }

    std::function<void(TObject*)> OnChange;
    std::function<void(TObject*)> OnChanging;

protected:
    void SetUpdateState(bool updating) override;
    Integer CompareStrings(const String& s1, const String& s2) const override;
    void ReplaceLine(Integer index, const String& s) override;
    // Announce a change (outside an update): OnChanging before, OnChange after.
    virtual void Changing();
    virtual void Changed();
    // Inserts without checking sorted order or duplicates.
    virtual void InsertItem(Integer index, const String& s, TObject* obj);

private:
    struct Item {
        String text;
        TObject* object = nullptr;
    };
    void CheckIndex(Integer index) const;
    void SortWith(TStringListSortCompare compare);

    std::vector<Item> items_;
    Integer capacity_ = 0;
    bool sorted_ = false;
    bool caseSensitive_ = false;
    bool ownsObjects_ = false;
    TDuplicates duplicates_ = dupIgnore;
};
