// The common dialogs and their own forms.
#include "platform/stdctrls/Dialogs.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Strings.h"
#include "platform/devices/Printers.h"
#include "platform/stdctrls/ExtCtrls.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

namespace plat {

namespace {

// The provider is built on the first call and returned by reference, so SetCommonDialogProvider
// can replace it in place. While it is empty, the dialogs show their own forms.
CommonDialogProvider& Provider()
{
    static CommonDialogProvider provider;
    return provider;
}

// Matches n from position i against p from position j. Plain characters and '?' advance both
// positions, while '*' tries each remaining tail of the name by recursion. For "a.txt" and "*.txt"
// the star first takes nothing and fails on 'a' against '.', then takes the 'a' and the rest
// matches.
bool MatchAt(const String& n, size_t i, const String& p, size_t j)
{
    while (j < p.size()) {
        char c = p[j];
        if (c == '*') {
            // The bound includes n.size(), so a star may also take the whole rest: "abc" against
            // "abc*" succeeds with k = 3.
            for (size_t k = i; k <= n.size(); ++k)
                if (MatchAt(n, k, p, j + 1)) return true;
            return false;
        }
        // This test comes after the star case, because a star can still match when the name is
        // used up, while a plain character or '?' cannot.
        if (i >= n.size()) return false;
        if (c != '?' && UpperCase(String(1, c)) != UpperCase(String(1, n[i]))) return false;
        ++i;
        ++j;
    }
    // With the pattern used up, the name must be used up too: "a.txt" against "a.t" stops at i = 3
    // of 5 and fails.
    return i == n.size();
}

} // namespace

// Returns the former provider, so a caller can install one for a while and put the old one back
// afterwards.
CommonDialogProvider SetCommonDialogProvider(CommonDialogProvider P)
{
    CommonDialogProvider old = std::move(Provider());
    Provider() = std::move(P);
    return old;
}

// Takes a single pattern and matches the whole name, ignoring case. A list such as "*.cpp;*.h" has
// to be split first, as SplitPatterns does.
bool MatchesFilePattern(const String& Name, const String& Pattern)
{
    // "*.*" matches names without a dot too, as the file dialogs expect.
    if (Pattern == "*.*" || Pattern == "*") return true;
    return MatchAt(Name, 0, Pattern, 0);
}

} // namespace plat

namespace {

// Makes the parent control the owner as well, so deleting the form also deletes what was placed on
// it. Callers keep the returned pointer only for as long as the form lives.
template <class C>
C* Place(TWinControl* parent, TRect bounds, const String& caption = {})
{
    auto* c = new C(parent);
    c->SetParent(parent);
    c->SetBoundsRect(bounds);
    if (!caption.empty()) c->SetCaption(caption);
    return c;
}

// Sizes the client area rather than the outer window, so the fixed coordinates of the layouts fit
// whatever the title bar and borders take. Application owns the form, but the modal dialogs delete
// it themselves as soon as they have read it.
TForm* MakeDialogForm(const String& caption, Integer width, Integer height)
{
    auto* f = new TForm(Application);
    f->SetCaption(caption);
    f->SetBorderStyle(bsDialog);
    f->SetPosition(poScreenCenter);
    f->SetClientWidth(width);
    f->SetClientHeight(height);
    return f;
}

// Stacks the two buttons 31 pixels apart. Their modal results end ShowModal, and each dialog
// compares its result with mrOk. Enter triggers the default button and Esc the cancel button.
void AddOkCancel(TForm* f, Integer x, Integer y, const String& okCaption = "确定")
{
    auto* ok = Place<TButton>(f, Bounds(x, y, 75, 25), okCaption);
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    auto* cancel = Place<TButton>(f, Bounds(x, y + 31, 75, 25), "取消");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
}

// Splits a pattern list at the semicolons, trims each piece and drops blank ones: "*.cpp; *.h;"
// gives "*.cpp" and "*.h".
std::vector<String> SplitPatterns(const String& patterns)
{
    std::vector<String> v;
    String cur;
    for (char c : patterns) {
        if (c == ';') {
            if (!Trim(cur).empty()) v.push_back(Trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last pattern has no semicolon after it to push it, so it is added here.
    if (!Trim(cur).empty()) v.push_back(Trim(cur));
    return v;
}

struct DirEntry {
    String name;
    bool folder;
};

// Reads one folder without "." and "..", folders first and names in text order within each group.
// A folder that cannot be opened gives an empty list, not an error.
std::vector<DirEntry> ListDir(const String& dir)
{
    std::vector<DirEntry> entries;
    // The system calls need the path in its native form, and the names they return are converted
    // back before they are stored. An empty folder name stands for the current directory.
    std::string native = plat::NativePath(dir.empty() ? String(".") : dir);
    DIR* d = opendir(native.c_str());
    if (!d) return entries;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        struct stat st {};
        // stat follows symbolic links, so a link to a folder is listed as a folder. An entry whose
        // stat fails, such as a dangling link, is listed as a file.
        bool folder = stat((native + "/" + n).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        entries.push_back({plat::FromNativePath(n), folder});
    }
    closedir(d);
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) {
        if (a.folder != b.folder) return a.folder;
        return AnsiCompareText(a.name, b.name) < 0;
    });
    return entries;
}

} // namespace

// ---- TCommonDialog -----------------------------------------------------------------------------

bool TCommonDialog::Execute()
{
    // An installed provider takes over completely: its answer is returned as it is, no form is
    // built here, and this method raises neither OnShow nor OnClose.
    if (plat::Provider()) return plat::Provider()(this);
    if (OnShow) OnShow(this);
    bool ok = ShowOwnForm();
    // Raised after OK and Cancel alike. The result was stored beforehand, so it is what the form
    // returned.
    if (OnClose) OnClose(this);
    return ok;
}

// ---- TOpenDialog -------------------------------------------------------------------------------

TOpenDialog::TOpenDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), files_(std::make_unique<TStringList>()), historyList_(std::make_unique<TStringList>())
{
}

TOpenDialog::~TOpenDialog() = default;

// Fills the dialog's own list instead of keeping the caller's pointer. Null empties the list.
void TOpenDialog::SetHistoryList(TStrings* Value)
{
    if (Value)
        historyList_->Assign(*Value);
    else
        historyList_->Clear();
}

// Cuts the filter at each '|' and pairs the parts as description and pattern list. A last part
// without a partner serves as both: "Text|*.txt|*.*" gives ("Text", "*.txt") and ("*.*", "*.*").
std::vector<std::pair<String, String>> TOpenDialog::FilterEntries() const
{
    std::vector<std::pair<String, String>> v;
    std::vector<String> parts;
    String cur;
    for (char c : filter_) {
        if (c == '|') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The text after the last '|' is a part even when it is empty, so "Text|" still makes a pair.
    // Its pattern list is empty, and the dialog then shows folders only. An empty filter gives no
    // parts at all.
    if (!filter_.empty()) parts.push_back(cur);
    for (size_t i = 0; i + 1 < parts.size(); i += 2) v.push_back({parts[i], parts[i + 1]});
    if (parts.size() % 2 == 1) v.push_back({parts.back(), parts.back()});
    return v;
}

// Turns a typed name into the path to open: " notes " with the folder "/docs/" and the default
// extension "txt" becomes "/docs/notes.txt". A blank name stays empty, which the caller takes as
// nothing entered.
String TOpenDialog::CompleteFileName(const String& Name, const String& Dir) const
{
    String n = Trim(Name);
    if (n.empty()) return {};
    if (ExtractFileExt(n).empty() && !defaultExt_.empty()) {
        // The default extension may be given with or without its dot; "txt" and ".txt" have the
        // same effect.
        String ext = defaultExt_[0] == '.' ? defaultExt_ : "." + defaultExt_;
        n += ext;
    }
    // A name that starts with either kind of slash is kept as typed and not placed under Dir.
    bool absolute = n[0] == '/' || n[0] == '\\';
    return absolute || Dir.empty() ? n : IncludeTrailingPathDelimiter(Dir) + n;
}

// Runs the checks in order and stops at the first that fails: folder, file, overwrite question,
// then OnCanClose. The handler therefore sees only names that passed the others. On false,
// ShowOwnForm shows the form again.
bool TOpenDialog::AcceptFileName(const String& FullName)
{
    String dir = ExtractFileDir(FullName);
    if (options_.Contains(ofPathMustExist) && !dir.empty() && !DirectoryExists(dir)) {
        MessageDlg(FullName + "\r\n路径不存在。", mtWarning, {mbOK}, 0);
        return false;
    }
    if (options_.Contains(ofFileMustExist) && !FileExists(FullName)) {
        MessageDlg(FullName + "\r\n找不到文件。请检查文件名是否正确。", mtWarning, {mbOK}, 0);
        return false;
    }
    // The conditions are joined so that the question appears only when a save would replace an
    // existing file. Any answer but Yes, including closing the message, refuses the name.
    if (IsSaveDialog() && options_.Contains(ofOverwritePrompt) && FileExists(FullName) &&
        MessageDlg(FullName + " 已存在。\r\n要替换它吗?", mtWarning, {mbYes, mbNo}, 0) != mrYes)
        return false;
    if (OnCanClose) {
        // Starts as true, so a handler that does not touch the flag accepts the name.
        bool can = true;
        OnCanClose(this, can);
        if (!can) return false;
    }
    return true;
}

// Builds the form, then shows it until a name is accepted or the user cancels. The event handlers
// share the locals `dir`, `entries` and the controls by reference, so the form must be gone before
// this method returns. fileName_ and files_ change only on acceptance.
bool TOpenDialog::ShowOwnForm()
{
    // The starting folder is initialDir_ if set, else the folder of the current file name, else
    // the current directory. A file name without a folder leaves dir empty, which ListDir reads as
    // the current directory.
    String dir = !initialDir_.empty() ? initialDir_ : (fileName_.empty() ? GetCurrentDir() : ExtractFileDir(fileName_));
    TForm* f = MakeDialogForm(title_.empty() ? DefaultTitle() : title_, 420, 290);
    Place<TLabel>(f, Bounds(8, 10, 70, 16), "查找范围(&I):");
    auto* dirLabel = Place<TEdit>(f, Bounds(80, 6, 330, 22));
    dirLabel->SetReadOnly(true);
    auto* list = Place<TListBox>(f, Bounds(8, 34, 402, 170));
    Place<TLabel>(f, Bounds(8, 214, 80, 16), "文件名(&N):");
    // Held as the common base type, so the code below reads and writes the name in the same way
    // for the edit box and the combo box.
    TWinControl* nameEdit = nullptr;
    if (fileEditStyle_ == fsComboBox) {
        auto* names = Place<TComboBox>(f, Bounds(90, 210, 230, 22));
        names->GetItems()->Assign(*historyList_);
        nameEdit = names;
    } else {
        nameEdit = Place<TEdit>(f, Bounds(90, 210, 230, 22));
    }
    Place<TLabel>(f, Bounds(8, 244, 80, 16), "文件类型(&T):");
    auto* types = Place<TComboBox>(f, Bounds(90, 240, 230, 22));
    types->SetStyle(csDropDownList);
    AddOkCancel(f, 334, 208, IsSaveDialog() ? "保存(&S)" : "打开(&O)");
    auto entries = FilterEntries();
    for (auto& e : entries) types->GetItems()->Add(e.first);
    nameEdit->SetText(ExtractFileName(fileName_));

    // Lists `dir` afresh under the selected filter. It must run after each change of the folder or
    // the type, since nothing else updates the list.
    auto fill = [&]() {
        dirLabel->SetText(dir);
        list->GetItems()->BeginUpdate();
        list->GetItems()->Clear();
        // Folder entries carry square brackets, by which `enter` and the click handler tell them
        // from files. The root has no entry for going up.
        if (!dir.empty() && dir != "/") list->GetItems()->Add("[..]");
        // An index without a matching filter entry, as with an empty filter, falls back to "*", so
        // all files are shown.
        Integer fi = types->GetItemIndex();
        std::vector<String> patterns = fi >= 0 && fi < Integer(entries.size()) ? SplitPatterns(entries[size_t(fi)].second)
                                                                                : std::vector<String>{"*"};
        for (const DirEntry& e : ListDir(dir)) {
            if (e.folder) {
                list->GetItems()->Add("[" + e.name + "]");
                continue;
            }
            for (const String& p : patterns)
                if (plat::MatchesFilePattern(e.name, p)) {
                    list->GetItems()->Add(e.name);
                    // Stops at the first matching pattern, so a file that fits several, such as
                    // "a.cpp" under "*.cpp;*.*", is listed once.
                    break;
                }
        }
        list->GetItems()->EndUpdate();
    };
    // Opens a folder entry, or takes a file entry into the name box.
    auto enter = [&](const String& entry) -> bool {
        // Requires at least one character between the brackets, so "[]" is not taken for a folder
        // with an empty name.
        if (entry.size() > 2 && entry.front() == '[' && entry.back() == ']') {
            String name = entry.substr(1, entry.size() - 2);
            // Going up drops the trailing delimiter first; otherwise the folder part of "/a/b/"
            // would be "/a/b" again instead of "/a".
            dir = name == ".." ? ExtractFileDir(ExcludeTrailingPathDelimiter(dir)) : IncludeTrailingPathDelimiter(dir) + name;
            if (dir.empty()) dir.push_back('/');
            // The list is refilled before OnFolderChange is raised, so the handler finds the new
            // folder already shown.
            fill();
            if (OnFolderChange) OnFolderChange(this);
            return true;
        }
        nameEdit->SetText(entry);
        return false;
    };
    // filterIndex_ counts from 1 and the list from 0. With three entries, an index of 5 selects
    // the last and 0 the first. The inner max keeps the upper bound at 0 or more when there are no
    // entries, as std::clamp needs. OnChange is assigned only afterwards, so this selection does
    // not raise OnTypeChange.
    types->SetItemIndex(std::clamp<Integer>(filterIndex_ - 1, 0, std::max<Integer>(0, Integer(entries.size()) - 1)));
    types->OnChange = [&](TObject*) {
        // Stored before the event, so an OnTypeChange handler reads the new index.
        filterIndex_ = types->GetItemIndex() + 1;
        fill();
        if (OnTypeChange) OnTypeChange(this);
    };
    list->OnClick = [&](TObject*) {
        Integer i = list->GetItemIndex();
        if (i >= 0) {
            String s = list->GetItems()->Get(i);
            // A single click takes only files into the name box; a folder entry leaves the typed
            // name alone.
            if (s.empty() || s.front() != '[') nameEdit->SetText(s);
        }
    };
    list->OnDblClick = [&](TObject*) {
        Integer i = list->GetItemIndex();
        // `enter` returns true for a folder, which keeps the form open. A file sets mrOk, so a
        // double click passes through the same checks below as the OK button.
        if (i >= 0 && !enter(list->GetItems()->Get(i))) f->SetModalResult(mrOk);
    };
    fill();
    bool accepted = false;
    for (;;) {
        if (f->ShowModal() != mrOk) break;
        String name = Trim(nameEdit->GetText());
        String full = CompleteFileName(name, dir);
        // A name that turns out to be a folder is opened instead of accepted, and the loop shows
        // the form again with an empty name box.
        if (!name.empty() && DirectoryExists(full)) {
            dir = full;
            nameEdit->SetText("");
            fill();
            continue;
        }
        // A blank name just brings the form back. For a refused one, AcceptFileName has already
        // shown any message of its own. The form is reused, so the typed text is still there.
        if (name.empty() || !AcceptFileName(full)) continue;
        fileName_ = full;
        files_->Clear();
        files_->Add(full);
        filterIndex_ = types->GetItemIndex() + 1;
        accepted = true;
        break;
    }
    delete f;
    return accepted;
}

// ---- TColorDialog ------------------------------------------------------------------------------

TColorDialog::TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner), customColors_(std::make_unique<TStringList>()) {}

// A null list is reported through AssignError; the next line dereferences Value and so relies on
// that call not returning.
void TColorDialog::SetCustomColors(TStrings* Value)
{
    if (!Value) plat::AssignError(nullptr, customColors_.get());
    customColors_->Assign(*Value);
}

TColorDialog::~TColorDialog() = default;

namespace {

// The custom colours of the lines "ColorA=" to "ColorP=": the letter's slot (0 to 15) and
// the colour value, up to six hexadecimal digits (blue, green, red). Lines of another name or
// with a value that is no colour are left out, and so is a letter named again.
std::vector<std::pair<Integer, TColor>> CustomColorSlots(const TStrings& Lines)
{
    std::vector<std::pair<Integer, TColor>> slots;
    for (Integer i = 0; i < Lines.GetCount(); ++i) {
        const String name = UpperCase(Trim(Lines.GetNames(i)));
        const String digits = Trim(Lines.GetValueFromIndex(i));
        // The length is tested first, so name[5] is only read when it exists. "colorb=FF0000"
        // passes as "COLORB" and gives slot 1 with the value 0xFF0000, a pure blue.
        if (name.size() != 6 || name.compare(0, 5, "COLOR") != 0 || name[5] < 'A' || name[5] > 'P') continue;
        Integer value = 0;
        // The "$" prefix makes the conversion read hexadecimal. The limit of six digits keeps the
        // value within the three colour bytes.
        if (digits.empty() || digits.size() > 6 || !TryStrToInt("$" + digits, value)) continue;
        const Integer slot = name[5] - 'A';
        // The first valid line for a letter wins; a later one for the same slot is dropped.
        if (std::none_of(slots.begin(), slots.end(), [&](const auto& taken) { return taken.first == slot; }))
            slots.emplace_back(slot, TColor(value));
    }
    return slots;
}

} // namespace

// `chosen` is the colour being picked: swatches and number boxes write it and the sample panel
// shows it. color_ takes it only after OK, so Cancel leaves the dialog's colour as it was.
bool TColorDialog::ShowOwnForm()
{
    // The classic basic colours as a grid of swatches, under them the custom colours the
    // caller gave (CustomColorA to CustomColorP, by their letter's place in two rows of
    // eight); opened full, also the red, green and blue of any colour (RedEdit,
    // GreenEdit, BlueEdit, 0 to 255).
    static const TColor basic[] = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray,
                                   clSilver, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite};
    const bool full = options_.Contains(cdFullOpen);
    const std::vector<std::pair<Integer, TColor>> custom = CustomColorSlots(*customColors_);
    Integer customRows = 0;
    // Counts rows up to the highest slot in use, not the number of colours: slot 9 alone needs 9 /
    // 8 + 1 = 2 rows.
    for (const auto& slot : custom) customRows = std::max(customRows, slot.first / 8 + 1);
    // The custom colours' caption and rows push the sample and the buttons down.
    const Integer below = customRows > 0 ? 20 + customRows * 30 : 0;
    // With two custom rows `below` is 20 + 60 = 80, so the form is 230 high, the sample starts at
    // 190 and the OK button at 152.
    TForm* f = MakeDialogForm(DefaultTitle(), full ? 390 : 260, 150 + below);
    TColor chosen = color_;
    auto* sample = Place<TPanel>(f, Bounds(8, 110 + below, 80, 30));
    sample->SetBevelOuter(bvLowered);
    // A panel that takes its parent's background would not show its own colour reliably, so this
    // is switched off here and for the swatches.
    sample->SetParentBackground(false);
    sample->SetColor(chosen);
    std::vector<TEdit*> parts;
    // Set while showParts writes the boxes. Their OnChange would otherwise combine new parts with
    // old ones that are not yet written, and store that mixture in `chosen`.
    bool showing = false;
    auto showParts = [&](TColor c) {
        // A system colour constant is first resolved to real colour bytes. Red is the lowest byte,
        // so clRed fills the boxes with 255, 0 and 0.
        const Integer rgb = ColorToRGB(c);
        showing = true;
        for (size_t i = 0; i < parts.size(); ++i) parts[i]->SetText(IntToStr((rgb >> (8 * i)) & 0xFF));
        showing = false;
    };
    if (full) {
        const char* const captions[] = {"红(&R):", "绿(&G):", "蓝(&B):"};
        const char* const names[] = {"RedEdit", "GreenEdit", "BlueEdit"};
        for (Integer i = 0; i < 3; ++i) {
            Place<TLabel>(f, Bounds(270, 11 + i * 30, 50, 16), captions[i]);
            auto* edit = Place<TEdit>(f, Bounds(320, 8 + i * 30, 60, 22));
            edit->SetName(names[i]);
            parts.push_back(edit);
        }
        showParts(chosen);
        for (TEdit* edit : parts)
            edit->OnChange = [&](TObject*) {
                if (showing) return;
                Integer rgb = 0;
                for (size_t i = 0; i < parts.size(); ++i) {
                    // Blank or non-numeric text becomes -1 and fails the range test. `chosen` then
                    // keeps its last complete value while the user is still typing.
                    const Integer v = StrToIntDef(Trim(parts[i]->GetText()), -1);
                    if (v < 0 || v > 255) return;
                    // Rebuilds the value with red lowest: 255, 128 and 0 give 0x0080FF.
                    rgb |= v << (8 * i);
                }
                chosen = TColor(rgb);
                sample->SetColor(chosen);
            };
    }
    auto addSwatch = [&](Integer Left, Integer Top, TColor c) {
        auto* sw = Place<TPanel>(f, Bounds(Left, Top, 26, 26));
        sw->SetBevelOuter(bvLowered);
        sw->SetParentBackground(false);
        sw->SetColor(c);
        // c is captured by value because it is a parameter that ends with the addSwatch call. The
        // other names are locals of the whole method and outlive the form.
        sw->OnClick = [&, c](TObject*) {
            chosen = c;
            sample->SetColor(c);
            showParts(c);
        };
        return sw;
    };
    // Eight swatches to a row, 30 pixels apart: number 10 falls in column 2 of row 1, at 68, 38.
    for (Integer i = 0; i < 16; ++i) addSwatch(8 + (i % 8) * 30, 8 + (i / 8) * 30, basic[i]);
    if (customRows > 0) Place<TLabel>(f, Bounds(8, 72, 120, 16), "自定义颜色(&C):");
    // A colour keeps the place of its letter, with gaps for unused slots. Slot 9 sits at 38, 120
    // and is named "CustomColorJ".
    for (const auto& [slot, c] : custom)
        addSwatch(8 + (slot % 8) * 30, 90 + (slot / 8) * 30, c)->SetName("CustomColor" + String(1, char('A' + slot)));
    AddOkCancel(f, 100, 72 + below);
    bool ok = f->ShowModal() == mrOk;
    if (ok) color_ = chosen;
    delete f;
    return ok;
}

// ---- TFontDialog -------------------------------------------------------------------------------

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), font_(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

// Loads the controls from font_ and writes them back only after OK. Bad entries are not refused
// but replaced by the current value or moved to a limit.
bool TFontDialog::ShowOwnForm()
{
    TForm* f = MakeDialogForm(DefaultTitle(), 330, 170);
    Place<TLabel>(f, Bounds(8, 8, 80, 16), "字体(&F):");
    auto* names = Place<TComboBox>(f, Bounds(8, 26, 150, 22));
    // Without a Screen object the list stays empty, but a font name can still be typed.
    if (Screen)
        for (Integer i = 0; i < Screen->GetFonts()->GetCount(); ++i) names->GetItems()->Add(Screen->GetFonts()->Get(i));
    names->SetText(font_->GetName());
    Place<TLabel>(f, Bounds(166, 8, 70, 16), "大小(&S):");
    auto* size = Place<TEdit>(f, Bounds(166, 26, 60, 22));
    size->SetText(IntToStr(font_->GetSize()));
    auto* bold = Place<TCheckBox>(f, Bounds(8, 58, 100, 18), "粗体(&B)");
    bold->SetChecked(font_->GetStyle().Contains(fsBold));
    auto* italic = Place<TCheckBox>(f, Bounds(8, 80, 100, 18), "斜体(&I)");
    italic->SetChecked(font_->GetStyle().Contains(fsItalic));
    auto* underline = Place<TCheckBox>(f, Bounds(8, 102, 100, 18), "下划线(&U)");
    underline->SetChecked(font_->GetStyle().Contains(fsUnderline));
    AddOkCancel(f, 246, 26);
    bool ok = f->ShowModal() == mrOk;
    if (ok) {
        // A blank name leaves the font's name unchanged.
        if (!Trim(names->GetText()).empty()) font_->SetName(Trim(names->GetText()));
        // An unreadable size falls back to the current one. A limit of zero or less means no
        // limit: with 8 and 72 set, a typed 100 becomes 72. The maximum is applied last, so it
        // wins if the two limits contradict each other.
        Integer s = StrToIntDef(Trim(size->GetText()), font_->GetSize());
        if (minFontSize_ > 0) s = std::max(s, minFontSize_);
        if (maxFontSize_ > 0) s = std::min(s, maxFontSize_);
        font_->SetSize(s);
        // Starts from the present style, so members without a check box here, such as strikeout,
        // survive.
        TFontStyles st = font_->GetStyle();
        auto set = [&](TFontStyle which, bool on) { on ? st.Include(which) : st.Exclude(which); };
        set(fsBold, bold->GetChecked());
        set(fsItalic, italic->GetChecked());
        set(fsUnderline, underline->GetChecked());
        font_->SetStyle(st);
    }
    delete f;
    return ok;
}

// ---- TPrintDialog and TPrinterSetupDialog --------------------------------------------------------

namespace {

// A control of a printing dialog: owned by the form (so FindComponent reaches it by name)
// and shown inside `parent`.
template <class C>
C* Put(TForm* form, TWinControl* parent, TRect bounds, const String& caption, const String& name)
{
    auto* c = new C(form);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBoundsRect(bounds);
    if (!caption.empty()) c->SetCaption(caption);
    return c;
}

// `right` is the right edge of the pair: 416 puts OK at 256 and Cancel at 341, with 10 pixels
// between them.
void AddOkCancelRow(TForm* f, Integer right, Integer y)
{
    auto* ok = Put<TButton>(f, f, Bounds(right - 160, y, 75, 25), "确定", "OKButton");
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    auto* cancel = Put<TButton>(f, f, Bounds(right - 75, y, 75, 25), "取消", "CancelButton");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
}

// The printer choice shared by both dialogs: a list of Printer()'s printers with the
// current one (the default until one is chosen) selected, and its driver and port.
struct PrinterChoice {
    // The form owns these controls, so the pointers are usable only until it is deleted.
    TComboBox* names = nullptr;
    TLabel* type = nullptr;
    TLabel* where = nullptr;

    PrinterChoice(TForm* f, TWinControl* box)
    {
        auto* label = Put<TLabel>(f, box, Bounds(12, 24, 50, 16), "名称(&N):", "NameLabel");
        names = Put<TComboBox>(f, box, Bounds(70, 20, 250, 22), "", "PrinterName");
        names->SetStyle(csDropDownList);
        label->SetFocusControl(names);
        Put<TLabel>(f, box, Bounds(12, 52, 50, 16), "类型:", "TypeLabel");
        type = Put<TLabel>(f, box, Bounds(70, 52, 250, 16), "", "PrinterType");
        Put<TLabel>(f, box, Bounds(12, 72, 50, 16), "位置:", "WhereLabel");
        where = Put<TLabel>(f, box, Bounds(70, 72, 250, 16), "", "PrinterPort");
        TPrinter* printer = Printer();
        // The items are in the order of Printer()'s own list, so an item index is also a printer
        // index. Apply relies on this, and sorting the box would break it.
        names->GetItems()->Assign(*printer->GetPrinters());
        names->SetItemIndex(printer->GetPrinterIndex());
        ShowDetails();
    }
    // Gives an empty name when nothing is selected, for instance when there are no printers.
    String Chosen() const { return names->GetItemIndex() >= 0 ? names->GetItems()->Get(names->GetItemIndex()) : String(); }
    void ShowDetails()
    {
        String name = Chosen();
        // Cleared first, so that a printer missing from the entries does not keep the details of
        // the one shown before.
        type->SetCaption("");
        where->SetCaption("");
        for (const plat::PrinterListEntry& p : plat::EnumPrinterEntries())
            if (SameText(p.name, name)) {
                type->SetCaption(p.driver);
                where->SetCaption(p.port);
            }
    }
    // Makes the chosen printer Printer()'s current one. Choosing the current printer
    // again keeps its settings.
    void Apply() const
    {
        TPrinter* printer = Printer();
        Integer i = names->GetItemIndex();
        if (i >= 0 && i != printer->GetPrinterIndex()) printer->SetPrinterIndex(i);
    }
};

// Returns false for text that is no whole number and leaves value untouched then. The range is for
// the caller to check.
bool ReadNumber(TEdit* edit, Integer& value)
{
    try {
        value = StrToInt(Trim(edit->GetText()));
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

// Shows a warning about a value; the form shows again with that box active and its text
// selected for retyping.
void Refuse(TForm* form, TEdit* edit, const String& text)
{
    MessageDlg(text, mtWarning, {mbOK}, 0);
    form->SetActiveControl(edit);
    edit->SelectAll();
}

constexpr Integer kMaxCopies = 9999;

} // namespace

// Once the dialog is accepted, by a provider or by its own form, this carries the copies and
// collation over to the printer. On Cancel the printer is not touched here.
bool TPrintDialog::Execute()
{
    if (!TCommonDialog::Execute()) return false;
    TPrinter* printer = Printer();
    printer->SetCopies(copies_);
    String device, driver, port;
    TDeviceMode mode;
    // The mode is read after SetCopies, changed in one field and written back whole, so the
    // printer's other settings are carried along.
    printer->GetPrinter(device, driver, port, mode);
    mode.dmCollate = collate_ ? 1 : 0;
    // dmFields tells which members of the mode count; without this bit the collation value could
    // be ignored.
    mode.dmFields |= DM_COLLATE;
    printer->SetPrinter(device, driver, port, &mode);
    return true;
}

// Shows the form until its entries are valid or the user cancels. Every check comes before the
// first assignment to a field, so a refused entry changes nothing in the dialog.
bool TPrintDialog::ShowOwnForm()
{
    TForm* f = MakeDialogForm(DefaultTitle(), 424, 268);
    auto* printerBox = Put<TGroupBox>(f, f, Bounds(8, 8, 408, 100), "打印机", "PrinterBox");
    PrinterChoice choice(f, printerBox);
    choice.names->OnChange = [&](TObject*) { choice.ShowDetails(); };
    auto* toFile = Put<TCheckBox>(f, printerBox, Bounds(300, 70, 100, 18), "打印到文件(&L)", "PrintToFile");
    toFile->SetChecked(printToFile_);
    // Two separate options: one decides whether the box is visible, the other greys it out.
    toFile->SetVisible(options_.Contains(poPrintToFile));
    toFile->SetEnabled(!options_.Contains(poDisablePrintToFile));

    auto* rangeBox = Put<TGroupBox>(f, f, Bounds(8, 116, 200, 106), "打印范围", "RangeBox");
    auto* all = Put<TRadioButton>(f, rangeBox, Bounds(12, 20, 120, 18), "全部(&A)", "AllPages");
    auto* pages = Put<TRadioButton>(f, rangeBox, Bounds(12, 46, 60, 18), "页码(&G)", "PageNums");
    auto* from = Put<TEdit>(f, rangeBox, Bounds(74, 44, 40, 22), "", "FromPage");
    Put<TLabel>(f, rangeBox, Bounds(120, 48, 16, 16), "到", "ToLabel");
    auto* to = Put<TEdit>(f, rangeBox, Bounds(140, 44, 40, 22), "", "ToPage");
    auto* selection = Put<TRadioButton>(f, rangeBox, Bounds(12, 74, 120, 18), "选定范围(&S)", "Selection");
    bool pageNums = options_.Contains(poPageNums), selectionOk = options_.Contains(poSelection);
    pages->SetEnabled(pageNums);
    from->SetEnabled(pageNums);
    to->SetEnabled(pageNums);
    selection->SetEnabled(selectionOk);
    from->SetText(IntToStr(fromPage_));
    to->SetText(IntToStr(toPage_));
    // A stored range whose option is off falls back to all pages, so a disabled button is never
    // the checked one.
    TRadioButton* range = all;
    if (printRange_ == prPageNums && pageNums) range = pages;
    if (printRange_ == prSelection && selectionOk) range = selection;
    range->SetChecked(true);

    auto* copiesBox = Put<TGroupBox>(f, f, Bounds(216, 116, 200, 106), "份数", "CopiesBox");
    Put<TLabel>(f, copiesBox, Bounds(12, 24, 110, 16), "份数(&C):", "CopiesLabel");
    auto* copies = Put<TEdit>(f, copiesBox, Bounds(130, 20, 56, 22), "", "Copies");
    copies->SetText(IntToStr(copies_));
    auto* collate = Put<TCheckBox>(f, copiesBox, Bounds(12, 56, 120, 18), "逐份打印(&O)", "Collate");
    collate->SetChecked(collate_);
    AddOkCancelRow(f, 416, 234);

    bool accepted = false;
    while (f->ShowModal() == mrOk) {
        Integer count = 0, first = 0, last = 0;
        if (!ReadNumber(copies, count) || count < 1 || count > kMaxCopies) {
            Refuse(f, copies, Format("份数必须是 1 到 %d 之间的数。", {kMaxCopies}));
            continue;
        }
        // The page boxes are read only when the page range is picked. Otherwise their text is not
        // checked, and fromPage_ and toPage_ keep their values.
        if (pages->GetChecked()) {
            // Without a page count the pages run from 1 upwards.
            Integer lo = maxPage_ > 0 ? minPage_ : 1, hi = maxPage_ > 0 ? maxPage_ : INT32_MAX;
            // Testing first against lo, last against hi and then their order puts both in range.
            // For pages 1 to 10, "3 to 12" fails on the upper limit and "5 to 3" on the order.
            if (!ReadNumber(from, first) || !ReadNumber(to, last) || first < lo || last > hi || first > last) {
                Refuse(f, from, maxPage_ > 0 ? Format("页码必须在 %d 到 %d 之间，起始页不能大于结束页。",
                                                   {minPage_, maxPage_})
                                          : String("页码必须是从 1 起的数，起始页不能大于结束页。"));
                continue;
            }
            fromPage_ = first;
            toPage_ = last;
        }
        printRange_ = pages->GetChecked() ? prPageNums : selection->GetChecked() ? prSelection : prAllPages;
        copies_ = count;
        collate_ = collate->GetChecked();
        // A hidden box counts as off, even if printToFile_ was true when the dialog opened.
        printToFile_ = toFile->GetVisible() && toFile->GetChecked();
        // Changes the current printer only on acceptance, and before Execute writes the copies and
        // collation, so those reach the printer just chosen.
        choice.Apply();
        accepted = true;
        break;
    }
    delete f;
    return accepted;
}

// `mode` is a working copy that remembers the picks while the user moves between printers. The
// printer itself changes only after OK, by way of a second mode read from it then.
bool TPrinterSetupDialog::ShowOwnForm()
{
    TForm* f = MakeDialogForm(DefaultTitle(), 424, 232);
    auto* printerBox = Put<TGroupBox>(f, f, Bounds(8, 8, 408, 100), "打印机", "PrinterBox");
    PrinterChoice choice(f, printerBox);
    auto* paperBox = Put<TGroupBox>(f, f, Bounds(8, 116, 270, 76), "纸张", "PaperBox");
    Put<TLabel>(f, paperBox, Bounds(12, 22, 50, 16), "大小(&Z):", "SizeLabel");
    auto* size = Put<TComboBox>(f, paperBox, Bounds(70, 18, 190, 22), "", "PaperSize");
    size->SetStyle(csDropDownList);
    Put<TLabel>(f, paperBox, Bounds(12, 48, 50, 16), "来源(&S):", "SourceLabel");
    auto* source = Put<TComboBox>(f, paperBox, Bounds(70, 44, 190, 22), "", "PaperSource");
    source->SetStyle(csDropDownList);
    auto* orientBox = Put<TGroupBox>(f, f, Bounds(286, 116, 130, 76), "方向", "OrientationBox");
    auto* portrait = Put<TRadioButton>(f, orientBox, Bounds(12, 22, 100, 18), "纵向(&O)", "Portrait");
    auto* landscape = Put<TRadioButton>(f, orientBox, Bounds(12, 46, 100, 18), "横向(&A)", "Landscape");
    AddOkCancelRow(f, 416, 200);

    // The numbers behind the entries of the two lists.
    std::vector<Integer> paperNumbers, binNumbers;
    TDeviceMode mode;
    {
        String device, driver, port;
        Printer()->GetPrinter(device, driver, port, mode);
    }
    // Fills the lists with the chosen printer's papers and bins, keeping the paper and
    // source of `mode` where that printer has them.
    auto fill = [&]() {
        String name = choice.Chosen();
        // Queries the driver in steps: with no buffer it gives the count, then the numbers and the
        // names are fetched into buffers of that size. A count of zero or less leaves both the
        // list and `numbers` empty.
        auto fillList = [&](TComboBox* combo, std::vector<Integer>& numbers, Integer numbersCap, Integer namesCap,
                            size_t nameWidth, Integer selected) {
            numbers.clear();
            combo->GetItems()->Clear();
            Integer n = DeviceCapabilities(name.c_str(), nullptr, numbersCap, nullptr, nullptr);
            if (n <= 0) return;
            std::vector<Word> words(static_cast<size_t>(n));
            std::vector<char> names(static_cast<size_t>(n) * nameWidth);
            DeviceCapabilities(name.c_str(), nullptr, numbersCap, words.data(), nullptr);
            DeviceCapabilities(name.c_str(), nullptr, namesCap, names.data(), nullptr);
            Integer pick = 0;
            for (Integer i = 0; i < n; ++i) {
                // The names are fixed-width records without separators: at a width of 64 the third
                // one starts at byte 128. A name that fills its record has no terminating zero,
                // hence strnlen.
                const char* entry = names.data() + size_t(i) * nameWidth;
                combo->GetItems()->Add(String(entry, strnlen(entry, nameWidth)));
                numbers.push_back(words[size_t(i)]);
                // `pick` stays 0 when the wanted number is not offered, which selects the first
                // entry. `numbers` grows in step with the list, so one index serves both.
                if (words[size_t(i)] == selected) pick = i;
            }
            combo->SetItemIndex(pick);
        };
        fillList(size, paperNumbers, DC_PAPERS, DC_PAPERNAMES, 64, mode.dmPaperSize);
        fillList(source, binNumbers, DC_BINS, DC_BINNAMES, 24, mode.dmDefaultSource);
    };
    fill();
    (mode.dmOrientation == DMORIENT_LANDSCAPE ? landscape : portrait)->SetChecked(true);
    // The picks must go into `mode` before fill runs, because fill clears the number vectors that
    // the present indexes refer to.
    choice.names->OnChange = [&](TObject*) {
        // Another printer keeps the paper and source picked so far where it has them.
        if (size->GetItemIndex() >= 0) mode.dmPaperSize = SmallInt(paperNumbers[size_t(size->GetItemIndex())]);
        if (source->GetItemIndex() >= 0) mode.dmDefaultSource = SmallInt(binNumbers[size_t(source->GetItemIndex())]);
        choice.ShowDetails();
        fill();
    };

    bool ok = f->ShowModal() == mrOk;
    if (ok) {
        TPrinter* printer = Printer();
        // The printer is switched before its mode is read, so `chosen` starts from the settings of
        // the new printer and not from those of the one that was current at opening.
        choice.Apply();
        String device, driver, port;
        TDeviceMode chosen;
        printer->GetPrinter(device, driver, port, chosen);
        // With an empty list there is no index, and the printer keeps the paper it already has;
        // the source below is treated alike.
        if (size->GetItemIndex() >= 0) chosen.dmPaperSize = SmallInt(paperNumbers[size_t(size->GetItemIndex())]);
        if (source->GetItemIndex() >= 0) chosen.dmDefaultSource = SmallInt(binNumbers[size_t(source->GetItemIndex())]);
        chosen.dmOrientation = landscape->GetChecked() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        chosen.dmFields |= DM_PAPERSIZE | DM_DEFAULTSOURCE | DM_ORIENTATION;
        printer->SetPrinter(device, driver, port, &chosen);
    }
    delete f;
    return ok;
}

// ---- TFindDialog -------------------------------------------------------------------------------

TFindDialog::TFindDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

// The form's button handlers hold this object's address, so the form is hidden and released here.
// OnClose is raised too if the form was still open.
TFindDialog::~TFindDialog()
{
    CloseDialog();
}

void TFindDialog::SetFindText(const String& Value)
{
    findText_ = Value;
    if (findEdit_) findEdit_->SetText(Value);
}

// While the form exists its real place is reported, including any move by the user; otherwise it
// is the stored value.
TPoint TFindDialog::GetPosition() const
{
    return form_ ? TPoint{form_->GetLeft(), form_->GetTop()} : position_;
}

void TFindDialog::SetPosition(TPoint Value)
{
    position_ = Value;
    if (form_) form_->SetBounds(Value.X, Value.Y, form_->GetWidth(), form_->GetHeight());
}

void TFindDialog::Find()
{
    if (OnFind) OnFind(this);
}

// Unlike the modal dialogs, this returns as soon as the form is showing; the searches arrive later
// through OnFind. A provider's acceptance counts as one click and is passed on at once. OnClose
// comes from CloseDialog, not from here.
bool TFindDialog::Execute()
{
    if (plat::Provider()) {
        bool ok = plat::Provider()(this);
        if (ok) Answered();
        return ok;
    }
    if (OnShow) OnShow(this);
    return ShowOwnForm();
}

// Does for a provider what the Find Next button does, but without ReadForm, as there may be no
// form to read.
void TFindDialog::Answered()
{
    options_.Include(frFindNext);
    Find();
}

// Needs form_ to be set already. Linking the label to the edit box lets the label's access key
// move the focus there.
TEdit* TFindDialog::PlaceTextRow(Integer Row, const String& Caption)
{
    auto* label = Place<TLabel>(form_, Bounds(8, 12 + Row * 30, 80, 16), Caption);
    auto* edit = Place<TEdit>(form_, Bounds(90, 8 + Row * 30, 166, 22));
    label->SetFocusControl(edit);
    return edit;
}

TButton* TFindDialog::PlaceButton(Integer Row, const String& Caption)
{
    return Place<TButton>(form_, Bounds(266, 8 + Row * 31, 75, 25), Caption);
}

// ButtonRows counts the rows between Find Next and Cancel. With none, the form is max(44 + 56, 76)
// = 100 high; with the two of the replace dialog, max(74 + 56, 138) = 138.
void TFindDialog::BuildForm(Integer ButtonRows)
{
    // A second text row (the replace dialog's replacement) comes with the extra buttons.
    const Integer textRows = ButtonRows > 0 ? 2 : 1;
    const Integer optionsTop = 14 + textRows * 30;
    form_ = MakeDialogForm(DefaultTitle(), 350, Max(optionsTop + 56, 8 + (ButtonRows + 2) * 31 + 6));
    // A negative X means that no place was set, and the form stays centred. Otherwise poDesigned
    // is needed, or centring would override Left and Top.
    if (position_.X >= 0) {
        form_->SetPosition(poDesigned);
        form_->SetLeft(position_.X);
        form_->SetTop(position_.Y);
    }
    findEdit_ = PlaceTextRow(0, "查找内容(&N):");
    findEdit_->SetText(findText_);
    wholeWord_ = Place<TCheckBox>(form_, Bounds(8, optionsTop, 130, 18), "全字匹配(&W)");
    wholeWord_->SetChecked(options_.Contains(frWholeWord));
    wholeWord_->SetVisible(!options_.Contains(frHideWholeWord));
    wholeWord_->SetEnabled(!options_.Contains(frDisableWholeWord));
    matchCase_ = Place<TCheckBox>(form_, Bounds(8, optionsTop + 24, 130, 18), "区分大小写(&C)");
    matchCase_->SetChecked(options_.Contains(frMatchCase));
    matchCase_->SetVisible(!options_.Contains(frHideMatchCase));
    matchCase_->SetEnabled(!options_.Contains(frDisableMatchCase));
    auto* dirBox = Place<TGroupBox>(form_, Bounds(150, optionsTop - 4, 106, 52), "方向");
    dirBox->SetVisible(!options_.Contains(frHideUpDown));
    // Placed inside the group box, so the two directions exclude each other as a group of their
    // own.
    up_ = Place<TRadioButton>(dirBox, Bounds(8, 20, 40, 18), "向上(&U)");
    down_ = Place<TRadioButton>(dirBox, Bounds(52, 20, 50, 18), "向下(&D)");
    (options_.Contains(frDown) ? down_ : up_)->SetChecked(true);
    auto* next = PlaceButton(0, "查找下一个(&F)");
    next->SetDefault(true);
    // The form is read before the event, so an OnFind handler sees the current text and options.
    // The form stays open for further searches.
    next->OnClick = [this](TObject*) {
        ReadForm();
        options_.Include(frFindNext);
        Find();
    };
    auto* cancel = PlaceButton(1 + ButtonRows, "取消");
    cancel->SetCancel(true);
    cancel->OnClick = [this](TObject*) { CloseDialog(); };
}

// Copies the form's entries into the dialog and needs an open form. Only these three options are
// set or cleared; the others stay as they are.
void TFindDialog::ReadForm()
{
    findText_ = findEdit_->GetText();
    auto set = [this](TFindOption o, bool on) { on ? options_.Include(o) : options_.Exclude(o); };
    set(frMatchCase, matchCase_->GetChecked());
    set(frWholeWord, wholeWord_->GetChecked());
    set(frDown, down_->GetChecked());
}

bool TFindDialog::ShowOwnForm()
{
    // An open form is reused, so a second Execute brings it back with the user's text in place.
    if (!form_) BuildForm();
    form_->Show();
    findEdit_->SetFocus();
    return true;
}

// Does nothing when no form is open, so it can be called repeatedly. form_ and findEdit_ are
// cleared first, so an OnClose handler that calls back in finds the dialog already closed.
void TFindDialog::CloseDialog()
{
    if (!form_) return;
    TForm* f = form_;
    form_ = nullptr;
    findEdit_ = nullptr;
    f->Hide();
    // Release instead of delete, because this can run inside the Cancel button's own click
    // handler; the form is freed once that has finished.
    f->Release();
    if (OnClose) OnClose(this);
}

// ---- TReplaceDialog ----------------------------------------------------------------------------

void TReplaceDialog::SetReplaceText(const String& Value)
{
    replaceText_ = Value;
    // CloseDialog does not clear replaceEdit_, so the form is tested first; without one, the
    // pointer must not be used.
    if (GetForm() && replaceEdit_) replaceEdit_->SetText(Value);
}

void TReplaceDialog::Replace()
{
    if (OnReplace) OnReplace(this);
}

// A provider chooses the action through the options: with either replace flag set this raises
// OnReplace, otherwise it counts as Find Next.
void TReplaceDialog::Answered()
{
    if (GetOptions().Contains(frReplace) || GetOptions().Contains(frReplaceAll))
        Replace();
    else
        TFindDialog::Answered();
}

// The base class goes first, since it creates the form the other calls place controls on. Asking
// for two more rows leaves rows 1 and 2 free between Find Next and Cancel for the buttons added
// here.
void TReplaceDialog::BuildForm(Integer ButtonRows)
{
    TFindDialog::BuildForm(ButtonRows + 2);
    replaceEdit_ = PlaceTextRow(1, "替换为(&P):");
    replaceEdit_->SetText(replaceText_);
    PlaceButton(1, "替换(&R)")->OnClick = [this](TObject*) { ReplaceFromForm(frReplace); };
    PlaceButton(2, "全部替换(&A)")->OnClick = [this](TObject*) { ReplaceFromForm(frReplaceAll); };
}

// Leaves exactly one of the three action flags set, so an OnReplace handler can tell one
// replacement from all. ReadForm must come first, as it updates the options that are then copied
// and changed.
void TReplaceDialog::ReplaceFromForm(TFindOption Option)
{
    ReadForm();
    replaceText_ = replaceEdit_->GetText();
    TFindOptions options = GetOptions();
    options.Exclude(frFindNext);
    options.Exclude(frReplace);
    options.Exclude(frReplaceAll);
    SetOptions(options + Option);
    Replace();
}

// ---- TFolderDialog -----------------------------------------------------------------------------

bool TFolderDialog::ShowOwnForm()
{
    // Made absolute and without a trailing delimiter, so that taking the folder part later goes up
    // one level. The root loses its only slash this way and gets it back on the next line.
    String dir = ExcludeTrailingPathDelimiter(ExpandFileName(directory_.empty() ? GetCurrentDir() : directory_));
    if (dir.empty()) dir = "/";
    TForm* f = MakeDialogForm(title_.empty() ? DefaultTitle() : title_, 340, 300);
    Put<TLabel>(f, f, Bounds(8, 10, 60, 16), "文件夹(&F):", "FolderLabel");
    auto* path = Put<TEdit>(f, f, Bounds(70, 6, 262, 22), "", "FolderEdit");
    auto* list = Put<TListBox>(f, f, Bounds(8, 36, 324, 222), "", "FolderList");
    AddOkCancelRow(f, 332, 266);

    // Shows `dir` in the path box and lists its subfolders, with ".." for going up except at the
    // root.
    auto fill = [&]() {
        path->SetText(dir);
        list->GetItems()->BeginUpdate();
        list->GetItems()->Clear();
        if (dir != "/") list->GetItems()->Add("..");
        for (const DirEntry& e : ListDir(dir))
            if (e.folder) list->GetItems()->Add(e.name);
        list->GetItems()->EndUpdate();
    };
    // Turns a list entry into a full path without changing `dir`. In "/a/b" the entry ".." gives
    // "/a", and where nothing is left above, the root.
    auto listed = [&](Integer Index) {
        const String name = list->GetItems()->Get(Index);
        if (name != "..") return IncludeTrailingPathDelimiter(dir) + name;
        const String above = ExtractFileDir(dir);
        return above.empty() ? String("/") : above;
    };
    // A single click only proposes the folder in the path box; a double click below goes into it
    // and leaves the form open.
    list->OnClick = [&](TObject*) {
        if (list->GetItemIndex() >= 0) path->SetText(listed(list->GetItemIndex()));
    };
    list->OnDblClick = [&](TObject*) {
        if (list->GetItemIndex() < 0) return;
        dir = listed(list->GetItemIndex());
        fill();
    };
    fill();
    bool accepted = false;
    while (f->ShowModal() == mrOk) {
        // The path box decides, not the list selection, so a typed folder is accepted as well.
        const String chosen = Trim(path->GetText());
        if (!chosen.empty() && DirectoryExists(chosen)) {
            // The root is stored as it is, because removing its trailing delimiter would leave an
            // empty name.
            directory_ = chosen == "/" ? chosen : ExcludeTrailingPathDelimiter(ExpandFileName(chosen));
            accepted = true;
            break;
        }
        Refuse(f, path, chosen + "\r\n文件夹不存在。");
    }
    delete f;
    return accepted;
}
