{ Times SaveList and LoadList of a generated unit on a list of one token of N bytes, for N
  from 1 MB doubling up to the size given, RUNS times each. Prints per size the median and
  the minimum in milliseconds and whether the loaded list equals the saved one.

    list_file_bench MAXMB RUNS FILE }
program list_file_bench;
{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}
{$H+}

uses
  SysUtils, Classes, DateUtils, ListLex;

function Median(var T: array of Int64): Int64;
var
  I, J: Integer;
  X: Int64;
begin
  for I := 1 to High(T) do
  begin
    X := T[I];
    J := I - 1;
    while (J >= 0) and (T[J] > X) do
    begin
      T[J + 1] := T[J];
      Dec(J);
    end;
    T[J + 1] := X;
  end;
  Result := T[Length(T) div 2];
end;

var
  MaxBytes, Size, I, Run, Runs: Integer;
  Text: AnsiString;
  Saved, Loaded: TLexList;
  SaveMs, LoadMs: array of Int64;
  Start: TDateTime;
  Same: Boolean;
begin
  MaxBytes := StrToInt(ParamStr(1)) * 1048576;
  Runs := StrToInt(ParamStr(2));
  SetLength(SaveMs, Runs);
  SetLength(LoadMs, Runs);
  WriteLn('token bytes', #9, 'save median ms', #9, 'save min ms', #9, 'load median ms', #9,
    'load min ms', #9, 'same');
  Size := 1048576;
  while Size <= MaxBytes do
  begin
    { Mostly plain letters, with a byte to escape every 64. }
    SetLength(Text, Size);
    for I := 1 to Size do
      if I mod 64 = 0 then
        Text[I] := AnsiChar(I mod 32)
      else
        Text[I] := AnsiChar(Ord('a') + I mod 26);
    Same := True;
    for Run := 0 to Runs - 1 do
    begin
      Saved := TLexList.Create;
      Loaded := TLexList.Create;
      try
        Saved.Add(kundef, Text, 1, 1);
        Start := Now;
        SaveList(Saved, ParamStr(3));
        SaveMs[Run] := MilliSecondsBetween(Now, Start);
        Start := Now;
        LoadList(Loaded, ParamStr(3));
        LoadMs[Run] := MilliSecondsBetween(Now, Start);
        Same := Same and (Loaded.Count = 1) and (Loaded[0].Text = Text);
      finally
        Saved.Free;
        Loaded.Free;
      end;
    end;
    Write(Size, #9, Median(SaveMs), #9);
    for Run := 1 to Runs - 1 do
      if SaveMs[Run] < SaveMs[0] then
        SaveMs[0] := SaveMs[Run];
    Write(SaveMs[0], #9, Median(LoadMs), #9);
    for Run := 1 to Runs - 1 do
      if LoadMs[Run] < LoadMs[0] then
        LoadMs[0] := LoadMs[Run];
    WriteLn(LoadMs[0], #9, Same);
    Size := Size * 2;
  end;
end.
