/*
 * Keeps lists of text lines, each with an optional object pointer, and converts them to and from
 * line-broken text, delimited text and name/value pairs. TStrings builds its operations on a few
 * primitives such as Get, Insert, Delete and Clear, which TStringList implements over a vector of
 * items. TStringList adds sorting, duplicate rules, object ownership and change events. Text is
 * scanned by character rather than by byte where a double-byte character could hide a match.
 * BeginUpdate and EndUpdate must be paired, because the counter they share decides whether the
 * events fire.
 */
#include "platform/core/StringList.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numeric>

namespace {

const char* const kSortedListError = "Operation not allowed on sorted list";
const char* const kDuplicateString = "String list does not allow duplicates";
// Error fills the %d with the offending index.
const char* const kIndexError = "List index out of bounds (%d)";

bool IsLead(char c) { return IsDBCSLeadByte(static_cast<Byte>(c)); }

// The length of the character starting at s[i]: 2 for a complete double-byte character.
size_t CharLen(const String& s, size_t i)
{
    // A lead byte that ends the string counts as one character, so callers stepping by this length
    // never run past the end.
    return IsLead(s[i]) && i + 1 < s.size() ? 2 : 1;
}

// The index of the first character c (never a trail byte), or npos.
size_t FindChar(const String& s, char c)
{
    // Stepping by whole characters matters because the second byte of a double-byte character can
    // have the value of an ASCII character.
    for (size_t i = 0; i < s.size(); i += CharLen(s, i))
        if (s[i] == c)
            return i;
    return String::npos;
}

// Byte-wise comparison, as unsigned bytes.
Integer CompareBytes(const String& a, const String& b)
{
    int r = a.compare(b);
    // Reduces the result to -1, 0 or 1, the same values CompareFolded gives.
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Compares with ASCII letters folded to lower case; the second byte of a double-byte
// character is never folded. Up to the first difference both strings hold the same
// characters, so one lead-byte state serves both.
Integer CompareFolded(const String& a, const String& b)
{
    size_t n = std::min(a.size(), b.size());
    bool trail = false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (!trail) {
            if (ca >= 'A' && ca <= 'Z')
                ca = static_cast<unsigned char>(ca + 32);
            if (cb >= 'A' && cb <= 'Z')
                cb = static_cast<unsigned char>(cb + 32);
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // The state flips only after a pair of equal bytes. A lead byte marks the next byte as a
        // trail; the byte after a trail starts a new character, even if its value is in the lead
        // range.
        trail = !trail && IsDBCSLeadByte(ca);
    }
    if (a.size() == b.size())
        return 0;
    // One string is a prefix of the other here, and the shorter sorts first: "ab" comes before
    // "ABC".
    return a.size() < b.size() ? -1 : 1;
}

// The quoted form: q + s with every q doubled + q.
String Quoted(const String& s, char q)
{
    // With q as the double quote, a"b becomes "a""b". Only one-byte characters are tested, so a
    // trail byte equal to q is not doubled.
    String r(1, q);
    for (size_t i = 0; i < s.size();) {
        size_t len = CharLen(s, i);
        if (len == 1 && s[i] == q)
            r += q;
        r.append(s, i, len);
        i += len;
    }
    r += q;
    return r;
}

// Reads a quoted item starting at text[pos] (the opening quote): a doubled quote stands
// for one quote; the item ends at the closing quote or at the end of the text.
String ExtractQuoted(const String& text, size_t& pos, char q)
{
    // On return pos is just past the closing quote, or at the end of the text if there is none.
    // For "a""b",c read from 0 the result is a"b and pos is 6, the comma.
    String r;
    ++pos;
    while (pos < text.size()) {
        size_t len = CharLen(text, pos);
        if (len == 1 && text[pos] == q) {
            if (pos + 1 < text.size() && text[pos + 1] == q) {
                r += q;
                pos += 2;
                continue;
            }
            ++pos;
            break;
        }
        r.append(text, pos, len);
        pos += len;
    }
    return r;
}

bool IsBlank(char c)
{
    // The cast keeps bytes from 0x80 up from counting as blanks where char is signed. NUL is not a
    // blank, so it stays part of an item.
    return c != '\0' && static_cast<unsigned char>(c) <= ' ';
}

} // namespace

// ---- TStrings --------------------------------------------------------------------------

void TStrings::Error(const char* message, Integer value)
{
    // Does not return. Only the first %d is replaced; a message without one is used as it is and
    // the value is ignored.
    String text(message);
    String::size_type at = text.find("%d");
    if (at != String::npos)
        text.replace(at, 2, std::to_string(value));
    throw EStringListError(text);
}

// Replaces a line by deleting it and inserting the new text at the same index. The object is
// fetched first because Delete removes it with the line, and the update bracket joins the steps
// into one change.
void TStrings::Put(Integer index, const String& s)
{
    TObject* obj = GetObject(index);
    BeginUpdate();
    try {
        Delete(index);
        InsertObject(index, s, obj);
    } catch (...) {
        // The update must be closed before the exception goes on, or the counter would stay raised
        // and later changes would go unreported. The other bracketed methods do the same.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// The base class stores no objects: it reports null for each index and PutObject drops what it is
// given. A class that keeps objects overrides both.
TObject* TStrings::GetObject(Integer) const { return nullptr; }

void TStrings::PutObject(Integer, TObject*) {}

Integer TStrings::Add(const String& s)
{
    Integer index = GetCount();
    Insert(index, s);
    return index;
}

// The object is attached at the index Add returns, which need not be the last one when the list
// chooses the place itself.
Integer TStrings::AddObject(const String& s, TObject* obj)
{
    Integer index = Add(s);
    PutObject(index, obj);
    return index;
}

void TStrings::AddStrings(const TStrings& strings)
{
    if (&strings == this) {
        // Adding a list to itself: take a copy first, the count changes on the way.
        TStringList copy;
        copy.AddStrings(strings);
        AddStrings(copy);
        return;
    }
    BeginUpdate();
    try {
        for (Integer i = 0; i < strings.GetCount(); ++i)
            AddObject(strings.Get(i), strings.GetObject(i));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Copies the separator, delimiter and quote settings along with the lines and object pointers.
// Assigning a list to itself must stop early, since Clear would empty the source. Lines arrive
// through AddObject, so a sorted target puts them in its own order.
void TStrings::Assign(const TStrings& source)
{
    if (&source == this)
        return;
    BeginUpdate();
    try {
        Clear();
        nameValueSeparator_ = source.nameValueSeparator_;
        delimiter_ = source.delimiter_;
        quoteChar_ = source.quoteChar_;
        strictDelimiter_ = source.strictDelimiter_;
        AddStrings(source);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::InsertObject(Integer index, const String& s, TObject* obj)
{
    Insert(index, s);
    PutObject(index, obj);
}

void TStrings::Exchange(Integer index1, Integer index2)
{
    BeginUpdate();
    try {
        // The first line's text and object are saved before Put overwrites them. The objects are
        // set separately because Put keeps the object already at that index.
        String s1 = Get(index1);
        TObject* o1 = GetObject(index1);
        Put(index1, Get(index2));
        PutObject(index1, GetObject(index2));
        Put(index2, s1);
        PutObject(index2, o1);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// newIndex is the line's final position, counted after its removal: moving 0 to 2 in A B C D
// leaves B C D, then gives B C A D.
void TStrings::Move(Integer curIndex, Integer newIndex)
{
    if (curIndex == newIndex)
        return;
    BeginUpdate();
    try {
        String s = Get(curIndex);
        TObject* obj = GetObject(curIndex);
        Delete(curIndex);
        InsertObject(newIndex, s, obj);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

bool TStrings::Equals(const TStrings& strings) const
{
    Integer n = GetCount();
    if (n != strings.GetCount())
        return false;
    // Texts must match exactly, whatever CompareStrings would fold, and objects are not compared.
    for (Integer i = 0; i < n; ++i)
        if (Get(i) != strings.Get(i))
            return false;
    return true;
}

Integer TStrings::IndexOf(const String& s) const
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (CompareStrings(Get(i), s) == 0)
            return i;
    return -1;
}

Integer TStrings::IndexOfName(const String& name) const
{
    for (Integer i = 0; i < GetCount(); ++i) {
        String line = Get(i);
        size_t p = FindChar(line, nameValueSeparator_);
        // A line without the separator has no name and is passed over. Names are compared by
        // CompareStrings, so the list's own case rule applies, and the first match wins.
        if (p != String::npos && CompareStrings(line.substr(0, p), name) == 0)
            return i;
    }
    return -1;
}

Integer TStrings::IndexOfObject(const TObject* obj) const
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (GetObject(i) == obj)
            return i;
    return -1;
}

void TStrings::BeginUpdate()
{
    // The state call comes while the counter is still 0, because TStringList's Changing fires only
    // at 0. Raising the counter first would silence the event.
    if (updateCount_ == 0)
        SetUpdateState(true);
    ++updateCount_;
}

void TStrings::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored, so the counter cannot go negative.
    if (updateCount_ == 0)
        return;
    // The counter drops before the state call, so that the closing Changed sees 0 and fires. Inner
    // levels of a nested update report nothing.
    if (--updateCount_ == 0)
        SetUpdateState(false);
}

void TStrings::LoadFromFile(const String& fileName)
{
    // Through a file stream, whose open refuses what is no file (a folder) as it should.
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
}

void TStrings::LoadFromStream(TStream& stream)
{
    // Read to the end, so streams that do not know their size work too.
    String data;
    char buffer[65536];
    Integer n;
    while ((n = stream.Read(buffer, sizeof buffer)) > 0)
        data.append(buffer, static_cast<size_t>(n));
    // The lines are replaced only after the whole stream has been read, so a read that raises
    // leaves the list as it was.
    SetText(data);
}

void TStrings::SaveToFile(const String& fileName) const
{
    // Binary mode writes the CR LF pairs of GetText unaltered.
    std::FILE* f = std::fopen(plat::NativePath(fileName).c_str(), "wb");
    if (!f)
        throw EFCreateError("Cannot create file \"" + fileName + "\". " + std::strerror(errno));
    String text = GetText();
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands first in the condition so that the file is closed even after a failed write.
    // Its result counts too, as buffered data may reach the disk only then.
    ok = std::fclose(f) == 0 && ok;
    if (!ok)
        throw EWriteError("Stream write error");
}

void TStrings::SaveToStream(TStream& stream) const
{
    String text = GetText();
    if (!text.empty())
        stream.WriteBuffer(text.data(), static_cast<Integer>(text.size()));
}

String TStrings::GetNames(Integer index) const
{
    String line = Get(index);
    size_t p = FindChar(line, nameValueSeparator_);
    // A line without the separator gives an empty name, the same result as a line that begins with
    // it.
    return p == String::npos ? String() : line.substr(0, p);
}

String TStrings::GetValues(const String& name) const
{
    Integer i = IndexOfName(name);
    // A missing name and a name with an empty value both give an empty string; IndexOfName tells
    // them apart.
    return i < 0 ? String() : GetValueFromIndex(i);
}

void TStrings::SetValues(const String& name, const String& value)
{
    Integer i = IndexOfName(name);
    // An empty value removes the line instead of storing a bare name, and does nothing if the name
    // is missing.
    if (value.empty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    String line = name + nameValueSeparator_ + value;
    if (i < 0)
        Add(line);
    else
        ReplaceLine(i, line);
}

String TStrings::GetValueFromIndex(Integer index) const
{
    String line = Get(index);
    size_t p = FindChar(line, nameValueSeparator_);
    return p == String::npos ? String() : line.substr(p + 1);
}

void TStrings::SetValueFromIndex(Integer index, const String& value)
{
    if (value.empty()) {
        Delete(index);
        return;
    }
    // ReplaceLine is used rather than Put because a sorted TStringList refuses Put.
    ReplaceLine(index, GetNames(index) + nameValueSeparator_ + value);
}

String TStrings::GetText() const
{
    String r;
    for (Integer i = 0; i < GetCount(); ++i) {
        r += Get(i);
        // The last line gets a break as well, so SetText reads a trailing empty line back: the
        // lines "a" and "" become a, CR LF, CR LF.
        r += "\r\n";
    }
    return r;
}

void TStrings::SetText(const String& text)
{
    BeginUpdate();
    try {
        Clear();
        size_t i = 0;
        const size_t n = text.size();
        while (i < n) {
            size_t start = i;
            while (i < n && text[i] != '\r' && text[i] != '\n')
                ++i;
            Add(text.substr(start, i - start));
            // CR LF, a lone CR and a lone LF each end one line, while LF CR counts as two breaks.
            // A break at the very end adds no extra empty line, and a last line without a break is
            // still added.
            if (i < n && text[i] == '\r')
                ++i;
            if (i < n && text[i] == '\n')
                ++i;
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

String TStrings::DelimitedText(Char delimiter, Char quote, bool strict) const
{
    Integer n = GetCount();
    // A single empty line is written as a pair of quotes, since an empty result would read back as
    // no lines at all. Two empty lines need no such care: they give one delimiter, which reads
    // back as two items.
    if (n == 1 && Get(0).empty())
        return String(2, quote);
    String r;
    for (Integer i = 0; i < n; ++i) {
        String s = Get(i);
        bool needsQuotes = false;
        for (size_t k = 0; k < s.size() && !needsQuotes; k += CharLen(s, k)) {
            char c = s[k];
            // Without strict, blanks and control characters also force quotes, because
            // SetDelimited would split the item at them.
            needsQuotes = c == quote || c == delimiter ||
                          (!strict && static_cast<unsigned char>(c) <= ' ');
        }
        if (i > 0)
            r += delimiter;
        r += needsQuotes ? Quoted(s, quote) : s;
    }
    return r;
}

// Without strict, blanks separate items just as the delimiter does, and blanks around a delimiter
// are dropped: a b , "c,d" gives a, b and c,d. With strict only the delimiter separates unquoted
// text, and blanks stay in the items.
void TStrings::SetDelimited(const String& text, Char delimiter, Char quote, bool strict)
{
    BeginUpdate();
    try {
        Clear();
        const size_t n = text.size();
        size_t p = 0;
        if (!strict)
            while (p < n && IsBlank(text[p]))
                ++p;
        while (p < n) {
            String item;
            if (text[p] == quote) {
                item = ExtractQuoted(text, p, quote);
            } else {
                size_t start = p;
                // Stops at once if the text stands on a delimiter, which yields an empty item:
                // a,,b gives three items.
                while (p < n && text[p] != delimiter && (strict || !IsBlank(text[p])))
                    p += CharLen(text, p);
                item = text.substr(start, p - start);
            }
            Add(item);
            if (!strict)
                while (p < n && IsBlank(text[p]))
                    ++p;
            if (p < n && text[p] == delimiter) {
                ++p;
                // A delimiter at the very end closes one more, empty, item.
                if (p == n)
                    Add(String());
                if (!strict)
                    while (p < n && IsBlank(text[p]))
                        ++p;
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

String TStrings::GetCommaText() const
{
    // Comma text has a fixed format and ignores the list's own delimiter, quote and strict
    // settings.
    return DelimitedText(',', '"', false);
}

void TStrings::SetCommaText(const String& text)
{
    SetDelimited(text, ',', '"', false);
}

String TStrings::GetDelimitedText() const
{
    return DelimitedText(delimiter_, quoteChar_, strictDelimiter_);
}

void TStrings::SetDelimitedText(const String& text)
{
    SetDelimited(text, delimiter_, quoteChar_, strictDelimiter_);
}

Integer TStrings::CompareStrings(const String& s1, const String& s2) const
{
    return CompareFolded(s1, s2);
}

// ---- TStringList -----------------------------------------------------------------------

TStringList::~TStringList()
{
    // The handlers are dropped before the owned objects are deleted, so destroying the list raises
    // no events.
    OnChange = nullptr;
    OnChanging = nullptr;
    if (ownsObjects_)
        for (Item& item : items_)
            delete item.object;
}

void TStringList::CheckIndex(Integer index) const
{
    if (index < 0 || index >= GetCount())
        Error(kIndexError, index);
}

String TStringList::Get(Integer index) const
{
    CheckIndex(index);
    return items_[index].text;
}

void TStringList::Put(Integer index, const String& s)
{
    // Changing text in place could break the order that Find's binary search depends on.
    // ReplaceLine is the way to change a line of a sorted list.
    if (sorted_)
        Error(kSortedListError, 0);
    CheckIndex(index);
    Changing();
    items_[index].text = s;
    Changed();
}

TObject* TStringList::GetObject(Integer index) const
{
    CheckIndex(index);
    return items_[index].object;
}

void TStringList::PutObject(Integer index, TObject* obj)
{
    // Allowed on a sorted list too, since the order depends on the text alone.
    CheckIndex(index);
    Changing();
    items_[index].object = obj;
    Changed();
}

void TStringList::Insert(Integer index, const String& s)
{
    if (sorted_)
        Error(kSortedListError, 0);
    // An index equal to the count is valid and appends.
    if (index < 0 || index > GetCount())
        Error(kIndexError, index);
    InsertItem(index, s, nullptr);
}

void TStringList::InsertItem(Integer index, const String& s, TObject* obj)
{
    // Checks neither the index nor the sorted flag; callers must pass a valid position. AddObject
    // relies on this to insert into a sorted list at the place Find gave.
    Changing();
    items_.insert(items_.begin() + index, Item{s, obj});
    capacity_ = std::max(capacity_, GetCount());
    Changed();
}

void TStringList::Delete(Integer index)
{
    CheckIndex(index);
    Changing();
    // The item leaves the list before its object is deleted, so the object's destructor never
    // finds a dangling entry there.
    TObject* obj = items_[index].object;
    items_.erase(items_.begin() + index);
    if (ownsObjects_)
        delete obj;
    Changed();
}

void TStringList::Clear()
{
    if (items_.empty())
        return;
    Changing();
    // Swapping the items out empties the list before any owned object is deleted, and releases the
    // vector's storage as well. An already empty list raises no events.
    std::vector<Item> old;
    old.swap(items_);
    capacity_ = 0;
    if (ownsObjects_)
        for (Item& item : old)
            delete item.object;
    Changed();
}

// The most strings a list holds (the framework's MaxListSize): a larger capacity is a list
// error, not an allocation that ends the process.
constexpr Integer kMaxListSize = std::numeric_limits<Integer>::max() / 16;

void TStringList::SetCapacity(Integer capacity)
{
    if (capacity < GetCount() || capacity > kMaxListSize)
        Error("List capacity out of bounds (%d)", capacity);
    capacity_ = capacity;
    // Reserving never shrinks the vector, so a lower capacity changes just the number reported.
    items_.reserve(capacity);
}

Integer TStringList::Add(const String& s)
{
    return AddObject(s, nullptr);
}

Integer TStringList::AddObject(const String& s, TObject* obj)
{
    Integer index = GetCount();
    // Find runs only on a sorted list and replaces index with the match or the insertion point. On
    // an unsorted list duplicates_ has no effect and the line is appended.
    if (sorted_ && Find(s, index)) {
        // The line already present keeps its own object; obj is not stored.
        if (duplicates_ == dupIgnore)
            return index;
        if (duplicates_ == dupError)
            Error(kDuplicateString, 0);
    }
    InsertItem(index, s, obj);
    return index;
}

void TStringList::Exchange(Integer index1, Integer index2)
{
    CheckIndex(index1);
    CheckIndex(index2);
    // Swaps whole items, so text and object move together and one pair of events covers both.
    Changing();
    std::swap(items_[index1], items_[index2]);
    Changed();
}

void TStringList::Move(Integer curIndex, Integer newIndex)
{
    if (curIndex == newIndex)
        return;
    CheckIndex(curIndex);
    if (sorted_)
        Error(kSortedListError, 0);
    // The new index must name an existing line. After the erase the highest one equals the reduced
    // count, which is a valid place to insert at the end.
    CheckIndex(newIndex);
    Changing();
    Item item = std::move(items_[curIndex]);
    items_.erase(items_.begin() + curIndex);
    items_.insert(items_.begin() + newIndex, std::move(item));
    Changed();
}

Integer TStringList::IndexOf(const String& s) const
{
    if (!sorted_)
        return TStrings::IndexOf(s);
    Integer index;
    return Find(s, index) ? index : -1;
}

bool TStringList::Find(const String& s, Integer& index) const
{
    if (!sorted_) {
        // An unsorted list cannot be searched by halves: look at every line.
        index = TStrings::IndexOf(s);
        if (index >= 0)
            return true;
        index = GetCount();
        return false;
    }
    // Lines below lo compare less than s, and lines above hi compare equal or greater, so lo ends
    // at the insertion point. Searching d in a, c, e moves lo to 2, then hi to 1, and returns
    // false with index 2. With dupAccept, b in b, b, b steps down to index 0.
    bool found = false;
    Integer lo = 0;
    Integer hi = GetCount() - 1;
    while (lo <= hi) {
        Integer mid = lo + (hi - lo) / 2;
        Integer c = CompareStrings(items_[mid].text, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // Without duplicates the match is the answer; with them, go on to the
                // first of the equal lines.
                if (duplicates_ != dupAccept)
                    lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

void TStringList::Sort()
{
    CustomSort([](TStringList* list, Integer i1, Integer i2) {
        return list->CompareStrings(list->items_[i1].text, list->items_[i2].text);
    });
}

void TStringList::CustomSort(TStringListSortCompare compare)
{
    // A sorted list keeps its own order, so a foreign compare function is not applied to it.
    if (sorted_ || GetCount() < 2)
        return;
    SortWith(compare);
}

// Sorts whether or not the list is marked sorted, which SetCaseSensitive needs. The compare
// function must be a consistent ordering, as std::stable_sort requires.
void TStringList::SortWith(TStringListSortCompare compare)
{
    if (GetCount() < 2)
        return;
    Changing();
    // The compare function reads the list by index, so the list stays untouched while
    // an order of indexes is sorted; lines that compare equal keep their order.
    std::vector<Integer> order(items_.size());
    // After the sort, order holds at each new position the old index of its line: c, a, b gives 1,
    // 2, 0. Items are moved only then, because the compare function still reads them by index.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [this, compare](Integer a, Integer b) { return compare(this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(items_.size());
    for (Integer i : order)
        sorted.push_back(std::move(items_[i]));
    items_.swap(sorted);
    Changed();
}

void TStringList::SetSorted(bool sorted)
{
    if (sorted == sorted_)
        return;
    // Sorting must come before the flag is set, as CustomSort does nothing on a list already
    // marked sorted. Turning the flag off leaves the lines where they are.
    if (sorted)
        Sort();
    sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive)
{
    if (caseSensitive == caseSensitive_)
        return;
    caseSensitive_ = caseSensitive;
    // The order must follow the new rule or Find would miss lines: folded, a comes before B, but
    // by bytes B (66) comes before a (97). The flag is set first so that the compare function
    // already uses it.
    if (sorted_)
        SortWith([](TStringList* list, Integer i1, Integer i2) {
            return list->CompareStrings(list->items_[i1].text, list->items_[i2].text);
        });
}

void TStringList::SetUpdateState(bool updating)
{
    if (updating)
        Changing();
    else
        Changed();
}

Integer TStringList::CompareStrings(const String& s1, const String& s2) const
{
    return caseSensitive_ ? CompareBytes(s1, s2) : CompareFolded(s1, s2);
}

void TStringList::ReplaceLine(Integer index, const String& s)
{
    if (!sorted_) {
        Put(index, s);
        return;
    }
    // In a sorted list the line is taken out and put back where its new text belongs. The vector
    // is edited directly because Delete would free an owned object that is still needed, and the
    // update bracket provides the events.
    CheckIndex(index);
    BeginUpdate();
    try {
        TObject* obj = items_[index].object;
        items_.erase(items_.begin() + index);
        Integer at;
        // Only the position matters here; Find sets it whether or not an equal line exists.
        Find(s, at);
        items_.insert(items_.begin() + at, Item{s, obj});
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStringList::Changing()
{
    // Silent while an update is open; BeginUpdate and EndUpdate then raise one event each for the
    // whole group.
    if (UpdateCount() == 0 && OnChanging)
        OnChanging(this);
}

void TStringList::Changed()
{
    if (UpdateCount() == 0 && OnChange)
        OnChange(this);
}
