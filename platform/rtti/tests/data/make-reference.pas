{ Writes the reference component streams of the rtti tests with the Free Pascal
  Classes unit: fpc -Mdelphi make-reference.pas && ./make-reference
  writes plain/root/written .bin and .txt; they are kept here as reference-*.
  It also writes streams of CP936 text (cp936), unsigned 32-bit values (cardinal),
  NaN and the infinities (nan) and a descendant with a component added between
  inherited ones (descendant); the ones the tests use are kept as fpc-*.
  The classes mirror the sample classes of tests/SampleComponents.h. }
{$mode delphi}
program gen;
uses Classes, SysUtils, Variants, Math;
type
  TSampleKind = (skRed, skGreen, skBlue);
  TSampleStyle = (ssBold, ssItalic, ssUnderline, ssStrikeOut);
  TSampleStyles = set of TSampleStyle;

  TSampleFont = class(TPersistent)
  private
    FName: string; FSize: Integer; FStyle: TSampleStyles;
  published
    property Name: string read FName write FName;
    property Size: Integer read FSize write FSize default 10;
    property Style: TSampleStyles read FStyle write FStyle default [];
  end;

  TSampleItem = class(TCollectionItem)
  private
    FCaption: string; FWidth: Integer;
  published
    property Caption: string read FCaption write FCaption;
    property Width: Integer read FWidth write FWidth default 64;
  end;

  TSample = class(TComponent)
  private
    FInt: Integer; FChar: Char; FKind: TSampleKind; FFlag: Boolean; FStyles: TSampleStyles;
    FDbl: Double; FSgl: Single; FCur: Currency; FStamp: TDateTime; FText: string; FWide: WideString;
    FBig: Int64; FCode: Cardinal; FVar: Variant; FFont: TSampleFont; FItems: TCollection; FBuddy: TComponent;
    FOnClick: TNotifyEvent; FLines: TStrings; FData: string; FHidden: Integer;
    procedure ReadData(Stream: TStream); procedure WriteData(Stream: TStream);
    procedure ReadExtra(Reader: TReader); procedure WriteExtra(Writer: TWriter);
  protected
    procedure DefineProperties(Filer: TFiler); override;
  public
    constructor Create(AOwner: TComponent); override;
    destructor Destroy; override;
  published
    property Number: Integer read FInt write FInt default 0;
    property Letter: Char read FChar write FChar;
    property Kind: TSampleKind read FKind write FKind default skRed;
    property Flag: Boolean read FFlag write FFlag default False;
    property Styles: TSampleStyles read FStyles write FStyles;
    property Ratio: Double read FDbl write FDbl;
    property Scale: Single read FSgl write FSgl;
    property Price: Currency read FCur write FCur;
    property Stamp: TDateTime read FStamp write FStamp;
    property Text: string read FText write FText;
    property WideText: WideString read FWide write FWide;
    property Big: Int64 read FBig write FBig;
    property Code: Cardinal read FCode write FCode default 0;
    property Value: Variant read FVar write FVar;
    property Font: TSampleFont read FFont write FFont;
    property Items: TCollection read FItems write FItems;
    property Buddy: TComponent read FBuddy write FBuddy;
    property Lines: TStrings read FLines write FLines;
    property Hidden: Integer read FHidden write FHidden stored False;
    property OnClick: TNotifyEvent read FOnClick write FOnClick;
  end;

  TSampleRoot = class(TComponent)
  protected
    procedure GetChildren(Proc: TGetChildProc; Root: TComponent); override;
  published
    procedure ButtonClick(Sender: TObject);
  end;

constructor TSample.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
  FFont := TSampleFont.Create; FFont.FSize := 10;
  FItems := TCollection.Create(TSampleItem);
  FLines := TStringList.Create;
end;
destructor TSample.Destroy;
begin
  FFont.Free; FItems.Free; FLines.Free; inherited;
end;
procedure TSample.ReadData(Stream: TStream);
begin
  SetLength(FData, Stream.Size); if Stream.Size > 0 then Stream.ReadBuffer(FData[1], Stream.Size);
end;
procedure TSample.WriteData(Stream: TStream);
begin
  if Length(FData) > 0 then Stream.WriteBuffer(FData[1], Length(FData));
end;
procedure TSample.ReadExtra(Reader: TReader);
begin
  Reader.ReadListBegin; while not Reader.EndOfList do Reader.ReadInteger; Reader.ReadListEnd;
end;
procedure TSample.WriteExtra(Writer: TWriter);
begin
  Writer.WriteListBegin; Writer.WriteInteger(1); Writer.WriteInteger(300); Writer.WriteInteger(70000); Writer.WriteListEnd;
end;
procedure TSample.DefineProperties(Filer: TFiler);
begin
  inherited;
  Filer.DefineBinaryProperty('Data', ReadData, WriteData, FData <> '');
  Filer.DefineProperty('Extra', ReadExtra, WriteExtra, FInt = 42);
end;
procedure TSampleRoot.GetChildren(Proc: TGetChildProc; Root: TComponent);
var I: Integer;
begin
  for I := 0 to ComponentCount - 1 do if Components[I].Owner = Root then Proc(Components[I]);
end;
procedure TSampleRoot.ButtonClick(Sender: TObject);
begin
end;

{ Writes C (against Ancestor when there is one) as FileName.bin and FileName.txt. }
procedure SaveAgainst(C, Ancestor: TComponent; const FileName: string);
var T: TFileStream; M: TMemoryStream;
begin
  M := TMemoryStream.Create;
  if Ancestor = nil then M.WriteComponent(C) else M.WriteDescendent(C, Ancestor);
  M.SaveToFile(FileName + '.bin');
  M.Position := 0;
  T := TFileStream.Create(FileName + '.txt', fmCreate);
  ObjectBinaryToText(M, T);
  T.Free; M.Free;
end;

procedure Save(C: TComponent; const FileName: string);
begin
  SaveAgainst(C, nil, FileName);
end;

{ A sample with values both runtimes write (Price and Big 0 are left out by one only). }
function MakeSample(Owner: TComponent; const Name: string): TSample;
begin
  Result := TSample.Create(Owner);
  Result.Name := Name; Result.Price := 1; Result.Big := 1;
end;

function MakePair(const First, Second: string): TSampleRoot;
begin
  Result := TSampleRoot.Create(nil);
  Result.Name := 'Root';
  MakeSample(Result, First);
  MakeSample(Result, Second);
end;

var
  Root: TSampleRoot; A, B: TSample; It: TSampleItem; Plain: TSample;
  Ancestor, Descendant: TSampleRoot; Third: TSample;
begin
  SetExceptionMask([exInvalidOp, exDenormalized, exZeroDivide, exOverflow, exUnderflow, exPrecision]);
  RegisterClasses([TSample, TSampleRoot]);
  Plain := TSample.Create(nil);
  Plain.Name := 'Plain';
  Save(Plain, 'plain');

  Root := TSampleRoot.Create(nil);
  Root.Name := 'Root';
  A := TSample.Create(Root); A.Name := 'First';
  B := TSample.Create(Root); B.Name := 'Second';
  A.Number := 42; A.Letter := 'x'; A.Kind := skBlue; A.Flag := True; A.Styles := [ssBold, ssUnderline];
  A.Ratio := 1.5; A.Scale := 0.25; A.Price := 12.3456; A.Stamp := EncodeDate(2024, 2, 29) + EncodeTime(13, 30, 0, 0);
  A.Text := 'It''s'#13#10'done'; A.WideText := 'wide'; A.Big := 5000000000; A.Value := 'v';
  A.Font.Name := 'Arial'; A.Font.Size := 12; A.Font.Style := [ssItalic];
  It := TSampleItem(A.Items.Add); It.Caption := 'one';
  It := TSampleItem(A.Items.Add); It.Caption := 'two'; It.Width := 100;
  A.Buddy := B; A.Lines.Add('alpha'); A.Lines.Add('beta');
  A.FData := 'AB'#0'C'; A.Hidden := 7;
  A.OnClick := Root.ButtonClick;
  B.Number := -70000; B.Big := -3; B.Value := 300; B.Ratio := -2.75e-10; B.Text := StringOfChar('z', 300);
  B.Price := -1; B.Kind := skGreen;
  Save(Root, 'root');
  A.WideText := ''; A.Value := 7;
  Save(Root, 'written');

  { The bytes of 中文 in CP936 among quotes and control characters. }
  Plain.Text := 'a''b'#$D6#$D0#$CE#$C4'"'#9'end';
  Save(Plain, 'cp936');
  Plain.Text := '';

  Root := MakePair('Full', 'High');
  TSample(Root.Components[0]).Code := $FFFFFFFF;
  TSample(Root.Components[1]).Code := $80000000;
  Save(Root, 'cardinal');
  Root.Free;

  Plain.Ratio := NaN; Plain.Scale := Infinity; Plain.Stamp := NegInfinity;
  Save(Plain, 'nan');

  Ancestor := MakePair('First', 'Second');
  Descendant := MakePair('First', 'Second');
  TSample(Descendant.Components[0]).Number := 5;
  Third := MakeSample(Descendant, 'Third');
  Third.ComponentIndex := 1;
  SaveAgainst(Descendant, Ancestor, 'descendant');
end.
