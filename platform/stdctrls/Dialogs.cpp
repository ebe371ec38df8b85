// The common dialogs and their own forms.
#include "platform/stdctrls/Dialogs.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Strings.h"
#include "platform/stdctrls/ExtCtrls.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace plat {

namespace {

CommonDialogProvider& Provider()
{
    static CommonDialogProvider provider;
    return provider;
}

bool MatchAt(const String& n, size_t i, const String& p, size_t j)
{
    while (j < p.size()) {
        char c = p[j];
        if (c == '*') {
            for (size_t k = i; k <= n.size(); ++k)
                if (MatchAt(n, k, p, j + 1)) return true;
            return false;
        }
        if (i >= n.size()) return false;
        if (c != '?' && UpperCase(String(1, c)) != UpperCase(String(1, n[i]))) return false;
        ++i;
        ++j;
    }
    return i == n.size();
}

} // namespace

CommonDialogProvider SetCommonDialogProvider(CommonDialogProvider P)
{
    CommonDialogProvider old = std::move(Provider());
    Provider() = std::move(P);
    return old;
}

bool MatchesFilePattern(const String& Name, const String& Pattern)
{
    // "*.*" matches names without a dot too, as the file dialogs expect.
    if (Pattern == "*.*" || Pattern == "*") return true;
    return MatchAt(Name, 0, Pattern, 0);
}

} // namespace plat

namespace {

template <class C>
C* Place(TWinControl* parent, TRect bounds, const String& caption = {})
{
    auto* c = new C(parent);
    c->SetParent(parent);
    c->SetBoundsRect(bounds);
    if (!caption.empty()) c->SetCaption(caption);
    return c;
}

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

void AddOkCancel(TForm* f, Integer x, Integer y)
{
    auto* ok = Place<TButton>(f, Bounds(x, y, 75, 25), "OK");
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    auto* cancel = Place<TButton>(f, Bounds(x, y + 31, 75, 25), "Cancel");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
}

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
    if (!Trim(cur).empty()) v.push_back(Trim(cur));
    return v;
}

struct DirEntry {
    String name;
    bool folder;
};

std::vector<DirEntry> ListDir(const String& dir)
{
    std::vector<DirEntry> entries;
    std::string native = plat::NativePath(dir.empty() ? String(".") : dir);
    DIR* d = opendir(native.c_str());
    if (!d) return entries;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        struct stat st {};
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
    if (plat::Provider()) return plat::Provider()(this);
    if (OnShow) OnShow(this);
    bool ok = ShowOwnForm();
    if (OnClose) OnClose(this);
    return ok;
}

// ---- TOpenDialog -------------------------------------------------------------------------------

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), files_(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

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
    if (!filter_.empty()) parts.push_back(cur);
    for (size_t i = 0; i + 1 < parts.size(); i += 2) v.push_back({parts[i], parts[i + 1]});
    if (parts.size() % 2 == 1) v.push_back({parts.back(), parts.back()});
    return v;
}

String TOpenDialog::CompleteFileName(const String& Name, const String& Dir) const
{
    String n = Trim(Name);
    if (n.empty()) return {};
    if (ExtractFileExt(n).empty() && !defaultExt_.empty()) {
        String ext = defaultExt_[0] == '.' ? defaultExt_ : "." + defaultExt_;
        n += ext;
    }
    bool absolute = n[0] == '/' || n[0] == '\\';
    return absolute || Dir.empty() ? n : IncludeTrailingPathDelimiter(Dir) + n;
}

bool TOpenDialog::AcceptFileName(const String& FullName)
{
    String dir = ExtractFileDir(FullName);
    if (options_.Contains(ofPathMustExist) && !dir.empty() && !DirectoryExists(dir)) {
        MessageDlg(FullName + "\r\nPath does not exist.", mtWarning, {mbOK}, 0);
        return false;
    }
    if (options_.Contains(ofFileMustExist) && !FileExists(FullName)) {
        MessageDlg(FullName + "\r\nFile not found.", mtWarning, {mbOK}, 0);
        return false;
    }
    if (IsSaveDialog() && options_.Contains(ofOverwritePrompt) && FileExists(FullName) &&
        MessageDlg(FullName + " already exists.\r\nDo you want to replace it?", mtWarning, {mbYes, mbNo}, 0) != mrYes)
        return false;
    if (OnCanClose) {
        bool can = true;
        OnCanClose(this, can);
        if (!can) return false;
    }
    return true;
}

bool TOpenDialog::ShowOwnForm()
{
    String dir = !initialDir_.empty() ? initialDir_ : (fileName_.empty() ? GetCurrentDir() : ExtractFileDir(fileName_));
    TForm* f = MakeDialogForm(title_.empty() ? DefaultTitle() : title_, 420, 290);
    Place<TLabel>(f, Bounds(8, 10, 60, 16), "Look &in:");
    auto* dirLabel = Place<TEdit>(f, Bounds(80, 6, 330, 22));
    dirLabel->SetReadOnly(true);
    auto* list = Place<TListBox>(f, Bounds(8, 34, 402, 170));
    Place<TLabel>(f, Bounds(8, 214, 70, 16), "File &name:");
    auto* nameEdit = Place<TEdit>(f, Bounds(90, 210, 230, 22));
    Place<TLabel>(f, Bounds(8, 244, 80, 16), "Files of &type:");
    auto* types = Place<TComboBox>(f, Bounds(90, 240, 230, 22));
    types->SetStyle(csDropDownList);
    AddOkCancel(f, 334, 208);
    auto entries = FilterEntries();
    for (auto& e : entries) types->GetItems()->Add(e.first);
    nameEdit->SetText(ExtractFileName(fileName_));

    auto fill = [&]() {
        dirLabel->SetText(dir);
        list->GetItems()->BeginUpdate();
        list->GetItems()->Clear();
        if (!dir.empty() && dir != "/") list->GetItems()->Add("[..]");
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
                    break;
                }
        }
        list->GetItems()->EndUpdate();
    };
    // Opens a folder entry, or takes a file entry into the name box.
    auto enter = [&](const String& entry) -> bool {
        if (entry.size() > 2 && entry.front() == '[' && entry.back() == ']') {
            String name = entry.substr(1, entry.size() - 2);
            dir = name == ".." ? ExtractFileDir(ExcludeTrailingPathDelimiter(dir)) : IncludeTrailingPathDelimiter(dir) + name;
            if (dir.empty()) dir = "/";
            fill();
            if (OnFolderChange) OnFolderChange(this);
            return true;
        }
        nameEdit->SetText(entry);
        return false;
    };
    types->SetItemIndex(std::clamp<Integer>(filterIndex_ - 1, 0, std::max<Integer>(0, Integer(entries.size()) - 1)));
    types->OnChange = [&](TObject*) {
        filterIndex_ = types->GetItemIndex() + 1;
        fill();
        if (OnTypeChange) OnTypeChange(this);
    };
    list->OnClick = [&](TObject*) {
        Integer i = list->GetItemIndex();
        if (i >= 0) {
            String s = list->GetItems()->Get(i);
            if (s.empty() || s.front() != '[') nameEdit->SetText(s);
        }
    };
    list->OnDblClick = [&](TObject*) {
        Integer i = list->GetItemIndex();
        if (i >= 0 && !enter(list->GetItems()->Get(i))) f->SetModalResult(mrOk);
    };
    fill();
    bool accepted = false;
    for (;;) {
        if (f->ShowModal() != mrOk) break;
        String name = Trim(nameEdit->GetText());
        String full = CompleteFileName(name, dir);
        if (!name.empty() && DirectoryExists(full)) {
            dir = full;
            nameEdit->SetText("");
            fill();
            continue;
        }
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

TColorDialog::~TColorDialog() = default;

bool TColorDialog::ShowOwnForm()
{
    // The classic basic colours as a grid of swatches.
    static const TColor basic[] = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray,
                                   clSilver, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite};
    TForm* f = MakeDialogForm(DefaultTitle(), 260, 150);
    TColor chosen = color_;
    auto* sample = Place<TPanel>(f, Bounds(8, 110, 80, 30));
    sample->SetBevelOuter(bvLowered);
    sample->SetParentBackground(false);
    sample->SetColor(chosen);
    for (Integer i = 0; i < 16; ++i) {
        auto* sw = Place<TPanel>(f, Bounds(8 + (i % 8) * 30, 8 + (i / 8) * 30, 26, 26));
        sw->SetBevelOuter(bvLowered);
        sw->SetParentBackground(false);
        sw->SetColor(basic[i]);
        TColor c = basic[i];
        sw->OnClick = [&, c](TObject*) {
            chosen = c;
            sample->SetColor(c);
        };
    }
    AddOkCancel(f, 100, 72);
    bool ok = f->ShowModal() == mrOk;
    if (ok) color_ = chosen;
    delete f;
    return ok;
}

// ---- TFontDialog -------------------------------------------------------------------------------

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), font_(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

bool TFontDialog::ShowOwnForm()
{
    TForm* f = MakeDialogForm(DefaultTitle(), 330, 170);
    Place<TLabel>(f, Bounds(8, 8, 60, 16), "&Font:");
    auto* names = Place<TComboBox>(f, Bounds(8, 26, 150, 22));
    if (Screen)
        for (Integer i = 0; i < Screen->GetFonts()->GetCount(); ++i) names->GetItems()->Add(Screen->GetFonts()->Get(i));
    names->SetText(font_->GetName());
    Place<TLabel>(f, Bounds(166, 8, 60, 16), "&Size:");
    auto* size = Place<TEdit>(f, Bounds(166, 26, 60, 22));
    size->SetText(IntToStr(font_->GetSize()));
    auto* bold = Place<TCheckBox>(f, Bounds(8, 58, 100, 18), "&Bold");
    bold->SetChecked(font_->GetStyle().Contains(fsBold));
    auto* italic = Place<TCheckBox>(f, Bounds(8, 80, 100, 18), "&Italic");
    italic->SetChecked(font_->GetStyle().Contains(fsItalic));
    auto* underline = Place<TCheckBox>(f, Bounds(8, 102, 100, 18), "&Underline");
    underline->SetChecked(font_->GetStyle().Contains(fsUnderline));
    AddOkCancel(f, 246, 26);
    bool ok = f->ShowModal() == mrOk;
    if (ok) {
        if (!Trim(names->GetText()).empty()) font_->SetName(Trim(names->GetText()));
        Integer s = StrToIntDef(Trim(size->GetText()), font_->GetSize());
        if (minFontSize_ > 0) s = std::max(s, minFontSize_);
        if (maxFontSize_ > 0) s = std::min(s, maxFontSize_);
        font_->SetSize(s);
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

bool TPrintDialog::ShowOwnForm()
{
    TForm* f = MakeDialogForm(DefaultTitle(), 300, 150);
    auto* all = Place<TRadioButton>(f, Bounds(8, 8, 120, 18), "&All");
    auto* pages = Place<TRadioButton>(f, Bounds(8, 30, 60, 18), "Pa&ges");
    pages->SetEnabled(options_.Contains(poPageNums));
    auto* from = Place<TEdit>(f, Bounds(72, 28, 40, 22));
    auto* to = Place<TEdit>(f, Bounds(120, 28, 40, 22));
    from->SetText(IntToStr(fromPage_));
    to->SetText(IntToStr(toPage_));
    (printRange_ == prPageNums ? pages : all)->SetChecked(true);
    Place<TLabel>(f, Bounds(8, 62, 60, 16), "&Copies:");
    auto* copies = Place<TEdit>(f, Bounds(72, 58, 40, 22));
    copies->SetText(IntToStr(copies_));
    auto* collate = Place<TCheckBox>(f, Bounds(8, 88, 100, 18), "C&ollate");
    collate->SetChecked(collate_);
    auto* toFile = Place<TCheckBox>(f, Bounds(8, 110, 120, 18), "Print to &file");
    toFile->SetChecked(printToFile_);
    toFile->SetVisible(options_.Contains(poPrintToFile));
    toFile->SetEnabled(!options_.Contains(poDisablePrintToFile));
    AddOkCancel(f, 216, 8);
    bool ok = f->ShowModal() == mrOk;
    if (ok) {
        printRange_ = pages->GetChecked() ? prPageNums : prAllPages;
        fromPage_ = StrToIntDef(from->GetText(), fromPage_);
        toPage_ = StrToIntDef(to->GetText(), toPage_);
        if (minPage_ || maxPage_) {
            fromPage_ = std::clamp(fromPage_, minPage_, std::max(minPage_, maxPage_));
            toPage_ = std::clamp(toPage_, minPage_, std::max(minPage_, maxPage_));
        }
        copies_ = std::max<Integer>(1, StrToIntDef(copies->GetText(), copies_));
        collate_ = collate->GetChecked();
        printToFile_ = toFile->GetChecked();
    }
    delete f;
    return ok;
}

bool TPrinterSetupDialog::ShowOwnForm()
{
    TForm* f = MakeDialogForm(DefaultTitle(), 300, 80);
    Place<TLabel>(f, Bounds(8, 12, 200, 40), "The printer and paper are set in the till's print settings.");
    AddOkCancel(f, 216, 8);
    bool ok = f->ShowModal() == mrOk;
    delete f;
    return ok;
}

// ---- TFindDialog -------------------------------------------------------------------------------

TFindDialog::TFindDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

TFindDialog::~TFindDialog()
{
    CloseDialog();
}

void TFindDialog::SetFindText(const String& Value)
{
    findText_ = Value;
    if (findEdit_) findEdit_->SetText(Value);
}

void TFindDialog::Find()
{
    if (OnFind) OnFind(this);
}

bool TFindDialog::Execute()
{
    if (plat::Provider()) {
        bool ok = plat::Provider()(this);
        if (ok) {
            options_.Include(frFindNext);
            Find();
        }
        return ok;
    }
    if (OnShow) OnShow(this);
    return ShowOwnForm();
}

void TFindDialog::BuildForm()
{
    form_ = MakeDialogForm(DefaultTitle(), 350, 100);
    if (position_.X >= 0) {
        form_->SetPosition(poDesigned);
        form_->SetLeft(position_.X);
        form_->SetTop(position_.Y);
    }
    Place<TLabel>(form_, Bounds(8, 12, 60, 16), "Fi&nd what:");
    findEdit_ = Place<TEdit>(form_, Bounds(76, 8, 180, 22));
    findEdit_->SetText(findText_);
    wholeWord_ = Place<TCheckBox>(form_, Bounds(8, 44, 130, 18), "Match &whole word only");
    wholeWord_->SetChecked(options_.Contains(frWholeWord));
    wholeWord_->SetVisible(!options_.Contains(frHideWholeWord));
    wholeWord_->SetEnabled(!options_.Contains(frDisableWholeWord));
    matchCase_ = Place<TCheckBox>(form_, Bounds(8, 68, 130, 18), "Match &case");
    matchCase_->SetChecked(options_.Contains(frMatchCase));
    matchCase_->SetVisible(!options_.Contains(frHideMatchCase));
    matchCase_->SetEnabled(!options_.Contains(frDisableMatchCase));
    auto* dirBox = Place<TGroupBox>(form_, Bounds(150, 40, 106, 52), "Direction");
    dirBox->SetVisible(!options_.Contains(frHideUpDown));
    up_ = Place<TRadioButton>(dirBox, Bounds(8, 20, 40, 18), "&Up");
    down_ = Place<TRadioButton>(dirBox, Bounds(52, 20, 50, 18), "&Down");
    (options_.Contains(frDown) ? down_ : up_)->SetChecked(true);
    auto* next = Place<TButton>(form_, Bounds(266, 8, 75, 25), "&Find Next");
    next->SetDefault(true);
    next->OnClick = [this](TObject*) {
        findText_ = findEdit_->GetText();
        auto set = [this](TFindOption o, bool on) { on ? options_.Include(o) : options_.Exclude(o); };
        set(frMatchCase, matchCase_->GetChecked());
        set(frWholeWord, wholeWord_->GetChecked());
        set(frDown, down_->GetChecked());
        options_.Include(frFindNext);
        Find();
    };
    auto* cancel = Place<TButton>(form_, Bounds(266, 39, 75, 25), "Cancel");
    cancel->SetCancel(true);
    cancel->OnClick = [this](TObject*) { CloseDialog(); };
}

bool TFindDialog::ShowOwnForm()
{
    if (!form_) BuildForm();
    form_->Show();
    findEdit_->SetFocus();
    return true;
}

void TFindDialog::CloseDialog()
{
    if (!form_) return;
    TForm* f = form_;
    form_ = nullptr;
    findEdit_ = nullptr;
    f->Hide();
    f->Release();
    if (OnClose) OnClose(this);
}
