{ The baseline of bench/streams.cpp: the same component-stream work in the Free Pascal
  runtime's Classes unit. Built by bench/CMakeLists.txt when fpc is installed; prints one
  line per figure: "<what> <components> <median ms> <min ms>". }
{$mode delphi}
program streams;
uses Classes, SysUtils, Linux, UnixType;

type
  TBenchKind = (bkNone, bkSmall, bkLarge);

  TBenchItem = class(TComponent)
  private
    FNumber: Integer; FCaption: string; FEnabled: Boolean; FKind: TBenchKind; FRatio: Double;
  published
    property Number: Integer read FNumber write FNumber default 0;
    property Caption: string read FCaption write FCaption;
    property Enabled: Boolean read FEnabled write FEnabled default True;
    property Kind: TBenchKind read FKind write FKind default bkNone;
    property Ratio: Double read FRatio write FRatio;
  end;

  TBenchRoot = class(TComponent)
  protected
    procedure GetChildren(Proc: TGetChildProc; Root: TComponent); override;
  end;

procedure TBenchRoot.GetChildren(Proc: TGetChildProc; Root: TComponent);
var I: Integer;
begin
  for I := 0 to ComponentCount - 1 do
    if Components[I].Owner = Root then Proc(Components[I]);
end;

function MakeRoot(N: Integer): TBenchRoot;
var I: Integer; It: TBenchItem;
begin
  Result := TBenchRoot.Create(nil);
  Result.Name := 'Root';
  for I := 1 to N do begin
    It := TBenchItem.Create(Result);
    It.Name := 'Item' + IntToStr(I);
    It.Number := I * 7;
    It.Caption := 'Article ' + IntToStr(I);
    It.Enabled := I mod 3 <> 0;
    It.Kind := TBenchKind(I mod 3);
    It.Ratio := I / 8;
  end;
end;

type TWork = procedure(Data: Pointer);

var
  Src: TBenchRoot;
  Mem: TMemoryStream;

procedure DoWrite(Data: Pointer);
begin
  Mem.Clear;
  Mem.WriteComponent(Src);
end;

procedure DoRead(Data: Pointer);
var R: TBenchRoot;
begin
  Mem.Position := 0;
  R := TBenchRoot.Create(nil);
  Mem.ReadComponent(R);
  R.Free;
end;

{ Monotonic clock in seconds with sub-millisecond resolution. }
function Clock: Double;
var T: TTimeSpec;
begin
  clock_gettime(CLOCK_MONOTONIC, @T);
  Result := T.tv_sec + T.tv_nsec * 1e-9;
end;

procedure Measure(const What: string; N, Runs: Integer; Work: TWork);
var S: array of Double; I, J: Integer; T0, X: Double;
begin
  Work(nil);
  SetLength(S, Runs);
  for I := 0 to Runs - 1 do begin
    T0 := Clock;
    Work(nil);
    S[I] := Clock - T0;
  end;
  for I := 1 to Runs - 1 do begin
    X := S[I]; J := I - 1;
    while (J >= 0) and (S[J] > X) do begin S[J + 1] := S[J]; Dec(J); end;
    S[J + 1] := X;
  end;
  if Runs mod 2 = 1 then X := S[Runs div 2] else X := (S[Runs div 2 - 1] + S[Runs div 2]) / 2;
  WriteLn(What, ' ', N, ' ', (X * 1000):0:3, ' ', (S[0] * 1000):0:3);
end;

const Sizes: array[0..1] of Integer = (2000, 8000);
var N: Integer;
begin
  RegisterClasses([TBenchItem, TBenchRoot]);
  Mem := TMemoryStream.Create;
  for N in Sizes do begin
    Src := MakeRoot(N);
    Measure('write', N, 7, DoWrite);
    Measure('read', N, 7, DoRead);
    Src.Free;
  end;
  Mem.Free;
end.
