// Common dialogs answered by a provider and through their own forms by the robot, and
// the message dialogs' buttons and results.
#include "platform/core/FileUtils.h"
#include "platform/core/Stream.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/ObjectText.h"
#include "platform/devices/Printers.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <unistd.h>

using namespace plat::test;

namespace {

// Fixture with a small directory for the file dialogs: three empty files and one folder. The mixed
// case of the extensions and the single .csv file are what the filter test relies on.
class DialogsTest : public ::testing::Test {
protected:
    PlatformScope platform;
    String dir;
    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's directory.
        dir = IncludeTrailingPathDelimiter(GetTempPath()) + "stdctrls-dialogs-" + std::to_string(::getpid());
        ForceDirectories(dir + "/sub");
        for (const char* n : {"a.txt", "b.csv", "c.TXT"}) {
            FILE* f = std::fopen(plat::NativePath(dir + "/" + n).c_str(), "w");
            std::fclose(f);
        }
    }
    void TearDown() override
    {
        // The files and the folder have to go first, because only an empty directory can be
        // removed. new.txt is listed in case a test made it.
        for (const char* n : {"a.txt", "b.csv", "c.TXT", "new.txt"}) DeleteFile(dir + "/" + n);
        RemoveDir(dir + "/sub");
        RemoveDir(dir);
        // The provider is process-wide and may refer to a finished test's local variables, so it
        // must not outlive the test.
        plat::SetCommonDialogProvider(nullptr);
    }
};

// The dialogs' published properties go to a stream and come back: a form file holding
// a dialog with any of them loads, and writes what it read.
TEST_F(DialogsTest, DialogPropertiesStreamBothWays)
{
    // The lines are later searched for word by word, so they must match the writer's own layout,
    // indentation and quoting included.
    const std::vector<std::vector<String>> cases = {
        {"object OpenDialog1: TOpenDialog", "  Ctl3D = False", "  HelpContext = 5"},
        {"object ColorDialog1: TColorDialog", "  CustomColors.Strings = (", "    'ColorA=FFFFFF')",
         "  Options = [cdFullOpen, cdAnyColor]"},
        {"object FontDialog1: TFontDialog", "  MinFontSize = 8", "  MaxFontSize = 20",
         "  Options = [fdEffects, fdLimitSize]"},
        {"object PrintDialog1: TPrintDialog", "  Collate = True", "  Copies = 3", "  FromPage = 2", "  MinPage = 1",
         "  MaxPage = 9", "  Options = [poPageNums, poWarning]", "  PrintToFile = True", "  PrintRange = prPageNums",
         "  ToPage = 4"},
    };
    for (const std::vector<String>& lines : cases) {
        String text;
        for (const String& line : lines)
            text += line + "\r\n";
        // The path is text, binary, component, binary, text: source to binary, then written from
        // the loaded dialog, then again.
        TStringStream source(text + "end\r\n"), binary, written, again;
        ObjectTextToBinary(&source, &binary);
        // Writing leaves the stream at its end; without going back to the start the reader would
        // find nothing. The same holds for written below.
        binary.SetPosition(0);
        // With no instance passed in, the reader creates the dialog from the class named in the
        // stream, and the pointer here owns it.
        std::unique_ptr<TComponent> dialog(ReadComponent(&binary, nullptr));
        WriteComponent(&written, dialog.get());
        written.SetPosition(0);
        ObjectBinaryToText(&written, &again);
        // Each line is looked for on its own, so further properties or another order in the output
        // do not matter.
        for (const String& line : lines)
            EXPECT_NE(again.DataString().find(line + "\r\n"), String::npos) << line << " in\n" << again.DataString();
    }
    // A colour dialog's CustomColors copies the lines it is given, and refuses nil.
    TColorDialog colors(nullptr);
    TStringList lines;
    lines.Add("ColorA=00FF00");
    colors.SetCustomColors(&lines);
    EXPECT_EQ(colors.GetCustomColors()->GetText(), "ColorA=00FF00\r\n");
    EXPECT_THROW(colors.SetCustomColors(nullptr), EConvertError);
    // The refused nil leaves the earlier line in place.
    EXPECT_EQ(colors.GetCustomColors()->GetCount(), 1);
}

TEST_F(DialogsTest, AProviderAnswersEveryDialogWithoutAForm)
{
    std::vector<String> asked;
    // Stands in for the dialogs' forms: it fills in the dialog's properties and returns whether
    // the user would have confirmed.
    plat::SetCommonDialogProvider([&](TCommonDialog* d) {
        asked.push_back(d->ClassName());
        // A save dialog is an open dialog by inheritance, so this branch answers both and returns
        // before the lines below.
        if (auto* o = dynamic_cast<TOpenDialog*>(d)) {
            o->SetFileName("/tmp/x.csv");
            return true;
        }
        if (auto* c = dynamic_cast<TColorDialog*>(d)) c->SetColor(clRed);
        if (auto* f = dynamic_cast<TFindDialog*>(d)) f->SetFindText("needle");
        // True for the colour and find dialogs, false for the print dialog, so one provider covers
        // a confirmed and a cancelled answer.
        return dynamic_cast<TPrintDialog*>(d) == nullptr;
    });
    TOpenDialog open(nullptr);
    EXPECT_TRUE(open.Execute());
    EXPECT_EQ(open.GetFileName(), "/tmp/x.csv");
    TSaveDialog save(nullptr);
    EXPECT_TRUE(save.Execute());
    TColorDialog color(nullptr);
    EXPECT_TRUE(color.Execute());
    EXPECT_EQ(color.GetColor(), clRed);
    TPrintDialog print(nullptr);
    EXPECT_FALSE(print.Execute());
    TFindDialog find(nullptr);
    String found;
    find.OnFind = [&](TObject*) { found = find.GetFindText(); };
    EXPECT_TRUE(find.Execute());
    // With a provider there is no form and no button to press: the answer itself counts as Find
    // Next, and OnFind has run by the time Execute returns.
    EXPECT_EQ(found, "needle");
    EXPECT_TRUE(find.GetOptions().Contains(frFindNext));
    EXPECT_EQ(asked, (std::vector<String>{"TOpenDialog", "TSaveDialog", "TColorDialog", "TPrintDialog", "TFindDialog"}));
}

// Opened full, the colour dialog shows the red, green and blue of its colour and takes
// any colour typed there; otherwise it offers the basic colours alone.
TEST_F(DialogsTest, AColourDialogOpenedFullTakesAnyColour)
{
    TColorDialog color(nullptr);
    color.SetColor(TColor(0x00123456));
    color.SetOptions({cdFullOpen});
    // The answer is queued beforehand because Execute does not return until the form has been
    // closed.
    AnswerNextDialog([](TCustomForm* form) {
        // 0x123456 has blue 0x12 = 18, green 0x34 = 52 and red 0x56 = 86.
        const std::pair<const char*, const char*> parts[] = {{"RedEdit", "86"}, {"GreenEdit", "52"}, {"BlueEdit", "18"}};
        std::vector<TEdit*> edits;
        for (auto [name, shown] : parts) {
            auto* edit = dynamic_cast<TEdit*>(form->FindComponent(name));
            ASSERT_NE(edit, nullptr) << name;
            EXPECT_EQ(edit->GetText(), shown) << name;
            edits.push_back(edit);
        }
        // Red and blue change places. The 300 in between lies outside 0 to 255, so it must not
        // spoil the parts typed before and after it.
        edits[0]->SetText("18");
        edits[1]->SetText("300");   // no colour part: the colour stays until it is one
        edits[2]->SetText("86");
        edits[1]->SetText("52");
        form->SetModalResult(mrOk);
    });
    ASSERT_TRUE(color.Execute());
    // Blue 86 = 0x56, green 52 = 0x34 and red 18 = 0x12 give 0x563412.
    EXPECT_EQ(color.GetColor(), TColor(0x00563412));

    color.SetOptions({});
    AnswerNextDialog([](TCustomForm* form) {
        EXPECT_EQ(form->FindComponent("RedEdit"), nullptr);
        form->SetModalResult(mrCancel);
    });
    EXPECT_FALSE(color.Execute());
    // The cancelled dialog leaves the colour of the previous run.
    EXPECT_EQ(color.GetColor(), TColor(0x00563412));
}

// The custom colours a caller gives ("ColorA=" to "ColorP=", the colour value in
// hexadecimal) are offered as swatches by their letter's place; choosing one returns it.
// Lines that name no custom colour or hold no colour value are left out.
TEST_F(DialogsTest, AColourDialogOffersTheCustomColoursItIsGiven)
{
    TStringList lines;
    // Two lines survive: the first ColorA and colorj, as letter case does not matter. The others
    // fail by a value that is not hexadecimal, empty, seven digits long or negative, by a letter
    // past P or another name, or, for the second ColorA, because the first one counts.
    for (const char* line : {"ColorA=D4D0C8", "colorj=0000FF", "ColorB=xyz", "ColorC=", "ColorD=1234567",
                             "ColorE=-12", "ColorQ=00FF00", "Other=123456", "ColorA=FFFFFF"})
        lines.Add(line);
    // Red is the low byte of the value: 0xC8 is 200 and 0xFF is 255. It is null where the dialog
    // is not opened full and so has no such box.
    const struct {
        TColorDialogOptions Options;
        const char* Chosen;
        TColor Colour;
        const char* Red;   // shown when opened full
    } cases[] = {
        {{}, "CustomColorA", TColor(0x00D4D0C8), nullptr},
        {{cdFullOpen}, "CustomColorA", TColor(0x00D4D0C8), "200"},
        {{cdFullOpen}, "CustomColorJ", TColor(0x000000FF), "255"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Chosen);
        TColorDialog color(nullptr);
        // Black is none of the offered colours, so the result can come only from the click on the
        // swatch.
        color.SetColor(clBlack);
        color.SetOptions(c.Options);
        color.SetCustomColors(&lines);
        AnswerNextDialog([&](TCustomForm* form) {
            std::vector<String> offered;
            for (Integer i = 0; i < form->GetControlCount(); ++i) {
                TControl* control = form->GetControls(i);
                // rfind with position 0 matches at the very start only, which makes this a test
                // for the name's prefix.
                if (control->GetName().rfind("CustomColor", 0) != 0) continue;
                offered.push_back(control->GetName());
                // Wholly inside the dialog, clear of the buttons under it.
                EXPECT_LE(control->GetLeft() + control->GetWidth(), form->GetClientWidth());
                EXPECT_LE(control->GetTop() + control->GetHeight(), form->GetClientHeight());
                for (Integer j = 0; j < form->GetControlCount(); ++j)
                    if (dynamic_cast<TButton*>(form->GetControls(j))) {
                        TRect overlap;
                        EXPECT_FALSE(IntersectRect(overlap, control->GetBoundsRect(), form->GetControls(j)->GetBoundsRect()));
                    }
            }
            EXPECT_EQ(offered, (std::vector<String>{"CustomColorA", "CustomColorJ"}));
            auto* swatch = dynamic_cast<TPanel*>(form->FindComponent(c.Chosen));
            ASSERT_NE(swatch, nullptr);
            EXPECT_EQ(swatch->GetColor(), c.Colour);
            // In the full dialog a click on a swatch must also carry its colour into the number
            // boxes.
            Click(swatch);
            if (c.Red) {
                EXPECT_EQ(static_cast<TEdit*>(form->FindComponent("RedEdit"))->GetText(), c.Red);
            }
            form->SetModalResult(mrOk);
        });
        ASSERT_TRUE(color.Execute());
        EXPECT_EQ(color.GetColor(), c.Colour);
    }
    // Without custom colours none are offered.
    TColorDialog plain(nullptr);
    AnswerNextDialog([](TCustomForm* form) {
        EXPECT_EQ(form->FindComponent("CustomColorA"), nullptr);
        form->SetModalResult(mrCancel);
    });
    EXPECT_FALSE(plain.Execute());
}

TEST_F(DialogsTest, OpenDialogFormListsFoldersAndFilteredFiles)
{
    TOpenDialog open(nullptr);
    open.SetInitialDir(dir);
    // The first filter is the one in force when the dialog opens, so b.csv is expected to be
    // missing from the list.
    open.SetFilter("Text (*.txt)|*.txt|All files (*.*)|*.*");
    std::vector<String> listed;
    AnswerNextDialog([&](TCustomForm* form) {
        TListBox* list = nullptr;
        TEdit* name = nullptr;
        for (Integer i = 0; i < form->GetControlCount(); ++i) {
            // The controls are found by type, not by name. The file name box is told from other
            // edits by not being read-only.
            if (auto* l = dynamic_cast<TListBox*>(form->GetControls(i))) list = l;
            if (auto* e = dynamic_cast<TEdit*>(form->GetControls(i)); e && !e->GetReadOnly()) name = e;
        }
        ASSERT_TRUE(list && name);
        for (Integer i = 0; i < list->GetItems()->GetCount(); ++i) listed.push_back(list->GetItems()->Get(i));
        name->SetText("c.TXT");
        form->SetModalResult(mrOk);
    });
    EXPECT_TRUE(open.Execute());
    // Folders come first, in brackets and untouched by the filter. c.TXT is listed because the
    // pattern ignores case.
    EXPECT_EQ(listed, (std::vector<String>{"[..]", "[sub]", "a.txt", "c.TXT"}));
    // The name was typed without a path and is completed with the directory shown.
    EXPECT_EQ(open.GetFileName(), dir + "/c.TXT");
    EXPECT_EQ(open.GetFiles()->GetCount(), 1);

    AnswerNextDialog(mrCancel);
    EXPECT_FALSE(open.Execute());
}

// With the combo box style the file name box drops down the history list's names (a copy
// taken when the list is given); a name chosen there is the file opened.
TEST_F(DialogsTest, OpenDialogOffersItsHistoryInTheFileNameBox)
{
    TOpenDialog open(nullptr);
    open.SetInitialDir(dir);
    TStringList history;
    history.Add("a.txt");
    history.Add("c.TXT");
    open.SetHistoryList(&history);
    // Emptying the caller's list after handing it over shows that the dialog works on its own
    // copy.
    history.Clear();
    ASSERT_EQ(open.GetHistoryList()->GetCount(), 2);
    for (TFileEditStyle style : {fsEdit, fsComboBox}) {
        open.SetFileEditStyle(style);
        std::vector<String> offered;
        bool edit = false;
        AnswerNextDialog([&](TCustomForm* form) {
            TComboBox* names = nullptr;
            for (Integer i = 0; i < form->GetControlCount(); ++i) {
                auto* combo = dynamic_cast<TComboBox*>(form->GetControls(i));
                // A combo of the pure list style takes no typed text, so it cannot be the file
                // name box and is passed over.
                if (combo && combo->GetStyle() != csDropDownList) names = combo;
                if (auto* e = dynamic_cast<TEdit*>(form->GetControls(i)); e && !e->GetReadOnly()) edit = true;
            }
            if (names) {
                for (Integer i = 0; i < names->GetItems()->GetCount(); ++i) offered.push_back(names->GetItems()->Get(i));
                names->SetItemIndex(1);
            }
            // The plain edit style has no such combo, so that run is cancelled and only the combo
            // run opens a file.
            form->SetModalResult(names ? mrOk : mrCancel);
        });
        const bool chosen = open.Execute();
        // Exactly one kind of box is shown: the writable edit appears in the edit style and is
        // gone in the combo style.
        EXPECT_EQ(edit, style == fsEdit);
        if (style == fsComboBox) {
            EXPECT_TRUE(chosen);
            EXPECT_EQ(offered, (std::vector<String>{"a.txt", "c.TXT"}));
            EXPECT_EQ(open.GetFileName(), dir + "/c.TXT");
        }
    }
    open.SetHistoryList(nullptr);
    // Null is allowed here and empties the list; the getter still returns a list.
    EXPECT_EQ(open.GetHistoryList()->GetCount(), 0);
}

TEST_F(DialogsTest, SaveDialogAddsTheDefaultExtensionAndAsksBeforeOverwriting)
{
    TSaveDialog save(nullptr);
    save.SetDefaultExt("txt");
    save.SetOptions({ofOverwritePrompt});
    // A bare name gets the directory in front and the default extension behind. The next name has
    // a path and an extension of its own and stays as it is.
    EXPECT_EQ(save.CompleteFileName("new", dir), dir + "/new.txt");
    EXPECT_EQ(save.CompleteFileName("/abs/name.csv", dir), "/abs/name.csv");
    AnswerNextDialog(mrNo);     // the overwrite question
    EXPECT_FALSE(save.AcceptFileName(dir + "/a.txt"));
    // Pins that the refusal came from one question put to the user.
    ASSERT_EQ(MessageBoxes().size(), 1u);
    AnswerNextDialog(mrYes);
    EXPECT_TRUE(save.AcceptFileName(dir + "/a.txt"));
    // new.txt does not exist, so there is nothing to ask and no answer is queued for it.
    EXPECT_TRUE(save.AcceptFileName(dir + "/new.txt"));

    TOpenDialog open(nullptr);
    open.SetOptions({ofFileMustExist});
    // The queued answer closes the message about the missing file; the name is refused whatever
    // the button.
    AnswerNextDialog(mrOk);
    EXPECT_FALSE(open.AcceptFileName(dir + "/missing.txt"));
}

TEST_F(DialogsTest, MessageDlgButtonsAndResults)
{
    struct Case {
        TMsgDlgButtons buttons;
        TModalResult answer;
    };
    const Case cases[] = {
        {{mbYes, mbNo}, mrYes}, {{mbYes, mbNo}, mrNo}, {{mbOK, mbCancel}, mrCancel}, {{mbAbort, mbRetry, mbIgnore}, mrRetry}};
    for (const Case& c : cases) {
        // Each box is modal, so its answer has to be waiting before MessageDlg is called.
        AnswerNextDialog(c.answer);
        EXPECT_EQ(MessageDlg("Continue?", mtConfirmation, c.buttons, 0), c.answer);
    }
    // These are the values of the Windows IDYES and IDNO, which code comparing plain numbers
    // depends on.
    EXPECT_EQ(Integer(mrYes), 6);
    EXPECT_EQ(Integer(mrNo), 7);
}

TEST_F(DialogsTest, FindDialogIsModelessAndFiresOnFind)
{
    TFindDialog find(nullptr);
    find.SetFindText("abc");
    find.SetOptions({frDown, frHideWholeWord});
    std::vector<String> found;
    find.OnFind = [&](TObject*) {
        found.push_back(find.GetFindText() + (find.GetOptions().Contains(frMatchCase) ? "/case" : ""));
    };
    // Unlike the other dialogs, this one returns at once and leaves its form open, so the keys
    // below are sent after Execute and no answer is queued.
    EXPECT_TRUE(find.Execute());
    ASSERT_NE(find.GetForm(), nullptr);
    EXPECT_TRUE(find.GetForm()->GetVisible());
    TypeText("xyz");                      // the find box has the focus, its text selected
    PressKey(VK_RETURN);                  // Find Next is the default button
    PressKeys("Alt+C");                   // Match case
    PressKey(VK_RETURN);
    // The check box is carried into the options before OnFind is fired, so the second search
    // already reports the case option.
    EXPECT_EQ(found, (std::vector<String>{"xyz", "xyz/case"}));
    // The position is the shown form's; setting it moves the form.
    find.SetLeft(30);
    find.SetTop(40);
    EXPECT_EQ(find.GetForm()->GetBoundsRect().TopLeft(), (TPoint{30, 40}));
    find.GetForm()->SetLeft(50);
    // While the form is shown the position follows it, so moving the form to 50 is seen through
    // the dialog.
    EXPECT_EQ(find.GetPosition(), (TPoint{50, 40}));
    PressKey(VK_ESCAPE);
    EXPECT_EQ(find.GetForm(), nullptr);
    // Once the form is closed, the position is again the one set through the dialog, 30 and 40;
    // the form's own move to 50 is not kept.
    EXPECT_EQ(find.GetPosition(), (TPoint{30, 40}));
}

// The replace dialog is the find dialog with a replacement: its buttons fire OnReplace
// with frReplace or frReplaceAll, Find Next still fires OnFind; a provider's answer is
// a replacement when it sets either option.
TEST_F(DialogsTest, ReplaceDialogFiresOnReplaceWithTheButtonsOption)
{
    TReplaceDialog replace(nullptr);
    replace.SetFindText("old");
    replace.SetReplaceText("new");
    std::vector<String> heard;
    // Writes down the event, both texts and those of the three options that are set. The options
    // are tried in a fixed order, so the strings can be compared whole.
    auto note = [&](const char* what) {
        String options;
        for (TFindOption o : {frFindNext, frReplace, frReplaceAll})
            if (replace.GetOptions().Contains(o)) {
                options += '+';
                options += GetEnumName(TaloEnumInfo(o), o);
            }
        heard.push_back(String(what) + " " + replace.GetFindText() + "->" + replace.GetReplaceText() + options);
    };
    replace.OnFind = [&](TObject*) { note("find"); };
    replace.OnReplace = [&](TObject*) { note("replace"); };
    EXPECT_TRUE(replace.Execute());
    ASSERT_NE(replace.GetForm(), nullptr);
    EXPECT_EQ(replace.GetForm()->GetText(), "替换");
    PressKeys("Alt+P");                   // to the replacement
    TypeText("NEW");
    PressKeys("Alt+R");
    PressKeys("Alt+A");
    PressKey(VK_RETURN);                  // Find Next stays the default button
    // Replace and Replace All each leave just their own option of the three. Find Next adds
    // frFindNext but keeps the frReplaceAll set by the button before it.
    EXPECT_EQ(heard, (std::vector<String>{"replace old->NEW+frReplace", "replace old->NEW+frReplaceAll",
                                          "find old->NEW+frFindNext+frReplaceAll"}));
    replace.SetReplaceText("set");
    PressKeys("Alt+R");
    // Replace clears both options left over from the steps above, and it reads the replacement set
    // by code while the form is open.
    EXPECT_EQ(heard.back(), "replace old->set+frReplace");
    PressKey(VK_ESCAPE);
    EXPECT_EQ(replace.GetForm(), nullptr);

    heard.clear();
    plat::SetCommonDialogProvider([](TCommonDialog* d) {
        auto* r = dynamic_cast<TReplaceDialog*>(d);
        r->SetReplaceText("p");
        // Switches between the two kinds of answer. On the first run the options still hold
        // frReplace, so frReplaceAll is set and OnReplace fires; on the second frReplaceAll is
        // found and exchanged for frDown, which sets neither replace option, so OnFind fires.
        r->SetOptions(r->GetOptions().Contains(frReplaceAll) ? TFindOptions{frDown} : TFindOptions{frReplaceAll});
        return true;
    });
    EXPECT_TRUE(replace.Execute());
    EXPECT_TRUE(replace.Execute());
    EXPECT_EQ(heard, (std::vector<String>{"replace old->p+frReplaceAll", "find old->p+frFindNext"}));
}

// The printing dialogs work on the process's printer: each test gets a fresh one over
// two recording printers ("Till A" the default) and the PDF printer.
class PrintDialogsTest : public ::testing::Test {
protected:
    PlatformScope platform;
    TPrinter* saved = nullptr;
    void SetUp() override
    {
        ::setenv("TALO_PRINTERS", "pdf", 1);
        plat::InstallRecordingPrinter("Till A", true);
        plat::InstallRecordingPrinter("Till B");
        // SetPrinter returns the printer it displaces, which is kept for TearDown. The recording
        // printers are installed before the new TPrinter is made.
        saved = SetPrinter(new TPrinter);
    }
    void TearDown() override
    {
        // Putting the saved printer back returns the test's own one, which is deleted here, before
        // the recording printers it may have used are removed.
        delete SetPrinter(saved);
        plat::RemoveRecordingPrinters();
        plat::SetCommonDialogProvider(nullptr);
    }
    // Finds a control of the form by name and type. A missing one is reported under its name and
    // comes back as null.
    template <class C>
    static C* Part(TCustomForm* form, const char* name)
    {
        auto* c = dynamic_cast<C*>(form->FindComponent(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static String CurrentPrinter() { return Printer()->GetPrinters()->Get(Printer()->GetPrinterIndex()); }
    // Reads the settings a print job would start with. The three names are required by the call
    // and dropped here.
    static TDeviceMode CurrentMode()
    {
        String device, driver, port;
        TDeviceMode mode;
        Printer()->GetPrinter(device, driver, port, mode);
        return mode;
    }
    static std::vector<String> Items(TComboBox* combo)
    {
        std::vector<String> v;
        for (Integer i = 0; i < combo->GetItems()->GetCount(); ++i) v.push_back(combo->GetItems()->Get(i));
        return v;
    }
    // An empty string stands for no selection, where the item index is -1 and must not be used to
    // read the list.
    static String Selected(TComboBox* combo)
    {
        return combo->GetItemIndex() < 0 ? String() : combo->GetItems()->Get(combo->GetItemIndex());
    }
};

TEST_F(PrintDialogsTest, PrintFormChoosesPrinterRangeAndCopiesAndOkWritesThePrinter)
{
    TPrintDialog print(nullptr);
    print.SetOptions({poPageNums, poPrintToFile});
    print.SetMinPage(1);
    print.SetMaxPage(9);
    print.SetFromPage(1);
    print.SetToPage(9);
    AnswerNextDialog([&](TCustomForm* form) {
        auto* names = Part<TComboBox>(form, "PrinterName");
        std::vector<String> all;
        for (Integer i = 0; i < Printer()->GetPrinters()->GetCount(); ++i) all.push_back(Printer()->GetPrinters()->Get(i));
        // The form lists the printers in the printer object's own order, so an item's index means
        // the same in both.
        EXPECT_EQ(Items(names), all);
        EXPECT_EQ(Selected(names), "Till A");   // the default printer
        EXPECT_EQ(Part<TLabel>(form, "PrinterType")->GetCaption(), "Recording");
        names->SetItemIndex(names->GetItems()->IndexOf("Till B"));
        Part<TRadioButton>(form, "PageNums")->SetChecked(true);
        Part<TEdit>(form, "FromPage")->SetText("2");
        Part<TEdit>(form, "ToPage")->SetText("3");
        Part<TEdit>(form, "Copies")->SetText("3");
        Part<TCheckBox>(form, "Collate")->SetChecked(true);
        Part<TCheckBox>(form, "PrintToFile")->SetChecked(true);
        // Presses the real button, where other tests set the form's result directly.
        Click(Part<TButton>(form, "OKButton"));
    });
    ASSERT_TRUE(print.Execute());
    EXPECT_EQ(print.GetPrintRange(), prPageNums);
    EXPECT_EQ(print.GetFromPage(), 2);
    EXPECT_EQ(print.GetToPage(), 3);
    EXPECT_EQ(print.GetCopies(), 3);
    EXPECT_TRUE(print.GetCollate());
    EXPECT_TRUE(print.GetPrintToFile());
    // OK writes to two places: the dialog's properties, checked above, and the process's printer,
    // checked from here on.
    EXPECT_EQ(CurrentPrinter(), "Till B");
    EXPECT_EQ(Printer()->GetCopies(), 3);
    EXPECT_EQ(CurrentMode().dmCollate, 1);
    // In a device mode a value counts only if its bit in dmFields is set, so the flag is checked
    // beside the value.
    EXPECT_TRUE(CurrentMode().dmFields & DM_COLLATE);
}

TEST_F(PrintDialogsTest, PrintFormOffersWhatTheOptionsAllowAndCancelChangesNothing)
{
    struct Case {
        const char* name;
        TPrintDialogOptions options;
        TPrintRange range;
        bool pages, selection, toFileShown, toFileEnabled;
        const char* checked;
    };
    // In the last case the caller asks for the selection but offers page numbers alone, so
    // "AllPages" must be checked instead of a disabled choice. The third case shows that print to
    // file can be visible and still disabled.
    const Case cases[] = {
        {"no options: all pages only", {}, prAllPages, false, false, false, true, "AllPages"},
        {"page numbers", {poPageNums}, prPageNums, true, false, false, true, "PageNums"},
        {"selection and a disabled print to file", {poSelection, poPrintToFile, poDisablePrintToFile}, prSelection,
         false, true, true, false, "Selection"},
        {"a range the options do not offer falls back to all", {poPageNums}, prSelection, true, false, false, true,
         "AllPages"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPrintDialog print(nullptr);
        print.SetOptions(c.options);
        print.SetPrintRange(c.range);
        AnswerNextDialog([&](TCustomForm* form) {
            EXPECT_EQ(Part<TRadioButton>(form, "PageNums")->GetEnabled(), c.pages);
            EXPECT_EQ(Part<TEdit>(form, "FromPage")->GetEnabled(), c.pages);
            EXPECT_EQ(Part<TRadioButton>(form, "Selection")->GetEnabled(), c.selection);
            EXPECT_EQ(Part<TCheckBox>(form, "PrintToFile")->GetVisible(), c.toFileShown);
            EXPECT_EQ(Part<TCheckBox>(form, "PrintToFile")->GetEnabled(), c.toFileEnabled);
            EXPECT_TRUE(Part<TRadioButton>(form, c.checked)->GetChecked());
            // The printer and the copies are changed before Cancel is pressed; otherwise the
            // checks after Execute would pass with nothing to undo.
            Part<TComboBox>(form, "PrinterName")->SetItemIndex(0);
            Part<TEdit>(form, "Copies")->SetText("5");
            Click(Part<TButton>(form, "CancelButton"));
        });
        EXPECT_FALSE(print.Execute());
        EXPECT_EQ(print.GetCopies(), 1);
        EXPECT_EQ(CurrentPrinter(), "Till A");
        EXPECT_EQ(Printer()->GetCopies(), 1);
    }
}

TEST_F(PrintDialogsTest, PrintFormRefusesBadNumbersAndStaysOpen)
{
    TPrintDialog print(nullptr);
    print.SetOptions({poPageNums});
    print.SetMinPage(1);
    print.SetMaxPage(5);
    Integer shown = 0;
    // Five answers are queued in the order they are needed: form, message, form, message, form.
    // One Execute uses them up, because a refused OK brings the form back after its message.
    AnswerNextDialog([&](TCustomForm* form) {
        ++shown;
        Part<TRadioButton>(form, "PageNums")->SetChecked(true);
        Part<TEdit>(form, "FromPage")->SetText("4");
        Part<TEdit>(form, "ToPage")->SetText("7");   // past the last page
        form->SetModalResult(mrOk);
    });
    AnswerNextDialog(mrOk);
    AnswerNextDialog([&](TCustomForm* form) {
        ++shown;
        EXPECT_EQ(Part<TEdit>(form, "ToPage")->GetText(), "7");   // what the user typed stays
        Part<TEdit>(form, "ToPage")->SetText("5");
        // The range is now valid, 4 to 5 within 1 to 5, so the second refusal is about the copies
        // alone.
        Part<TEdit>(form, "Copies")->SetText("none");
        form->SetModalResult(mrOk);
    });
    AnswerNextDialog(mrOk);
    AnswerNextDialog([&](TCustomForm* form) {
        ++shown;
        Part<TEdit>(form, "Copies")->SetText("2");
        form->SetModalResult(mrOk);
    });
    ASSERT_TRUE(print.Execute());
    EXPECT_EQ(shown, 3);
    ASSERT_EQ(MessageBoxes().size(), 2u);
    // The first message must name the allowed pages, "1 到 5" being 1 to 5; the second must name
    // the copies, 份数.
    EXPECT_NE(MessageBoxes()[0].text.find("1 到 5"), String::npos);
    EXPECT_NE(MessageBoxes()[1].text.find("份数"), String::npos);
    // The 4 was typed in the first round only, so the fields must have survived both refusals.
    EXPECT_EQ(print.GetFromPage(), 4);
    EXPECT_EQ(print.GetToPage(), 5);
    EXPECT_EQ(print.GetCopies(), 2);
    EXPECT_EQ(PendingAnswers(), 0);
}

TEST_F(PrintDialogsTest, SetupFormListsThePrintersPapersAndBinsAndOkWritesTheDeviceMode)
{
    TPrinterSetupDialog setup(nullptr);
    // Asks a printer for its names in two calls: without a buffer DeviceCapabilities returns the
    // count, then it fills a buffer of that many fields of fixed width. A name that fills its
    // field has no closing zero, hence strnlen bounded by the width.
    auto namesOf = [](const char* device, Integer cap, size_t width) {
        std::vector<String> v;
        Integer n = DeviceCapabilities(device, nullptr, cap, nullptr, nullptr);
        std::vector<char> buf(size_t(n) * width);
        DeviceCapabilities(device, nullptr, cap, buf.data(), nullptr);
        for (Integer i = 0; i < n; ++i) v.push_back(String(buf.data() + size_t(i) * width, strnlen(buf.data() + size_t(i) * width, width)));
        return v;
    };
    const std::vector<String> papers = namesOf("Till A", DC_PAPERNAMES, 64);
    String a4, a5;
    // The expected names are looked up by paper number, so the test does not depend on how the
    // papers are called.
    for (const plat::PaperInfo& p : plat::StandardPapers()) {
        if (p.number == DMPAPER_A4) a4 = p.name;
        if (p.number == DMPAPER_A5) a5 = p.name;
    }
    AnswerNextDialog([&](TCustomForm* form) {
        EXPECT_EQ(Selected(Part<TComboBox>(form, "PrinterName")), "Till A");
        auto* size = Part<TComboBox>(form, "PaperSize");
        auto* source = Part<TComboBox>(form, "PaperSource");
        EXPECT_EQ(Items(size), papers);
        EXPECT_EQ(Selected(size), a4);
        EXPECT_EQ(Items(source), namesOf("Till A", DC_BINNAMES, 24));
        EXPECT_TRUE(Part<TRadioButton>(form, "Portrait")->GetChecked());
        size->SetItemIndex(size->GetItems()->IndexOf(a5));
        source->SetItemIndex(source->GetItems()->IndexOf("Manual Feed"));
        Part<TRadioButton>(form, "Landscape")->SetChecked(true);
        Click(Part<TButton>(form, "OKButton"));
    });
    ASSERT_TRUE(setup.Execute());
    EXPECT_EQ(CurrentPrinter(), "Till A");
    EXPECT_EQ(Printer()->GetOrientation(), poLandscape);
    // The form works with names, the device mode with numbers; the chosen name has to be turned
    // back into the right number.
    EXPECT_EQ(CurrentMode().dmPaperSize, DMPAPER_A5);
    EXPECT_EQ(CurrentMode().dmDefaultSource, DMBIN_MANUAL);

    // Shown again it starts from the printer's settings; another printer brings its own
    // bins and keeps the paper it also has. Cancel leaves the printer as it was.
    AnswerNextDialog([&](TCustomForm* form) {
        auto* names = Part<TComboBox>(form, "PrinterName");
        auto* size = Part<TComboBox>(form, "PaperSize");
        auto* source = Part<TComboBox>(form, "PaperSource");
        EXPECT_EQ(Selected(size), a5);
        EXPECT_EQ(Selected(source), "Manual Feed");
        EXPECT_TRUE(Part<TRadioButton>(form, "Landscape")->GetChecked());
        names->SetFocus();
        // The choice is made by key, as a user would, so that the type, bins and papers follow the
        // new printer.
        PressKey(VK_HOME);   // the first printer: PDF, with one bin
        EXPECT_EQ(Selected(names), "PDF");
        EXPECT_EQ(Part<TLabel>(form, "PrinterType")->GetCaption(), "PDF");
        EXPECT_EQ(Items(source), namesOf("PDF", DC_BINNAMES, 24));
        // A5 was chosen for Till A; the PDF printer has it as well, so it stays selected while the
        // list of bins is exchanged.
        EXPECT_EQ(Selected(size), a5);
        form->SetModalResult(mrCancel);
    });
    EXPECT_FALSE(setup.Execute());
    EXPECT_EQ(CurrentPrinter(), "Till A");
    EXPECT_EQ(CurrentMode().dmDefaultSource, DMBIN_MANUAL);
}

TEST_F(PrintDialogsTest, AProviderAnswerReachesThePrinterToo)
{
    plat::SetCommonDialogProvider([](TCommonDialog* d) {
        auto* print = dynamic_cast<TPrintDialog*>(d);
        // Any other dialog counts as cancelled, which is what the setup dialog at the end runs
        // into.
        if (!print) return false;
        print->SetCopies(4);
        print->SetCollate(true);
        return true;
    });
    TPrintDialog print(nullptr);
    ASSERT_TRUE(print.Execute());
    EXPECT_EQ(print.GetCopies(), 4);
    // The provider touched only the dialog, so copies and collation must have been passed on to
    // the printer by Execute.
    EXPECT_EQ(Printer()->GetCopies(), 4);
    EXPECT_EQ(CurrentMode().dmCollate, 1);
    TPrinterSetupDialog setup(nullptr);
    EXPECT_FALSE(setup.Execute());
}

TEST(FilePatternTest, PatternsMatchWithoutCase)
{
    EXPECT_TRUE(plat::MatchesFilePattern("REPORT.TXT", "*.txt"));
    // As on Windows, "*.*" takes in names that have no dot at all.
    EXPECT_TRUE(plat::MatchesFilePattern("noext", "*.*"));
    EXPECT_TRUE(plat::MatchesFilePattern("data1.db", "data?.db"));
    // A question mark stands for exactly one character: "1" fits, "12" is one too many.
    EXPECT_FALSE(plat::MatchesFilePattern("data12.db", "data?.db"));
    EXPECT_FALSE(plat::MatchesFilePattern("a.csv", "*.txt"));
}

} // namespace
