{ The SynEdit highlighter generated from examples/pascal.ldf (unit SynPasHl, class TSynPasHl)
  against SynEdit's own TSynPasSyn, on one text held as SynEdit holds it, both driven as
  SynEdit drives them:
    range scan: ScanAllRanges (for every line: SetRange from the line before, SetLine,
      NextToEol, GetRange, kept in the lines' range list);
    paint loop: for every line StartAtLineIndex (SetRange, SetLine), then GetTokenEx,
      GetTokenAttribute and Next to the line end.
  The rounds alternate which highlighter goes first. Prints the median and the minimum of
  each phase in milliseconds, and the ratio of the generated highlighter's to TSynPasSyn's.
  Usage: synedit_bench FILE [ROUNDS] }
program synedit_bench;

{$mode objfpc}{$H+}

uses
  Interfaces, Classes, SysUtils, Linux, UnixType, SynEditTextBuffer, SynEditHighlighter,
  SynHighlighterPas, SynPasHl;

type
  TTimes = array of Double;

var
  Lines: TSynEditStringList;
  Sink: PtrUInt;

function NowMs: Double;
var
  T: TTimeSpec;
begin
  clock_gettime(CLOCK_MONOTONIC, @T);
  Result := T.tv_sec * 1000.0 + T.tv_nsec / 1000000.0;
end;

{ The ranges of all lines, scanned afresh. }
function RangeScan(H: TSynCustomHighlighter): Double;
var
  T: Double;
begin
  H.CurrentLines := Lines;
  T := NowMs;
  H.ScanAllRanges;
  Result := NowMs - T;
end;

{ Every line painted from the range of the line before; counts the tokens. }
function Paint(H: TSynCustomHighlighter; out Tokens: Int64): Double;
var
  I, Len: Integer;
  Start: PChar;
  Attr: TSynHighlighterAttributes;
  T: Double;
begin
  Tokens := 0;
  H.CurrentLines := Lines;
  T := NowMs;
  for I := 0 to Lines.Count - 1 do
  begin
    H.StartAtLineIndex(I);
    while not H.GetEol do
    begin
      H.GetTokenEx(Start, Len);
      Attr := H.GetTokenAttribute;
      Inc(Sink, PtrUInt(Len) + PtrUInt(Attr) + PtrUInt(Start));
      Inc(Tokens);
      H.Next;
    end;
  end;
  Result := NowMs - T;
end;

procedure Sort(var A: TTimes);
var
  I, J: Integer;
  X: Double;
begin
  for I := 1 to High(A) do
  begin
    X := A[I];
    J := I - 1;
    while (J >= 0) and (A[J] > X) do
    begin
      A[J + 1] := A[J];
      Dec(J);
    end;
    A[J + 1] := X;
  end;
end;

function Median(A: TTimes): Double;
begin
  A := Copy(A);
  Sort(A);
  if Length(A) mod 2 = 1 then
    Result := A[Length(A) div 2]
  else
    Result := (A[Length(A) div 2 - 1] + A[Length(A) div 2]) / 2;
end;

function Minimum(const A: TTimes): Double;
var
  X: Double;
begin
  Result := A[0];
  for X in A do
    if X < Result then
      Result := X;
end;

const
  Names: array [0..1] of string = ('generated TSynPasHl', 'SynEdit TSynPasSyn');

var
  Hl: array [0..1] of TSynCustomHighlighter;
  RangeTimes, PaintTimes: array [0..1] of TTimes;
  Tokens: array [0..1] of Int64;
  Rounds, R, K, H: Integer;
  Bytes: Int64;
  Text: TStringList;
begin
  if ParamCount < 1 then
  begin
    WriteLn(StdErr, 'usage: synedit_bench FILE [ROUNDS]');
    Halt(2);
  end;
  Rounds := StrToIntDef(ParamStr(2), 11);
  Text := TStringList.Create;
  Text.LoadFromFile(ParamStr(1));
  Lines := TSynEditStringList.Create;
  Lines.AddStrings(Text);
  Text.Free;
  Bytes := 0;
  for K := 0 to Lines.Count - 1 do
    Inc(Bytes, Length(Lines[K]) + 1);
  Hl[0] := TSynPasHl.Create(nil);
  Hl[1] := TSynPasSyn.Create(nil);
  for H := 0 to 1 do
  begin
    Hl[H].AttachToLines(Lines);
    SetLength(RangeTimes[H], Rounds);
    SetLength(PaintTimes[H], Rounds);
  end;
  { Once each before the rounds, so that both start warm. }
  for H := 0 to 1 do
  begin
    RangeScan(Hl[H]);
    Paint(Hl[H], Tokens[H]);
  end;
  for R := 0 to Rounds - 1 do
    for K := 0 to 1 do
    begin
      H := (R + K) mod 2;
      RangeTimes[H][R] := RangeScan(Hl[H]);
      PaintTimes[H][R] := Paint(Hl[H], Tokens[H]);
    end;
  WriteLn(Format('%d lines, %d bytes, %d rounds', [Lines.Count, Bytes, Rounds]));
  for H := 0 to 1 do
    WriteLn(Format('%-20s %9d tokens  range scan median %8.2f ms min %8.2f ms  ' +
      'paint median %8.2f ms min %8.2f ms',
      [Names[H], Tokens[H], Median(RangeTimes[H]), Minimum(RangeTimes[H]),
       Median(PaintTimes[H]), Minimum(PaintTimes[H])]));
  WriteLn(Format('generated / TSynPasSyn: range scan median %.2f min %.2f, ' +
    'paint median %.2f min %.2f',
    [Median(RangeTimes[0]) / Median(RangeTimes[1]), Minimum(RangeTimes[0]) / Minimum(RangeTimes[1]),
     Median(PaintTimes[0]) / Median(PaintTimes[1]), Minimum(PaintTimes[0]) / Minimum(PaintTimes[1])]));
  if Sink = 0 then
    WriteLn;
  for H := 0 to 1 do
  begin
    Hl[H].DetachFromLines(Lines);
    Hl[H].Free;
  end;
  Lines.Free;
end.
